#pragma once

namespace zem {

class Game;

// Both combatants' characters, one screen each, a key after each.
void showStatistics(Game& game);

}  // namespace zem
