# Shared by replay_test.sh and make-recordings: a game folder as the game is
# shipped (the data file and three empty slots), and what a replay leaves.
# Sourced, never run.

# lay_out_game SHIPPED FOLDER
lay_out_game() {
    mkdir -p "$2"
    cp "$1/plyr.dat" "$2/plyr.dat"
    for k in 1 2 3; do cp "$1/empty-slot.sv" "$2/zem.sv$k"; done
}

# replay_into ZEM ZEM_DATA RECORDING FOLDER OUT: replays the recording in the
# folder; OUT.screen gets the final screen, OUT.svK.txt the readable lines of
# each slot file it leaves, OUT.log the message log of the same game (played
# in a copy of the folder as it was).
replay_into() {
    local zem=$1 zem_data=$2 recording=$3 folder=$4 out=$5
    rm -rf "$folder.log" && cp -r "$folder" "$folder.log" || return 1
    "$zem" --replay "$recording" --log --dir "$folder.log" >"$out.log" || return 1
    "$zem" --replay "$recording" --dir "$folder" >"$out.screen" || return 1
    for k in 1 2 3; do
        "$zem_data" unpack "$folder/zem.sv$k" >"$out.sv$k.txt" || return 1
    done
}
