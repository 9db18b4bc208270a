#pragma once
// The game's data file "plyr.dat": classes with their weapon lists, spells by
// level and value ranges, then the weapons. Read once at start-up.

#include <string>
#include <string_view>

#include "core/records/state.h"

namespace zem {

class Game;

inline constexpr const char* kDataFileName = "plyr.dat";

// Reads the data file from the game's data folder (or its folder) into the
// class and weapon tables; a file that is missing, cut short, unusable or no
// regular file of at most kLargestDataFile bytes is a FatalError.
void loadGameData(Game& game);

// The same from a file's contents. The game's own messages start with its
// words and `fileName` ("Input past end of file: plyr.dat (the file is
// empty)") and go on with a line of what to do; a refusal starts with the
// file's name and its line ("plyr.dat:5: class 1 (Fighter): ...").
void loadGameDataText(GameState& state, std::string contents, std::string_view fileName);

}  // namespace zem
