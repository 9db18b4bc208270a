# The helpers every end-to-end script shares: counting checks, one tmux
# server of the script's own, reading the panes back, bounded waits, and the
# game folder as the build ships it. Sourced, never run:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# absolute_path FILE: the file's path from the root, for panes that start in
# folders of their own.
absolute_path() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

# read_game_arguments SCRIPT ARGUMENTS...: the binary and the game folder of
# a script that plays; sets zem, game and data. Exits 77 (skipped) while the
# folder holds no data file yet.
read_game_arguments() {
    local script=$1
    shift
    if [[ $# -ne 2 || ! -x $1 ]]; then
        echo "usage: bash $script /path/to/zem /path/to/game-folder" >&2
        exit 2
    fi
    zem=$(absolute_path "$1")
    game=$2
    data=$game/plyr.dat
    if [[ ! -f $data ]]; then
        echo "skipped: no data file at $data"
        exit 77
    fi
}

# require_tmux WHAT: a script that is nothing but terminal checks skips
# (77) without tmux, except on CI, where a missing tmux is a failure.
require_tmux() {
    command -v tmux >/dev/null 2>&1 && return 0
    if [[ ${CI:-} == true ]]; then
        echo "FAIL tmux is installed (CI must have it)"
        exit 1
    fi
    echo "skipped: the $1 checks need tmux"
    exit 77
}

passed=0
failed=0
summary_label=e2e
pass() { passed=$((passed + 1)); echo "ok   $*"; }
fail() { failed=$((failed + 1)); echo "FAIL $*"; }
# check DESCRIPTION COMMAND...: one check, passed when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
# summary: the count under the script's label; fails when any check failed.
summary() {
    echo "$summary_label: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}

# begin_checks LABEL SOCKET: a scratch folder and a tmux socket of the
# script's own, both gone however the script ends.
begin_checks() {
    summary_label=$1
    work=$(mktemp -d)
    socket=$2-$$
    trap cleanup EXIT
    trap 'exit 1' INT TERM HUP  # so that the cleanup runs then too
}
tm() { tmux -L "$socket" -f /dev/null "$@"; }
socket_file=""
cleanup() {
    tm kill-server >/dev/null 2>&1
    if [[ -n $socket_file ]]; then rm -f "$socket_file"; fi
    rm -rf "$work"
}

# start_tmux_server: one server for all the games of the script; it must not
# exit between them. Panes get the terminal type tmux itself offers.
start_tmux_server() {
    pane_terminal=tmux-256color
    infocmp "$pane_terminal" >/dev/null 2>&1 || pane_terminal=screen-256color
    tm start-server \; set-option -s exit-empty off \; set-option -g default-terminal "$pane_terminal"
    socket_file=$(tm display-message -p '#{socket_path}')
}

# wait_for SECONDS COMMAND...: polls the command every tenth of a second.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    while ((tenths-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Rows and columns are 1-based, as a player counts them.
screen_row() { tm capture-pane -p -t "$1" | sed -n "$2p"; }
# text_at SESSION ROW COLUMN TEXT: the text stands there.
text_at() {
    local line
    line=$(screen_row "$1" "$2")
    [[ ${line:$(($3 - 1)):${#4}} == "$4" ]]
}
row_is() { [[ $(screen_row "$1" "$2") == "$3" ]]; }
row_has() { [[ $(screen_row "$1" "$2") == *"$3"* ]]; }
char_at() { local line; line=$(screen_row "$1" "$2"); echo "${line:$(($3 - 1)):1}"; }
# screen_has SESSION LINE: some row of the screen is exactly the line.
screen_has() { tm capture-pane -p -t "$1" | grep -qxF -- "$2"; }

# row_starts SESSION ROW TEXT: the row begins with the text.
row_starts() { [[ $(screen_row "$1" "$2") == "$3"* ]]; }
# any_key_asked SESSION: the game waits for any key, on row 28.
any_key_asked() { [[ $(screen_row "$1" 28) == *"Press any key..."* ]]; }

# choose_first_weapons SESSION NAME: each weapon list of the character NAME
# is answered with its first entry's hot key (its first letter).
choose_first_weapons() {
    local list line
    for list in "Melee Weapon" "Missile Weapon"; do
        check "$2's $list is asked" wait_for 10 row_is "$1" 1 "$2 - $list"
        line=$(screen_row "$1" 4)
        tm send-keys -t "$1" "${line:1:1}"
    done
}

# reach_cast_prompt SESSION NAME: through the statistics and the computer's
# turns, a key for every "Press any key...", until player 1, NAME, is asked
# for an action and may cast; fails when the game ends first (the script's
# own game_ended) or after twenty seconds.
reach_cast_prompt() {
    local tries=200
    while ((tries-- > 0)); do
        cast_prompt "$1" "$2" && return 0
        game_ended && return 1
        any_key_asked "$1" && tm send-keys -t "$1" x
        sleep 0.1
    done
    return 1
}
# cast_prompt SESSION NAME: player 1's action prompt, with Cast offered.
cast_prompt() { row_is "$1" 1 "Player 1" && row_starts "$1" 5 "$2?" && [[ $(screen_row "$1" 3) == *"Cast, "* ]]; }

# A battle's result names its winner on row 1.
winner_named() { [[ $(screen_row "$1" 1) =~ ^Player\ [12]\ Wins$ ]]; }
# check_experience SESSION WINNER: the result tells player 1 what a win
# earned or a loss cost.
check_experience() {
    if [[ $2 == "Player 1 Wins" ]]; then
        check "the player's experience is shown" row_has "$1" 3 "Exp earned:"
    else
        check "the player's loss of experience is shown" row_has "$1" 3 "Exp lost:"
    fi
}

# The files as the build ships them, in the shipped folder beside the binary
# (the data file and an empty slot). Call after zem is set.
shipped_folder() { echo "$(dirname "$zem")/shipped"; }
shipped_slot() { echo "$(shipped_folder)/empty-slot.sv"; }

# fill_game_dir FOLDER DATA-FILE: the data file and three empty slots, each
# copied when it exists.
fill_game_dir() {
    local slot k
    slot=$(shipped_slot)
    mkdir -p "$1"
    if [[ -f $2 ]]; then cp "$2" "$1/plyr.dat"; fi
    for k in 1 2 3; do
        if [[ -f $slot ]]; then cp "$slot" "$1/zem.sv$k"; fi
    done
}

# start_in_pane SESSION DIR ARGUMENTS...: zem with the arguments in an 80 x 30
# pane of its own, in DIR made a game folder (the data file, empty slots);
# its exit status and standard error are kept there.
start_in_pane() {
    local session=$1 dir=$2
    shift 2
    fill_game_dir "$dir" "$data"
    {
        printf 'TERM=%q %q' "$pane_terminal" "$zem"
        printf ' %q' "$@"
        printf ' 2> stderr\necho $? > status\nsleep 60\n'
    } >"$dir/wrapper.sh"
    tm new-session -d -s "$session" -x 80 -y 30 -c "$dir" "exec bash ./wrapper.sh"
}

# require_shipped_slot: a script that starts from empty slots skips (77)
# until the build has made the shipped one.
require_shipped_slot() {
    if [[ ! -f $(shipped_slot) ]]; then
        echo "skipped: no empty slot at $(shipped_slot)"
        exit 77
    fi
}
