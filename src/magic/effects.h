#pragma once
// What lasting spells do at the start of a turn and how they run out.

namespace zem {

class Game;

// The start-of-turn effects for turnPlayer.
void applyEffects(Game& game);

// The end-of-turn countdown of turnPlayer's counters.
void effectUpkeep(Game& game);

}  // namespace zem
