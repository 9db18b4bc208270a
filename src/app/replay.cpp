// A recorded game played back: the recording checked against the data file,
// then played headless to its final screen, or watched in the terminal.
#include "app/replay.h"

#include <cerrno>
#include <cstring>

#include "app/folders.h"
#include "app/options.h"
#include "console/escaped.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "data/items.h"
#include "data/loader.h"

namespace zem {

namespace {

// Time that jumps to every deadline at once: a replay takes no longer than
// its rules take to run.
struct JumpingClock final : Clock {
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override { now_ = std::max(now_, deadline); }
    Micros now_{0};
};

struct NoDisplay final : Display {
    void present(const Screen&) override {}
};

}  // namespace

std::string dataFileChecksum(const GameFolders& folders) {
    const FileReading reading = readRegularFile(folders.data / kDataFileName, kLargestDataFile);
    return checksumText(fnv1a64(reading.outcome == FileReading::Read ? reading.contents : std::string()));
}

Recording loadRecording(const std::filesystem::path& path) {
    const FileReading reading = readRegularFile(path, kLargestRecording);
    const std::string name = path.string();
    switch (reading.outcome) {
        case FileReading::Missing: throw DamagedRecording(name + ": no such recording");
        case FileReading::Refused: throw DamagedRecording(name + ": " + reading.reason);
        case FileReading::Read: break;
    }
    try {
        return parseRecording(reading.contents);
    } catch (const DamagedRecording& damage) {
        throw DamagedRecording(name + ": " + damage.what());
    }
}

std::string dataFileMismatch(const Recording& recording, const std::string& checksum) {
    if (recording.dataChecksum == checksum) return {};
    return "the game was recorded with another data file (checksum " + recording.dataChecksum + ", this " +
           std::string(kDataFileName) + " has " + checksum + ")";
}

std::FILE* startRecordingFile(const std::filesystem::path& path, const Recording& head, std::string& problem) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    const std::string text = recordingHeader(head);
    if (file != nullptr && std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0) return file;
    problem = "cannot write the recording " + path.string() + ": " + std::strerror(errno);
    if (file != nullptr) std::fclose(file);
    return nullptr;
}

std::string screenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string line = screen.rowText(row);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

std::string logText(MessageLog& log) {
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
    JumpingClock clock;
    ReplayKeys keys(recording.keys, clock);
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
    result.screen = screenText(game.screen);
    result.log = logText(game.log);
    return result;
}

void WatchedKeys::waitUntil(Micros moment) {
    do {
        if (terminal_.readKey(moment)) throw WatchStopped{};
    } while (clock_.now() < moment);
}

}  // namespace zem
