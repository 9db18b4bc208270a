#pragma once
// Two fighters ready to cast at each other in a headless game, with helpers
// that force the dice: `roll(v, lo, hi)` makes the next draw of a range lo to
// hi give v.

#include <functional>
#include <initializer_list>
#include <string>

#include "core/flow.h"
#include "harness/headless.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"

namespace zem::test {

// The battle loop with the game's own effects, upkeep, actions and end of
// battle; the turn order is the one a test sets (Ann first in every round),
// and the title, the statistics and the data file are left out. The main
// menu and the action are a test's own where it gives them; the menu leaves
// the program by default.
struct MagicSteps : ProgramSteps {
    std::function<void(Game&)> onMenu = [](Game&) { throw ProgramExit{0}; };
    std::function<bool(Game&)> onAction;

    void loadGameData(Game&) override {}
    void showTitle(Game&) override {}
    void showStatistics(Game&) override {}
    void rollInitiative(Game&) override {}
    void mainMenu(Game& game) override { onMenu(game); }
    bool actionMenu(Game& game) override { return onAction ? onAction(game) : ProgramSteps::actionMenu(game); }
};

struct MagicGame : HeadlessGame {
    MagicGame() {
        GameState& s = game.state;
        s.turnPlayer = 1;
        s.playerCount = 2;
        s.range = 2;
        game.nameOf(1) = "Ann";
        game.nameOf(2) = "Bob";
        for (int who = 1; who <= 2; ++who) {
            Combatant& c = game.fighter(who);
            c.hp = c.maxHp = 30;
            c.sp = c.maxSp = 20;
            c.toHit = c.baseToHit = 11;
            c.toSave = c.baseToSave = 12;
            c.toCast = 10;
            c.level = 1;
            c.statusShown = 3;
        }
    }

    MagicSteps steps;
    void play() { playBattle(game, steps); }
    int run() { return runGame(game, steps); }

    Combatant& ann() { return game.fighter(1); }
    Combatant& bob() { return game.fighter(2); }
    CombatEffects& annFx() { return game.effectsOf(1); }
    CombatEffects& bobFx() { return game.effectsOf(2); }

    MagicGame& roll(int value, int low, int high) {
        random.then((value - low + 0.5) / (high - low + 1));
        return *this;
    }
    MagicGame& d20(int value) { return roll(value, 1, 20); }

    // Whether the message area shows this line somewhere.
    bool shows(const std::string& line) const {
        for (int r = 1; r <= 28; ++r) {
            if (row(r) == line) return true;
        }
        return false;
    }
    int rowOf(const std::string& line) const {
        for (int r = 1; r <= 28; ++r) {
            if (row(r) == line) return r;
        }
        return 0;
    }
};

}  // namespace zem::test

namespace zem::test {

struct CounterField {
    const char* name;
    Int CombatEffects::*field;
};

inline constexpr CounterField kCounters[] = {
    {"slowRounds", &CombatEffects::slowRounds},
    {"slowStrength", &CombatEffects::slowStrength},
    {"evadeRounds", &CombatEffects::evadeRounds},
    {"evadeStrength", &CombatEffects::evadeStrength},
    {"flaresRounds", &CombatEffects::flaresRounds},
    {"diffuseRounds", &CombatEffects::diffuseRounds},
    {"immuneRounds", &CombatEffects::immuneRounds},
    {"backlashRounds", &CombatEffects::backlashRounds},
    {"depressRounds", &CombatEffects::depressRounds},
    {"shieldRounds", &CombatEffects::shieldRounds},
    {"shieldStrength", &CombatEffects::shieldStrength},
    {"reflectCharge", &CombatEffects::reflectCharge},
    {"stopRounds", &CombatEffects::stopRounds},
    {"stopStrength", &CombatEffects::stopStrength},
    {"chainCharge", &CombatEffects::chainCharge},
    {"windRounds", &CombatEffects::windRounds},
    {"fireWallRounds", &CombatEffects::fireWallRounds},
    {"fireWallStrength", &CombatEffects::fireWallStrength},
    {"leechRounds", &CombatEffects::leechRounds},
    {"regenRounds", &CombatEffects::regenRounds},
    {"regenAmount", &CombatEffects::regenAmount},
    {"protectionRounds", &CombatEffects::protectionRounds},
    {"spellDrainRounds", &CombatEffects::spellDrainRounds},
    {"smokeRounds", &CombatEffects::smokeRounds},
    {"smokeStrength", &CombatEffects::smokeStrength},
};

// Every counter that differs between two records, as "name a/b" pieces.
inline std::string counterDifferences(const CombatEffects& actual, const CombatEffects& expected) {
    std::string differences;
    for (const CounterField& c : kCounters) {
        if (actual.*c.field != expected.*c.field) {
            differences += std::string(c.name) + " " + std::to_string(actual.*c.field) + " (expected " +
                           std::to_string(expected.*c.field) + ") ";
        }
    }
    return differences;
}

}  // namespace zem::test
