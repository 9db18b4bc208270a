// Numbers and roll lines as the message area shows them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "console/screen.h"
#include "console/status.h"
#include "core/records/numtext.h"
#include "harness/headless.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

// Every value a game number can take reads as the screen has always shown
// it, and leaves the cursor after its trailing blank in the colour it was
// printed in.
TEST(NumberPrint, EveryNumberReadsAsTheGameShowsIt) {
    test::HeadlessGame h;
    Screen& screen = h.game.screen;
    for (int v = std::numeric_limits<Int>::min(); v <= std::numeric_limits<Int>::max(); ++v) {
        const Int value = static_cast<Int>(v);
        const std::string expected = numberText(value) + " ";
        screen.reset();
        screen.setColour(5);
        screen.locate(2, 3);
        printNumber(h.game, value);
        ASSERT_EQ(screen.rowText(2).substr(2, expected.size() + 1), expected + " ") << v;
        ASSERT_EQ(screen.column(), 3 + static_cast<int>(expected.size())) << v;
        ASSERT_EQ(screen.cell(2, 3).colour, 5) << v;
    }
}

void expectSameScreens(const Screen& pieces, const Screen& whole, const std::string& label) {
    ASSERT_TRUE(test::sameScreen(whole, pieces)) << label;
}

// A roll line lands exactly as its pieces printed one by one: near the end
// of a row, with a wrap pending, on the region's last row where a wrap
// scrolls, with a long number, and with a long name or word.
TEST(NumberPrint, ARollLinePrintedWholeLandsAsItsPiecesWould) {
    struct Case {
        int row;
        int column;  // 81: a wrap is pending
        std::size_t nameLength;
        std::string_view what;
        Int target;
        Int roll;
    };
    const std::vector<Case> cases{
        {3, 1, 3, " ToCast", 12, 20},     {3, 60, 10, " ToHit", 9, 1},    {3, 70, 4, " ToSave", -123, 7},
        {3, 75, 1, " ToHit", 100, 99},    {3, 80, 5, " ToCast", 5, 10},   {3, 81, 5, " ToSave", 0, 0},
        {28, 72, 6, " ToHit", -32768, 3}, {28, 81, 2, " ToCast", 32767, -1}, {28, 1, 64, " ToHit", 15, 15},
        {28, 40, 65, " ToCast", 15, 2},   {5, 66, 200, " ToHit", 8, 12},  {28, 67, 12, " A word of many letters", 4, 4},
        {28, 10, 0, " ToHit", 11, 6},
    };
    for (const Case& k : cases) {
        std::string name;
        for (std::size_t i = 0; i < k.nameLength; ++i) name += static_cast<char>('a' + i % 26);
        const std::string label = std::to_string(k.row) + "/" + std::to_string(k.column) + "/" +
                                  std::to_string(k.nameLength) + std::string(k.what);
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
        pieces.print(k.what);
        pieces.print(numberText(k.target) + " ");
        pieces.print("-");
        pieces.print(numberText(k.roll) + " ");

        test::HeadlessGame h;
        Screen& whole = h.game.screen;
        start(whole);
        printRollTarget(whole, name, k.what, k.target);
        printNumber(h.game, k.roll);
        expectSameScreens(pieces, whole, label);
    }
}

}  // namespace
}  // namespace zem
