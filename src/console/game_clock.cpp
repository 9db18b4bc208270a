// The game's clock, which stands still while the screen is out of the
// player's sight.
#include "console/game_clock.h"

namespace zem {

void GameClock::waitUntil(Micros deadline) {
    if (display_ == nullptr) {
        real_.waitUntil(deadline + outOfSight_);
        return;
    }
    while (now() < deadline) {
        if (display_->inSight()) {
            display_->sleepInSight(real_, deadline + outOfSight_);
            continue;
        }
        const Micros lost = real_.now();
        display_->waitForSight();
        outOfSight_ += real_.now() - lost;
    }
}

}  // namespace zem

namespace zem {

void GameClock::standStill(const std::function<void()>& away) {
    const Micros from = real_.now();
    away();
    outOfSight_ += real_.now() - from;
}

}  // namespace zem
