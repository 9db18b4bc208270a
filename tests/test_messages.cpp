// The message area's helpers: a fresh message screen, the pause, and numbers
// as the screen shows them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "console/messages.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

TEST(ClearMessages, ClearsTheMessageAreaAndRewritesThePanel) {
    HeadlessGame h;
    Combatant& ann = h.game.fighter(1);
    ann.hp = 5;
    ann.maxHp = 9;
    ann.statusShown = 3;
    h.game.screen.locate(5, 5);
    h.game.screen.print("old text");
    h.game.screen.locate(29, 23);
    h.game.screen.print("+3");
    clearMessages(h.game);
    EXPECT_EQ(h.row(5), "");
    EXPECT_EQ(h.text(29, 23, 2), "  ");
    EXPECT_EQ(h.text(30, 7, 5), " 5/9 ");
    EXPECT_EQ(h.game.screen.row(), 1);
    EXPECT_EQ(h.game.screen.column(), 1);
    EXPECT_EQ(h.game.screen.regionBottom(), 28);
}

TEST(Pause, WaitsThirdsOfASecondAfterPresenting) {
    const std::pair<int, long long> cases[] = {{1, 333'334}, {2, 666'667}, {4, 1'333'334}};
    for (auto [thirds, micros] : cases) {
        HeadlessGame h;
        pause(h.game, thirds);
        EXPECT_EQ(h.game.clock.now().count(), micros) << thirds;
        EXPECT_EQ(h.display.presents, 1);
    }
}

// A number prints as the screen shows one: a leading blank unless negative,
// one trailing blank; from one digit to the widest.
TEST(PrintedNumbers, LeadingBlankUnlessNegativeAndOneTrailingBlank) {
    const struct {
        long long value;
        const char* shown;
    } cases[] = {{0, " 0 "},        {9, " 9 "},     {10, " 10 "},   {99, " 99 "},
                 {100, " 100 "},    {-1, "-1 "},    {-10, "-10 "},  {32767, " 32767 "},
                 {-32768, "-32768 "}, {1234567890123LL, " 1234567890123 "}};
    for (const auto& c : cases) {
        HeadlessGame h;
        h.game.screen.locate(5, 1);
        printNumber(h.game, c.value);
        printNumber(h.game, 7);  // where the first one ended
        EXPECT_EQ(h.row(5), std::string(c.shown) + " 7") << c.value;
    }
}

}  // namespace
}  // namespace zem
