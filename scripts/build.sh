#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into ./build (or $ORVANTO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD="${ORVANTO_BUILD_DIR:-build}"
# Let ccache share objects between clones of the tree.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Line tables only: enough for backtraces, profiles and sanitizer reports, a sixth less to compile.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DORVANTO_WERROR=ON >/dev/null
cmake --build "$BUILD" "$@"
