// A game's draws come from its random service, one fraction a draw: on the
// game's own generator they are its fractions, whatever the bound.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "console/seeded_random.h"
#include "core/records/game.h"
#include "harness/headless.h"

namespace zem {
namespace {

// The whole part, rounded down, of a fraction times n: what every draw of the
// game means, worked out here the long way.
long long wholePartOf(double fraction, long long n) {
    return static_cast<long long>(std::floor(fraction * static_cast<double>(n)));
}

using test::GameOn;

// A RandomSource that counts how often it is asked.
struct Wrapped : RandomSource {
    explicit Wrapped(std::uint64_t seed) : inner(seed) {}
    double fraction() override {
        ++calls;
        return inner.fraction();
    }
    SeededRandom inner;
    int calls = 0;
};

// A game on the game's own generator draws exactly the whole parts of the
// generator's fractions, for every kind of bound: small and large, zero,
// negative (rounded down), and 2^53, whose draw is the fraction's whole grid
// number.
TEST(RandomDraws, AreTheFractionsOfTheGameGeneratorForEveryBound) {
    constexpr long long kBounds[] = {1, 2, 3, 4, 5, 6, 7, 10, 100, 32767, 1'000'000'007,
                                     1LL << 53, (1LL << 53) + 1, (1LL << 62) + 12345, 0,
                                     -1, -2, -3, -7, -100, -32768, -(1LL << 53), -((1LL << 61) + 3)};
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        SCOPED_TRACE(seed);
        SeededRandom random(seed);
        SeededRandom twin(seed);
        GameOn on(random);
        for (int i = 0; i < 20'000; ++i) {
            const long long n = kBounds[static_cast<std::size_t>(i) % std::size(kBounds)];
            const double f = twin.fraction();
            ASSERT_EQ(randomBelow(on.game, n), wholePartOf(f, n)) << "draw " << i << ", bound " << n;
        }
        for (int i = 0; i < 2'000; ++i) {
            const Int lo = static_cast<Int>(i % 7 - 3);
            const Int hi = static_cast<Int>(lo + i % 11);
            const Int expected = (lo == 0 && hi == 0) ? Int{0} : toInt(wholePartOf(twin.fraction(), hi - lo) + lo + 1);
            ASSERT_EQ(rollBetween(on.game, lo, hi), expected) << lo << " to " << hi;
        }
        EXPECT_EQ(random.fraction(), twin.fraction());  // neither drew more than the other
    }
}

// Every draw asks the service for one fraction, whatever the source.
TEST(RandomDraws, AskTheServiceOnceADraw) {
    Wrapped wrapped(7);
    SeededRandom twin(7);
    GameOn on(wrapped);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(randomBelow(on.game, 1000), wholePartOf(twin.fraction(), 1000));
    EXPECT_EQ(wrapped.calls, 100);

    test::HeadlessGame scripted;
    scripted.random.thenEach({0.5, 0.99, 0.25});
    EXPECT_EQ(randomBelow(scripted.game, 10), 5);
    EXPECT_EQ(randomBelow(scripted.game, 10), 9);
    EXPECT_EQ(randomBelow(scripted.game, -4), -1);
    EXPECT_EQ(scripted.random.draws, 3u);
}

// Passing draws leaves the generator where drawing them would: the game's
// own jumps ahead, any other source draws them one by one.
TEST(RandomDraws, PassingDrawsIsDrawingAndThrowingThemAway) {
    for (const unsigned long long passed : {0ULL, 1ULL, 3ULL, 750ULL, 4000ULL, 123'457ULL}) {
        SCOPED_TRACE(passed);
        SeededRandom random(99);
        SeededRandom twin(99);
        random.pass(passed);
        for (unsigned long long i = 0; i < passed; ++i) twin.fraction();
        EXPECT_EQ(random.drawsSince(99), passed);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(random.fraction(), twin.fraction());

        Wrapped wrapped(99);
        SeededRandom jumped(99);
        wrapped.pass(passed);
        jumped.pass(passed);
        EXPECT_EQ(static_cast<unsigned long long>(wrapped.calls), passed);
        EXPECT_EQ(wrapped.fraction(), jumped.fraction());
    }
}

}  // namespace
}  // namespace zem
