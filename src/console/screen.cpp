#include "console/screen.h"

#include <algorithm>

namespace zem {

Screen::Screen() { reset(); }

void Screen::reset() {
    for (auto& line : cells_) line.fill(Cell{});
    top_ = 1;
    bottom_ = kRows;
    row_ = 1;
    column_ = 1;
    colour_ = kLightGrey;
}

void Screen::setColour(int colour) { colour_ = static_cast<std::uint8_t>(((colour % 16) + 16) % 16); }

void Screen::locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
}

int Screen::column() const { return std::min(column_, kColumns); }

void Screen::setCursor(Cursor cursor) {
    row_ = std::clamp(cursor.row, 1, kRows);
    column_ = std::clamp(cursor.column, 1, kColumns + 1);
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

void Screen::putChar(char ch) {
    if (column_ > kColumns) newLine();
    at(row_, column_) = Cell{ch, colour_};
    ++column_;
}

void Screen::print(std::string_view text) {
    for (char ch : text) putChar(ch);
}

void Screen::printClipped(std::string_view text) {
    for (char ch : text) {
        if (column_ > kColumns) break;  // putChar would wrap here
        putChar(ch);
    }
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
    for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
    cells_[bottom_ - 1].fill(Cell{});
}

void Screen::setRegion(int top, int bottom) {
    top_ = std::clamp(top, 1, kRows);
    bottom_ = std::clamp(bottom, top_, kRows);
    row_ = top_;
    column_ = 1;
}

void Screen::clearRegion() {
    for (int r = top_; r <= bottom_; ++r) cells_[r - 1].fill(Cell{});
    row_ = top_;
    column_ = 1;
}

void Screen::setPalette15(Rgb rgb) {
    palette15_ = Rgb{std::clamp(rgb.red, 0, 63), std::clamp(rgb.green, 0, 63), std::clamp(rgb.blue, 0, 63)};
}

}  // namespace zem
