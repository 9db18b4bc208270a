#!/usr/bin/env bash
# A wizard's first spell on a real terminal: tmux runs the real binary in a
# pane of 80 x 30 with the game's data file and three empty slots. The script
# starts a one-player game with a Wizard, plays into the battle, casts Bolt
# from the spell menu, and plays the battle on to its winner, casting Bolt
# while it can. The title comes without the fade's wait (--no-fade: the
# terminal script tests the fade). Every wait has a time limit.
#
#   bash magic_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

read_game_arguments magic_test.sh "$@"
require_tmux magic
begin_checks magic zem-magic-e2e
start_tmux_server

s=magic
game_ended() { [[ -s $work/$s/status ]]; }

# Empty slots as shipped: the characters saved in the player's own game
# folder stay out of the test.
start_in_pane "$s" "$work/$s" --seed 5 --no-fade

check "the title asks for a key" wait_for 20 any_key_asked "$s"
tm send-keys -t "$s" x
check "the main menu shows" wait_for 10 row_is "$s" 9 "Select option:"
tm send-keys -t "$s" 3
check "the number of players is asked" wait_for 10 row_is "$s" 3 "Players?"
tm send-keys -t "$s" 1
check "the name is asked" wait_for 10 row_is "$s" 3 "Name?"
tm send-keys -t "$s" Merlin Enter
check "the class is asked" wait_for 10 row_is "$s" 1 "Merlin - Class"
tm send-keys -t "$s" w
choose_first_weapons "$s" Merlin

# Through the statistics and every turn of the computer, up to Merlin's
# first action prompt.
check "Merlin's action prompt offers Cast" reach_cast_prompt "$s" Merlin
tm send-keys -t "$s" c
spell_menu() { row_is "$s" 3 "Bolt (2)                 Exit" && row_starts "$s" 5 "Merlin?"; }
check "the spell menu lists Bolt, a new Wizard's one spell, with Exit from row 3" wait_for 10 spell_menu
tm send-keys -t "$s" q  # no key of the menu; a second key within half a second would join it
sleep 0.7
tm send-keys -t "$s" e
check "E leaves the menu: Exit after the question" wait_for 5 row_is "$s" 5 "Merlin? Exit"
check "and the action prompt comes back" wait_for 5 cast_prompt "$s" Merlin
tm send-keys -t "$s" c
check "the spell menu again" wait_for 10 spell_menu
tm send-keys -t "$s" b
check "Bolt's casting roll is shown" wait_for 5 row_starts "$s" 3 "Merlin ToCast"
check "the cast asks for a key" wait_for 5 any_key_asked "$s"
outcome=$(screen_row "$s" 4)
case $outcome in
    "Perfect Cast" | "Spell Cast" | "Spell Failed") pass "the roll's outcome: $outcome" ;;
    *) fail "the roll's outcome is one of Perfect Cast, Spell Cast, Spell Failed: '$outcome'" ;;
esac
if [[ $outcome != "Spell Failed" ]]; then
    check "a Bolt that goes off hits" row_starts "$s" 5 "Hits -"
fi
check "the game is still running" [ ! -e "$work/$s/status" ]

# The rest of the battle, to its winner: Merlin casts Bolt while the menu
# offers it and attacks otherwise, and every wait gets a key.
merlin_acts() { row_is "$s" 1 "Player 1" && row_starts "$s" 5 "Merlin?"; }
menu_listed() { row_is "$s" 1 "Player 1" && row_has "$s" 3 "Exit"; }
menu_shown() { row_is "$s" 3 "0 - Exit game" && screen_has "$s" "Select option:"; }
bolts=1
attacks=0
winner=""
started=$(date +%s)
while (($(date +%s) - started < 150)) && ! game_ended; do
    if winner_named "$s"; then
        winner=$(screen_row "$s" 1)
        break
    elif merlin_acts && row_is "$s" 5 "Merlin?"; then
        if [[ $(screen_row "$s" 3) == *"Cast, "* ]]; then
            tm send-keys -t "$s" c
            wait_for 10 menu_listed
            if row_has "$s" 3 "Bolt (2)"; then
                bolts=$((bolts + 1))
                tm send-keys -t "$s" b
                wait_for 5 row_starts "$s" 3 "Merlin ToCast"
                continue
            fi
            tm send-keys -t "$s" e
            wait_for 5 row_is "$s" 5 "Merlin? Exit"
            wait_for 10 merlin_acts
        fi
        attacks=$((attacks + 1))
        tm send-keys -t "$s" m
        wait_for 5 row_has "$s" 5 "Attack"
    elif any_key_asked "$s"; then
        tm send-keys -t "$s" x
        sleep 0.2
    else
        sleep 0.1
    fi
done
echo "     $bolts Bolts and $attacks attacks of Merlin's"
check "a winner is named" [ -n "$winner" ]
check "Merlin cast Bolt more than once" [ "$bolts" -gt 1 ]
check_experience "$s" "$winner"
tm send-keys -t "$s" x
after_result() { menu_shown || any_key_asked "$s"; }
wait_for 10 after_result
if any_key_asked "$s"; then tm send-keys -t "$s" x; fi
check "the main menu comes back" wait_for 10 menu_shown
tm send-keys -t "$s" 0
check "0 ends the game" wait_for 10 game_ended
check "the exit status is 0" [ "$(cat "$work/$s/status" 2>/dev/null)" == 0 ]
check "nothing on stderr" [ ! -s "$work/$s/stderr" ]

summary
