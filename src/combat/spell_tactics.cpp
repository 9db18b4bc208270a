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

// The draws of one choice, each a random whole number from 1 to n: from the
// game's random service, or, when that is the game's own generator, from a
// copy of it that a choice's thousands of draws keep close at hand and that
// goes back to the game when the choice is made. A run of tries known to
// fail only passes its draws by (`skip`).
struct ServiceDice {
    Game& game;
    int oneTo(int n) { return static_cast<int>(randomBelow(game, n)) + 1; }
    void skip(long long draws) {
        for (long long i = 0; i < draws; ++i) game.random.fraction();
    }
};

struct OwnDice {
    SeededRandom generator;
    int oneTo(int n) { return static_cast<int>(generator.below(n)) + 1; }
    void skip(long long draws) { generator.skip(static_cast<std::uint64_t>(draws)); }
};

// One call of the choice: the tries share the try counter and the candidate,
// which an unlucky try leaves as an earlier try set it.
class SpellChoice {
public:
    SpellChoice(Game& game, Int self)
        : game_(game),
          p_(game.fighter(self == 1 ? 2 : 1)),
          c_(game.fighter(self)),
          pe_(game.effectsOf(self == 1 ? 2 : 1)),
          ce_(game.effectsOf(self)),
          suffering_(ce_.leechRounds > 0 || ce_.chainCharge > 0 || ce_.flaresRounds > 0 || ce_.backlashRounds > 0),
          damageTooDear_(c_.sp < 6 && p_.hp > 10),
          opponentDry_(p_.sp <= 0),
          categoryOf_{0, damageTooDear_ ? 4 : 1, 2, 3, 4},
          memo_(rememberedFor(game.state.spellChoices.at(static_cast<std::size_t>(self)), c_)) {}

    std::string choose() {
        Spell spell = firstRules();
        if (spell == NoSpell) {
            drainReady_ = pe_.spellDrainRounds == 0 && p_.sp > 3 && c_.sp > 6 && knows(SpellDrain);
            if (SeededRandom* own = game_.ownRandom()) {
                OwnDice dice{*own};
                spell = tries(dice);
                *own = dice.generator;
            } else {
                ServiceDice dice{game_};
                spell = tries(dice);
            }
        }
        return std::string(kSpellNames[spell]);
    }

private:
    using Memo = GameState::SpellChoiceMemo;

    // The lookups of earlier choices hold while the caster's spell text is
    // the one they were made in.
    static Memo& rememberedFor(Memo& memo, const Combatant& caster) {
        const std::string& text = caster.spells.full();
        if (!memo.filled || std::string_view(memo.spellText.data(), memo.spellText.size()) != text) {
            memo.asked = 0;
            memo.known = 0;
            text.copy(memo.spellText.data(), memo.spellText.size());
            memo.filled = true;
        }
        return memo;
    }

    // The caster's spells do not change while it chooses, and the tries ask
    // about the same few spells again and again: each is looked up once.
    bool knows(Spell spell) {
        const std::uint32_t bit = std::uint32_t{1} << spell;
        if ((memo_.asked & bit) == 0) {
            memo_.asked |= bit;
            if (knowsSpell(c_, kSpellNames[spell])) memo_.known |= bit;
        }
        return (memo_.known & bit) != 0;
    }
    Spell giveUp() {
        c_.sp = 0;
        return Exit;
    }

    // The rules of a try before its draws read only points, counters and the
    // caster's spells, which no try changes: what they decide they decide on
    // the first try, so later tries go without them.
    Spell firstRules() {
        tries_ = 1;
        knowsTransmute_ = knows(Transmute);
        if (!knowsTransmute_ && c_.sp == 1) return giveUp();
        if (c_.sp == 3 && knowsTransmute_) {
            if (knows(Bolt)) return Bolt;
        }
        if (c_.sp > 0 && c_.sp <= 2 && c_.hp > 9) {
            if (knows(Transmute)) return Transmute;
        }
        if (game_.state.range == 2 && pe_.windRounds == 0 && p_.sp == 0 && c_.sp > 3) {
            if (knows(Wind)) return Wind;
        }
        return NoSpell;
    }

    template <typename Dice>
    Spell tries(Dice& dice) {
        Spell spell = NoSpell;
        while (spell == NoSpell) {
            spell = drawnRules(dice);
            if (spell != NoSpell) break;
            spell = nextTry();
            if (spell == NoSpell && tries_ == kSeeIfFruitlessAt && fruitless()) spell = skipFruitlessTries(dice);
        }
        return spell;
    }

    // A few failed tries in, a choice looks whether any try could succeed at
    // all. When none can, the rest of the run up to the fallbacks (and, when
    // those are not known either, up to giving up) only passes its draws by:
    // as many as those tries would have made, so what is drawn later is the
    // same.
    static constexpr int kSeeIfFruitlessAt = 8;

    bool fruitless() {
        // Under suffering a try's number of draws depends on its category.
        if (suffering_ || drainReady_ || (memo_.known >> candidate_ & 1U) != 0) return false;
        std::array<bool, 5> reachable{};
        for (int drawn = 1; drawn <= 4; ++drawn) reachable[static_cast<std::size_t>(categoryOf_[drawn])] = true;
        if (opponentDry_) reachable[1] = true;
        if (reachable[4] && !outrightChecked_ && situationOutright() != NoSpell) return false;
        for (int category = 1; category <= 4; ++category) {
            if (!reachable[static_cast<std::size_t>(category)]) continue;
            for (int j = 1; j <= kDrawRange[category]; ++j) {
                const auto set = static_cast<Spell>(stepFor(category, j) & kCandidate);
                if ((memo_.known >> set & 1U) != 0) return false;
            }
        }
        return true;
    }

    // The tries from tries_ on all fail: they pass by up to the last try of
    // the run, and the next try's fallbacks or giving up decide.
    template <typename Dice>
    Spell skipFruitlessTries(Dice& dice) {
        const int drawsPerTry = opponentDry_ ? 4 : 3;
        Spell spell = NoSpell;
        for (const int last : {kOfferFallbacksAfter, kGiveUpAfter}) {
            if (tries_ > last) continue;
            dice.skip(static_cast<long long>(last - tries_ + 1) * drawsPerTry);
            tries_ = last;
            spell = nextTry();
            if (spell != NoSpell) break;
        }
        return spell;
    }

    Spell nextTry() {
        ++tries_;
        if (tries_ > kOfferFallbacksAfter) {
            if ((c_.hp < 15 && c_.sp > 1) || (!knowsTransmute_ && c_.sp > 1)) {
                if (knows(Bolt)) return Bolt;
            } else if (c_.hp > 5) {
                if (knows(Transmute)) return Transmute;
            }
        }
        if (tries_ > kGiveUpAfter) return giveUp();
        return NoSpell;
    }

    // A try's draws steer table lookups and the try's end only: a choice can
    // make hundreds of fruitless tries, and a branch on every draw would be
    // guessed wrong at every other one.
    template <typename Dice>
    Spell drawnRules(Dice& dice) {
        int category = categoryOf_[dice.oneTo(4)];
        if (opponentDry_) category = dice.oneTo(10) != 1 ? 1 : category;
        const int s = dice.oneTo(6);
        if (drainReady_ && category == 2 && s == 6) return SpellDrain;
        if (!outrightChecked_ && category == 4) {
            outrightChecked_ = true;
            if (const Spell outright = situationOutright(); outright != NoSpell) return outright;
        }
        int j = dice.oneTo(kDrawRange[category]);
        if (suffering_ && category == 3) j = 4 + dice.oneTo(2);

        const std::uint8_t step = stepFor(category, j);
        const auto set = static_cast<Spell>(step & kCandidate);
        candidate_ = set != NoSpell ? set : candidate_;
        // Every candidate a step can set was looked up when the step was
        // worked out, and no spell's bit stands for NoSpell.
        const bool kept = (step & kAbandons) == 0;
        const bool known = (memo_.known >> candidate_ & 1U) != 0;
        if (kept & known) return candidate_;
        return NoSpell;
    }

    static constexpr int kDrawRange[5] = {0, 5, 6, 4, 3};  // a category's draw is 1 to this

    // What a category's rules make of their draw, in a byte: the candidate
    // they set (NoSpell: the earlier one stays) and whether they abandon the
    // try. The rules read nothing a try changes, so each draw of a category
    // is worked out once a choice.
    static constexpr std::uint8_t kCandidate = 0x1f;
    static constexpr std::uint8_t kAbandons = 0x20;
    static constexpr std::uint8_t kWorkedOut = 0x40;
    static_assert(NoSpell <= kCandidate);

    // Inline, as every try asks it; working a step out is rare and kept apart.
    std::uint8_t stepFor(int category, int j) {
        std::uint8_t& step = steps_[static_cast<std::size_t>(category * 8 + j)];
        if (step == 0) [[unlikely]] step = workOut(category, j);
        return step;
    }

    [[gnu::noinline]] std::uint8_t workOut(int category, int j) {
        Spell candidate = NoSpell;
        bool kept = true;
        switch (category) {
            case 1: kept = damage(j, candidate); break;
            case 2: kept = hindrance(j, candidate); break;
            case 3: kept = control(j, candidate); break;
            default: kept = situation(j, candidate); break;
        }
        if (candidate != NoSpell) knows(candidate);
        return static_cast<std::uint8_t>(kWorkedOut | (kept ? 0 : kAbandons) | candidate);
    }

    // Each category returns false when it abandons the try.
    bool damage(int j, Spell& candidate) const {
        if (j == 1) {
            if (c_.sp < 8) j = 3;
            else candidate = BallOfFire;
        }
        if (j == 2 && pe_.flaresRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 9) j = 3;
            else candidate = MagicFlares;
        }
        if (j == 3) {
            if (c_.sp < 8) return false;
            candidate = LightningStrike;
        }
        if (j == 4 && pe_.chainCharge > 0) j = 5;
        if (j == 4) {
            if (c_.sp < 8) j = 5;
            else candidate = ChainLightning;
        }
        if (j == 5 && c_.sp < 7) return false;
        if (j == 5) candidate = Drain;
        return true;
    }

    bool hindrance(int j, Spell& candidate) const {
        if (j == 1 && pe_.reflectCharge > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 12) j = 2;
            else candidate = Reflect;
        }
        if (j == 2 && pe_.backlashRounds > 0) j = 3;
        if (j == 2) {
            if (c_.sp < 8) j = 3;
            else candidate = Backlash;
        }
        if ((j == 3 && pe_.leechRounds > 0) || p_.sp <= 0) ++j;
        if (j == 3) {
            if (c_.sp < 8) j = 4;
            else candidate = Leech;
        }
        if ((j == 4 && pe_.diffuseRounds > 0) || c_.sp <= 9) return false;
        if (j == 4) {
            if (p_.sp <= 2) return false;
            candidate = Diffuse;
        }
        if (j == 5 && ce_.regenAmount > 0) j = 6;
        if (j == 5 && c_.sp > 6) candidate = Regeneration;
        if (j == 6 && ce_.protectionRounds > 0) return false;
        if (j == 6 && c_.sp > 12) candidate = Protection;
        return true;
    }

    // j is the second draw (5 or 6) when the caster suffers.
    bool control(int j, Spell& candidate) const {
        if (!suffering_ && c_.sp < 10) return false;
        if (p_.hp - c_.hp > 15) return false;
        if (j == 1 && pe_.stopRounds > 0) j = 2;
        if (j == 1) {
            if (c_.sp < 11) j = 2;
            else candidate = Stop;
        }
        if (j == 2 && ce_.shieldRounds > 0) j = 3;
        if (j == 2) {
            if (p_.sp < 10) j = 3;
            else candidate = Shield;
        }
        if (j == 3 && pe_.slowRounds > 0) j = 4;
        if (j == 3) {
            if (p_.sp > 0) return false;
            candidate = Slow;
        }
        if (j == 4 && pe_.evadeRounds > 0) j = 5;
        if (j == 4) {
            if (p_.sp > 0) return false;
            candidate = Evade;
        }
        if (j == 5 && pe_.depressRounds > 0) j = 6;
        if (j == 5) {
            if (c_.sp < 5) j = 6;
            else candidate = Depress;
        }
        if (j == 6 && pe_.immuneRounds > 0) j = 7;
        if (j == 6) candidate = Immune;
        return true;
    }

    // The situational category's spells chosen outright, before its draw.
    // Like the rules before a try's draws, they decide the first time or never.
    Spell situationOutright() {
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
        return NoSpell;
    }

    bool situation(int r, Spell& candidate) const {
        if ((r != 2 && pe_.slowRounds > 0) || pe_.evadeRounds > 0 || p_.toHit > 10) return false;
        candidate = Evade;
        return true;
    }

    Game& game_;
    Combatant& p_;
    Combatant& c_;
    const CombatEffects& pe_;
    const CombatEffects& ce_;
    const bool suffering_;  // under Leech, Chain Lightning, Magic Flares or Backlash
    // The points a try's draws are weighed against, which no try changes.
    const bool damageTooDear_;  // a damage draw turns situational
    const bool opponentDry_;    // most draws turn to damage
    const std::array<int, 5> categoryOf_;  // by the category drawn, the one its rules take
    bool drainReady_ = false;  // a hindrance draw of 6 drains the opponent's spell points
    int tries_ = 0;
    bool knowsTransmute_ = false;
    bool outrightChecked_ = false;  // situationOutright asked and declined
    Spell candidate_ = NoSpell;
    Memo& memo_;  // the spells looked up, and those of them the caster knows
    std::array<std::uint8_t, 5 * 8> steps_{};  // by category (1 to 4) and draw (1 to 6)
};

}  // namespace

std::string chooseSpellFor(Game& game, Int self) { return SpellChoice(game, self).choose(); }

std::string chooseComputerSpell(Game& game) { return chooseSpellFor(game, 2); }

}  // namespace zem
