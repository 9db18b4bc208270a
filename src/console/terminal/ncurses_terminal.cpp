// The ncurses backend: presents the screen model on a real terminal, sending
// only the cells that changed, and reads the keys.
#include "console/terminal/ncurses_terminal.h"

#define NCURSES_NOMACROS  // no getch, erase, timeout ... macros over our names
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "console/escaped.h"

namespace zem {

namespace {

constexpr int kWhite = Screen::kWhite;
constexpr int kWhitePair = kWhite + 1;  // pair n + 1 draws colour n on black
constexpr Rgb kFullWhite{63, 63, 63};
// The colour that stands for each shade of the stepped fade.
constexpr int kShadeColour[] = {0, Screen::kDarkGrey, Screen::kLightGrey, kWhite};

// The model's 0..63 per channel as curses' 0..1000.
short cursesLevel(int level) { return static_cast<short>((std::clamp(level, 0, 63) * 1000 + 31) / 63); }

int eightBit(int level) { return (std::clamp(level, 0, 63) * 255 + 31) / 63; }

// The xterm colours 16 to 255: a 6 x 6 x 6 cube, then 24 greys.
std::array<int, 3> xtermRgb(int index) {
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    static constexpr int kCubeLevels[] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

int nearestXtermColour(Rgb rgb) {
    const int want[] = {eightBit(rgb.red), eightBit(rgb.green), eightBit(rgb.blue)};
    int best = 16;
    int bestDistance = INT_MAX;
    for (int index = 16; index <= 255; ++index) {
        const std::array<int, 3> have = xtermRgb(index);
        int distance = 0;
        for (int i = 0; i < 3; ++i) distance += (have[i] - want[i]) * (have[i] - want[i]);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// A terminal string capability, or nothing where the terminal lacks it.
std::string capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
    return text;
}

// Terminfo padding ("$<5>") is a note for curses' output routine, not bytes
// for the terminal; a raw write must leave it out.
std::string withoutPadding(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::string terminalName() {
    const char* name = std::getenv("TERM");
    return name == nullptr || *name == '\0' ? std::string("(not set)") : escapedText(name);
}

// NO_COLOR set and not empty asks every program for no colour: the game is
// then drawn as on a terminal without colours (the hot letters bold).
bool noColourAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

// Bracketed paste: the terminal marks a paste, so that it is one key.
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";
// How long Esc waits for the rest of a sequence before it is Esc alone.
constexpr Micros kEscapeDelay{25'000};
// A paste that has gone quiet this long without its end is over.
constexpr Micros kPasteSilence{1'000'000};
// How long a terminal has to answer the question for its colour 15.
constexpr Micros kReplyWait{150'000};
// The largest terminal the game takes: curses' limit on a side, and cells
// far beyond any screen (curses would spend seconds and gigabytes on them).
constexpr int kLargestSide = 32767;
constexpr long long kLargestArea = 4'000'000;
// How often a wait for the screen to come back in sight looks at the size
// when no signal tells of a resize.
constexpr int kSizeLookMs = 100;

}  // namespace

NcursesTerminal::NcursesTerminal(Clock& clock, TerminalEvents events, std::FILE* output, std::FILE* input)
    : clock_(clock), events_(events), input_(fileno(input)), output_(fileno(output)), type_(terminalName()) {
    const int flags = ::fcntl(input_, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) {
        throw std::runtime_error("cannot read the keyboard: standard input is not open for reading");
    }
    const Size size = realSize();
    const auto tooLarge = [&size] {
        return std::runtime_error("the terminal is too large: " + std::to_string(size.columns) + "x" +
                                  std::to_string(size.lines) + " characters");
    };
    // Curses keeps every cell of the terminal in memory, and its sizes in a short.
    const bool tooLong = size.lines > kLargestSide || size.columns > kLargestSide;
    if (tooLong || static_cast<long long>(size.lines) * size.columns > kLargestArea) throw tooLarge();
    if (events_.resizes != nullptr) seenResizes_ = *events_.resizes;
    if (events_.continues != nullptr) seenContinues_ = *events_.continues;
    // The size comes from the terminal itself: LINES and COLUMNS left in the
    // environment by an earlier resize would freeze it.
    use_env(FALSE);
    use_tioctl(TRUE);
    curses_ = newterm(nullptr, output, input);
    if (curses_ == nullptr) throw std::runtime_error("cannot use a terminal of type " + type_);
    set_term(curses_);
    // Without cursor addressing (a "dumb" terminal) no screen can be drawn.
    if (capability("cup").empty()) {
        close();
        throw std::runtime_error("cannot use a terminal of type " + type_ + ": it cannot place the cursor");
    }
    cbreak();  // keeps Ctrl-C a signal, unlike raw mode
    noecho();
    nonl();
    takeInput();
    curs_set(1);
    chooseColours();
    send(kPasteOn);
    fitToSize();
}

NcursesTerminal::~NcursesTerminal() { close(); }

// Bytes of the game's own, between two updates of curses (whose output is
// sent by then), straight to the terminal.
void NcursesTerminal::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(output_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The game reads the keys itself, as they come: no flow
// control (Ctrl-S is a key like any other) and a blocking read.
void NcursesTerminal::takeInput() {
    termios modes{};
    if (::tcgetattr(input_, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP);
        ::tcsetattr(input_, TCSANOW, &modes);
        def_prog_mode();
    }
    inputFlags_ = ::fcntl(input_, F_GETFL);
    if (inputFlags_ != -1 && (inputFlags_ & O_NONBLOCK) != 0) ::fcntl(input_, F_SETFL, inputFlags_ & ~O_NONBLOCK);
}

void NcursesTerminal::chooseColours() {
    if (noColourAsked() || !has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS > 16) {
        colours_ = Colours::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS > 8) {
        colours_ = Colours::Eight;
    } else {
        return;
    }
    const int used = colours_ == Colours::Sixteen ? 16 : 8;
    for (int colour = 0; colour < used; ++colour) {
        init_pair(static_cast<short>(colour + 1), static_cast<short>(colour), COLOR_BLACK);
    }
    resetPalette_ = !capability("oc").empty();
    // The palette is redefined only where it can be put back as it was.
    if (colours_ == Colours::Sixteen && can_change_color() && (resetPalette_ || readOriginalWhite())) {
        fade_ = Fade::Redefine;
    } else if (colours_ == Colours::Sixteen && COLORS >= 256) {
        fade_ = Fade::Nearest256;
    }
    wbkgdset(stdscr, ' ' | static_cast<chtype>(attributes(Screen::kLightGrey)));
}

// Asks the terminal for its colour 15; keys typed meanwhile are kept.
bool NcursesTerminal::readOriginalWhite() {
    static constexpr char kQuestion[] = "\x1b]4;15;?\x1b\\";
    send(kQuestion);
    decoder_.expectPaletteReport();
    const Micros until = clock_.now() + kReplyWait;
    while (!decoder_.paletteReport() && clock_.now() < until) {
        if (!readInput(millisecondsUntil(until))) break;
    }
    if (!decoder_.paletteReport()) return false;
    originalWhite_ = *decoder_.paletteReport();
    return true;
}

// Colour 15 exactly as the terminal reported it.
std::string NcursesTerminal::originalWhiteSequence() const {
    return "\x1b]4;" + std::to_string(kWhite) + ";" + originalWhite_ + "\x1b\\";
}

unsigned long NcursesTerminal::attributes(int colour) const {
    colour &= 15;
    // With 16 colours the stepped fade redefines colour 15's pair instead.
    const bool stepped = colour == kWhite && fade_ == Fade::Steps && colours_ != Colours::Sixteen;
    const int shown = stepped ? kShadeColour[static_cast<int>(shade_)] : colour;
    // White is bold too: on some terminals it is hardly brighter than light
    // grey, and hot letters must stand out.
    const bool white = colour == kWhite && (fade_ != Fade::Steps || shade_ == Shade::White);
    switch (colours_) {
        case Colours::Sixteen: return COLOR_PAIR(shown + 1) | (white ? A_BOLD : A_NORMAL);
        case Colours::Eight: return COLOR_PAIR(shown % 8 + 1) | (shown >= 8 ? A_BOLD : A_NORMAL);
        case Colours::None: break;
    }
    // Without colours a greyed-out menu line must still look unlike an
    // offered one: dark grey is dim where the terminal has dim (curses sends
    // nothing where it has not), and only white is ever bold, so the offered
    // line keeps its bold key and the greyed-out line has no bold at all.
    if (shown == kWhite) return A_BOLD;
    return shown == Screen::kDarkGrey ? A_DIM : A_NORMAL;
}

unsigned long NcursesTerminal::glyph(const Screen::Cell& cell) const {
    const auto code = static_cast<unsigned char>(cell.ch);
    chtype ch = code >= 32 && code <= 126 ? code : '?';
    // Without colours nothing draws black on black, so black is a blank.
    const bool invisible = colours_ == Colours::None && (cell.colour & 15) == kWhite && shade_ == Shade::Black;
    if (invisible) ch = ' ';
    return ch | static_cast<chtype>(attributes(cell.colour));
}

void NcursesTerminal::applyPalette(Rgb rgb) {
    switch (fade_) {
        case Fade::Redefine:
            init_color(kWhite, cursesLevel(rgb.red), cursesLevel(rgb.green), cursesLevel(rgb.blue));
            whiteRedefined_ = true;
            return;
        case Fade::Nearest256: {
            // Full white is the terminal's own colour 15, like all other white.
            const int foreground = rgb == kFullWhite ? kWhite : nearestXtermColour(rgb);
            if (foreground != whiteForeground_) init_pair(kWhitePair, static_cast<short>(foreground), COLOR_BLACK);
            whiteForeground_ = foreground;
            return;
        }
        case Fade::Steps: {
            // The nearest of black, the two greys and white (0, 21, 42, 63).
            const int brightness = (rgb.red + rgb.green + rgb.blue) / 3;
            const auto shade = static_cast<Shade>(std::clamp((brightness + 10) / 21, 0, 3));
            const bool changed = shade != shade_;
            shade_ = shade;
            if (changed && colours_ == Colours::Sixteen) {
                init_pair(kWhitePair, static_cast<short>(kShadeColour[static_cast<int>(shade_)]), COLOR_BLACK);
            }
            return;
        }
    }
}

// Some terminals (xterm) recolour only what is written after their palette
// changed: curses is told that the white cells it sent are stale, so that it
// writes them again, a few dozen bytes a step.
void NcursesTerminal::rewriteWhiteCells() {
    for (int row = 0; row < Screen::kRows; ++row) {
        const Row cells = shown_.rowCells(row + 1);
        const auto white = [&cells](int column) {
            return (cells[static_cast<std::size_t>(column)].colour & 15) == kWhite;
        };
        for (int start = 0; start < Screen::kColumns; ++start) {
            if (!white(start)) continue;
            int end = start + 1;
            while (end < Screen::kColumns && white(end)) ++end;
            if (WINDOW* run = derwin(stdscr, 1, end - start, row, start)) {
                wredrawln(run, 0, 1);
                delwin(run);
            }
            start = end;
        }
    }
}

// A redefined colour pair recolours the cells on the terminal by itself; a
// redefined palette entry has them written again, and the cells whose
// attributes change (a stepped fade without 16 colours) are written anew.
void NcursesTerminal::showPalette(Rgb rgb) {
    const unsigned long whiteBefore = glyph(Screen::Cell{'x', kWhite});
    if (fade_ == Fade::Redefine && rgb != shownPalette_) rewriteWhiteCells();
    applyPalette(rgb);
    shownPalette_ = rgb;
    if (glyph(Screen::Cell{'x', kWhite}) == whiteBefore) return;
    for (int row = 0; row < Screen::kRows; ++row) {
        for (int column = 0; column < Screen::kColumns; ++column) {
            const Screen::Cell cell = shown_.cell(row + 1, column + 1);
            if ((cell.colour & 15) == kWhite) mvwaddch(stdscr, row, column, static_cast<chtype>(glyph(cell)));
        }
    }
}

NcursesTerminal::Size NcursesTerminal::realSize() const {
    winsize window{};
    if (::ioctl(output_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
        return {window.ws_row, window.ws_col};
    }
    if (curses_ != nullptr) return {LINES, COLS};
    return {};
}

// Curses keeps every cell in memory and its sizes in a short: on a terminal
// larger than it can hold, it holds no more than the game draws (the
// terminal's own size is still the one that counts and is named).
NcursesTerminal::Size NcursesTerminal::heldSize(Size real) {
    const bool holdable = real.lines <= kLargestSide && real.columns <= kLargestSide &&
                          static_cast<long long>(real.lines) * real.columns <= kLargestArea;
    if (holdable) return real;
    return {std::min(real.lines, Screen::kRows), std::min(real.columns, Screen::kColumns)};
}

// A resize or a return from a stop, noted by the signal handlers, is taken
// at the next present or key wait, whatever the game was doing meanwhile.
void NcursesTerminal::takeSignals() {
    if (events_.continues != nullptr && *events_.continues != seenContinues_) {
        seenContinues_ = *events_.continues;
        resume();
    }
    if (events_.resizes != nullptr && *events_.resizes != seenResizes_) {
        seenResizes_ = *events_.resizes;
        if (realSize() != size_) fitToSize();
    }
}

// Back from Ctrl-Z: the shell had the terminal, so everything is set up and
// drawn again (curses takes its own modes and screen back at the refresh).
void NcursesTerminal::resume() {
    endwin();
    send(kPasteOn);
    if (fade_ == Fade::Redefine) {
        const std::string define = capability("initc");
        const Rgb rgb = shownPalette_;
        const char* text = define.empty() ? nullptr
                                          : tiparm(define.c_str(), kWhite, cursesLevel(rgb.red), cursesLevel(rgb.green),
                                                   cursesLevel(rgb.blue));
        if (text != nullptr) send(withoutPadding(text));
    }
    fitToSize();
}

// Every change of size draws the whole screen anew, from the last model.
void NcursesTerminal::fitToSize() {
    size_ = realSize();
    const Size held = heldSize(size_);
    if (held.lines != LINES || held.columns != COLS) resize_term(held.lines, held.columns);
    tooSmall_ = size_.lines < Screen::kRows || size_.columns < Screen::kColumns;
    clearok(curscr, TRUE);
    werase(stdscr);
    drawn_ = false;
    if (tooSmall_) {
        showEnlargeRequest();
    } else if (seenPresent_) {
        drawAll();
    }
}

void NcursesTerminal::showEnlargeRequest() {
    const std::string request = "Please enlarge the terminal to " + std::to_string(Screen::kColumns) + "x" +
                                std::to_string(Screen::kRows) + " (it is now " + std::to_string(size_.columns) + "x" +
                                std::to_string(size_.lines) + ")";
    wattrset(stdscr, static_cast<int>(attributes(Screen::kLightGrey)));
    mvwaddnstr(stdscr, 0, 0, request.c_str(), COLS);
    wattrset(stdscr, A_NORMAL);
    wrefresh(stdscr);
}

void NcursesTerminal::present(const Screen& screen) {
    if (closed_) return;
    takeSignals();
    seenPresent_ = true;
    bool changed = false;
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (screen.sameRow(row, shown_)) continue;
        if (drawn_) drawRowChanges(row, screen);
        changed = true;
    }
    if (changed) shown_ = screen;
    palette_ = screen.palette15();
    const int row = std::clamp(screen.row(), 1, Screen::kRows);
    const int column = std::clamp(screen.column(), 1, Screen::kColumns);
    const bool moved = row != cursorRow_ || column != cursorColumn_;
    cursorRow_ = row;
    cursorColumn_ = column;
    if (tooSmall_) return;
    if (!drawn_) {
        drawAll();
        return;
    }
    const bool recoloured = palette_ != shownPalette_;
    if (recoloured) showPalette(palette_);
    if (!changed && !recoloured && !moved) return;  // nothing to send
    placeCursor();
    wrefresh(stdscr);
}

void NcursesTerminal::drawRowChanges(int row, const Screen& screen) {
    const Row cells = screen.rowCells(row);
    const Row kept = shown_.rowCells(row);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column] == kept[column]) continue;
        // The bottom-right cell reports an error for the cursor it cannot
        // advance; the character is drawn all the same.
        mvwaddch(stdscr, row - 1, static_cast<int>(column), static_cast<chtype>(glyph(cells[column])));
    }
}

void NcursesTerminal::drawAll() {
    showPalette(palette_);
    for (int row = 0; row < Screen::kRows; ++row) {
        chtype line[Screen::kColumns];
        for (int column = 0; column < Screen::kColumns; ++column) {
            line[column] = static_cast<chtype>(glyph(shown_.cell(row + 1, column + 1)));
        }
        mvwaddchnstr(stdscr, row, 0, line, Screen::kColumns);
    }
    drawn_ = true;
    placeCursor();
    wrefresh(stdscr);
}

void NcursesTerminal::placeCursor() { wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1); }

int NcursesTerminal::millisecondsUntil(std::optional<Micros> deadline) const {
    if (!deadline) return -1;  // wait as long as it takes
    return millisecondsBetween(clock_.now(), *deadline);
}

int NcursesTerminal::millisecondsBetween(Micros now, Micros deadline) {
    const long long left = (deadline - now).count();
    if (left <= 0) return 0;
    // Rounded up: waking a little late is fine, early is not.
    return static_cast<int>(std::min<long long>((left + 999) / 1000, INT_MAX));
}

bool NcursesTerminal::inSight() {
    if (closed_) return true;
    takeSignals();
    return !tooSmall_;
}

// Keys typed meanwhile are read in and kept for the game's next look; they
// end the sleep early, so that whoever waits can look at them (the message
// log's Ctrl-P during a pause).
void NcursesTerminal::sleepInSight(Clock& clock, Micros deadline) {
    if (events_.wake < 0) {
        clock.waitUntil(deadline);
        return;
    }
    while (inSight()) {
        const Micros now = clock.now();
        if (now >= deadline) return;
        const unsigned long readsBefore = inputReads_;
        readInput(millisecondsBetween(now, deadline));
        if (inputReads_ != readsBefore) return;
    }
}

void NcursesTerminal::waitForSight() {
    while (!inSight()) {
        // Without word of resizes the size is looked at now and then.
        if (events_.resizes == nullptr && realSize() != size_) fitToSize();
        if (tooSmall_) readInput(events_.wake >= 0 ? -1 : kSizeLookMs);
        // Keys typed at the enlarge request are not meant for the game.
        decoder_.discard();
    }
}

void NcursesTerminal::emptyWakePipe() {
    char sink[64];
    while (::read(events_.wake, sink, sizeof sink) > 0) {}
}

// Waits up to the time given (-1: without end) for input or a signal's wake
// call; feeds what arrives to the decoder. False when the time ran out.
bool NcursesTerminal::readInput(int timeoutMs, bool withOther) {
    pollfd waits[3] = {{input_, POLLIN, 0}, {events_.wake, POLLIN, 0}, {withOther ? other_ : -1, POLLIN, 0}};
    // A descriptor of -1 is left out by poll.
    const int ready = ::poll(waits, withOther && other_ >= 0 ? 3 : events_.wake >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) return true;
        throw std::runtime_error("the terminal has gone away");
    }
    if (ready == 0) return false;
    otherReady_ = withOther && other_ >= 0 && (waits[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (events_.wake >= 0 && (waits[1].revents & POLLIN) != 0) emptyWakePipe();
    if ((waits[0].revents & POLLNVAL) != 0) throw std::runtime_error("the terminal has gone away");
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return true;
    char bytes[4096];
    const ssize_t got = ::read(input_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // End of input or a read error: nobody is at the keyboard any more.
    if (got <= 0) throw std::runtime_error("the terminal has gone away");
    const bool wasHolding = decoder_.waitingForMore();
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
    ++inputReads_;
    lastInput_ = clock_.now();
    if (!wasHolding && decoder_.waitingForMore()) heldSince_ = lastInput_;
    return true;
}

std::optional<std::string> NcursesTerminal::readKey(std::optional<Micros> deadline) {
    return readKeyOf(deadline, true);
}

std::optional<std::string> NcursesTerminal::readKeyOf(std::optional<Micros> deadline, bool withOther) {
    if (closed_) return std::nullopt;
    for (;;) {
        takeSignals();
        if (auto key = decoder_.next()) {
            // Keys typed at the enlarge request are not meant for the game.
            if (tooSmall_) continue;
            return key;
        }
        const Micros now = clock_.now();
        if (decoder_.waitingForMore() && now >= heldSince_ + kEscapeDelay) {
            decoder_.expire();
            continue;
        }
        if (decoder_.inPaste() && now >= lastInput_ + kPasteSilence) {
            decoder_.endPaste();
            continue;
        }
        std::optional<Micros> until = deadline;
        if (decoder_.waitingForMore()) until = std::min(until.value_or(Micros::max()), heldSince_ + kEscapeDelay);
        if (decoder_.inPaste()) until = std::min(until.value_or(Micros::max()), lastInput_ + kPasteSilence);
        const bool expired = deadline && now >= *deadline;
        if (!readInput(millisecondsUntil(until), withOther) && expired) return std::nullopt;
        if (otherReady_) {
            otherReady_ = false;
            if (auto key = decoder_.next(); key && !tooSmall_) return key;
            return std::nullopt;
        }
        if (expired && !decoder_.waitingForMore()) {
            // Looked once more after the deadline: only a key already there counts.
            if (auto key = decoder_.next(); key && !tooSmall_) return key;
            return std::nullopt;
        }
    }
}

// Reads whatever has arrived, without waiting.
void NcursesTerminal::drainInput() {
    for (int rounds = 0; rounds < 1000; ++rounds) {
        pollfd input{input_, POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return;
        if (!readInput(0)) return;
    }
}

void NcursesTerminal::discardWaiting() {
    if (closed_) return;
    drainInput();
    decoder_.discard();
}

// A paste still arriving when the game ends is read to its end, so that
// none of it reaches the shell.
void NcursesTerminal::finishPaste() {
    const Micros until = clock_.now() + 2 * kPasteSilence;
    try {
        drainInput();
        while (decoder_.inPaste() && clock_.now() < until) {
            if (!readInput(millisecondsUntil(std::min(until, lastInput_ + kPasteSilence / 4)))) break;
        }
    } catch (const std::runtime_error&) {
        // The terminal is gone: nothing more can arrive.
    }
}

std::string NcursesTerminal::undoSequence() const {
    std::string undo;
    if (fade_ == Fade::Redefine) {
        undo += resetPalette_ ? capability("oc") : originalWhiteSequence();
    }
    for (const char* name : {"op", "sgr0", "cnorm", "rmkx"}) undo += capability(name);
    undo += kPasteOff;
    const std::string leaveAlternate = capability("rmcup");
    undo += leaveAlternate.empty() ? std::string("\r\n") : leaveAlternate;
    return withoutPadding(undo);
}

void NcursesTerminal::close() {
    if (closed_ || curses_ == nullptr) return;
    closed_ = true;
    finishPaste();
    // Where the terminal can reset its palette, curses' end does so itself
    // after any colour it redefined.
    if (whiteRedefined_ && !resetPalette_) send(originalWhiteSequence());
    send(kPasteOff);
    wattrset(stdscr, A_NORMAL);
    curs_set(1);
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
    if (inputFlags_ != -1) ::fcntl(input_, F_SETFL, inputFlags_);
    // What was typed into the game is not meant for the shell.
    ::tcflush(input_, TCIFLUSH);
}

}  // namespace zem
