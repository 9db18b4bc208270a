// Weapon attacks: each swing's roll against the attacker's to-hit value,
// its damage and criticals, and the whole action's loss of hit points.
#include "combat/attack.h"

#include "combat/points.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"

namespace zem {

namespace {

constexpr Int kNatural20 = 20;

// One swing: the to-hit roll, then the damage of a hit, then on a natural 20
// the critical, which replaces the damage (drawn all the same).
Int swing(Game& game, const EquippedWeapon& weapon) {
    const Int attacker = game.state.turnPlayer;
    const Combatant& c = game.fighter(attacker);
    printRollTarget(game.screen, game.nameOf(attacker), " ToHit", c.toHit);
    pause(game, 1);
    const Int roll = rollBetween(game, weapon.rollFloor, kNatural20);
    printNumber(game, roll);
    game.screen.newLine();

    Int damage = 0;
    if (roll >= c.toHit || roll == kNatural20) {
        damage = rollBetween(game, weapon.damageLow, weapon.damageHigh);
        if (roll == kNatural20) {
            const Int critical = rollBetween(game, weapon.critLow, weapon.critHigh);
            damage = toInt(static_cast<long long>(weapon.critMultiplier) * critical);
        }
        game.screen.print("Hits -");
        pause(game, 1);
        printNumber(game, damage);
        game.screen.newLine();
    } else {
        game.screen.print("Misses");
        game.screen.newLine();
    }
    game.screen.newLine();
    return damage;
}

}  // namespace

void resolveAttack(Game& game) {
    GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    const EquippedWeapon& weapon = s.equipped[s.turnPlayer][s.range == 1 ? 1 : 2];
    Int total = 0;
    for (int n = 1; n <= weapon.attacks; ++n) total = toInt(static_cast<long long>(total) + swing(game, weapon));

    // Protection halves the whole action's damage, not each hit.
    changeHp(game, total, other(s));
    pressAnyKey(game);
}

}  // namespace zem
