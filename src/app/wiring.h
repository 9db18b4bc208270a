#pragma once
// The wiring: which room provides each outside step of the battle loop. It
// lives beside main, which hands these to the game it builds.

#include "core/records/game.h"

namespace zem {

// The operations the game ships with.
Operations standardOperations();

}  // namespace zem
