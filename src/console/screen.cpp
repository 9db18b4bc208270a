// The game's text screen: cells, the cursor, the scrolling region and the
// one way text is put into the cells.
#include "console/screen.h"

#include <algorithm>

namespace zem {

namespace {

// A blank row, copied whole where rows are cleared.
constexpr std::array<Screen::Cell, Screen::kColumns> kBlankRow = [] {
    std::array<Screen::Cell, Screen::kColumns> row{};
    row.fill(Screen::Cell{});
    return row;
}();

}  // namespace

Screen::Screen() { reset(); }

void Screen::reset() {
    written_.fill(true);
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
    return cells_[at(std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns))];
}

std::array<Screen::Cell, Screen::kColumns> Screen::rowCells(int row) const {
    std::array<Cell, kColumns> cells;
    std::copy_n(&cells_[at(std::clamp(row, 1, kRows), 1)], kColumns, cells.begin());
    return cells;
}

std::string Screen::rowText(int row) const {
    std::string text;
    for (const Cell& c : rowCells(row)) text += c.ch;
    return text;
}

void Screen::print(std::string_view text) {
    while (!text.empty()) {
        if (column_ > kColumns) newLine();
        const std::size_t n = putInRow(row_, column_, text);
        column_ += static_cast<int>(n);
        text.remove_prefix(n);
    }
}

void Screen::printClipped(std::string_view text) {
    if (column_ > kColumns) return;  // print would wrap here
    column_ += static_cast<int>(putInRow(row_, column_, text));
}

void Screen::newLine() {
    column_ = 1;
    if (row_ == bottom_) {
        scrollRegion();
    } else if (row_ < kRows) {
        ++row_;
    }
}

void Screen::scrollRegion() {
    ++scrolls_;
    const std::size_t from = at(top_ + 1, 1);
    const std::size_t to = at(bottom_ + 1, 1);
    std::copy(&cells_[from], &cells_[0] + to, &cells_[at(top_, 1)]);
    const auto top = static_cast<std::size_t>(top_ - 1);
    const auto bottom = static_cast<std::size_t>(bottom_ - 1);
    std::copy(&written_[top + 1], &written_[bottom] + 1, &written_[top]);
    blankRows(bottom_, bottom_);
}

void Screen::blankRows(int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
        bool& written = written_[static_cast<std::size_t>(row - 1)];
        if (written) std::copy(kBlankRow.begin(), kBlankRow.end(), &cells_[at(row, 1)]);
        written = false;
    }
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

void Screen::setPalette15(Rgb rgb) {
    palette15_ = Rgb{std::clamp(rgb.red, 0, 63), std::clamp(rgb.green, 0, 63), std::clamp(rgb.blue, 0, 63)};
}

}  // namespace zem
