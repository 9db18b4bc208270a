#include "core/game.h"

#include <cmath>

namespace zem {

Game::Game(Services services) : Game(services, standardOperations()) {}

Game::Game(Services services, Operations operations)
    : ops(std::move(operations)),
      display(services.display),
      keys(services.keys),
      clock(services.clock),
      random(services.random) {}

Combatant& Game::fighter(int who) { return state.combatant.at(static_cast<std::size_t>(who)); }

CombatEffects& Game::effectsOf(int who) { return state.effects.at(static_cast<std::size_t>(who)); }

std::string& Game::nameOf(int who) { return state.names.at(static_cast<std::size_t>(who)); }

long long randomBelow(Game& game, long long n) {
    return static_cast<long long>(std::floor(game.random.fraction() * static_cast<double>(n)));
}

Int rollBetween(Game& game, Int lo, Int hi) {
    if (lo == 0 && hi == 0) return 0;
    return toInt(randomBelow(game, static_cast<long long>(hi) - lo) + lo + 1LL);
}

}  // namespace zem
