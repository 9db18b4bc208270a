#pragma once
// The work of the `zem-data` tool for the people who write data files:
// packing readable text into the game's scrambled items, unpacking them
// again, and checking a data file the way the game reads it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

struct PackResult {
    std::string output;                // the file to write, when packing worked
    std::optional<std::string> error;  // "line 3: ..." when a line cannot be packed
};

// Every line of the source becomes one item: a double quote, the line
// scrambled, a double quote, CR LF (the framing of the slot files). A CR
// before a line's LF is not part of the line.
PackResult packItems(std::string_view source);

// Every item of a file, unscrambled, one per line; an item that does not
// unscramble to printable text (a plain separator) is given as it stands.
std::string unpackItems(std::string contents);

// The findings of a data file as "FILE:LINE: message" lines, a warning as
// "FILE:LINE: warning: message"; none for a sound file.
struct CheckReport {
    std::vector<std::string> lines;
    bool sound = true;  // nothing but warnings: the file plays as its author meant
};
CheckReport checkReport(std::string contents, std::string_view fileName);

}  // namespace zem
