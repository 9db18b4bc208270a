// What the fuzz targets share: the shipped files packed from share/, a folder
// of their own, battles fought headless.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/flow.h"
#include "core/records/game.h"
#include "data/character.h"
#include "data/data_tool.h"
#include "data/items.h"
#include "harness/headless.h"

namespace zem::fuzz {

namespace {

// Packs one text source from the share folder in memory. A failed read or a packing error goes to
// finding(), which ends the process, so a caller only ever gets a complete packed file.
std::string packedShare(const char* name) {
    const std::string path = std::string(ZEM_SHARE_DIR) + "/" + name;
    const FileReading source = readRegularFile(path, kLargestDataFile);
    if (source.outcome != FileReading::Read) finding("cannot read " + path);
    PackResult packed = packItems(source.contents);
    if (packed.error) finding(path + ": " + *packed.error);
    // The move is spelled out because returning a member of a local object would otherwise copy
    // the string.
    return std::move(packed.output);
}

// Every wait of a battle ("Press any key...", the end of the battle) is
// answered with a blank; the computer's rules choose every action.
struct BlankKeys : KeySource {
    // The deadline is ignored: a timed read gets its blank at once too, and no read ever comes
    // back without a key.
    std::optional<std::string> readKey(std::optional<Micros>) override { return std::string(" "); }
    void discardWaiting() override {}
};

}  // namespace

const std::string& shippedDataFile() {
    // Packed on the first call and kept for the life of the process, so later inputs pay nothing
    // and the returned reference stays valid.
    static const std::string file = packedShare("plyr.txt");
    return file;
}

const std::string& emptySlotFile() {
    static const std::string file = packedShare("empty-slot.txt");
    return file;
}

namespace {

// Made once per process and removed with it.
struct TemporaryFolder {
    TemporaryFolder() {
        // mkdtemp writes the folder's real name over the six X's, so it needs this writable string
        // rather than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "zem-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) finding("cannot make a temporary folder");
        path = pattern;
    }
    ~TemporaryFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

// Gives the same path on every call, emptied each time. Call it once per input, before writing: a
// second call deletes what the first caller put there.
const std::filesystem::path& freshFolder() {
    static const TemporaryFolder folder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
    return folder.path;
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    // Binary mode keeps each byte as given, CR LF included.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) finding("cannot write " + path.string());
}

// Aborting, rather than returning or exiting, makes libFuzzer treat the input as a crash and keep
// it.
void finding(const std::string& what) {
    std::fprintf(stderr, "zem fuzz finding: %s\n", what.c_str());
    std::abort();
}

// The first eight bytes, the earliest ending up highest: "AB" gives 0x4142, and no bytes give 0.
// The unsigned cast stops a byte of 128 or more from sign-extending over the bytes already shifted
// in.
std::uint64_t seedFrom(std::string_view bytes) {
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) seed = seed << 8 | static_cast<unsigned char>(bytes[i]);
    return seed;
}

// Runs one battle in a game of its own, so nothing carries over to the next input. The limit on
// draws bounds its length: RanDry ends a long battle and counts as a normal result.
void fightBattle(const GameState& tables, const Combatant& one, const Combatant& two, std::uint64_t seed,
                 long long draws) {
    test::JumpingClock clock;
    test::NoDisplay display;
    BlankKeys keys;
    BoundedRandom random(seed, draws);
    Game game(Services{display, keys, clock, random});
    game.state = tables;
    game.state.computerPlaysBoth = true;
    game.state.playerCount = 1;
    game.state.turnPlayer = 1;
    game.fighter(1) = one;
    game.fighter(2) = two;
    game.nameOf(1) = "Fuzz";
    game.nameOf(2) = "Computer";
    try {
        setUpBattle(game);
        playBattle(game);
    } catch (const RanDry&) {
        // A battle that was still going: long enough for what it shows.
    }
}

// The builder fills combatant 2, taking the level from combatant 1, so only that level is set
// beforehand and combatant 2 is copied out.
Combatant computerCharacter(const GameState& tables, Int level, std::uint64_t seed) {
    test::JumpingClock clock;
    test::NoDisplay display;
    BlankKeys keys;
    SeededRandom random(seed);
    Game game(Services{display, keys, clock, random});
    game.state = tables;
    game.fighter(1).level = level;
    buildComputerOpponent(game);
    Combatant made = game.fighter(2);
    made.expNext = 100;
    return made;
}

// Two sets of tables count as equal when these texts match, so a field left out here would go
// uncompared.
std::string tablesText(const GameState& s) {
    std::ostringstream out;
    out << "classes " << s.classCount << " weapons " << s.weaponCount << '\n';
    for (int c = 1; c <= kMaxClasses; ++c) {
        const ClassRecord& k = s.classes[c];
        out << '[' << k.className.full() << "] " << k.toHitLow << ' ' << k.toHitHigh << ' ' << k.toSaveLow << ' '
            << k.toSaveHigh << ' ' << k.toCastLow << ' ' << k.toCastHigh << ' ' << k.classInit << ' ' << k.spLow << ' '
            << k.spHigh << ' ' << k.hpLow << ' ' << k.hpHigh << ' ' << k.hpPerLevel << ' ' << k.spPerLevel << ' '
            << k.firstExpNext << " items " << s.itemCount[c] << '\n';
        // Runs to the table's limit, not to itemCount, so entries past the count are compared as
        // well.
        for (int n = 1; n <= kMaxItems; ++n) {
            out << " [" << s.classItems[c][n].itemName.full() << "] " << s.classItems[c][n].itemKind << '\n';
        }
        for (int l = 1; l <= kMaxSpellLevels; ++l) out << " {" << s.classSpells[c][l] << "}\n";
    }
    for (int w = 1; w <= kMaxWeapons; ++w) {
        const WeaponRecord& x = s.weapons[w];
        out << '[' << x.weaponName.full() << "] " << x.rollFloor << ' ' << x.damageLow << ' ' << x.damageHigh << ' '
            << x.critLow << ' ' << x.critHigh << ' ' << x.critMultiplier << ' ' << x.attacks << '\n';
    }
    return out.str();
}

}  // namespace zem::fuzz
