#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang into build-fuzz (or $ORVANTO_FUZZ_BUILD_DIR)
# and runs each from its seeds (tests/fuzz/corpus/<target>), then prints for each target its
# executions, coverage and crashes. Fails when a target crashed, leaked or timed out.
#   scripts/fuzz.sh                      10 million executions per target
#   scripts/fuzz.sh --runs N             N executions per target
#   scripts/fuzz.sh --seconds S          S seconds per target (the test command's short run)
#   scripts/fuzz.sh ... fuzz_version     only the targets named
# New inputs go to build-fuzz/corpus/<target>, crashes to build-fuzz/crashes/<target>/; add a
# crash that a fix mends to the target's seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
LIMIT=(-runs=10000000)
TARGETS=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) LIMIT=(-runs="$2"); shift 2 ;;
        --seconds) LIMIT=(-max_total_time="$2"); shift 2 ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) TARGETS+=("$1"); shift ;;
    esac
done

bash scripts/setup.sh
BUILD="${ORVANTO_FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANTO_FUZZ=ON -DORVANTO_WERROR=ON >/dev/null
cmake --build "$BUILD" | grep -v '^\[' || true
[ ${#TARGETS[@]} -eq 0 ] && mapfile -t TARGETS < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')

# No allocation stacks: Qt's libraries have no frame pointers, so each allocation of theirs unwinds
# into a stack of its own that ASan stores, and a target spent half its time there. The input of a
# crash, run again as `build-fuzz/tests/fuzz/TARGET INPUT`, shows them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1:malloc_context_size=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
summary=()
for target in "${TARGETS[@]}"; do
    binary="$BUILD/tests/fuzz/$target"
    [ -x "$binary" ] || { echo "No fuzz target $target" >&2; exit 2; }
    work="$BUILD/corpus/$target" crashes="$BUILD/crashes/$target"
    mkdir -p "$work" "$crashes"
    log="$BUILD/fuzz-$target.log"
    status=0
    extra=()
    # A command frame is at most 8 bytes: 256 bytes hold dozens of them in any cuts, and longer
    # inputs only repeat them, far more slowly.
    [ "$target" = fuzz_sim_frames ] && extra=(-max_len=256)
    "$binary" "${LIMIT[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    cov=$({ grep -o 'cov: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
    features=$({ grep -o 'ft: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
    found=$(grep -c '^artifact_prefix=\|Test unit written to' "$log" || true)
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "== $target failed (exit $status); the end of $log:" >&2
        tail -n 60 "$log" >&2
    fi
    summary+=("$(printf '%-26s %12s %9s %9s %8s' "$target" "${runs:-?}" "${cov:-?}" \
        "${features:-?}" "$found")")
done
printf '%-26s %12s %9s %9s %8s\n' target executions coverage features crashes
printf '%s\n' "${summary[@]}"
exit $failed
