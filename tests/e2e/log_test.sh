#!/usr/bin/env bash
# The message log on a real terminal: tmux runs the real binary in a pane of
# 80 x 30 with the game's data file and three empty slots. Ctrl-P opens the
# log during the title's fade, at the title's key wait, in a pause, at a
# question with a resize while it is open, at a name half typed and at the
# spell menu; each time the screen must come back cell for cell with its
# colours and its cursor, the game's time must have stood still, and the
# keys pressed in the log must not reach the game. Then the battle is played
# to its end and the log, opened at the result, must hold the killing blow.
# Every wait has a time limit.
#
#   bash log_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

read_game_arguments log_test.sh "$@"
require_tmux log
require_shipped_slot
begin_checks log zem-log-e2e
start_tmux_server

s=log
dir=$work/$s
# The same dice every run (a computer Wizard that casts spells that last),
# and the title's fade as players see it.
start_in_pane "$s" "$dir" --seed 202

game_ended() { [[ -s $dir/status ]]; }
log_open() { row_starts "$s" 30 "Log lines "; }
# The whole pane with its colours and attributes, and the cursor.
snapshot() {
    tm capture-pane -e -p -t "$s"
    tm display-message -p -t "$s" '#{cursor_x},#{cursor_y}'
}
same_as() { [[ $(snapshot) == "$1" ]]; }

# open_and_close WHAT KEYS...: Ctrl-P, then the keys; the last one must
# close the log and give the screen back exactly.
open_and_close() {
    local what=$1 before
    shift
    before=$(snapshot)
    tm send-keys -t "$s" C-p
    check "$what: Ctrl-P opens the log" wait_for 5 log_open
    while (($# > 1)); do
        tm send-keys -t "$s" "$1"
        shift
        sleep 0.2
        check "$what: the log stays open for a key that moves it" log_open
    done
    tm send-keys -t "$s" "$1"
    check "$what: the screen comes back cell for cell, with the cursor" wait_for 5 same_as "$before"
}

# The fade: 3.5 seconds of it, of which the log takes none.
check "the title shows" wait_for 20 row_is "$s" 1 "ZEM V3.0"
sleep 0.5
tm send-keys -t "$s" C-p
check "during the fade: Ctrl-P opens the log" wait_for 5 log_open
check "during the fade: the log holds the title" screen_has "$s" "ZEM V3.0"
sleep 4
tm send-keys -t "$s" q
check "during the fade: the title comes back" wait_for 5 row_is "$s" 1 "ZEM V3.0"
sleep 0.5
check "during the fade: the fade goes on where it was (no key asked yet)" eval '! any_key_asked "$s"'
check "the fade ends with its key wait" wait_for 10 any_key_asked "$s"

open_and_close "at the title's key wait" "PPage" q
check "at the title's key wait: the closing key did not answer it" any_key_asked "$s"

tm send-keys -t "$s" x
check "the main menu shows" wait_for 10 row_is "$s" 9 "Select option:"

# A pause: the menu's answer is followed by two thirds of a second; Ctrl-P
# typed with the answer opens the log in it.
tm send-keys -t "$s" 3 C-p
check "in a pause: Ctrl-P opens the log" wait_for 5 log_open
check "in a pause: the log ends with the answer" screen_has "$s" "Select option: 3"
check "in a pause: the next screen had not come" eval '! screen_has "$s" "Players?"'
sleep 1.5
tm send-keys -t "$s" 2  # would answer the next question
check "in a pause: the menu comes back" wait_for 5 row_is "$s" 9 "Select option: 3"
sleep 0.2
check "in a pause: the pause goes on where it was" row_is "$s" 9 "Select option: 3"
check "in a pause: then the next screen" wait_for 5 row_is "$s" 3 "Players?"

# A resize while the log is open: drawn anew at every size, the request to
# enlarge between, and the question given back as it was.
before=$(snapshot)
tm send-keys -t "$s" C-p
check "at a question: Ctrl-P opens the log" wait_for 5 log_open
tm resize-window -t "$s" -x 100 -y 40
check "a larger terminal: the log is drawn anew" wait_for 5 log_open
tm resize-window -t "$s" -x 70 -y 20
check "too small: the terminal is asked to grow" wait_for 5 row_starts "$s" 1 "Please enlarge the terminal"
tm send-keys -t "$s" x  # dropped at the request
tm resize-window -t "$s" -x 80 -y 30
check "large enough again: the log is back" wait_for 5 log_open
tm send-keys -t "$s" 2
check "at a question: the screen comes back after the resizes" wait_for 5 same_as "$before"
check "at a question: the closing key did not answer it" row_is "$s" 3 "Players?"
tm send-keys -t "$s" 1
check "the name is asked" wait_for 10 row_is "$s" 3 "Name?"

tm send-keys -t "$s" M e
check "a name half typed" wait_for 5 row_is "$s" 3 "Name? Me"
open_and_close "at a name half typed" Up x
tm send-keys -t "$s" r l i n Enter
check "the name goes on where it was, without the log's keys" wait_for 10 row_is "$s" 1 "Merlin - Class"
tm send-keys -t "$s" w
choose_first_weapons "$s" Merlin
check "Merlin's action prompt offers Cast" reach_cast_prompt "$s" Merlin
tm send-keys -t "$s" c
spell_menu() { row_is "$s" 3 "Bolt (2)                 Exit" && row_starts "$s" 5 "Merlin?"; }
check "the spell menu" wait_for 10 spell_menu
open_and_close "at the spell menu" Home End b
sleep 0.7
check "at the spell menu: the closing key cast nothing" spell_menu
tm send-keys -t "$s" e
check "the spell menu still takes its keys" wait_for 5 row_is "$s" 5 "Merlin? Exit"

# The battle to its end: Merlin casts Bolt once and then attacks at every
# turn, every wait gets a key.
merlin_acts() { row_is "$s" 1 "Player 1" && row_is "$s" 5 "Merlin?"; }
winner=""
bolted=0
started=$(date +%s)
while (($(date +%s) - started < 150)) && ! game_ended; do
    if winner_named "$s"; then
        winner=$(screen_row "$s" 1)
        break
    elif merlin_acts && ((bolted == 0)) && [[ $(screen_row "$s" 3) == *"Cast, "* ]]; then
        bolted=1
        tm send-keys -t "$s" c
        wait_for 10 spell_menu
        tm send-keys -t "$s" b
        wait_for 5 row_starts "$s" 3 "Merlin ToCast"
    elif merlin_acts; then
        tm send-keys -t "$s" m
        wait_for 5 row_has "$s" 5 "Attack"
    elif any_key_asked "$s"; then
        tm send-keys -t "$s" x
        sleep 0.2
    else
        sleep 0.1
    fi
done
check "a winner is named" [ -n "$winner" ]

# The whole log, page by page from the oldest, into a file.
read_log() {
    local page last=""
    tm send-keys -t "$s" Home
    sleep 0.3
    : >"$work/log.txt"
    while :; do
        page=$(tm capture-pane -p -t "$s" | head -n 29)
        [[ $page == "$last" ]] && break
        printf '%s\n' "$page" >>"$work/log.txt"
        last=$page
        tm send-keys -t "$s" NPage
        sleep 0.3
    done
}
before=$(snapshot)
tm send-keys -t "$s" C-p
check "at the result: Ctrl-P opens the log" wait_for 5 log_open
read_log
check "the log names the winner" grep -qxF "$winner" "$work/log.txt"
check "the log holds the killing blow's damage, never shown on the screen" \
    bash -c "grep -B8 -xF '$winner' '$work/log.txt' | grep -q '^Hits - '"
check "the log tells how the battle ended, and who won" \
    bash -c "grep -B3 -xF '$winner' '$work/log.txt' | grep -qE '^\* .* (falls to -[0-9]+ from .*|ends the turn at 0 HP); .* wins$'"
check "the log names the computer's spells" grep -qE '^\* Computer chooses [A-Z]' "$work/log.txt"
check "the log names Merlin's spell, whose key the screen does not echo" grep -qxF '* Merlin chooses Bolt' "$work/log.txt"
tm send-keys -t "$s" z
check "at the result: the screen comes back" wait_for 5 same_as "$before"
tm send-keys -t "$s" x
menu_shown() { row_is "$s" 3 "0 - Exit game" && screen_has "$s" "Select option:"; }
after_result() { menu_shown || any_key_asked "$s"; }
wait_for 10 after_result
if any_key_asked "$s"; then tm send-keys -t "$s" x; fi
check "the main menu comes back" wait_for 10 menu_shown
tm send-keys -t "$s" 0
check "0 ends the game" wait_for 10 game_ended
check "the exit status is 0" [ "$(cat "$dir/status" 2>/dev/null)" == 0 ]
check "nothing on stderr" [ ! -s "$dir/stderr" ]

summary
