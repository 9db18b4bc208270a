#pragma once
// Playing a recorded game back: headless on a clock that jumps to every
// deadline, or watched in the terminal at the recorded speed.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/folders.h"
#include "app/recording.h"
#include "console/screen.h"

namespace zem {

class MessageLog;

// The exit status of a refused replay (another data file, a damaged file),
// as of every other misuse of the command line.
inline constexpr int kReplayRefused = 2;

// The checksum of the data file a game in these folders reads (of no bytes
// when there is none: the game then stops with its own message).
std::string dataFileChecksum(const GameFolders& folders);

// The recording in the file; throws DamagedRecording, naming the file.
Recording loadRecording(const std::filesystem::path& path);

// Why the recording cannot be played against the data file whose checksum
// is given, or "" when it can.
std::string dataFileMismatch(const Recording& recording, const std::string& checksum);
// The same for the data file a game in these folders reads; "" also when
// there is no data file to read there, as the game then stops with its own
// words ("File not found: plyr.dat").
std::string dataFileMismatch(const Recording& recording, const GameFolders& folders);

// Opens the file a game is recorded into and writes the recording's head;
// null, with the reason in `problem`, when the file cannot be written or
// must be kept: a recording replaces nothing but an empty file or an earlier
// recording, never one of the game's files in `folders`, and a FIFO, a
// device or a folder is refused without a wait.
std::FILE* startRecordingFile(const std::filesystem::path& path, const Recording& head, const GameFolders& folders,
                              std::string& problem);

// Copies of the slot files of `folders` in a folder of their own, removed
// with the copies: a replay without --dir plays on them, so that whatever
// the recorded game saved writes nothing of the player's. A missing slot of
// the player's own folder is copied as the installed empty slot (which the
// game would have made), and a slot that is no regular file as a file of
// the same kind, so the replay lists every slot as the game would.
class SlotCopies {
public:
    explicit SlotCopies(const GameFolders& folders);
    ~SlotCopies();
    SlotCopies(const SlotCopies&) = delete;
    SlotCopies& operator=(const SlotCopies&) = delete;
    // The folders to play with: the copies' folder for the slots.
    const GameFolders& folders() const { return copied_; }
    // Why the copies could not be made, or "".
    const std::string& problem() const { return problem_; }

private:
    void copySlot(const GameFolders& from, int slot);
    std::filesystem::path folder_;
    GameFolders copied_;
    std::string problem_;
};

// The 80 x 30 screen as 30 lines, trailing blanks dropped.
std::string screenText(const Screen& screen);

// The whole message log as lines of text, narrated lines marked, control
// characters written out; the rows the screen still holds are taken in.
std::string logText(MessageLog& log);

struct ReplayResult {
    int status = 0;       // 0: played to its end, as recorded
    std::string screen;   // the final screen
    std::string log;      // the message log (logText)
    std::string problem;  // why not, when status is not 0
};

// Plays the recording headless with the slot files in `slots` and the data
// file in `data` (both as the game would find them).
ReplayResult replayHeadless(const Recording& recording, const std::filesystem::path& slots,
                            const std::filesystem::path& data);

// Thrown by a watched replay when the watcher presses a key.
struct WatchStopped {};

// The recorded keys at the recorded speed on the real clock; a key from the
// terminal at any wait stops the replay.
class WatchedKeys final : public ReplayKeys {
public:
    WatchedKeys(const Recording& recording, Clock& clock, KeySource& terminal)
        : ReplayKeys(recording, clock), clock_(clock), terminal_(terminal) {}

private:
    void waitUntil(Micros moment) override;
    Clock& clock_;
    KeySource& terminal_;
};

}  // namespace zem
