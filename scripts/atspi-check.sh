#!/usr/bin/env bash
# Starts the client against the simulator's demo site in a session of its own (Xvfb, D-Bus and the
# accessibility bus), signed in, and lists over AT-SPI the interactive elements of its cameras list
# without a name (tools/atspi_check.py). Not part of the test command. Arguments after the script's
# go to tools/atspi_check.py (--list prints the whole tree).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${ORVANTO_BUILD_DIR:-build}"
if [ "${1:-}" != "--in-session" ]; then
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || {
        echo "pyatspi is missing: apt install python3-pyatspi gir1.2-atspi-2.0 at-spi2-core" >&2
        exit 1
    }
    exec bash scripts/with-test-session.sh bash "$0" --in-session "$@"
fi
shift
PORT="${ORVANTO_SIM_PORT:-8481}"
export ORVANTO_SUPPORT_SITE="http://127.0.0.1:$PORT"
"$BUILD/src/sim/orvanto-sim" --demo --support-port "$PORT" >/dev/null 2>&1 &
SIM_PID=$!
CLIENT_PID=
trap 'kill $SIM_PID $CLIENT_PID 2>/dev/null || true' EXIT
sleep 1
echo demo-orvanto | "$BUILD/src/cli/orvanto-cli" login demo >/dev/null

# The accessibility bus, as a desktop session starts it; Qt talks to it once it is there.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$BUILD/src/app/orvanto" >/dev/null 2>&1 &
CLIENT_PID=$!
# The list's cards come once the site has answered.
sleep "${ORVANTO_ATSPI_WAIT:-8}"
# Debian's Python, where its pyatspi package lives.
/usr/bin/python3 tools/atspi_check.py orvanto-plus "$@"
