// The machine's real clock (monotonic; a wait is never early) and the seed
// taken from the time of day.
#include "console/system.h"

#include <cerrno>
#include <ctime>

namespace zem {

namespace {

Micros monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Micros{static_cast<long long>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000};
}

}  // namespace

SteadyClock::SteadyClock() : origin_(monotonicNow()) {}

Micros SteadyClock::now() { return monotonicNow() - origin_; }

void SteadyClock::waitUntil(Micros deadline) {
    const long long absolute = (origin_ + deadline).count();
    timespec target{};
    target.tv_sec = static_cast<time_t>(absolute / 1'000'000);
    target.tv_nsec = static_cast<long>(absolute % 1'000'000) * 1000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {}
}

std::uint64_t seedFromTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'007ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace zem
