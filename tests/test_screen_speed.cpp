// The screen's quick ways of writing cells (whole stretches, lit lines,
// packed characters, coloured runs): each must land as the plain way would.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>
#include <string>

#include "console/screen.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

// A row of dots in colour 3 to write over, so that a cell written too many
// or too few shows.
void dotRow(Screen& s, int row) {
    s.setColour(3);
    s.writeAt(row, 1, std::string(Screen::kColumns, '.'));
}

std::string letters(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('!' + i % 90);
    return text;
}

// Text is stored many characters at a step; every length at every column
// must still put each character, in the colour, exactly where it belongs.
TEST(ScreenCells, EveryLengthAtEveryColumnLandsWhereItBelongs) {
    for (const bool printed : {false, true}) {
        for (std::size_t length = 0; length <= Screen::kColumns; ++length) {
            const std::string text = letters(length);
            for (int column = 1; column <= Screen::kColumns; ++column) {
                Screen s;
                dotRow(s, 5);
                s.setColour(12);
                const std::size_t room = static_cast<std::size_t>(Screen::kColumns - column + 1);
                if (printed) {
                    s.locate(5, column);
                    s.printClipped(text);
                } else {
                    s.writeAt(5, column, text);
                }
                for (int c = 1; c <= Screen::kColumns; ++c) {
                    const auto i = static_cast<std::size_t>(c - column);
                    const bool written = c >= column && i < std::min(length, room);
                    const Screen::Cell want = written ? Screen::Cell{text[i], 12} : Screen::Cell{'.', 3};
                    ASSERT_EQ(s.cell(5, c), want) << (printed ? "printed" : "written") << " length " << length
                                                  << " at column " << column << ", cell " << c;
                }
                ASSERT_EQ(s.rowText(4), std::string(80, ' '));
                ASSERT_EQ(s.rowText(6), std::string(80, ' '));
            }
        }
    }
}

using RowStamps = std::array<std::uint64_t, Screen::kRows>;

RowStamps stampsOf(const Screen& screen) {
    RowStamps stamps{};
    for (int r = 1; r <= Screen::kRows; ++r) stamps[static_cast<std::size_t>(r - 1)] = screen.rowStamp(r);
    return stamps;
}

// Two screens that started alike (with these stamps) hold the same after
// their writes: cursor, colour, scrolls, cells, which rows were stamped, and
// which rows count as written (clearing a written row stamps it anew).
void expectWrittenAlike(Screen& made, Screen& expected, const RowStamps& before) {
    ASSERT_TRUE(test::sameScreen(made, expected));
    ASSERT_EQ(made.colour(), expected.colour());
    for (int r = 1; r <= Screen::kRows; ++r) {
        const auto stamp = before[static_cast<std::size_t>(r - 1)];
        ASSERT_EQ(made.rowStamp(r) != stamp, expected.rowStamp(r) != stamp) << "row " << r;
        const auto madeStamp = made.rowStamp(r);
        const auto expectedStamp = expected.rowStamp(r);
        made.clearRow(r);
        expected.clearRow(r);
        ASSERT_EQ(made.rowStamp(r) != madeStamp, expected.rowStamp(r) != expectedStamp) << "row " << r;
    }
}

// A menu line lit in one go must leave the screen as printing it a character
// at a time in its colours would: cells, cursor, colour, scrolls, which rows
// count as written, and a new stamp on every row written. Lines start at any
// column (81 with a wrap pending), near the region's bottom so that long
// ones wrap and scroll.
TEST(ScreenCells, ALitLineEqualsItsCharactersPrintedOneByOne) {
    std::mt19937 draw(20261222);
    const auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 4000; ++trial) {
        Screen lit;
        for (int r = 1; r <= Screen::kRows; r += 1 + below(3)) dotRow(lit, r);
        const int top = 1 + below(20);
        const int bottom = top + below(Screen::kRows - top + 1);
        lit.setRegion(top, bottom);
        lit.setCursor({top + below(bottom - top + 1), 1 + below(Screen::kColumns + 1)});
        lit.setColour(below(16));
        Screen byHand = lit;

        const std::size_t length = static_cast<std::size_t>(below(4) == 0 ? below(170) : below(40));
        const std::string text = letters(length);
        std::vector<std::size_t> positions;
        for (std::size_t p = 1; p <= length; ++p) {
            if (below(4) == 0) positions.push_back(p);
        }

        const RowStamps stamps = stampsOf(lit);
        lit.printLit(text, positions.data(), positions.size());
        for (std::size_t i = 0; i < length; ++i) {
            const bool hot = std::find(positions.begin(), positions.end(), i + 1) != positions.end();
            byHand.setColour(hot ? Screen::kWhite : Screen::kLightGrey);
            byHand.print(text.substr(i, 1));
        }
        byHand.setColour(Screen::kLightGrey);

        SCOPED_TRACE("trial " + std::to_string(trial) + ", length " + std::to_string(length));
        expectWrittenAlike(lit, byHand, stamps);
    }
}

// A few characters printed from one word must leave the screen as printing
// them as text would: cells, cursor, scrolls, which rows count as written,
// and a new stamp on every row written; at every column, 81 with a wrap
// pending, at the region's bottom so that a wrap scrolls.
TEST(ScreenCells, PackedCharactersPrintAsTheirText) {
    for (std::size_t n = 1; n <= 4; ++n) {
        const std::string text = std::string("7;x]").substr(0, n);
        std::uint32_t packed = 0;
        for (std::size_t i = 0; i < n; ++i) packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
        for (int column = 1; column <= Screen::kColumns + 1; ++column) {
            for (const int row : {5, 9}) {
                Screen packedScreen;
                for (int r = 4; r <= 10; ++r) dotRow(packedScreen, r);
                packedScreen.clearRow(10);
                packedScreen.setRegion(3, 9);
                packedScreen.setCursor({row, column});
                packedScreen.setColour(11);
                Screen asText = packedScreen;
                const RowStamps stamps = stampsOf(asText);

                packedScreen.printPacked(packed, n);
                asText.print(text);

                SCOPED_TRACE("length " + std::to_string(n) + " at " + std::to_string(row) + "," + std::to_string(column));
                expectWrittenAlike(packedScreen, asText, stamps);
            }
        }
    }
}

// Clearing a region stamps each row it blanks anew, past every stamp given
// before, and leaves the stamps of rows it had no need to blank.
TEST(ScreenCells, ClearingStampsTheRowsItBlanksAnew) {
    std::mt19937 draw(20261224);
    for (int trial = 0; trial < 500; ++trial) {
        Screen s;
        for (int n = static_cast<int>(draw() % 12); n > 0; --n) {
            s.writeAt(1 + static_cast<int>(draw() % Screen::kRows), 1, "x");
        }
        const int top = 1 + static_cast<int>(draw() % Screen::kRows);
        const int bottom = top + static_cast<int>(draw() % static_cast<unsigned>(Screen::kRows - top + 1));
        std::array<std::uint64_t, Screen::kRows> before{};
        std::array<bool, Screen::kRows> marked{};
        std::uint64_t latest = 0;
        for (int r = 1; r <= Screen::kRows; ++r) {
            before[static_cast<std::size_t>(r - 1)] = s.rowStamp(r);
            marked[static_cast<std::size_t>(r - 1)] = s.rowText(r) != std::string(80, ' ');
            latest = std::max(latest, s.rowStamp(r));
        }
        s.setRegion(top, bottom);
        s.clearRegion();
        for (int r = 1; r <= Screen::kRows; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            const bool blanked = r >= top && r <= bottom && marked[i];
            if (blanked) {
                ASSERT_GT(s.rowStamp(r), latest) << "row " << r;
            } else {
                ASSERT_EQ(s.rowStamp(r), before[i]) << "row " << r;
            }
        }
    }
}

// Clearing skips rows that hold nothing but blanks; whatever was printed,
// scrolled or cleared before, a clearing must leave its rows blank and the
// others as they were.
TEST(ScreenCells, ClearingAfterAnyPrintsAndScrollsBlanksItsRows) {
    std::mt19937 draw(20261221);
    const auto below = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    Screen s;
    for (int round = 0; round < 20000; ++round) {
        const int top = 1 + below(Screen::kRows);
        const int bottom = top + below(Screen::kRows - top + 1);
        switch (below(5)) {
            case 0:
            case 1:
                s.setRegion(top, bottom);
                s.locate(top + below(bottom - top + 1), 1 + below(Screen::kColumns));
                s.print(letters(static_cast<std::size_t>(below(200))));
                break;
            case 2: s.writeAt(1 + below(Screen::kRows), 1 + below(Screen::kColumns), letters(5)); break;
            case 3: {
                const Screen before = s;
                s.setRegion(top, bottom);
                s.clearRegion();
                for (int row = 1; row <= Screen::kRows; ++row) {
                    const bool cleared = row >= top && row <= bottom;
                    ASSERT_EQ(s.rowText(row), cleared ? std::string(80, ' ') : before.rowText(row))
                        << "round " << round << ", row " << row;
                    for (int column = 1; column <= Screen::kColumns; ++column) {
                        ASSERT_EQ(s.cell(row, column).colour, cleared ? Screen::kLightGrey : before.cell(row, column).colour);
                    }
                }
                break;
            }
            case 4: {
                const int row = 1 + below(Screen::kRows);
                s.clearRow(row);
                ASSERT_EQ(s.rowText(row), std::string(80, ' ')) << "round " << round;
                break;
            }
        }
    }
}

TEST(ScreenCells, ClearingARowLeavesTheRegionAndTheCursor) {
    Screen s;
    s.setRegion(3, 9);
    s.locate(5, 7);
    s.print("abc");
    s.writeAt(12, 1, "outside");
    const std::uint64_t stamp = s.rowStamp(12);
    s.clearRow(12);
    EXPECT_EQ(s.rowText(12), std::string(80, ' '));
    EXPECT_NE(s.rowStamp(12), stamp);
    EXPECT_EQ(s.rowText(5).substr(6, 3), "abc");
    EXPECT_EQ(s.regionTop(), 3);
    EXPECT_EQ(s.regionBottom(), 9);
    EXPECT_EQ(s.row(), 5);
    EXPECT_EQ(s.column(), 10);
}

// Writing characters each in its own colour leaves a row as writing them one
// by one in their colours would, clipped at column 80, and leaves the cursor
// and the current colour as they were; the row counts as written to.
TEST(ScreenWriteColoured, EqualsCharactersWrittenOneByOne) {
    struct Case {
        int row;
        int column;
        std::size_t length;
    };
    const Case cases[] = {{3, 1, 0},  {3, 1, 1},   {4, 5, 3},   {5, 1, 7},  {6, 2, 8},   {7, 1, 15},
                          {8, 9, 16}, {9, 1, 17},  {10, 3, 31}, {11, 1, 70}, {12, 1, 80}, {13, 60, 30},
                          {14, 80, 9}, {0, -4, 20}, {40, 70, 20}, {15, 10, 4}, {16, 77, 5}, {17, 1, 2}};
    for (const Case& c : cases) {
        std::string text;
        std::vector<std::uint8_t> colours;
        for (std::size_t i = 0; i < c.length; ++i) {
            text += static_cast<char>('!' + (i * 7) % 90);
            colours.push_back(static_cast<std::uint8_t>((i * 5) % 20));  // 16 and over taken modulo 16
        }
        Screen written;
        Screen oneByOne;
        for (Screen* s : {&written, &oneByOne}) {
            s->locate(20, 33);
            s->setColour(4);
        }
        const std::uint64_t stampBefore = written.rowStamp(c.row);
        written.writeColouredAt(c.row, c.column, text, colours.data());
        const int start = std::clamp(c.column, 1, Screen::kColumns);
        for (std::size_t i = 0; i < c.length && start + static_cast<int>(i) <= Screen::kColumns; ++i) {
            oneByOne.setColour(colours[i]);
            oneByOne.writeAt(c.row, start + static_cast<int>(i), text.substr(i, 1));
        }
        oneByOne.setColour(4);
        SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column) + ", length " +
                     std::to_string(c.length));
        ASSERT_TRUE(test::sameCells(written, oneByOne));
        EXPECT_EQ(written.cursor().row, 20);
        EXPECT_EQ(written.cursor().column, 33);
        EXPECT_EQ(written.colour(), 4);
        EXPECT_NE(written.rowStamp(c.row), stampBefore);
        written.clearRow(c.row);
        for (int col = 1; col <= Screen::kColumns; ++col) ASSERT_EQ(written.cell(c.row, col), Screen::Cell{});
    }
}

}  // namespace
}  // namespace zem
