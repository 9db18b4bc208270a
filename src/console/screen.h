#pragma once
// The game's text screen: 80 x 30 cells of a character and a colour, a cursor,
// an active text region that scrolls, and the adjustable palette entry behind
// colour 15. Everything the game shows is written here; a terminal backend
// presents it and tests read it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

struct Rgb {
    int red = 63;
    int green = 63;
    int blue = 63;  // each 0 to 63
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Told of each row of the message area (rows 1 to 28) once the screen is
// done with what was written there: the line ended, or the row is blanked
// or scrolled away with words not yet told. A message log keeps them.
class RowListener {
public:
    virtual ~RowListener() = default;
    // The row's 80 characters, trailing blanks dropped.
    virtual void rowFinished(int row, std::string_view text) = 0;
    // Rows top + 1 to bottom have moved up one row.
    virtual void rowsScrolled(int top, int bottom) = 0;
    // Rows top to bottom are blank now.
    virtual void rowsBlanked(int top, int bottom) = 0;
};

class Screen {
public:
    static constexpr int kRows = 30;
    static constexpr int kColumns = 80;
    static constexpr int kLightGrey = 7;
    static constexpr int kDarkGrey = 8;
    static constexpr int kWhite = 15;
    static constexpr int kMessageRows = 28;  // the rows a RowListener hears of

    struct Cell {
        char ch = ' ';
        std::uint8_t colour = kLightGrey;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    Screen();

    // Whole screen as the region, everything blank, cursor home, colour 7.
    void reset();

    // 0 to 15; other values are taken modulo 16.
    void setColour(int colour) { colour_ = static_cast<std::uint8_t>(((colour % 16) + 16) % 16); }
    int colour() const { return colour_; }

    // Rows and columns are 1-based; positions off the screen are pulled onto it.
    void locate(int row, int column) {
        row_ = std::clamp(row, 1, kRows);
        column_ = std::clamp(column, 1, kColumns);
    }
    int row() const { return row_; }
    int column() const { return std::min(column_, kColumns); }  // 1 to 80

    // The cursor as it stands, column 81 while a wrap is pending after
    // writing column 80: what a caller keeps to put the cursor back exactly.
    struct Cursor {
        int row = 1;
        int column = 1;  // 1 to 81
    };
    Cursor cursor() const { return {row_, column_}; }
    void setCursor(Cursor cursor) {
        row_ = std::clamp(cursor.row, 1, kRows);
        column_ = std::clamp(cursor.column, 1, kColumns + 1);
    }
    // Where the next printed character goes: after column 80 that is column 1
    // of the next row, or of the same row once the region has scrolled up.
    Cursor nextCharacterPosition() const;
    // How often the active region has scrolled so far, so that a position
    // kept in it can follow the text upwards.
    long scrolls() const { return scrolls_; }

    // Prints at the cursor in the current colour, wrapping at column 80 and
    // scrolling the active region when a line passes its last row. Every text
    // the game prints in the message area goes this way. (Written here, where
    // a caller's text of a known length becomes a copy of that length.)
    //
    // Where a row listener is told of the message rows, the screen notes
    // each row written since the listener last heard of it.
    void print(std::string_view text) {
        if (!watched_) return;
        while (!text.empty()) {
            if (column_ > kColumns) newLine();
            const std::size_t n = putInRow(row_, column_, text);
            column_ += static_cast<int>(n);
            text.remove_prefix(n);
        }
    }
    // Prints at the cursor without wrapping: what passes column 80 is dropped.
    void printClipped(std::string_view text);
    void newLine();
    // Writes text at a place, pulled onto the screen as locate does, in the
    // current colour, without moving the cursor or scrolling; what passes
    // column 80 is dropped. The status panel is drawn this way.
    void writeAt(int row, int column, std::string_view text) {
        putInRow(std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns), text);
    }

    // Selects rows top to bottom as the active region and homes the cursor in it.
    void setRegion(int top, int bottom) {
        top_ = std::clamp(top, 1, kRows);
        bottom_ = std::clamp(bottom, top_, kRows);
        row_ = top_;
        column_ = 1;
    }
    int regionTop() const { return top_; }
    int regionBottom() const { return bottom_; }
    // Blanks the active region and homes the cursor in it.
    void clearRegion();
    // Blanks one row, leaving the region and the cursor as they are.
    void clearRow(int row);

    void setPalette15(Rgb rgb);
    Rgb palette15() const { return palette15_; }

    // A screen no one watches (a battle played only to be counted) shows
    // nothing: its cells stay blank, and printing, new lines and blanking
    // leave it as it is (the cursor does not move, nothing scrolls). Placing
    // the cursor, the region, the colour and the palette are still taken, as
    // they cost nothing. Nothing the game decides reads a screen, so a battle
    // goes the same whether or not it is watched. A screen is watched until
    // told otherwise; telling it either way blanks it.
    void setWatched(bool watched);
    bool watched() const { return watched_; }
    // Who is told of the message rows (nobody: null). A copy of the screen
    // tells nobody.
    void tellRows(RowListener* listener) { listener_ = {listener, this}; }
    // Tells the listener of every message row written and not yet told, top
    // to bottom, as if each line had ended there.
    void finishOpenRows();
    // Whether a row holds words the listener has not heard of yet.
    bool rowOpen(int row) const { return row >= 1 && row <= kRows && (open_ & rowBit(row)) != 0; }

    Cell cell(int row, int column) const;
    std::array<Cell, kColumns> rowCells(int row) const;  // the 80 cells of a row
    std::string rowText(int row) const;                  // the 80 characters of a row
    // Whether a row (1 to 30) holds the same cells as that row of another screen.
    bool sameRow(int row, const Screen& other) const;

private:
    // Puts as much of the text as fits from the column (1 to 80) to the end of
    // the row (1 to 30), in the current colour; returns how many it put.
    std::size_t putInRow(int row, int column, std::string_view text) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1));
        if (!watched_) return n;
        const std::size_t first = at(row, column);
        std::copy_n(text.data(), n, &chars_[first]);
        std::fill_n(&colours_[first], n, colour_);
        open_ |= rowBit(row);
        return n;
    }
    static std::uint32_t rowBit(int row) { return std::uint32_t{1} << (row - 1); }
    // Tells the listener of a row's words, if it has any not yet told.
    void finishRow(int row) {
        if ((open_ & rowBit(row)) != 0 && tells()) tellRow(row);
    }
    void tellRow(int row);
    // Blanks rows top to bottom.
    void blankRows(int top, int bottom);
    void scrollRegion();

    // The place of a cell (row 1 to 30, column 1 to 80) in the planes.
    static std::size_t at(int row, int column) { return static_cast<std::size_t>((row - 1) * kColumns + (column - 1)); }

    // The cells as two planes, characters and colours, each row after row: a
    // stretch of text is one copy and one fill, a row is blanked in a few
    // wide stores, and a region of rows, which lies in one piece, is
    // scrolled in one step. Each plane starts on a cache line, so that the
    // stores of a row (80 bytes, five of 16) never straddle two lines.
    static constexpr std::size_t kCells = kRows * kColumns;
    alignas(64) std::array<char, kCells> chars_{};
    alignas(64) std::array<std::uint8_t, kCells> colours_{};
    int row_ = 1;
    int column_ = 1;  // 81 while a wrap is pending after writing column 80
    long scrolls_ = 0;
    int top_ = 1;
    int bottom_ = kRows;
    std::uint8_t colour_ = kLightGrey;
    Rgb palette15_{};
    bool watched_ = true;

    // The listener stays with the screen it was given to: a copy (the one a
    // terminal keeps of what it shows) carries the pointers, but tells
    // nobody, as it is not the screen they name.
    struct Listener {
        RowListener* to = nullptr;
        const Screen* of = nullptr;
    };
    Listener listener_;
    bool tells() const { return listener_.to != nullptr && listener_.of == this; }
    std::uint32_t open_ = 0;  // the rows written since the listener heard of them, a bit each
};

}  // namespace zem
