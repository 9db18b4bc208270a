#pragma once
// The real clock and random generator.

#include <cstdint>

#include "console/platform.h"
#include "console/seeded_random.h"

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

// A seed from the time of start-up.
std::uint64_t seedFromTime();

}  // namespace zem
