#!/usr/bin/env bash
# A duel between two terminals: tmux runs the host's game, player 2's
# joined program and a watcher in panes of 80 x 30, over a socket in a
# runtime folder of the script's own. Host and guest play a whole
# two-player battle with spells, each typing only at their own questions
# (a key from the other side is shown to be dropped); the watcher shows the
# same screens; player 2 is killed in the battle and joins again to finish
# it; a junk client, an oversized message and a second player 2 are refused
# with the game going on; the socket's and its folder's modes are checked;
# the hosted game's recording names each key's player and replays; and the
# host leaving ends the joined programs with a message on a clean terminal.
# Through ssh localhost as well, where an ssh server can be started here.
#
#   bash duel_test.sh /path/to/zem /path/to/game-folder-with-plyr.dat
#
# Exit status 77 (skipped) when the folder holds no data file yet.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

read_game_arguments duel_test.sh "$@"
require_tmux duel
require_shipped_slot
begin_checks duel zem-duel-e2e
start_tmux_server

runtime=$work/rt
mkdir -m 700 "$runtime"
sockets=$runtime/zem
fill_game_dir "$work/host" "$data"

# start NAME ARGUMENTS...: zem in a pane of its own, in a folder of its own;
# its exit status, standard error and shell pid are kept there.
start() {
    local s=$1 dir=$work/$1
    shift
    mkdir -p "$dir"
    {
        echo 'echo $$ > pid'
        printf 'XDG_RUNTIME_DIR=%q TERM=%q %q' "$runtime" "$pane_terminal" "$zem"
        printf ' %q' "$@"
        printf ' 2> stderr\necho $? > status\nsleep 120\n'
    } >"$dir/wrapper.sh"
    rm -f "$dir/status" "$dir/stderr"
    tm new-session -d -s "$s" -x 80 -y 30 -c "$dir" "exec bash ./wrapper.sh"
}
ended() { [[ -s $work/$1/status ]]; }
status_is() { [[ $(cat "$work/$1/status" 2>/dev/null) == "$2" ]]; }
stderr_has() { grep -qF -- "$2" "$work/$1/stderr"; }
# The pid of zem itself, the wrapper's child.
zem_pid() { pgrep -P "$(cat "$work/$1/pid")" -x zem; }
screen_of() { tm capture-pane -p -t "$1"; }
same_screens() { [[ $(screen_of "$1") == "$(screen_of "$2")" ]]; }
not_alternate() { [[ $(tm display-message -p -t "$1" '#{alternate_on}') == 0 ]]; }
mode_of() { stat -c %a "$1"; }

# A program of the test's own on the socket: sends the bytes given (as
# Python bytes text) and prints what came back.
socket_client() {
    python3 - "$sockets/duel" "$1" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall(eval(sys.argv[2]))
s.settimeout(5)
out = b""
try:
    while True:
        got = s.recv(4096)
        if not got:
            break
        out += got
except socket.timeout:
    pass
sys.stdout.write("".join(chr(b) if 32 <= b < 127 else "." for b in out))
EOF
}

# ---------------------------------------------------------------------------
# The host, its socket, player 2 and a watcher.

start host --host --seed 11 --no-fade --record "$work/duel.rec"
invited() { row_is host 3 "  This game is hosted as 'duel'." && any_key_asked host; }
check "the host names the command that joins it" wait_for 20 invited
check "... zem --join" row_is host 7 "      zem --join"
check "the socket's folder is 0700" [ "$(mode_of "$sockets")" == 700 ]
check "the socket is 0600" [ "$(mode_of "$sockets/duel")" == 600 ]
check "it is a socket" test -S "$sockets/duel"
check "nothing listens on a network port" [ -z "$(ss -lntup 2>/dev/null | grep -w "$(zem_pid host)")" ]

start guest --join
start watch --join --watch
check "player 2 sees the host's screen" wait_for 10 same_screens host guest
check "the watcher too" wait_for 10 same_screens host watch
tm send-keys -t host x
title() { any_key_asked "$1" && text_at "$1" 1 1 "ZEM V3.0"; }
check "the title" wait_for 10 title host
tm send-keys -t guest x
sleep 0.7
check "a key of player 2's at the host's question is dropped" title host
tm send-keys -t host x
menu() { row_is "$1" 3 "0 - Exit game" && row_has "$1" 9 "Select option:"; }
check "the main menu" wait_for 10 menu host
check "the menu says player 2 is joined" wait_for 5 row_is host 28 "Player 2 is joined"
check "player 2 sees the menu as the host does" wait_for 5 same_screens host guest
# A joined terminal made smaller asks to be enlarged; back at its size it is whole at once.
tm resize-window -t watch -x 60 -y 20
check "a watcher too small asks to be enlarged" wait_for 5 row_has watch 1 "Please enlarge the terminal"
tm resize-window -t watch -x 80 -y 30
check "back at its size, the watcher's screen is whole" wait_for 5 same_screens host watch

# ---------------------------------------------------------------------------
# Each makes a character: Ann at the host, Bob, a wizard, at player 2's.

tm send-keys -t host 3
check "Players?" wait_for 10 row_is host 3 "Players?"
tm send-keys -t host 2
check "player 1's name is asked" wait_for 10 row_is host 1 "Player 1"
tm send-keys -t guest Z z Enter
sleep 0.5
check "player 2's keys do not name player 1" row_is host 3 "Name?"
tm send-keys -t host A n n Enter
check "Ann's class" wait_for 10 row_is host 1 "Ann - Class"
tm send-keys -t host f
choose_first_weapons host Ann
check "player 2's name is asked" wait_for 10 row_is host 1 "Player 2"
tm send-keys -t host X Enter
sleep 0.5
check "the host's keys do not name player 2" row_is host 3 "Name?"
tm send-keys -t guest B o b Enter
check "Bob's class, named by player 2" wait_for 10 row_is host 1 "Bob - Class"
tm send-keys -t guest w
choose_first_weapons guest Bob
check "the statistics" wait_for 10 any_key_asked host

# ---------------------------------------------------------------------------
# The battle, to its winner: Ann advances and attacks, Bob casts Bolt while
# he can. Whose question it is, that side types.

prompt_of() { row_is host 1 "Player $1" && row_is host 5 "$2?"; }
turn=0
bolts=0
dropped_at_host=0
dropped_at_guest=0
killed=0
refusals=0
guest=guest
winner=""
side_of() { if [[ $turn == 2 ]]; then echo "$guest"; else echo host; fi; }

# Player 2 drops out at their prompt and joins again.
back_in_game() { ! row_starts host 28 "Player 2 has left - waiting"; }
kill_and_rejoin() {
    local pid
    pid=$(zem_pid "$guest")
    check "player 2's program runs" [ -n "$pid" ]
    kill -9 "$pid"
    check "the host says player 2 has left" wait_for 10 row_starts host 28 "Player 2 has left - waiting"
    check "and waits at their question" prompt_of 2 Bob
    tm kill-session -t "$guest"
    guest=guest2
    start "$guest" --join
    check "player 2 is back: the screen is whole at once" wait_for 10 same_screens host "$guest"
    check "the host no longer says they wait" wait_for 5 back_in_game
    killed=1
}

# At player 1's prompt: a junk client, an oversized message and a second
# player 2 are refused, and the game stands as it was.
refuse_strangers() {
    local before
    before=$(screen_of host | head -27)
    reply=$(socket_client '"GET / HTTP/1.0\r\n\r\n".encode()')
    check "a junk client is refused with a reason" grep -q "too long" <<<"$reply"
    reply=$(socket_client 'b"\x01\x00\x0a\x00\x00\x00\x01zem-duel\x01\x02" + b"\x02\x40\x00\x00\x00\x00\x02" + b"k" * 300')
    check "an oversized message ends its connection with a reason" grep -q "too long" <<<"$reply"
    start second --join
    check "a second player 2 is refused" wait_for 10 ended second
    check "... with a clear message" stderr_has second "refused to be joined: a player 2 is joined already"
    check "... and a status of 1" status_is second 1
    check "the host's game is as it was" [ "$(screen_of host | head -27)" == "$before" ]
    check "the host says what it refused" row_has host 28 "Refused a guest"
    refusals=1
}

started=$(date +%s)
while (($(date +%s) - started < 200)) && ! ended host; do
    if winner_named host; then
        winner=$(screen_row host 1)
        break
    elif prompt_of 1 Ann; then
        turn=1
        if ((dropped_at_host == 0)); then
            tm send-keys -t "$guest" p
            sleep 0.7
            check "player 2's key at player 1's prompt is dropped" prompt_of 1 Ann
            dropped_at_host=1
        fi
        ((refusals == 0)) && refuse_strangers
        if row_has host 3 "Advance"; then tm send-keys -t host a; else tm send-keys -t host m; fi
        wait_for 5 row_starts host 5 "Ann? "
    elif prompt_of 2 Bob; then
        turn=2
        if ((dropped_at_guest == 0)); then
            tm send-keys -t host p
            sleep 0.7
            check "the host's key at player 2's prompt is dropped" prompt_of 2 Bob
            dropped_at_guest=1
        fi
        if ((killed == 0 && bolts >= 1)); then kill_and_rejoin; fi
        if row_has host 3 "Cast, "; then
            tm send-keys -t "$guest" c
            wait_for 10 row_has host 3 "Exit"
            if row_has host 3 "Bolt (2)"; then
                tm send-keys -t "$guest" b
                bolts=$((bolts + 1))
                wait_for 5 row_starts host 3 "Bob ToCast"
                continue
            fi
            tm send-keys -t "$guest" e
            wait_for 10 prompt_of 2 Bob
        fi
        if row_has host 3 "Advance"; then tm send-keys -t "$guest" a; else tm send-keys -t "$guest" m; fi
        wait_for 5 row_starts host 5 "Bob? "
    elif any_key_asked host; then
        tm send-keys -t "$(side_of)" x
        sleep 0.3
    else
        sleep 0.1
    fi
done
echo "     $bolts Bolts of Bob's; $(screen_row host 1)"
check "a winner is named" [ -n "$winner" ]
check "player 2 cast Bolt" [ "$bolts" -gt 0 ]
check "player 2 dropped out and came back" [ "$killed" == 1 ]
check "the watcher shows the same screen" wait_for 5 same_screens host watch
check "player 2 shows the same screen" wait_for 5 same_screens host "$guest"
# The result waits for a key of the winning turn's player, and so may the
# rest of that turn.
tm send-keys -t "$(side_of)" x
to_menu() {
    menu host && return 0
    any_key_asked host && tm send-keys -t "$(side_of)" x
    return 1
}
check "the main menu again, at the keys of the turn's player" wait_for 10 to_menu

# ---------------------------------------------------------------------------
# The host leaves: every joined program ends with a message, its terminal clean.

tm send-keys -t watch x 2
sleep 0.3
check "the watcher's keys do nothing" menu host
tm send-keys -t host 0
check "the host's game ends" wait_for 10 ended host
check "... with status 0" status_is host 0
check "... and nothing on its standard error" [ ! -s "$work/host/stderr" ]
check "the socket is gone" [ ! -e "$sockets/duel" ]
for s in "$guest" watch; do
    check "$s: ends" wait_for 10 ended "$s"
    check "$s: with status 0" status_is "$s" 0
    check "$s: says the host has left" stderr_has "$s" "the host has left the game"
    check "$s: its terminal is left clean" not_alternate "$s"
done
check "player 2 keeps no files" [ -z "$(ls "$work/$guest" | grep -v -e wrapper.sh -e pid -e status -e stderr)" ]

# ---------------------------------------------------------------------------
# The recording names each key's player and replays to its end.

check "the recording ended whole" grep -q '^end ' "$work/duel.rec"
check "it holds player 2's keys" grep -q ' p2$' "$work/duel.rec"
check "and the host's" grep -q ' p1$' "$work/duel.rec"
mkdir -p "$work/replay"
fill_game_dir "$work/replay" "$data"
check "it replays to its end" "$zem" --replay "$work/duel.rec" --dir "$work/replay" >/dev/null

# ---------------------------------------------------------------------------
# Through ssh localhost, where an ssh server can be started here.

sshd=$(command -v sshd || ls /usr/sbin/sshd 2>/dev/null)
if [[ -z $sshd ]] || ! command -v ssh-keygen >/dev/null; then
    echo "skipped: ssh localhost (no ssh server installed here)"
else
    ssh_dir=$work/ssh
    mkdir -m 700 "$ssh_dir"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/user_key"
    port=$((20000 + $$ % 20000))
    printf 'command="env XDG_RUNTIME_DIR=%s %s --join",restrict,pty %s\n' "$runtime" "$zem" \
        "$(cat "$ssh_dir/user_key.pub")" >"$ssh_dir/authorized_keys"
    chmod 600 "$ssh_dir/authorized_keys"
    printf 'ListenAddress 127.0.0.1\nPort %s\nHostKey %s\nAuthorizedKeysFile %s\nPidFile %s\nStrictModes no\nUsePAM no\n' \
        "$port" "$ssh_dir/host_key" "$ssh_dir/authorized_keys" "$ssh_dir/sshd.pid" >"$ssh_dir/sshd_config"
    # The server's privilege separation wants its folder, which its service
    # makes at boot; where the test may make it, it does.
    made_run_sshd=
    if [[ ! -d /run/sshd && $(id -u) -eq 0 ]] && mkdir -m 755 /run/sshd 2>/dev/null; then made_run_sshd=1; fi
    if ! "$sshd" -f "$ssh_dir/sshd_config" -E "$ssh_dir/sshd.log"; then
        echo "skipped: ssh localhost (the ssh server would not start: $(tail -1 "$ssh_dir/sshd.log"))"
    else
        start host2 --host --no-fade
        wait_for 20 any_key_asked host2
        tm new-session -d -s viassh -x 80 -y 30 \
            "ssh -t -p $port -i $ssh_dir/user_key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null $(id -un)@127.0.0.1; sleep 60"
        check "ssh localhost: player 2 sees the host's screen" wait_for 20 same_screens host2 viassh
        tm send-keys -t host2 x
        check "ssh localhost: the title" wait_for 20 title host2
        tm send-keys -t host2 x
        check "ssh localhost: the main menu" wait_for 20 menu host2
        check "ssh localhost: the menu says player 2 is joined" wait_for 10 row_is host2 28 "Player 2 is joined"
        if ((failed > 0)); then
            # Both screens as they stand, to tell a slow step from a guest gone.
            screen_of host2 | sed 's/^/  host: /'
            screen_of viassh | sed 's/^/  via ssh: /'
            tail -5 "$ssh_dir/sshd.log" | sed 's/^/  sshd: /'
        fi
        tm send-keys -t host2 0
        check "ssh localhost: the host ends" wait_for 10 ended host2
        kill "$(cat "$ssh_dir/sshd.pid")"
    fi
    [[ -n $made_run_sshd ]] && rmdir /run/sshd 2>/dev/null
fi

summary
