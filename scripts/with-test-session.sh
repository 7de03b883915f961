#!/usr/bin/env bash
# Runs a command in a session of its own: its own HOME and XDG directories (no test touches a real
# user's files), an Xvfb display, and a D-Bus session with an unlocked Secret Service keyring.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"

SESSION="$(mktemp -d /tmp/orvanto-session.XXXXXX)"
# ORVANTO_TEST_SESSION tells the test programs that they run here (tests/support/test_session.h).
export ORVANTO_TEST_SESSION="$SESSION" HOME="$SESSION/home" XDG_CONFIG_HOME="$SESSION/config" \
       XDG_DATA_HOME="$SESSION/data" XDG_CACHE_HOME="$SESSION/cache" XDG_RUNTIME_DIR="$SESSION/runtime"
# The tests find the screens' items by their French texts, whatever the machine's languages.
export ORVANTO_LANGUAGE=fr
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$SESSION/display" 2>"$SESSION/xvfb.log" &
XVFB_PID=$!
cleanup() { kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; rm -rf "$SESSION"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$SESSION/display" ] && break; sleep 0.1; done
[ -s "$SESSION/display" ] || { echo "Xvfb did not start" >&2; cat "$SESSION/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$SESSION/display")"

# Chromium refuses to run as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

dbus-run-session -- bash "$HERE/keyring-session.sh" "$@"
