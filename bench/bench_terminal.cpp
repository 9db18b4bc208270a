// What a player feels of the terminal, each figure beside the same one for
// the minimal curses program (helpers/minimal_curses.cpp) drawing the same
// screens on the same kind of pseudo-terminal (80 x 30, xterm-256color):
//
// BattlesOnTerminal plays the spell arena's battles through the game's own
// curses backend, records every screen presented, then has the minimal
// program draw that sequence: processor microseconds per present, bytes per
// turn (an action chosen) and per screen (a present).
//
// StartUpToFirstScreen starts the real game in a folder holding the shipped
// data file, and the minimal program on the game's first screen, each on a
// fresh pseudo-terminal, until the end of that screen's text has arrived;
// then ends both with SIGTERM. Start-up is the median time from the fork to
// that moment (and the median processor time of the whole run, which is
// steadier on a busy machine), peak memory wait4's ru_maxrss (through
// helpers/measured_run).
//
// Run: build/bench/zem_bench --benchmark_filter='OnTerminal|StartUp'
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arenas.h"
#include "console/screen.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "core/flow.h"
#include "helpers/screen_record.h"
#include "pty.h"

namespace {

namespace fs = std::filesystem;
using zem::bench::median;
using zem::bench::PseudoTerminal;
using zem::bench::ScreenRecord;
using zem::bench::startOn;
using zem::bench::Steady;
using zem::bench::TempFolder;

static_assert(zem::bench::kRecordRows == zem::Screen::kRows && zem::bench::kRecordColumns == zem::Screen::kColumns);

constexpr const char* kTerminalType = "xterm-256color";

ScreenRecord recordOf(const zem::Screen& screen) {
    ScreenRecord record{};
    for (int row = 0; row < zem::Screen::kRows; ++row) {
        for (int column = 0; column < zem::Screen::kColumns; ++column) {
            const zem::Screen::Cell cell = screen.cell(row + 1, column + 1);
            record.cells[row][column][0] = static_cast<std::uint8_t>(cell.ch);
            record.cells[row][column][1] = cell.colour;
        }
    }
    record.cursorRow = static_cast<std::uint8_t>(std::clamp(screen.row(), 1, zem::Screen::kRows));
    record.cursorColumn = static_cast<std::uint8_t>(std::clamp(screen.column(), 1, zem::Screen::kColumns));
    const zem::Rgb palette = screen.palette15();
    record.palette15[0] = static_cast<std::uint8_t>(palette.red);
    record.palette15[1] = static_cast<std::uint8_t>(palette.green);
    record.palette15[2] = static_cast<std::uint8_t>(palette.blue);
    return record;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Forwards every present to the game's terminal, timing it, and records the
// screen for the minimal program.
struct TerminalPresents : zem::Display {
    void present(const zem::Screen& screen) override {
        const double start = processorSeconds();
        terminal->present(screen);
        seconds += processorSeconds() - start;
        ++presents;
        const ScreenRecord record = recordOf(screen);
        std::fwrite(&record, sizeof record, 1, recording);
    }
    zem::Display* terminal = nullptr;
    std::FILE* recording = nullptr;
    double seconds = 0;
    long long presents = 0;
};

using TerminalArena = zem::arenas::SpellArena<TerminalPresents, zem::SeededRandom>;

struct Drawn {
    long long bytes = 0;
    long long screens = 0;
    double seconds = 0;
};

// The minimal program drawing the recorded screens on a terminal of its own.
Drawn drawnByMinimalCurses(const fs::path& folder, const fs::path& screens) {
    const fs::path reportPath = folder / "minimal.report";
    PseudoTerminal terminal;
    const int status =
        waitFor(startOn(terminal, kTerminalType, folder, {ZEM_MINIMAL_CURSES, screens.string(), reportPath.string()}));
    terminal.finish();
    Drawn drawn;
    drawn.bytes = terminal.bytes();
    std::FILE* report = std::fopen(reportPath.c_str(), "r");
    const bool read = report != nullptr && std::fscanf(report, "%lld %lf", &drawn.screens, &drawn.seconds) == 2;
    if (report != nullptr) std::fclose(report);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read)
        throw std::runtime_error("the minimal curses program failed");
    return drawn;
}

void BattlesOnTerminal(benchmark::State& state) {
    ::setenv("TERM", kTerminalType, 1);
    TempFolder folder;
    const fs::path screens = folder.path / "battles.screens";
    Drawn ours;
    long long turns = 0;
    {
        std::FILE* recording = std::fopen(screens.c_str(), "wb");
        PseudoTerminal terminal;
        zem::SteadyClock clock;
        zem::NcursesTerminal curses(clock, zem::TerminalEvents{}, terminal.output(), terminal.input());
        TerminalArena arena;
        arena.display.terminal = &curses;
        arena.display.recording = recording;
        for (auto _ : state) {
            const double before = arena.display.seconds;
            arena.playOneBattle();
            state.SetIterationTime(arena.display.seconds - before);
        }
        turns = arena.counts.turns;
        curses.close();
        terminal.finish();
        std::fclose(recording);
        ours = Drawn{terminal.bytes(), arena.display.presents, arena.display.seconds};
    }
    Drawn minimal;
    try {
        minimal = drawnByMinimalCurses(folder.path, screens);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    if (minimal.screens != ours.screens) state.SkipWithError("the minimal program drew another number of screens");
    const auto per = [](double value, long long count) { return count > 0 ? value / static_cast<double>(count) : 0.0; };
    const auto bytes = [](const Drawn& d) { return static_cast<double>(d.bytes); };
    state.counters["screens_per_turn"] = per(static_cast<double>(ours.screens), turns);
    state.counters["present_us"] = per(ours.seconds * 1e6, ours.screens);
    state.counters["curses_present_us"] = per(minimal.seconds * 1e6, minimal.screens);
    state.counters["bytes_per_turn"] = per(bytes(ours), turns);
    state.counters["curses_bytes_per_turn"] = per(bytes(minimal), turns);
    state.counters["bytes_per_screen"] = per(bytes(ours), ours.screens);
    state.counters["curses_bytes_per_screen"] = per(bytes(minimal), minimal.screens);
    state.counters["bytes_ratio"] = per(bytes(ours), minimal.bytes);
}
BENCHMARK(BattlesOnTerminal)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The game's first screen as it presents it, from a headless start in the
// given folder.
ScreenRecord firstScreenOfTheGame(const fs::path& folder) {
    struct Shown {};
    struct FirstPresent : zem::Display {
        void present(const zem::Screen& screen) override {
            record = recordOf(screen);
            throw Shown{};
        }
        ScreenRecord record{};
    } display;
    zem::test::JumpingClock clock;
    zem::arenas::TacticsKeys keys;
    zem::SeededRandom random(1);
    zem::Game game{zem::Services{display, keys, clock, random}};
    game.folder = folder;
    try {
        zem::runGame(game);
    } catch (const Shown&) {
        return display.record;
    }
    throw std::runtime_error("the game ended without showing a screen");
}

// The last word of a screen: once it has arrived, so has the whole screen
// but for the cursor's place.
std::string lastWordOf(const ScreenRecord& record) {
    for (int row = zem::bench::kRecordRows - 1; row >= 0; --row) {
        std::string text;
        for (const auto& cell : record.cells[row]) text += static_cast<char>(cell[0]);
        const std::size_t end = text.find_last_not_of(' ');
        if (end == std::string::npos) continue;
        const std::size_t space = text.rfind(' ', end);
        return text.substr(space == std::string::npos ? 0 : space + 1,
                           end - (space == std::string::npos ? 0 : space + 1) + 1);
    }
    return {};
}

struct Start {
    double seconds = 0;
    double processorSeconds = 0;
    long peakKb = 0;
    long long screenBytes = 0;
};

// Starts `command` through the measuring launcher on a fresh terminal, waits
// for `lastWord`, ends the program with SIGTERM and reads its peak memory.
Start startUntilShown(const fs::path& folder, const std::vector<std::string>& command, const std::string& lastWord) {
    PseudoTerminal terminal;
    terminal.watchFor(lastWord);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    std::vector<std::string> launch{ZEM_MEASURED_RUN, "3"};
    launch.insert(launch.end(), command.begin(), command.end());
    const pid_t launcher = startOn(terminal, kTerminalType, folder, launch, {}, pipeEnds[1]);
    ::close(pipeEnds[1]);
    std::FILE* report = ::fdopen(pipeEnds[0], "r");
    long long startedNs = 0;
    int program = 0;
    const bool started = std::fscanf(report, " started_ns %lld pid %d", &startedNs, &program) == 2;
    const auto arrived = started ? terminal.waitForWatched(std::chrono::seconds(10)) : std::nullopt;
    if (started) ::kill(program, SIGTERM);
    Start start;
    int status = 0;
    long long cpuUs = 0;
    const bool ended = std::fscanf(report, " maxrss_kb %ld cpu_us %lld status %d", &start.peakKb, &cpuUs, &status) == 3;
    start.processorSeconds = static_cast<double>(cpuUs) * 1e-6;
    std::fclose(report);
    waitFor(launcher);
    if (!arrived || !ended) throw std::runtime_error("no first screen from " + command.front());
    const auto startedAt = Steady::time_point(std::chrono::nanoseconds(startedNs));
    start.seconds = std::chrono::duration<double>(*arrived - startedAt).count();
    start.screenBytes = terminal.bytesAtArrival();
    return start;
}

void StartUpToFirstScreen(benchmark::State& state) {
    TempFolder folder;
    fs::copy_file(fs::path(ZEM_SHIPPED_DIR) / "plyr.dat", folder.path / "plyr.dat");
    const ScreenRecord first = firstScreenOfTheGame(folder.path);
    const fs::path screens = folder.path / "first.screens";
    {
        std::FILE* file = std::fopen(screens.c_str(), "wb");
        std::fwrite(&first, sizeof first, 1, file);
        std::fclose(file);
    }
    const std::string lastWord = lastWordOf(first);
    // Start-up, its processor time and peak memory, run by run.
    std::vector<double> game[3];
    std::vector<double> minimal[3];
    Start gameStart;
    Start minimalStart;
    try {
        for (auto _ : state) {
            gameStart = startUntilShown(folder.path, {ZEM_PROGRAM}, lastWord);
            minimalStart = startUntilShown(folder.path, {ZEM_MINIMAL_CURSES, "--hold", screens.string()}, lastWord);
            game[0].push_back(gameStart.seconds);
            game[1].push_back(gameStart.processorSeconds);
            game[2].push_back(static_cast<double>(gameStart.peakKb));
            minimal[0].push_back(minimalStart.seconds);
            minimal[1].push_back(minimalStart.processorSeconds);
            minimal[2].push_back(static_cast<double>(minimalStart.peakKb));
            state.SetIterationTime(gameStart.seconds);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    state.counters["startup_ms"] = median(game[0]) * 1e3;
    state.counters["curses_startup_ms"] = median(minimal[0]) * 1e3;
    state.counters["startup_ratio"] = ratio(median(game[0]), median(minimal[0]));
    state.counters["startup_cpu_ms"] = median(game[1]) * 1e3;
    state.counters["curses_startup_cpu_ms"] = median(minimal[1]) * 1e3;
    state.counters["startup_cpu_ratio"] = ratio(median(game[1]), median(minimal[1]));
    state.counters["peak_kb"] = median(game[2]);
    state.counters["curses_peak_kb"] = median(minimal[2]);
    state.counters["peak_ratio"] = ratio(median(game[2]), median(minimal[2]));
    state.counters["screen_bytes"] = static_cast<double>(gameStart.screenBytes);
    state.counters["curses_screen_bytes"] = static_cast<double>(minimalStart.screenBytes);
}
BENCHMARK(StartUpToFirstScreen)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
