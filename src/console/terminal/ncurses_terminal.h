#pragma once
// The screen model on a real text terminal through curses, and the
// terminal's keyboard as the game's key source.

#include <array>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/screen.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_guard.h"

// curses' own types stay out of this header: its macros would leak into
// every file that includes it.
struct screen;

namespace zem {

class NcursesTerminal final : public Display, public KeySource {
public:
    // Starts curses on the given terminal (standard input and output for the
    // game); throws std::runtime_error when the terminal type is unknown or
    // cannot be driven, the input cannot be read, or the terminal is too
    // large. `events` tells of resizes and returns from a stop.
    explicit NcursesTerminal(Clock& clock, TerminalEvents events = {}, std::FILE* output = stdout,
                             std::FILE* input = stdin);
    ~NcursesTerminal() override;  // close()
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    // Sends only what changed since the last present: nothing at all when
    // nothing did.
    void present(const Screen& screen) override;
    // Out of sight while the terminal is too small for the screen.
    bool inSight() override;
    void sleepInSight(Clock& clock, Micros deadline) override;
    void waitForSight() override;
    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override;
    // A key wait also ends, without a key, when this descriptor turns
    // readable (-1: none), so that a program waiting on the keyboard and on
    // a socket at once reads the socket itself.
    void alsoWakeOn(int descriptor) { other_ = descriptor; }
    // The same keys, read without waking on that descriptor: for a reader
    // that has no use for the socket meanwhile (the message log, open on
    // this terminal alone), so that its wait does not end again and again.
    KeySource& keyboardAlone() { return keyboard_; }

    // The bytes that undo what the game did to the terminal (palette,
    // colours, cursor, keypad mode, bracketed paste, alternate screen), for a
    // signal handler to write where curses itself cannot run.
    std::string undoSequence() const;

    // Puts palette entry 15 back, ends curses and the game's terminal modes,
    // and throws away the input still waiting; does nothing the second time.
    void close();

private:
    // How far the terminal can show the 16 colours.
    enum class Colours { Sixteen, Eight, None };
    // How palette entry 15 follows the model: the terminal's own palette
    // redefined, the nearest of 256 fixed colours, or four steps of grey.
    enum class Fade { Redefine, Nearest256, Steps };
    enum class Shade { Black, DarkGrey, LightGrey, White };
    using Row = std::array<Screen::Cell, Screen::kColumns>;
    struct Size {
        int lines = 0;
        int columns = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    void send(std::string_view bytes) const;
    void takeInput();
    void chooseColours();
    bool readOriginalWhite();
    std::string originalWhiteSequence() const;
    unsigned long glyph(const Screen::Cell& cell) const;
    unsigned long attributes(int colour) const;
    void applyPalette(Rgb rgb);
    void rewriteWhiteCells();
    void showPalette(Rgb rgb);
    Size realSize() const;
    static Size heldSize(Size real);
    void takeSignals();
    void resume();
    void fitToSize();
    void showEnlargeRequest();
    void drawAll();
    void drawRowChanges(int row, const Screen& screen);  // row 1 to 30
    void placeCursor();
    bool readInput(int timeoutMs, bool withOther = false);
    void emptyWakePipe();
    void drainInput();
    void finishPaste();
    int millisecondsUntil(std::optional<Micros> deadline) const;
    static int millisecondsBetween(Micros now, Micros deadline);

    Clock& clock_;
    TerminalEvents events_;
    int input_ = -1;
    int output_ = -1;
    int inputFlags_ = -1;  // as found, put back by close()
    ::screen* curses_ = nullptr;
    bool closed_ = false;
    std::string type_;

    Colours colours_ = Colours::None;
    Fade fade_ = Fade::Steps;
    std::string originalWhite_;  // colour 15 as the terminal reported it
    bool resetPalette_ = false;  // the terminal can put its whole palette back
    bool whiteRedefined_ = false;
    Shade shade_ = Shade::White;  // palette 15 in the stepped fade
    int whiteForeground_ = 15;    // palette 15 as a fixed colour of 256

    Size size_;
    bool tooSmall_ = false;
    std::sig_atomic_t seenResizes_ = 0;
    std::sig_atomic_t seenContinues_ = 0;

    Screen shown_;       // the latest screen the game presented
    Rgb palette_{};      // its palette 15
    int cursorRow_ = 1;  // and its cursor
    int cursorColumn_ = 1;
    bool seenPresent_ = false;  // nothing is drawn before the game's first screen
    bool drawn_ = false;        // false: the terminal shows nothing of it yet
    Rgb shownPalette_{};        // palette 15 as the terminal shows it

    KeyDecoder decoder_;
    Micros heldSince_{0};  // when the held start of a sequence arrived
    Micros lastInput_{0};
    int other_ = -1;  // see alsoWakeOn
    struct Keyboard final : KeySource {
        explicit Keyboard(NcursesTerminal& terminal) : terminal_(terminal) {}
        std::optional<std::string> readKey(std::optional<Micros> deadline) override {
            return terminal_.readKeyOf(deadline, false);
        }
        void discardWaiting() override { terminal_.discardWaiting(); }
        NcursesTerminal& terminal_;
    };
    Keyboard keyboard_{*this};
    std::optional<std::string> readKeyOf(std::optional<Micros> deadline, bool withOther);
    bool otherReady_ = false;       // it turned readable in the last wait
    unsigned long inputReads_ = 0;  // reads that brought bytes
};

}  // namespace zem
