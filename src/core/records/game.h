#pragma once
// The game context: one game's state, its screen, and the machine services it
// was given. Every game operation takes a Game&, so several games can run side
// by side (tests do) and none of them touches a global.

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/screen.h"
#include "console/seeded_random.h"
#include "core/records/battle_events.h"
#include "core/records/message_log.h"
#include "core/records/narration.h"
#include "core/records/state.h"

namespace zem {

class Game;

struct Services {
    Display& display;
    KeySource& keys;
    Clock& clock;
    RandomSource& random;
};

class Game {
public:
    explicit Game(Services services);
    // The log hears this game's screen and the narration tells of it.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameState state;
    Screen screen;
    // Every line the message area showed, and the narration's lines beside
    // them, from the moment keepLog() is called (the game in a terminal and a
    // replay keep it; a benchmark's battles and the simulator's do not pay
    // for it).
    MessageLog log;
    MessageLog& keepLog();
    // The folder the game keeps its slot files in, and reads its data file
    // from unless `dataFolder` names another (an installed game reads the
    // installed data file and keeps the slots in the player's own folder).
    std::filesystem::path folder{"."};
    std::filesystem::path dataFolder;
    // The title fades in, unless the player asked for it at once.
    bool fadeTitle = true;

    Display& display;
    KeySource& keys;
    Clock& clock;
    RandomSource& random;

    // Asked for at almost every step of a turn, so inline; a number other
    // than 0, 1 or 2 still throws.
    Combatant& fighter(int who) { return state.combatant.at(static_cast<std::size_t>(who)); }      // 1 or 2
    CombatEffects& effectsOf(int who) { return state.effects.at(static_cast<std::size_t>(who)); }  // 1 or 2
    std::string& nameOf(int who) { return state.names.at(static_cast<std::size_t>(who)); }         // 1 or 2

    // Who is told what happens in a battle: nobody, or the narration once
    // the log is kept, unless someone else watches instead.
    BattleObserver& events() { return *observer_; }
    void watch(BattleObserver& observer) { observer_ = &observer; }
    void unwatch() { observer_ = logKept_ ? static_cast<BattleObserver*>(&narration_) : &nobody_; }

private:
    BattleObserver nobody_;
    Narration narration_{*this, log};
    BattleObserver* observer_ = &nobody_;
    bool logKept_ = false;
};

// Leaving the program on purpose (the exit option), with its exit status.
struct ProgramExit {
    int status = 0;
};

// A condition the game cannot go on from, such as a missing data file; the
// message is shown on the restored terminal.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A random whole number from 0 to n - 1 (the whole part of a fraction times n).
// The tactics draw thousands of these a battle, so they are inline, and only a
// negative product (a negative n) pays for rounding down.
inline long long randomBelow(Game& game, long long n) {
    const double product = game.random.fraction() * static_cast<double>(n);
    if (product >= 0.0) return static_cast<long long>(product);
    return static_cast<long long>(std::floor(product));
}

// A random whole number from lo + 1 to hi; 0 when both bounds are 0.
inline Int rollBetween(Game& game, Int lo, Int hi) {
    if (lo == 0 && hi == 0) return 0;
    return toInt(randomBelow(game, static_cast<long long>(hi) - lo) + lo + 1LL);
}

}  // namespace zem
