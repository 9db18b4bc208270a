#!/usr/bin/env bash
# One whole battle against the computer on a real terminal: tmux runs the
# real binary in a pane of 80 x 30, in a game folder of its own holding the
# game's data file and three empty slots. The script creates a character,
# then plays: it attacks at every one of its turns and answers every
# "Press any key...", until a winner is named; the main menu must come back.
# Every wait has a time limit.
#
#   bash battle_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet.

set -u

if [[ $# -ne 2 || ! -x $1 ]]; then
    echo "usage: bash battle_test.sh /path/to/zem /path/to/game-folder" >&2
    exit 2
fi
zem=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2/plyr.dat
if [[ ! -f $data ]]; then
    echo "skipped: no data file at $data"
    exit 77
fi
if ! command -v tmux >/dev/null 2>&1; then
    if [[ ${CI:-} == true ]]; then
        echo "FAIL tmux is installed (CI must have it)"
        exit 1
    fi
    echo "skipped: the battle checks need tmux"
    exit 77
fi

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $*"; }
fail() { failed=$((failed + 1)); echo "FAIL $*"; }
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
summary() {
    echo "battle: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}

work=$(mktemp -d)
socket=zem-battle-e2e-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

pane_terminal=tmux-256color
infocmp "$pane_terminal" >/dev/null 2>&1 || pane_terminal=screen-256color
tm start-server \; set-option -s exit-empty off \; set-option -g default-terminal "$pane_terminal"

wait_for() {  # wait_for SECONDS COMMAND...: polls every tenth of a second
    local tenths=$(($1 * 10))
    shift
    while ((tenths-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

screen_row() { tm capture-pane -p -t "$1" | sed -n "$2p"; }
text_at() {  # text_at SESSION ROW COLUMN TEXT (1-based)
    local line
    line=$(screen_row "$1" "$2")
    [[ ${line:$(($3 - 1)):${#4}} == "$4" ]]
}
row_is() { [[ $(screen_row "$1" "$2") == "$3" ]]; }
row_has() { [[ $(screen_row "$1" "$2") == *"$3"* ]]; }
char_at() { local line; line=$(screen_row "$1" "$2"); echo "${line:$(($3 - 1)):1}"; }

# An empty slot as the game ships it: every item scrambled (each code raised
# by 100), quoted, on a line of its own ending in CR LF.
scrambled() {
    local text=$1 i code out=""
    for ((i = 0; i < ${#text}; i++)); do
        printf -v code '%d' "'${text:i:1}"
        printf -v out '%s\\%03o' "$out" $((code + 100))
    done
    printf "\"$out\"\r\n"
}
empty_slot() {
    local blanks150 blanks300 i
    printf -v blanks150 '%150s' ''
    printf -v blanks300 '%300s' ''
    scrambled ""
    scrambled "$blanks150"
    for i in 1 2 3 4 5 6 7 8 9; do scrambled " 0"; done
    scrambled "$blanks300"
    scrambled " 0"
    scrambled " 0"
}

s=battle
dir=$work/$s
mkdir -p "$dir"
cp "$data" "$dir/plyr.dat"
for k in 1 2 3; do LC_ALL=C empty_slot >"$dir/zem.sv$k"; done
# The same dice every run.
printf 'TERM=%q %q --seed 7 2> stderr\necho $? > status\nsleep 60\n' "$pane_terminal" "$zem" >"$dir/wrapper.sh"
tm new-session -d -s "$s" -x 80 -y 30 -c "$dir" "exec bash ./wrapper.sh"

game_ended() { [[ -s $dir/status ]]; }
shown_or_end() { "$@" || game_ended; }
title_prompt() { text_at "$s" 28 32 "Press any key..." && text_at "$s" 1 1 "ZEM V3.0"; }
screen_has() { tm capture-pane -p -t "$s" | grep -qxF -- "$1"; }
# The menu's last line moves down as it offers more.
menu_shown() { row_is "$s" 3 "0 - Exit game" && screen_has "Select option:"; }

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
winner_named() { [[ $(screen_row "$s" 1) =~ ^Player\ [12]\ Wins$ ]]; }

turns=0
keys=0
winner=""
started=$(date +%s)
while (($(date +%s) - started < 90)) && ! game_ended; do
    if winner_named; then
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
if [[ $winner == "Player 1 Wins" ]]; then
    check "the player's experience is shown" row_has "$s" 3 "Exp earned:"
else
    check "the player's loss of experience is shown" row_has "$s" 3 "Exp lost:"
fi
check "the result waits without a word" row_is "$s" 28 ""
tm send-keys -t "$s" x
# A battle ended by an attack still shows that attack's own last key wait.
after_result() { menu_shown || any_key; }
wait_for 10 shown_or_end after_result
if any_key; then tm send-keys -t "$s" x; fi
check "the main menu comes back" wait_for 10 shown_or_end menu_shown
if [[ $winner == "Player 1 Wins" ]]; then
    check "the menu offers the next battle" screen_has "5 - Begin 1P battle"
fi
tm send-keys -t "$s" 0
check "0 ends the game" wait_for 10 game_ended
check "the exit status is 0" [ "$(cat "$dir/status" 2>/dev/null)" == 0 ]
check "nothing on stderr" [ ! -s "$dir/stderr" ]

summary
