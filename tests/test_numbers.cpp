// The game's numbers: their text, halves to even, 16-bit saturation, fixed
// texts and the dice.
#include <gtest/gtest.h>

#include "core/records/numtext.h"
#include "core/records/state.h"
#include "harness/headless.h"

namespace zem {
namespace {

TEST(Numbers, TextHasALeadingBlankUnlessNegative) {
    // The blank takes the column that a minus sign would fill. Zero counts as not negative and
    // gets it too.
    EXPECT_EQ(numberText(25), " 25");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(-3), "-3");
}

TEST(Numbers, HalvesGoToTheEvenNeighbour) {
    // Ties go up or down, whichever neighbour is even: 13.5 rises to 14 and 14.5 falls to 14. 2.4
    // and 2.6 are no ties and go to the nearer number.
    const std::pair<double, long long> cases[] = {{2.5, 2},  {3.5, 4},   {0.5, 0},   {1.5, 2}, {-2.5, -2},
                                                  {-3.5, -4}, {14.5, 14}, {13.5, 14}, {2.4, 2}, {2.6, 3}};
    for (auto [value, expected] : cases) EXPECT_EQ(roundHalfEven(value), expected) << value;
    // The argument is the number still to be halved: 7 stands for 3.5 and gives 4, -5 stands for
    // -2.5 and gives -2.
    const std::pair<long long, long long> halves[] = {{7, 4}, {5, 2}, {3, 2}, {1, 0}, {-5, -2}, {13, 6}};
    for (auto [value, expected] : halves) EXPECT_EQ(halfToEven(value), expected) << value;
}

TEST(Numbers, ValueReadsTheNumberAtTheStart) {
    // Reading stops at the first character that cannot continue the number. Text without a number
    // at its start gives 0, not an error.
    const std::pair<const char*, double> cases[] = {
        {"12", 12}, {"  -7", -7}, {"2.5", 2.5}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"+4", 4}, {" 15", 15}};
    for (auto [text, expected] : cases) EXPECT_DOUBLE_EQ(numberValue(text), expected) << text;
}

TEST(Numbers, SixteenBitValuesSaturate) {
    // A plain cut to 16 bits would turn 40000 into -25536; the value must stop at the limit
    // instead.
    EXPECT_EQ(toInt(40000), 32767);
    EXPECT_EQ(toInt(-40000), -32768);
    EXPECT_EQ(toInt(-12), -12);
}

TEST(FixedText, PadsOnAssignmentAndTrimsWhenShown) {
    Name150 name("  Long Sword ");
    EXPECT_EQ(name.full().size(), 150u);
    EXPECT_EQ(name.trimmed(), "Long Sword");
    // Both sides are padded to 150 characters, so the trailing blank of the first text makes no
    // difference.
    EXPECT_EQ(name, Name150("  Long Sword"));
    EXPECT_NE(name, Name150("Long Sword")) << "leading blanks count in a full-field comparison";
    name = std::string(200, 'x');
    EXPECT_EQ(name.full(), std::string(150, 'x'));
    EXPECT_EQ(Name150().trimmed(), "");
}

TEST(RollBetween, DrawsFromLowPlusOneToHigh) {
    // The results follow lo + 1 + floor(fraction * (hi - lo)): 10~14 at 0.999 is 11 + floor(3.996)
    // = 14. Equal bounds other than 0~0 give lo + 1, so 20~20 is 21.
    struct Case {
        Int lo, hi;
        double fraction;
        Int expected;
    } cases[] = {
        {10, 14, 0.0, 11}, {10, 14, 0.999, 14}, {0, 0, 0.7, 0},  {20, 20, 0.5, 21},
        {19, 20, 0.3, 20}, {0, 8, 0.5, 5},     {-3, 3, 0.0, -2}, {0, 20, 0.95, 20},
        {5, 2, 0.5, 4},  // a high bound below the low one rounds down from -1.5
    };
    for (const Case& c : cases) {
        test::HeadlessGame h;
        // 0~0 answers 0 without a draw, so no fraction is queued for it.
        if (!(c.lo == 0 && c.hi == 0)) h.random.then(c.fraction);
        EXPECT_EQ(rollBetween(h.game, c.lo, c.hi), c.expected) << c.lo << "~" << c.hi << " at " << c.fraction;
        EXPECT_EQ(h.random.draws, c.lo == 0 && c.hi == 0 ? 0u : 1u);
    }
}

// The whole part rounds down, also below zero, where cutting off the
// fraction would round up.
TEST(RandomBelow, TakesTheWholePartRoundedDown) {
    struct Case {
        double fraction;
        long long n;
        long long expected;
    } cases[] = {
        {0.0, 6, 0},   {0.5, 6, 3},   {0.999999, 6, 5}, {0.7, 1, 0},    {0.5, 0, 0},
        {0.0, -3, 0},  {0.1, -3, -1}, {0.5, -3, -2},    {0.9, -3, -3},  {0.25, 40000, 10000},
    };
    for (const Case& c : cases) {
        test::HeadlessGame h;
        h.random.then(c.fraction);
        EXPECT_EQ(randomBelow(h.game, c.n), c.expected) << c.fraction << " times " << c.n;
        // A draw is used up even when n is 0, which keeps the later draws of a seeded game in
        // step.
        EXPECT_EQ(h.random.draws, 1u);
    }
}

TEST(GameState, StartsEmptyAndNamesTheOtherCombatant) {
    GameState s;
    EXPECT_EQ(s.combatant[1].hp, 0);
    EXPECT_EQ(s.effects[2].reflectCharge, 0);
    EXPECT_EQ(s.tokens.size(), 76u);
    EXPECT_EQ(s.classItems[3][25].itemName.trimmed(), "");
    s.turnPlayer = 1;
    EXPECT_EQ(other(s), 2);
    s.turnPlayer = 2;
    EXPECT_EQ(other(s), 1);
}

}  // namespace
}  // namespace zem
