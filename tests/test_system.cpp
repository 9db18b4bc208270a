#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zem
