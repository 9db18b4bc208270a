#pragma once
// The battles the benchmarks time and the trace tool replays: two fighters
// with weapons, or pairs drawn from a data file's classes with the
// computer's rules choosing actions, spells and rounds for both sides. The
// display and the random generator are chosen by the user of an arena.

#include <array>
#include <string>
#include <utility>

#include "combat/action_menu.h"
#include "combat/tactics.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "data/character.h"
#include "data/loader.h"
#include "harness/headless.h"

namespace zem::arenas {

using zem::Game;
using zem::Int;
using zem::Micros;
using zem::test::JumpingClock;

// Answers the action prompt with the letter the tactics chose for player 1
// and every other wait ("Press any key...", the end of a battle) with a blank.
struct TacticsKeys : zem::KeySource {
    std::optional<std::string> readKey(std::optional<Micros>) override {
        ++keys;
        if (!choice.empty()) return std::exchange(choice, std::string{});
        return std::string(1, ' ');
    }
    void discardWaiting() override {}
    std::string choice;
    long long keys = 0;
};

inline void stockTables(zem::GameState& s) {
    s.classCount = 1;
    s.classes[1].className = "Fighter";
    s.classes[1].hpPerLevel = 8;
    s.itemCount[1] = 2;
    s.classItems[1][1] = zem::ClassItem{zem::Name150("Long Sword"), 1};
    s.classItems[1][2] = zem::ClassItem{zem::Name150("Short Bow"), 2};
    s.weaponCount = 2;
    s.weapons[1] = zem::WeaponRecord{{0, 8, 0, 8, 2, 0, 1}, zem::Name150("Long Sword")};
    s.weapons[2] = zem::WeaponRecord{{0, 6, 0, 6, 2, 0, 2}, zem::Name150("Short Bow")};
}

inline zem::Combatant fighterOfLevel1(Int hp, Int toHit, Int init) {
    zem::Combatant c;
    c.hp = hp;
    c.toHit = toHit;
    c.init = init;
    c.toSave = 12;
    c.level = 1;
    c.classId = 1;
    c.meleeWeapon = 1;
    c.missileWeapon = 2;
    c.expNext = 100;
    c.statusShown = 3;
    return c;
}

template <typename DisplayT, typename RandomT>
struct Arena {
    DisplayT display;
    JumpingClock clock;
    TacticsKeys keys;
    RandomT random;
    Game game{zem::Services{display, keys, clock, random}};
    zem::Combatant player = fighterOfLevel1(24, 11, 12);
    zem::Combatant computer = fighterOfLevel1(22, 10, 10);

    // Player 1's keys are the computer's choices.
    struct TacticsSteps : zem::ProgramSteps {
        TacticsKeys* keys = nullptr;
        bool actionMenu(Game& g) override {
            if (g.state.turnPlayer == 1) keys->choice = zem::chooseActionFor(g, 1);
            return zem::actionMenu(g);
        }
    } steps;

    explicit Arena(unsigned long long seed = 42) : random{seed} {
        steps.keys = &keys;
        stockTables(game.state);
        game.state.turnPlayer = 1;
        game.state.playerCount = 1;
    }

    // What the main menu would leave: the same two fresh fighters each time,
    // so that experience does not make later battles longer.
    void playOneBattle() {
        game.fighter(1) = player;
        game.fighter(2) = computer;
        game.nameOf(1) = "Conan";
        game.nameOf(2) = "Computer";
        zem::setUpBattle(game, steps);
        zem::playBattle(game, steps);
    }
};

// The classes of the data file in ZEM_ARENA_DATA_DIR (the benchmarks take the
// shipped one, the battle trace a frozen copy of its own), the computer's
// rules choosing actions, spells and rounds for both combatants. The fighters
// are drawn once, as the computer draws its opponents, and every battle
// starts a pair of them afresh.
template <typename DisplayT, typename RandomT>
struct SpellArena {
    static constexpr int kPairs = 16;
    DisplayT display;
    JumpingClock clock;
    TacticsKeys keys;
    RandomT random;
    Game game{zem::Services{display, keys, clock, random}};
    std::array<std::array<zem::Combatant, 2>, kPairs> pairs{};
    int next = 0;
    // Every action chosen, and every Cast action (Exit from the menu too).
    struct Counts : zem::BattleObserver {
        long long turns = 0;
        long long casts = 0;
        void actionChosen(zem::Int, zem::Action) override { ++turns; }
        void spellChosen(zem::Int, zem::Spell) override { ++casts; }
    } counts;
    long long& casts = counts.casts;

    explicit SpellArena(unsigned long long seed = 42) : random{seed} {
        game.watch(counts);
        game.folder = ZEM_ARENA_DATA_DIR;
        zem::loadGameData(game);
        game.state.playerCount = 1;
        game.state.computerPlaysBoth = true;
        for (auto& pair : pairs) {
            for (auto& fighter : pair) {
                game.fighter(1).level = 4;
                zem::buildComputerOpponent(game);
                fighter = game.fighter(2);
                fighter.expNext = 30000;
            }
        }
    }

    void playOneBattle() {
        const auto& pair = pairs[static_cast<std::size_t>(next)];
        next = (next + 1) % kPairs;
        game.fighter(1) = pair[0];
        game.fighter(2) = pair[1];
        game.state.effects = {};
        game.nameOf(1) = "Merlin";
        game.nameOf(2) = "Computer";
        game.state.turnPlayer = 1;
        zem::setUpBattle(game);
        zem::playBattle(game);
    }
};

}  // namespace zem::arenas
