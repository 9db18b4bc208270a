// The real clock and the seeded random generator: waits never early, the same
// seed the same game, an even spread.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "console/system.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

TEST(SteadyClock, WaitsAreNeverEarly) {
    SteadyClock clock;
    for (Micros length : {0us, 1us, 2'000us, 5'000us}) {
        const Micros deadline = clock.now() + length;
        clock.waitUntil(deadline);
        EXPECT_GE(clock.now(), deadline) << length.count();
    }
    const Micros past = clock.now() - 1'000us;
    clock.waitUntil(past);  // a deadline already passed returns at once
    EXPECT_GE(clock.now(), past);
}

TEST(SeededRandom, SameSeedSameGameAndFractionsBelowOne) {
    SeededRandom first(42);
    SeededRandom second(42);
    SeededRandom other(43);
    std::set<double> seen;
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const double f = first.fraction();
        EXPECT_EQ(f, second.fraction());
        differs = differs || f != other.fraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        seen.insert(f);
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(seen.size(), 990u);
}

// The draws of a few seeds spread evenly: over 64 equal slices of [0, 1), over
// an 8 x 8 grid of consecutive pairs (a generator that only steps by a
// constant puts its pairs on a few lines), and over every one of the 53 bits
// a fraction carries. A constant, a stuck bit or a bias fails by far.
TEST(SeededRandom, DrawsSpreadEvenlyOverSlicesPairsAndBits) {
    constexpr int kDraws = 128'000;
    // Far above what an even spread gives (about 63), far below a broken one.
    constexpr double kMostChiSquare = 130.0;
    const auto chiSquare = [](const auto& counts, double expected) {
        double sum = 0.0;
        for (const long count : counts) {
            const double off = static_cast<double>(count) - expected;
            sum += off * off / expected;
        }
        return sum;
    };
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 2026ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        SCOPED_TRACE(seed);
        SeededRandom random(seed);
        std::array<long, 64> slices{};
        std::array<long, 64> pairs{};
        std::array<long, 53> bitsSet{};
        double previous = random.fraction();
        for (int i = 0; i < kDraws; ++i) {
            const double f = random.fraction();
            ASSERT_GE(f, 0.0);
            ASSERT_LT(f, 1.0);
            ++slices[static_cast<std::size_t>(f * 64)];
            ++pairs[static_cast<std::size_t>(previous * 8) * 8 + static_cast<std::size_t>(f * 8)];
            previous = f;
            const auto bits = static_cast<std::uint64_t>(f * 0x1.0p53);
            for (std::size_t b = 0; b < bitsSet.size(); ++b) bitsSet[b] += static_cast<long>((bits >> b) & 1);
        }
        EXPECT_LT(chiSquare(slices, kDraws / 64.0), kMostChiSquare);
        EXPECT_LT(chiSquare(pairs, kDraws / 64.0), kMostChiSquare);
        for (std::size_t b = 0; b < bitsSet.size(); ++b) {
            EXPECT_NEAR(static_cast<double>(bitsSet[b]), kDraws / 2, 2'000) << "bit " << b;  // about 11 standard deviations
        }
    }
}

}  // namespace
}  // namespace zem
