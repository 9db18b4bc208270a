#pragma once
// The real clock and random generator.

#include <cstdint>

#include "console/platform.h"

namespace zem {

// Monotonic time; waits sleep to an absolute deadline, so they are never early.
class SteadyClock : public Clock {
public:
    SteadyClock();
    Micros now() override;
    void waitUntil(Micros deadline) override;

private:
    Micros origin_;
};

// A small, fast generator (a Weyl sequence mixed through one wide multiply):
// the computer's tactics draw thousands of fractions a battle.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    double fraction() override;

private:
    std::uint64_t state_;
};

// A seed from the time of start-up.
std::uint64_t seedFromTime();

}  // namespace zem
