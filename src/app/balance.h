#pragma once
// The balance simulator's core (build/zem-sim prints what it finds): whole
// battles played headless by the game's own rules, with the computer's
// tactics choosing for both fighters, tallied by the pair of classes and the
// level. Every battle draws from a generator seeded from the run's seed, the
// pairing, the level and the battle's number, so the tables do not depend on
// how many threads play them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/state.h"
#include "magic/catalogue.h"

namespace zem::balance {

// A 95% interval of a rate seen `successes` times in `trials`, by Wilson's
// score formula (sound also near 0 and 1); 0 to 1 without trials.
struct Interval {
    double low = 0.0;
    double high = 1.0;
};
Interval wilsonInterval(long long successes, long long trials);

enum class Mode {
    // Both fighters of the level asked for, grown as the computer grows its
    // opponents.
    EqualLevels,
    // A player character of the level against the computer opponent the game
    // builds for them (its level one above, equal or one below); and new
    // players followed from level 1 until they reach level 2.
    OnePlayer,
};

struct Settings {
    Mode mode = Mode::EqualLevels;
    std::vector<Int> levels{1, 5, 10};
    long long battles = 2000;  // per pairing and level; in one-player mode also the new players per class
    std::uint64_t seed = 1;
    unsigned threads = 1;
};

// A battle still going after this many rounds is a tie: the game itself has
// no draw, but nothing in its rules makes a battle end.
inline constexpr int kRoundCap = 500;
// A battle that has drawn more dice than this is a tie too: the round cap
// alone does not bound a battle's work, since a data file's weapons may give
// every attack action thousands of swings that never harm (the shipped
// file's battles draw at most some 20,000).
inline constexpr std::uint64_t kDrawCap = 200'000;
// A new player not at level 2 after this many battles is counted as never.
inline constexpr int kCareerCap = 50;

// The actions the computer's tactics choose from: attack (melee or missile,
// as the distance allows), advance, cast.
inline constexpr std::array<std::string_view, 3> kActionNames{"Attack", "Advance", "Cast"};

// What one pairing of classes did over its battles at one level.
struct Tally {
    long long battles = 0;
    long long firstWins = 0;   // the second fell and the first stood
    long long secondWins = 0;  // the first fell and the second stood
    // Both at 0 hit points or below when the battle was decided (a spell
    // that costs its caster, or a fighter left at exactly 0 who acts once
    // more and fells the other): the game gives these to the fighter whose
    // turn it was; here they count for neither.
    long long doubleKnockOuts = 0;
    long long ties = 0;  // past kRoundCap rounds or kDrawCap draws
    long long rounds = 0;
    // Per side (0 the first class, 1 the second): the actions chosen, and the
    // spells chosen by catalogue entry ("Exit" last: a cast given up).
    std::array<std::array<long long, kActionNames.size()>, 2> actions{};
    std::array<std::array<long long, kCatalogueSize>, 2> spells{};
    // One-player mode: the battles, and the player's wins, against a computer
    // one level below the player, of the same level, and one level above.
    std::array<long long, 3> byOpponentLevel{};
    std::array<long long, 3> winsByOpponentLevel{};

    Tally& operator+=(const Tally& more);
};

// New players of one class from level 1, each followed through battles
// against the opponents the game builds until it reaches level 2.
struct CareerTally {
    long long players = 0;
    long long battles = 0;  // fought until level 2, or kCareerCap
    long long wins = 0;
    long long withinFive = 0;  // at level 2 after five battles or fewer
    long long neverRose = 0;   // not at level 2 after kCareerCap battles

    CareerTally& operator+=(const CareerTally& more);
};

// The casts of one class at one level of the caster, and how many of them
// ended in giving up ("Exit": a computer that finds no spell its choice can
// pick runs a thousand tries and loses its spell points).
struct CastCount {
    long long casts = 0;
    long long gaveUp = 0;
};
// By class (from 1) and the caster's own level.
using CastTally = std::map<std::pair<int, int>, CastCount>;

// Above this share of given-up casts a class's level is warned of.
inline constexpr double kMostGivenUp = 0.25;

struct LevelTable {
    Int level = 0;
    std::vector<Tally> pairings;  // first class's row by row: [(first - 1) * classes + second - 1]
};

struct Report {
    Settings settings;
    std::vector<std::string> classNames;
    // The highest level a player of each class can reach (highestReachableLevel).
    std::vector<int> highestLevels;
    std::vector<LevelTable> levels;
    std::vector<CareerTally> careers;  // one-player mode: per class
    CastTally casts;                   // over the tables' battles

    const Tally& pairing(std::size_t levelIndex, int first, int second) const;
};

// Plays every battle of the settings with the tables of a loaded data file.
// `progress`, when given, is called now and then on the calling thread with
// the share of the work done (0 to 1).
Report simulate(const GameState& tables, const Settings& settings, const std::function<void(double)>& progress = {});

// The report as tables for people, and as comma-separated values.
std::string textReport(const Report& report);
std::string csvReport(const Report& report);

}  // namespace zem::balance
