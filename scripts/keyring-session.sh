#!/usr/bin/env bash
# Inside a fresh D-Bus session: starts gnome-keyring's Secret Service with an unlocked login keyring,
# then runs the command.
set -euo pipefail
eval "$(printf 'orvanto-session' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"
