// The computer's casting turns: its spell choice, the casting roll, the
// spell and the start-of-turn effects and upkeep, with the pauses skipped.
// Run: build/bench/zem_bench --benchmark_filter=Spell
#include <benchmark/benchmark.h>

#include <random>

#include "console/system.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "harness/headless.h"
#include "magic/cast_spell.h"
#include "magic/effects.h"

namespace {

using zem::test::JumpingClock;
using zem::test::NoDisplay;
// Every key wait is answered at once.
struct AnyKey : zem::KeySource {
    // A wait with a deadline gets no key, as if its time had run out; a wait without one gets a
    // blank, so neither kind holds up the turn.
    std::optional<std::string> readKey(std::optional<zem::Micros> deadline) override {
        if (deadline) return std::nullopt;
        return std::string(" ");
    }
    void discardWaiting() override {}
};

// One string holding the spell names with blanks between them. The compiler joins the three
// literals as they stand, so the first two must end in a blank: without it "Drain" and "Ball"
// would fuse into "DrainBall".
constexpr const char* kAllSpells =
    "Regeneration Chain Lightning Drain Leech Bolt Slow Backlash Lightning Strike Protection Spell Drain "
    "Ball Of Fire Shield Transmute Evade Stop Reflect Magic Flares Diffuse Immune Wind Sacrifice Fire Wall "
    "Depress Smoke";

// Gives both fighters the same full figures. Current and base or maximum values are set together
// because the benchmark loop later copies the base values back into toHit and toSave.
void restore(zem::Game& game) {
    for (int who = 1; who <= 2; ++who) {
        zem::Combatant& c = game.fighter(who);
        c.hp = c.maxHp = 40;
        c.sp = c.maxSp = 30;
        c.toHit = c.baseToHit = 11;
        c.toSave = c.baseToSave = 11;
        c.toCast = 8;
        c.level = 5;
        c.statusShown = who == 1 ? 3 : 1;
        c.spells = kAllSpells;
    }
}

void SpellCastingTurnsOfTheComputer(benchmark::State& state) {
    NoDisplay display;
    AnyKey keys;
    JumpingClock clock;
    // The fixed seed makes each run draw from the same random sequence.
    zem::SeededRandom random(7);
    zem::Game game(zem::Services{display, keys, clock, random});
    game.nameOf(1) = "Ann";
    game.nameOf(2) = "Computer";
    game.state.playerCount = 1;
    game.state.range = 2;
    game.state.turnPlayer = 2;
    restore(game);
    long long turns = 0;
    for (auto _ : state) {
        zem::applyEffects(game);
        zem::castSpell(game);
        zem::effectUpkeep(game);
        zem::Combatant& c = game.fighter(2);
        // Whatever the turn did to the caster's two rolls is undone here, so changes cannot pile
        // up over the many turns of a run.
        c.toHit = c.baseToHit;
        c.toSave = c.baseToSave;
        // A fresh pair is needed once the battle is flagged as over, the caster has no spell
        // points left or the opponent is down. The effects are cleared along with it, or old ones
        // would carry over to the restored fighters.
        if (game.state.battleOver || c.sp <= 0 || game.fighter(1).hp <= 0) {
            game.state.battleOver = 0;
            game.state.effects = {};
            restore(game);
        }
        ++turns;
    }
    state.SetItemsProcessed(turns);
}
BENCHMARK(SpellCastingTurnsOfTheComputer);

// A player pressing keys at random (attacks, moves, casts, spell keys,
// rounds; never Options) against the computer, both knowing every spell.
struct RandomKeys : zem::KeySource {
    // Separate from the game's own generator, so drawing keys does not use up the game's random
    // numbers.
    std::mt19937 engine{3};
    std::optional<std::string> readKey(std::optional<zem::Micros> deadline) override {
        // M stands twice among the 29 characters, so it is drawn about twice as often as any other
        // key.
        static constexpr std::string_view kKeys = "MABCPRDLSaiehTvtfMunWkxE1234 ";
        // Three timed waits in four, on average, end without a key. An untimed wait skips this
        // draw and always gets one.
        if (deadline && engine() % 4 != 0) return std::nullopt;
        return std::string(1, kKeys[engine() % kKeys.size()]);
    }
    void discardWaiting() override {}
};

void WholeBattlesWithSpellsOnBothSides(benchmark::State& state) {
    NoDisplay display;
    RandomKeys keys;
    JumpingClock clock;
    zem::SeededRandom random(5);
    // The statistics between battles are not what is measured.
    struct NoStatistics : zem::ProgramSteps {
        void showStatistics(zem::Game&) override {}
    } steps;
    zem::Game game(zem::Services{display, keys, clock, random});
    zem::GameState& s = game.state;
    s.classCount = 1;
    // The count must match the entries filled in below, which start at index 1.
    s.itemCount[1] = 2;
    s.classItems[1][1] = zem::ClassItem{zem::Name150("Dagger"), 1};
    s.classItems[1][2] = zem::ClassItem{zem::Name150("Sling"), 2};
    s.weaponCount = 2;
    s.weapons[1] = zem::WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, zem::Name150("Dagger")};
    s.weapons[2] = zem::WeaponRecord{{0, 4, 0, 4, 2, 0, 1}, zem::Name150("Sling")};
    s.playerCount = 1;
    long long battles = 0;
    for (auto _ : state) {
        game.nameOf(1) = "Merlin";
        game.nameOf(2) = "Computer";
        // Both fighters are set up again for each battle, so losses and gains from the last one do
        // not carry over.
        for (int who = 1; who <= 2; ++who) {
            zem::Combatant& c = game.fighter(who);
            c.hp = 25;
            c.sp = 20;
            c.toHit = 11;
            c.toSave = 11;
            c.toCast = 8;
            c.init = 10;
            c.level = 3;
            c.classId = 1;
            c.meleeWeapon = 1;
            c.missileWeapon = 2;
            c.expNext = 30000;
            c.spells = kAllSpells;
        }
        s.effects = {};
        zem::setUpBattle(game, steps);
        zem::playBattle(game, steps);
        ++battles;
    }
    state.SetItemsProcessed(battles);
}
BENCHMARK(WholeBattlesWithSpellsOnBothSides);

}  // namespace
