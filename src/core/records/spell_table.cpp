// Which spells a spell text names: the one place that reads a spell text
// for its spells.

#include "core/records/spell_table.h"

namespace zem {

bool namesSpell(std::string_view spellText, std::string_view name) {
    return spellText.find(name) != std::string_view::npos;
}

KnownSpells::KnownSpells(std::string_view spellText) {
    // No name ends in a blank, so none is found in the blanks that fill the
    // field after its last spell.
    spellText = spellText.substr(0, spellText.find_last_not_of(' ') + 1);
    for (std::size_t i = 0; i < known_.size(); ++i) known_[i] = namesSpell(spellText, spellName(static_cast<Spell>(i)));
}

}  // namespace zem
