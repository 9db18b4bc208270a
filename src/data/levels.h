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

// The highest level a player of a class can reach. Experience holds at most
// 32767 and a level comes only with more experience than the threshold,
// which starts at the class's first one and doubles at every level (held at
// 32767): the level whose threshold is 32767 is the last. A first threshold
// below 1 never rises, and sets no highest level (kNoHighestLevel).
inline constexpr int kNoHighestLevel = 1'000'000;
int highestReachableLevel(long long firstExpNext);

// The experience a player must pass to leave a level: the first threshold
// doubled level - 1 times, without the 16-bit bound (so above 32767 for
// the levels it puts out of reach).
long long experienceToLeave(long long firstExpNext, int level);

}  // namespace zem
