#pragma once
// The effects of the spells and the small pieces they share. Used inside the
// magic room only.

#include "core/records/battle_events.h"
#include "core/records/spell_table.h"
#include "core/records/state.h"

namespace zem {

class Game;

// A spell's effect: its casting roll, then what it does, read from its row.
using SpellEffect = void (*)(Game&, Spell);

// The effect of a spell that sets effect counters.
SpellEffect lingeringEffectOf(Spell spell);

// Who casts the spell being cast (the one whose turn it is, or the one
// that turned it back) and at whom it is aimed.
Int casterOf(const Game& game);
Int targetOf(const Game& game);

// A random whole number from low to high.
Int rollFromTo(Game& game, Int low, Int high);

// A roll of a spell's row.
inline Int roll(Game& game, Dice dice) { return rollFromTo(game, dice.low, dice.high); }

// A spell acts on a perfect or a normal cast; saved or failed, most do nothing.
inline bool takesEffect(CastResult result) { return result == CastResult::Perfect || result == CastResult::Cast; }

}  // namespace zem
