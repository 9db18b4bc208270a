# Replays one recorded game in a scratch folder with the shipped data file
# and compares its final screen, its message log and the slot files it
# leaves with the ones stored beside it; then checks that the same recording is refused against
# another data file and when cut short.
#
#   bash replay_test.sh GAME.rec ZEM ZEM_DATA SHIPPED_FOLDER

set -u
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib.sh"
recording=$1 zem=$2 zem_data=$3 shipped=$4
stored=${recording%.rec}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

lay_out_game "$shipped" "$scratch/game"
if ! replay_into "$zem" "$zem_data" "$recording" "$scratch/game" "$scratch/got"; then
    fail "the replay of $recording did not play to its end"
fi
for part in screen log sv1.txt sv2.txt sv3.txt; do
    diff -u "$stored.$part" "$scratch/got.$part" || fail "the replay's $part differs from $stored.$part"
done

# refused_with STATUS WORDS ARGUMENTS...: zem refuses with the status and
# says the words on standard error, having written nothing on the output.
refused_with() {
    local status=$1 words=$2
    shift 2
    "$zem" "$@" >"$scratch/out" 2>"$scratch/err"
    local got=$?
    [[ $got -eq $status ]] || fail "status $got, not $status, for $*"
    grep -q -- "$words" "$scratch/err" || fail "no '$words' in: $(cat "$scratch/err")"
    [[ ! -s $scratch/out ]] || fail "a refused replay printed a screen"
}

lay_out_game "$shipped" "$scratch/other"
printf '\n' >>"$scratch/other/plyr.dat"
refused_with 2 "another data file" --replay "$recording" --dir "$scratch/other"
head -c "$(($(wc -c <"$recording") / 2))" "$recording" >"$scratch/cut.rec"
refused_with 2 "ends early" --replay "$scratch/cut.rec" --dir "$scratch/game"
head -n -1 "$recording" >"$scratch/no-end.rec"
refused_with 2 "ends early" --replay "$scratch/no-end.rec" --dir "$scratch/game"
cp "$recording" "$scratch/damaged.rec"
sed -i '5s/^key /kye /' "$scratch/damaged.rec"
refused_with 2 "line 5 of the recording is damaged" --replay "$scratch/damaged.rec" --dir "$scratch/game"

[[ $failed -eq 0 ]] && echo "ok   $recording replays as stored"
exit $failed
