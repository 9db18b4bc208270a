#pragma once
// The end of a battle: the winner, experience and levels, who stays loaded.

namespace zem {

class Game;

// Names the winner, settles experience and levels, decides who stays
// loaded, runs the winner's counters down and restores both fighters.
void endBattle(Game& game);

}  // namespace zem
