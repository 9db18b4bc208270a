// A recorded game played back: the recording checked against the data file,
// then played headless to its final screen, or watched in the terminal.
#include "app/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "app/folders.h"
#include "app/options.h"
#include "console/escaped.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "data/file_write.h"
#include "data/items.h"
#include "data/loader.h"
#include "menu/slot_file.h"

namespace zem {

namespace {

// Time that jumps to every deadline at once: a replay takes no longer than
// its rules take to run.
struct JumpingClock final : Clock {
    Micros now() override { return now_; }
    // The later of the two times is kept, so a deadline already past never turns the clock back:
    // at 500, a wait until 300 leaves it at 500, and a wait until 900 makes it 900.
    void waitUntil(Micros deadline) override { now_ = std::max(now_, deadline); }
    Micros now_{0};
};

// Nothing is shown while a replay runs headless; replayHeadless takes the final picture from the
// game's own screen afterwards.
struct NoDisplay final : Display {
    void present(const Screen&) override {}
};

// The game's own files, which a recording must never replace, with the
// words that name them.
std::vector<std::pair<std::filesystem::path, std::string>> gameFiles(const GameFolders& folders) {
    std::vector<std::pair<std::filesystem::path, std::string>> files{
        {folders.data / kDataFileName, "the game's data file"},
        {folders.data / kEmptySlotName, "the installed empty slot"}};
    // Slots are numbered from 1, and a slot counts as the game's file even while no file stands
    // there yet.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        files.emplace_back(folders.slots / slotFileName(slot), "the slot file " + slotFileName(slot));
    }
    return files;
}

// Links are resolved in the part of the path that exists and the rest is tidied by its text, so
// two names can be compared even when the file is still to be made. When the lookup fails, only
// the text of the path is tidied.
std::filesystem::path wholePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path.lexically_normal() : whole;
}

// The game's file the path names (by its name, or as another name of the
// same file), or "".
std::string gameFileAt(const std::filesystem::path& path, const GameFolders& folders) {
    const std::filesystem::path whole = wholePath(path);
    for (const auto& [file, words] : gameFiles(folders)) {
        std::error_code error;
        // The first test catches a game file that does not exist yet, the second a hard link,
        // whose path differs though the file is the same. With an error code given, a comparison
        // that fails counts as no match instead of throwing.
        if (wholePath(file) == whole || std::filesystem::equivalent(path, file, error)) return words;
    }
    return {};
}

std::string fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// Why the open file must be kept, or "": only a regular file that is empty
// or holds an earlier recording is replaced, never one of the game's files.
std::string reasonToKeep(int fd, const GameFolders& folders) {
    // The open descriptor is examined, not the path, so the answer holds for the very file that
    // would be emptied, even if the name has come to mean another since startRecordingFile looked
    // at it.
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file (" + fileKind(status.st_mode) + ")";
    for (const auto& [file, words] : gameFiles(folders)) {
        struct stat game {};
        // Device and inode together identify a file whatever name it was opened by. A game file
        // that is missing cannot match and is passed over.
        if (::stat(file.c_str(), &game) == 0 && game.st_dev == status.st_dev && game.st_ino == status.st_ino) {
            return "it is " + words + ", which a recording never replaces";
        }
    }
    if (status.st_size == 0) return {};
    // Only the word and its blank are compared, the 14 bytes "zem-recording ", not the version
    // number after them, so a recording of another version may be replaced too.
    const std::string head = std::string(kRecordingVersionLine.substr(0, kRecordingVersionLine.find(' ') + 1));
    std::string found(head.size(), '\0');
    // Reading at offset 0 leaves the file position alone for the header written later. A file
    // shorter than 14 bytes gives a short count and is therefore kept.
    const ssize_t got = ::pread(fd, found.data(), found.size(), 0);
    if (got == static_cast<ssize_t>(head.size()) && found == head) return {};
    return "it holds something other than a recording, which is kept";
}

}  // namespace

std::string dataFileChecksum(const GameFolders& folders) {
    const FileReading reading = readRegularFile(folders.data / kDataFileName, kLargestDataFile);
    return checksumText(fnv1a64(reading.outcome == FileReading::Read ? reading.contents : std::string()));
}

Recording loadRecording(const std::filesystem::path& path) {
    FileReading reading = readRegularFile(path, kLargestRecording);
    const std::string name = path.string();
    switch (reading.outcome) {
        case FileReading::Missing: throw DamagedRecording(name + ": no such recording");
        case FileReading::Refused: throw DamagedRecording(name + ": " + reading.reason);
        case FileReading::Read: break;
    }
    try {
        return parseRecording(std::move(reading.contents));
    } catch (const DamagedRecording& damage) {
        // The parser sees only text, so the file's name is put in front of its message here.
        throw DamagedRecording(name + ": " + damage.what());
    }
}

std::string dataFileMismatch(const Recording& recording, const std::string& checksum) {
    if (recording.dataChecksum == checksum) return {};
    return "the game was recorded with another data file (checksum " + recording.dataChecksum + ", this " +
           std::string(kDataFileName) + " has " + checksum + ")";
}

std::string dataFileMismatch(const Recording& recording, const GameFolders& folders) {
    const FileReading reading = readRegularFile(folders.data / kDataFileName, kLargestDataFile);
    if (reading.outcome != FileReading::Read) return {};
    return dataFileMismatch(recording, checksumText(fnv1a64(reading.contents)));
}

std::FILE* startRecordingFile(const std::filesystem::path& path, const Recording& head, const GameFolders& folders,
                              std::string& problem) {
    const std::string refused = "cannot record into " + path.string() + ": ";
    // This comes before the open because O_CREAT would make an empty file under the name of a slot
    // that is still missing.
    if (const std::string game = gameFileAt(path, folders); !game.empty()) {
        problem = refused + "it is " + game + ", which a recording never replaces";
        return nullptr;
    }
    // Looked at before it is opened: opening a FIFO may wait for ever, and
    // opening a device may act on it.
    struct stat status {};
    // A failed stat is no refusal: a missing file is about to be created, and other troubles are
    // reported by the open itself.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        problem = refused + "not a regular file (" + fileKind(status.st_mode) + ")";
        return nullptr;
    }
    // Opened without truncating, so that what stands there is looked at
    // again, and kept unless it is an earlier recording.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot write the recording " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The second look, now through the descriptor. From here on the descriptor is open, so each
    // way out must close it or hand it over.
    if (const std::string why = reasonToKeep(fd, folders); !why.empty()) {
        ::close(fd);
        problem = refused + why;
        return nullptr;
    }
    // The old contents go only now, after the checks have passed; fdopen with "w" does not
    // truncate by itself.
    std::FILE* file = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "w") : nullptr;
    const std::string text = recordingHeader(head);
    // The header is flushed at once, so a full disk is reported here and not first during the
    // game. On success the caller owns the stream.
    if (file != nullptr && std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0) return file;
    problem = "cannot write the recording " + path.string() + ": " + std::strerror(errno);
    // Once fdopen has succeeded the stream owns the descriptor and fclose closes both. If the
    // truncation or fdopen failed there is no stream, and the bare descriptor has to be closed.
    if (file != nullptr) {
        std::fclose(file);
    } else {
        ::close(fd);
    }
    return nullptr;
}

SlotCopies::SlotCopies(const GameFolders& folders) : copied_(folders) {
    copied_.playersOwn = false;
    std::error_code noTemporaryFolder;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder) temporary = "/tmp";
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a string that can be
    // changed, and afterwards it holds the folder's path.
    std::string pattern = (temporary / "zem-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a folder for the replay's copies of the slots: " + std::string(std::strerror(errno));
        return;
    }
    // Set only once the folder exists: the destructor takes an empty folder_ to mean that there is
    // nothing to remove.
    folder_ = pattern;
    copied_.slots = folder_;
    // The loop stops at the first slot that fails, so problem_ keeps that slot's message.
    for (int slot = 1; slot <= kSlotCount && problem_.empty(); ++slot) copySlot(folders, slot);
}

SlotCopies::~SlotCopies() {
    // The overload with an error code is used because a destructor must not throw; a folder that
    // cannot be removed is left behind.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void SlotCopies::copySlot(const GameFolders& from, int slot) {
    const std::filesystem::path copy = folder_ / slotFileName(slot);
    FileReading reading = readRegularFile(from.slots / slotFileName(slot), kLargestSlotFile + 1);
    if (reading.outcome == FileReading::Missing && from.playersOwn) {
        reading = readRegularFile(from.data / kEmptySlotName, kLargestSlotFile + 1);
    }
    bool made = true;
    switch (reading.outcome) {
        // Still missing after the try above, the slot gets no copy and is missing for the replay
        // as well.
        case FileReading::Missing: break;
        // writeFileWhole gives a true value on failure, hence the negation.
        case FileReading::Read: made = !writeFileWhole(copy, reading.contents); break;
        case FileReading::Refused: {
            // The game lists it as damaged and a save replaces it, unless it
            // is a folder, which no save can replace.
            std::error_code error;
            made = std::filesystem::is_directory(from.slots / slotFileName(slot), error)
                       ? ::mkdir(copy.c_str(), 0700) == 0
                       : ::mkfifo(copy.c_str(), 0600) == 0;
            break;
        }
    }
    if (!made) problem_ = "cannot copy the slot " + slotFileName(slot) + " for the replay: " + std::strerror(errno);
}

std::string screenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string line = screen.rowText(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and an empty line remains.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

std::string logText(MessageLog& log) {
    // This must come before the loop, as it adds the rows still on the screen to the log that is
    // then read; it is also why the log is not taken as const.
    log.takeOpenRows();
    std::string text;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log.line(i).kind == LineKind::Narrated) text += MessageLog::kNarratedMark;
        text += escapedText(log.line(i).text) + '\n';
    }
    return text;
}

ReplayResult replayHeadless(const Recording& recording, const std::filesystem::path& slots,
                            const std::filesystem::path& data) {
    // The clock comes before the keys that refer to it, and the game comes last, so that what it
    // is given outlives it.
    JumpingClock clock;
    ReplayKeys keys(recording, clock);
    SeededRandom random(recording.seed);
    NoDisplay display;
    Game game{Services{display, keys, clock, random}};
    game.fadeTitle = recording.fadeTitle;
    game.folder = slots;
    game.dataFolder = data;
    game.keepLog();
    ReplayResult result;
    try {
        result.status = runGame(game);
        // Too few recorded keys show up as a ReplayParted from the key source while the game runs;
        // too many can only be seen after it ends. Throwing here sends both through the same
        // handler.
        if (keys.unread() > 0) {
            throw ReplayParted("the game ended with " + std::to_string(keys.unread()) + " recorded keys unread");
        }
    } catch (const ReplayParted& parted) {
        result.problem = std::string("the replay parted from the recording: ") + parted.what();
        result.status = 1;
    } catch (const FatalError& error) {
        result.problem = error.what();
        result.status = 1;
    }
    // Taken after a failure too, so the caller can see how far the replay came.
    result.screen = screenText(game.screen);
    result.log = logText(game.log);
    return result;
}

void WatchedKeys::waitUntil(Micros moment) {
    // The terminal is read at least once even when the moment has passed, so the watcher can stop
    // a run of keys that are already due. A read may come back without a key before its time, so
    // the loop goes on until the clock reaches the moment.
    do {
        if (terminal_.readKey(moment)) throw WatchStopped{};
    } while (clock_.now() < moment);
}

}  // namespace zem
