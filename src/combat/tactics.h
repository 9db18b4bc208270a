#pragma once
// The computer opponent's choices (combatant 2 in a one-player game).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records/state.h"

namespace zem {

class Game;

// "M" (attack), "A" (advance) or "C" (cast).
std::string chooseComputerAction(Game& game);

// The same rules for either combatant against the other (self 1 or 2): the
// computer plays them as combatant 2; a test or a benchmark may let them play
// combatant 1 as well.
std::string chooseActionFor(Game& game, Int self);

// A spell name the computer knows, or "Exit"; may give up its spell points.
std::string chooseComputerSpell(Game& game);
// The same rules choosing for either combatant (self 1 or 2).
std::string chooseSpellFor(Game& game, Int self);

// A choice with whether the chooser knows the spell chosen (its name occurs
// in the chooser's spell text, read as the choice read it): so it need not be
// looked up again. "Exit" is no spell and is not known.
struct SpellChosen {
    std::string_view name;
    bool known = false;
};
SpellChosen chooseKnownSpellFor(Game& game, Int self);

// The spells the choice can name, in its own numbering: bit i of a set of
// known spells stands for kChoiceSpellNames[i].
inline constexpr std::array<std::string_view, 24> kChoiceSpellNames{
    "Transmute", "Bolt", "Wind", "Spell Drain", "Ball Of Fire", "Magic Flares", "Lightning Strike",
    "Chain Lightning", "Drain", "Reflect", "Backlash", "Leech", "Diffuse", "Regeneration", "Protection",
    "Stop", "Shield", "Slow", "Evade", "Depress", "Immune", "Smoke", "Sacrifice", "Fire Wall",
};
// The same choice for a caller that has already found which of those the
// chooser's spell text names (as knowsSpell would tell them), so the text is
// not read again.
SpellChosen chooseKnownSpellFor(Game& game, Int self, std::uint32_t known);

}  // namespace zem
