// The shipped data file is fair: played by the balance simulator with a fixed
// seed, no class wins less than 40% or more than 60% of its battles against
// another class of its level, battles last 4 to 15 rounds on average, and a
// new player of any class reaches level 2 within about five battles.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "app/balance.h"
#include "core/records/game.h"
#include "data/levels.h"
#include "data/loader.h"
#include "test_data_support.h"

namespace zem {
namespace {

using balance::Mode;
using balance::Report;
using balance::Settings;

constexpr double kFewestWins = 0.40;
constexpr double kMostWins = 0.60;
constexpr double kShortest = 4.0;
constexpr double kLongest = 15.0;

Report shippedReport(Mode mode) {
    GameState tables;
    loadGameDataText(tables, test::readText(std::filesystem::path(ZEM_SHIPPED_DIR) / kDataFileName), kDataFileName);
    Settings s;
    s.mode = mode;
    s.levels = {1, 5, 10};
    // Enough that chance alone keeps a pairing the long tables put at 45%
    // off the band's edge, and still a fraction of a second.
    s.battles = 1000;
    s.seed = 2024;
    s.threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    return balance::simulate(tables, s);
}

double share(long long part, long long whole) { return static_cast<double>(part) / static_cast<double>(whole); }

// Every pairing of two different classes, and the average length of every one.
void expectWithinTheBand(const Report& report) {
    const int classes = static_cast<int>(report.classNames.size());
    for (std::size_t l = 0; l < report.levels.size(); ++l) {
        for (int first = 1; first <= classes; ++first) {
            for (int second = 1; second <= classes; ++second) {
                const balance::Tally& t = report.pairing(l, first, second);
                const std::string pairing = report.classNames[static_cast<std::size_t>(first - 1)] + " against " +
                                            report.classNames[static_cast<std::size_t>(second - 1)] + " at level " +
                                            std::to_string(report.levels[l].level);
                if (first != second) {
                    EXPECT_GE(share(t.firstWins, t.battles), kFewestWins) << pairing;
                    EXPECT_LE(share(t.firstWins, t.battles), kMostWins) << pairing;
                }
                EXPECT_GE(share(t.rounds, t.battles), kShortest) << pairing;
                EXPECT_LE(share(t.rounds, t.battles), kLongest) << pairing;
            }
        }
    }
}

TEST(ShippedBalance, EqualLevelsAreFair) { expectWithinTheBand(shippedReport(Mode::EqualLevels)); }

// The player against the computer opponents the game builds for them, and new
// players: five battles of which about half are won bring level 2.
TEST(ShippedBalance, TheOnePlayerGameIsFairAndLevelTwoComesSoon) {
    const Report report = shippedReport(Mode::OnePlayer);
    expectWithinTheBand(report);
    ASSERT_EQ(report.careers.size(), report.classNames.size());
    for (std::size_t c = 0; c < report.careers.size(); ++c) {
        const balance::CareerTally& career = report.careers[c];
        EXPECT_LE(share(career.battles, career.players), 6.0) << report.classNames[c];
        EXPECT_GE(share(career.withinFive, career.players), 0.5) << report.classNames[c];
        EXPECT_GE(share(career.wins, career.battles), kFewestWins) << report.classNames[c];
    }
}

GameState shippedTables() {
    GameState tables;
    loadGameDataText(tables, test::readText(std::filesystem::path(ZEM_SHIPPED_DIR) / kDataFileName), kDataFileName);
    return tables;
}

// Experience is 16-bit: every spell the file lists is learned at a level a
// player can reach.
TEST(ShippedBalance, EverySpellIsLearnedAtALevelExperienceReaches) {
    const GameState tables = shippedTables();
    for (int c = 1; c <= tables.classCount; ++c) {
        const int highest = highestReachableLevel(tables.classes[static_cast<std::size_t>(c)].firstExpNext);
        for (int level = highest + 1; level <= kMaxSpellLevels; ++level) {
            EXPECT_EQ(spellsGainedAt(tables, static_cast<Int>(c), static_cast<Int>(level)), "")
                << tables.classes[static_cast<std::size_t>(c)].className.trimmed() << " at level " << level
                << ", past the highest, " << highest;
        }
    }
}

// At every level a player reaches, and the one above it where the computer
// may stand, each class's computer has a spell its choice picks: at most one
// cast in four is given up.
TEST(ShippedBalance, EveryCastingClassHasASpellToPickAtEveryLevel) {
    const GameState tables = shippedTables();
    Settings s;
    for (Int level = 1; level <= 12; ++level) s.levels.push_back(level);
    s.battles = 150;
    s.seed = 2024;
    s.threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    const Report report = balance::simulate(tables, s);
    for (const auto& [key, count] : report.casts) {
        EXPECT_LE(share(count.gaveUp, count.casts), balance::kMostGivenUp)
            << report.classNames[static_cast<std::size_t>(key.first - 1)] << " of level " << key.second << ": "
            << count.gaveUp << " of " << count.casts << " casts given up";
    }
    EXPECT_GE(report.casts.size(), 2U * 12U) << "two casting classes at each level";
}

}  // namespace
}  // namespace zem
