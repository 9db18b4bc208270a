// The computer's choice of a spell: a loop of tries, each a fixed list of
// rules over both fighters' points and counters with a few random draws.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "combat/tactics.h"
#include "core/game.h"

namespace zem {

namespace {

constexpr int kOfferFallbacksAfter = 250;
constexpr int kGiveUpAfter = 1000;

// The spells the tactics can name. A try works with these numbers and only
// the finished choice becomes a name.
enum Spell : std::uint8_t {
    Transmute, Bolt, Wind, SpellDrain, BallOfFire, MagicFlares, LightningStrike, ChainLightning,
    Drain, Reflect, Backlash, Leech, Diffuse, Regeneration, Protection, Stop,
    Shield, Slow, Evade, Depress, Immune, Smoke, Sacrifice, FireWall,
    Exit,     // casting given up
    NoSpell,  // no choice yet
};

constexpr std::array<std::string_view, NoSpell + 1> kSpellNames{
    "Transmute", "Bolt", "Wind", "Spell Drain", "Ball Of Fire", "Magic Flares", "Lightning Strike",
    "Chain Lightning", "Drain", "Reflect", "Backlash", "Leech", "Diffuse", "Regeneration", "Protection",
    "Stop", "Shield", "Slow", "Evade", "Depress", "Immune", "Smoke", "Sacrifice", "Fire Wall",
    "Exit", "",
};
static_assert(Exit < 32, "the known spells are bits of one word");

// A random whole number from 1 to n.
int oneTo(Game& game, int n) { return static_cast<int>(randomBelow(game, n)) + 1; }

// One call of the choice: the tries share the try counter and the candidate,
// which an unlucky try leaves as an earlier try set it.
class SpellChoice {
public:
    SpellChoice(Game& game, Int self)
        : game_(game),
          p_(game.fighter(self == 1 ? 2 : 1)),
          c_(game.fighter(self)),
          pe_(game.effectsOf(self == 1 ? 2 : 1)),
          ce_(game.effectsOf(self)) {}

    std::string choose() {
        for (;;) {
            const Spell spell = oneTry();
            if (spell != NoSpell) return std::string(kSpellNames[spell]);
        }
    }

private:
    // The caster's spells do not change while it chooses, and the tries ask
    // about the same few spells again and again: each is looked up once.
    bool knows(Spell spell) {
        const std::uint32_t bit = std::uint32_t{1} << spell;
        if ((asked_ & bit) == 0) {
            asked_ |= bit;
            if (knowsSpell(c_, kSpellNames[spell])) known_ |= bit;
        }
        return (known_ & bit) != 0;
    }
    Spell giveUp() {
        c_.sp = 0;
        return Exit;
    }

    Spell oneTry() {
        ++tries_;
        const bool knowsTransmute = knows(Transmute);
        if (!knowsTransmute && c_.sp == 1) return giveUp();
        if (tries_ > kOfferFallbacksAfter) {
            if ((c_.hp < 15 && c_.sp > 1) || (!knowsTransmute && c_.sp > 1)) {
                if (knows(Bolt)) return Bolt;
            } else if (c_.hp > 5) {
                if (knows(Transmute)) return Transmute;
            }
        }
        if (tries_ > kGiveUpAfter) return giveUp();
        if (c_.sp == 3 && knowsTransmute) {
            if (knows(Bolt)) return Bolt;
        }
        if (c_.sp > 0 && c_.sp <= 2 && c_.hp > 9) {
            if (knows(Transmute)) return Transmute;
        }
        if (game_.state.range == 2 && pe_.windRounds == 0 && p_.sp == 0 && c_.sp > 3) {
            if (knows(Wind)) return Wind;
        }

        int category = oneTo(game_, 4);
        if (category == 1 && c_.sp < 6 && p_.hp > 10) category = 4;
        if (p_.sp <= 0 && oneTo(game_, 10) != 1) category = 1;
        const int s = oneTo(game_, 6);
        if (category == 2 && s == 6 && pe_.spellDrainRounds == 0 && p_.sp > 3 && c_.sp > 6) {
            if (knows(SpellDrain)) return SpellDrain;
        }

        bool abandoned = false;
        switch (category) {
            case 1: abandoned = !damage(); break;
            case 2: abandoned = !hindrance(); break;
            case 3: abandoned = !control(); break;
            default: {
                const Spell situational = situation(abandoned);
                if (situational != NoSpell) return situational;
                break;
            }
        }
        if (abandoned) return NoSpell;
        if (candidate_ != NoSpell && knows(candidate_)) return candidate_;
        return NoSpell;
    }

    // Each category returns false when it abandons the try.
    bool damage() {
        int j = oneTo(game_, 5);
        if (j == 1) {
            if (c_.sp < 8) j = 3;
            else candidate_ = BallOfFire;
        }
        if (j == 2 && pe_.flaresRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 9) j = 3;
            else candidate_ = MagicFlares;
        }
        if (j == 3) {
            if (c_.sp < 8) return false;
            candidate_ = LightningStrike;
        }
        if (j == 4 && pe_.chainCharge > 0) j = 5;
        if (j == 4) {
            if (c_.sp < 8) j = 5;
            else candidate_ = ChainLightning;
        }
        if (j == 5 && c_.sp < 7) return false;
        if (j == 5) candidate_ = Drain;
        return true;
    }

    bool hindrance() {
        int j = oneTo(game_, 6);
        if (j == 1 && pe_.reflectCharge > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 12) j = 2;
            else candidate_ = Reflect;
        }
        if (j == 2 && pe_.backlashRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 8) j = 3;
            else candidate_ = Backlash;
        }
        if ((j == 3 && pe_.leechRounds > 0) || p_.sp <= 0) ++j;
        if (j == 3) {
            if (c_.sp < 8) j = 4;
            else candidate_ = Leech;
        }
        if ((j == 4 && pe_.diffuseRounds > 0) || c_.sp <= 9) return false;
        if (j == 4) {
            if (p_.sp <= 2) return false;
            candidate_ = Diffuse;
        }
        if (j == 5 && ce_.regenAmount > 0) j = 6;
        if (j == 5 && c_.sp > 6) candidate_ = Regeneration;
        if (j == 6 && ce_.protectionRounds > 0) return false;
        if (j == 6 && c_.sp > 12) candidate_ = Protection;
        return true;
    }

    bool control() {
        int j = oneTo(game_, 4);
        const bool suffering =
            ce_.leechRounds > 0 || ce_.chainCharge > 0 || ce_.flaresRounds > 0 || ce_.backlashRounds > 0;
        if (suffering) {
            j = 4 + oneTo(game_, 2);
        } else if (c_.sp < 10) {
            return false;
        }
        if (p_.hp - c_.hp > 15) return false;
        if (j == 1 && pe_.stopRounds > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 11) j = 2;
            else candidate_ = Stop;
        }
        if (j == 2 && ce_.shieldRounds > 0) j = 3;
        if (j == 2) {
            if (p_.sp < 10) j = 3;
            else candidate_ = Shield;
        }
        if (j == 3 && pe_.slowRounds > 0) j = 4;
        if (j == 3) {
            if (p_.sp > 0) return false;
            candidate_ = Slow;
        }
        if (j == 4 && pe_.evadeRounds > 0) j = 5;
        if (j == 4) {
            if (p_.sp > 0) return false;
            candidate_ = Evade;
        }
        if (j == 5 && pe_.depressRounds > 0) j = 6;
        if (j == 5) {
            if (c_.sp < 5) j = 6;
            else candidate_ = Depress;
        }
        if (j == 6 && pe_.immuneRounds > 0) j = 7;
        if (j == 6) candidate_ = Immune;
        return true;
    }

    // Returns a spell chosen outright; sets `abandoned` when the try ends.
    Spell situation(bool& abandoned) {
        if (knows(Smoke) && pe_.smokeRounds == 0 && p_.toHit <= 10) return Smoke;
        if (c_.hp - p_.hp >= 10 && c_.sp > 3) {
            if (knows(Sacrifice)) return Sacrifice;
        }
        if (p_.sp == 0 && c_.sp > 8) {
            if (knows(FireWall)) return FireWall;
        }
        if (p_.hp < 8 && c_.sp > 2) {
            if (knows(Bolt)) return Bolt;
        }
        const int r = oneTo(game_, 3);
        if ((r != 2 && pe_.slowRounds > 0) || pe_.evadeRounds > 0 || p_.toHit > 10) {
            abandoned = true;
            return NoSpell;
        }
        candidate_ = Evade;
        return NoSpell;
    }

    Game& game_;
    Combatant& p_;
    Combatant& c_;
    const CombatEffects& pe_;
    const CombatEffects& ce_;
    int tries_ = 0;
    Spell candidate_ = NoSpell;
    std::uint32_t asked_ = 0;  // the spells looked up, one bit each
    std::uint32_t known_ = 0;  // those of them the caster knows
};

}  // namespace

std::string chooseSpellFor(Game& game, Int self) { return SpellChoice(game, self).choose(); }

std::string chooseComputerSpell(Game& game) { return chooseSpellFor(game, 2); }

}  // namespace zem
