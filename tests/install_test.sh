#!/usr/bin/env bash
# The game as a player installs it: `cmake --install` into a scratch prefix,
# then the installed binary started from a folder that holds no plyr.dat, its
# slots landing in the player's own folder (a scratch XDG_DATA_HOME), in tmux.
#
#   bash install_test.sh /path/to/build
#
# Exit status 77 (skipped) without tmux (a failure on CI).

set -u
source "$(dirname "${BASH_SOURCE[0]}")/e2e/lib.sh"

if [[ $# -ne 1 || ! -x $1/zem ]]; then
    echo "usage: bash install_test.sh /path/to/build" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
require_tmux install
begin_checks install zem-install-e2e
prefix=$work/prefix
elsewhere=$work/elsewhere
xdg=$work/xdg
mkdir -p "$elsewhere" "$work/home" "$work/run"

# ---------------------------------------------------------------------------
# What the install lays out.

install_into_prefix() { cmake --install "$build" --prefix "$prefix" >"$work/install.log"; }
check "cmake --install succeeds" install_into_prefix
installed=(bin/zem bin/zem-data share/zem/plyr.dat share/zem/empty-slot.sv
           share/man/man6/zem.6 share/man/man1/zem-data.1
           share/doc/zem/playing.md share/doc/zem/data-files.md)
if [[ -x $build/zem-sim ]]; then installed+=(bin/zem-sim share/man/man6/zem-sim.6); fi
for file in "${installed[@]}"; do check "installed: $file" test -s "$prefix/$file"; done
check "the installed data file is the shipped one" cmp -s "$build/shipped/plyr.dat" "$prefix/share/zem/plyr.dat"
check "the installed data file passes the check" "$prefix/bin/zem-data" check "$prefix/share/zem/plyr.dat"

# ---------------------------------------------------------------------------
# The help names the folder a start would use; nothing is made by asking.

help_from_elsewhere() { (cd "$elsewhere" && env "$@" "$prefix/bin/zem" --help); }
help_names() {
    local wanted=$1
    shift
    help_from_elsewhere "$@" | grep -qxF "  $wanted"
}
check "help: the slots in \$XDG_DATA_HOME/zem" help_names "$xdg/zem" XDG_DATA_HOME="$xdg" HOME="$work/home"
check "help: plyr.dat from the install" help_names "$prefix/share/zem" XDG_DATA_HOME="$xdg" HOME="$work/home"
check "help: without XDG_DATA_HOME, ~/.local/share/zem" help_names "$work/home/.local/share/zem" -u XDG_DATA_HOME HOME="$work/home"
dir_help_names() { "$prefix/bin/zem" --dir "$1" --help | grep -qxF "  $1"; }
check "help: --dir names its folder" dir_help_names "$elsewhere"
no_terminal() { (cd "$elsewhere" && XDG_DATA_HOME=$xdg "$prefix/bin/zem" </dev/null >/dev/null 2>&1); [[ $? -eq 1 ]]; }
check "without a terminal the game refuses to start" no_terminal
check "... and neither asking nor refusing made the player's folder" test ! -e "$xdg/zem"

# ---------------------------------------------------------------------------
# Starts from elsewhere in a real terminal.

start_tmux_server

# start_installed SESSION XDG: the installed zem in a pane of its own, in the
# folder without plyr.dat; its status and standard error go to the run folder.
start_installed() {
    local session=$1 run=$work/run/$1
    mkdir -p "$run"
    printf 'cd %q && XDG_DATA_HOME=%q HOME=%q TERM=%q %q 2> %q\necho $? > %q\nsleep 60\n' \
        "$elsewhere" "$2" "$work/home" "$pane_terminal" "$prefix/bin/zem" "$run/stderr" "$run/status" \
        >"$run/wrapper.sh"
    tm new-session -d -s "$session" -x 80 -y 30 "exec bash $(printf %q "$run/wrapper.sh")"
}
ended() { [[ -s $work/run/$1/status ]]; }
status_is() { [[ $(cat "$work/run/$1/status" 2>/dev/null) == "$2" ]]; }
stderr_has() { grep -qF -- "$2" "$work/run/$1/stderr"; }
title_or_end() { text_at "$1" 28 32 "Press any key..." || ended "$1"; }
menu_or_end() { row_is "$1" 3 "0 - Exit game" || ended "$1"; }

# play_and_leave SESSION: through the title into the main menu, and out.
play_and_leave() {
    local s=$1
    start_installed "$s" "$xdg"
    check "$s: the title shows" wait_for 20 title_or_end "$s"
    check "$s: ... and the game runs" test ! -s "$work/run/$s/status"
    tm send-keys -t "$s" x
    check "$s: the main menu shows" wait_for 10 menu_or_end "$s"
    tm send-keys -t "$s" 4
    check "$s: the load dialog lists slot 1" wait_for 10 row_is "$s" 4 "1 - (empty)"
    tm send-keys -t "$s" 4
    check "$s: the menu is back" wait_for 10 menu_or_end "$s"
    tm send-keys -t "$s" 0
    check "$s: 0 ends the game" wait_for 10 ended "$s"
    check "$s: the exit status is 0" status_is "$s" 0
    check "$s: nothing on stderr" test ! -s "$work/run/$s/stderr"
    tm kill-session -t "$s" 2>/dev/null
}

play_and_leave first
for k in 1 2 3; do
    check "first: zem.sv$k made empty in the player's folder" cmp -s "$prefix/share/zem/empty-slot.sv" "$xdg/zem/zem.sv$k"
done
check "first: no data file copied into the player's folder" test ! -e "$xdg/zem/plyr.dat"
check "first: the folder it started in is left as it was" test -z "$(ls -A "$elsewhere")"

echo "a saved character" >"$xdg/zem/zem.sv2"
play_and_leave second
check "second: a slot that was there is left as it was" grep -qxF "a saved character" "$xdg/zem/zem.sv2"

# A player's folder that cannot be made is a message, and no crash.
echo "a file" >"$work/a-file"
s=cannot
start_installed "$s" "$work/a-file/deeper"
check "$s: the game ends" wait_for 10 ended "$s"
check "$s: with status 1" status_is "$s" 1
check "$s: naming the folder" stderr_has "$s" "zem: cannot make the folder $work/a-file/deeper/zem: "
tm kill-session -t "$s" 2>/dev/null

summary
