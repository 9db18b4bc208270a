#!/usr/bin/env bash
# One whole battle against the computer on a real terminal: tmux runs the
# real binary in a pane of 80 x 30, in a game folder of its own holding the
# game's data file and three empty slots. The script creates a character,
# then plays: it attacks at every one of its turns and answers every
# "Press any key...", until a winner is named; the main menu must come back.
# The title comes without the fade's wait (--no-fade: the terminal script
# tests the fade). Every wait has a time limit.
#
#   bash battle_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet, or the
# build has not made its empty slot.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

read_game_arguments battle_test.sh "$@"
require_tmux battle
require_shipped_slot
begin_checks battle zem-battle-e2e
start_tmux_server

s=battle
dir=$work/$s
# The same dice every run.
start_in_pane "$s" "$dir" --seed 2 --no-fade

game_ended() { [[ -s $dir/status ]]; }
shown_or_end() { "$@" || game_ended; }
title_prompt() { text_at "$s" 28 32 "Press any key..." && text_at "$s" 1 1 "ZEM V3.0"; }
# The menu's last line moves down as it offers more.
menu_shown() { row_is "$s" 3 "0 - Exit game" && screen_has "$s" "Select option:"; }

check "the title asks for a key" wait_for 20 shown_or_end title_prompt
tm send-keys -t "$s" x
check "the main menu shows" wait_for 10 shown_or_end menu_shown
tm send-keys -t "$s" 3
check "a new game asks for the players" wait_for 10 shown_or_end row_is "$s" 3 "Players?"
tm send-keys -t "$s" 1
check "the name is asked" wait_for 10 shown_or_end row_is "$s" 3 "Name?"
tm send-keys -t "$s" Tester
wait_for 5 row_is "$s" 3 "Name? Tester"
tm send-keys -t "$s" Enter

# choose HEADING: takes the first entry of a creation list by its hot key.
choose() {
    local heading=$1 key
    check "the screen '$heading'" wait_for 10 shown_or_end row_is "$s" 1 "Tester - $heading"
    wait_for 5 text_at "$s" 4 1 "("
    key=$(char_at "$s" 4 2)
    tm send-keys -t "$s" "${key,,}"
    wait_for 5 row_has "$s" 3 " ${key^^}"
}
choose Class
choose "Melee Weapon"
choose "Missile Weapon"

# The battle: attack at every turn of Tester's, a key at every wait, until a
# winner is named.
action_prompt() { row_is "$s" 1 "Player 1" && row_is "$s" 5 "Tester?"; }
any_key() { text_at "$s" 28 32 "Press any key..."; }

turns=0
keys=0
winner=""
started=$(date +%s)
while (($(date +%s) - started < 90)) && ! game_ended; do
    if winner_named "$s"; then
        winner=$(screen_row "$s" 1)
        break
    elif action_prompt; then
        if ((turns == 0)); then
            check "the first turn offers the actions apart" row_has "$s" 3 "Missle Attack, Advance,"
            check "the panel shows both fighters" row_has "$s" 29 "Tester"
            check "... and the computer" row_has "$s" 29 "Computer"
        fi
        turns=$((turns + 1))
        tm send-keys -t "$s" m
        wait_for 5 row_has "$s" 5 "Attack"
    elif any_key; then
        keys=$((keys + 1))
        tm send-keys -t "$s" x
        sleep 0.2
    else
        sleep 0.1
    fi
done
echo "     $turns turns of Tester's, $keys keys pressed at 'Press any key...'"
check "a winner is named" [ -n "$winner" ]
check "Tester took turns" [ "$turns" -gt 0 ]
check_experience "$s" "$winner"
check "the result waits without a word" row_is "$s" 28 ""
tm send-keys -t "$s" x
# A battle ended by an attack still shows that attack's own last key wait.
after_result() { menu_shown || any_key; }
wait_for 10 shown_or_end after_result
if any_key; then tm send-keys -t "$s" x; fi
check "the main menu comes back" wait_for 10 shown_or_end menu_shown
if [[ $winner == "Player 1 Wins" ]]; then
    check "the menu offers the next battle" screen_has "$s" "5 - Begin 1P battle"
fi
tm send-keys -t "$s" 0
check "0 ends the game" wait_for 10 game_ended
check "the exit status is 0" [ "$(cat "$dir/status" 2>/dev/null)" == 0 ]
check "nothing on stderr" [ ! -s "$dir/stderr" ]

summary
