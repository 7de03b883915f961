#!/usr/bin/env bash
# Fails on any tracked C++ file that clang-format would change.
set -euo pipefail
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
