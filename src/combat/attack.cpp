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
Swing swing(Game& game, const EquippedWeapon& weapon, Int slot) {
    const Int attacker = game.state.turnPlayer;
    const Combatant& c = game.fighter(attacker);
    printRollTarget(game.screen, game.nameOf(attacker), " ToHit", c.toHit);
    pause(game, 1);
    const Int roll = rollBetween(game, weapon.rollFloor, kNatural20);
    printNumber(game, roll);
    game.screen.newLine();

    Int damage = 0;
    const bool critical = roll == kNatural20;
    if (roll >= c.toHit || critical) {
        damage = rollBetween(game, weapon.damageLow, weapon.damageHigh);
        if (critical) {
            const Int multiplied = rollBetween(game, weapon.critLow, weapon.critHigh);
            damage = toInt(static_cast<long long>(weapon.critMultiplier) * multiplied);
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
    const Swing done{attacker, slot, roll, c.toHit, damage, critical};
    game.events().swung(done);
    return done;
}

}  // namespace

void resolveAttack(Game& game) {
    GameState& s = game.state;
    clearMessages(game);
    printPlayerLine(game, s.turnPlayer);
    game.screen.newLine();

    const Int slot = s.range == 1 ? 1 : 2;
    const EquippedWeapon& weapon = s.equipped[s.turnPlayer][static_cast<std::size_t>(slot)];
    Int total = 0;
    PointCause cause{Cause::Weapon, Spell::Exit, slot};
    for (int n = 1; n <= weapon.attacks; ++n) {
        const Swing done = swing(game, weapon, slot);
        total = toInt(static_cast<long long>(total) + done.damage);
        cause.roll = done.roll;
        cause.critical = cause.critical || done.critical;
    }

    // Protection halves the whole action's damage, not each hit.
    changeHp(game, total, other(s), cause);
    pressAnyKey(game);
}

}  // namespace zem
