#!/usr/bin/env bash
# Every command the README, the docs and the manual pages show works as
# written on the build, from the folder they say: each one stands in
# tests/doc_commands.txt with how it is run, and is run so (the games in tmux).
#
#   bash doc_commands_test.sh SOURCE-FOLDER BUILD-FOLDER

set -u
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/e2e/lib.sh"
if [[ $# -ne 2 ]]; then
    echo "usage: bash doc_commands_test.sh /path/to/source /path/to/build" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
list=$source_dir/tests/doc_commands.txt
if [[ ! -f $build_dir/shipped/plyr.dat ]]; then
    echo "skipped: the build has not made its data file yet"
    exit 77
fi
require_tmux "documented commands'"
begin_checks doc-commands zem-doc-commands
start_tmux_server

# The commands shown: indented lines of the Markdown files that begin like a
# command, and the "$ " lines of the manual pages; comments cut off.
shown_commands() {
    {
        awk '/^    (make|build\/[a-z]|zem|NO_COLOR=|tools\/[a-z]|cmake|mkdir)[^ ]* / || /^    (zem|build\/[a-z_\/-]+)$/ {
                 line = substr($0, 5); sub(/[ ]+#.*$/, "", line); print line }' \
            "$source_dir/README.md" "$source_dir"/docs/*.md
        sed -n -e 's/^\.Dl \$ //p' -e 's/^\$ //p' "$source_dir"/man/*.[0-9]
    } | sed 's/[[:space:]]*$//' | sort -u
}

# The list's entries as WHERE, HOW, COMMAND and RUN apart by tabs (the
# fields of a line stand apart by " | "; a command may hold a "|" of its own).
listed_entries() {
    grep -v -e '^#' -e '^[[:space:]]*$' "$list" |
        awk -F' [|] ' -v OFS='\t' '{ for (i = 1; i <= NF; ++i) gsub(/^[ \t]+|[ \t]+$/, "", $i)
                                     print $1, $2, $3, (NF >= 4 ? $4 : $3) }'
}
# The command as the docs show it (a skip's reason cut off).
listed_commands() { listed_entries | awk -F'\t' '$2 != "setup" { sub(/ -- .*$/, "", $3); print $3 }' | sort -u; }

shown_commands >"$work/shown"
listed_commands >"$work/listed"
check "the docs show commands" test "$(wc -l <"$work/shown")" -ge 20
while IFS= read -r command; do
    check "listed in doc_commands.txt: $command" grep -qxF -- "$command" "$work/listed"
done <"$work/shown"
while IFS= read -r command; do
    check "still shown by the docs: $command" grep -qxF -- "$command" "$work/shown"
done <"$work/listed"

# The folders: the clone's top as a reader has it, and a folder of one's own.
top=$work/top
mine=$work/mine
mkdir -p "$top" "$mine" "$work/home" "$work/bin"
ln -s "$build_dir" "$top/build"
ln -s "$source_dir/share" "$top/share"
# The programs as an install names them: links to the build's own.
for program in zem zem-data zem-sim; do ln -s "$build_dir/$program" "$work/bin/$program"; done
awk '/^## A complete example/ { section = 1; next }
     section && /^## / { exit }
     section && /^    / { block = 1; print substr($0, 5); next }
     section && block { exit }' "$source_dir/docs/data-files.md" >"$mine/my-classes.txt"

folder_of() { if [[ $1 == top ]]; then echo "$top"; else echo "$mine"; fi; }

# The environment every command runs in.
environment() {
    printf 'export HOME=%q PATH=%q TERM=xterm-256color; unset XDG_DATA_HOME NO_COLOR\n' \
        "$work/home" "$work/bin:$PATH"
}

run_plainly() {
    local folder=$1 command=$2 label=$3
    (cd "$folder" && eval "$(environment)" && timeout 300 bash -c "$command") \
        >"$work/out" 2>"$work/err" </dev/null
    local status=$?
    if [[ $status -eq 0 ]]; then
        pass "$label"
    else
        fail "$label (status $status)"
        head -c 2000 "$work/err"
    fi
}

# A command in a pane of 80 x 30; its status lands in a file.
start_pane() {
    local session=$1 folder=$2 command=$3
    rm -f "$work/$session.status"
    {
        environment
        printf 'bash -c %q 2> %q\necho $? > %q\nsleep 60\n' "$command" "$work/$session.err" "$work/$session.status"
    } >"$work/$session.sh"
    tm new-session -d -s "$session" -x 80 -y 30 -c "$folder" "exec bash $(printf %q "$work/$session.sh")"
}
ended() { [[ -s $work/$1.status ]]; }
ended_with_zero() { [[ $(cat "$work/$1.status") == 0 ]]; }
on_screen() { tm capture-pane -p -t "$1" | grep -qF -- "$2"; }
# Keys until the main menu shows: the title waits for one (after its fade).
reach_menu() {
    local tries=100
    while ((tries-- > 0)); do
        on_screen "$1" "Select option:" && return 0
        ended "$1" && return 1
        tm send-keys -t "$1" x
        sleep 0.2
    done
    return 1
}

run_in_pane() {
    local folder=$1 how=$2 command=$3 label=$4 session=pane$5
    start_pane "$session" "$folder" "$command"
    local ok=true
    if [[ $how == play ]]; then
        if reach_menu "$session"; then tm send-keys -t "$session" 0; else ok=false; fi
    fi
    wait_for 60 ended "$session" || ok=false
    if $ok && ended_with_zero "$session"; then
        pass "$label"
    else
        fail "$label (status $(cat "$work/$session.status" 2>/dev/null || echo none))"
        tm capture-pane -p -t "$session" | sed '/^$/d' | head -n 12
        head -c 2000 "$work/$session.err" 2>/dev/null
    fi
    tm kill-session -t "$session" 2>/dev/null
}

number=0
while IFS=$'\t' read -r where how command run; do
    number=$((number + 1))
    folder=$(folder_of "$where")
    label="$how in $where: $command"
    case $how in
        run | setup) run_plainly "$folder" "$run" "$label" ;;
        play | watch) run_in_pane "$folder" "$how" "$run" "$label" "$number" ;;
        skip) echo "skip ${command}" ;;
        *) fail "doc_commands.txt: unknown way '$how' for $command" ;;
    esac
done < <(listed_entries)

# What the commands were there for.
check "the first start made the player's own folder" test -f "$work/home/.local/share/zem/zem.sv1"
check "a recording was made in the clone's top" test -s "$top/duel.rec"
check "the simulator wrote its tables as CSV" test -s "$top/my.csv"
check "the data file packed from the example" test -s "$mine/my-game/plyr.dat"

summary
