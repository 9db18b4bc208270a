#include "core/records/game.h"

namespace zem {

// The game context, built from the services its maker hands it.
Game::Game(Services services)
    : display(services.display), keys(services.keys), clock(services.clock), random(services.random) {}

MessageLog& Game::keepLog() {
    if (!logKept_) {
        logKept_ = true;
        log.listenTo(screen);
        if (observer_ == &nobody_) observer_ = &narration_;
    }
    return log;
}

}  // namespace zem
