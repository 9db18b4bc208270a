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

#include "arenas.h"
#include "console/system.h"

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

using zem::test::NoDisplay;
using Arena = zem::arenas::Arena<NoDisplay, zem::SeededRandom>;
using SpellArena = zem::arenas::SpellArena<NoDisplay, zem::SeededRandom>;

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

void WholeBattlesWithSpellsByTacticsOnBothSides(benchmark::State& state) {
    SpellArena arena;
    const long long battles = timeBattles(state, arena);
    state.counters["casts_per_battle"] = static_cast<double>(arena.casts) / static_cast<double>(battles);
}
BENCHMARK(WholeBattlesWithSpellsByTacticsOnBothSides);

}  // namespace
