#!/usr/bin/env bash
# Builds and runs every benchmark (tests/bench/bench_*.cpp), each in a test session of its own,
# and prints one table of their figures beside their floors.
#
# A benchmark feeds the table by printing lines of this form on its standard output (see
# tests/bench/bench_result.h), one per figure:
#   RESULT figure=<words>; ours=<number>; floor=<number or ->; unit=<unit>; goal=<goal>; note=<words>
# goal is "ratio<=X" (ours / floor at most X), "ours<=X" (an absolute bound) or "-" (no goal).
# Values never hold ';'. A new benchmark that prints such lines lands in the table by itself.
# The space-separated form is read too: RESULT figure="<words>" ours=N floor=N unit=U goal=X,
# where a bare number X means ratio<=X.
#
# Usage: scripts/bench.sh [NAME...]   (default: every benchmark; NAME as in bench_startup)
#        scripts/bench.sh --table      (the table of the last run again, nothing run)
#        scripts/bench.sh --soak [--minutes N]   (the hour-long session, tests/bench/soak; its
#                                      table goes to soak-results.txt, apart from the others)
# Each benchmark's whole output is kept in $BENCH_LOG_DIR (default build/bench-logs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${ORVANTO_BUILD_DIR:-build}"
LOGS="${BENCH_LOG_DIR:-$BUILD/bench-logs}"

results="$LOGS/results.txt"
table_only=false
if [ "${1:-}" = --table ]; then
    table_only=true
    shift
elif [ "${1:-}" = --soak ]; then
    shift
    mkdir -p "$LOGS"
    bash scripts/build.sh --target soak >"$LOGS/build.log" 2>&1 \
        || { tail -n 40 "$LOGS/build.log" >&2; exit 1; }
    results="$LOGS/soak-results.txt"
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $(date -u '+%F %H:%M UTC')"
    echo "running soak (output in $LOGS/soak.log)" >&2
    status=0
    bash scripts/with-test-session.sh "$BUILD/tests/soak" "$@" >"$LOGS/soak.log" 2>&1 || status=$?
    grep '^RESULT ' "$LOGS/soak.log" >"$results" || true
    [ "$status" = 0 ] || echo "RESULT figure=soak failed ($status); ours=-; floor=-; unit=-; goal=-; note=see $LOGS/soak.log" >>"$results"
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    table_only=true
    set --
fi

if [ "$#" -gt 0 ]; then
    names=("$@")
else
    names=()
    for source in tests/bench/bench_*.cpp; do
        names+=("$(basename "$source" .cpp)")
    done
fi

if ! $table_only; then
mkdir -p "$LOGS"
bash scripts/build.sh --target "${names[@]}" >"$LOGS/build.log" 2>&1 \
    || { tail -n 40 "$LOGS/build.log" >&2; exit 1; }

: >"$results"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $(date -u '+%F %H:%M UTC')"
for name in "${names[@]}"; do
    log="$LOGS/$name.log"
    echo "running $name (output in $log)" >&2
    if bash scripts/with-test-session.sh "$BUILD/tests/$name" >"$log" 2>&1; then
        status=ok
    else
        status="failed ($?)"
    fi
    lines="$(grep '^RESULT ' "$log" || true)"
    if [ -z "$lines" ]; then
        echo "RESULT figure=$name: no figures, $status; ours=-; floor=-; unit=-; goal=-; note=see $log" >>"$results"
    else
        printf '%s\n' "$lines" >>"$results"
        [ "$status" = ok ] || echo "RESULT figure=$name $status; ours=-; floor=-; unit=-; goal=-; note=see $log" >>"$results"
    fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
fi

awk '
function field(line, key,    parts, i, n) {
    n = split(substr(line, 8), parts, /; /)
    for (i = 1; i <= n; i++) {
        if (index(parts[i], key "=") == 1)
            return substr(parts[i], length(key) + 2)
    }
    return "-"
}
# Also read the space-separated form, key="words" or key=value, and turn it into the one above.
function normalise(line,    rest, out, m, value) {
    if (index(line, "; ") > 0)
        return line
    rest = substr(line, 8)
    out = "RESULT "
    while (match(rest, /^[ ]*[a-z]+=("[^"]*"|[^ ]*)/)) {
        m = substr(rest, RSTART, RLENGTH)
        sub(/^[ ]*/, "", m)
        value = substr(m, index(m, "=") + 1)
        gsub(/"/, "", value)
        out = out (out == "RESULT " ? "" : "; ") substr(m, 1, index(m, "=")) value
        rest = substr(rest, RSTART + RLENGTH)
    }
    return out
}
{
    $0 = normalise($0)
    figure = field($0, "figure"); ours = field($0, "ours"); floor = field($0, "floor")
    unit = field($0, "unit"); goal = field($0, "goal"); note = field($0, "note")
    ratio = "-"
    if (ours != "-" && floor != "-" && floor + 0 != 0)
        ratio = sprintf("%.2f", ours / floor)
    verdict = "-"
    if (goal ~ /^[0-9.]+$/)
        goal = "ratio<=" goal
    if (goal ~ /^ratio<=/ && ratio != "-")
        verdict = (ratio + 0 <= substr(goal, 8) + 0) ? "met" : "not met"
    else if (goal ~ /^ours<=/ && ours != "-")
        verdict = (ours + 0 <= substr(goal, 7) + 0) ? "met" : "not met"
    rows[++count] = sprintf("| %s | %s | %s | %s | %s | %s | %s | %s |", figure, ours, floor, unit,
        ratio, goal, verdict, note)
}
END {
    print "| figure | ours | floor | unit | ratio | goal | verdict | work done, load |"
    print "|---|---|---|---|---|---|---|---|"
    for (i = 1; i <= count; i++)
        print rows[i]
}' "$results"
