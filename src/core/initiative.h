#pragma once
// The initiative roll that opens each round.

namespace zem {

class Game;

// The roll at the start of every round: shows both rolls and sets turnPlayer
// to the combatant who acts first. A stopped combatant always acts second.
void rollInitiative(Game& game);

}  // namespace zem
