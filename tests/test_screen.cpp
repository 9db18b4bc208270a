#include <gtest/gtest.h>

#include "console/screen.h"

namespace zem {
namespace {

std::string trimmedRow(const Screen& s, int row) {
    std::string t = s.rowText(row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

TEST(Screen, PrintsAtTheCursorInTheCurrentColour) {
    Screen s;
    s.locate(3, 5);
    s.setColour(15);
    s.print("Hi");
    EXPECT_EQ(trimmedRow(s, 3), "    Hi");
    EXPECT_EQ(s.cell(3, 5).colour, 15);
    EXPECT_EQ(s.cell(3, 7).colour, 7);
    EXPECT_EQ(s.row(), 3);
    EXPECT_EQ(s.column(), 7);
}

TEST(Screen, WrapsOnlyWhenTheNextCharacterComes) {
    Screen s;
    s.locate(1, 79);
    s.print("ab");
    EXPECT_EQ(s.row(), 1) << "writing column 80 must not move to the next line yet";
    s.print("c");
    EXPECT_EQ(trimmedRow(s, 2), "c");
    s.locate(5, 80);
    s.print("x");
    s.newLine();
    EXPECT_EQ(s.row(), 6) << "a new line after column 80 is one line, not two";
}

TEST(Screen, ScrollsOnlyTheActiveRegion) {
    Screen s;
    s.locate(29, 1);
    s.print("panel");
    s.setRegion(1, 28);
    for (int i = 1; i <= 28; ++i) {
        s.print("line " + std::to_string(i));
        s.newLine();
    }
    EXPECT_EQ(trimmedRow(s, 1), "line 2");
    EXPECT_EQ(trimmedRow(s, 27), "line 28");
    EXPECT_EQ(trimmedRow(s, 28), "");
    EXPECT_EQ(trimmedRow(s, 29), "panel") << "rows below the region stay";
    EXPECT_EQ(s.row(), 28);
}

TEST(Screen, OneRowRegionScrollsInPlace) {
    Screen s;
    s.setRegion(29, 29);
    s.print("-7");
    s.newLine();
    EXPECT_EQ(trimmedRow(s, 29), "");
    EXPECT_EQ(s.row(), 29);
}

TEST(Screen, ClearingTheRegionLeavesTheRestAndHomesTheCursor) {
    Screen s;
    s.locate(1, 1);
    s.print("top");
    s.locate(10, 1);
    s.print("middle");
    s.setRegion(2, 28);
    s.clearRegion();
    EXPECT_EQ(trimmedRow(s, 1), "top");
    EXPECT_EQ(trimmedRow(s, 10), "");
    EXPECT_EQ(s.row(), 2);
    EXPECT_EQ(s.column(), 1);
}

TEST(Screen, ClippedPrintNeverLeavesTheRow) {
    Screen s;
    s.setRegion(29, 30);
    s.locate(30, 74);
    s.printClipped(" 100/100 ");
    EXPECT_EQ(s.rowText(30).substr(73), " 100/10");
    EXPECT_EQ(trimmedRow(s, 29), "") << "nothing wrapped or scrolled";
}

TEST(Screen, PositionsOffTheScreenArePulledOntoIt) {
    Screen s;
    s.locate(0, -4);
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.column(), 1);
    s.locate(99, 200);
    EXPECT_EQ(s.row(), 30);
    EXPECT_EQ(s.column(), 80);
    EXPECT_EQ(s.cell(0, 0).ch, ' ');
}

TEST(Screen, PaletteEntryStaysWithinSixBits) {
    Screen s;
    EXPECT_EQ(s.palette15(), (Rgb{63, 63, 63}));
    s.setPalette15(Rgb{-1, 70, 20});
    EXPECT_EQ(s.palette15(), (Rgb{0, 63, 20}));
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

TEST(ScreenCursor, SavedCursorKeepsAPendingWrap) {
    Screen s;
    s.locate(1, 80);
    s.print("X");
    const Screen::Cursor saved = s.cursor();
    s.locate(7, 7);
    s.setCursor(saved);
    s.print("Y");
    EXPECT_EQ(s.cell(1, 80).ch, 'X') << "the last column keeps its character";
    EXPECT_EQ(s.cell(2, 1).ch, 'Y') << "the next character goes to the next row";
}

TEST(ScreenCursor, NextCharacterPositionResolvesTheWrapAndItsScroll) {
    struct Case {
        int top, bottom, row, column;
        Screen::Cursor expected;
    } cases[] = {
        {1, 28, 5, 10, {5, 10}},   // no wrap pending
        {1, 28, 5, 81, {6, 1}},    // after column 80: the next row
        {1, 28, 28, 81, {28, 1}},  // on the last row of the region: it scrolls up
        {1, 30, 30, 81, {30, 1}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.setRegion(c.top, c.bottom);
        s.setCursor({c.row, c.column});
        const Screen::Cursor next = s.nextCharacterPosition();
        EXPECT_EQ(next.row, c.expected.row) << c.row << "," << c.column;
        EXPECT_EQ(next.column, c.expected.column) << c.row << "," << c.column;
    }
}

TEST(ScreenCursor, CountsTheScrollsOfTheRegion) {
    Screen s;
    s.setRegion(1, 3);
    const long before = s.scrolls();
    for (int i = 0; i < 5; ++i) s.newLine();
    EXPECT_EQ(s.scrolls() - before, 3);
}

}  // namespace
}  // namespace zem
