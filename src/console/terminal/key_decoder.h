#pragma once
// Turns the bytes a terminal sends into the game's keys. One key press is one
// key however many bytes it takes: a UTF-8 character, an escape sequence with
// its parameters, Alt with a key (Esc and the key), a whole bracketed paste.
// The keys a PC keyboard has get the PC's extended codes; every other
// sequence becomes an extended key of its own, so none of them can ever match
// a single-letter option or be typed into a name. Mouse and focus reports are
// taken whole and dropped: they are not key presses.
//
// The decoder keeps no time: its owner reads the bytes, and tells it when a
// held Esc (or the start of a sequence) has waited long enough to be a key of
// its own.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

namespace keys {
// A bracketed paste, whatever it held: one key.
inline const std::string kPaste = std::string("\0\xff", 2);
}  // namespace keys

class KeyDecoder {
public:
    void feed(std::string_view bytes);

    // The next whole key, or nothing while the bytes held are not yet a key.
    std::optional<std::string> next();

    // True while bytes are held that the next byte could still complete:
    // Esc (alone, or the start of a sequence) or part of a UTF-8 character.
    bool waitingForMore() const;
    // The bytes held will not be completed (the escape delay has passed):
    // they become a key as they are, Esc alone becomes Esc.
    void expire();

    // A bracketed paste has begun and its end has not arrived yet.
    bool inPaste() const { return inPaste_; }
    // The end of a paste never came: the paste ends here.
    void endPaste();

    // Drops every key held. A paste under way is dropped to its end,
    // whenever that arrives; a key whose bytes are still arriving is kept.
    void discard();

    // Palette entry 15 as the terminal reported it (OSC 4), its colour as
    // the terminal wrote it ("rgb:RRRR/GGGG/BBBB"), once such a report has
    // been read. Reports are looked for only after expectPaletteReport(),
    // since Esc ] is otherwise Alt+].
    void expectPaletteReport() { expectReport_ = true; }
    std::optional<std::string> paletteReport() const { return palette_; }

private:
    enum class Kind { Incomplete, Key, Nothing };
    struct Parsed {
        Kind kind = Kind::Incomplete;
        std::size_t length = 0;
        std::string key;
    };

    void decode();
    bool takePaste();
    Parsed parse(std::string_view bytes) const;
    Parsed parseEscape(std::string_view bytes) const;
    Parsed parseReport(std::string_view bytes) const;
    void readReport(std::string_view report);

    std::string held_;
    std::deque<std::string> keys_;
    bool inPaste_ = false;
    bool dropPaste_ = false;
    bool expectReport_ = false;
    std::optional<std::string> palette_;
};

// Palette entry 15 from an OSC 4 reply ("4;15;rgb:RRRR/GGGG/BBBB"), on the
// 0..1000 scale of curses.
std::optional<std::array<short, 3>> paletteFromReport(std::string_view report);

}  // namespace zem
