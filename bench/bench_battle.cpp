// Whole battles, headless, with the computer's tactics on both sides: the
// computer plays combatant 2 as it does in a one-player game and its rules
// answer combatant 1's prompts too. The clock is fake, so pauses cost
// nothing; what is measured is the game's own work per battle.
//
// WholeBattlesWithWeapons uses two fighters with weapons only;
// WholeBattlesWithSpellsByTacticsOnBothSides uses the shipped data file's
// classes, and the computer's rules choose spells and rounds for both sides.
//
// Run: build/bench/zem_bench --benchmark_filter=Battle
// It reports battles per second (items_per_second) on one thread, and the
// memory allocations made per battle and per key once battles are running.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "combat/action_menu.h"
#include "combat/tactics.h"
#include "console/system.h"
#include "core/flow.h"
#include "core/game.h"
#include "data/character.h"
#include "data/loader.h"
#include "harness/headless.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the process is counted, so a battle that allocates
// shows it in the figures. (The pair of malloc and free is right; the
// compiler cannot see that the replaced operators belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc{};
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using zem::Game;
using zem::Int;
using zem::Micros;

using zem::test::JumpingClock;
using zem::test::NoDisplay;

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

void stockTables(zem::GameState& s) {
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

zem::Combatant fighterOfLevel1(Int hp, Int toHit, Int init) {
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

struct Arena {
    NoDisplay display;
    JumpingClock clock;
    TacticsKeys keys;
    zem::SeededRandom random{42};
    Game game{zem::Services{display, keys, clock, random}};
    zem::Combatant player = fighterOfLevel1(24, 11, 12);
    zem::Combatant computer = fighterOfLevel1(22, 10, 10);

    Arena() {
        game.ops.actionMenu = [this](Game& g) {
            if (g.state.turnPlayer == 1) keys.choice = zem::chooseActionFor(g, 1);
            return zem::actionMenu(g);
        };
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
        zem::setUpBattle(game);
        zem::playBattle(game);
    }
};

// Plays battles of an arena while the benchmark runs, after a warm-up that
// gives every buffer its size, and reports allocations and keys per battle.
template <typename Arena>
long long timeBattles(benchmark::State& state, Arena& arena) {
    for (int i = 0; i < 100; ++i) arena.playOneBattle();
    if constexpr (requires { arena.casts; }) arena.casts = 0;
    const long long allocationsBefore = allocations.load();
    const long long keysBefore = arena.keys.keys;
    long long battles = 0;
    for (auto _ : state) {
        arena.playOneBattle();
        ++battles;
    }
    const double made = static_cast<double>(allocations.load() - allocationsBefore);
    const double keys = static_cast<double>(arena.keys.keys - keysBefore);
    state.SetItemsProcessed(battles);
    state.counters["allocs_per_battle"] = made / static_cast<double>(battles);
    state.counters["keys_per_battle"] = keys / static_cast<double>(battles);
    state.counters["allocs_per_key"] = keys > 0 ? made / keys : 0.0;
    return battles;
}

void WholeBattlesWithWeapons(benchmark::State& state) {
    Arena arena;
    timeBattles(state, arena);
}
BENCHMARK(WholeBattlesWithWeapons);

// The shipped data file's classes, the computer's rules choosing actions,
// spells and rounds for both combatants. The fighters are drawn once, as the
// computer draws its opponents, and every battle starts a pair of them afresh.
struct SpellArena {
    static constexpr int kPairs = 16;
    NoDisplay display;
    JumpingClock clock;
    TacticsKeys keys;
    zem::SeededRandom random{42};
    Game game{zem::Services{display, keys, clock, random}};
    std::array<std::array<zem::Combatant, 2>, kPairs> pairs{};
    int next = 0;
    long long casts = 0;

    SpellArena() {
        game.ops.castSpell = [this, cast = game.ops.castSpell](Game& g) {
            ++casts;
            cast(g);
        };
        game.folder = ZEM_GAME_DIR;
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

void WholeBattlesWithSpellsByTacticsOnBothSides(benchmark::State& state) {
    SpellArena arena;
    const long long battles = timeBattles(state, arena);
    state.counters["casts_per_battle"] = static_cast<double>(arena.casts) / static_cast<double>(battles);
}
BENCHMARK(WholeBattlesWithSpellsByTacticsOnBothSides);

}  // namespace
