#pragma once
// The game's own random generator, apart from the real clock: a pure
// computation, so a seed replays a whole game.

#include <cstdint>

#include "console/platform.h"

namespace zem {

// A small, fast generator (a Weyl sequence mixed through one wide multiply):
// the computer's tactics draw thousands of fractions a battle.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    double fraction() override { return static_cast<double>(nextWhole()) * kStep; }
    // Each draw moves the state on by the same step, so any number of them
    // is one multiply.
    void pass(unsigned long long draws) override { state_ += draws * kIncrement; }

    // The draw as a whole number below 2^53: fraction() is it times kStep.
    std::uint64_t nextWhole() {
        __extension__ using Wide = unsigned __int128;
        state_ += kIncrement;
        const Wide product = static_cast<Wide>(state_) * (state_ ^ 0xe7037ed1a0b428dbULL);
        const std::uint64_t bits = static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
        return bits >> 11;
    }

    // 53 random bits give every double in [0, 1) on an even grid; never 1.
    static constexpr double kStep = 0x1.0p-53;

    // The draws made since the generator was seeded with `seed`: the state
    // moves on by the same odd step at every draw, so it tells them without
    // a counter of its own.
    std::uint64_t drawsSince(std::uint64_t seed) const { return (state_ - seed) * kStepsPerIncrement; }

private:
    static constexpr std::uint64_t kIncrement = 0xa0761d6478bd642fULL;
    // The inverse of the step modulo 2^64 (Newton's iteration, each round
    // doubling the bits that are right).
    static constexpr std::uint64_t kStepsPerIncrement = [] {
        std::uint64_t inverse = kIncrement;
        for (int i = 0; i < 5; ++i) inverse *= 2 - kIncrement * inverse;
        return inverse;
    }();
    static_assert(kIncrement * kStepsPerIncrement == 1);
    std::uint64_t state_;
};

}  // namespace zem
