#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan (or
# $ORVANTO_ASAN_BUILD_DIR) and runs them in a test session. Any sanitizer report fails its test.
# Extra arguments go to ctest, e.g. `scripts/sanitize.sh -R tst_router`. To build only some
# programs, name them in ORVANTO_ASAN_TARGETS (e.g. "tst_router tst_app_shell") and pick their
# tests with -R; ORVANTO_ASAN_BUILD_ONLY=1 stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD="${ORVANTO_ASAN_BUILD_DIR:-build-asan}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 $SANITIZE" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" \
    -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" >/dev/null
# shellcheck disable=SC2086 # a list of target names
cmake --build "$BUILD" ${ORVANTO_ASAN_TARGETS:+--target $ORVANTO_ASAN_TARGETS}
cc -shared -fPIC -O2 -o "$BUILD/libkeep_libraries.so" tests/sanitize/keep_libraries.c

[ "${ORVANTO_ASAN_BUILD_ONLY:-0}" = 1 ] && exit 0

SUPP="$PWD/tests/sanitize"
# Reports inside libraries we do not build (Qt, libmpv, GStreamer, fontconfig...) are suppressed by
# the files named here; each entry there says why.
# Chromium frees some of its objects through a base pointer with a sized delete, which ASan reports
# as a type mismatch from inside its library when a web view goes: that check is off.
# Libraries stay loaded to the end (keep_libraries.c); it is preloaded ahead of ASan's runtime,
# which ASan would otherwise refuse.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:strict_init_order=1:halt_on_error=1:new_delete_type_mismatch=0:verify_asan_link_order=0:suppressions=$SUPP/asan.supp"
export LSAN_OPTIONS="suppressions=$SUPP/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$SUPP/ubsan.supp"
mkdir -p "$BUILD/test-output"
export ORVANTO_TEST_OUTPUT="$PWD/$BUILD/test-output"
# Not the lint checks (nothing runs) nor the packages (made from the ordinary build); the fuzz
# targets' seeds run here with both sanitizers.
LD_PRELOAD="$PWD/$BUILD/libkeep_libraries.so" bash scripts/with-test-session.sh ctest --test-dir "$BUILD" --output-on-failure --timeout 900 \
    -LE "lint|package" "$@"
