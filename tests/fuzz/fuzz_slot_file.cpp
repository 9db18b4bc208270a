// Any bytes as a slot file, read against the shipped data file: a slot the
// game would load holds a character that, saved again, reads back as the same
// character, and fights a battle against a computer opponent of its level.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/records/game.h"
#include "data/data_tool.h"
#include "data/loader.h"
#include "fuzz_support.h"
#include "harness/headless.h"
#include "menu/slot_file.h"

namespace {

constexpr long long kBattleDraws = 20'000;

const zem::GameState& shippedTables() {
    static const zem::GameState tables = [] {
        zem::GameState state;
        zem::loadGameDataText(state, zem::fuzz::shippedDataFile(), zem::kDataFileName);
        return state;
    }();
    return tables;
}

// Everything a slot keeps of a character.
std::string kept(zem::Game& game, int who) {
    const zem::Combatant& c = game.fighter(who);
    std::ostringstream out;
    out << '[' << game.nameOf(who) << "] " << c.classId << ' ' << c.level << ' ' << c.hp << ' ' << c.sp << ' '
        << c.toHit << ' ' << c.toSave << ' ' << c.toCast << ' ' << c.init << ' ' << c.meleeWeapon << ' '
        << c.missileWeapon << " [" << c.spells.full() << "] " << c.exp << ' ' << c.expNext;
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zem;
    const std::string file(reinterpret_cast<const char*>(data), size);
    (void)unpackItems(file);  // zem-data unpack reads slot files too
    const auto folder = fuzz::freshFolder();
    fuzz::writeFile(folder / "zem.sv1", file);
    const SlotReading reading = readSlot(shippedTables(), folder / "zem.sv1");
    if (reading.state != SlotState::Holding) return 0;

    // Loaded into player 1, saved as the save dialog saves, read back into player 2.
    test::HeadlessGame h;
    Game& game = h.game;
    game.state = shippedTables();
    putIntoCombatant(game, 1, reading.record);
    const std::string saved = slotFileText(recordOf(game, 1));
    fuzz::writeFile(folder / "zem.sv2", saved);
    const SlotReading again = readSlot(game.state, folder / "zem.sv2");
    if (again.state != SlotState::Holding) fuzz::finding("a loaded character, saved, is no longer a character");
    putIntoCombatant(game, 2, again.record);
    // A save drops the name's leading blanks; everything else stays.
    game.nameOf(1).erase(0, game.nameOf(1).find_first_not_of(' '));
    if (kept(game, 1) != kept(game, 2)) {
        fuzz::finding("a loaded character, saved and read back, changed:\n" + kept(game, 1) + "\n" + kept(game, 2));
    }
    if (slotFileText(recordOf(game, 2)) != saved) fuzz::finding("saving the character again writes another file");

    const std::uint64_t seed = fuzz::seedFrom(file);
    fuzz::fightBattle(game.state, game.fighter(1), fuzz::computerCharacter(game.state, game.fighter(1).level, seed),
                      seed, kBattleDraws);
    return 0;
}
