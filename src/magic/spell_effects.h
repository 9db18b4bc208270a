#pragma once
// The effects behind the spell names, and the small pieces of output they
// share. Used inside the magic room only.

#include <array>
#include <string_view>

#include "core/records/state.h"

namespace zem {

class Game;

struct NamedEffect {
    std::string_view name;
    void (*effect)(Game&);
};

// The spells whose whole effect happens at once.
extern const std::array<NamedEffect, 7> kImmediateSpells;
// The spells that set effect counters.
extern const std::array<NamedEffect, 17> kLingeringSpells;

// A random whole number from low to high.
Int rollFromTo(Game& game, Int low, Int high);

}  // namespace zem
