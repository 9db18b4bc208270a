#pragma once
// The screen model on a real text terminal through curses, and the
// terminal's keyboard as the game's key source.

#include <array>
#include <optional>
#include <string>

#include "console/platform.h"
#include "console/screen.h"

// curses' own types stay out of this header: its macros would leak into
// every file that includes it.
struct screen;

namespace zem {

class NcursesTerminal final : public Display, public KeySource {
public:
    // Starts curses on standard input and output; throws std::runtime_error
    // when the terminal type is unknown or cannot be driven.
    explicit NcursesTerminal(Clock& clock);
    ~NcursesTerminal() override;  // close()
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void present(const Screen& screen) override;
    std::optional<std::string> readKey(std::optional<Micros> deadline) override;
    void discardWaiting() override;

    // The bytes that undo what curses did to the terminal (palette, colours,
    // cursor, keypad mode, alternate screen), for a signal handler to write
    // where curses itself cannot run.
    std::string undoSequence() const;

    // Puts palette entry 15 back and ends curses; does nothing the second time.
    void close();

private:
    // How far the terminal can show the 16 colours.
    enum class Colours { Sixteen, Eight, None };
    // How palette entry 15 follows the model: the terminal's own palette
    // redefined, the nearest of 256 fixed colours, or four steps of grey.
    enum class Fade { Redefine, Nearest256, Steps };
    enum class Shade { Black, DarkGrey, LightGrey, White };
    using Cells = std::array<std::array<Screen::Cell, Screen::kColumns>, Screen::kRows>;

    void chooseColours();
    unsigned long glyph(const Screen::Cell& cell) const;
    unsigned long attributes(int colour) const;
    void applyPalette(Rgb rgb);
    bool sizeChanged() const;
    void fitToSize();
    void showEnlargeRequest();
    void drawChanges();
    void placeCursor();
    bool inputClosed() const;
    int millisecondsUntil(std::optional<Micros> deadline) const;

    Clock& clock_;
    ::screen* curses_ = nullptr;
    bool closed_ = false;

    Colours colours_ = Colours::None;
    Fade fade_ = Fade::Steps;
    std::array<short, 3> originalWhite_{};  // colour 15 as curses found it
    bool whiteRedefined_ = false;
    Shade shade_ = Shade::White;   // palette 15 in the stepped fade
    int whiteForeground_ = 15;     // palette 15 as a fixed colour of 256

    int lines_ = 0;
    int columns_ = 0;
    bool tooSmall_ = false;

    Screen model_;               // the latest screen the game presented
    Cells shown_{};              // what the terminal shows of it
    bool shownValid_ = false;    // false: everything is to be drawn
    Rgb shownPalette_{};         // palette 15 as the terminal shows it
};

}  // namespace zem
