#pragma once
// The spell menu: the spells the caster knows and can pay for, listed in the
// catalogue's order with their keys, and the spell chosen from it.

#include "core/records/spell_table.h"

namespace zem {

class Game;

// The spell turnPlayer casts, or Exit.
Spell chooseSpell(Game& game);

}  // namespace zem
