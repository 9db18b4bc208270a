#!/usr/bin/env bash
# The layer check on small trees of its own: each case lays out a few files
# under a table of three layers, runs the check and compares its exit status
# and its report with what the case expects.
#
#   bash tests/layers_test.sh tools/check-layers
set -uo pipefail

check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/layers.txt" <<'TABLE'
# layer  prefixes
top      top/
middle   middle/ top/low
bottom   bottom/
TABLE

failures=0
cases=0

# lay FILE [INCLUDED...]: a file of the case's tree that includes the others.
lay() {
    local file=$tree/$1
    shift
    mkdir -p "$(dirname "$file")"
    : >"$file"
    for included in "$@"; do echo "#include \"$included\"" >>"$file"; done
}

# expect NAME STATUS REPORT: runs the check on the case's tree; the status
# must be STATUS and, for a failure, the report the lines of REPORT.
expect() {
    local name=$1 status=$2 report=$3 output actual
    ((++cases))
    output=$("$check" "$tree" "$work/layers.txt" 2>&1)
    actual=$?
    if [[ $actual -ne $status ]]; then
        echo "FAIL $name: exit status $actual, expected $status"$'\n'"$output"
        ((++failures))
    elif [[ $status -ne 0 && "$(grep -v '^check-layers:' <<<"$output")" != "$report" ]]; then
        echo "FAIL $name: the report reads"$'\n'"$output"$'\n'"expected"$'\n'"$report"
        ((++failures))
    else
        echo "ok   $name"
    fi
}

# new_case: an empty tree for the next case.
new_case() {
    tree=$work/case$((cases + 1))/src
    mkdir -p "$tree"
}

new_case
lay top/game.cpp top/game.h middle/rules.h bottom/records.h
lay top/game.h bottom/records.h
lay middle/rules.h bottom/records.h
lay bottom/records.h
expect "includes downwards and within a layer keep to the layers" 0 ""

new_case
lay top/game.h
lay middle/rules.h
lay bottom/records.h bottom/types.h
echo '  #  include "top/game.h"  // inside a condition, say' >>"$tree/bottom/records.h"
lay bottom/types.h
expect "an include of a higher layer, however written, is named with its line and both layers" 1 \
    "$tree/bottom/records.h:2: includes \"top/game.h\": layer bottom includes layer top, which stands above it"

new_case
lay top/game.h
lay top/lower.h middle/rules.h top/game.h
lay middle/rules.h top/lower.h
expect "the longest prefix decides a file's layer" 1 \
    "$tree/top/lower.h:2: includes \"top/game.h\": layer middle includes layer top, which stands above it
$tree/top/lower.h:1: includes \"middle/rules.h\", which leads back to it: a circle of includes"

new_case
lay top/game.h top/lower.h
lay top/lower.h
expect "a file of a lower layer in a higher one's folder may be included from there" 0 ""

new_case
lay bottom/records.h
lay elsewhere/tool.cpp bottom/records.h
lay middle/rules.h stray.h
expect "a file or an include in no layer is a fault" 1 \
    "$tree/elsewhere/tool.cpp: in no layer of $work/layers.txt
$tree/middle/rules.h:1: includes \"stray.h\", which is in no layer of $work/layers.txt"

new_case
lay middle/rules.h middle/tactics.h
lay middle/tactics.h middle/spells.h
lay middle/spells.h middle/rules.h
lay middle/rules.cpp middle/rules.h
expect "files that include each other in a circle, also inside one layer, are a fault" 1 \
    "$tree/middle/spells.h:1: includes \"middle/rules.h\", which leads back to it: a circle of includes"

echo "$((cases - failures)) of $cases cases hold"
[[ $failures -eq 0 ]]
