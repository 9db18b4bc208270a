#include <gtest/gtest.h>

#include <random>

#include "combat/points.h"
#include "console/system.h"
#include "core/flow.h"
#include "core/game.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"
#include "test_magic_fixture.h"

namespace zem {
namespace {

// Many seeded battles of every spell between a player pressing keys at random
// and the computer: each battle ends, a cast always hands the turn back to its
// caster, no reflection mark outlives its spell and no counter goes negative.
struct JumpClock : Clock {
    Micros t{0};
    Micros now() override { return t; }
    void waitUntil(Micros deadline) override { t = std::max(t, deadline); }
};
struct NoDisplay : Display {
    void present(const Screen&) override {}
};
// A player hammering keys: any letter of the spell menu, a digit, a blank;
// now and then a second key inside the two-key window.
struct RandomKeys : KeySource {
    std::mt19937 engine{11};
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        static constexpr std::string_view kKeys = "RCDLBSaiPeOhTvtfMunWkxE1234 ";
        if (deadline && engine() % 4 != 0) return std::nullopt;
        return std::string(1, kKeys[engine() % kKeys.size()]);
    }
    void discardWaiting() override {}
};

constexpr const char* kAllSpells =
    "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
    "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
    "Depress Smoke";

TEST(MagicSoak, SeededBattlesOfEverySpellEndAndKeepTheTurnsInOrder) {
    NoDisplay display;
    RandomKeys keys;
    JumpClock clock;
    SeededRandom random(2024);
    int battles = 0;
    int casts = 0;
    int problems = 0;
    const auto problem = [&](const std::string& what) {
        if (++problems <= 5) ADD_FAILURE() << "battle " << battles << ": " << what;
    };

    Operations ops = test::quietOperations();
    ops.applyEffects = applyEffects;
    ops.effectUpkeep = effectUpkeep;
    ops.castSpell = castSpell;
    ops.endBattle = [](Game& g) { g.state.battleOver = 1; };
    int turns = 0;
    ops.actionMenu = [&](Game& g) {
        if (++turns > 2000) {
            problem("no end after 2000 actions");
            g.state.battleOver = 1;
            return false;
        }
        const Int acting = g.state.turnPlayer;
        if (g.fighter(acting).sp < 10) {  // a plain blow, so that every battle ends
            Int blow = 3;
            changeHp(g, blow, other(g.state));
            return false;
        }
        ++casts;
        g.ops.castSpell(g);
        if (g.state.battleOver == 0 && g.state.turnPlayer != acting) problem("the turn was not handed back");
        for (int who = 1; who <= 2; ++who) {
            const CombatEffects& e = g.effectsOf(who);
            if (e.reflectCharge < 0) problem("a reflection mark outlived its spell");
            for (const auto& c : test::kCounters) {
                if (e.*c.field < 0) problem(std::string(c.name) + " below 0");
            }
        }
        return false;
    };
    Game game(Services{display, keys, clock, random}, ops);
    game.nameOf(1) = "Ann";
    game.nameOf(2) = "Computer";
    game.state.playerCount = 1;
    for (battles = 1; battles <= 300; ++battles) {
        turns = 0;
        for (int who = 1; who <= 2; ++who) {
            Combatant& c = game.fighter(who);
            c.hp = c.maxHp = 30;
            c.sp = c.maxSp = 40;
            c.toHit = c.baseToHit = 11;
            c.toSave = c.baseToSave = 11;
            c.toCast = 6 + battles % 8;
            c.level = static_cast<Int>(1 + battles % 9);
            c.statusShown = who == 1 ? 3 : 1;
            c.spells = kAllSpells;
        }
        game.state.range = static_cast<Int>(1 + battles % 2);
        game.state.turnPlayer = static_cast<Int>(1 + battles % 2);
        playBattle(game);
        game.state.battleOver = 0;
    }
    EXPECT_EQ(problems, 0);
    EXPECT_GT(casts, 1000);
}

}  // namespace
}  // namespace zem
