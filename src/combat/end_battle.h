#pragma once
// The end of a battle: the winner, experience and levels, who stays loaded.

#include "core/records/battle_events.h"

namespace zem {

class Game;
struct Combatant;

// Names the winner, settles experience and levels, decides who stays
// loaded, runs the winner's counters down and restores both fighters. A
// change of hit points that leaves a fighter below 0 calls it; so does the
// turn's end for a fighter that ends its own turn at exactly 0.
void endBattle(Game& game, BattleEnding how = BattleEnding::FellBelowZero);

// One level more for a player character c: a doubled threshold, the class's
// gains of hit points and spell points on the maxima, and (with spell points)
// the class's spells up to the new level. False when the threshold could not
// rise any more, so that a repetition ends.
bool levelUp(Game& game, Combatant& c);

}  // namespace zem
