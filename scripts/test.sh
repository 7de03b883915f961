#!/usr/bin/env bash
# Builds and runs every test in a session of its own (display, D-Bus, keyring, HOME).
# Extra arguments go to ctest, e.g. `scripts/test.sh -L unit` or `-R tst_router`.
# Four test programs run at a time ($ORVANTO_TEST_JOBS to change it): most of their time is spent
# waiting for the simulator, a stream or a timer, and each has a display, bus and keyring of its
# own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD="${ORVANTO_BUILD_DIR:-build}"
mkdir -p "$BUILD/test-output"
export ORVANTO_TEST_OUTPUT="$PWD/$BUILD/test-output"
bash scripts/with-test-session.sh ctest --test-dir "$BUILD" --output-on-failure --timeout 600 \
    --parallel "${ORVANTO_TEST_JOBS:-4}" "$@"
