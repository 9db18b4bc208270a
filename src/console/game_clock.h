#pragma once
// The game's time: the real clock's, less every stretch during which the
// player could not see the screen. A pause or a fade step under way then
// stands still until the screen is back in sight and drawn anew, and runs the
// rest of its time after that; the deadlines the game counts from earlier
// times (the fade's steps) move on with it, so nothing is played unseen.

#include <functional>

#include "console/platform.h"

namespace zem {

class GameClock final : public Clock {
public:
    explicit GameClock(Clock& real) : real_(real) {}
    // The display whose sight the time follows; until one is given the
    // time runs as the real clock's.
    void follow(Display& display) { display_ = &display; }

    Micros now() override { return real_.now() - outOfSight_; }
    void waitUntil(Micros deadline) override;
    // Runs `away` with the time standing still: the real time it takes is
    // counted as out of sight (the message log open at a key wait).
    void standStill(const std::function<void()>& away);

private:
    Clock& real_;
    Display* display_ = nullptr;
    Micros outOfSight_{0};  // the real time the screen has been out of sight
};

}  // namespace zem
