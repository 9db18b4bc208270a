#include "console/terminal/ncurses_terminal.h"

#define NCURSES_NOMACROS  // no getch, erase, timeout ... macros over our names
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace zem {

namespace {

constexpr int kWhite = Screen::kWhite;
constexpr int kWhitePair = kWhite + 1;  // pair n + 1 draws colour n on black
constexpr Rgb kFullWhite{63, 63, 63};
// The colour that stands for each shade of the stepped fade.
constexpr int kShadeColour[] = {0, Screen::kDarkGrey, Screen::kLightGrey, kWhite};

// The PC's extended key codes, for the keys a PC keyboard has.
struct PcKey {
    int code;
    char scan;
};
constexpr PcKey kPcKeys[] = {
    {KEY_UP, 'H'}, {KEY_DOWN, 'P'}, {KEY_LEFT, 'K'}, {KEY_RIGHT, 'M'}, {KEY_HOME, 'G'}, {KEY_END, 'O'},
    {KEY_PPAGE, 'I'}, {KEY_NPAGE, 'Q'}, {KEY_IC, 'R'}, {KEY_DC, 'S'}, {KEY_B2, 'L'}, {KEY_BTAB, '\x0f'},
    {KEY_F(1), ';'}, {KEY_F(2), '<'}, {KEY_F(3), '='}, {KEY_F(4), '>'}, {KEY_F(5), '?'}, {KEY_F(6), '@'},
    {KEY_F(7), 'A'}, {KEY_F(8), 'B'}, {KEY_F(9), 'C'}, {KEY_F(10), 'D'}, {KEY_F(11), '\x85'}, {KEY_F(12), '\x86'},
};

bool isPcScan(unsigned char byte) {
    return std::any_of(std::begin(kPcKeys), std::end(kPcKeys),
                       [byte](const PcKey& key) { return static_cast<unsigned char>(key.scan) == byte; });
}

// Every other curses key gets a second byte no PC key uses, counted from
// KEY_MIN, so that all the keys curses defines stay apart; only the extras a
// terminal adds past KEY_MAX can share a code among themselves.
char otherKeyByte(int code) {
    const int freeBytes = 256 - static_cast<int>(std::size(kPcKeys));
    int wanted = (code - KEY_MIN) % freeBytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (isPcScan(static_cast<unsigned char>(byte))) continue;
        if (wanted-- == 0) return static_cast<char>(byte);
    }
    return '\xff';
}

std::string extendedKey(char second) { return std::string(1, '\0') + second; }

std::string keyText(int code) {
    switch (code) {
        case '\r':
        case '\n':
        case KEY_ENTER:
            return keys::kEnter;
        case '\b':
        case 127:
        case KEY_BACKSPACE:
            return keys::kBackspace;
        default:
            break;
    }
    if (code >= 0 && code <= 255) return std::string(1, static_cast<char>(code));
    for (const PcKey& key : kPcKeys) {
        if (key.code == code) return extendedKey(key.scan);
    }
    return extendedKey(otherKeyByte(code));
}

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
    return name == nullptr || *name == '\0' ? std::string("(not set)") : std::string(name);
}

}  // namespace

NcursesTerminal::NcursesTerminal(Clock& clock) : clock_(clock) {
    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) throw std::runtime_error("cannot use a terminal of type " + terminalName());
    set_term(curses_);
    // Without cursor addressing (a "dumb" terminal) no screen can be drawn.
    if (capability("cup").empty()) {
        close();
        throw std::runtime_error("cannot use a terminal of type " + terminalName() + ": it cannot place the cursor");
    }
    cbreak();  // keeps Ctrl-C a signal, unlike raw mode
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    curs_set(1);
    chooseColours();
    fitToSize();
}

NcursesTerminal::~NcursesTerminal() { close(); }

void NcursesTerminal::chooseColours() {
    if (!has_colors() || start_color() != OK) return;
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
    if (colours_ == Colours::Sixteen && can_change_color()) {
        fade_ = Fade::Redefine;
        color_content(kWhite, &originalWhite_[0], &originalWhite_[1], &originalWhite_[2]);
    } else if (colours_ == Colours::Sixteen && COLORS >= 256) {
        fade_ = Fade::Nearest256;
    }
    wbkgdset(stdscr, ' ' | static_cast<chtype>(attributes(Screen::kLightGrey)));
}

unsigned long NcursesTerminal::attributes(int colour) const {
    colour &= 15;
    // With 16 colours the stepped fade redefines colour 15's pair instead.
    const bool stepped = colour == kWhite && fade_ == Fade::Steps && colours_ != Colours::Sixteen;
    const int shown = stepped ? kShadeColour[static_cast<int>(shade_)] : colour;
    switch (colours_) {
        case Colours::Sixteen:
            return COLOR_PAIR(shown + 1);
        case Colours::Eight:
            return COLOR_PAIR(shown % 8 + 1) | (shown >= 8 ? A_BOLD : A_NORMAL);
        case Colours::None:
            break;
    }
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

bool NcursesTerminal::sizeChanged() const {
    int lines = 0;
    int columns = 0;
    getmaxyx(stdscr, lines, columns);
    return lines != lines_ || columns != columns_;
}

// Every change of size draws the whole screen anew, from the last model.
void NcursesTerminal::fitToSize() {
    getmaxyx(stdscr, lines_, columns_);
    tooSmall_ = lines_ < Screen::kRows || columns_ < Screen::kColumns;
    clearok(curscr, TRUE);
    werase(stdscr);
    shownValid_ = false;
    if (tooSmall_) {
        showEnlargeRequest();
    } else {
        drawChanges();
    }
}

void NcursesTerminal::showEnlargeRequest() {
    const std::string request = "Please enlarge the terminal to " + std::to_string(Screen::kColumns) + "x" +
                                std::to_string(Screen::kRows) + " (it is now " + std::to_string(columns_) + "x" +
                                std::to_string(lines_) + ")";
    wattrset(stdscr, static_cast<int>(attributes(Screen::kLightGrey)));
    mvwaddnstr(stdscr, 0, 0, request.c_str(), columns_);
    wattrset(stdscr, A_NORMAL);
    wrefresh(stdscr);
}

void NcursesTerminal::present(const Screen& screen) {
    if (closed_) return;
    model_ = screen;
    if (sizeChanged()) {
        fitToSize();
    } else if (!tooSmall_) {
        drawChanges();
    }
}

void NcursesTerminal::drawChanges() {
    const bool paletteChanged = model_.palette15() != shownPalette_;
    if (paletteChanged) applyPalette(model_.palette15());
    for (int row = 0; row < Screen::kRows; ++row) {
        for (int column = 0; column < Screen::kColumns; ++column) {
            const Screen::Cell& cell = model_.cell(row + 1, column + 1);
            Screen::Cell& shown = shown_[row][column];
            const bool recoloured = paletteChanged && (cell.colour & 15) == kWhite;
            if (shownValid_ && cell == shown && !recoloured) continue;
            // The bottom-right cell reports an error for the cursor it cannot
            // advance; the character is drawn all the same.
            mvwaddch(stdscr, row, column, static_cast<chtype>(glyph(cell)));
            shown = cell;
        }
    }
    shownValid_ = true;
    shownPalette_ = model_.palette15();
    placeCursor();
    wrefresh(stdscr);
}

void NcursesTerminal::placeCursor() {
    wmove(stdscr, std::clamp(model_.row(), 1, Screen::kRows) - 1, std::clamp(model_.column(), 1, Screen::kColumns) - 1);
}

int NcursesTerminal::millisecondsUntil(std::optional<Micros> deadline) const {
    if (!deadline) return -1;  // wait as long as it takes
    const long long left = (*deadline - clock_.now()).count();
    if (left <= 0) return 0;
    // Rounded up: waking a little late is fine, early is not.
    return static_cast<int>(std::min<long long>((left + 999) / 1000, INT_MAX));
}

bool NcursesTerminal::inputClosed() const {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::optional<std::string> NcursesTerminal::readKey(std::optional<Micros> deadline) {
    if (closed_) return std::nullopt;
    for (;;) {
        wtimeout(stdscr, millisecondsUntil(deadline));
        const int code = wgetch(stdscr);
        if (code == KEY_RESIZE) {
            fitToSize();
            continue;
        }
        if (code == ERR) {
            if (deadline && clock_.now() >= *deadline) return std::nullopt;
            if (inputClosed()) throw std::runtime_error("the terminal has gone away");
            continue;
        }
        // Keys typed at the enlarge request are not meant for the game.
        if (tooSmall_) continue;
        return keyText(code);
    }
}

void NcursesTerminal::discardWaiting() {
    if (!closed_) flushinp();
}

std::string NcursesTerminal::undoSequence() const {
    std::string undo;
    if (fade_ == Fade::Redefine) {
        const std::string resetPalette = capability("oc");
        const std::string defineColour = capability("initc");
        if (!resetPalette.empty()) {
            undo += resetPalette;
        } else if (!defineColour.empty()) {
            const char* define = tiparm(defineColour.c_str(), kWhite, originalWhite_[0], originalWhite_[1],
                                        originalWhite_[2]);
            if (define != nullptr) undo += define;
        }
    }
    for (const char* name : {"op", "sgr0", "cnorm", "rmkx"}) undo += capability(name);
    const std::string leaveAlternate = capability("rmcup");
    undo += leaveAlternate.empty() ? std::string("\r\n") : leaveAlternate;
    return withoutPadding(undo);
}

void NcursesTerminal::close() {
    if (closed_ || curses_ == nullptr) return;
    closed_ = true;
    if (whiteRedefined_) init_color(kWhite, originalWhite_[0], originalWhite_[1], originalWhite_[2]);
    wattrset(stdscr, A_NORMAL);
    curs_set(1);
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
}

}  // namespace zem
