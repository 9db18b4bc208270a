#pragma once

namespace zem {

class Game;

// The Cast action: the spell menu, the chosen spell's effect, a key.
void castSpell(Game& game);

}  // namespace zem
