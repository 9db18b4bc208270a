// The lasting spells at the start of a turn, and their counters run down.
#include "magic/effects.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "combat/points.h"
#include "core/records/game.h"
#include "core/records/numtext.h"
#include "magic/spell_effects.h"

namespace zem {

namespace {

constexpr Int kClose = 1;
constexpr Int kApart = 2;

void raise(Int& value, long long by) { value = toInt(value + by); }

// Apart, a Fire Wall's heat costs half its strength, halves going to even.
Int plusHalf(Int value, Int strength) { return toInt(roundHalfEven(value + strength / 2.0)); }

void countDown(Int& rounds) {
    if (rounds > 0) --rounds;
}

std::uint64_t wordAt(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Any byte of the values that is not 0, eight bytes at a time; the last
// word may overlap the one before it.
template <std::size_t... Word>
std::uint64_t anyBitOf(const unsigned char* bytes, std::size_t size, std::index_sequence<Word...>) {
    return (wordAt(bytes + 8 * Word) | ... | wordAt(bytes + size - 8));
}

// Every counter and strength at 0: nothing lasts, as in most turns of a
// battle without spells and in the upkeeps after a battle. Asked at every
// turn's start and end.
bool nothingLasts(const CombatEffects& e) {
    static_assert(std::has_unique_object_representations_v<CombatEffects>, "no padding to compare");
    static_assert(sizeof e >= 8);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&e);
    return anyBitOf(bytes, sizeof e, std::make_index_sequence<sizeof e / 8>{}) == 0;
}

// The turn's start when something lasts on either side, apart from the
// common turn without lasting effects.
[[gnu::noinline]] void applyLastingEffects(Game& game) {
    GameState& s = game.state;
    const Int t = s.turnPlayer;
    const Int o = other(s);
    Combatant& acting = game.fighter(t);
    Combatant& opponent = game.fighter(o);
    const CombatEffects& mine = game.effectsOf(t);
    const CombatEffects& theirs = game.effectsOf(o);
    Int lingering[3] = {0, 0, 0};

    if (mine.windRounds > 0 && s.range == kApart) acting.toHit = 20;
    if (mine.shieldStrength > 0) raise(acting.toSave, -mine.shieldStrength);
    if (theirs.shieldStrength > 0) raise(opponent.toSave, -theirs.shieldStrength);
    if (mine.evadeStrength > 0) raise(acting.toHit, mine.evadeStrength);
    if (mine.slowStrength > 0) raise(acting.toHit, mine.slowStrength);
    if (theirs.slowStrength > 0) raise(acting.toHit, -theirs.slowStrength);
    if (mine.flaresRounds > 0) raise(lingering[t], rollFromTo(game, 1, 6));
    if (mine.chainCharge > 0) {
        // The jolt is saved against the other combatant's value.
        const Int roll = rollFromTo(game, 1, 20);
        if (roll < opponent.toSave && roll < 20) raise(lingering[t], mine.chainCharge);
    }
    if (theirs.fireWallRounds > 0) {
        if (s.range == kClose) {
            raise(acting.toHit, theirs.fireWallStrength);
        } else {
            acting.toHit = plusHalf(acting.toHit, theirs.fireWallStrength);
        }
    }
    if (mine.fireWallRounds > 0) {
        if (s.range == kClose) {
            raise(lingering[t], rollFromTo(game, 1, 6));
            raise(acting.toHit, mine.fireWallStrength);
        } else {
            acting.toHit = plusHalf(acting.toHit, mine.fireWallStrength);
        }
    }
    if (mine.smokeRounds > 0) raise(acting.toHit, mine.smokeStrength);
    if (mine.leechRounds > 0) changeSp(game, 1, t);
    changeHp(game, lingering[1], 1);
    changeHp(game, lingering[2], 2);
}

}  // namespace

void applyEffects(Game& game) {
    const GameState& s = game.state;
    if (!nothingLasts(game.effectsOf(s.turnPlayer)) || !nothingLasts(game.effectsOf(other(s)))) {
        applyLastingEffects(game);
        return;
    }
    // Without lasting effects on either side only the hit points are redrawn.
    Int none[3] = {0, 0, 0};
    changeHp(game, none[1], 1);
    changeHp(game, none[2], 2);
}

namespace {

// Apart from the glance at whether anything lasts, so that the many upkeeps
// with nothing to do cost no more than that glance.
[[gnu::noinline]] void countDownEffects(Combatant& c, CombatEffects& e) {
    if (e.slowRounds == 0 && e.slowStrength > 0) e.slowStrength = 0;
    countDown(e.slowRounds);
    if (e.evadeRounds == 0 && e.evadeStrength > 0) {
        raise(c.toHit, -e.evadeStrength);
        e.evadeStrength = 0;
    }
    countDown(e.evadeRounds);
    if (e.shieldRounds == 0 && e.shieldStrength > 0) e.shieldStrength = 0;
    countDown(e.shieldRounds);

    countDown(e.diffuseRounds);
    countDown(e.immuneRounds);
    countDown(e.backlashRounds);
    countDown(e.fireWallRounds);
    countDown(e.leechRounds);
    countDown(e.chainCharge);
    countDown(e.flaresRounds);
    countDown(e.windRounds);

    if (e.regenRounds == 0) e.regenAmount = 0;
    countDown(e.regenRounds);
    // Straight onto the hit points: no marker, no halving, no cap until the
    // next change of this combatant's hit points.
    if (e.regenAmount != 0) raise(c.hp, e.regenAmount);

    countDown(e.protectionRounds);
    countDown(e.spellDrainRounds);
    countDown(e.smokeRounds);
}

}  // namespace

void effectUpkeep(Game& game) {
    const Int t = game.state.turnPlayer;
    CombatEffects& e = game.effectsOf(t);
    if (!nothingLasts(e)) countDownEffects(game.fighter(t), e);
}

}  // namespace zem
