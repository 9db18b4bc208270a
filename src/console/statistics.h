#pragma once
// The statistics view: each combatant's character on a screen of its own.

namespace zem {

class Game;

// Both combatants' characters, one screen each, a key after each.
void showStatistics(Game& game);

}  // namespace zem
