// What presenting the screen costs next to curses' own refresh of the same
// screen, in one run: an unchanged present against a refresh with nothing to
// do, and a fade step against init_color and a refresh. The terminal is a
// pseudo-terminal of 80 x 30 (TERM=xterm-256color) whose output a thread
// reads away. Run: build/bench/zem_bench --benchmark_filter=Present
#define NCURSES_NOMACROS
#include <curses.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "console/screen.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "pty.h"

namespace {

using Steady = std::chrono::steady_clock;

// A full battle-like screen: every row written, in three colours.
zem::Screen busyScreen() {
    zem::Screen screen;
    const int colours[] = {zem::Screen::kLightGrey, zem::Screen::kWhite, zem::Screen::kDarkGrey};
    for (int row = 1; row <= zem::Screen::kRows; ++row) {
        screen.locate(row, 1);
        for (int piece = 0; piece < 8; ++piece) {
            screen.setColour(colours[(row + piece) % 3]);
            screen.printClipped("Fighter ");
            screen.printClipped(std::to_string(row * 10 + piece).substr(0, 2));
        }
    }
    screen.locate(28, 32);
    return screen;
}

double secondsSince(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

constexpr int kBatch = 200;

struct Setup {
    Setup() {
        ::setenv("TERM", "xterm-256color", 1);
        terminal.emplace(clock, zem::TerminalEvents{}, quiet.output(), quiet.input());
        terminal->present(screen);
    }
    ~Setup() { terminal->close(); }
    zem::bench::PseudoTerminal quiet;
    zem::SteadyClock clock;
    zem::Screen screen = busyScreen();
    std::optional<zem::NcursesTerminal> terminal;
};

void report(benchmark::State& state, double ours, double curses, long long rounds) {
    const double calls = static_cast<double>(rounds) * kBatch;
    state.counters["present_ns"] = ours / calls * 1e9;
    state.counters["curses_ns"] = curses / calls * 1e9;
    state.counters["ratio"] = curses > 0 ? ours / curses : 0;
}

// Nothing changed: the game presents before every wait, so this is the
// common case. Curses' side: wrefresh with nothing to do.
void PresentUnchanged(benchmark::State& state) {
    Setup setup;
    double ours = 0;
    double curses = 0;
    long long rounds = 0;
    for (auto _ : state) {
        Steady::time_point start = Steady::now();
        for (int i = 0; i < kBatch; ++i) setup.terminal->present(setup.screen);
        const double presentTime = secondsSince(start);
        start = Steady::now();
        for (int i = 0; i < kBatch; ++i) wrefresh(stdscr);
        curses += secondsSince(start);
        ours += presentTime;
        ++rounds;
        state.SetIterationTime(presentTime);
    }
    report(state, ours, curses, rounds);
}
BENCHMARK(PresentUnchanged)->UseManualTime();

// One step of the title fade: palette 15 changes, no cell does. Curses'
// side: init_color of colour 15 and wrefresh.
void PresentFadeStep(benchmark::State& state) {
    Setup setup;
    double ours = 0;
    double curses = 0;
    long long rounds = 0;
    int step = 0;
    for (auto _ : state) {
        Steady::time_point start = Steady::now();
        for (int i = 0; i < kBatch; ++i) {
            const int level = ++step % 64;
            setup.screen.setPalette15(zem::Rgb{level, level, level});
            setup.terminal->present(setup.screen);
        }
        const double presentTime = secondsSince(start);
        start = Steady::now();
        for (int i = 0; i < kBatch; ++i) {
            const auto level = static_cast<short>((++step % 64) * 1000 / 63);
            init_color(zem::Screen::kWhite, level, level, level);
            wrefresh(stdscr);
        }
        curses += secondsSince(start);
        ours += presentTime;
        ++rounds;
        state.SetIterationTime(presentTime);
    }
    report(state, ours, curses, rounds);
}
BENCHMARK(PresentFadeStep)->UseManualTime();

}  // namespace
