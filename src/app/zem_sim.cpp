// zem-sim: the balance of a data file's classes. Plays whole battles with the
// game's own rules and the computer's tactics on both sides, and prints who
// wins how often, how long battles last and what each class chooses.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/balance.h"
#include "app/folders.h"
#include "app/sim_options.h"
#include "core/records/game.h"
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

bool writeCsv(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    std::cerr << "zem-sim: cannot write " << file << '\n';
    return false;
}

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
    zem::balance::Report report;
    {
        ProgressBar bar;
        report = zem::balance::simulate(*tables, commandLine.settings, std::ref(bar));
    }
    std::cout << zem::balance::textReport(report) << std::flush;
    if (commandLine.csvFile && !writeCsv(*commandLine.csvFile, zem::balance::csvReport(report))) return 1;
    return std::cout ? 0 : 1;
}
