// The game context, built from the services and operations its maker hands it.
#include "core/records/game.h"

namespace zem {

Game::Game(Services services) : Game(services, Operations{}) {}

Game::Game(Services services, Operations operations)
    : ops(std::move(operations)),
      display(services.display),
      keys(services.keys),
      clock(services.clock),
      random(services.random),
      ownRandom_(dynamic_cast<SeededRandom*>(&services.random)) {
    log.listenTo(screen);
}

}  // namespace zem
