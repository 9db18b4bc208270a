#include "console/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zem {

Screen::Screen() { reset(); }

void Screen::reset() {
    for (auto& line : cells_) line.fill(Cell{});
    written_ = 0;
    for (int r = 1; r <= kRows; ++r) stampRow(r);
    top_ = 1;
    bottom_ = kRows;
    row_ = 1;
    column_ = 1;
    colour_ = kLightGrey;
}

Screen::Cursor Screen::nextCharacterPosition() const {
    if (column_ <= kColumns) return {row_, column_};
    // The same steps as newLine, without moving anything yet.
    if (row_ == bottom_ || row_ >= kRows) return {row_, 1};
    return {row_ + 1, 1};
}

Screen::Cell& Screen::at(int row, int column) { return cells_[row - 1][column - 1]; }

const Screen::Cell& Screen::cell(int row, int column) const {
    return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(column, 1, kColumns) - 1];
}

std::string Screen::rowText(int row) const {
    std::string text;
    for (const Cell& c : cells_[std::clamp(row, 1, kRows) - 1]) text += c.ch;
    return text;
}

void Screen::printWrapping(std::string_view text) {
    while (!text.empty()) {
        if (column_ > kColumns) newLine();
        const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
        const std::size_t n = std::min(room, text.size());
        Cell* out = &at(row_, column_);
        markWritten(row_);
        stampRow(row_);
        putCells(out, text.data(), n, colour_);
        column_ += static_cast<int>(n);
        text.remove_prefix(n);
    }
}

void Screen::printLitWrapping(std::string_view text, const std::size_t* lit, std::size_t litCount) {
    // A character lands where it would printed alone, whatever stretch it is
    // printed with.
    std::size_t done = 0;
    for (std::size_t i = 0; i < litCount; ++i) {
        const std::size_t hot = lit[i] - 1u;
        colour_ = kLightGrey;
        print(text.substr(done, hot - done));
        colour_ = kWhite;
        print(text.substr(hot, 1));
        done = hot + 1;
    }
    colour_ = kLightGrey;
    print(text.substr(done));
}

void Screen::printCellsWrapping(const Cell* cells, std::size_t n) {
    const std::uint8_t colour = colour_;
    for (std::size_t i = 0; i < n; ++i) {
        colour_ = cells[i].colour;
        print({&cells[i].ch, 1});
    }
    colour_ = colour;
}

void Screen::printClipped(std::string_view text) {
    if (column_ > kColumns) return;  // print would wrap here
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    print(text.substr(0, std::min(room, text.size())));
}

void Screen::writeColouredAt(int row, int column, std::string_view text, const std::uint8_t* colours) {
    row = std::clamp(row, 1, kRows);
    column = std::clamp(column, 1, kColumns);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1));
    Cell* out = &at(row, column);
    markWritten(row);
    stampRow(row);
#if defined(__SSE2__)
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, colour) == 1);
    if (n >= 8) {
        // Eight or sixteen at a time; the last few again with those before
        // them, rewritten alike.
        const __m128i low4 = _mm_set1_epi8(15);
        const auto putSixteen = [&](std::size_t at) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i shades = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + at)), low4);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(chars, shades));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(chars, shades));
        };
        const auto putEight = [&](std::size_t at) {
            const __m128i chars = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i shades = _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + at)), low4);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(chars, shades));
        };
        if (n < 16) {
            putEight(0);
            putEight(n - 8);
            return;
        }
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) putSixteen(i);
        if (i < n) putSixteen(n - 16);
        return;
    }
    if (n >= 4) {
        // The first four and the last four, which may overlap.
        const auto putFour = [&](std::size_t at) {
            std::int32_t chars;
            std::int32_t shades;
            std::memcpy(&chars, text.data() + at, sizeof chars);
            std::memcpy(&shades, colours + at, sizeof shades);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at),
                             _mm_unpacklo_epi8(_mm_cvtsi32_si128(chars), _mm_cvtsi32_si128(shades & 0x0f0f0f0f)));
        };
        putFour(0);
        putFour(n - 4);
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = Cell{text[i], static_cast<std::uint8_t>(colours[i] & 15)};
}

void Screen::scrollRegion() {
    ++scrolls_;
    for (int r = top_; r <= bottom_; ++r) stampRow(r);
    for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
    cells_[bottom_ - 1].fill(Cell{});
    // Each row of the region takes the next one's mark; the last is blank.
    const std::uint32_t region = rowsBetween(top_, bottom_ - 1);
    written_ = (written_ & ~rowsBetween(top_, bottom_)) | ((written_ >> 1) & region);
}

namespace {

// Copying one blank row is far quicker than filling cell by cell, and every
// turn of a battle clears the message area more than once.
constexpr auto kBlankRow = [] {
    std::array<Screen::Cell, Screen::kColumns> row{};
    row.fill(Screen::Cell{});
    return row;
}();

// A row's 80 cells made blank, nothing else.
[[gnu::always_inline]] inline void putBlanks(Screen::Cell* out) {
#if defined(__SSE2__)
    // Ten stores of sixteen bytes of blank cells, without a call.
    static_assert(sizeof kBlankRow == 10 * 16);
    const __m128i blanks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBlankRow.data()));
#pragma GCC unroll 10
    for (std::size_t i = 0; i < Screen::kColumns; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blanks);
#else
    std::memcpy(out, kBlankRow.data(), sizeof kBlankRow);
#endif
}

}  // namespace

void Screen::clearRow(int row) {
    const int r = std::clamp(row, 1, kRows);
    if (written_ & (1u << (r - 1))) blankRow(r);
}

void Screen::clearRegion() {
    // The marks and the stamp count are kept in locals meanwhile: a blank
    // stored into a cell may alias them.
    const std::uint32_t cleared = written_ & rowsBetween(top_, bottom_);
    written_ &= ~cleared;
    std::uint64_t stamps = stamps_;
    for (std::uint32_t rows = cleared; rows != 0; rows &= rows - 1) {
        const int row = std::countr_zero(rows) + 1;
        putBlanks(cells_[static_cast<std::size_t>(row - 1)].data());
        rowStamps_[static_cast<std::size_t>(row - 1)] = ++stamps;
    }
    stamps_ = stamps;
    row_ = top_;
    column_ = 1;
}

void Screen::blankRow(int row) {
    putBlanks(cells_[static_cast<std::size_t>(row - 1)].data());
    stampRow(row);
    written_ &= ~(1u << (row - 1));
}


void Screen::setPalette15(Rgb rgb) {
    palette15_ = Rgb{std::clamp(rgb.red, 0, 63), std::clamp(rgb.green, 0, 63), std::clamp(rgb.blue, 0, 63)};
}

}  // namespace zem
