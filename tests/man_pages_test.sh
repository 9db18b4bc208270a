#!/usr/bin/env bash
# The manual pages (man/): each passes the manual checker without a warning,
# and names every option its program's --help lists (every command, for
# zem-data). A program that is not built is left out.
#
#   bash man_pages_test.sh /path/to/man-folder /path/to/build
#
# Exit status 77 (skipped) when neither mandoc nor man-db's man is installed.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"
if [[ $# -ne 2 ]]; then
    echo "usage: bash man_pages_test.sh /path/to/man-folder /path/to/build" >&2
    exit 2
fi
pages=$1
build=$2
summary_label=man

if command -v mandoc >/dev/null 2>&1; then
    lint() { [[ -z $(mandoc -T lint -W warning "$1" 2>&1) ]]; }
elif man --help 2>/dev/null | grep -q -- --warnings; then
    lint() { [[ -z $(man --warnings -l "$1" 2>&1 >/dev/null) ]]; }
else
    echo "skipped: neither mandoc (package mandoc) nor man --warnings (package man-db) is installed"
    exit 77
fi

# The words a program's help names: its options (--name) or, for zem-data,
# its commands (the first word of each line under "commands:").
options_of() { "$1" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u; }
commands_of() { "$1" --help | sed -n '/^commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'; }
page_names_option() { grep -qE -- "^\.(It|Op) .*Fl -${2#--}( |$)" "$1"; }
page_names_command() { grep -qE -- "^\.It Cm $2( |$)" "$1"; }

for page in zem.6 zem-data.1 zem-sim.6; do
    check "$page: passes the checker" lint "$pages/$page"
    check "$page: names its program" grep -qx ".Nm ${page%.*}" "$pages/$page"
done

for program in zem zem-sim; do
    [[ -x $build/$program ]] || continue
    page=$(ls "$pages/$program".[16])
    listed=$(options_of "$build/$program")
    check "$program: its help lists options" test -n "$listed"
    for option in $listed; do
        check "$program: $(basename "$page") describes $option" page_names_option "$page" "$option"
    done
done
listed=$(commands_of "$build/zem-data")
check "zem-data: its help lists commands" test -n "$listed"
for command in $listed; do
    check "zem-data: zem-data.1 describes $command" page_names_command "$pages/zem-data.1" "$command"
done

summary
