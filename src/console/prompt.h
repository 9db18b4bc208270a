#pragma once
// Every key the game takes passes through `prompt`, steered by a short prompt
// script: an optional mode word ("CASE!", "PRNT!", "NOT=!", "LINE!", "LNPZ!"),
// an optional "PAUZ!", then the accepted keys separated by "~".

#include <cstddef>
#include <string>
#include <string_view>

namespace zem {

class Game;

// The longest line a player can type at a "line!" prompt: the panels centre
// names 32 characters wide at most.
inline constexpr std::size_t kMaxLineLength = 32;

std::string prompt(Game& game, std::string_view script);

// The "not=!" prompt, which shows "Press any key..." and takes any key.
void pressAnyKey(Game& game);

// Two texts alike but for the case of a to z, as keys are compared.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Cuts a "~"-separated text into the split list (tokens 1 to tokenCount).
void split(Game& game, std::string_view text);

// Prints a menu text with the characters at the hot positions ("1~15") in
// white and the rest in light grey; a text ending in ";" keeps the line open.
// The hot list is split into the split list.
void menuLine(Game& game, std::string_view text, std::string_view hotList);

std::string menuPrompt(Game& game, std::string_view text, std::string_view hotList, std::string_view script);

// Gives a list entry its hot key of one letter, or two, that no earlier entry
// of the list holds; records it in usedKeys and returns its hot list.
std::string hotKeyFor(std::string& usedKeys, std::string_view name);

// The key hotKeyFor would give: the position (from 1) of its first letter in
// the name and its length, 1 or 2; length 0 when no key is free. Nothing is
// recorded, so a list can keep its used keys where it likes.
struct HotKey {
    std::size_t position = 0;
    std::size_t length = 0;
    friend bool operator==(const HotKey&, const HotKey&) = default;
};
HotKey freeHotKey(std::string_view usedKeys, std::string_view name);

// The Tab key: cycles what the status panel shows of the acting combatant.
void toggleStatus(Game& game);

}  // namespace zem
