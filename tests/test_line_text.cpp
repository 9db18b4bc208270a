#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_text.h"
#include "console/screen.h"
#include "core/numtext.h"

namespace zem {
namespace {

// Every value a game number can take reads as the screen has always shown it.
TEST(LineText, EveryNumberReadsAsTheGameShowsIt) {
    Screen screen;
    for (int v = std::numeric_limits<Int>::min(); v <= std::numeric_limits<Int>::max(); ++v) {
        const Int value = static_cast<Int>(v);
        LineText shown(screen);
        shown.number(value);
        ASSERT_EQ(shown.view(), numberText(value) + " ") << v;
        LineText bare(screen);
        bare.digits(value);
        ASSERT_EQ(bare.view(), std::to_string(v)) << v;
    }
}

void expectSameScreens(const Screen& pieces, const Screen& whole, const std::string& label) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            ASSERT_EQ(pieces.cell(r, c), whole.cell(r, c)) << label << " at " << r << "," << c;
        }
    }
    EXPECT_EQ(pieces.cursor().row, whole.cursor().row) << label;
    EXPECT_EQ(pieces.cursor().column, whole.cursor().column) << label;
    EXPECT_EQ(pieces.scrolls(), whole.scrolls()) << label;
}

// A line put together and printed once lands exactly as its pieces printed
// one by one: near the end of a row, with a wrap pending, on the region's
// last row where a wrap scrolls, and with a name longer than the buffer.
TEST(LineText, PrintedWholeLandsAsItsPiecesWould) {
    struct Case {
        int row;
        int column;  // 81: a wrap is pending
        std::size_t nameLength;
    };
    const std::vector<Case> cases{
        {3, 1, 3},   {3, 60, 10}, {3, 70, 4},  {3, 75, 1},   {3, 80, 5},  {3, 81, 5},
        {28, 72, 6}, {28, 81, 2}, {28, 1, 90}, {28, 40, 200}, {5, 66, 12}, {28, 67, 12},
    };
    for (const Case& k : cases) {
        std::string name;
        for (std::size_t i = 0; i < k.nameLength; ++i) name += static_cast<char>('a' + i % 26);
        const std::string label = std::to_string(k.row) + "/" + std::to_string(k.column) + "/" +
                                  std::to_string(k.nameLength);
        const auto start = [&](Screen& s) {
            s.setRegion(1, 28);
            for (int r = 1; r <= 28; ++r) {
                s.locate(r, 1);
                s.print(std::string(80, static_cast<char>('A' + r % 26)));
            }
            s.setColour(11);
            s.setCursor({k.row, k.column});
        };
        Screen pieces;
        start(pieces);
        pieces.print(name);
        pieces.print(" ToCast");
        pieces.print(numberText(-123) + " ");
        pieces.print("-");
        pieces.print(numberText(17) + " ");

        Screen whole;
        start(whole);
        LineText line(whole);
        (line << name << " ToCast").number(-123) << "-";
        line.number(17).print();
        expectSameScreens(pieces, whole, label);
    }
}

// Nothing reaches the screen before print, and a printed line starts empty.
TEST(LineText, HoldsUntilPrintedAndStartsAgainEmpty) {
    Screen screen;
    LineText line(screen);
    line << "Hits -";
    line.number(9);
    EXPECT_EQ(screen.cell(1, 1).ch, ' ');
    line.print();
    EXPECT_EQ(screen.rowText(1).substr(0, 9), "Hits - 9 ");
    EXPECT_EQ(line.view(), "");
    line.digits(4).print();
    EXPECT_EQ(screen.rowText(1).substr(0, 10), "Hits - 9 4");
}

}  // namespace
}  // namespace zem
