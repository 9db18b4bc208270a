#pragma once
// The message area, rows 1 to 28, where every screen of a battle is printed:
// a fresh message screen, the pause that paces what is printed there, and the
// lines and numbers most screens are made of.

#include <string_view>

#include "core/records/state.h"

namespace zem {

class Game;
class Screen;

// Starts a fresh message screen: clears rows 1 to 28, rewrites the status
// panel erasing every change marker, and puts the cursor at row 1, column 1.
void clearMessages(Game& game);

// Waits n thirds of a second, after showing what has been printed.
void pause(Game& game, int thirds);

// Prints a number as the screen shows one: leading blank when not negative,
// one trailing blank.
void printNumber(Game& game, long long value);

// Prints a text and ends the line.
void printLine(Game& game, std::string_view text);

// "Player 1 " and what follows it, then the end of the line: the heading of
// most battle screens.
void printPlayerLine(Game& game, Int who, std::string_view rest = {});

// The first half of every roll line, "Ann ToCast 12 -": who rolls, what for,
// and the number to reach, printed before the pause that comes ahead of the
// roll itself.
void printRollTarget(Screen& screen, std::string_view name, std::string_view what, long long value);

}  // namespace zem
