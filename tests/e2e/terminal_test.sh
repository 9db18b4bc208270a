#!/usr/bin/env bash
# zem on a real terminal: tmux runs the binary in a detached pane, the script
# types keys, reads the screen back and checks that every way out of the game
# leaves the terminal modes exactly as they were. Every wait has a time limit.
#
#   bash terminal_test.sh /path/to/zem

set -u

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: bash terminal_test.sh /path/to/zem" >&2
    exit 2
fi
zem=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $*"; }
fail() { failed=$((failed + 1)); echo "FAIL $*"; }
# check DESCRIPTION COMMAND...: one check, passed when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
summary() {
    echo "terminal: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}

work=$(mktemp -d)
socket=zem-e2e-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
socket_file=""
cleanup() {
    tm kill-server >/dev/null 2>&1
    if [[ -n $socket_file ]]; then rm -f "$socket_file"; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP  # so that the cleanup runs then too

# ---------------------------------------------------------------------------
# The command line, before any terminal is touched.

run_plain() {  # runs zem with the arguments, stdin from /dev/null
    "$zem" "$@" </dev/null >"$work/out" 2>"$work/err"
    echo $? >"$work/rc"
}
status_is() { [[ $(cat "$work/rc") == "$1" ]]; }
out_has() { grep -qF -- "$1" "$work/out"; }
err_has() { grep -qF -- "$1" "$work/err"; }
out_empty() { [[ ! -s $work/out ]]; }
err_empty() { [[ ! -s $work/err ]]; }
err_is_exactly() { [[ $(cat "$work/err") == "$1" && $(wc -l <"$work/err") -eq 1 ]]; }

run_plain --help
check "--help exits 0" status_is 0
check "--help prints the usage on stdout" out_has "zem - a turn-based duel game for the text console"
check "--help names the data files" out_has "plyr.dat"
check "--help prints nothing on stderr" err_empty

run_plain --version
check "--version exits 0" status_is 0
check "--version prints the version" out_has "zem 3.0.0"

run_plain --bogus
check "--bogus exits 2" status_is 2
check "--bogus prints the usage on stderr" err_has "Usage:"
check "--bogus prints nothing on stdout" out_empty

run_plain --seed nine
check "a seed that is no number exits 2" status_is 2

run_plain
check "without a terminal zem exits 1" status_is 1
check "without a terminal zem says why, in one line" \
    err_is_exactly "zem: standard input and output must be a terminal"

# ---------------------------------------------------------------------------
# On a terminal.

if ! command -v tmux >/dev/null 2>&1; then
    if [[ ${CI:-} == true ]]; then
        fail "tmux is installed (CI must have it)"
    else
        echo "skipped: the terminal checks need tmux"
    fi
    summary
    exit
fi

# The terminal type tmux itself offers inside its panes.
pane_terminal=tmux-256color
infocmp "$pane_terminal" >/dev/null 2>&1 || pane_terminal=screen-256color

# One server for all the games; it must not exit between them.
tm start-server \; set-option -s exit-empty off \; set-option -g default-terminal "$pane_terminal"
socket_file=$(tm display-message -p '#{socket_path}')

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

screen_row() { tm capture-pane -p -t "$1" | sed -n "$2p"; }
# text_at SESSION ROW COLUMN TEXT: the text stands there (both 1-based).
text_at() {
    local line
    line=$(screen_row "$1" "$2")
    [[ ${line:$(($3 - 1)):${#4}} == "$4" ]]
}
row_is() { [[ $(screen_row "$1" "$2") == "$3" ]]; }

# A game directory holds the game's data file and slots as the build ships
# them (the shipped folder beside the binary: plyr.dat and an empty slot).
shipped=$(dirname "$zem")/shipped
prepare_game_dir() {
    mkdir -p "$1"
    if [[ -f $shipped/plyr.dat ]]; then cp "$shipped/plyr.dat" "$1/"; fi
    local k
    for k in 1 2 3; do
        if [[ -f $shipped/empty-slot.sv ]]; then cp "$shipped/empty-slot.sv" "$1/zem.sv$k"; fi
    done
}

# start_game SESSION WIDTH HEIGHT TERM: runs zem in a pane of its own, in a
# directory of its own, between two recordings of the terminal modes.
start_game() {
    local session=$1 width=$2 height=$3 term=$4
    local dir=$work/$session
    prepare_game_dir "$dir"
    # The shell survives the signals the game dies of, to record the status
    # and the modes after it; the game itself gets the default actions back
    # and writes its process id for kill.
    {
        printf 'zem=%q\nterm=%q\n' "$zem" "$term"
        cat <<'EOF'
trap : INT QUIT
ulimit -c 0
stty -g > before
sh -c 'echo $$ > pid; TERM=$1 exec "$0"' "$zem" "$term" 2> stderr
echo $? > status
stty -g > after
sleep 60
EOF
    } >"$dir/wrapper.sh"
    # The pane outlives the game (the closing sleep) so that its modes can be
    # read afterwards; kill-session ends it.
    tm new-session -d -s "$session" -x "$width" -y "$height" -c "$dir" "exec bash ./wrapper.sh"
}

game_file() { cat "$work/$1/$2" 2>/dev/null; }
game_ended() { [[ -s $work/$1/after ]]; }
status_of_is() { [[ $(game_file "$1" status) == "$2" ]]; }
modes_unchanged() {
    [[ -s $work/$1/before && $(game_file "$1" before) == $(game_file "$1" after) ]]
}
stderr_empty() { [[ ! -s $work/$1/stderr ]]; }
pane_flag_is() { [[ $(tm display-message -p -t "$1" "#{$2}") == "$3" ]]; }
title_shown() { text_at "$1" 1 1 "ZEM V3.0"; }
prompt_shown() { text_at "$1" 28 32 "Press any key..."; }
# A game that ended early fails its check at once instead of at the time limit.
title_or_end() { title_shown "$1" || game_ended "$1"; }
prompt_or_end() { prompt_shown "$1" || game_ended "$1"; }

# How a player leaves the game from the title: a key, then "0 - Exit game"
# in the main menu.
menu_shown() { text_at "$1" 9 1 "Select option: "; }
menu_or_end() { menu_shown "$1" || game_ended "$1"; }
leave_game() {
    tm send-keys -t "$1" x
    wait_for 10 menu_or_end "$1"
    tm send-keys -t "$1" 0
}

# Every colouring of the fading credit line seen until the prompt shows.
watch_fade() {
    local session=$1 tenths=150
    declare -A seen=()
    while ((tenths-- > 0)); do
        seen["row 2: $(tm capture-pane -p -e -t "$session" -S 1 -E 1)"]=1
        prompt_shown "$session" || game_ended "$session" && break
        sleep 0.1
    done
    echo "${#seen[@]}"
}
fade_seen() { [[ $1 -ge 2 ]]; }

# Checks that hold after every way out.
check_left_clean() {
    local session=$1 label=$2
    check "$label: the terminal modes are as before" modes_unchanged "$session"
    check "$label: the alternate screen is left" pane_flag_is "$session" alternate_on 0
    check "$label: the cursor is visible" pane_flag_is "$session" cursor_flag 1
    check "$label: the keypad is back in normal mode" pane_flag_is "$session" keypad_cursor_flag 0
}

# play_through SESSION TERM WATCH_FADE: the title, its fade, a key, the end.
play_through() {
    local session=$1 term=$2 fade=$3 label="TERM=$2"
    start_game "$session" 80 30 "$term"
    wait_for 10 title_or_end "$session"
    check "$label: the title is on the first line" title_shown "$session"
    tm send-keys -t "$session" abc  # typed during the fade: thrown away
    local colourings
    colourings=$(watch_fade "$session")
    if [[ $fade == yes ]]; then
        check "$label: the credit line fades in ($colourings colourings seen)" fade_seen "$colourings"
    fi
    wait_for 15 prompt_or_end "$session"
    check "$label: 'Press any key...' is on row 28 from column 32" prompt_shown "$session"
    sleep 0.5
    check "$label: keys typed during the fade do not answer the prompt" [ ! -e "$work/$session/status" ]
    leave_game "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check "$label: nothing on stderr" stderr_empty "$session"
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}

play_through plain "$pane_terminal" yes
play_through eight screen yes
play_through redefine xterm-256color no

# stop_by SESSION HOW SIGNAL STATUS: a signal during the fade, sent as a key
# (the terminal raises it) or by kill.
stop_by() {
    local session=$1 how=$2 signal=$3 status=$4 label="SIG$3 by $2"
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    check "$label: the title shows" title_shown "$session"
    if [[ $how == key ]]; then
        case $signal in
            INT) tm send-keys -t "$session" C-c ;;
            QUIT) tm send-keys -t "$session" 'C-\' ;;
        esac
    else
        kill -s "$signal" "$(game_file "$session" pid)"
    fi
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is $status" status_of_is "$session" "$status"
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}

stop_by ctrl-c key INT 130
stop_by ctrl-backslash key QUIT 131
stop_by terminate kill TERM 143
stop_by hangup kill HUP 129
stop_by segfault kill SEGV 139
stop_by abort kill ABRT 134

# Too small a terminal: a request to enlarge it, keys ignored meanwhile, and
# the whole game once it is large enough.
small_then_large() {
    local session=small label="70x20 then 80x30"
    start_game "$session" 70 20 "$pane_terminal"
    check "$label: the terminal is asked to grow" wait_for 10 row_is "$session" 1 \
        "Please enlarge the terminal to 80x30 (it is now 70x20)"
    sleep 5  # the title has faded in and waits for its key by now
    tm send-keys -t "$session" x
    sleep 0.5
    check "$label: a key at the request is not taken by the game" [ ! -e "$work/$session/status" ]
    tm resize-window -t "$session" -x 80 -y 30
    wait_for 10 prompt_or_end "$session"
    check "$label: the title shows after the resize" title_shown "$session"
    check "$label: the prompt shows after the resize" prompt_shown "$session"
    leave_game "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
small_then_large

unknown_terminal() {
    local session=unknown label="an unknown terminal type"
    start_game "$session" 80 30 zem-no-such-terminal
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 1" status_of_is "$session" 1
    check "$label: the message names it" grep -qF "zem: cannot use a terminal of type zem-no-such-terminal" \
        "$work/$session/stderr"
    check "$label: the terminal modes are as before" modes_unchanged "$session"
    tm kill-session -t "$session" 2>/dev/null
}
unknown_terminal

summary
