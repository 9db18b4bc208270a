// The computer's choice of action: a short list of rules over both fighters'
// points and the distance, with one draw.

#include "combat/tactics.h"

#include "core/records/game.h"
#include "core/records/spell_table.h"

namespace zem {

std::string chooseActionFor(Game& game, Int self) {
    const Combatant& c = game.fighter(self);
    const Combatant& p = game.fighter(self == 1 ? 2 : 1);
    const CombatEffects& mine = game.effectsOf(self);
    const int lead = static_cast<int>(p.hp) - c.hp;  // how far the opponent is ahead

    // The letter stays a character until it is returned: no text per rule.
    char letter = c.sp > 0 ? 'C' : 'M';
    if (c.hp < 7 && c.sp == 1) letter = 'M';
    if (lead > 10 && c.sp == 1 && c.hp > 4) letter = 'C';
    // Too far to swing: close in when the wind pushes or when healthier.
    if (letter == 'M' && c.hp > 5 && game.state.range == 2 && (mine.windRounds > 0 || c.hp > p.hp)) letter = 'A';
    if (letter == 'C') {
        // A good fighter that is not ahead usually prefers its weapon.
        if (c.toHit <= 10) {
            const long long r = randomBelow(game, 6) + 1;
            if (r != 3 && c.hp <= p.hp) letter = 'M';
        }
        // One point buys nothing but Transmute.
        if (c.sp == 1 && !knowsSpell(c, Spell::Transmute)) letter = 'M';
    }
    return std::string(1, letter);
}

std::string chooseComputerAction(Game& game) { return chooseActionFor(game, 2); }

}  // namespace zem
