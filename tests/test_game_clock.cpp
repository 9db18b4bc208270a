// The game's time while the player cannot see the screen: a headless game on
// a terminal that is too small for a stretch of the test's clock.
#include <gtest/gtest.h>

#include "console/game_clock.h"
#include "console/messages.h"
#include "console/status.h"
#include "core/title.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::FakeClock;
using test::ScriptedKeys;
using test::ScriptedRandom;
using namespace std::chrono_literals;

// Too small from `shrinks` until `grows` on the real clock; each present is
// logged with the real time it came at, and the redraw once it is large again.
class ShrinkingTerminal : public Display {
public:
    ShrinkingTerminal(FakeClock& clock, Micros shrinks, Micros grows)
        : clock_(clock), shrinks_(shrinks), grows_(grows) {}

    void present(const Screen& screen) override { presents.emplace_back(clock_.now(), screen.palette15()); }
    bool inSight() override { return clock_.now() < shrinks_ || clock_.now() >= grows_; }
    void sleepInSight(Clock& clock, Micros deadline) override {
        clock.waitUntil(clock.now() < shrinks_ ? std::min(deadline, shrinks_) : deadline);
    }
    void waitForSight() override {
        clock_.waitUntil(grows_);
        redrawnAt = clock_.now();
    }

    std::vector<std::pair<Micros, Rgb>> presents;
    std::optional<Micros> redrawnAt;

private:
    FakeClock& clock_;
    Micros shrinks_;
    Micros grows_;
};

struct ShrinkingGame {
    ShrinkingGame(Micros shrinks, Micros grows) : terminal(realClock, shrinks, grows) { gameClock.follow(terminal); }
    FakeClock realClock;
    GameClock gameClock{realClock};
    ShrinkingTerminal terminal;
    ScriptedKeys keys{realClock};
    ScriptedRandom random;
    Game game{Services{terminal, keys, gameClock, random}};
};

TEST(GameClock, APauseStandsStillWhileTheTerminalIsTooSmall) {
    const struct {
        Micros shrinks, grows, ends;
    } cases[] = {
        {100ms, 5s, 5s + 233'334us},  // shrinks during the pause: the rest follows the redraw
        {0ms, 2s, 2s + 333'334us},    // too small from the start: the whole pause follows it
        {1s, 5s, 333'334us},          // shrinks after it: the pause is as long as ever
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shrinks.count());
        ShrinkingGame g(c.shrinks, c.grows);
        pause(g.game, 1);
        EXPECT_EQ(g.realClock.now(), c.ends);
        EXPECT_EQ(g.gameClock.now(), 333'334us) << "the game's own time ran only in sight";
        if (c.shrinks < c.ends) {
            EXPECT_EQ(g.terminal.redrawnAt, c.grows);
        }
    }
}

TEST(GameClock, TheFadeGoesOnWhereItStoodOnceTheTerminalIsLargeAgain) {
    constexpr Micros kStep{54'945};
    ShrinkingGame g(1s, 6s);
    g.keys.press("x");
    showTitle(g.game);
    // No step is shown while the terminal is too small, and the fade's
    // steps keep their spacing, five seconds later from there on.
    std::vector<Micros> stepTimes;
    for (const auto& [at, palette] : g.terminal.presents) {
        EXPECT_FALSE(at >= 1s && at < 6s) << at.count();
        if (palette.red == static_cast<int>(stepTimes.size()) + 1) stepTimes.push_back(at);
    }
    ASSERT_EQ(stepTimes.size(), 63u);
    for (std::size_t i = 0; i < stepTimes.size(); ++i) {
        const Micros shown = kStep * static_cast<long long>(i);
        EXPECT_EQ(stepTimes[i], shown < 1s ? shown : shown + 5s) << i;
    }
    EXPECT_EQ(g.game.screen.palette15(), (Rgb{63, 63, 63}));
}

}  // namespace
}  // namespace zem
