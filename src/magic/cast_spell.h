#pragma once
// The Cast action of a turn.

namespace zem {

class Game;

// The Cast action: the spell menu, the chosen spell's effect, a key.
void castSpell(Game& game);

}  // namespace zem
