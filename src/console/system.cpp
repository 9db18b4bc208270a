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
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

SeededRandom::SeededRandom(std::uint64_t seed) : state_(seed) {}

double SeededRandom::fraction() {
    __extension__ using Wide = unsigned __int128;
    state_ += 0xa0761d6478bd642fULL;
    const Wide product = static_cast<Wide>(state_) * (state_ ^ 0xe7037ed1a0b428dbULL);
    const std::uint64_t bits = static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
    // 53 random bits give every double in [0, 1) on an even grid; never 1.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

std::uint64_t seedFromTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'007ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace zem
