#pragma once
// The game's text screen: 80 x 30 cells of a character and a colour, a cursor,
// an active text region that scrolls, and the adjustable palette entry behind
// colour 15. Everything the game shows is written here; a terminal backend
// presents it and tests read it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zem {

struct Rgb {
    int red = 63;
    int green = 63;
    int blue = 63;  // each 0 to 63
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Screen {
public:
    static constexpr int kRows = 30;
    static constexpr int kColumns = 80;
    static constexpr int kLightGrey = 7;
    static constexpr int kDarkGrey = 8;
    static constexpr int kWhite = 15;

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
    // scrolling the active region when a line passes its last row.
    void print(std::string_view text) {
        // Most texts fit the rest of the row: one stretch, no wrap.
        const std::size_t n = text.size();
        if (n - 1 < static_cast<std::size_t>(kColumns - column_ + 1)) {
            markWritten(row_);
            stampRow(row_);
            putCells(&cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)], text.data(), n,
                     colour_);
            column_ += static_cast<int>(n);
            return;
        }
        printWrapping(text);
    }
    // Prints at the cursor as print does, in light grey with the characters
    // at the lit positions (counted from 1, rising, within the text) in
    // white, and leaves the colour light grey: a menu line with its hot keys.
    void printLit(std::string_view text, const std::size_t* lit, std::size_t litCount) {
        const std::size_t n = text.size();
        if (n - 1 < static_cast<std::size_t>(kColumns - column_ + 1)) {
            // A line that fits its row: grey cells, then the hot ones made white.
            markWritten(row_);
            stampRow(row_);
            Cell* out = &cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)];
            putCells(out, text.data(), n, kLightGrey);
            for (std::size_t i = 0; i < litCount; ++i) out[lit[i] - 1].colour = kWhite;
            column_ += static_cast<int>(n);
            colour_ = kLightGrey;
            return;
        }
        printLitWrapping(text, lit, litCount);
    }
    // Prints cells made up beforehand, each character in its own colour, as
    // print would print them one by one; the colour stays as it was. A line
    // the game shows again and again is printed so in one stroke.
    void printCells(const Cell* cells, std::size_t n) {
        if (n - 1 < static_cast<std::size_t>(kColumns - column_ + 1)) {
            markWritten(row_);
            stampRow(row_);
            std::memcpy(&cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)], cells,
                        n * sizeof(Cell));
            column_ += static_cast<int>(n);
            return;
        }
        printCellsWrapping(cells, n);
    }
    // Prints one to four characters at the cursor as print does, given in one
    // word, the first in the lowest byte: the short numbers of a battle's
    // messages, printed by the hundred, need no text of their own.
    void printPacked(std::uint32_t packed, std::size_t n) {
        if (n <= static_cast<std::size_t>(kColumns - column_ + 1)) {
            markWritten(row_);
            stampRow(row_);
            putPacked(&cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)], packed, n,
                      colour_);
            column_ += static_cast<int>(n);
            return;
        }
        const char text[4] = {static_cast<char>(packed), static_cast<char>(packed >> 8), static_cast<char>(packed >> 16),
                              static_cast<char>(packed >> 24)};
        printWrapping(std::string_view(text, n));
    }
    // Prints at the cursor without wrapping: what passes column 80 is dropped.
    void printClipped(std::string_view text);
    void newLine() {
        column_ = 1;
        if (row_ == bottom_) {
            scrollRegion();
        } else if (row_ < kRows) {
            ++row_;
        }
    }
    // Writes text at a place, pulled onto the screen as locate does, in the
    // current colour, without moving the cursor or scrolling; what passes
    // column 80 is dropped. The status panel is drawn this way, dozens of
    // times a battle.
    [[gnu::always_inline]] void writeAt(int row, int column, std::string_view text) {
        row = std::clamp(row, 1, kRows);
        column = std::clamp(column, 1, kColumns);
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1));
        Cell* out = &cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
        markWritten(row);
        stampRow(row);
        putCells(out, text.data(), n, colour_);
    }
    // Writes text at a place as writeAt does, each character in its own
    // colour (0 to 15, one per character): a drawing kept from before, such
    // as a menu's lit keys, put back in one go.
    void writeColouredAt(int row, int column, std::string_view text, const std::uint8_t* colours);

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

    const Cell& cell(int row, int column) const;
    // Changes with every write to a row (row 1 to 30), so that a drawing
    // can tell that a row still holds what it drew there.
    std::uint64_t rowStamp(int row) const { return rowStamps_[static_cast<std::size_t>(std::clamp(row, 1, kRows) - 1)]; }
    std::string rowText(int row) const;  // the 80 characters of a row

private:
    // n characters into cells of one colour, sixteen at a time where the
    // machine can pair them with the colour in one step.
    [[gnu::always_inline]] static void putCells(Cell* out, const char* text, std::size_t n, std::uint8_t colour) {
#if defined(__SSE2__)
        std::size_t i = 0;
        static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, colour) == 1);
        if (n >= 8) {
            const __m128i colours = _mm_set1_epi8(static_cast<char>(colour));
            for (; i + 16 <= n; i += 16) {
                const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chars, colours));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chars, colours));
            }
            const auto putEight = [&](std::size_t at) {
                const __m128i chars = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(chars, colours));
            };
            if (i + 8 <= n) {
                putEight(i);
                i += 8;
            }
            // The last few again with the eight before them, rewritten alike.
            if (i < n) putEight(n - 8);
            return;
        }
        if (n >= 4) {
            // The first four and the last four, which may overlap.
            const __m128i colours = _mm_set1_epi8(static_cast<char>(colour));
            const auto putFour = [&](std::size_t at) {
                std::int32_t four;
                std::memcpy(&four, text + at, sizeof four);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at),
                                 _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), colours));
            };
            putFour(0);
            putFour(n - 4);
            return;
        }
        if (n > 0) {
            // The first, middle and last of up to three.
            out[0] = Cell{text[0], colour};
            out[n / 2] = Cell{text[n / 2], colour};
            out[n - 1] = Cell{text[n - 1], colour};
        }
#else
        for (std::size_t i = 0; i < n; ++i) out[i] = Cell{text[i], colour};
#endif
    }
    // Up to four packed characters into cells of one colour, paired in one
    // step and stored a few cells at a time.
    [[gnu::always_inline]] static void putPacked(Cell* out, std::uint32_t packed, std::size_t n, std::uint8_t colour) {
#if defined(__SSE2__) && defined(__x86_64__)
        static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, colour) == 1);
        const auto cells = static_cast<std::uint64_t>(_mm_cvtsi128_si64(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(packed)), _mm_set1_epi8(static_cast<char>(colour)))));
        if (n == 4) {
            std::memcpy(static_cast<void*>(out), &cells, 8);
            return;
        }
        if (n >= 2) {
            const auto two = static_cast<std::uint32_t>(cells);
            std::memcpy(static_cast<void*>(out), &two, 4);
        }
        if (n == 3 || n == 1) {
            const auto one = static_cast<std::uint16_t>(cells >> (16 * (n - 1)));
            std::memcpy(static_cast<void*>(out + n - 1), &one, 2);
        }
#else
        for (std::size_t i = 0; i < n; ++i) out[i] = Cell{static_cast<char>(packed >> (8 * i)), colour};
#endif
    }
    // What print does with a text that wraps, kept apart so that the usual
    // text needs none of its work.
    [[gnu::noinline]] void printWrapping(std::string_view text);
    [[gnu::noinline]] void printLitWrapping(std::string_view text, const std::size_t* lit, std::size_t litCount);
    [[gnu::noinline]] void printCellsWrapping(const Cell* cells, std::size_t n);
    void markWritten(int row) { written_ |= 1u << (row - 1); }
    // The bits of rows top to bottom; none when bottom is above top.
    static std::uint32_t rowsBetween(int top, int bottom) {
        if (bottom < top) return 0;
        return ((std::uint32_t{1} << (bottom - top + 1)) - 1) << (top - 1);
    }
    void blankRow(int row);
    Cell& at(int row, int column);
    void stampRow(int row) { rowStamps_[static_cast<std::size_t>(row - 1)] = ++stamps_; }
    [[gnu::noinline]] void scrollRegion();

    std::array<std::array<Cell, kColumns>, kRows> cells_{};
    // The rows (a bit each, row 1 lowest) that may hold anything but blanks:
    // clearing a row that was never written to since it was last cleared is
    // skipped.
    std::uint32_t written_ = 0;
    std::array<std::uint64_t, kRows> rowStamps_{};
    std::uint64_t stamps_ = 0;
    int row_ = 1;
    int column_ = 1;  // 81 while a wrap is pending after writing column 80
    long scrolls_ = 0;
    int top_ = 1;
    int bottom_ = kRows;
    std::uint8_t colour_ = kLightGrey;
    Rgb palette15_{};
};

}  // namespace zem
