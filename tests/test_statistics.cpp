#include <gtest/gtest.h>

#include "console/statistics.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;
using test::ScriptExhausted;

void setCharacter(Game& g, int who, const std::string& name, std::array<Int, 9> values, Int classId) {
    g.nameOf(who) = name;
    Combatant& c = g.fighter(who);
    c.hp = values[0];
    c.sp = values[1];
    c.toHit = values[2];
    c.toSave = values[3];
    c.toCast = values[4];
    c.init = values[5];
    c.exp = values[6];
    c.expNext = values[7];
    c.level = values[8];
    c.classId = classId;
}

struct Statistics : ::testing::Test {
    HeadlessGame h;
    void SetUp() override {
        h.game.state.classes[1].className = "  Fighter";
        h.game.state.classes[3].className = "Mage";
        setCharacter(h.game, 1, "Ann", {25, 8, 12, 14, 9, 6, 100, 200, 3}, 1);
        setCharacter(h.game, 2, "Computer", {-3, 0, 21, 10, 11, 4, 50, 75, 2}, 3);
    }
    // Runs the view until it waits for a key the script does not hold, so
    // that the screen shows the character it waits on.
    void runUntilWaiting() { EXPECT_THROW(showStatistics(h.game), ScriptExhausted); }
    std::vector<std::string> rows(int from, int to) const {
        std::vector<std::string> result;
        for (int r = from; r <= to; ++r) result.push_back(h.row(r));
        return result;
    }
};

TEST_F(Statistics, FirstScreenShowsPlayerOneInTheNumberFormat) {
    h.game.state.playerCount = 1;
    runUntilWaiting();
    const std::vector<std::string> expected = {"Ann",         "",          "HP: 25",   "SP: 8",     "ToHit: 12", "ToSave: 14",
                                               "ToCast: 9",   "Init: 6",   "Exp: 100 / 200", "Level: 3", "Class: Fighter", ""};
    EXPECT_EQ(rows(1, 12), expected);
    EXPECT_EQ(h.text(3, 1, 7), "HP: 25 ") << "a trailing blank after every number";
    EXPECT_EQ(h.text(9, 1, 15), "Exp: 100 / 200 ");
    EXPECT_EQ(h.text(28, 32, 16), "Press any key...");
    EXPECT_EQ(h.clock.now().count(), 0) << "no pause before the key";
}

TEST_F(Statistics, TheComputersScreenHasNoExperienceLine) {
    h.game.state.playerCount = 1;
    h.keys.press("x");
    runUntilWaiting();
    const std::vector<std::string> expected = {"Computer", "",       "HP:-3",    "SP: 0",        "ToHit: 21", "ToSave: 10",
                                               "ToCast: 11", "Init: 4", "Level: 2", "Class: Mage", ""};
    EXPECT_EQ(rows(1, 11), expected);
    EXPECT_EQ(h.text(3, 1, 6), "HP:-3 ") << "a negative number has its sign and no leading blank";
    EXPECT_EQ(h.text(28, 32, 16), "Press any key...");
}

TEST_F(Statistics, InATwoPlayerGameBothScreensShowExperience) {
    h.game.state.playerCount = 2;
    h.keys.press("x");
    runUntilWaiting();
    EXPECT_EQ(h.row(9), "Exp: 50 / 75");
    EXPECT_EQ(h.row(10), "Level: 2");
    EXPECT_EQ(h.row(11), "Class: Mage");
}

TEST_F(Statistics, EachScreenStartsFreshAndTakesOneKey) {
    h.game.state.playerCount = 1;
    h.game.screen.locate(20, 1);
    h.game.screen.print("left over");
    h.keys.typeAhead("a").press("b").press("c");
    showStatistics(h.game);
    EXPECT_EQ(h.keys.discarded, std::vector<std::string>{"a"}) << "a key typed before the view is not taken";
    EXPECT_EQ(h.keys.remaining(), 0u);
    EXPECT_EQ(h.row(1), "Computer");
    EXPECT_EQ(h.row(20), "");
    EXPECT_NE(h.row(29).find("Computer"), std::string::npos) << "the status panel stays below";
}

TEST_F(Statistics, ACombatantWithoutAClassShowsAnEmptyClass) {
    h.game.state.playerCount = 2;
    h.game.fighter(1).classId = 0;
    runUntilWaiting();
    EXPECT_EQ(h.row(11), "Class:");
}

}  // namespace
}  // namespace zem
