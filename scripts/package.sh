#!/usr/bin/env bash
# Builds what the Debian packages hold (not the tests), makes them with CPack into
# build/packages (orvanto-plus_<version>_amd64.deb: the client and orvanto-cli;
# orvanto-sim_<version>_amd64.deb: the simulator) and checks them with lintian, which fails the
# script on an error (the warnings left are explained in the README's "Install" section).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${ORVANTO_BUILD_DIR:-build}"
bash scripts/build.sh --target orvanto_packaged
rm -f "$BUILD"/packages/*.deb
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$BUILD/packages"
# Run as root, lintian says so and goes on.
lintian --fail-on error --tag-display-limit 0 "$BUILD"/packages/*.deb 2> >(grep -v 'running with root privileges' >&2)
ls -1 "$BUILD"/packages/*.deb
