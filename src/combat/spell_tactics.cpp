// The computer's choice of a spell: a loop of tries, each running the same
// steps in order over both fighters' points and counters, with a few draws.

#include <optional>

#include "combat/tactics.h"
#include "core/records/game.h"
#include "core/records/spell_table.h"

namespace zem {

namespace {

// What the rules read of a fighter: its points, its to-hit and its effect
// counters. No try changes any of them (giving up empties the chooser's
// spell points, but ends the call), so a call reads them once, before its
// first try, and its tries read them here.
struct Fighter {
    Fighter(const Combatant& c, const CombatEffects& effects) : hp(c.hp), sp(c.sp), toHit(c.toHit), fx(effects) {}
    Int hp;
    Int sp;
    Int toHit;
    CombatEffects fx;
};

// One call of the choice. C is the chooser and P its opponent, as the rules
// name them. The candidate lasts for the whole call, as the try counter
// does: a try that reaches the final check without choosing a candidate of
// its own looks at the one an earlier try left.
class SpellChoice {
public:
    SpellChoice(Game& game, Int self)
        : game_(game),
          chooser_(game.fighter(self)),
          c_(chooser_, game.effectsOf(self)),
          p_(game.fighter(self == 1 ? 2 : 1), game.effectsOf(self == 1 ? 2 : 1)),
          known_(chooser_.spells.known()),
          apart_(game.state.range == 2) {}

    // The loop of tries: a try ends the call by returning its spell, or
    // gives way to the next. To offer a spell is to return it when C knows
    // it, and else to go on with the try.
    Spell choose() {
        // What a step finds by looking at the fighters alone (for an offer,
        // together with whether C knows the spell) comes out the same in
        // every try, as no try changes a fighter: it is worked out once,
        // here, and the step that tests it asks for it by name.
        const bool lastPointIsWasted = !knows(Spell::Transmute) && c_.sp == 1;
        const bool boltOnThreePoints = c_.sp == 3 && knows(Spell::Transmute) && knows(Spell::Bolt);
        const bool transmuteOnFewPoints = c_.sp > 0 && c_.sp <= 2 && c_.hp > 9 && knows(Spell::Transmute);
        const bool windAgainstASpentOpponent =
            apart_ && p_.fx.windRounds == 0 && p_.sp == 0 && c_.sp > 3 && knows(Spell::Wind);
        const bool spellDrainFits = p_.fx.spellDrainRounds == 0 && p_.sp > 3 && c_.sp > 6 && knows(Spell::SpellDrain);
        const bool cSuffersALastingEffect =
            c_.fx.leechRounds > 0 || c_.fx.chainCharge > 0 || c_.fx.flaresRounds > 0 || c_.fx.backlashRounds > 0;
        const bool smokeFits = knows(Spell::Smoke) && p_.fx.smokeRounds == 0 && p_.toHit <= 10;
        const bool sacrificeFits = c_.hp - p_.hp >= 10 && c_.sp > 3 && knows(Spell::Sacrifice);
        const bool fireWallFits = p_.sp == 0 && c_.sp > 8 && knows(Spell::FireWall);
        const bool boltToFinish = p_.hp < 8 && c_.sp > 2 && knows(Spell::Bolt);

        // A last spell point buys nothing but Transmute: give it up.
        if (lastPointIsWasted) return giveUp();

        // Where no try can end with a spell, the tries only throw their dice
        // until the fall-back. Under a lasting effect a control try draws
        // once more than the others, so there the tries are made one by one.
        const bool aSpellIsOutright = boltOnThreePoints || transmuteOnFewPoints || windAgainstASpentOpponent ||
                                      spellDrainFits || smokeFits || sacrificeFits || fireWallFits || boltToFinish;
        if (!aSpellIsOutright && !cSuffersALastingEffect && !aTryCanOfferAKnownSpell()) return afterFruitlessTries();

        for (int tries = 1;; ++tries) {
            // After many fruitless tries, fall back on Bolt or Transmute ...
            if (tries > kTriesBeforeFallBack) {
                if (const std::optional<Spell> spell = fallBack()) return *spell;
            }
            // ... and after many more, give up casting.
            if (tries > kTriesBeforeGivingUp) return giveUp();

            // Bolt on three points, Transmute on one or two, Wind against an
            // opponent without spell points.
            if (boltOnThreePoints) return Spell::Bolt;
            if (transmuteOnFewPoints) return Spell::Transmute;
            if (windAgainstASpentOpponent) return Spell::Wind;

            // The category: damage, hindrance, control or the situation. An
            // opponent without spell points turns nine draws of ten to damage.
            int category = draw(1, 4);
            if (category == 1 && c_.sp < 6 && p_.hp > 10) category = 4;
            if (p_.sp <= 0 && draw(1, 10) != 1) category = 1;

            // Drawn on every try, whatever the category.
            const int s = draw(1, 6);
            if (category == 2 && s == 6 && spellDrainFits) return Spell::SpellDrain;

            bool goesOn = true;
            switch (category) {
                case 1: goesOn = damage(draw(1, 5)); break;
                case 2: goesOn = hindrance(draw(1, 6)); break;
                case 3: {
                    // A chooser under a lasting effect draws its sub-choice anew.
                    int j = draw(1, 4);
                    if (cSuffersALastingEffect) j = draw(5, 6);
                    goesOn = control(j, cSuffersALastingEffect);
                    break;
                }
                default:
                    // The situation: first the spells it chooses outright ...
                    if (smokeFits) return Spell::Smoke;
                    if (sacrificeFits) return Spell::Sacrifice;
                    if (fireWallFits) return Spell::FireWall;
                    if (boltToFinish) return Spell::Bolt;
                    // ... then Evade, on a draw.
                    goesOn = situational(draw(1, 3));
                    break;
            }
            // The final check, for a try its category let go on.
            if (goesOn && candidate_ && knows(*candidate_)) return *candidate_;
        }
    }

private:
    static constexpr int kTriesBeforeFallBack = 250;
    static constexpr int kTriesBeforeGivingUp = 1000;

    // Bolt or Transmute, after many fruitless tries, when C knows the one
    // its points call for.
    std::optional<Spell> fallBack() const {
        if ((c_.hp < 15 && c_.sp > 1) || (!knows(Spell::Transmute) && c_.sp > 1)) {
            if (knows(Spell::Bolt)) return Spell::Bolt;
        } else if (c_.hp > 5) {
            if (knows(Spell::Transmute)) return Spell::Transmute;
        }
        return std::nullopt;
    }

    // Whether some try could make a spell C knows its candidate: each
    // category's steps are walked on every sub-choice it can draw. Apart
    // from the outright steps a try chooses only a known candidate, so where
    // none can be offered no try chooses.
    bool aTryCanOfferAKnownSpell() {
        for (int j = 1; j <= 5; ++j) damage(j);
        for (int j = 1; j <= 6; ++j) hindrance(j);
        for (int j = 1; j <= 4; ++j) control(j, false);
        for (int r = 1; r <= 3; ++r) situational(r);
        const bool offered = aKnownSpellOffered_;
        candidate_.reset();
        aKnownSpellOffered_ = false;
        return offered;
    }

    // Tries that can choose nothing draw the same number every try (the
    // category, the one in ten against an opponent without spell points,
    // the draw every try makes and the sub-choice), so their draws pass at
    // once, and the call ends in the fall-back or gives up.
    Spell afterFruitlessTries() {
        const unsigned long long drawsPerTry = p_.sp <= 0 ? 4 : 3;
        game_.random.pass(drawsPerTry * kTriesBeforeFallBack);
        if (const std::optional<Spell> spell = fallBack()) return *spell;
        game_.random.pass(drawsPerTry * (kTriesBeforeGivingUp - kTriesBeforeFallBack));
        return giveUp();
    }

    void offer(Spell spell) {
        candidate_ = spell;
        if (knows(spell)) aKnownSpellOffered_ = true;
    }

    // Category 1, on the sub-choice j from 1 to 5; false: the next try.
    bool damage(int j) {
        if (j == 1) {
            if (c_.sp < 8) j = 3;
            else offer(Spell::BallOfFire);
        }
        if (j == 2 && p_.fx.flaresRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 9) j = 3;
            else offer(Spell::MagicFlares);
        }
        if (j == 3) {
            if (c_.sp < 8) return false;
            offer(Spell::LightningStrike);
        }
        if (j == 4 && p_.fx.chainCharge > 0) j = 5;
        if (j == 4) {
            if (c_.sp < 8) j = 5;
            else offer(Spell::ChainLightning);
        }
        if (j == 5 && c_.sp < 7) return false;
        if (j == 5) offer(Spell::Drain);
        return true;
    }

    // Category 2, hindrances and protection, on j from 1 to 6.
    bool hindrance(int j) {
        if (j == 1 && p_.fx.reflectCharge > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 12) j = 2;
            else offer(Spell::Reflect);
        }
        if (j == 2 && p_.fx.backlashRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 8) j = 3;
            else offer(Spell::Backlash);
        }
        if ((j == 3 && p_.fx.leechRounds > 0) || p_.sp <= 0) ++j;
        if (j == 3) {
            if (c_.sp < 8) j = 4;
            else offer(Spell::Leech);
        }
        if ((j == 4 && p_.fx.diffuseRounds > 0) || c_.sp <= 9) return false;
        if (j == 4) {
            if (p_.sp <= 2) return false;
            offer(Spell::Diffuse);
        }
        if (j == 5 && c_.fx.regenAmount > 0) j = 6;
        if (j == 5 && c_.sp > 6) offer(Spell::Regeneration);
        if (j == 6 && c_.fx.protectionRounds > 0) return false;
        if (j == 6 && c_.sp > 12) offer(Spell::Protection);
        return true;
    }

    // Category 3, control and defence, on j from 1 to 4, or from 5 to 6 for
    // a chooser under a lasting effect.
    bool control(int j, bool cSuffersALastingEffect) {
        if (!cSuffersALastingEffect && c_.sp < 10) return false;
        if (p_.hp - c_.hp > 15) return false;
        if (j == 1 && p_.fx.stopRounds > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 11) j = 2;
            else offer(Spell::Stop);
        }
        if (j == 2 && c_.fx.shieldRounds > 0) j = 3;
        if (j == 2) {
            if (p_.sp < 10) j = 3;
            else offer(Spell::Shield);
        }
        if (j == 3 && p_.fx.slowRounds > 0) j = 4;
        if (j == 3) {
            if (p_.sp > 0) return false;
            offer(Spell::Slow);
        }
        if (j == 4 && p_.fx.evadeRounds > 0) j = 5;
        if (j == 4) {
            if (p_.sp > 0) return false;
            offer(Spell::Evade);
        }
        if (j == 5 && p_.fx.depressRounds > 0) j = 6;
        if (j == 5) {
            if (c_.sp < 5) j = 6;
            else offer(Spell::Depress);
        }
        if (j == 6 && p_.fx.immuneRounds > 0) j = 7;
        if (j == 6) offer(Spell::Immune);
        return true;
    }

    // Category 4, after the spells the situation chooses outright: Evade,
    // on the draw r from 1 to 3. It prepares no other candidate, so an
    // abandoned try of the situation leaves none for a later try.
    bool situational(int r) {
        if (p_.fx.slowRounds > 0 && r != 2) return false;
        if (p_.fx.evadeRounds > 0 || p_.toHit > 10) return false;
        offer(Spell::Evade);
        return true;
    }

    Spell giveUp() {
        chooser_.sp = 0;
        return Spell::Exit;
    }

    bool knows(Spell spell) const { return known_.has(spell); }

    // A random whole number from `from` to `to`.
    int draw(int from, int to) { return from + static_cast<int>(randomBelow(game_, to - from + 1)); }

    Game& game_;
    Combatant& chooser_;  // only to give up its spell points
    const Fighter c_;
    const Fighter p_;
    const KnownSpells known_;
    const bool apart_;  // the fighters stand apart
    std::optional<Spell> candidate_;
    bool aKnownSpellOffered_ = false;
};

}  // namespace

Spell chooseSpellFor(Game& game, Int self) { return SpellChoice(game, self).choose(); }

Spell chooseComputerSpell(Game& game) { return chooseSpellFor(game, 2); }

}  // namespace zem
