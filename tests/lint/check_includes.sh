#!/usr/bin/env bash
# Fails on an include in src/core against the direction of its folders, or on one that reaches
# outside the core (the app, the simulator, orvanto-cli). A folder includes its own files and those
# of the folders below it, never those above: the order is the README's ("## Layout").
set -euo pipefail
cd "$1/src/core"

# Lowest first; the files at the core's root (logging) are below everything.
layers="exceptions utils protocol settings model data view_model"

# The core's files first, then its include lines as file:line:text.
{
    find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./|file |'
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . |
        sed 's|^\./||'
} | awk -v layers="$layers" '
function folder(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "." }
function dir(path) { return index(path, "/") ? substr(path, 1, match(path, /\/[^\/]*$/)) : "" }
BEGIN {
    n = split(layers, names, " ")
    rank["."] = 0
    for (i = 1; i <= n; i++)
        rank[names[i]] = i
}
$1 == "file" { present[$2] = 1; next }
{
    split($0, part, ":")
    file = part[1]; line = part[2]
    included = $0
    sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    # Headers the build writes, which no folder of the tree holds.
    if (included ~ /^(version_info\.h|.*\.moc|moc_.*\.cpp)$/)
        next
    if (!(included in present)) {
        if (!((dir(file) included) in present)) {
            printf "src/core/%s:%s: \"%s\" is not a file of the core\n", file, line, included
            failures++
            next
        }
        included = dir(file) included
    }
    from = folder(file); to = folder(included)
    if (!(from in rank) || !(to in rank)) {
        printf "src/core/%s:%s: %s/ or %s/ has no place in the order\n", file, line, from, to
        failures++
    } else if (rank[to] > rank[from]) {
        printf "src/core/%s:%s: %s/ includes %s, from %s/ above it\n", file, line, from, included, to
        failures++
    }
}
END {
    if (failures) {
        printf "%d include(s) against the core folders order, lowest first: %s\n", failures, layers
        exit 1
    }
}' >&2
