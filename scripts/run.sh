#!/usr/bin/env bash
# Builds, starts the site simulator with its demo scenario, and starts the client against it.
# Without a display, the client runs on a virtual one (Xvfb :99); look at it with
# `DISPLAY=:99 import -window root shot.png`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD="${ORVANTO_BUILD_DIR:-build}"
SUPPORT_PORT="${ORVANTO_SIM_PORT:-8480}"

if [ -z "${DISPLAY:-}" ]; then
    Xvfb :99 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=:99
fi
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

"$BUILD/src/sim/orvanto-sim" --demo --support-port "$SUPPORT_PORT" &
SIM_PID=$!
trap 'kill $SIM_PID ${XVFB_PID:-} 2>/dev/null || true' EXIT
sleep 1

"$BUILD/src/app/orvanto" --support-site "http://127.0.0.1:$SUPPORT_PORT" "$@"
