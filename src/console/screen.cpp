// The game's text screen: cells, the cursor, the scrolling region and the
// one way text is put into the cells.
#include "console/screen.h"

#include <algorithm>

namespace zem {

Screen::Screen() { reset(); }

void Screen::reset() {
    blankRows(1, kRows);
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

Screen::Cell Screen::cell(int row, int column) const {
    const std::size_t i = at(std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns));
    return Cell{chars_[i], colours_[i]};
}

std::array<Screen::Cell, Screen::kColumns> Screen::rowCells(int row) const {
    const std::size_t first = at(std::clamp(row, 1, kRows), 1);
    std::array<Cell, kColumns> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = Cell{chars_[first + i], colours_[first + i]};
    return cells;
}

std::string Screen::rowText(int row) const { return std::string(&chars_[at(std::clamp(row, 1, kRows), 1)], kColumns); }

void Screen::printClipped(std::string_view text) {
    if (!watched_ || column_ > kColumns) return;  // print would wrap here
    column_ += static_cast<int>(putInRow(row_, column_, text));
}

bool Screen::sameRow(int row, const Screen& other) const {
    const std::size_t first = at(std::clamp(row, 1, kRows), 1);
    return std::equal(&chars_[first], &chars_[first] + kColumns, &other.chars_[first]) &&
           std::equal(&colours_[first], &colours_[first] + kColumns, &other.colours_[first]);
}

void Screen::newLine() {
    if (!watched_) return;
    finishRow(row_);
    column_ = 1;
    if (row_ == bottom_) {
        scrollRegion();
    } else if (row_ < kRows) {
        ++row_;
    }
}

void Screen::scrollRegion() {
    ++scrolls_;
    finishRow(top_);
    // The marks of the rows move up with their words; the top one's goes.
    const std::uint32_t region = ((std::uint32_t{1} << bottom_) - 1) & ~(rowBit(top_) - 1);
    open_ = (open_ & ~region) | (((open_ & region) >> 1) & region);
    if (top_ <= kMessageRows && tells()) listener_.to->rowsScrolled(top_, bottom_);
    const std::size_t from = at(top_ + 1, 1);
    const std::size_t to = at(bottom_ + 1, 1);
    const std::size_t into = at(top_, 1);
    std::copy(&chars_[from], &chars_[0] + to, &chars_[into]);
    std::copy(&colours_[from], &colours_[0] + to, &colours_[into]);
    blankRows(bottom_, bottom_);
}

void Screen::blankRows(int top, int bottom) {
    if (!watched_) return;
    if (tells()) {
        for (int row = top; row <= bottom; ++row) finishRow(row);
    }
    // The rows top to bottom lose their marks: nothing on them is left to tell.
    open_ &= ~((rowBit(bottom) << 1) - rowBit(top));
    // Row by row: a fill of a row's known length is a few wide stores.
    for (int row = top; row <= bottom; ++row) {
        std::fill_n(&chars_[at(row, 1)], kColumns, ' ');
        std::fill_n(&colours_[at(row, 1)], kColumns, std::uint8_t{kLightGrey});
    }
    if (top <= kMessageRows && tells()) listener_.to->rowsBlanked(top, bottom);
}

void Screen::clearRow(int row) {
    const int r = std::clamp(row, 1, kRows);
    blankRows(r, r);
}

void Screen::clearRegion() {
    blankRows(top_, bottom_);
    row_ = top_;
    column_ = 1;
}

void Screen::setWatched(bool watched) {
    watched_ = true;
    blankRows(1, kRows);
    watched_ = watched;
}

void Screen::tellRow(int row) {
    open_ &= ~rowBit(row);
    if (row > kMessageRows) return;
    std::string_view text(&chars_[at(row, 1)], kColumns);
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    listener_.to->rowFinished(row, text);
}

void Screen::finishOpenRows() {
    for (int row = 1; row <= kMessageRows; ++row) finishRow(row);
}

void Screen::setPalette15(Rgb rgb) {
    palette15_ = Rgb{std::clamp(rgb.red, 0, 63), std::clamp(rgb.green, 0, 63), std::clamp(rgb.blue, 0, 63)};
}

}  // namespace zem
