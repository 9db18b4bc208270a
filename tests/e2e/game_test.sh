#!/usr/bin/env bash
# A new player's first game on a real terminal: tmux runs the real binary in
# a pane of 80 x 30, in a game folder of its own holding the game's data file
# and three empty slots. The script starts a one-player game, creates a
# character on the creation screens and checks that the battle is reached.
# The title comes without the fade's wait (--no-fade: the terminal script
# tests the fade). Every wait has a time limit.
#
#   bash game_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet, or the
# build has not made its empty slot.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

read_game_arguments game_test.sh "$@"
require_tmux game
require_shipped_slot
begin_checks game zem-game-e2e
start_tmux_server

# start_game SESSION: zem in a pane of its own; the exit status is kept.
start_game() { start_in_pane "$1" "$work/$1" --no-fade; }
game_ended() { [[ -s $work/$1/status ]]; }
status_is() { [[ $(cat "$work/$1/status" 2>/dev/null) == "$2" ]]; }
stderr_empty() { [[ ! -s $work/$1/stderr ]]; }
shown_or_end() { local s=$1; shift; "$@" || game_ended "$s"; }

title_prompt() { text_at "$1" 28 32 "Press any key..." && text_at "$1" 1 1 "ZEM V3.0"; }
menu_shown() { row_is "$1" 9 "Select option:" && row_is "$1" 3 "0 - Exit game"; }

# Through the title into the main menu.
reach_menu() {
    local s=$1
    start_game "$s"
    check "$s: the title asks for a key" wait_for 20 shown_or_end "$s" title_prompt "$s"
    tm send-keys -t "$s" x
    check "$s: the main menu shows" wait_for 10 shown_or_end "$s" menu_shown "$s"
}

# ---------------------------------------------------------------------------
# The main menu as a new player first sees it, and leaving from it.

reach_menu leave
check "leave: the first line offered is 0 - Exit game" row_is leave 3 "0 - Exit game"
check "leave: the save line of player 1 is listed (greyed out: no character)" row_is leave 4 "1 - Save Player 1"
check "leave: a new game is offered" row_is leave 6 "3 - Begin new game"
check "leave: loading player 1 is offered" row_is leave 7 "4 - Load Player 1 saved game"
tm send-keys -t leave 1 5 6  # not offered: ignored
sleep 0.5
check "leave: keys not offered are ignored" row_is leave 9 "Select option:"
tm send-keys -t leave 4
check "leave: the load dialog opens" wait_for 10 shown_or_end leave row_is leave 2 "Load 1P saved game"
for k in 1 2 3; do check "leave: slot $k is listed as empty" row_is leave $((k + 3)) "$k - (empty)"; done
tm send-keys -t leave 1  # an empty slot loads nothing
check "leave: the menu is back, still offering to load player 1" \
    wait_for 10 shown_or_end leave row_is leave 7 "4 - Load Player 1 saved game"
check "leave: ... and nothing was loaded" row_is leave 4 "1 - Save Player 1"
tm send-keys -t leave 0
check "leave: 0 ends the game" wait_for 10 game_ended leave
check "leave: the exit status is 0" status_is leave 0
check "leave: nothing on stderr" stderr_empty leave
tm kill-session -t leave 2>/dev/null

# ---------------------------------------------------------------------------
# A new one-player game: creation, the computer opponent, the battle.

s=newgame
reach_menu "$s"
tm send-keys -t "$s" 3
check "new game: Players? on row 3" wait_for 10 shown_or_end "$s" row_is "$s" 3 "Players?"
check "new game: (1-2) on row 4" row_is "$s" 4 "(1-2)"
tm send-keys -t "$s" 1

name_screen() { row_is "$1" 1 "Player 1" && row_is "$1" 3 "Name?"; }
check "new game: the name is asked for player 1" wait_for 10 shown_or_end "$s" name_screen "$s"
tm send-keys -t "$s" Tester
check "new game: the typed name is echoed" wait_for 5 row_is "$s" 3 "Name? Tester"
tm send-keys -t "$s" Enter

# choose HEADING QUESTION: waits for the choice screen, then presses the hot
# key of the list's first entry (always its first letter, in white).
choose() {
    local heading=$1 question=$2 key
    check "new game: the screen '$heading'" wait_for 10 shown_or_end "$s" row_is "$s" 1 "Tester - $heading"
    check "new game: '$heading' lists its entries on row 4" text_at "$s" 4 1 "("
    check "new game: '$heading' asks on row 3" row_is "$s" 3 "$question"
    echo "     $(screen_row "$s" 4)"
    key=$(char_at "$s" 4 2)
    tm send-keys -t "$s" "${key,,}"
    check "new game: '$heading' echoes the key in capitals" \
        wait_for 5 shown_or_end "$s" row_is "$s" 3 "$question ${key^^}"
}
choose Class "Class?"
choose "Melee Weapon" "Weapon?"
choose "Missile Weapon" "Weapon?"

# The battle begins with the statistics of both fighters, one screen each,
# above the status panel with both names.
statistics_of() {
    text_at "$1" 28 32 "Press any key..." && row_is "$1" 1 "$2" &&
        row_has "$1" 29 "Tester" && row_has "$1" 29 "Computer" && text_at "$1" 30 3 "HP -"
}
check "new game: the battle begins with the player's statistics" \
    wait_for 10 shown_or_end "$s" statistics_of "$s" Tester
tm send-keys -t "$s" x
check "new game: then the Computer's" wait_for 10 shown_or_end "$s" statistics_of "$s" Computer
check "new game: the game is still running" [ ! -e "$work/$s/status" ]
check "new game: nothing on stderr" stderr_empty "$s"
for k in 1 2 3; do
    check "new game: slot $k is untouched" cmp -s "$work/$s/zem.sv$k" "$(shipped_slot)"
done
tm kill-session -t "$s" 2>/dev/null

summary
