// The narration's lines, one kind of battle event after another.
#include "core/records/narration.h"

#include "core/records/game.h"
#include "core/records/message_log.h"

namespace zem {

namespace {

std::string number(Int value) { return std::to_string(value); }

// Damage has no word of its own here; effectActed deals with it before calling this.
std::string_view valueName(Value value) { return value == Value::ToHit ? "to-hit" : "to-save"; }

Int otherOf(Int who) { return who == 1 ? 2 : 1; }

std::string pointsWord(Points points) { return points == Points::Hit ? " HP" : " SP"; }

}  // namespace

// Gives a printable name for any number: an unnamed fighter 2 reads "Player 2", and anything but 1
// or 2 reads "Nobody" without reaching the game's own lookup, which could throw.
std::string Narration::nameOf(Int who) const {
    if (who != 1 && who != 2) return "Nobody";
    const std::string& name = game_.nameOf(who);
    return name.empty() ? "Player " + number(who) : name;
}

// Looks the weapon up by the fighter's class and the position held in the slot. Both numbers are
// checked from 1 to their maximum before they index classItems; an unknown position or a blank
// item name falls back to "melee weapon" or "missile weapon".
std::string Narration::weaponOf(Int who, Int slot) const {
    if (who != 1 && who != 2) return "weapon";
    const Combatant& fighter = game_.fighter(who);
    const Int position = slot == 1 ? fighter.meleeWeapon : fighter.missileWeapon;
    const bool known = fighter.classId >= 1 && fighter.classId <= kMaxClasses && position >= 1 && position <= kMaxItems;
    if (!known) return slot == 1 ? "melee weapon" : "missile weapon";
    const std::string name =
        game_.state.classItems[static_cast<std::size_t>(fighter.classId)][static_cast<std::size_t>(position)]
            .itemName.trimmed();
    return name.empty() ? std::string(slot == 1 ? "melee weapon" : "missile weapon") : name;
}

void Narration::tell(const std::string& text) { log_.narrate(text); }

void Narration::turnLost(Int who) { tell(nameOf(who) + " loses the turn to Stop"); }

// The screen shows each swing's roll and damage; a critical it does not.
void Narration::swung(const Swing& swing) {
    // Kept for every swing, critical or not, because causeText names this attacker when the points
    // change.
    attacker_ = swing.attacker;
    if (!swing.critical) return;
    tell(nameOf(swing.attacker) + "'s " + weaponOf(swing.attacker, swing.weaponSlot) + " hits " +
         nameOf(otherOf(swing.attacker)) + " for " + number(swing.damage) + ", a critical");
}

// The menu's answer is not echoed, and the computer's never shown: the
// spell is named as it is chosen. Leaving the menu prints "Exit".
void Narration::spellChosen(Int who, Spell spell) {
    // Returns before caster_ is touched, so leaving the menu does not change whose spell later
    // point changes are put down to.
    if (spell == Spell::Exit) return;
    caster_ = who;
    tell(nameOf(who) + " chooses " + std::string(spellName(spell)));
}

// The roll's outcome is on the screen ("Perfect Cast", "Spell Saved" ...);
// only whose spell it is matters here.
void Narration::spellCast(Int caster, Spell /*spell*/, CastResult /*result*/) { caster_ = caster; }

void Narration::spellReflected(Int by, Spell spell) {
    tell(nameOf(by) + " turns " + std::string(spellName(spell)) + " back on " + nameOf(otherOf(by)));
    // From here the spell counts as the reflecting fighter's, so the loss it causes is told as
    // that fighter's spell and not the first caster's.
    caster_ = by;
}

void Narration::roundsPaid(Int caster, Spell spell, Int rounds) {
    tell(nameOf(caster) + " pays for " + number(rounds) + (rounds == 1 ? " round of " : " rounds of ") +
         std::string(spellName(spell)));
}

// "Ann's Battle Axe, a critical", "Ann's Bolt", "Magic Flares".
std::string Narration::causeText(const PointCause& cause) const {
    switch (cause.kind) {
        case Cause::Weapon: {
            // With no swing heard since the last battle ended, the fighter whose turn it is stands
            // in as the attacker.
            const Int attacker = attacker_ != 0 ? attacker_ : game_.state.turnPlayer;
            std::string text = nameOf(attacker) + "'s " + weaponOf(attacker, cause.weaponSlot);
            if (cause.critical) text += ", a critical";
            return text;
        }
        case Cause::Spell:
            if (caster_ == 1 || caster_ == 2) return nameOf(caster_) + "'s " + std::string(spellName(cause.spell));
            return std::string(spellName(cause.spell));
        // A counter acts long after its casting, when caster_ may be someone else, so the spell is
        // named without an owner.
        case Cause::LastingEffect: return std::string(spellName(cause.spell));
        case Cause::Other: break;
    }
    return {};
}

// Builds one line from who changed, by how much, the cause and the points left. A loss of 4 spell
// points to the caster's own Bolt, leaving 6, reads "Ann pays 4 SP for Bolt (now 6)"; a loss of 5
// hit points to the other fighter's reads "Bob loses 5 HP to Ann's Bolt (now 7)".
void Narration::pointsChanged(const PointChange& change) {
    if (change.applied == 0) return;
    const bool loss = change.applied > 0;
    // Negated as a long long, since the lowest Int has no positive counterpart and negating it as
    // an Int would overflow.
    const Int amount = toInt(loss ? change.applied : -static_cast<long long>(change.applied));
    std::string text = nameOf(change.who);
    const bool ownSpell = change.cause.kind == Cause::Spell && change.who == caster_;
    if (ownSpell && loss && change.points == Points::Spell) {
        text += " pays " + number(amount) + " SP for " + std::string(spellName(change.cause.spell));
    } else {
        text += (loss ? " loses " : " gains ") + number(amount) + pointsWord(change.points);
        // A fighter's own spell is its own: "to Sacrifice", not "to Ann's Sacrifice".
        const std::string cause = ownSpell ? std::string(spellName(change.cause.spell)) : causeText(change.cause);
        if (!cause.empty()) text += (loss ? " to " : " from ") + cause;
    }
    text += " (now " + number(change.now) + ")";
    if (loss && change.points == Points::Hit && (change.who == 1 || change.who == 2)) {
        // Each loss of hit points replaces the one before, so when a fighter falls battleEnded can
        // name what did it. Gains and spell point losses leave it alone, and the check on who
        // keeps the index at 1 or 2.
        lastBlow_[change.who] = change.cause;
    }
    tell(text);
}

// Three spells have wording of their own, because their numbers mean something other than plain
// rounds and strength: for Chain Lightning, rounds is the charge. The rest share one form, such as
// "on Ann for 3 rounds, strength 2", with the strength left out when it is 0.
void Narration::effectSet(const EffectSet& set) {
    const std::string spell(spellName(set.spell));
    const std::string on = spell + " on " + nameOf(set.holder);
    switch (set.spell) {
        case Spell::ChainLightning: tell(on + ", a charge of " + number(set.rounds)); return;
        case Spell::Reflect: tell(on + ": the next spell cast by " + nameOf(set.holder) + " turns back"); return;
        case Spell::Regeneration:
            tell(on + ": " + number(set.strength) + " HP a turn for " + number(set.rounds) + " rounds");
            return;
        default: break;
    }
    std::string text = on + " for " + number(set.rounds) + (set.rounds == 1 ? " round" : " rounds");
    if (set.strength != 0) text += ", strength " + number(set.strength);
    tell(text);
}

void Narration::effectActed(const EffectAct& act) {
    // For Damage, now is the damage itself and not a value left behind, so it needs its own
    // sentence.
    if (act.value == Value::Damage) {
        tell(std::string(spellName(act.spell)) + " burns " + nameOf(act.holder) + " for " + number(act.now));
        return;
    }
    tell(nameOf(act.holder) + "'s " + std::string(valueName(act.value)) + " is " + number(act.now) + " this turn (" +
         std::string(spellName(act.spell)) + ")");
}

void Narration::effectEnded(Int holder, Spell spell) {
    tell(std::string(spellName(spell)) + " on " + nameOf(holder) + " has run out");
}

// Must hear of the end after the last pointsChanged, as the fatal cause is read from lastBlow_.
// The loser is worked out from the winner: with winner 1 and hp2 at -3 the line is "Bob falls to
// -3 from Ann's Bolt; Ann wins".
void Narration::battleEnded(const BattleEnd& end) {
    // A winner other than 1 or 2 is told as no winner too, which keeps otherOf and the lastBlow_
    // index below to real fighters.
    if (end.how == BattleEnding::EndGame || (end.winner != 1 && end.winner != 2)) {
        tell("The battle is ended from the Options, without a winner");
    } else {
        const Int loser = otherOf(end.winner);
        const Int hp = loser == 1 ? end.hp1 : end.hp2;
        std::string text = nameOf(loser);
        // Ending a turn at 0 is not the work of one blow, so no cause is given.
        if (end.how == BattleEnding::EndedTurnAtZero) {
            text += " ends the turn at " + number(hp) + " HP";
        } else {
            text += " falls to " + number(hp);
            const std::string cause = causeText(lastBlow_[loser]);
            if (!cause.empty()) text += " from " + cause;
        }
        tell(text + "; " + nameOf(end.winner) + " wins");
    }
    // Cleared on both paths, with or without a winner, so the next battle does not put its first
    // changes down to a caster, attacker or blow from this one.
    caster_ = 0;
    attacker_ = 0;
    lastBlow_[1] = lastBlow_[2] = PointCause{};
}

void Narration::experienceChanged(Int who, Int amount) {
    if (amount == 0) return;
    // The size is taken without its sign, as the words "gains" and "loses" carry it: -50 reads
    // "loses 50 experience".
    const Int size = toInt(amount > 0 ? amount : -static_cast<long long>(amount));
    tell(nameOf(who) + (amount > 0 ? " gains " : " loses ") + number(size) + " experience");
}

void Narration::levelGained(Int who, Int level) { tell(nameOf(who) + " reaches level " + number(level)); }

}  // namespace zem
