// The title screen: the fade's steps and deadlines, the title at once, keys
// discarded.
#include <gtest/gtest.h>

#include "core/title.h"
#include "harness/headless.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

using test::HeadlessGame;
using namespace std::chrono_literals;

TEST(Title, ShowsTheTitleAtOnceAndFadesTheCreditIn) {
    HeadlessGame h;
    h.keys.press("x");
    showTitle(h.game);
    EXPECT_EQ(h.row(1), "ZEM V3.0");
    EXPECT_EQ(h.colourAt(1, 1), 7);
    const std::string leadIn = kCreditLeadIn;
    EXPECT_EQ(h.row(2), leadIn + kCreditRest);
    EXPECT_EQ(h.colourAt(2, 1), 7) << "the lead-in is visible from the start";
    EXPECT_EQ(h.colourAt(2, static_cast<int>(leadIn.size()) + 1), 15) << "the rest waits for the fade";
    EXPECT_EQ(h.text(28, 32, 16), "Press any key...");

    // The palette goes up one step per present, from 1 to full white.
    ASSERT_GE(h.display.palettesShown.size(), 63u);
    for (int step = 1; step <= 63; ++step) {
        EXPECT_EQ(h.display.palettesShown[static_cast<std::size_t>(step - 1)], (Rgb{step, step, step})) << step;
    }
    EXPECT_EQ(h.game.screen.palette15(), (Rgb{63, 63, 63})) << "colour 15 is ordinary white afterwards";
    EXPECT_EQ(h.game.screen.colour(), 7);
}

TEST(Title, FadeStepsKeepToAbsoluteDeadlines) {
    HeadlessGame h;
    h.keys.press("x");
    showTitle(h.game);
    ASSERT_GE(h.clock.waits.size(), 64u);
    for (std::size_t i = 0; i < 63; ++i) {
        EXPECT_EQ(h.clock.waits[i].second, Micros{54'945 * static_cast<long long>(i + 1)}) << i;
    }
    // The fade takes about 3.5 s, then a third of a second before the key.
    EXPECT_EQ(h.clock.waits[63].second, Micros{54'945 * 63 + 333'334});
}

// Without the fade's wait (zem --no-fade) the title is the same: the same
// screen and every step of the fade drawn, only no step waits.
TEST(Title, AtOnceShowsTheSameScreenAndEveryStepOfTheFade) {
    HeadlessGame faded;
    HeadlessGame atOnce;
    faded.keys.press("x");
    atOnce.keys.press("x");
    showTitle(faded.game);
    showTitleAtOnce(atOnce.game);
    EXPECT_TRUE(test::sameScreen(atOnce.game.screen, faded.game.screen));
    EXPECT_EQ(atOnce.row(1), "ZEM V3.0");
    EXPECT_EQ(atOnce.display.palettesShown, faded.display.palettesShown);
    EXPECT_EQ(atOnce.game.screen.palette15(), (Rgb{63, 63, 63}));
    EXPECT_EQ(atOnce.game.screen.colour(), 7);
}

TEST(Title, AtOnceOnlyThePauseBeforeTheKeyTakesTime) {
    HeadlessGame h;
    h.keys.press("x");
    showTitleAtOnce(h.game);
    ASSERT_GE(h.clock.waits.size(), 64u);
    for (std::size_t i = 0; i < 63; ++i) EXPECT_EQ(h.clock.waits[i].second, Micros{0}) << i;
    EXPECT_EQ(h.clock.waits[63].second, Micros{333'334});
}

TEST(Title, AtOnceKeysPressedBeforeThePromptAreStillDiscarded) {
    HeadlessGame h;
    h.keys.pressAfter(100ms, "a").press("c");
    showTitleAtOnce(h.game);
    EXPECT_EQ(h.keys.discarded, (std::vector<std::string>{"a"}));
    EXPECT_EQ(h.keys.remaining(), 0u);
}

TEST(Title, KeysPressedDuringTheFadeAreDiscarded) {
    HeadlessGame h;
    h.keys.pressAfter(1s, "a").pressAfter(1s, "b").press("c");
    showTitle(h.game);
    EXPECT_EQ(h.keys.discarded, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(h.keys.remaining(), 0u) << "the key pressed at the prompt ends the title";
}

TEST(Title, StartsFromACleanScreenAndNeverShowsTheCreditEarly) {
    HeadlessGame h;
    h.game.screen.setRegion(29, 29);
    h.game.screen.print("leftover");
    h.keys.press("x");
    showTitle(h.game);
    EXPECT_EQ(h.row(29), "");
    EXPECT_EQ(h.display.palettesShown.front(), (Rgb{1, 1, 1})) << "the first picture shown is the fade's first step";
    EXPECT_EQ(h.game.screen.regionBottom(), 30) << "the title uses the whole screen";
}

}  // namespace
}  // namespace zem
