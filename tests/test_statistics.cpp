// The statistics view: each combatant's screen, its values and class.
#include <gtest/gtest.h>

#include "console/statistics.h"

#include <climits>
#include "harness/headless.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

using test::HeadlessGame;
using test::ScriptExhausted;

// The nine values go in by position: hit points, spell points, to hit, to save, to cast,
// initiative, experience, experience needed, level. The maxima and statusShown are left as the
// game has them.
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

// Class 1 is stored with two leading blanks, so the expected "Class: Fighter" also proves the
// trimming. The second character has -3 hit points to cover the sign.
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
    // Both ends are included, so rows(1, 12) gives twelve strings. A row comes without its
    // trailing blanks, which is why the blank after a number is checked with text() instead.
    std::vector<std::string> rows(int from, int to) const {
        std::vector<std::string> result;
        for (int r = from; r <= to; ++r) result.push_back(h.row(r));
        return result;
    }
};

TEST_F(Statistics, FirstScreenShowsPlayerOneInTheNumberFormat) {
    // No key is scripted, so the view stops on the first screen.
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
    // One key leaves the first screen; the script then runs out while the second one waits.
    h.keys.press("x");
    runUntilWaiting();
    // Without the experience line the level moves up to row 9 and the class to row 10, one row
    // higher than on the player's screen.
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
    // Puts text on a row the view does not write itself, to show that the screen is cleared first.
    h.game.screen.locate(20, 1);
    h.game.screen.print("left over");
    // The typed-ahead "a" is dropped, then "b" and "c" leave one screen each, so the view returns
    // here instead of throwing.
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
    // Class 0 stands for no class.
    h.game.fighter(1).classId = 0;
    runUntilWaiting();
    EXPECT_EQ(h.row(11), "Class:");
}

// The class line shows the name without the blanks around it, inner blanks
// kept, wherever the padding starts.
TEST_F(Statistics, TheClassNameIsShownWithoutItsPadding) {
    const std::string full(150, 'W');
    const std::string cases[] = {
        "Fighter",     "  Fighter  ", "Dark  Knight", " ",          "",          full,
        " " + full,    "Seven77",     "Eight888",     "Nine99999 ", "A",         std::string(149, ' ') + "Z",
        std::string(8, 'x') + std::string(8, ' ') + "y", std::string(17, 'z'),
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE("\"" + name + "\"");
        HeadlessGame g;
        g.game.state.playerCount = 2;
        g.game.state.classes[2].className = name;
        setCharacter(g.game, 1, "Ann", {25, 8, 12, 14, 9, 6, 100, 200, 3}, 2);
        EXPECT_THROW(showStatistics(g.game), ScriptExhausted);
        // Built from the stored name rather than from the input, so whatever the record does to a
        // long name on assignment is already counted.
        const std::string expected = "Class: " + trimBlanks(g.game.state.classes[2].className.full());
        // Drops trailing blanks as row() does. For an all-blank text npos + 1 wraps to 0 and
        // everything is erased.
        const auto rowOf = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
        EXPECT_EQ(g.row(11), rowOf(expected.substr(0, 80)));
        // The 150 letters after the seven characters of "Class: " make 157, so 80 stand on row 11
        // and 77 on row 12.
        EXPECT_EQ(g.row(12), expected.size() > 80 ? rowOf(expected.substr(80)) : "") << "a long name wraps";
    }
}

TEST_F(Statistics, LongNamesWrapAsTheyAlwaysDid) {
    h.game.state.playerCount = 1;
    // Of the 95 letters, 80 fill row 1 and 15 go to row 2, which pushes every later line down by
    // one: HP from row 3 to 4, the class from row 11 to 12.
    const std::string name(95, 'A');
    h.game.nameOf(1) = name;
    h.game.state.classes[1].className = "  " + std::string(140, 'F') + "   ";
    runUntilWaiting();
    EXPECT_EQ(h.row(1), name.substr(0, 80));
    EXPECT_EQ(h.row(2), name.substr(80));
    EXPECT_EQ(h.row(3), "");
    EXPECT_EQ(h.row(4), "HP: 25");
    // "Class: " takes seven columns, leaving 73 for the name; the other 67 of its 140 letters wrap
    // to row 13.
    EXPECT_EQ(h.row(12), "Class: " + std::string(73, 'F')) << "the padding trimmed, the name whole";
    EXPECT_EQ(h.row(13), std::string(67, 'F'));
}

}  // namespace
}  // namespace zem
