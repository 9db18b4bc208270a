#!/usr/bin/env bash
# Faults against the real binary on a real terminal (tmux, 80 x 30), each in a
# game folder of its own. One group of cases per run, so that the groups run
# side by side, each on a tmux server of its own:
#
#   kill         the game killed (SIGKILL) at random moments while it saves,
#                again and again: every slot file is always the whole old or
#                the whole new character, the next start lists it, and a
#                temporary file left in the way never blocks or confuses a
#                later save. ZEM_FAULT_KILLS kills in all (60), spread over
#                ZEM_FAULT_WORKERS games at once (12); ZEM_FAULT_SEED repeats
#                the moments of a run.
#   unwritable   a save onto a full disk and into a read-only folder fails
#                with its message, loses nothing and leaves no temporary
#                file. Mounting needs root; without it the full disk is
#                skipped and the folder is made read-only with chmod.
#   special      a FIFO, a device and a folder in place of plyr.dat and of
#                the slot files: the start refused naming the file, or the
#                slot listed as damaged, never a wait.
#
#   bash faults_test.sh kill|unwritable|special /path/to/zem /path/to/game-folder
#
# Exit status 77 (skipped) without tmux (except on CI), the game folder's
# data file, the build's empty slot or zem-data beside the binary.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

group=${1:-}
case $group in
    kill | unwritable | special) shift ;;
    *)
        echo "usage: bash faults_test.sh kill|unwritable|special /path/to/zem /path/to/game-folder" >&2
        exit 2
        ;;
esac
read_game_arguments faults_test.sh "$@"
require_tmux fault
require_shipped_slot
zem_data=$(dirname "$zem")/zem-data
if [[ ! -x $zem_data ]]; then
    echo "skipped: no zem-data beside $zem"
    exit 77
fi
begin_checks "faults ($group)" "zem-faults-$group"

# Folders mounted for a case are unmounted before the scratch folder goes.
mounted=()
unmount_all() {
    local point
    for point in "${mounted[@]}"; do
        umount "$point" 2>/dev/null || echo "warning: could not unmount $point"
    done
    mounted=()
}
trap 'tm kill-server >/dev/null 2>&1; unmount_all; cleanup' EXIT

start_tmux_server

# ---------------------------------------------------------------------------
# The characters the cases save and load, as slot files packed by zem-data
# from readable items; each is checked sound against the shipped data file.

# character_lines NAME CLASS LEVEL HP SP TOHIT TOSAVE TOCAST INIT MELEE MISSILE SPELLS EXP NEXT:
# the fourteen items of a slot file, as zem-data unpack prints them.
character_lines() {
    printf '%s\n' "$1" "$(printf '%-150s' "$2")"
    printf ' %s\n' "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "${11}"
    printf '%-300s\n' "${12}"
    printf ' %s\n' "${13}" "${14}"
}

characters=$work/characters
mkdir -p "$characters"
cp "$data" "$characters/plyr.dat"
character_lines Alpha Fighter 3 31 0 9 13 19 6 2 6 "" 250 400 >"$characters/alpha.txt"
character_lines "Bravo the Wizard" Wizard 2 14 12 12 10 9 8 1 3 "Bolt Transmute" 120 200 >"$characters/bravo.txt"
character_lines Cleo Paladin 5 40 6 7 9 15 5 3 4 "Bolt Protection" 900 1600 >"$characters/cleo.txt"
for who in alpha bravo cleo; do
    "$zem_data" pack "$characters/$who.txt" "$characters/$who.sv" >/dev/null
    cp "$characters/$who.sv" "$characters/zem.sv1"
    if ! "$zem_data" check "$characters/zem.sv1" >/dev/null; then
        fail "the character $who packs into a sound slot file"
        summary
        exit
    fi
done
rm -f "$characters/zem.sv1"
"$zem_data" unpack "$(shipped_slot)" >"$characters/empty.txt"

# holding FILE: which of the characters (or the empty slot) a slot file
# unpacks to, exactly; "other" for anything else, "unreadable" when zem-data
# cannot unpack it.
holding() {
    local unpacked who
    unpacked=$("$zem_data" unpack "$1" 2>/dev/null) || { echo unreadable; return; }
    for who in alpha bravo cleo empty; do
        if [[ $unpacked == "$(cat "$characters/$who.txt")" ]]; then
            echo "$who"
            return
        fi
    done
    echo other
}
# slot_listing K WHO: the load dialog's line for slot K holding WHO (its
# name, class and level item, which keeps its leading blank).
slot_listing() {
    if [[ $2 == empty ]]; then
        echo "$1 - (empty)"
        return
    fi
    local items
    mapfile -t items <"$characters/$2.txt"
    echo "$1 - ${items[0]} (${items[1]%"${items[1]##*[! ]}"} lvl ${items[2]})"
}

# ---------------------------------------------------------------------------
# Games: zem in a pane of its own, started in a game folder; the process id,
# the exit status and stderr are kept in a run folder beside it, so that the
# game folder may be read-only.

run_dir() { echo "$work/run-$1"; }
start_game() {
    local s=$1 folder=$2 run
    run=$(run_dir "$s")
    rm -rf "$run"
    mkdir -p "$run"
    {
        printf 'export TERM=%q\ncd %q || exit 1\n' "$pane_terminal" "$folder"
        printf 'sh -c %q %q %q 2> %q\n' 'echo $$ > "$1"; exec "$0" --no-fade' "$zem" "$run/pid" "$run/stderr"
        printf 'echo $? > %q\nsleep 60\n' "$run/status"
    } >"$run/wrapper.sh"
    tm new-session -d -s "$s" -x 80 -y 30 "exec bash '$run/wrapper.sh'"
}
end_session() { tm kill-session -t "$1" 2>/dev/null; }
game_ended() { [[ -s $(run_dir "$1")/status ]]; }
status_is() { [[ $(cat "$(run_dir "$1")/status" 2>/dev/null) == "$2" ]]; }
stderr_is() { [[ $(cat "$(run_dir "$1")/stderr" 2>/dev/null) == "$2" ]]; }
stderr_empty() { [[ ! -s $(run_dir "$1")/stderr ]]; }
game_pid() { cat "$(run_dir "$1")/pid" 2>/dev/null; }
# The pane is read once per look (a dozen games poll side by side); the row
# checks below read what the last look saw. Rows and columns count from 1.
rows=()
look() { mapfile -t rows < <(tm capture-pane -p -t "$1"); }
at() { [[ ${rows[$1 - 1]:-} == "$2" ]]; }
starts_at() { local line=${rows[$1 - 1]:-}; [[ ${line:$(($2 - 1)):${#3}} == "$3" ]]; }
anywhere() { local line; for line in "${rows[@]}"; do [[ $line == "$1" ]] && return 0; done; return 1; }
# shown SECONDS SESSION CHECK...: looks five times a second until the check
# holds; fails at the time limit or once the game has ended.
shown() {
    local looks=$(($1 * 5)) s=$2
    shift 2
    while ((looks-- > 0)); do
        look "$s"
        "$@" && return 0
        game_ended "$s" && return 1
        sleep 0.2
    done
    return 1
}

title_prompt() { starts_at 28 32 "Press any key..." && starts_at 1 1 "ZEM V3.0"; }
menu_shown() { at 3 "0 - Exit game" && anywhere "Select option:"; }
# The menu's line 4 tells how many players are loaded.
menu_with() { menu_shown && at 7 "$1"; }
no_players_menu() { menu_with "4 - Load Player 1 saved game"; }
one_player_menu() { menu_with "4 - Load Player 2 saved game"; }
load_dialog_shown() { at 2 "Load 1P saved game" && at 7 "4 - Exit" && at 9 "Load?"; }
# The menu leaves row 1 as the last dialog left it.
save_dialog_shown() { at 1 "Player 1 - Save" && at 6 "4 - Exit" && at 8 "Save?"; }

# reach_menu SESSION FOLDER: through the title into the main menu.
reach_menu() {
    start_game "$1" "$2"
    shown 20 "$1" title_prompt || return 1
    tm send-keys -t "$1" x
    shown 10 "$1" no_players_menu
}
# open_load_dialog SESSION: from the menu without players.
open_load_dialog() {
    tm send-keys -t "$1" 4
    shown 10 "$1" load_dialog_shown
}
# load_player_1 SESSION K: slot K loaded as player 1 from the open dialog.
load_player_1() {
    tm send-keys -t "$1" "$2"
    shown 10 "$1" one_player_menu
}
# open_save_dialog SESSION: player 1's save dialog from the menu.
open_save_dialog() {
    tm send-keys -t "$1" 1
    shown 10 "$1" save_dialog_shown
}
leave_from_menu() {
    tm send-keys -t "$1" 0
    wait_for 10 game_ended "$1"
}
# A save's temporary files are SLOT.new.PID.N, its own process's id in the
# name; one left by a game that is gone is cleared away by the next save.
temporary_gone() { ! compgen -G "$1.new.*" >/dev/null; }
# gone_pid: the id of a process that has ended.
gone_pid() {
    (exit 0) &
    local pid=$!
    wait "$pid"
    echo "$pid"
}
# cannot_write FOLDER: not even one byte goes into a new file there.
cannot_write() {
    local written=no
    { printf x >"$1/probe"; } 2>/dev/null && written=yes
    rm -f "$1/probe" 2>/dev/null
    [[ $written == no ]]
}

# ---------------------------------------------------------------------------
# kill: workers side by side, each a game folder whose slots 1 and 2 hold
# Alpha and Bravo for good and whose slot 3 takes every save. Each round
# starts the game, checks the listing, loads the one of them slot 3 does not
# hold and saves it into slot 3, and the game is killed during the save.
# Before some rounds a temporary file is put in the save's way: torn, whole
# but stale and read-only, a link to a file outside the folder, a FIFO.

plant_leftover() {  # FOLDER KIND VICTIM
    local temporary
    temporary=$1/zem.sv3.new.$(gone_pid).1
    [[ $2 != 0 ]] && rm -f "$1"/zem.sv3.new.*
    case $2 in
        0) ;;  # whatever the last kill left
        1) head -c 200 "$characters/cleo.sv" >"$temporary" ;;
        2) cp "$characters/cleo.sv" "$temporary" && chmod 0444 "$temporary" ;;
        3) ln -s "$3" "$temporary" ;;
        4) mkfifo "$temporary" ;;
    esac
}
leftover_names=("none planted" "a torn file" "a stale read-only slot" "a link outside the folder" "a FIFO")

# The moment of a round's kill, from the slot key on: the moment the save's
# temporary file appears (watched without a pause, so that the kill lands
# while the file is written, flushed or renamed), any moment of the dialog,
# or after the write (it comes about 670 ms after the key), when the save
# must have been made.
kill_moments=("at the write" "at random" "after the write")
surely_saved_after=1200
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
# kill_at PID MOMENT TEMPORARY: kills the game at a moment of the kind.
kill_at() {
    local limit
    case $2 in
        0)
            sleep 0.45
            limit=$(($(now_us) + 2000000))
            while [[ ! -e $3 ]] && ((${EPOCHREALTIME//[!0-9]/} < limit)); do :; done
            ;;
        1) sleep "$(seconds_of $((RANDOM % 2200)))" ;;
        *) sleep "$(seconds_of $((1200 + RANDOM % 800)))" ;;
    esac
    kill -9 "$1"
}

seconds_of() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# kill_worker W ROUNDS: its checks on stdout, one line per kill in
# $work/outcomes-W: what slot 3 holds ("old"/"new"/"neither") and what
# temporary file was left ("none", "planted", or the killed save's "own").
kill_worker() {
    local w=$1 rounds=$2 s=kill$1 folder=$work/kill$1 victim=$work/victim$1
    local round holds source key moment delay pid outcome plant label
    trap - EXIT INT TERM HUP
    mkdir -p "$folder"
    cp "$data" "$folder/plyr.dat"
    cp "$characters/alpha.sv" "$folder/zem.sv1"
    cp "$characters/bravo.sv" "$folder/zem.sv2"
    cp "$(shipped_slot)" "$folder/zem.sv3"
    cp "$characters/cleo.sv" "$victim"
    holds=empty
    for ((round = 1; round <= rounds; round++)); do
        label="worker $w, round $round"
        moment=$(((round + w) % 3))
        plant=$(((round + 2 * w) % 5))
        # Watching for the save's own temporary file needs a clear way.
        if ((moment == 0)); then
            plant=0
            rm -f "$folder"/zem.sv3.new.*
        fi
        plant_leftover "$folder" "$plant" "$victim"
        if ! reach_menu "$s" "$folder" || ! open_load_dialog "$s"; then
            fail "$label: the game starts and opens its load dialog (stderr: $(cat "$(run_dir "$s")/stderr" 2>/dev/null))"
            end_session "$s"
            return
        fi
        for key in 1 2 3; do
            local expected=alpha
            [[ $key == 2 ]] && expected=bravo
            [[ $key == 3 ]] && expected=$holds
            check "$label: slot $key is listed as $expected" at $((key + 3)) "$(slot_listing "$key" "$expected")"
        done
        if [[ $holds == alpha ]]; then source=bravo key=2; else source=alpha key=1; fi
        if ! load_player_1 "$s" "$key" || ! open_save_dialog "$s"; then
            fail "$label: $source is loaded and the save dialog opens"
            end_session "$s"
            return
        fi
        pid=$(game_pid "$s")
        local sent
        sent=$(now_us)
        tm send-keys -t "$s" 3
        kill_at "$pid" "$moment" "$folder/zem.sv3.new.$pid.1"
        delay=$((($(now_us) - sent) / 1000))
        check "$label: the game is gone after the kill" wait_for 5 process_gone "$pid"
        outcome=$(holding "$folder/zem.sv3")
        check "$label (${leftover_names[plant]}, killed ${kill_moments[moment]}, after $delay ms): slot 3 is the whole old $holds or new $source (it is $outcome)" \
            [ "$outcome" == "$holds" -o "$outcome" == "$source" ]
        if ((delay >= surely_saved_after)); then
            check "$label (${leftover_names[plant]}): after $delay ms the save was made" [ "$outcome" == "$source" ]
            check "$label (${leftover_names[plant]}): after $delay ms no temporary file is left" \
                temporary_gone "$folder/zem.sv3"
        fi
        check "$label: slots 1 and 2 are untouched" \
            [ "$(holding "$folder/zem.sv1")" == alpha -a "$(holding "$folder/zem.sv2")" == bravo ]
        check "$label: the file a link pointed to is untouched" cmp -s "$victim" "$characters/cleo.sv"
        local kind=neither leftover=none
        [[ $outcome == "$source" ]] && kind=new
        [[ $outcome == "$holds" ]] && kind=old
        if ! temporary_gone "$folder/zem.sv3"; then
            leftover=planted
            [[ -e $folder/zem.sv3.new.$pid.1 || -L $folder/zem.sv3.new.$pid.1 ]] && leftover=own
        fi
        echo "$kind $leftover" >>"$work/outcomes-$w"
        [[ $outcome == "$source" ]] && holds=$source
        end_session "$s"
    done
    # The last kill's slot, listed by one more start.
    label="worker $w, after the last kill"
    if reach_menu "$s" "$folder" && open_load_dialog "$s"; then
        check "$label: slot 3 is listed as $holds" at 6 "$(slot_listing 3 "$holds")"
        tm send-keys -t "$s" 4
        shown 10 "$s" no_players_menu
        check "$label: the game ends" leave_from_menu "$s"
        check "$label: the exit status is 0" status_is "$s" 0
        check "$label: nothing on stderr" stderr_empty "$s"
    else
        fail "$label: the game starts and opens its load dialog"
    fi
    end_session "$s"
}

kill_during_saves() {
    local kills=${ZEM_FAULT_KILLS:-60} workers=${ZEM_FAULT_WORKERS:-12} seed=${ZEM_FAULT_SEED:-$$}
    local rounds=$(((kills + workers - 1) / workers)) w
    echo "     $((rounds * workers)) kills over $workers games at once (ZEM_FAULT_SEED=$seed repeats them)"
    for ((w = 1; w <= workers; w++)); do
        (
            RANDOM=$((seed + w))
            kill_worker "$w" "$rounds"
        ) >"$work/log-$w" 2>&1 &
    done
    wait
    cat "$work"/log-*
    passed=$(cat "$work"/log-* | grep -c '^ok ')
    failed=$(cat "$work"/log-* | grep -c '^FAIL ')
    local outcomes
    outcomes=$(cat "$work"/outcomes-* 2>/dev/null)
    local old new neither planted own
    old=$(grep -c '^old' <<<"$outcomes")
    new=$(grep -c '^new' <<<"$outcomes")
    neither=$(grep -c '^neither' <<<"$outcomes")
    planted=$(grep -c ' planted$' <<<"$outcomes")
    own=$(grep -c ' own$' <<<"$outcomes")
    echo "     kills: $old left the old slot, $new the new one, $neither neither;" \
        "$own came while the save's own temporary file stood, $planted before a planted one was removed"
    check "every round was played to its kill" [ $((old + new + neither)) -eq $((rounds * workers)) ]
    check "some kills came before the save was made" [ "$old" -gt 0 ]
    check "some kills came after it" [ "$new" -gt 0 ]
    check "some kills came while the save's own temporary file stood" [ "$own" -gt 0 ]
}

# ---------------------------------------------------------------------------
# unwritable: Alpha loaded from slot 1 and saved into slot 3, which holds
# Bravo, in a folder where the save cannot be made.

# save_refused LABEL FOLDER REASON: the save fails with the system's reason,
# the game goes on, and the folder is as it was.
save_refused() {
    local label=$1 folder=$2 reason=$3 s=refused
    local before
    before=$(ls -A "$folder")
    if ! reach_menu "$s" "$folder" || ! open_load_dialog "$s" || ! load_player_1 "$s" 1 || ! open_save_dialog "$s"; then
        fail "$label: the game starts, loads Alpha and opens the save dialog"
        end_session "$s"
        return
    fi
    tm send-keys -t "$s" 3
    check "$label: the save says why it failed" \
        shown 5 "$s" anywhere "Could not save into zem.sv3: $reason"
    check "$label: ... and that the slot is as it was" anywhere "The slot is as it was."
    check "$label: the menu comes back" shown 10 "$s" one_player_menu
    check "$label: slot 3 still holds Bravo" [ "$(holding "$folder/zem.sv3")" == bravo ]
    check "$label: no temporary file is left" temporary_gone "$folder/zem.sv3"
    check "$label: the folder holds what it held" [ "$(ls -A "$folder")" == "$before" ]
    check "$label: the game ends" leave_from_menu "$s"
    check "$label: the exit status is 0" status_is "$s" 0
    end_session "$s"
}

fill_unwritable_folder() {
    cp "$data" "$1/plyr.dat"
    cp "$characters/alpha.sv" "$1/zem.sv1"
    cp "$(shipped_slot)" "$1/zem.sv2"
    cp "$characters/bravo.sv" "$1/zem.sv3"
}

# mount_scratch FOLDER SIZE: a tmpfs of its own there, unmounted at the end;
# fails where the test may not mount.
mount_scratch() {
    mkdir -p "$1"
    [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o "size=$2,mode=0755" zem-faults "$1" 2>/dev/null || return 1
    mounted+=("$1")
}

full_disk() {
    local folder=$work/full
    if ! mount_scratch "$folder" 256k; then
        echo "skipped: a full disk (a small tmpfs can be mounted only as root, with the right to mount)"
        return
    fi
    fill_unwritable_folder "$folder"
    head -c 1M /dev/zero >"$folder/filler" 2>/dev/null
    check "a full disk: not a byte more can be written" cannot_write "$folder"
    save_refused "a full disk" "$folder" "No space left on device"
}

read_only_folder() {
    local folder=$work/readonly reason
    if mount_scratch "$folder" 256k; then
        fill_unwritable_folder "$folder"
        if ! mount -o remount,ro "$folder" 2>/dev/null; then
            echo "skipped: a read-only folder (the tmpfs could not be made read-only)"
            return
        fi
        reason="Read-only file system"
    elif [[ $(id -u) -ne 0 ]]; then
        fill_unwritable_folder "$folder"
        chmod 0555 "$folder"
        reason="Permission denied"
    else
        # As root a folder's permissions do not stop a write.
        echo "skipped: a read-only folder (root may not mount one here)"
        return
    fi
    check "a read-only folder: nothing can be written in it" cannot_write "$folder"
    save_refused "a read-only folder" "$folder" "$reason"
    chmod 0755 "$folder" 2>/dev/null
}

# ---------------------------------------------------------------------------
# special: what stands in place of plyr.dat or of a slot file is looked at,
# never opened to wait on. (A FIFO named plyr.dat is the terminal test's.)

# start_refused LABEL MESSAGE SETUP: a game folder made by SETUP (a command
# run in it); the game ends before its title with exactly MESSAGE.
start_refused() {
    local label=$1 message=$2 folder=$work/refused-$RANDOM s=refused
    fill_game_dir "$folder" "$data"
    (cd "$folder" && eval "$3")
    start_game "$s" "$folder"
    check "$label: the game ends at once" wait_for 10 game_ended "$s"
    check "$label: the exit status is 1" status_is "$s" 1
    check "$label: the message names the file" stderr_is "$s" "$message"
    end_session "$s"
}

special_files() {
    start_refused "a folder named plyr.dat" "plyr.dat: not a regular file (a folder)" \
        "rm plyr.dat && mkdir plyr.dat"
    start_refused "plyr.dat a link to /dev/zero" "plyr.dat: not a regular file (a device)" \
        "rm plyr.dat && ln -s /dev/zero plyr.dat"
    start_refused "plyr.dat a link to /dev/null" "plyr.dat: not a regular file (a device)" \
        "rm plyr.dat && ln -s /dev/null plyr.dat"

    # Every slot something that is no file: each listed as damaged by both
    # dialogs' lists, none loaded.
    local s=slots folder=$work/slots label
    fill_game_dir "$folder" "$data"
    rm -f "$folder"/zem.sv?
    mkfifo "$folder/zem.sv1"
    ln -s /dev/zero "$folder/zem.sv2"
    mkdir "$folder/zem.sv3"
    label="a FIFO, /dev/zero and a folder as the slots"
    if reach_menu "$s" "$folder" && open_load_dialog "$s"; then
        check "$label: the FIFO is listed as damaged" at 4 "1 - (damaged)"
        check "$label: the device is listed as damaged" at 5 "2 - (damaged)"
        check "$label: the folder is listed as damaged" at 6 "3 - (damaged)"
        tm send-keys -t "$s" 1
        check "$label: loading the FIFO loads nothing" shown 10 "$s" no_players_menu
        check "$label: the game ends" leave_from_menu "$s"
        check "$label: the exit status is 0" status_is "$s" 0
        check "$label: the FIFO is still there" [ -p "$folder/zem.sv1" ]
    else
        fail "$label: the load dialog opens"
    fi
    end_session "$s"

    # Saving over them: a FIFO or a link is replaced by the character; a
    # folder cannot be, and says so.
    folder=$work/saves
    fill_game_dir "$folder" "$data"
    cp "$characters/alpha.sv" "$folder/zem.sv1"
    rm -f "$folder/zem.sv2" "$folder/zem.sv3"
    ln -s /dev/null "$folder/zem.sv2"
    mkdir "$folder/zem.sv3"
    label="saving over /dev/null and a folder"
    if reach_menu "$s" "$folder" && open_load_dialog "$s" && load_player_1 "$s" 1 && open_save_dialog "$s"; then
        check "$label: the save dialog lists the link as damaged" at 4 "2 - (damaged)"
        check "$label: ... and the folder" at 5 "3 - (damaged)"
        tm send-keys -t "$s" 2
        check "$label: the saved slot is listed anew" shown 5 "$s" at 4 "2 - Alpha (Fighter lvl 3)"
        check "$label: the link gave way to a slot file" [ -f "$folder/zem.sv2" -a ! -L "$folder/zem.sv2" ]
        check "$label: ... holding Alpha" [ "$(holding "$folder/zem.sv2")" == alpha ]
        check "$label: /dev/null is still a device" [ -c /dev/null ]
        check "$label: the menu comes back" shown 10 "$s" one_player_menu
        if open_save_dialog "$s"; then
            tm send-keys -t "$s" 3
            check "$label: saving over the folder says why it failed" \
                shown 5 "$s" anywhere "Could not save into zem.sv3: Is a directory"
            check "$label: the folder is as it was" [ -d "$folder/zem.sv3" ]
            check "$label: no temporary file is left" temporary_gone "$folder/zem.sv3"
        else
            fail "$label: the save dialog opens again"
        fi
        check "$label: the menu comes back again" shown 10 "$s" one_player_menu
        check "$label: the game ends" leave_from_menu "$s"
        check "$label: the exit status is 0" status_is "$s" 0
    else
        fail "$label: the game starts, loads Alpha and opens the save dialog"
    fi
    end_session "$s"
}

case $group in
    kill) kill_during_saves ;;
    unwritable)
        full_disk
        read_only_folder
        ;;
    special) special_files ;;
esac
summary
