// A duel between two terminals, measured on this machine through the
// socket (no ssh):
//
// DuelKeyToBothScreens: the host's game runs here on a pseudo-terminal, the
// real `zem --join` on another; a key is typed at one terminal, the game
// takes it and shows a text, and the time runs until that text has reached
// both terminals. The same for a key typed at the host's terminal and at
// player 2's: guest_key_ms against host_key_ms (medians), and their
// difference, guest_extra_ms.
//
// DuelBytesPerTurn: the spell arena's battles shown through the hosted
// game's display, with player 2 joined and reading: the bytes sent to
// player 2 per turn against the bytes the host's own terminal (curses on a
// pseudo-terminal) receives per turn, and their ratio.
//
// Run: build/bench/zem_bench --benchmark_filter=Duel
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/duel_host.h"
#include "app/duel_socket.h"
#include "arenas.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "core/records/state.h"
#include "pty.h"

namespace {

namespace fs = std::filesystem;
using zem::bench::median;
using zem::bench::PseudoTerminal;
using zem::bench::startOn;
using zem::bench::Steady;
using zem::bench::TempFolder;

constexpr const char* kTerminalType = "xterm-256color";

// The socket folder inside a runtime folder of the benchmark's own.
std::string socketsIn(const TempFolder& runtime) { return (runtime.path / "zem").string(); }

// `zem --join` on the pseudo-terminal, reaching the socket in `runtime`.
pid_t startGuest(const PseudoTerminal& terminal, const TempFolder& runtime) {
    return startOn(terminal, kTerminalType, fs::current_path(), {ZEM_PROGRAM, "--join"},
                   {"XDG_RUNTIME_DIR=" + runtime.path.string()});
}

void DuelKeyToBothScreens(benchmark::State& state) {
    ::setenv("TERM", kTerminalType, 1);
    TempFolder runtime;
    PseudoTerminal hostTerminal;
    PseudoTerminal guestTerminal;
    zem::SteadyClock clock;
    zem::NcursesTerminal curses(clock, zem::TerminalEvents{}, hostTerminal.output(), hostTerminal.input());
    std::optional<zem::DuelHost> host;
    host.emplace(socketsIn(runtime), "duel", clock);
    zem::DuelDisplay display(curses, *host);
    zem::DuelKeys keys(curses, *host, display, clock);
    curses.alsoWakeOn(host->wakeDescriptor());
    zem::GameState game;
    game.playerCount = 2;
    display.attach(game);
    keys.attach(game);
    zem::Screen screen;
    screen.writeAt(1, 1, "Ready");
    display.present(screen);
    const pid_t guest = startGuest(guestTerminal, runtime);
    guestTerminal.watchFor("Ready");
    for (int tries = 0; tries < 500 && !host->guestJoined(); ++tries) {
        host->serve();
        ::usleep(10'000);
    }
    if (!host->guestJoined() || !guestTerminal.waitForWatched(std::chrono::seconds(5))) {
        state.SkipWithError("player 2's program did not join");
        ::kill(guest, SIGTERM);
        return;
    }
    std::vector<double> hostKey;
    std::vector<double> guestKey;
    int count = 0;
    for (auto _ : state) {
        for (const bool fromGuest : {false, true}) {
            const std::string text = (fromGuest ? "G" : "H") + std::to_string(100000 + ++count);
            game.askedPlayer = fromGuest ? 2 : 1;
            hostTerminal.watchFor(text);
            guestTerminal.watchFor(text);
            const auto typed = Steady::now();
            (fromGuest ? guestTerminal : hostTerminal).type("x");
            keys.readKey(std::nullopt);
            screen.writeAt(1, 1, text);
            display.present(screen);
            const auto atHost = hostTerminal.waitForWatched(std::chrono::seconds(5));
            const auto atGuest = guestTerminal.waitForWatched(std::chrono::seconds(5));
            if (!atHost || !atGuest) {
                state.SkipWithError("a screen did not arrive");
                break;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::max(*atHost, *atGuest) - typed).count();
            (fromGuest ? guestKey : hostKey).push_back(ms);
            state.SetIterationTime(ms / 1000);
        }
    }
    state.counters["host_key_ms"] = median(hostKey);
    state.counters["guest_key_ms"] = median(guestKey);
    state.counters["guest_extra_ms"] = median(guestKey) - median(hostKey);
    host.reset();  // the guest hears that the host has left
    int status = 0;
    ::waitpid(guest, &status, 0);
    curses.close();
}
BENCHMARK(DuelKeyToBothScreens)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// Forwards every present to the hosted game's display, counting them.
struct DuelPresents : zem::Display {
    void present(const zem::Screen& screen) override {
        ++presents;
        duel->present(screen);
    }
    zem::Display* duel = nullptr;
    long long presents = 0;
};

void DuelBytesPerTurn(benchmark::State& state) {
    ::setenv("TERM", kTerminalType, 1);
    TempFolder runtime;
    PseudoTerminal hostTerminal;
    zem::SteadyClock clock;
    zem::NcursesTerminal curses(clock, zem::TerminalEvents{}, hostTerminal.output(), hostTerminal.input());
    zem::DuelHost host(socketsIn(runtime), "duel", clock);
    zem::DuelDisplay display(curses, host);
    // Player 2, reading everything as it comes.
    const int guest = zem::connectToHost(socketsIn(runtime), "duel");
    zem::MessageWriter writer;
    const std::string hello = writer.message(zem::guest_message::kHello, zem::helloBody(zem::DuelRole::Player));
    ::send(guest, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::atomic<long long> received{0};
    std::thread reader([&] {
        char sink[65536];
        for (;;) {
            const ssize_t got = ::recv(guest, sink, sizeof sink, 0);
            if (got <= 0) return;
            received += got;
        }
    });
    while (!host.guestJoined()) host.serve();
    zem::arenas::SpellArena<DuelPresents, zem::SeededRandom> arena;
    arena.display.duel = &display;
    const long long& turns = arena.counts.turns;
    const long long& presents = arena.display.presents;
    const long long before = hostTerminal.bytes();
    const std::size_t sentBefore = host.bytesToGuest();
    const std::size_t screensBefore = host.screensToGuest();
    for (auto _ : state) arena.playOneBattle();
    curses.close();
    hostTerminal.finish();
    const auto perTurn = [&turns](double bytes) { return turns > 0 ? bytes / static_cast<double>(turns) : 0.0; };
    const double toGuest = static_cast<double>(host.bytesToGuest() - sentBefore);
    const double toHost = static_cast<double>(hostTerminal.bytes() - before);
    state.counters["guest_bytes_per_turn"] = perTurn(toGuest);
    state.counters["host_terminal_bytes_per_turn"] = perTurn(toHost);
    state.counters["ratio"] = toHost > 0 ? toGuest / toHost : 0.0;
    state.counters["screens_skipped"] =
        static_cast<double>(presents) - static_cast<double>(host.screensToGuest() - screensBefore);
    ::shutdown(guest, SHUT_RDWR);
    reader.join();
    ::close(guest);
}
BENCHMARK(DuelBytesPerTurn)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
