// Any bytes as the data file: the loader and the data tool's check agree on
// whether the game can play it; a file the game accepts unpacks into lines
// that pack back into the same tables, and its classes fight a battle.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/game.h"
#include "data/data_tool.h"
#include "data/items.h"
#include "data/loader.h"
#include "fuzz_support.h"

namespace {

constexpr long long kBattleDraws = 20'000;

bool reportHas(const std::vector<std::string>& report, std::string_view words) {
    return std::any_of(report.begin(), report.end(),
                       [words](const std::string& line) { return line.find(words) != std::string::npos; });
}

// Whether unpacking showed every item as one line of printable text. A
// separator is never unscrambled, so it may hold anything, and unpacking
// prints such an item as it stands: a line break in it, or a character
// packing cannot take, has no readable line to go back from.
bool itemsAreLines(const std::string& file, const std::string& lines) {
    zem::ItemReader items(file);
    std::size_t count = 0;
    while (items.next()) ++count;
    const bool printable = std::all_of(lines.begin(), lines.end(), [](char ch) {
        return ch == '\n' || (ch >= 32 && ch <= 126);
    });
    return printable && count == static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::optional<zem::GameState> loaded(const std::string& file) {
    zem::GameState state;
    try {
        zem::loadGameDataText(state, file, zem::kDataFileName);
    } catch (const zem::FatalError&) {
        return std::nullopt;
    }
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zem;
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> report = checkReport(file, kDataFileName).lines;
    const bool refused = reportHas(report, "(the game refuses the file)");
    const std::string lines = unpackItems(file);
    const std::optional<GameState> tables = loaded(file);
    if (!tables) {
        if (!refused) fuzz::finding("the game refuses a file that zem-data check lets pass");
        return 0;
    }
    if (refused) fuzz::finding("zem-data check refuses a file the game loads");

    // The lines unpacked pack into the same tables and unpack alike, unless an
    // item the game reads holds a control character: its letters as they
    // stand, packed, are another item.
    if (itemsAreLines(file, lines) && !reportHas(report, "is not printable")) {
        const PackResult packed = packItems(lines);
        if (packed.error) fuzz::finding("the unpacked lines cannot be packed: " + *packed.error);
        const std::optional<GameState> again = loaded(packed.output);
        if (!again) fuzz::finding("the unpacked lines pack into a file the game refuses");
        if (fuzz::tablesText(*again) != fuzz::tablesText(*tables)) {
            fuzz::finding("the unpacked lines pack into other tables");
        }
        if (unpackItems(packed.output) != lines) fuzz::finding("packing the unpacked lines does not unpack alike");
    }

    const std::uint64_t seed = fuzz::seedFrom(file);
    fuzz::fightBattle(*tables, fuzz::computerCharacter(*tables, 1, seed), fuzz::computerCharacter(*tables, 2, ~seed),
                      seed, kBattleDraws);
    return 0;
}
