#pragma once
// Weapon attacks: melee close by, missile apart.

namespace zem {

class Game;

// The Melee Attack / Missile Attack action of turnPlayer with the weapon
// that suits the range; the other combatant loses the sum of the hits.
void resolveAttack(Game& game);

}  // namespace zem
