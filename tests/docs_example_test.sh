#!/usr/bin/env bash
# The complete example of docs/data-files.md (the first indented block under
# its heading "A complete example") is a data file that `zem-data check`
# passes without a finding.
#
#   bash docs_example_test.sh /path/to/docs/data-files.md /path/to/zem-data

set -u
source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"
if [[ $# -ne 2 ]]; then
    echo "usage: bash docs_example_test.sh /path/to/data-files.md /path/to/zem-data" >&2
    exit 2
fi
doc=$1
tool=$2
begin_checks docs zem-docs

# The first run of lines indented by four blanks after the heading.
awk '/^## A complete example/ { section = 1; next }
     section && /^## / { exit }
     section && /^    / { block = 1; print substr($0, 5); next }
     section && block { exit }' "$doc" >"$work/example.txt"

check "the example is there" test "$(wc -l <"$work/example.txt")" -ge 20
check "it ends with the weapon list's end marker" test "$(tail -n 1 "$work/example.txt")" = "*"
check "it packs" "$tool" pack "$work/example.txt" "$work/plyr.dat"
"$tool" check "$work/plyr.dat" >"$work/findings.txt" 2>&1
status=$?
check "zem-data check passes it (status 0)" test "$status" -eq 0
check "... without a finding" test ! -s "$work/findings.txt"
cat "$work/findings.txt"

summary
