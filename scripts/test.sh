#!/usr/bin/env bash
# Builds and runs every test in a session of its own (display, D-Bus, keyring, HOME).
# Extra arguments go to ctest, e.g. `scripts/test.sh -L unit` or `-R tst_router`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD="${ORVANTO_BUILD_DIR:-build}"
mkdir -p "$BUILD/test-output"
export ORVANTO_TEST_OUTPUT="$PWD/$BUILD/test-output"
bash scripts/with-test-session.sh ctest --test-dir "$BUILD" --output-on-failure --timeout 600 "$@"
