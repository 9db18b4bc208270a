#pragma once
// What the game relies on in a data file, checked on the blocks as read.
// The loader refuses a file with any refusal among its findings (the game
// could not play it safely); the data tool reports every finding.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/spell_table.h"
#include "data/data_file.h"

namespace zem {

struct DataFinding {
    enum Severity {
        Warning,  // the file plays, but maybe not as its author meant
        Fault,    // the file plays, but something in it is surely wrong
        Refusal,  // the game will not start with it
    };
    int line = 0;
    std::string message;
    Severity severity = Fault;
    bool refused() const { return severity == Refusal; }
};

// The names by which spells are known: the catalogue's, in the order of the
// spell menu, without Exit.
inline constexpr std::array<std::string_view, kSpellCount> kSpellNames = [] {
    std::array<std::string_view, kSpellCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSpellCatalogue[i].name;
    return names;
}();

// Every finding, in the order of the file's lines.
std::vector<DataFinding> checkDataFile(const DataFileText& file);

// A message about a line of a file, as "plyr.dat:5: message".
std::string onLine(std::string_view fileName, int line, std::string_view message);

// The text of one creation list as row 4 shows it, "(Fighter, Mage, Thief)".
std::string creationListText(const std::vector<std::string>& names);

}  // namespace zem
