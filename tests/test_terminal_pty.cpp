// The ncurses terminal on a pseudo-terminal: what it sends and what it reads,
// without a terminal emulator. The test plays the terminal on the master side.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/escaped.h"
#include "console/game_clock.h"
#include "console/screen.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"

// Curses keeps, and never frees, the start of a screen it could not set up
// for an unknown terminal type; the leak checker of a sanitizer build is told
// so (the game itself leaves right after such a failure).
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }

namespace zem {
namespace {

std::string ext(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

class Pty {
public:
    explicit Pty(int rows = 30, int columns = 80) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        resize(rows, columns);
        output_ = ::fdopen(::dup(slave_), "w");
        input_ = ::fdopen(::dup(slave_), "r");
    }
    ~Pty() {
        std::fclose(output_);
        std::fclose(input_);
        ::close(slave_);
        ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the program has sent, once it has been quiet for a while.
    std::string sent(int quietMs = 30) {
        std::string bytes;
        for (;;) {
            pollfd wait{master_, POLLIN, 0};
            if (::poll(&wait, 1, quietMs) <= 0 || (wait.revents & POLLIN) == 0) return bytes;
            char buffer[4096];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    termios modes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    int slave() const { return slave_; }
    std::FILE* output() const { return output_; }
    std::FILE* input() const { return input_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
};

class TerminalOnPty : public ::testing::Test {
protected:
    TerminalOnPty() {
        ::setenv("TERM", "xterm-256color", 1);
        ::unsetenv("NO_COLOR");  // the tests that want it set it
    }
    ~TerminalOnPty() override { ::unsetenv("NO_COLOR"); }

    NcursesTerminal& start() {
        terminal_.emplace(clock_, TerminalEvents{-1, &resizes_, &continues_}, pty_.output(), pty_.input());
        return *terminal_;
    }
    static Screen titleLike() {
        Screen screen;
        screen.locate(1, 1);
        screen.print("ZEM V3.0");
        screen.locate(2, 1);
        screen.setColour(Screen::kWhite);
        screen.print("a line in white");
        screen.locate(30, 1);
        screen.setColour(Screen::kLightGrey);
        screen.print(std::string(79, '-'));
        return screen;
    }

    Pty pty_;
    SteadyClock clock_;
    volatile std::sig_atomic_t resizes_ = 0;
    volatile std::sig_atomic_t continues_ = 0;
    std::optional<NcursesTerminal> terminal_;
};

// The printable characters a terminal shows from the bytes, each with
// whether a rendition ("1" bold, "2" dim) is on: enough of the sequences
// curses sends to follow it.
std::vector<std::pair<char, bool>> shownWith(std::string_view bytes, const std::string& rendition) {
    std::vector<std::pair<char, bool>> shown;
    bool bold = false;  // the rendition followed
    const auto renditions = [&bold, &rendition](std::string_view parameters) {
        std::vector<std::string> numbers(1);
        for (char c : parameters) {
            if (c == ';') {
                numbers.emplace_back();
            } else {
                numbers.back() += c;
            }
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const std::string& n = numbers[i];
            if (n.empty() || n == "0" || n == "22") bold = false;
            if (n == rendition) bold = true;
            // An extended colour's own numbers are no renditions.
            if ((n == "38" || n == "48") && i + 1 < numbers.size()) i += numbers[i + 1] == "5" ? 2 : 4;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\x1b') {
            if (c >= 32 && c <= 126) shown.emplace_back(c, bold);
            continue;
        }
        if (i + 1 >= bytes.size()) break;
        const char kind = bytes[++i];
        if (kind == '[') {
            std::size_t end = i + 1;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'm') renditions(bytes.substr(i + 1, end - i - 1));
            i = end;
        } else if (kind == ']') {
            while (i + 1 < bytes.size() && bytes[i + 1] != '\a' && bytes[i + 1] != '\x1b') ++i;
            i += bytes[i + 1] == '\a' ? 1 : 2;  // past BEL or the string terminator
        } else if (kind == '(' || kind == ')') {
            ++i;  // the character set's name
        }
    }
    return shown;
}

std::vector<std::pair<char, bool>> shownBold(std::string_view bytes) { return shownWith(bytes, "1"); }

double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST_F(TerminalOnPty, NothingIsSentBeforeTheFirstScreenNorWhenNothingChanged) {
    NcursesTerminal& terminal = start();
    const std::string setUp = pty_.sent();
    EXPECT_EQ(setUp.find("\x1b[2J"), std::string::npos) << "no blank screen drawn before the game's first";
    EXPECT_NE(setUp.find("\x1b[?2004h"), std::string::npos);
    EXPECT_EQ(setUp.find("\x1b[1;24r"), std::string::npos) << "the size is the terminal's, not its type's";
    Screen screen = titleLike();
    terminal.present(screen);
    const std::string first = pty_.sent();
    EXPECT_NE(first.find("ZEM V3.0"), std::string::npos);
    terminal.present(screen);
    terminal.present(screen);
    EXPECT_EQ(pty_.sent(), "");

    // Every fade step sends the new colour 15 and writes the white cells
    // again (xterm recolours only what is written after the change), and
    // nothing else.
    for (int level : {10, 11, 12}) {
        screen.setPalette15(Rgb{level, level, level});
        terminal.present(screen);
        const std::string step = pty_.sent();
        EXPECT_NE(step.find("\x1b]4;15;rgb:"), std::string::npos) << escapedText(step);
        EXPECT_NE(step.find("a line in white"), std::string::npos) << escapedText(step);
        EXPECT_EQ(step.find("ZEM"), std::string::npos) << escapedText(step);
        EXPECT_EQ(step.find("---"), std::string::npos) << escapedText(step);
        EXPECT_LT(step.size(), 100u) << escapedText(step);
    }

    // A changed cell sends little more than that cell.
    screen.locate(5, 40);
    screen.print("Q");
    terminal.present(screen);
    const std::string one = pty_.sent();
    EXPECT_NE(one.find('Q'), std::string::npos);
    EXPECT_LT(one.size(), 64u) << one;
}

// A menu line offered on row 1 (its hot key white, the rest light grey) and
// a greyed-out save line on row 2 (light grey key, dark grey text).
Screen menuWithAGreyedOutLine(std::string_view key, std::string_view rest) {
    Screen screen;
    screen.locate(1, 1);
    screen.setColour(Screen::kWhite);
    screen.print(key);
    screen.setColour(Screen::kLightGrey);
    screen.print(rest);
    screen.locate(2, 1);
    screen.print("2");
    screen.setColour(Screen::kDarkGrey);
    screen.print(" - Save Player 2");
    return screen;
}

// Hot letters are bold as well as white wherever bold exists: xterm's white
// is hardly brighter than its light grey. A disabled save line's key is not.
TEST_F(TerminalOnPty, ColourFifteenIsBoldOnEveryTerminal) {
    const Screen screen = menuWithAGreyedOutLine("1", " - Save Player 1");
    for (const char* type : {"xterm-256color", "screen-256color", "xterm", "linux", "vt100"}) {
        SCOPED_TRACE(type);
        ::setenv("TERM", type, 1);
        start().present(screen);
        const std::vector<std::pair<char, bool>> shown = shownBold(pty_.sent());
        std::string bold;
        std::string plain;
        for (const auto& [ch, isBold] : shown) (isBold ? bold : plain) += ch;
        EXPECT_NE(bold.find('1'), std::string::npos) << "the offered line's key";
        EXPECT_EQ(bold.find("Save Player 1"), std::string::npos) << bold;
        EXPECT_NE(plain.find('2'), std::string::npos) << "the disabled line's key";
        EXPECT_NE(plain.find(" - Save Player 1"), std::string::npos) << plain;
    }
}

TEST_F(TerminalOnPty, FlowControlAndNonBlockingInputAreOffForTheRunAndPutBack) {
    termios before = pty_.modes();
    before.c_iflag |= IXON;
    ::tcsetattr(pty_.slave(), TCSANOW, &before);
    const int flags = ::fcntl(pty_.slave(), F_GETFL);
    ::fcntl(pty_.slave(), F_SETFL, flags | O_NONBLOCK);

    NcursesTerminal& terminal = start();
    EXPECT_EQ(pty_.modes().c_iflag & IXON, 0u);
    EXPECT_EQ(::fcntl(pty_.slave(), F_GETFL) & O_NONBLOCK, 0);
    // Waiting for a key sleeps: it does not spin on a read that never blocks.
    const double cpuBefore = cpuSeconds();
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{300'000}), std::nullopt);
    EXPECT_LT(cpuSeconds() - cpuBefore, 0.05);
    // Ctrl-S is a key like any other.
    pty_.type("\x13");
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{500'000}), "\x13");

    terminal.close();
    EXPECT_NE(pty_.modes().c_iflag & IXON, 0u);
    EXPECT_NE(::fcntl(pty_.slave(), F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(TerminalOnPty, EveryKeyPressIsOneKey) {
    NcursesTerminal& terminal = start();
    const auto key = [&] { return terminal.readKey(clock_.now() + Micros{500'000}); };
    pty_.type("\x1b[1;5C\x1bx\xc3\xa9q");
    EXPECT_EQ(key(), ext(0x74));
    EXPECT_EQ(key(), ext(0x2d));
    const std::optional<std::string> accented = key();
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->size(), 2u);
    EXPECT_EQ((*accented)[0], '\0');
    EXPECT_EQ(key(), "q");

    // Esc alone is Esc, after the short delay and not much later.
    pty_.type("\x1b");
    const Micros typed = clock_.now();
    EXPECT_EQ(key(), "\x1b");
    const Micros waited = clock_.now() - typed;
    EXPECT_GE(waited.count(), 20'000);
    EXPECT_LT(waited.count(), 200'000);

    // Written in two pieces, a sequence is still one key.
    pty_.type("\x1b[1;");
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{5'000}), std::nullopt);
    pty_.type("2A");
    EXPECT_EQ(key(), ext('H'));
}

TEST_F(TerminalOnPty, APasteIsOneKeyAndADiscardDropsItToItsEnd) {
    NcursesTerminal& terminal = start();
    EXPECT_NE(pty_.sent().find("\x1b[?2004h"), std::string::npos);
    const auto key = [&] { return terminal.readKey(clock_.now() + Micros{500'000}); };
    pty_.type("\x1b[200~some text\recho pasted\r\x1b[201~");
    EXPECT_EQ(key(), keys::kPaste);

    pty_.type("ab\x1b[200~half of a paste\r");
    terminal.discardWaiting();
    pty_.type("and the rest\recho pasted\r\x1b[201~z");
    EXPECT_EQ(key(), "z");
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{50'000}), std::nullopt);
}

TEST_F(TerminalOnPty, InputStillWaitingAtTheEndIsThrownAway) {
    NcursesTerminal& terminal = start();
    terminal.present(titleLike());
    pty_.type("x\recho typed ahead\r");
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{500'000}), "x");
    terminal.close();
    const std::string sent = pty_.sent();
    EXPECT_NE(sent.find("\x1b[?2004l"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[?1034h"), std::string::npos) << "meta mode is never switched on";
    const int flags = ::fcntl(pty_.slave(), F_GETFL);
    ::fcntl(pty_.slave(), F_SETFL, flags | O_NONBLOCK);
    char left[64];
    EXPECT_EQ(::read(pty_.slave(), left, sizeof left), -1);
    ::fcntl(pty_.slave(), F_SETFL, flags);
}

TEST_F(TerminalOnPty, AResizeWhileTooSmallIsTakenAtTheNextPresent) {
    pty_.resize(20, 70);
    NcursesTerminal& terminal = start();
    EXPECT_NE(pty_.sent().find("Please enlarge the terminal to 80x30 (it is now 70x20)"), std::string::npos);
    const Screen screen = titleLike();
    terminal.present(screen);
    pty_.type("k");  // a key at the request is not for the game
    EXPECT_EQ(terminal.readKey(clock_.now() + Micros{100'000}), std::nullopt);

    // The size changes during a pause, when nobody reads a key.
    pty_.resize(30, 80);
    resizes_ = resizes_ + 1;
    terminal.present(screen);
    const std::string redrawn = pty_.sent();
    EXPECT_NE(redrawn.find("ZEM V3.0"), std::string::npos);
    EXPECT_NE(redrawn.find("a line in white"), std::string::npos);

    // Several resizes between two presents: the last size counts.
    pty_.resize(25, 75);
    resizes_ = resizes_ + 1;
    pty_.resize(40, 100);
    resizes_ = resizes_ + 1;
    terminal.present(screen);
    EXPECT_NE(pty_.sent().find("ZEM V3.0"), std::string::npos);

    // A key wait notices a resize too.
    pty_.resize(20, 70);
    resizes_ = resizes_ + 1;
    EXPECT_EQ(terminal.readKey(clock_.now()), std::nullopt);
    EXPECT_NE(pty_.sent().find("it is now 70x20"), std::string::npos);
}

// The request always names the size the terminal has now, also when curses
// cannot hold that size; a terminal grown large enough shows the game.
TEST_F(TerminalOnPty, TheSizeMessageFollowsEveryResize) {
    const struct {
        int rows, columns;        // at the start
        int newRows, newColumns;  // after the resize
        const char* shown;
    } cases[] = {
        {20, 70, 25, 75, "Please enlarge the terminal to 80x30 (it is now 75x25)"},
        {5000, 79, 40000, 79, "Please enlarge the terminal to 80x30 (it is now 79x40000)"},
        {20, 70, 20, 40000, "Please enlarge the terminal to 80x30 (it is now 40000x20)"},
        {5000, 50, 10000, 10000, "ZEM V3.0"},
    };
    const Screen screen = titleLike();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        pty_.resize(c.rows, c.columns);
        start().present(screen);
        pty_.sent();
        pty_.resize(c.newRows, c.newColumns);
        resizes_ = resizes_ + 1;
        terminal_->present(screen);
        const std::string sent = pty_.sent();
        EXPECT_NE(sent.find(c.shown), std::string::npos) << escapedText(sent);
        const std::string before = "(it is now " + std::to_string(c.columns) + "x" + std::to_string(c.rows) + ")";
        EXPECT_EQ(sent.find(before), std::string::npos) << escapedText(sent);
    }
}

// While the terminal is too small the game's time stands still: a wait under
// way goes on once the screen is back and drawn, for the rest of its time.
// Keys typed at the enlarge request are dropped.
TEST_F(TerminalOnPty, AWaitStandsStillWhileTheTerminalIsTooSmall) {
    const struct {
        Micros shrinksAfter, growsAfter, wait;
    } cases[] = {{Micros{0}, Micros{300'000}, Micros{100'000}}, {Micros{100'000}, Micros{400'000}, Micros{300'000}}};
    int wake[2];
    ASSERT_EQ(::pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shrinksAfter.count());
        GameClock gameClock{clock_};
        terminal_.emplace(gameClock, TerminalEvents{wake[0], &resizes_, &continues_}, pty_.output(), pty_.input());
        gameClock.follow(*terminal_);
        terminal_->present(titleLike());
        pty_.sent();
        const auto resize = [&](int rows, int columns) {
            pty_.resize(rows, columns);
            resizes_ = resizes_ + 1;
            EXPECT_EQ(::write(wake[1], "w", 1), 1);
        };
        const Micros realStart = clock_.now();
        const Micros gameStart = gameClock.now();
        std::thread player([&] {
            std::this_thread::sleep_for(c.shrinksAfter);
            resize(20, 70);
            std::this_thread::sleep_for(c.growsAfter - c.shrinksAfter - Micros{50'000});
            pty_.type("k");
            std::this_thread::sleep_for(Micros{50'000});
            resize(30, 80);
        });
        gameClock.waitUntil(gameStart + c.wait);
        const Micros real = clock_.now() - realStart;
        const Micros game = gameClock.now() - gameStart;
        player.join();
        EXPECT_GE(real, c.growsAfter) << "the wait ended while the terminal was too small";
        EXPECT_GE(game, c.wait);
        EXPECT_LT(game, c.wait + Micros{150'000}) << "the time out of sight counted as the game's";
        const std::string sent = pty_.sent();
        const std::size_t request = sent.find("Please enlarge");
        EXPECT_NE(request, std::string::npos) << escapedText(sent);
        EXPECT_NE(sent.find("ZEM V3.0", request), std::string::npos) << "drawn again: " << escapedText(sent);
        EXPECT_EQ(terminal_->readKey(gameClock.now() + Micros{50'000}), std::nullopt);
        terminal_.reset();
    }
    ::close(wake[0]);
    ::close(wake[1]);
}

// A key typed while the game sleeps in sight ends the sleep early, so that
// whoever waits can look at it (the message log's Ctrl-P in a pause), and is
// kept for the game's next look; the sleep looked at nothing before it came.
TEST_F(TerminalOnPty, AKeyTypedInASleepEndsItEarlyAndIsKept) {
    int wake[2];
    ASSERT_EQ(::pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
    terminal_.emplace(clock_, TerminalEvents{wake[0], &resizes_, &continues_}, pty_.output(), pty_.input());
    terminal_->present(titleLike());
    const Micros start = clock_.now();
    std::thread player([&] {
        std::this_thread::sleep_for(Micros{100'000});
        pty_.type("k");
    });
    terminal_->sleepInSight(clock_, start + Micros{3'000'000});
    const Micros slept = clock_.now() - start;
    player.join();
    EXPECT_GE(slept, Micros{100'000});
    EXPECT_LT(slept, Micros{2'000'000}) << "the key did not end the sleep";
    EXPECT_EQ(terminal_->readKey(clock_.now()), "k");
    terminal_.reset();
    ::close(wake[0]);
    ::close(wake[1]);
}

TEST_F(TerminalOnPty, ABackFromAStopDrawsEverythingAgain) {
    NcursesTerminal& terminal = start();
    const Screen screen = titleLike();
    terminal.present(screen);
    pty_.sent();
    continues_ = continues_ + 1;
    terminal.present(screen);
    const std::string again = pty_.sent();
    EXPECT_NE(again.find("ZEM V3.0"), std::string::npos);
    EXPECT_NE(again.find("\x1b[?2004h"), std::string::npos);
}

// The parameters of every attribute sequence (ESC [ ... m) sent.
std::vector<int> attributeParameters(const std::string& sent) {
    std::vector<int> parameters;
    for (std::size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b[", at + 1)) {
        const std::size_t end = sent.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || sent[end] != 'm') continue;
        std::stringstream list(sent.substr(at + 2, end - at - 2));
        for (std::string number; std::getline(list, number, ';');) {
            if (!number.empty()) parameters.push_back(std::stoi(number));
        }
    }
    return parameters;
}

// A foreground of the eight or sixteen colours or of 256, or colour 15 redefined.
bool setsAColour(const std::string& sent) {
    for (const int p : attributeParameters(sent)) {
        if ((p >= 30 && p <= 38) || (p >= 90 && p <= 97)) return true;
    }
    return sent.find("\x1b]4;") != std::string::npos;
}

bool setsBold(const std::string& sent) {
    const std::vector<int> parameters = attributeParameters(sent);
    return std::find(parameters.begin(), parameters.end(), 1) != parameters.end();
}

// NO_COLOR set and not empty: the screen as on a terminal without colours
// (the white, hot letters bold as everywhere), and the fade never touches the
// palette.
TEST_F(TerminalOnPty, NoColorSetAndNotEmptyDrawsWithoutColours) {
    struct Case {
        const char* value;  // nullptr: not set
        bool colours;
    };
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"1", false}, Case{"no", false}}) {
        SCOPED_TRACE(c.value == nullptr ? "NO_COLOR not set" : std::string("NO_COLOR=") + c.value);
        if (c.value == nullptr) {
            ::unsetenv("NO_COLOR");
        } else {
            ::setenv("NO_COLOR", c.value, 1);
        }
        NcursesTerminal& terminal = start();
        Screen screen = titleLike();
        terminal.present(screen);
        screen.setPalette15(Rgb{10, 10, 10});
        terminal.present(screen);
        const std::string sent = pty_.sent();
        EXPECT_NE(sent.find("a line in white"), std::string::npos);
        EXPECT_EQ(setsAColour(sent), c.colours) << sent;
        EXPECT_TRUE(setsBold(sent)) << "white is bold, with colours or without: " << sent;
        terminal_.reset();
        pty_.sent();
    }
}

// Without colours an offered menu line and a greyed-out one still look
// different: the greyed-out line is dim where the terminal has dim, and has
// no bold anywhere, while the offered line's hot key is bold.
TEST_F(TerminalOnPty, WithoutColoursAGreyedOutLineLooksDifferentFromAnOfferedOne) {
    const Screen screen = menuWithAGreyedOutLine("3", " - Begin new game");
    struct Case {
        const char* type;
        const char* noColor;  // nullptr: not set
        bool dim;             // the terminal has dim
    };
    for (const Case c : {Case{"vt100", nullptr, false}, Case{"xterm-mono", nullptr, false}, Case{"vt220", nullptr, false},
                         Case{"xterm-256color", "1", true}, Case{"screen", "1", true}, Case{"linux", "1", true}}) {
        SCOPED_TRACE(std::string(c.type) + (c.noColor ? " NO_COLOR=1" : ""));
        ::setenv("TERM", c.type, 1);
        if (c.noColor == nullptr) {
            ::unsetenv("NO_COLOR");
        } else {
            ::setenv("NO_COLOR", c.noColor, 1);
        }
        start().present(screen);
        const std::string sent = pty_.sent();
        EXPECT_FALSE(setsAColour(sent)) << escapedText(sent);
        std::string bold, dim, plain;
        const std::vector<std::pair<char, bool>> bolds = shownBold(sent);
        const std::vector<std::pair<char, bool>> dims = shownWith(sent, "2");
        ASSERT_EQ(bolds.size(), dims.size());
        for (std::size_t i = 0; i < bolds.size(); ++i) {
            if (bolds[i].second) bold += bolds[i].first;
            if (dims[i].second) dim += dims[i].first;
            if (!bolds[i].second && !dims[i].second) plain += bolds[i].first;
        }
        EXPECT_EQ(bold, "3") << "only the offered line's hot key is bold";
        EXPECT_NE(plain.find(" - Begin new game"), std::string::npos) << plain;
        EXPECT_NE(plain.find('2'), std::string::npos) << "the greyed-out line's key is plain";
        if (c.dim) {
            EXPECT_EQ(dim, " - Save Player 2") << escapedText(sent);
        } else {
            EXPECT_EQ(dim, "");
            EXPECT_NE(plain.find(" - Save Player 2"), std::string::npos) << plain;
        }
        terminal_.reset();
        pty_.sent();
    }
}

// rxvt-unicode can redefine its colours but has no way to reset them.
TEST_F(TerminalOnPty, WithoutAPaletteResetColour15IsPutBackAsTheTerminalReportedIt) {
    ::setenv("TERM", "rxvt-unicode", 1);
    pty_.type("\x1b]4;15;rgb:8080/4040/2020\x1b\\");  // the answer, ready before the question
    NcursesTerminal& terminal = start();
    EXPECT_NE(pty_.sent().find("\x1b]4;15;?"), std::string::npos);
    Screen screen = titleLike();
    screen.setPalette15(Rgb{10, 10, 10});
    terminal.present(screen);
    EXPECT_NE(pty_.sent().find("\x1b]4;15;rgb:"), std::string::npos);
    EXPECT_NE(terminal.undoSequence().find("\x1b]4;15;rgb:8080/4040/2020\x1b\\"), std::string::npos);
    terminal.close();
    const std::string last = pty_.sent();
    EXPECT_NE(last.find("\x1b]4;15;rgb:8080/4040/2020\x1b\\"), std::string::npos) << last;
}

// xterm resets its palette with one sequence, which curses sends itself when
// it ends after a redefined colour: once, also after a stop and return.
TEST_F(TerminalOnPty, WithAPaletteResetThePaletteIsPutBackOnceAtTheEnd) {
    const std::string reset = "\x1b]104\x07";
    const auto count = [&reset](const std::string& text) {
        int found = 0;
        for (std::size_t at = text.find(reset); at != std::string::npos; at = text.find(reset, at + 1)) ++found;
        return found;
    };
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "after a stop" : "without a stop");
        NcursesTerminal& terminal = start();
        Screen screen = titleLike();
        screen.setPalette15(Rgb{10, 10, 10});
        terminal.present(screen);
        if (stopped) {
            continues_ = continues_ + 1;
            terminal.present(screen);
        }
        pty_.sent();
        terminal.close();
        EXPECT_EQ(count(pty_.sent()), 1);
        terminal_.reset();
    }
}

TEST_F(TerminalOnPty, AColourThatCannotBePutBackIsNeverRedefined) {
    ::setenv("TERM", "rxvt-unicode", 1);
    NcursesTerminal& terminal = start();  // nobody answers the question
    Screen screen = titleLike();
    std::string sent = pty_.sent();
    for (int step = 1; step <= 63; ++step) {
        screen.setPalette15(Rgb{step, step, step});
        terminal.present(screen);
        sent += pty_.sent(0);
    }
    EXPECT_EQ(terminal.undoSequence().find("\x1b]4;15;"), std::string::npos);
    terminal.close();
    sent += pty_.sent();
    EXPECT_EQ(sent.find("\x1b]4;15;rgb"), std::string::npos);
}

TEST_F(TerminalOnPty, AnInputThatCannotBeReadIsRefused) {
    std::FILE* writeOnly = ::fdopen(::open(::ttyname(pty_.slave()), O_WRONLY | O_NOCTTY), "w");
    ASSERT_NE(writeOnly, nullptr);
    try {
        NcursesTerminal terminal(clock_, {}, pty_.output(), writeOnly);
        ADD_FAILURE() << "a terminal whose keys cannot be read was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("not open for reading"), std::string::npos) << error.what();
    }
    std::fclose(writeOnly);
}

TEST_F(TerminalOnPty, ATerminalTooLargeForCursesIsNamedBySize) {
    const struct {
        int rows, columns;
        const char* named;
    } cases[] = {{30, 40000, "too large: 40000x30 characters"}, {30000, 30000, "too large: 30000x30000 characters"}};
    for (const auto& c : cases) {
        pty_.resize(c.rows, c.columns);
        try {
            start();
            ADD_FAILURE() << "a terminal of " << c.named << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

TEST_F(TerminalOnPty, ATerminalGrownTooLargeDuringTheGameKeepsItsLastSize) {
    NcursesTerminal& terminal = start();
    const Screen screen = titleLike();
    terminal.present(screen);
    pty_.sent();
    pty_.resize(30000, 30000);
    resizes_ = resizes_ + 1;
    terminal.present(screen);
    EXPECT_NE(pty_.sent().find("ZEM V3.0"), std::string::npos);
}

TEST_F(TerminalOnPty, ATerminalTypeIsNamedEscaped) {
    ::setenv("TERM", "bad\x1b]0;x\a", 1);
    try {
        start();
        ADD_FAILURE() << "an unknown terminal type was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot use a terminal of type bad\\x1b]0;x\\x07");
    }
}

}  // namespace
}  // namespace zem
