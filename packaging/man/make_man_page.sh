#!/usr/bin/env bash
# Writes a program's manual page from its --help (and, for a program with commands, each
# command's --help), with the hand-written sections of EXTRA after them, so that the page says
# what the program says.
# Usage: make_man_page.sh PROGRAM NAME SUMMARY VERSION DATE EXTRA OUTPUT [COMMAND...]
set -euo pipefail
program=$1 name=$2 summary=$3 version=$4 date=$5 extra=$6 output=$7
shift 7
here="$(cd "$(dirname "$0")" && pwd)"

# No display, no user's files, no leak report from a sanitized build: only the help is wanted.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
help() {
    env -u XDG_CONFIG_HOME HOME="$scratch" XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=offscreen \
        LC_ALL=C.UTF-8 \
        ASAN_OPTIONS=detect_leaks=0 "$program" "$@" --help | sed "s|$scratch/|~/|g"
}

{
    printf '.TH %s 1 "%s" "%s %s" "Orvanto+"\n' "$(tr a-z A-Z <<<"$name")" "$date" "$name" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
    help | awk -v name="$name" -v mode=page -f "$here/help_to_man.awk"
    if [ $# -gt 0 ]; then
        # The settings and --help are the program's own options, listed once above.
        skip="|$(help | sed -n 's/^  \(-[a-z], \)\{0,1\}\(--[a-z-]*\).*/\2/p' | paste -sd'|')|"
        echo ".SH COMMANDS"
        for command in "$@"; do
            help "$command" | awk -v name="$name" -v mode=command -v skip="$skip" -f "$here/help_to_man.awk"
        done
    fi
    cat "$extra"
} >"$output.tmp"
mv "$output.tmp" "$output"
