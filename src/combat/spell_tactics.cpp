// The computer's choice of a spell: a loop of tries, each a fixed list of
// rules over both fighters' points and counters with a few random draws.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "combat/tactics.h"
#include "core/records/game.h"
#include "core/records/spell_names.h"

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

static_assert(kChoiceSpellNames.size() == Exit, "every spell the choice names has its name");
constexpr std::array<std::string_view, NoSpell + 1> kSpellNames = [] {
    std::array<std::string_view, NoSpell + 1> names{};
    std::copy(kChoiceSpellNames.begin(), kChoiceSpellNames.end(), names.begin());
    names[Exit] = "Exit";
    return names;
}();
static_assert(kSpellNames[FireWall] == "Fire Wall" && kSpellNames[Transmute] == "Transmute");
static_assert(Exit < 32, "the known spells are bits of one word");

// Finds the spells (Exit aside) a spell text names, in the choice's numbering.
constexpr SpellNameFinder kSpellFinder{kChoiceSpellNames};
static_assert(kSpellFinder.holdsItsRules());

std::uint32_t spellsNamedIn(std::string_view text) { return kSpellFinder.namedIn(text); }

// A category's draw is 1 to this; and that times the grid step of the game's
// own generator, which scales a draw's grid number to its range.
constexpr int kDrawRange[5] = {0, 5, 6, 4, 3};
constexpr std::array<double, 5> kDrawScale = [] {
    std::array<double, 5> scales{};
    for (std::size_t c = 0; c < scales.size(); ++c) scales[c] = static_cast<double>(kDrawRange[c]) * SeededRandom::kStep;
    return scales;
}();

// The draws of one choice, each a random whole number from 1 to n: from the
// game's random service, or, when that is the game's own generator, from a
// copy of it that a choice's thousands of draws keep close at hand and that
// goes back to the game when the choice is made. Draws whose numbers a try
// does not need are only passed by.
struct ServiceDice {
    Game* game;
    int oneTo(int n) { return static_cast<int>(randomBelow(*game, n)) + 1; }
    template <int N>
    int oneTo() {
        return oneTo(N);
    }
    // A category's draw, 1 to its range.
    std::size_t drawFor(int category) { return static_cast<std::size_t>(oneTo(kDrawRange[category])); }
    // The draw when `draw`, else `otherwise` with nothing drawn.
    template <int N>
    int oneToWhen(bool draw, int otherwise) {
        return draw ? oneTo(N) : otherwise;
    }
    void pass(long long draws) {
        for (long long i = 0; i < draws; ++i) game->random.fraction();
    }
};

static_assert(SeededRandom::kStep == 0x1.0p-53, "a draw's grid number has 53 bits");

struct OwnDice {
    SeededRandom generator;
    // The generator's below(n) for n > 0: the draw's grid number times n
    // times the grid step, rounded down. Bounds that are powers of two scale
    // exactly, so for them it is the grid number's top bits.
    int oneTo(int n) {
        const double product = static_cast<double>(generator.nextWhole()) * (static_cast<double>(n) * SeededRandom::kStep);
        return static_cast<int>(product) + 1;
    }
    std::size_t drawFor(int category) {
        const double product = static_cast<double>(generator.nextWhole()) * kDrawScale[static_cast<std::size_t>(category)];
        return static_cast<std::size_t>(static_cast<long long>(product)) + 1;
    }
    template <int N>
    int oneTo() {
        static_assert(N > 0);
        if constexpr ((N & (N - 1)) == 0) {
            return static_cast<int>(generator.nextWhole() >> (53 - std::countr_zero(unsigned{N}))) + 1;
        } else {
            return oneTo(N);
        }
    }
    // A draw is worked out from the generator alone, so it can be looked at
    // before it is known whether the try makes it; no branch on the draws.
    template <int N>
    int oneToWhen(bool draw, int otherwise) {
        SeededRandom peek = generator;
        const int drawn = OwnDice{peek}.template oneTo<N>();
        generator.skip(draw ? 1 : 0);
        return draw ? drawn : otherwise;
    }
    void pass(long long draws) { generator.skip(static_cast<std::uint64_t>(draws)); }
};

// By spell points (0 or less to 13 or more), how many of the amounts the
// rules of damage, hindrance and control compare the caster's spell
// points with it reaches, a byte each; and the same for the opponent's
// spell points in hindrance and control.
constexpr int kSpClassesUpTo = 13;
template <int... Amounts>
constexpr std::uint32_t reached(int sp) {
    return (static_cast<std::uint32_t>(sp >= Amounts) + ...);
}
constexpr std::array<std::uint32_t, kSpClassesUpTo + 1> kCasterSpClasses = [] {
    std::array<std::uint32_t, kSpClassesUpTo + 1> classes{};
    for (int sp = 0; sp <= kSpClassesUpTo; ++sp) {
        classes[static_cast<std::size_t>(sp)] =
            reached<7, 8, 9>(sp) | reached<7, 8, 10, 12, 13>(sp) << 8 | reached<5, 10, 11>(sp) << 16;
    }
    return classes;
}();
constexpr std::array<std::uint32_t, kSpClassesUpTo + 1> kOpponentSpClasses = [] {
    std::array<std::uint32_t, kSpClassesUpTo + 1> classes{};
    for (int sp = 0; sp <= kSpClassesUpTo; ++sp) {
        classes[static_cast<std::size_t>(sp)] = reached<1, 3>(sp) | reached<1, 10>(sp) << 8;
    }
    return classes;
}();

// One bit per counter of a side's effects that is above 0, by the counter's
// place among them; the rules read none past the first 24 against 0.
constexpr std::size_t kCountersRead = 24;
static_assert(std::is_standard_layout_v<CombatEffects> && sizeof(CombatEffects) >= kCountersRead * sizeof(Int));

constexpr std::uint32_t counterBit(std::size_t offset) { return std::uint32_t{1} << (offset / sizeof(Int)); }

std::uint32_t runningCounters(const CombatEffects& fx) {
#if defined(__SSE2__)
    static_assert(kCountersRead * sizeof(Int) == 3 * sizeof(__m128i));
    const auto* at = reinterpret_cast<const __m128i*>(&fx);
    const __m128i zero = _mm_setzero_si128();
    const __m128i first =
        _mm_packs_epi16(_mm_cmpgt_epi16(_mm_loadu_si128(at), zero), _mm_cmpgt_epi16(_mm_loadu_si128(at + 1), zero));
    const __m128i last = _mm_packs_epi16(_mm_cmpgt_epi16(_mm_loadu_si128(at + 2), zero), zero);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(first)) | static_cast<std::uint32_t>(_mm_movemask_epi8(last)) << 16;
#else
    std::array<Int, kCountersRead> counters{};
    std::memcpy(counters.data(), &fx, sizeof counters);
    std::uint32_t running = 0;
    for (std::size_t i = 0; i < counters.size(); ++i) running |= static_cast<std::uint32_t>(counters[i] > 0) << i;
    return running;
#endif
}

// The counters each category's rules compare with 0, on the opponent's side
// and on the caster's; a category's facts hold both, so no counter of one
// side may share its place with one of the other.
constexpr std::uint32_t kDamageCounters =
    counterBit(offsetof(CombatEffects, flaresRounds)) | counterBit(offsetof(CombatEffects, chainCharge));
constexpr std::uint32_t kHindranceCounters =
    counterBit(offsetof(CombatEffects, reflectCharge)) | counterBit(offsetof(CombatEffects, backlashRounds)) |
    counterBit(offsetof(CombatEffects, leechRounds)) | counterBit(offsetof(CombatEffects, diffuseRounds));
constexpr std::uint32_t kOwnHindranceCounters =
    counterBit(offsetof(CombatEffects, regenAmount)) | counterBit(offsetof(CombatEffects, protectionRounds));
constexpr std::uint32_t kControlCounters =
    counterBit(offsetof(CombatEffects, stopRounds)) | counterBit(offsetof(CombatEffects, slowRounds)) |
    counterBit(offsetof(CombatEffects, evadeRounds)) | counterBit(offsetof(CombatEffects, depressRounds)) |
    counterBit(offsetof(CombatEffects, immuneRounds));
constexpr std::uint32_t kOwnControlCounters = counterBit(offsetof(CombatEffects, shieldRounds));
constexpr std::uint32_t kSituationCounters =
    counterBit(offsetof(CombatEffects, slowRounds)) | counterBit(offsetof(CombatEffects, evadeRounds));
constexpr std::uint32_t kSufferingCounters =
    counterBit(offsetof(CombatEffects, leechRounds)) | counterBit(offsetof(CombatEffects, chainCharge)) |
    counterBit(offsetof(CombatEffects, flaresRounds)) | counterBit(offsetof(CombatEffects, backlashRounds));
static_assert((kHindranceCounters & kOwnHindranceCounters) == 0 && (kControlCounters & kOwnControlCounters) == 0);
static_assert(((kDamageCounters | kHindranceCounters | kOwnHindranceCounters | kControlCounters | kOwnControlCounters |
                kSituationCounters | kSufferingCounters) >>
               kCountersRead) == 0);

// A category's facts: the counters below bit 24, then the spell point
// classes and other comparisons, and bit 31 always set (a plan's facts are 0
// until it is first worked out). The classes fit their bits.
constexpr int kFactsAbove = 24;
constexpr std::uint32_t kAlwaysSet = std::uint32_t{1} << 31;
static_assert([] {
    for (std::size_t sp = 0; sp < kCasterSpClasses.size(); ++sp) {
        if ((kCasterSpClasses[sp] & 0xff) > 3 || (kCasterSpClasses[sp] >> 8 & 0xff) > 7 ||
            (kCasterSpClasses[sp] >> 16 & 0xff) > 3 || (kOpponentSpClasses[sp] & 0xff) > 3 ||
            (kOpponentSpClasses[sp] >> 8 & 0xff) > 3) {
            return false;
        }
    }
    return true;
}());

// One call of the choice: the tries share the try counter and the candidate,
// which an unlucky try leaves as an earlier try set it.
class SpellChoice {
public:
    SpellChoice(Game& game, Int self, std::uint32_t known)
        : game_(game),
          p_(game.fighter(self == 1 ? 2 : 1)),
          c_(game.fighter(self)),
          pe_(game.effectsOf(self == 1 ? 2 : 1)),
          ce_(game.effectsOf(self)),
          ownRunning_(runningCounters(ce_)),
          suffering_((ownRunning_ & kSufferingCounters) != 0),
          opponentDry_(p_.sp <= 0),
          known_(known) {}

    SpellChosen choose() {
        Spell spell = firstRules();
        if (spell == NoSpell) {
            planTries();
            if (SeededRandom* own = game_.ownRandom()) {
                OwnDice dice{*own};
                spell = tries(dice);
                *own = dice.generator;
            } else {
                ServiceDice dice{&game_};
                spell = tries(dice);
            }
        }
        return {kSpellNames[spell], spell < Exit && knows(spell)};
    }

    using Memo = GameState::SpellChoiceMemo;

    // What was found in the caster's spell text holds while the text is the
    // one it was found in. (The plans need no reading anew: they are kept by
    // the spells known as well.)
    static const Memo& rememberedFor(Memo& memo, const Combatant& caster) {
        const std::string& text = caster.spells.full();
        if (!memo.filled || std::string_view(memo.spellText.data(), memo.spellText.size()) != text) {
            memo.known = spellsNamedIn(text);
            text.copy(memo.spellText.data(), memo.spellText.size());
            memo.filled = true;
        }
        return memo;
    }

private:
    using Plan = GameState::SpellChoicePlan;

    bool knows(Spell spell) const { return (known_ >> spell & 1U) != 0; }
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

    // The rules of a try after its first draw read nothing a try changes:
    // what a category makes of each of its draws is worked out once for the
    // facts its rules compare and the spells known, and kept for later
    // choices that meet both again. The rest is worked out for each choice.
    void planTries() {
        const int sp = c_.sp;
        const int opponentSp = p_.sp;
        // A category's facts: the counters its rules compare with 0, spell
        // points as far as they tell them apart, and their other comparisons.
        const std::uint32_t spClasses = kCasterSpClasses[static_cast<std::size_t>(std::clamp(sp, 0, kSpClassesUpTo))];
        const std::uint32_t opponentSpClasses =
            kOpponentSpClasses[static_cast<std::size_t>(std::clamp(opponentSp, 0, kSpClassesUpTo))];
        const std::uint32_t running = runningCounters(pe_);
        const std::uint32_t own = ownRunning_;
        planCategory<1>(kAlwaysSet | (running & kDamageCounters) | (spClasses & 0xff) << kFactsAbove);
        planCategory<2>(kAlwaysSet | (running & kHindranceCounters) | (own & kOwnHindranceCounters) |
                        (spClasses >> 8 & 0xff) << kFactsAbove | (opponentSpClasses & 0xff) << (kFactsAbove + 3));
        planCategory<3>(kAlwaysSet | (running & kControlCounters) | (own & kOwnControlCounters) |
                        (spClasses >> 16 & 0xff) << kFactsAbove | (opponentSpClasses >> 8 & 0xff) << (kFactsAbove + 2) |
                        static_cast<std::uint32_t>(suffering_) << (kFactsAbove + 4) |
                        static_cast<std::uint32_t>(p_.hp - c_.hp > 15) << (kFactsAbove + 5));
        planCategory<4>(kAlwaysSet | (running & kSituationCounters) | static_cast<std::uint32_t>(p_.toHit > 10) << kFactsAbove);

        categoryOf_ = {0, static_cast<std::uint8_t>(c_.sp < 6 && p_.hp > 10 ? 4 : 1), 2, 3, 4};
        drainReady_ = pe_.spellDrainRounds == 0 && p_.sp > 3 && c_.sp > 6 && knows(SpellDrain);
        outright_ = situationOutright();
        early_ = drainReady_ || outright_ != NoSpell;
        if (early_) {
            earlyChoices_.fill(NoSpell);
            if (drainReady_) earlyChoices_[stepAt(2, 6)] = SpellDrain;
            for (int s = 1; s <= 6; ++s) earlyChoices_[stepAt(4, s)] = outright_;
        }
        fruitless_ = fruitless();
    }

    template <int Category>
    void planCategory(std::uint32_t facts) {
        const std::uint32_t known = known_;
        auto& kept = game_.state.spellChoicePlans[Category];
        Plan& plan = kept[(facts ^ known * 0x9e3779b1U) * 0x85ebca6bU >> 25];
        static_assert(GameState::kSpellChoicePlans == 128, "a hash's top seven bits pick the plan");
        plans_[Category] = &plan;
        if (plan.facts == facts && plan.known == known) return;
        plan.facts = facts;
        plan.known = known;
        workOutDraws<Category>(plan, std::make_index_sequence<kStepsOf[Category]>{});
    }

    // Every draw of a category at once, each with its own rules folded in.
    template <int Category, std::size_t... Drawn>
    void workOutDraws(Plan& plan, std::index_sequence<Drawn...>) const {
        std::array<std::uint8_t, sizeof...(Drawn)> worked{};
        ((worked[Drawn] = workOut<Category>(static_cast<int>(Drawn) + 1)), ...);
        ((plan.steps[Drawn + 1] = worked[Drawn] & kCandidate), ...);
        ((plan.wins[Drawn + 1] = (worked[Drawn] & kAbandons) != 0 ? 0 : known_), ...);
        // Control's last two draws come only under suffering, and only then.
        const bool suffered = Category == 3 && suffering_;
        std::uint32_t sets = 0;
        ((sets |= (Category != 3 || suffered == (Drawn + 1 >= 5)) ? setBit(plan.steps[Drawn + 1]) : 0), ...);
        plan.sets = sets;
    }

    static constexpr std::uint32_t setBit(std::uint8_t step) {
        const auto set = static_cast<Spell>(step & kCandidate);
        return set != NoSpell ? std::uint32_t{1} << set : 0;
    }

    static constexpr std::size_t stepAt(int category, int j) { return static_cast<std::size_t>(category * 8 + j); }

    // Whether no try of the choice can choose a spell: no draw a try can meet
    // sets a spell the caster knows (the candidate a choice starts with is
    // none), and neither Spell Drain nor the situational spells chosen
    // outright can come.
    bool fruitless() const {
        if (drainReady_ || outright_ != NoSpell) return false;
        // Hindrance, control and the situational category are always drawn;
        // damage unless it turns situational, or when most draws turn to it.
        std::uint32_t sets = plans_[2]->sets | plans_[3]->sets | plans_[4]->sets;
        if (categoryOf_[1] == 1 || opponentDry_) sets |= plans_[1]->sets;
        return (sets & known_) == 0;
    }

    template <typename Dice>
    Spell tries(Dice& dice) {
        Spell spell = triesUpTo(dice, kOfferFallbacksAfter);
        if (spell == NoSpell) spell = fallbacks();
        if (spell == NoSpell) spell = triesUpTo(dice, kGiveUpAfter);
        if (spell == NoSpell) spell = fallbacks();
        return spell;  // past the last try the choice gives up
    }

    // The rules of the try numbered tries_ before its draws, from the first
    // try past the last of a run on.
    Spell fallbacks() {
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

    // The tries from tries_ to the last: the first that chooses ends them.
    // A run that cannot choose only passes its draws by, as many as its
    // tries would have drawn, so what is drawn later is the same: three a try
    // (four against an opponent without spell points), and under suffering
    // one more for each control draw, which only drawing the category tells.
    template <typename Dice>
    Spell triesUpTo(Dice& dice, int last) {
        if (fruitless_ && !suffering_) {
            dice.pass(static_cast<long long>(last - tries_ + 1) * (opponentDry_ ? 4 : 3));
            tries_ = last + 1;
            return NoSpell;
        }
        switch ((opponentDry_ ? 1 : 0) | (suffering_ ? 2 : 0) | (early_ ? 4 : 0) | (fruitless_ ? 8 : 0)) {
            case 0: return run<false, false, false>(dice, last);
            case 1: return run<true, false, false>(dice, last);
            case 2: return run<false, true, false>(dice, last);
            case 3: return run<true, true, false>(dice, last);
            case 4: return run<false, false, true>(dice, last);
            case 5: return run<true, false, true>(dice, last);
            case 6: return run<false, true, true>(dice, last);
            case 7: return run<true, true, true>(dice, last);
            case 10:
            case 14: return passSufferingTries<false>(dice, last);
            default: return passSufferingTries<true>(dice, last);
        }
    }

    // A try's draws steer table lookups and the try's end only: a choice can
    // make hundreds of tries, and a branch on every draw would be guessed
    // wrong at every other one.
    // The dice are the run's own while it draws: kept apart from the tables
    // it reads, the generator stays in registers.
    template <bool Dry, bool Suffering, bool Early, typename Dice>
    Spell run(Dice& dice, int last) {
        Dice own = dice;
        const Spell spell = run<Dry, Suffering, Early>(own, last, candidate_);
        dice = own;
        return spell;
    }

    template <bool Dry, bool Suffering, bool Early, typename Dice>
    Spell run(Dice& dice, int last, Spell& candidateLeft) {
        const std::array<const Plan*, 5> plans = plans_;
        const std::array<std::uint8_t, 5> categoryOf = categoryOf_;
        Spell candidate = candidate_;
        for (int tried = tries_; tried <= last; ++tried) {
            int category = categoryOf[static_cast<std::size_t>(dice.template oneTo<4>())];
            if constexpr (Dry) category = dice.template oneTo<10>() != 1 ? 1 : category;
            if constexpr (Early) {
                const int s = dice.template oneTo<6>();
                if (const Spell chosen = earlyChoices_[stepAt(category, s)]; chosen != NoSpell) [[unlikely]] return chosen;
            } else {
                dice.pass(1);
            }
            std::size_t j = dice.drawFor(category);
            if constexpr (Suffering) {
                j = static_cast<std::size_t>(dice.template oneToWhen<2>(category == 3, static_cast<int>(j) - 4) + 4);
            }
            const Plan& plan = *plans[static_cast<std::size_t>(category)];
            const auto set = static_cast<Spell>(plan.steps[j]);
            candidate = set != NoSpell ? set : candidate;
            // One test whether the try is kept and its candidate known, not a
            // branch on each; no spell's bit stands for NoSpell.
            if ((plan.wins[j] >> candidate & 1U) != 0) return candidate;
        }
        tries_ = last + 1;
        candidateLeft = candidate;
        return NoSpell;
    }

    template <bool Dry, typename Dice>
    Spell passSufferingTries(Dice& shared, int last) {
        Dice dice = shared;
        for (int tried = tries_; tried <= last; ++tried) {
            int category = categoryOf_[static_cast<std::size_t>(dice.template oneTo<4>())];
            if constexpr (Dry) category = dice.template oneTo<10>() != 1 ? 1 : category;
            dice.pass(category == 3 ? 3 : 2);
        }
        shared = dice;
        tries_ = last + 1;
        return NoSpell;
    }

    static constexpr std::size_t kStepsOf[5] = {0, 5, 6, 6, 3};     // control's last two come from suffering

    // What a category's rules make of their draw, in a byte: the candidate
    // they set (NoSpell: the earlier one stays) and whether they abandon the
    // try.
    static constexpr std::uint8_t kCandidate = 0x1f;
    static constexpr std::uint8_t kAbandons = 0x20;
    static_assert(NoSpell <= kCandidate);

    template <int Category>
    std::uint8_t workOut(int j) const {
        Spell candidate = NoSpell;
        bool kept = true;
        if constexpr (Category == 1) kept = damage(j, candidate);
        if constexpr (Category == 2) kept = hindrance(j, candidate);
        if constexpr (Category == 3) kept = control(j, candidate);
        if constexpr (Category == 4) kept = situation(j, candidate);
        return static_cast<std::uint8_t>((kept ? 0 : kAbandons) | candidate);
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
    Spell situationOutright() const {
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
    const std::uint32_t ownRunning_;  // the caster's counters above 0
    const bool suffering_;    // under Leech, Chain Lightning, Magic Flares or Backlash
    const bool opponentDry_;  // most draws turn to damage
    int tries_ = 0;
    bool knowsTransmute_ = false;
    Spell candidate_ = NoSpell;
    // What the choice worked out before its tries.
    std::array<std::uint8_t, 5> categoryOf_{};  // by the category drawn, the one its rules take
    bool drainReady_ = false;                   // a hindrance draw of 6 drains the opponent's spell points
    Spell outright_ = NoSpell;                  // the situational category's choice before its draw
    bool early_ = false;                        // a try can choose before its last draw
    std::array<Spell, 5 * 8> earlyChoices_;          // by category and the draw of 1 to 6: chosen at once
    bool fruitless_ = false;                    // no try can choose a spell
    const std::uint32_t known_;  // the caster's spells
    std::array<const Plan*, 5> plans_{};  // by category, what its draws make for this choice
};

}  // namespace

SpellChosen chooseKnownSpellFor(Game& game, Int self, std::uint32_t known) {
    return SpellChoice(game, self, known).choose();
}

SpellChosen chooseKnownSpellFor(Game& game, Int self) {
    GameState::SpellChoiceMemo& memo = game.state.spellChoices.at(static_cast<std::size_t>(self));
    return chooseKnownSpellFor(game, self, SpellChoice::rememberedFor(memo, game.fighter(self)).known);
}

std::string chooseSpellFor(Game& game, Int self) { return std::string(chooseKnownSpellFor(game, self).name); }

std::string chooseComputerSpell(Game& game) { return chooseSpellFor(game, 2); }

}  // namespace zem
