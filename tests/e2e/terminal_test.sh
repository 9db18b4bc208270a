#!/usr/bin/env bash
# zem on a real terminal: tmux runs the binary in a detached pane, the script
# types keys, reads the screen back and checks that every way out of the game
# leaves the terminal modes exactly as they were. Every wait has a time limit.
#
#   bash terminal_test.sh [--group GROUP] /path/to/zem [/path/to/zem_e2e_nonblocking]
#
# The checks come in groups, so that several runs of the script, each with a
# group and a tmux server of its own, share the work side by side; without
# --group every group runs, one after another.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

groups=(command_line title palette signals resize keys input refusals)
usage="usage: bash terminal_test.sh [--group $(IFS='|'; echo "${groups[*]}")] /path/to/zem [/path/to/zem_e2e_nonblocking]"
group=""
if [[ ${1:-} == --group ]]; then
    group=${2:-}
    shift 2 || true
    if [[ " ${groups[*]} " != *" $group "* ]]; then
        echo "$usage" >&2
        exit 2
    fi
fi
in_group() { [[ -z $group || $group == "$1" ]]; }
if [[ $# -lt 1 || $# -gt 2 || ! -x $1 ]]; then
    echo "$usage" >&2
    exit 2
fi
zem=$(absolute_path "$1")
nonblocking=""
if [[ $# -eq 2 ]]; then nonblocking=$(absolute_path "$2"); fi

begin_checks "terminal${group:+ $group}" "zem-e2e${group:+-$group}"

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

if in_group command_line; then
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
    check "--bogus points to the help on stderr, below its complaint" \
        [ "$(cat "$work/err")" == "zem: unknown option '--bogus'"$'\n'"Try 'zem --help'." ]
    check "--bogus prints nothing on stdout" out_empty

    run_plain --seed nine
    check "a seed that is no number exits 2" status_is 2

    run_plain --no-fade --seed 3
    check "--no-fade is taken: without a terminal zem exits 1" status_is 1
    check "--no-fade is taken: the complaint is the missing terminal" \
        err_is_exactly "zem: standard input and output must be a terminal"

    # A write that fails is an error, not a success.
    if [[ -w /dev/full ]]; then
        "$zem" --help </dev/null >/dev/full 2>"$work/err"
        echo $? >"$work/rc"
        check "--help to a full disk exits 1" status_is 1
        check "--help to a full disk says so" err_has "zem: cannot write to standard output"
    fi

    # Control characters in an argument would act on the terminal: shown escaped.
    run_plain $'--\e]0;owned\a'
    check "an option with control characters is refused" status_is 2
    check "the refusal shows them escaped" err_has "unknown option '--\\x1b]0;owned\\x07'"
    check "the refusal holds no escape character" [ "$(tr -d -c '\033\007' <"$work/err" | wc -c)" -eq 0 ]

    run_plain
    check "without a terminal zem exits 1" status_is 1
    check "without a terminal zem says why, in one line" \
        err_is_exactly "zem: standard input and output must be a terminal"
fi
if [[ $group == command_line ]]; then
    summary
    exit
fi

# ---------------------------------------------------------------------------
# On a terminal.

if ! command -v tmux >/dev/null 2>&1; then
    if [[ ${CI:-} == true ]]; then
        fail "tmux is installed (CI must have it)"
    else
        echo "skipped: the terminal checks need tmux"
        if ((passed == 0)); then exit 77; fi
    fi
    summary
    exit
fi

start_tmux_server

# A game directory holds the game's data file and slots as the build ships
# them.
prepare_game_dir() { fill_game_dir "$1" "$(shipped_folder)/plyr.dat"; }

# start_game SESSION WIDTH HEIGHT TERM: runs zem in a pane of its own, in a
# directory of its own, between two recordings of the terminal modes. Set
# before the call, for that game only: game_before (a shell command run just
# before the game), game_prefix (words before the program: env, a helper),
# game_options (the program's own: --no-fade where the fade is not what the
# game is there to test), game_suffix (after them: a redirection),
# game_capture=yes (every byte the game writes is kept in its directory's file
# "output").
game_before="" game_prefix="" game_options="" game_suffix="" game_capture=no
start_game() {
    local session=$1 width=$2 height=$3 term=$4
    local dir=$work/$session
    prepare_game_dir "$dir"
    # The shell survives the signals the game dies of, to record the status
    # and the modes after it; the game itself gets the default actions back
    # and writes its process id for kill. Once the game has ended, whatever
    # input it left unread is what a shell would read next: it is kept.
    {
        printf 'zem=%q\nterm=%q\n' "$zem" "$term"
        printf 'export GAME_BEFORE=%q GAME_PREFIX=%q GAME_OPTIONS=%q GAME_SUFFIX=%q\n' \
            "$game_before" "$game_prefix" "$game_options" "$game_suffix"
        cat <<'EOF'
trap : INT QUIT
ulimit -c 0
for i in $(seq 100); do [ -e go ] && break; sleep 0.05; done
stty -g > before
sh -c 'echo $$ > pid; export TERM="$1"; eval "$GAME_BEFORE"; eval "exec $GAME_PREFIX \"\$0\" $GAME_OPTIONS $GAME_SUFFIX"' \
    "$zem" "$term" 2> stderr
echo $? > status
stty -g > after
stty -icanon min 0 time 5
cat > leftover
stty "$(cat after)"
touch done
sleep 60
EOF
    } >"$dir/wrapper.sh"
    # The pane outlives the game (the closing sleep) so that its modes can be
    # read afterwards; kill-session ends it.
    tm new-session -d -s "$session" -x "$width" -y "$height" -c "$dir" "exec bash ./wrapper.sh"
    if [[ $game_capture == yes ]]; then tm pipe-pane -t "$session" "cat >> '$dir/output'"; fi
    touch "$dir/go"
    game_before="" game_prefix="" game_options="" game_suffix="" game_capture=no
}

game_file() { cat "$work/$1/$2" 2>/dev/null; }
game_ended() { [[ -s $work/$1/after ]]; }
status_of_is() { [[ $(game_file "$1" status) == "$2" ]]; }
modes_unchanged() {
    [[ -s $work/$1/before && $(game_file "$1" before) == $(game_file "$1" after) ]]
}
stderr_empty() { [[ ! -s $work/$1/stderr ]]; }
stderr_has() { grep -qF -- "$2" "$work/$1/stderr"; }
# Nothing the player typed or pasted into the game reaches the shell after it.
leftover_checked() { [[ -e $work/$1/done ]]; }
nothing_left_for_the_shell() {
    wait_for 10 leftover_checked "$1" && [[ ! -s $work/$1/leftover ]]
}
# The game's output holds (or does not hold) a byte sequence (printf format).
output_has() { grep -qF -- "$(printf "$2")" "$work/$1/output"; }
output_lacks() { [[ -e $work/$1/output ]] && ! grep -qF -- "$(printf "$2")" "$work/$1/output"; }
# SESSION ON OFF (printf formats): switched on, and off after the last on.
switched_on_then_off() {
    local on off text
    on=$(printf "$2") off=$(printf "$3")
    text=$(cat "$work/$1/output" 2>/dev/null)
    [[ $text == *"$on"* && ${text##*"$on"} == *"$off"* ]]
}
# SESSION ON OFF: never switched on, or switched off after the last on.
never_left_on() {
    local on off text
    on=$(printf "$2") off=$(printf "$3")
    text=$(cat "$work/$1/output" 2>/dev/null)
    [[ -e $work/$1/output && ( $text != *"$on"* || ${text##*"$on"} == *"$off"* ) ]]
}
pane_tty() { tm display-message -p -t "$1" '#{pane_tty}'; }
modes_now_without_echo() { stty -a -F "$(pane_tty "$1")" | grep -qw -- -echo; }
# Processor time the process has used, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
no_enlarge_request() { ! tm capture-pane -p -t "$1" | grep -q "Please enlarge"; }
pane_flag_is() { [[ $(tm display-message -p -t "$1" "#{$2}") == "$3" ]]; }
title_shown() { text_at "$1" 1 1 "ZEM V3.0"; }
prompt_shown() { text_at "$1" 28 32 "Press any key..."; }
# A game that ended early fails its check at once instead of at the time limit.
title_or_end() { title_shown "$1" || game_ended "$1"; }
prompt_or_end() { prompt_shown "$1" || game_ended "$1"; }

# How a player leaves the game from the title: a key, then "0 - Exit game"
# in the main menu.
# (capture-pane leaves out the blank after the colon)
menu_shown() { text_at "$1" 9 1 "Select option:"; }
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
    game_capture=yes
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
    check "$label: bracketed paste asked for, and off at the end" \
        switched_on_then_off "$session" '\033[?2004h' '\033[?2004l'
    check "$label: meta mode is never left on" never_left_on "$session" '\033[?1034h' '\033[?1034l'
    tm kill-session -t "$session" 2>/dev/null
}

if in_group title; then
    play_through plain "$pane_terminal" yes
    play_through eight screen yes
fi
if in_group palette; then
    play_through redefine xterm-256color no
    check "TERM=xterm-256color: the palette is reset after the fade redefined colour 15" \
        switched_on_then_off redefine '\033]4;15;' '\033]104'
    # rxvt-unicode can redefine colours but not reset them, and tmux does not
    # tell colour 15: it is then never redefined, so it cannot be left changed.
    play_through urxvt rxvt-unicode yes
    check "TERM=rxvt-unicode: colour 15 is never redefined" output_lacks urxvt '\033]4;15;rgb'
fi

# shown_with SESSION ROW CODE: the characters of a row the pane shows with
# the rendition CODE (1 bold, 2 dim) on.
shown_with() {
    tm capture-pane -e -p -t "$1" | sed -n "$2p" | perl -ne '
        my ($on, $shown) = (0, "");
        while (/\G(?:\e\[([0-9;]*)m|(.))/gs) {
            if (defined $1) {
                for my $p (split /;/, ($1 eq "" ? "0" : $1)) {
                    $on = 0 if $p eq "0" || $p eq "22";
                    $on = 1 if $p eq "'"$3"'";
                }
            } elsif ($on && $2 ne "\n") {
                $shown .= $2;
            }
        }
        print $shown;'
}
shown_with_is() { [[ $(shown_with "$1" "$2" "$3") == "$4" ]]; }

# monochrome_menu SESSION TERM DIM: on a terminal without colours the
# greyed-out save lines (rows 4 and 5 of the first menu) look different from
# the offered ones: never bold, and dim where the terminal has dim (DIM yes),
# while an offered line's key is bold.
monochrome_menu() {
    local session=$1 term=$2 dim=$3 label="TERM=$2${game_prefix:+ ($game_prefix)}"
    start_game "$session" 80 30 "$term"
    wait_for 15 prompt_or_end "$session"
    tm send-keys -t "$session" x
    check "$label: the main menu shows" wait_for 10 menu_or_end "$session"
    check "$label: an offered line's key alone is bold" shown_with_is "$session" 6 1 "3"
    check "$label: a greyed-out line has no bold" shown_with_is "$session" 4 1 ""
    if [[ $dim == yes ]]; then
        check "$label: a greyed-out line is dim after its key" shown_with_is "$session" 4 2 " - Save Player 1"
        check "$label: an offered line is not dim" shown_with_is "$session" 6 2 ""
    else
        check "$label: nothing is dim on a terminal without dim" shown_with_is "$session" 4 2 ""
    fi
    tm send-keys -t "$session" 0
    check "$label: the game ends" wait_for 10 game_ended "$session"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group palette; then
    monochrome_menu vt100 vt100 no
    game_prefix="env NO_COLOR=1"
    monochrome_menu nocolour "$pane_terminal" yes
    game_prefix=""
fi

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

if in_group signals; then
    stop_by ctrl-c key INT 130
    stop_by ctrl-backslash key QUIT 131
    stop_by terminate kill TERM 143
    stop_by hangup kill HUP 129
    stop_by segfault kill SEGV 139
    stop_by abort kill ABRT 134
    for signal in FPE BUS ILL TRAP SYS USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF; do
        stop_by "signal-$signal" kill "$signal" $((128 + $(kill -l "$signal")))
    done
fi

# Two signals one right after the other: the terminal is restored all the
# same, and the game ends by one of them (the one delivered first).
status_of_is_either() { status_of_is "$1" "$2" || status_of_is "$1" "$3"; }
stop_twice() {
    local session=twice label="SIGTERM and then SIGHUP at once"
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    local pid
    pid=$(game_file "$session" pid)
    kill -s TERM "$pid"
    kill -s HUP "$pid" 2>/dev/null
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is that of one of them" status_of_is_either "$session" 143 129
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group signals; then stop_twice; fi

# Stopped and continued (as by Ctrl-Z and fg; the unit tests show the
# terminal handed to the shell meanwhile): the game is drawn again, for the
# size the terminal has by then.
stop_and_continue() {
    local session=suspend label="stopped, resized and continued"
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    local pid
    pid=$(game_file "$session" pid)
    kill -s STOP "$pid"
    tm resize-window -t "$session" -x 70 -y 20
    tm resize-window -t "$session" -x 100 -y 40
    tm send-keys -t "$session" abc  # typed while stopped: thrown away by the prompt
    kill -s CONT "$pid"
    wait_for 15 prompt_or_end "$session"
    check "$label: the title shows" title_shown "$session"
    check "$label: the prompt shows" prompt_shown "$session"
    check "$label: no request to enlarge" no_enlarge_request "$session"
    # Ctrl-Z where the game's process group has no shell to stop for: the
    # terminal is taken again at once and the game goes on.
    kill -s TSTP "$pid"
    sleep 0.5
    check "$label: after a Ctrl-Z no shell takes, the game's screen is back" \
        wait_for 5 pane_flag_is "$session" alternate_on 1
    check "$label: after a Ctrl-Z no shell takes, echo is off" wait_for 5 modes_now_without_echo "$session"
    check "$label: after a Ctrl-Z no shell takes, the prompt shows" wait_for 5 prompt_shown "$session"
    leave_game "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group signals; then stop_and_continue; fi

# Too small a terminal: a request to enlarge it, keys ignored meanwhile, and
# the whole game once it is large enough.
small_then_large() {
    local session=small label="70x20 then 80x30"
    game_options=--no-fade
    start_game "$session" 70 20 "$pane_terminal"
    check "$label: the terminal is asked to grow" wait_for 10 row_is "$session" 1 \
        "Please enlarge the terminal to 80x30 (it is now 70x20)"
    sleep 1.5  # the title waits for its key by now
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
if in_group resize; then small_then_large; fi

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
if in_group refusals; then unknown_terminal; fi

# The moment of a resize must not matter: during the title's fade it is
# taken at the fade's next step, not left for a key that never comes.
enlarge_during_fade() {
    local session=grow label="70x20, enlarged during the fade"
    start_game "$session" 70 20 "$pane_terminal"
    check "$label: the terminal is asked to grow" wait_for 10 row_is "$session" 1 \
        "Please enlarge the terminal to 80x30 (it is now 70x20)"
    tm resize-window -t "$session" -x 80 -y 30
    check "$label: the title shows while it fades in" wait_for 3 title_or_end "$session"
    wait_for 15 prompt_or_end "$session"
    check "$label: the prompt shows" prompt_shown "$session"
    check "$label: the request is gone" no_enlarge_request "$session"
    leave_game "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group resize; then enlarge_during_fade; fi

resize_burst() {
    local session=burst label="a burst of resizes" size
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    for size in 70x20 100x40 60x25 120x50 75x28 90x35 80x30; do
        tm resize-window -t "$session" -x "${size%x*}" -y "${size#*x}"
    done
    wait_for 15 prompt_or_end "$session"
    check "$label during the fade: the title shows" title_shown "$session"
    check "$label during the fade: the prompt shows" prompt_shown "$session"
    check "$label during the fade: no request to enlarge" no_enlarge_request "$session"
    # While the prompt waits for its key.
    tm resize-window -t "$session" -x 70 -y 20
    check "$label: too small at the prompt, the terminal is asked to grow" wait_for 5 row_is "$session" 1 \
        "Please enlarge the terminal to 80x30 (it is now 70x20)"
    tm resize-window -t "$session" -x 100 -y 40
    check "$label: large enough again, the prompt shows" wait_for 5 prompt_or_end "$session"
    check "$label: large enough again, the title shows" title_shown "$session"
    leave_game "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group resize; then resize_burst; fi

# LINES and COLUMNS left in the environment must not freeze the size. The
# same game: Ctrl-S is an ordinary key, and keys typed after the answer do
# not reach the shell.
exported_size() {
    local session=exported label="LINES=24 COLUMNS=80 exported in a 90x32 terminal"
    game_prefix="env LINES=24 COLUMNS=80"
    start_game "$session" 90 32 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    check "$label: the title shows" title_shown "$session"
    check "$label: no request to enlarge" no_enlarge_request "$session"
    tm send-keys -t "$session" C-s
    wait_for 15 prompt_or_end "$session"
    check "Ctrl-S during the fade: the game goes on to its prompt" prompt_shown "$session"
    check "Ctrl-S during the fade: it does not answer the prompt" [ ! -e "$work/$session/status" ]
    tm send-keys -t "$session" x
    wait_for 10 menu_or_end "$session"
    tm send-keys -t "$session" 0 'echo typed ahead' Enter
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check "keys typed after the answer do not reach the shell" nothing_left_for_the_shell "$session"
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group keys; then exported_size; fi

# A key press of several bytes is one key, and matches no option: at the main
# menu (keys 0, 2, 3 and 4 here) Shift+Up (Esc [ 1 ; 2 A), Ctrl+Delete
# (Esc [ 3 ; 5 ~), Alt+3 and an accented letter do nothing. TERM=screen
# describes none of these sequences, so only the game's own decoding counts.
one_key_each() {
    local session=sequences label="Shift+Up, Ctrl+Delete, Alt+3 and an accented letter at the main menu"
    game_options=--no-fade
    start_game "$session" 80 30 screen
    wait_for 10 title_or_end "$session"
    check "--no-fade: the prompt follows the title without the fade's 3.5 s" wait_for 3 prompt_or_end "$session"
    check "--no-fade: the title still shows" title_shown "$session"
    tm send-keys -t "$session" x
    wait_for 10 menu_or_end "$session"
    check "$label: the menu shows" menu_shown "$session"
    tm send-keys -t "$session" S-Up C-DC M-3 $'\xc3\xa9'
    sleep 1
    check "$label: the menu still waits" row_is "$session" 9 "Select option:"
    check "$label: the game goes on" [ ! -e "$work/$session/status" ]
    tm send-keys -t "$session" 0 M-x C-Right
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check "$label: nothing reaches the shell" nothing_left_for_the_shell "$session"
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group keys; then one_key_each; fi

# A paste is one key however long: during the fade it is thrown away whole,
# at the prompt it answers it, and none of it reaches the shell.
paste_whole() {
    local session=paste label="a paste of 30000 characters and a command"
    { head -c 30000 /dev/zero | tr '\0' x; printf '\necho pasted\n'; } >"$work/paste.txt"
    tm load-buffer -b zempaste "$work/paste.txt"
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    tm paste-buffer -p -b zempaste -t "$session"
    wait_for 15 prompt_or_end "$session"
    check "$label during the fade: the prompt shows" prompt_shown "$session"
    sleep 1
    check "$label during the fade: it does not answer the prompt" [ ! -e "$work/$session/status" ]
    tm paste-buffer -p -b zempaste -t "$session"
    check "$label at the prompt: it answers the prompt" wait_for 10 menu_or_end "$session"
    check "$label at the prompt: the main menu shows" menu_shown "$session"
    tm paste-buffer -p -b zempaste -t "$session"
    sleep 1
    check "$label at the menu: it matches no option" row_is "$session" 9 "Select option:"
    tm send-keys -t "$session" 0
    tm paste-buffer -p -b zempaste -t "$session"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check "$label: nothing reaches the shell" nothing_left_for_the_shell "$session"
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group input; then paste_whole; fi

# Waiting must never spin, even on an input a crashed program left
# non-blocking; an input that cannot be read at all ends the game at once.
nonblocking_input() {
    local session=nonblock label="input left non-blocking"
    if [[ -z $nonblocking ]]; then
        echo "skipped: $label (no helper given)"
        return
    fi
    game_prefix=$nonblocking game_options=--no-fade
    start_game "$session" 80 30 "$pane_terminal"
    wait_for 10 title_or_end "$session"
    wait_for 15 prompt_or_end "$session"
    check "$label: the prompt shows" prompt_shown "$session"
    local pid before after
    pid=$(game_file "$session" pid)
    before=$(cpu_ticks "$pid")
    sleep 2
    after=$(cpu_ticks "$pid")
    check "$label: the prompt waits without using the processor ($((after - before)) ticks in 2 s)" \
        [ $((after - before)) -lt 20 ]
    leave_game "$session"
    check "$label: a key answers the prompt" wait_for 10 game_ended "$session"
    check "$label: the exit status is 0" status_of_is "$session" 0
    check_left_clean "$session" "$label"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group input; then nonblocking_input; fi

unreadable_input() {
    local session=writeonly label="input open for writing only"
    game_suffix="0>/dev/tty"
    start_game "$session" 80 30 "$pane_terminal"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 1" status_of_is "$session" 1
    check "$label: the message says why" stderr_has "$session" "not open for reading"
    check "$label: the terminal modes are as before" modes_unchanged "$session"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group refusals; then unreadable_input; fi

too_large() {
    local session=huge label="a terminal 40000 columns wide"
    game_before="stty cols 40000"
    start_game "$session" 80 30 "$pane_terminal"
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 1" status_of_is "$session" 1
    check "$label: the message gives the size" stderr_has "$session" "zem: the terminal is too large: 40000x30"
    check "$label: the terminal modes are as before" modes_unchanged "$session"
    tm kill-session -t "$session" 2>/dev/null
}
if in_group refusals; then too_large; fi

control_characters_in_the_type() {
    local session=oddtype label="a terminal type with control characters"
    start_game "$session" 80 30 $'zem-\e[31m-type'
    check "$label: the game ends" wait_for 10 game_ended "$session"
    check "$label: the exit status is 1" status_of_is "$session" 1
    check "$label: the message shows the type escaped" \
        stderr_has "$session" 'zem: cannot use a terminal of type zem-\x1b[31m-type'
    check "$label: the message holds no escape character" [ "$(tr -d -c '\033' <"$work/$session/stderr" | wc -c)" -eq 0 ]
    tm kill-session -t "$session" 2>/dev/null
}
if in_group refusals; then control_characters_in_the_type; fi

# start_up_refused SESSION LABEL MESSAGE [start]: the game, with game_before
# set, ends before its title with exactly MESSAGE (or a message that begins
# with it) and the terminal as it was.
start_up_refused() {
    local session=$1 label=$2 message=$3 match=${4:-whole}
    start_game "$session" 80 30 "$pane_terminal"
    check "$label: the game ends before the title" wait_for 10 game_ended "$session"
    check "$label: the exit status is 1" status_of_is "$session" 1
    if [[ $match == start ]]; then
        check "$label: the message begins as the game's own" [ "$(game_file "$session" stderr | head -c ${#message})" == "$message" ]
    else
        check "$label: the message is the game's own" [ "$(game_file "$session" stderr)" == "$message" ]
    fi
    check "$label: the message holds no escape character" [ "$(tr -d -c '\033' <"$work/$session/stderr" | wc -c)" -eq 0 ]
    check "$label: the terminal modes are as before" modes_unchanged "$session"
    tm kill-session -t "$session" 2>/dev/null
}

# The start-up refusals, each in a game folder made for it.
refusals() {
    game_before="rm -f plyr.dat"
    # Nor is one installed beside the game: the message says where it looked.
    # (A copy of the game, away from its build folder, whose files it would read.)
    local built=$zem
    zem=$work/alone/zem
    mkdir -p "$work/alone" && cp "$built" "$zem"
    start_up_refused nodata "a game folder without its data file" \
        "File not found: plyr.dat (not in the current folder" start
    zem=$built

    # Never waiting for a writer to open the other end.
    game_before="rm -f plyr.dat && mkfifo plyr.dat"
    start_up_refused fifo "a FIFO named plyr.dat" "plyr.dat: not a regular file (a FIFO)"

    # A class whose entry names no weapon, packed by the data tool beside the
    # game; the letter after its M is made the byte that unscrambles to ESC.
    zem_data=$(dirname "$zem")/zem-data
    refused_source='Classes\nFighter\nMXce2~1\nBow~2\n*\n*\n9~13\n12~16\n19~20\n4\n0~0\n20~30\n8\n0\n100\n-\n*\nMace\n0~2~7~7~14~2~1\nBow\n0~0~6~6~12~2~2\n*\n'
    # The readable source copied in place of the packed file: the game's words,
    # the line, and what to do, each on a line of its own.
    game_before="printf '$refused_source' > plyr.dat"
    start_up_refused unpacked "a data file that was never packed" \
        "Illegal function call: plyr.dat (line 2 is not scrambled: not a packed data file)"$'\n'"zem-data pack SOURCE plyr.dat makes a data file from readable lines, one item a line; zem-data check plyr.dat says what is wrong with this one."
    game_before=": > plyr.dat"
    start_up_refused empty "an empty data file" "Input past end of file: plyr.dat (the file is empty)" start

    if [[ -x $zem_data ]]; then
        game_before="printf '$refused_source' > source.txt && '$zem_data' pack source.txt plyr.dat && LC_ALL=C sed -i 's/\xbc/\x7f/' plyr.dat"
        start_up_refused refused "a data file the game refuses" \
            'plyr.dat:3: class 1 (Fighter): entry 1 "M\x1bce2~1" names no weapon of the weapon list'
    else
        echo "skipped: no zem-data beside $zem"
    fi
}
if in_group refusals; then refusals; fi

summary
