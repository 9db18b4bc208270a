#pragma once
// The narration: the battle's events told as lines of the message log, about
// what the screen does not say, or says without names: which spell each
// fighter cast and for how many rounds, the damage and criticals and what did
// them, each lasting effect as it is set, acts and ends, how a battle ended,
// the experience and the levels. It hears the battle's rules, never the
// screen, so it tells the same in every terminal and in none.

#include <string>

#include "core/records/battle_events.h"

namespace zem {

class Game;
class MessageLog;

class Narration final : public BattleObserver {
public:
    Narration(Game& game, MessageLog& log) : game_(game), log_(log) {}

    void turnLost(Int who) override;
    void swung(const Swing& swing) override;
    void spellChosen(Int who, Spell spell) override;
    void spellCast(Int caster, Spell spell, CastResult result) override;
    void spellReflected(Int by, Spell spell) override;
    void roundsPaid(Int caster, Spell spell, Int rounds) override;
    void pointsChanged(const PointChange& change) override;
    void effectSet(const EffectSet& set) override;
    void effectActed(const EffectAct& act) override;
    void effectEnded(Int holder, Spell spell) override;
    void battleEnded(const BattleEnd& end) override;
    void experienceChanged(Int who, Int amount) override;
    void levelGained(Int who, Int level) override;

private:
    std::string nameOf(Int who) const;
    std::string weaponOf(Int who, Int slot) const;
    std::string causeText(const PointCause& cause) const;
    void tell(const std::string& text);

    Game& game_;
    MessageLog& log_;
    Int caster_ = 0;            // whose spell is under way (after a reflection, the reflector)
    Int attacker_ = 0;          // whose attack is under way
    PointCause lastBlow_[3]{};  // what last took each fighter's hit points
};

}  // namespace zem
