// The message log's page and its window over the display and the keys:
// Ctrl-P opens it at a key wait, in a pause and in a short window; the keys
// pressed in it never reach the game, the game's time stands still, and the
// screen comes back exactly as it was shown.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/game_clock.h"
#include "console/log_view.h"
#include "console/platform.h"
#include "console/log_window.h"
#include "console/screen.h"
#include "core/records/message_log.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

using keys::kDown;
using keys::kEnd;
using keys::kHome;
using keys::kPageDown;
using keys::kPageUp;
using keys::kUp;

std::string rowOf(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

MessageLog logOf(int lines) {
    MessageLog log;
    for (int i = 1; i <= lines; ++i) log.narrate("line " + std::to_string(i));
    return log;
}

TEST(LogView, TheLatestLinesFillThePageNewestAtTheBottom) {
    MessageLog log = logOf(40);
    LogView view(log);
    Screen page;
    view.draw(page);
    EXPECT_EQ(rowOf(page, 1), "* line 12");
    EXPECT_EQ(rowOf(page, 29), "* line 40");
    EXPECT_EQ(page.cell(29, 3).colour, Screen::kDarkGrey);
    EXPECT_EQ(rowOf(page, 30), "Log lines 12-40 of 40: Up Down PgUp PgDn Home End move, other keys return");
    EXPECT_EQ(page.palette15(), Rgb{});
}

TEST(LogView, TheMovingKeysScrollAndEveryOtherKeyCloses) {
    const struct {
        std::vector<std::string> keys;
        std::size_t top;  // the first line on the page, from 0
    } cases[] = {
        {{}, 71},
        {{kUp}, 70},
        {{kUp, kUp, kDown}, 70},
        {{kDown}, 71},  // the latest lines are already in sight
        {{kPageUp}, 43},
        {{kPageUp, kPageUp, kPageUp}, 0},
        {{kPageUp, kPageUp, kPageUp, kPageDown}, 28},
        {{kHome}, 0},
        {{kHome, kUp}, 0},
        {{kHome, kEnd}, 71},
    };
    MessageLog log = logOf(100);
    for (const auto& c : cases) {
        LogView view(log);
        for (const std::string& key : c.keys) EXPECT_TRUE(view.take(key));
        EXPECT_EQ(view.top(), c.top) << c.keys.size();
    }
    for (const std::string& key : std::vector<std::string>{"q", " ", "\r", "\x10", "\t", std::string("\0;", 2)}) {
        LogView view(log);
        EXPECT_FALSE(view.take(key)) << key;
    }
}

TEST(LogView, ALongNarratedLineWrapsUnderItsWordsAndAShortLogStartsAtTheTop) {
    MessageLog log;
    log.narrate(std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c'));
    LogView view(log);
    Screen page;
    view.draw(page);
    EXPECT_EQ(rowOf(page, 1), "* " + std::string(30, 'a') + " " + std::string(30, 'b'));
    EXPECT_EQ(rowOf(page, 2), "  " + std::string(30, 'c'));
    EXPECT_EQ(rowOf(page, 3), "");
    EXPECT_EQ(view.rows(), 2u);
}

TEST(LogView, AnEmptyLogSaysSo) {
    MessageLog log;
    LogView view(log);
    Screen page;
    view.draw(page);
    EXPECT_EQ(rowOf(page, 1), "The message log is empty.");
}

// The machine under the window: real time that jumps, keys that arrive at
// real moments (a key wait measures its deadline on the game's clock, as the
// terminal does), and a display that keeps every screen shown. A sleep ends
// early when a key arrives, as the terminal's does.
struct RealTime final : Clock {
    Micros now() override { return now_; }
    void waitUntil(Micros deadline) override { now_ = std::max(now_, deadline); }
    Micros now_{0};
};

struct Machine final : Display, KeySource {
    explicit Machine(RealTime& time) : real(time) {}

    // A key that arrives at a real moment.
    Machine& at(Micros moment, std::string key) {
        arrivals.push_back({moment, std::move(key)});
        return *this;
    }

    void present(const Screen& screen) override { shown.push_back(screen); }
    // Only a key that arrives during the sleep ends it early.
    void sleepInSight(Clock& clock, Micros deadline) override {
        if (!arrivals.empty() && arrivals.front().moment > clock.now() && arrivals.front().moment < deadline) {
            clock.waitUntil(arrivals.front().moment);
            return;
        }
        clock.waitUntil(deadline);
    }
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        std::optional<Micros> until;
        if (deadline) until = real.now() + std::max(Micros{0}, *deadline - game->now());
        if (arrivals.empty() || (until && arrivals.front().moment > *until)) {
            if (!until) throw std::runtime_error("a key wait without end and no key to come");
            real.waitUntil(*until);
            return std::nullopt;
        }
        real.waitUntil(arrivals.front().moment);
        std::string key = arrivals.front().key;
        arrivals.pop_front();
        return key;
    }
    void discardWaiting() override {
        while (!arrivals.empty() && arrivals.front().moment <= real.now()) arrivals.pop_front();
    }

    struct Arrival {
        Micros moment;
        std::string key;
    };
    RealTime& real;
    Clock* game = nullptr;
    std::deque<Arrival> arrivals;
    std::vector<Screen> shown;
};

// A screen of the game's own: words, colours, a cursor, a palette mid-fade.
Screen gameScreen() {
    Screen screen;
    screen.print("Name? An");
    screen.setColour(Screen::kWhite);
    screen.writeAt(5, 10, "hot");
    screen.setPalette15(Rgb{20, 20, 20});
    screen.locate(1, 9);
    return screen;
}

bool sameScreen(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (!a.sameRow(row, b)) return false;
    }
    return a.palette15() == b.palette15() && a.row() == b.row() && a.column() == b.column();
}

struct Window {
    Window() {
        machine.game = &clock;
        clock.follow(window);
        window.show(log);
    }
    RealTime real;
    GameClock clock{real};
    Machine machine{real};
    LogWindow window{machine, machine, clock};
    MessageLog log = logOf(3);
    Screen screen = gameScreen();
};

TEST(LogWindow, CtrlPAtAKeyWaitShowsTheLogAndGivesTheScreenBack) {
    Window w;
    w.window.present(w.screen);
    w.machine.at(1s, "\x10").at(2s, kUp).at(3s, "x").at(4s, "a");
    const std::optional<std::string> key = w.window.readKey(std::nullopt);
    EXPECT_EQ(key, "a");  // neither the moving key nor the closing one reached the game
    ASSERT_EQ(w.machine.shown.size(), 4u);  // the game's, the log twice, the game's again
    EXPECT_EQ(rowOf(w.machine.shown[1], 3), "* line 3");
    EXPECT_TRUE(sameScreen(w.machine.shown[3], w.screen));
    EXPECT_FALSE(w.window.isOpen());
}

// The second key of two has half a second: the log open in between takes
// none of it.
TEST(LogWindow, ATimeWindowKeepsItsTimeWhileTheLogIsOpen) {
    Window w;
    w.window.present(w.screen);
    w.machine.at(100ms, "\x10").at(20s, "q").at(20s + 200ms, "A");
    EXPECT_EQ(w.window.readKey(w.clock.now() + 500ms), "A");
    EXPECT_EQ(w.clock.now(), 300ms);
}

// Ctrl-P during a pause: the log opens at once, the pause then runs the rest
// of its time, and the keys typed before Ctrl-P are still there for the game.
TEST(LogWindow, CtrlPInAPauseOpensTheLogAndThePauseGoesOn) {
    Window w;
    w.window.present(w.screen);
    w.machine.at(100ms, "t").at(200ms, "\x10").at(10s, kPageUp).at(15s, "q");
    w.clock.waitUntil(666ms);
    EXPECT_EQ(w.clock.now(), 666ms);
    EXPECT_EQ(w.real.now(), 15s + 466ms);  // the log's 14.8 s are out of the game's time
    ASSERT_GE(w.machine.shown.size(), 3u);
    EXPECT_TRUE(sameScreen(w.machine.shown.back(), w.screen));
    w.machine.at(16s, "z");
    EXPECT_EQ(w.window.readKey(std::nullopt), "t");
    EXPECT_EQ(w.window.readKey(std::nullopt), "z");
}

// Typed with the answer that starts the pause: the log opens at its start.
TEST(LogWindow, CtrlPTypedBeforeAPauseOpensTheLogInIt) {
    Window w;
    w.window.present(w.screen);
    w.machine.at(0s, "\x10").at(3s, "q");
    w.clock.waitUntil(666ms);
    EXPECT_EQ(w.real.now(), 3s + 666ms);
    EXPECT_EQ(rowOf(w.machine.shown[1], 30).substr(0, 9), "Log lines");
}

// A Ctrl-P typed while the game was busy (and its keys thrown away by the
// next prompt) still opens the log at that prompt.
TEST(LogWindow, CtrlPAmongTheKeysThrownAwayStillOpensTheLog) {
    Window w;
    w.window.present(w.screen);
    w.machine.at(0s, "x").at(0s, "\x10");
    w.window.discardWaiting();
    w.machine.at(5s, "q").at(6s, "b");
    EXPECT_EQ(w.window.readKey(std::nullopt), "b");
    EXPECT_EQ(rowOf(w.machine.shown[1], 30).substr(0, 9), "Log lines");
}

// The log may read its own keys from a source of their own (in a hosted
// game, the terminal's keyboard without the socket that keeps waking the
// game's key wait): only that source is asked while the log is open.
TEST(LogWindow, TheOpenLogReadsTheKeysItIsGivenForItself) {
    struct Keyboard final : KeySource {
        std::optional<std::string> readKey(std::optional<Micros>) override {
            if (keys.empty()) throw std::runtime_error("the log read past its own keys");
            ++reads;
            std::string key = keys.front();
            keys.pop_front();
            return key;
        }
        void discardWaiting() override {}
        std::deque<std::string> keys;
        int reads = 0;
    } keyboard;
    keyboard.keys = {std::string(kUp), "q"};
    RealTime real;
    GameClock clock{real};
    Machine machine{real};
    machine.game = &clock;
    LogWindow window{machine, machine, clock, &keyboard};
    clock.follow(window);
    MessageLog log = logOf(3);
    window.show(log);
    const Screen screen = gameScreen();
    window.present(screen);
    machine.at(1s, "\x10").at(2s, "a");
    EXPECT_EQ(window.readKey(std::nullopt), "a");
    EXPECT_EQ(keyboard.reads, 2) << "the moving key and the closing one";
    EXPECT_TRUE(sameScreen(machine.shown.back(), screen));
}

// Without a log to show (a game not yet built), Ctrl-P is a key like others.
TEST(LogWindow, WithoutALogCtrlPIsAKey) {
    RealTime real;
    GameClock clock{real};
    Machine machine{real};
    machine.game = &clock;
    LogWindow window{machine, machine, clock};
    machine.at(1s, "\x10");
    EXPECT_EQ(window.readKey(std::nullopt), "\x10");
}

}  // namespace
}  // namespace zem
