#!/usr/bin/env bash
# The title's fade in a real xterm (TERM=xterm-256color, 80 x 30) on a
# virtual X screen: screenshots taken while the credit line fades in must
# show it growing brighter over several steps, not black until it jumps.
# The X server picks a display number of its own, so the test runs beside
# any other.
#
#   bash fade_test.sh /path/to/zem /path/to/game-folder

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
read_game_arguments fade_test.sh "$@"
require_shipped_slot
need_packages=$(absolute_path "$(dirname "${BASH_SOURCE[0]}")/../../tools/need-packages")

begin_checks fade zem-fade
x_server=""
x_terminal=""
stop_x() {
    if [[ -n $x_terminal ]]; then kill "$x_terminal" 2>/dev/null; fi
    if [[ -n $x_server ]]; then kill "$x_server" 2>/dev/null; fi
    wait 2>/dev/null
}
trap 'stop_x; cleanup' EXIT

# The X tools come from Debian packages, installed where that can be done.
# Without them the test is skipped; on CI, a package that could have been
# installed and is not is a failure.
x_packages=(xvfb xterm x11-apps netpbm)
# command:package
x_tools=(Xvfb:xvfb xterm:xterm xwd:x11-apps xwdtopnm:netpbm pamcut:netpbm pamsumm:netpbm)
installable() { apt-cache policy "$1" 2>/dev/null | grep -q 'Candidate: [^(]'; }
require_x_tools() {
    local tool command package
    "$need_packages" "${x_packages[@]}" 2>"$work/install"
    for tool in "${x_tools[@]}"; do
        command=${tool%%:*}
        package=${tool#*:}
        command -v "$command" >/dev/null 2>&1 && continue
        if [[ ${CI:-} == true ]] && installable "$package"; then
            echo "FAIL the fade checks need $command, and its package $package could be installed: $(cat "$work/install")"
            exit 1
        fi
        echo "skipped: the fade checks need $command (package $package) $(cat "$work/install")"
        exit 77
    done
}
require_x_tools

fill_game_dir "$work/game" "$data"

# The X server writes the display it found free to the descriptor given.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
x_server=$!
display_named() { [[ -s $work/display ]]; }
if ! wait_for 20 display_named; then
    fail "the X server starts: $(cat "$work/xvfb.log")"
    summary
    exit
fi
export DISPLAY=:$(head -n 1 "$work/display")

(cd "$work/game" && exec xterm -geometry 80x30+0+0 -tn xterm-256color -T zem-fade -e "$zem") >"$work/xterm.log" 2>&1 &
x_terminal=$!

# shot FILE: the xterm window as a portable pixmap.
shot() { xwd -silent -name zem-fade 2>/dev/null | xwdtopnm 2>/dev/null >"$1"; }
# brightness FILE ROW: the mean brightness of a row of cells, 0 to 255.
brightness() {
    local size width height cell_width cell_height
    size=$(head -c 32 "$1" | sed -n 2p)
    width=${size% *}
    height=${size#* }
    cell_width=$((width / 80))
    cell_height=$((height / 30))
    pamcut -left $(((width - 80 * cell_width) / 2)) -top $(((height - 30 * cell_height) / 2 + ($2 - 1) * cell_height)) \
        -width $((80 * cell_width)) -height "$cell_height" "$1" | pamsumm -mean -brief
}
# The credit line's lead-in is light grey from the start: far brighter than
# the cursor alone would make a row.
lead_in_shown() { awk -v b="$1" 'BEGIN { exit !(b > 8) }'; }
title_shown() { shot "$work/title.ppm" && lead_in_shown "$(brightness "$work/title.ppm" 2)"; }
if wait_for 20 title_shown; then
    pass "the title is shown in the xterm"
else
    fail "the title is shown in the xterm"
    # What the xterm said, and whether it still runs, so that a failure here
    # tells a slow start from a terminal that died.
    kill -0 "$x_terminal" 2>/dev/null && echo "  the xterm still runs" || echo "  the xterm has ended"
    sed 's/^/  xterm: /' "$work/xterm.log"
fi

# The fade lasts about 3.5 s: shots for a little longer, as fast as they come.
shots=0
deadline=$((SECONDS + 5))
while ((SECONDS < deadline)); do
    shot "$work/shot$shots.ppm" && shots=$((shots + 1))
done
for ((i = 0; i < shots; i++)); do brightness "$work/shot$i.ppm" 2; done >"$work/credit"

# The credit line's brightness never falls (by more than a shot caught
# during a repaint may show), ends brighter than it began and
# passes through several levels between the two.
never_darker() { awk 'NR > 1 && $1 < last - 1 { exit 1 } { last = $1 }' "$work/credit"; }
ends_brighter() { awk 'NR == 1 { first = $1 } END { exit !($1 > first + 10) }' "$work/credit"; }
levels_between() {
    awk 'NR == 1 { first = $1 } { b[NR] = $1 } END {
        for (i = 1; i <= NR; i++) if (b[i] > first + 0.5 && b[i] < b[NR] - 0.5) seen[b[i]] = 1
        n = 0; for (level in seen) n++
        exit !(n >= 5) }' "$work/credit"
}
check "the credit line never grows darker during the fade" never_darker
check "the credit line ends brighter than it began" ends_brighter
check "the credit line passes through several levels of brightness ($shots shots: $(tr '\n' ' ' <"$work/credit"))" \
    levels_between
summary
