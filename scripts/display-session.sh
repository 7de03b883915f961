#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (1280 × 800), so that the windows of test programs
# run side by side never cover each other or take each other's focus.
set -euo pipefail
dir="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-display.XXXXXX")"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
"$@"
