#pragma once
// What a character of a class knows at a level: the spell names its class
// gains at levels 1 to that level, each trimmed, joined by single blanks and
// led by one blank. Levels past the class table's 15 add nothing.

#include <string>

#include "core/records/state.h"

namespace zem {

std::string spellsUpToLevel(const GameState& state, Int classId, Int level);

// The spell names a class gains at one level (trimmed); empty outside the table.
std::string spellsGainedAt(const GameState& state, Int classId, Int level);

}  // namespace zem
