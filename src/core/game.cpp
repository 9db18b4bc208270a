/*
 * Builds a Game from its services and a table of operations, the standard ones unless others are
 * given, and reaches each fighter's records through at(), which throws for a number outside the
 * array.
 */
#include "core/game.h"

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

}  // namespace zem
