// The initiative roll: both rolls shown, the pauses, ties rolled again, a
// stopped combatant second.
#include <gtest/gtest.h>

#include "core/initiative.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;
using namespace std::chrono_literals;

// The fraction that makes a roll of 1 to init come out as `roll`.
double rollOf(int roll, int init) { return (roll - 1 + 0.5) / init; }

// Combatant 1 holds the turn going in and both have an init of 10, so a test that ends with
// combatant 2 first shows that the turn was really written. The tables below build a HeadlessGame
// of their own for each case, because the screen, the scripted draws and the draw count must start
// fresh.
struct Initiative : ::testing::Test {
    HeadlessGame h;
    void SetUp() override {
        h.game.nameOf(1) = "Ann";
        h.game.nameOf(2) = "Computer";
        h.game.fighter(1).init = 10;
        h.game.fighter(2).init = 10;
        h.game.state.turnPlayer = 1;
    }
    void stop(int who) { h.game.effectsOf(who).stopRounds = 2; }
    // Rows 3 and 4 hold the lines of combatants 1 and 2, with colour 15 for the first mover and 7
    // for the other. This works only while both names fit on one row, since a name that wraps
    // pushes the second line down.
    void expectFirst(int who) {
        EXPECT_EQ(h.game.state.turnPlayer, who);
        EXPECT_EQ(h.colourAt(3, 1), who == 1 ? 15 : 7);
        EXPECT_EQ(h.colourAt(4, 1), who == 2 ? 15 : 7);
    }
};

TEST_F(Initiative, ShowsBothRollsAndTheFirstMoverInWhite) {
    // Combatant 1 takes the first draw: 2.5 / 10 = 0.25 comes out as 3, then 6.5 / 10 = 0.65 as 7.
    h.random.thenEach({rollOf(3, 10), rollOf(7, 10)});
    rollInitiative(h.game);
    EXPECT_EQ(h.row(1), "INITs");
    EXPECT_EQ(h.row(2), "");
    // A row is read without its trailing blanks, so the exact width is given here to see the blank
    // after the number.
    EXPECT_EQ(h.text(3, 1, 7), "Ann: 3 ");
    EXPECT_EQ(h.text(4, 1, 12), "Computer: 7 ");
    EXPECT_EQ(h.row(5), "") << "the reprint is over the first lines, not below them";
    expectFirst(2);
    EXPECT_EQ(h.colourAt(4, 12), 15) << "the whole line, its trailing blank too";
    EXPECT_EQ(h.game.screen.colour(), 7);
    EXPECT_EQ(h.random.draws, 2u);
}

TEST_F(Initiative, PausesAThirdAndThenTwoThirds) {
    h.random.thenEach({rollOf(9, 10), rollOf(2, 10)});
    rollInitiative(h.game);
    // Asserted before the entries are indexed. Each wait is a pair of start and end, and the
    // thirds of a second are rounded up to whole microseconds.
    ASSERT_EQ(h.clock.waits.size(), 2u);
    EXPECT_EQ(h.clock.waits[0].second - h.clock.waits[0].first, 333'334us);
    EXPECT_EQ(h.clock.waits[1].second - h.clock.waits[1].first, 666'667us);
    expectFirst(1);
}

TEST_F(Initiative, TiesAreRolledAgainUntilTheRollsDiffer) {
    struct Case {
        const char* what;
        Int init1, init2;
        // The fractions are in the order they are used up, rerolls included. The values fit
        // floor(init * fraction) + 1: with an init of -3, 0.1 and 0.2 give 0, while 0.5 gives
        // floor(-1.5) + 1 = -1.
        std::vector<double> draws;
        std::string line1, line2;
        int first;
    } cases[] = {
        {"combatant 2 again until it differs", 10, 10,
         {rollOf(5, 10), rollOf(5, 10), rollOf(5, 10), rollOf(4, 10)}, "Ann: 5 ", "Computer: 4 ", 1},
        {"an init of 1 always rolls 1", 1, 6, {0.99, rollOf(1, 6), rollOf(1, 6), rollOf(2, 6)}, "Ann: 1 ",
         "Computer: 2 ", 2},
        {"combatant 1 again while it rolls 0", -3, 4, {0.1, 0.2, 0.5, rollOf(1, 4)}, "Ann:-1 ", "Computer: 1 ", 2},
        {"init 0 rolls 1", 0, 3, {0.7, rollOf(3, 3)}, "Ann: 1 ", "Computer: 3 ", 2},
    };
    for (const Case& c : cases) {
        HeadlessGame g;
        g.game.nameOf(1) = "Ann";
        g.game.nameOf(2) = "Computer";
        g.game.fighter(1).init = c.init1;
        g.game.fighter(2).init = c.init2;
        for (double d : c.draws) g.random.then(d);
        rollInitiative(g.game);
        EXPECT_EQ(g.text(3, 1, static_cast<int>(c.line1.size())), c.line1) << c.what;
        EXPECT_EQ(g.text(4, 1, static_cast<int>(c.line2.size())), c.line2) << c.what;
        EXPECT_EQ(g.game.state.turnPlayer, c.first) << c.what;
        // The count pins down who rolled again and how often: the first case needs one roll of
        // combatant 1 and three of combatant 2, so 4 draws.
        EXPECT_EQ(g.random.draws, c.draws.size()) << c.what;
    }
}

TEST_F(Initiative, AStoppedCombatantAlwaysActsSecond) {
    struct Case {
        bool stop1, stop2;
        int roll1, roll2;
        std::string line1, line2;
        int first;
    } cases[] = {
        {true, false, 9, 2, "Ann: STOPPED", "Computer: 2 ", 2},
        {false, true, 1, 8, "Ann: 1 ", "Computer: STOPPED", 1},
        {true, true, 1, 8, "Ann: STOPPED", "Computer: STOPPED", 1},  // 7 against 6
    };
    // Being stopped outweighs the roll: in the first case combatant 1 has 9 against 2 and still
    // acts second. With both stopped, combatant 1 goes first even with 1 against 8.
    for (const Case& c : cases) {
        HeadlessGame g;
        g.game.nameOf(1) = "Ann";
        g.game.nameOf(2) = "Computer";
        g.game.fighter(1).init = 10;
        g.game.fighter(2).init = 10;
        if (c.stop1) g.game.effectsOf(1).stopRounds = 1;
        if (c.stop2) g.game.effectsOf(2).stopRounds = 3;
        g.random.thenEach({rollOf(c.roll1, 10), rollOf(c.roll2, 10)});
        rollInitiative(g.game);
        EXPECT_EQ(g.row(3), trimBlanks(c.line1)) << "no number for a stopped combatant, also in the reprint";
        EXPECT_EQ(g.row(4), trimBlanks(c.line2));
        EXPECT_EQ(g.game.state.turnPlayer, c.first) << c.stop1 << c.stop2;
        // The first mover's row is 3 or 4, and 5 - first gives the other one: for first = 2 that
        // is row 4 in white and row 3 in grey.
        EXPECT_EQ(g.colourAt(c.first + 2, 1), 15);
        EXPECT_EQ(g.colourAt(5 - c.first, 1), 7);
    }
}

TEST_F(Initiative, BothStoppedAtTheLowestRollsStillLetCombatantOneGoFirst) {
    // The lowest init a 16-bit number holds, so any arithmetic on such rolls works at the edge of
    // the range. By the rolls alone combatant 2 would lead, -3276 being more than -32767, yet the
    // stop on both must still put combatant 1 first.
    h.game.fighter(1).init = -32768;
    h.game.fighter(2).init = -32768;
    stop(1);
    stop(2);
    h.random.thenEach({0.999999, 0.1});  // combatant 1 near -32767, combatant 2 -3276
    rollInitiative(h.game);
    expectFirst(1);
}

// Rolls that can never differ must not keep the game waiting: with an init
// of 0 or 1 every roll is 1, with an init of -1 every roll is 0.
TEST_F(Initiative, RollsThatCannotDifferStillEnd) {
    struct Case {
        const char* what;
        Int init1, init2;
        std::vector<double> draws;
        std::string line1, line2;
        int first;
    } cases[] = {
        {"combatant 2 can only tie: combatant 1 rolls again", 5, 1,
         {rollOf(1, 5), 0.3, rollOf(1, 5), rollOf(4, 5)}, "Ann: 4 ", "Computer: 1 ", 1},
        {"combatant 2 can only tie, combatant 1 rolls again and lower", -3, 1,
         {0.0, 0.3, 0.5}, "Ann:-1 ", "Computer: 1 ", 2},  // a fraction of 0 gives init -3 its 1
        {"an init of -1 keeps its 0 before combatant 2 rolls", -1, 3, {0.5, rollOf(2, 3)}, "Ann: 0 ", "Computer: 2 ",
         2},
        {"both always roll 1: a fair draw, heads", 1, 0, {0.9, 0.2, 0.25}, "Ann: 1 ", "Computer: 1 ", 1},
        {"both always roll 1: a fair draw, tails", 0, 1, {0.9, 0.2, 0.75}, "Ann: 1 ", "Computer: 1 ", 2},
        {"both always roll 0: a fair draw", -1, -1, {0.4, 0.6, 0.75}, "Ann: 0 ", "Computer: 0 ", 2},
    };
    // When the inits allow no difference, a third draw decides: 0.25 gives the turn to combatant 1
    // and 0.75 to combatant 2, while both lines go on showing the tied numbers. With inits 5 and
    // 1, combatant 1 rolls 1, 1 and then 4 against a fixed 1.
    for (const Case& c : cases) {
        HeadlessGame g;
        g.game.nameOf(1) = "Ann";
        g.game.nameOf(2) = "Computer";
        g.game.fighter(1).init = c.init1;
        g.game.fighter(2).init = c.init2;
        for (double d : c.draws) g.random.then(d);
        rollInitiative(g.game);
        EXPECT_EQ(g.text(3, 1, static_cast<int>(c.line1.size())), c.line1) << c.what;
        EXPECT_EQ(g.text(4, 1, static_cast<int>(c.line2.size())), c.line2) << c.what;
        EXPECT_EQ(g.game.state.turnPlayer, c.first) << c.what;
        EXPECT_EQ(g.colourAt(c.first + 2, 1), 15) << c.what;
        EXPECT_EQ(g.random.draws, c.draws.size()) << c.what;
    }
}

// The first mover's line is shown again in white over the first showing,
// for names that wrap and for names longer than a line is put together in.
TEST(InitiativeNames, ALongNameWrapsAndItsReprintLiesOverIt) {
    for (std::size_t length : {90u, 130u, 200u}) {
        SCOPED_TRACE(length);
        HeadlessGame g;
        const std::string name(length, 'B');
        g.game.nameOf(1) = name;
        g.game.nameOf(2) = "Computer";
        g.game.fighter(1).init = 10;
        g.game.fighter(2).init = 10;
        g.random.thenEach({rollOf(8, 10), rollOf(2, 10)});
        rollInitiative(g.game);
        // Full rows taken by the name, which starts on row 3. A length of 90 fills one row and
        // leaves 10 letters on row 4; 200 fills two and leaves 40 on row 5.
        const int nameRows = static_cast<int>(length / 80);
        for (int r = 0; r < nameRows; ++r) EXPECT_EQ(g.row(3 + r), std::string(80, 'B'));
        EXPECT_EQ(g.row(3 + nameRows), name.substr(80 * static_cast<std::size_t>(nameRows)) + ": 8");
        EXPECT_EQ(g.row(4 + nameRows), "Computer: 2");
        EXPECT_EQ(g.row(5 + nameRows), "");
        for (int r = 3; r <= 3 + nameRows; ++r) EXPECT_EQ(g.colourAt(r, 1), 15) << "row " << r;
        // The digit comes three columns after the last letter, behind the colon and a blank: for
        // 90 letters, 90 % 80 + 3 = column 13.
        EXPECT_EQ(g.colourAt(3 + nameRows, static_cast<int>(length % 80) + 3), 15) << "after the wrap too";
        EXPECT_EQ(g.colourAt(4 + nameRows, 1), 7);
        EXPECT_EQ(g.game.state.turnPlayer, 1);
    }
}

}  // namespace
}  // namespace zem
