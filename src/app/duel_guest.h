#pragma once
// zem --join: a thin program that shows a hosted game in the guest's own
// terminal, through the game's terminal layer, and sends the guest's keys
// (a watcher's none). The game itself runs at the host.

#include <string>

namespace zem {

// Joins the game of that name as player 2 or, with `watch`, as a watcher,
// until the host leaves or the connection ends; says why on the restored
// terminal. Returns the exit status: 0 when the host ended the game.
int joinDuel(const std::string& name, bool watch);

}  // namespace zem
