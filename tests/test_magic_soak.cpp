// Seeded battles with every spell, each to its end, the turns kept in order.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "combat/action_menu.h"
#include "combat/points.h"
#include "console/system.h"
#include "core/flow.h"
#include "core/records/game.h"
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
// The game's own steps, but for the action, which is the test's; the turn
// order is the one the test sets, or the game's own initiative.
struct TestsAction : ProgramSteps {
    explicit TestsAction(bool ownInitiative) : ownInitiative_(ownInitiative) {}
    std::function<bool(Game&)> act;
    void showStatistics(Game&) override {}
    void rollInitiative(Game& game) override {
        if (ownInitiative_) ProgramSteps::rollInitiative(game);
    }
    bool actionMenu(Game& game) override { return act(game); }

private:
    bool ownInitiative_;
};
// A player hammering keys: any letter of the spell menu, a digit, a blank;
// now and then a second key inside the two-key window.
struct RandomKeys : KeySource {
    explicit RandomKeys(std::string_view pool) : keys(pool) {}
    std::string_view keys;
    std::mt19937 engine{11};
    std::optional<std::string> readKey(std::optional<Micros> deadline) override {
        if (deadline && engine() % 4 != 0) return std::nullopt;
        return std::string(1, keys[engine() % keys.size()]);
    }
    void discardWaiting() override {}
};

constexpr const char* kAllSpells =
    "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
    "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
    "Depress Smoke";

TEST(MagicSoak, SeededBattlesOfEverySpellEndAndKeepTheTurnsInOrder) {
    NoDisplay display;
    RandomKeys keys("RCDLBSaiPeOhTvtfMunWkxE1234 ");
    JumpClock clock;
    SeededRandom random(2024);
    int battles = 0;
    int casts = 0;
    int problems = 0;
    const auto problem = [&](const std::string& what) {
        if (++problems <= 5) ADD_FAILURE() << "battle " << battles << ": " << what;
    };

    // The game's own effects, upkeep, casting and end of battle.
    TestsAction steps(false);
    int turns = 0;
    steps.act = [&](Game& g) {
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
        castSpell(g);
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
    Game game(Services{display, keys, clock, random});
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
            c.toCast = static_cast<Int>(6 + battles % 8);
            c.level = static_cast<Int>(1 + battles % 9);
            c.statusShown = who == 1 ? 3 : 1;
            c.spells = kAllSpells;
        }
        game.state.range = static_cast<Int>(1 + battles % 2);
        game.state.turnPlayer = static_cast<Int>(1 + battles % 2);
        playBattle(game, steps);
        game.state.battleOver = 0;
    }
    EXPECT_EQ(problems, 0);
    EXPECT_GT(casts, 1000);
}

// One-player battles through the whole turn: initiative, the action menu
// with its attacks and casts, the computer's choices, the end of battle. The
// player presses keys at random (never Options); each battle must end.
TEST(MagicSoak, OnePlayerBattlesWithSpellsOnBothSidesEnd) {
    NoDisplay display;
    RandomKeys keys("MABCPRDLSaiehTvtfMunWkxE1234 ");  // no O: the Options would ask for a name
    JumpClock clock;
    SeededRandom random(99);
    TestsAction steps(true);
    int actions = 0;
    steps.act = [&](Game& g) {
        if (++actions > 3000) throw std::runtime_error("a battle that does not end");
        return actionMenu(g);
    };
    Game game(Services{display, keys, clock, random});
    GameState& s = game.state;
    s.classCount = 1;
    s.itemCount[1] = 2;
    s.classItems[1][1] = ClassItem{Name150("Dagger"), 1};
    s.classItems[1][2] = ClassItem{Name150("Sling"), 2};
    s.weaponCount = 2;
    s.weapons[1] = WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, Name150("Dagger")};
    s.weapons[2] = WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, Name150("Sling")};
    s.playerCount = 1;
    int wins[3] = {0, 0, 0};
    for (int battle = 1; battle <= 200; ++battle) {
        actions = 0;
        game.nameOf(1) = "Merlin";
        game.nameOf(2) = "Computer";
        for (int who = 1; who <= 2; ++who) {
            Combatant& c = game.fighter(who);
            c.hp = 25;
            c.sp = static_cast<Int>(5 + battle % 30);
            c.toHit = 11;
            c.toSave = 11;
            c.toCast = static_cast<Int>(5 + battle % 10);
            c.init = 10;
            c.level = static_cast<Int>(1 + battle % 5);
            c.classId = 1;
            c.meleeWeapon = 1;
            c.missileWeapon = 2;
            c.expNext = 30000;
            c.spells = kAllSpells;
        }
        setUpBattle(game, steps);
        ASSERT_NO_THROW(playBattle(game, steps)) << "battle " << battle;
        ++wins[s.turnPlayer];
        for (int who = 1; who <= 2; ++who) EXPECT_GE(game.effectsOf(who).reflectCharge, 0) << "battle " << battle;
    }
    EXPECT_GT(wins[1], 0);
    EXPECT_GT(wins[2], 0);
}

}  // namespace
}  // namespace zem
