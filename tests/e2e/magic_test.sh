#!/usr/bin/env bash
# A wizard's first spell on a real terminal: tmux runs the real binary in a
# pane of 80 x 30 with the game's data file and three empty slots. The script
# starts a one-player game with a Wizard, plays into the battle and casts
# Bolt from the spell menu. Every wait has a time limit.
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
row_starts() { [[ $(screen_row "$1" "$2") == "$3"* ]]; }
any_key_asked() { [[ $(screen_row "$s" 28) == *"Press any key..."* ]]; }
game_ended() { [[ -s $work/$s/status ]]; }

# Empty slots as shipped: the characters saved in the player's own game
# folder stay out of the test.
fill_game_dir "$work/$s" "$game/plyr.dat"
printf 'TERM=%q %q --seed 5 2> stderr\necho $? > status\nsleep 60\n' "$pane_terminal" "$zem" >"$work/$s/wrapper.sh"
tm new-session -d -s "$s" -x 80 -y 30 -c "$work/$s" "exec bash ./wrapper.sh"

check "the title asks for a key" wait_for 20 any_key_asked
tm send-keys -t "$s" x
check "the main menu shows" wait_for 10 row_is "$s" 9 "Select option:"
tm send-keys -t "$s" 3
check "the number of players is asked" wait_for 10 row_is "$s" 3 "Players?"
tm send-keys -t "$s" 1
check "the name is asked" wait_for 10 row_is "$s" 3 "Name?"
tm send-keys -t "$s" Merlin Enter
check "the class is asked" wait_for 10 row_is "$s" 1 "Merlin - Class"
tm send-keys -t "$s" w
# Each weapon list: the first entry's hot key is its first letter.
for list in "Melee Weapon" "Missile Weapon"; do
    check "the $list is asked" wait_for 10 row_is "$s" 1 "Merlin - $list"
    line=$(screen_row "$s" 4)
    tm send-keys -t "$s" "${line:1:1}"
done

# Through the statistics and every turn of the computer, up to Merlin's
# first action prompt.
merlin_to_act() { row_is "$s" 1 "Player 1" && row_starts "$s" 5 "Merlin?" && [[ $(screen_row "$s" 3) == *"Cast, "* ]]; }
reach_action() {
    local tries=200
    while ((tries-- > 0)); do
        merlin_to_act && return 0
        game_ended && return 1
        any_key_asked && tm send-keys -t "$s" x
        sleep 0.1
    done
    return 1
}
check "Merlin's action prompt offers Cast" reach_action
tm send-keys -t "$s" c
spell_menu() { row_is "$s" 3 "Bolt (2)                 Transmute (1)            Exit" && row_starts "$s" 5 "Merlin?"; }
check "the spell menu lists Bolt and Transmute with Exit from row 3" wait_for 10 spell_menu
tm send-keys -t "$s" q  # no key of the menu; a second key within half a second would join it
sleep 0.7
tm send-keys -t "$s" e
check "E leaves the menu: Exit after the question" wait_for 5 row_is "$s" 5 "Merlin? Exit"
check "and the action prompt comes back" wait_for 5 merlin_to_act
tm send-keys -t "$s" c
check "the spell menu again" wait_for 10 spell_menu
tm send-keys -t "$s" b
check "Bolt's casting roll is shown" wait_for 5 row_starts "$s" 3 "Merlin ToCast"
check "the cast asks for a key" wait_for 5 any_key_asked
outcome=$(screen_row "$s" 4)
case $outcome in
    "Perfect Cast" | "Spell Cast" | "Spell Failed") pass "the roll's outcome: $outcome" ;;
    *) fail "the roll's outcome is one of Perfect Cast, Spell Cast, Spell Failed: '$outcome'" ;;
esac
if [[ $outcome != "Spell Failed" ]]; then
    check "a Bolt that goes off hits" row_starts "$s" 5 "Hits -"
fi
check "the game is still running" [ ! -e "$work/$s/status" ]
check "nothing on stderr" [ ! -s "$work/$s/stderr" ]

summary
