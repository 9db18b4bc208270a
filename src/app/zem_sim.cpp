// zem-sim: the balance of a data file's classes. Plays whole battles with the
// game's own rules and the computer's tactics on both sides, and prints who
// wins how often, how long battles last and what each class chooses.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>

#include "app/balance.h"
#include "app/folders.h"
#include "app/sim_options.h"
#include "console/escaped.h"
#include "core/records/game.h"
#include "data/file_write.h"
#include "data/items.h"
#include "data/loader.h"

namespace {

constexpr int kRefused = 2;

// A bar on standard error, once the run has taken a second, and only where
// someone watches it: a terminal.
class ProgressBar {
public:
    ProgressBar() : shown_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}
    ~ProgressBar() {
        if (drawn_) std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
    }
    void operator()(double share) {
        if (!shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
        const int filled = static_cast<int>(share * kWidth);
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, kBar, kWidth - filled, "", static_cast<int>(share * 100));
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    static constexpr int kWidth = 40;
    static constexpr const char* kBar = "########################################";
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
};

// The data file the game itself would play from here: plyr.dat of the
// current folder, or else the one installed beside the programs.
std::string gamesDataFile() {
    zem::FolderSearch search;
    search.environment = zem::readFolderEnvironment();
    search.installed = zem::installedDataFolder(zem::runningExecutable());
    const zem::GameFolders folders = zem::findGameFolders(search);
    if (folders.data.empty()) return zem::kDataFileName;
    return (folders.data / zem::kDataFileName).string();
}

// The same checks, and the same words, as the game's start-up.
bool loadTables(zem::GameState& tables, const std::string& file) {
    zem::FileReading reading = zem::readRegularFile(file, zem::kLargestDataFile);
    try {
        if (reading.outcome == zem::FileReading::Missing) throw zem::FatalError("File not found: " + file);
        if (reading.outcome == zem::FileReading::Refused) throw zem::FatalError(file + ": " + reading.reason);
        zem::loadGameDataText(tables, std::move(reading.contents), file);
        return true;
    } catch (const zem::FatalError& error) {
        std::cerr << error.what() << '\n';
        return false;
    }
}

// The CSV file, opened before a battle is played, so that a file that cannot
// be written is said at once and not after the whole run. A FIFO that no one
// reads is refused then too, instead of waiting for a reader after the tables.
class CsvFile {
public:
    // False, with the complaint on standard error, when it cannot be opened.
    bool open(const std::string& file) {
        file_ = file;
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd_ < 0) return complain(errno == ENXIO ? "no one reads the FIFO" : std::strerror(errno));
        // Writes wait for a slow reader, as they would on any file.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        return true;
    }
    ~CsvFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    CsvFile() = default;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    bool write(std::string_view text) {
        if (const std::error_code error = zem::writeEverything(fd_, text)) return complain(error.message());
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) return complain(std::strerror(errno));
        return true;
    }

private:
    bool complain(const std::string& reason) const {
        std::cerr << "zem-sim: cannot write " << zem::escapedText(file_) << ": " << reason << '\n';
        return false;
    }

    std::string file_;
    int fd_ = -1;
};

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const zem::SimCommandLine commandLine = zem::parseSimCommandLine(arguments, std::thread::hardware_concurrency());
    switch (commandLine.action) {
        case zem::SimCommandLine::Action::ShowHelp:
            std::cout << commandLine.text << std::flush;
            return std::cout ? 0 : 1;
        case zem::SimCommandLine::Action::Refuse:
            std::cerr << commandLine.text << std::flush;
            return commandLine.exitStatus;
        case zem::SimCommandLine::Action::Run: break;
    }
    auto tables = std::make_unique<zem::GameState>();
    if (!loadTables(*tables, commandLine.dataFile.value_or(gamesDataFile()))) return kRefused;
    CsvFile csv;
    if (commandLine.csvFile && !csv.open(*commandLine.csvFile)) return 1;
    zem::balance::Report report;
    {
        ProgressBar bar;
        report = zem::balance::simulate(*tables, commandLine.settings, std::ref(bar));
    }
    std::cout << zem::balance::textReport(report) << std::flush;
    if (commandLine.csvFile && !csv.write(zem::balance::csvReport(report))) return 1;
    return std::cout ? 0 : 1;
}
