// The shipped data file and empty slot: they load, pass the check, give three
// classes that play differently, and the build lays out a game folder.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "console/prompt.h"
#include "data/data_check.h"
#include "data/data_tool.h"
#include "data/items.h"
#include "data/levels.h"
#include "data/loader.h"
#include "data/scramble.h"
#include "harness/headless.h"
#include "test_data_support.h"

namespace zem {
namespace {

using test::readText;

// Checks the shipped files from two sides. The ShippedData tests load the folder into a headless
// game before each test and read the resulting tables through s(), while the ShippedSlots tests
// work on the files themselves: the empty slot's bytes, the built game folder and the script that
// makes new slots. Classes, their entries and spell levels count from 1, so the loops run up to
// and including the count. The expected names and keys are written out here, so a change to the
// shipped classes or weapons has to be matched in these tests.
const std::filesystem::path kShipped(ZEM_SHIPPED_DIR);

// GoogleTest builds a new fixture object for each test, so every test loads the file afresh and
// sees no state left by another.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set first because loadGameData is handed only the game and no path.
        h.game.folder = kShipped;
        loadGameData(h.game);
    }
    const GameState& s() const { return h.game.state; }

    // The lists the creation screens show on row 4, as they walk the tables.
    std::vector<std::string> classNames() const {
        std::vector<std::string> names;
        for (int c = 1; c <= s().classCount; ++c) names.push_back(s().classes[c].className.trimmed());
        return names;
    }
    // The count is tested before the entry is read, so the walk stops at the end of the list. With
    // no missile weapon the result is itemCount + 1, which makes the missile range empty and the
    // melee range the whole list.
    int firstMissile(int c) const {
        int n = 1;
        while (n <= s().itemCount[c] && s().classItems[c][n].itemKind != 2) ++n;
        return n;
    }
    // Both ends are included; from greater than to gives an empty list.
    std::vector<std::string> entries(int c, int from, int to) const {
        std::vector<std::string> names;
        for (int n = from; n <= to; ++n) names.push_back(s().classItems[c][n].itemName.trimmed());
        return names;
    }

    test::HeadlessGame h;
};

// Each list's hot keys, one letter each, as hotKeyFor gives them.
std::string hotKeys(const std::vector<std::string>& names) {
    // Kept across the whole loop and passed to each call, so the names must be taken in list order
    // for the keys to come out as expected.
    std::string used;
    std::string keys;
    for (const std::string& name : names) {
        const std::string hot = hotKeyFor(used, name);
        // The message is returned in place of the keys, so the caller's comparison fails and shows
        // the name; it also keeps an empty text away from stoi, which would throw.
        if (hot.empty() || hot.find('~') != std::string::npos) return "no one-letter key for " + name;
        // The key arrives as a position counted from 1: "1" for Fighter picks name[0], the F.
        keys += name[static_cast<std::size_t>(std::stoi(hot)) - 1];
    }
    return keys;
}

TEST_F(ShippedData, LoadsAndPassesTheCheck) {
    EXPECT_EQ(s().classCount, 3);
    EXPECT_LE(s().weaponCount, kMaxWeapons);
    EXPECT_EQ(checkReport(readText(kShipped / kDataFileName), "plyr.dat").lines, std::vector<std::string>{});
}

TEST_F(ShippedData, EveryCreationListFitsRowFourWithOneLetterKeys) {
    EXPECT_EQ(creationListText(classNames()), "(Fighter, Wizard, Paladin)");
    EXPECT_EQ(hotKeys(classNames()), "FWP");
    // Element 0 is a filler because classes start at 1. A fourth class would need a fifth element
    // in both arrays, as the index is not checked.
    const std::array<const char*, 4> meleeKeys{"", "BaMS", "DQ", "LWF"};
    const std::array<const char*, 4> missileKeys{"", "LCJ", "SD", "ST"};
    for (int c = 1; c <= s().classCount; ++c) {
        const int missile = firstMissile(c);
        // Class 1 expects four melee and three missile keys, so missile is 5, the melee list is
        // entries 1 to 4 and the missile list 5 to 7.
        const std::vector<std::string> melee = entries(c, 1, missile - 1);
        const std::vector<std::string> missiles = entries(c, missile, s().itemCount[c]);
        EXPECT_EQ(hotKeys(melee), meleeKeys[c]) << c;
        EXPECT_EQ(hotKeys(missiles), missileKeys[c]) << c;
        for (const auto& list : {classNames(), melee, missiles}) {
            // The ", " after the last entry is printed before it becomes ")".
            EXPECT_LE(creationListText(list).size() + 1, 80u) << creationListText(list);
        }
    }
}

TEST_F(ShippedData, EveryClassHasSeveralMeleeWeaponsFirstThenSeveralMissileWeapons) {
    for (int c = 1; c <= s().classCount; ++c) {
        const int missile = firstMissile(c);
        EXPECT_GE(missile - 1, 2) << c;
        // Without a missile weapon this comes to 0 and fails.
        EXPECT_GE(s().itemCount[c] - missile + 1, 2) << c;
        // firstMissile sees only the first entry of kind 2; this also catches a melee weapon
        // placed after it.
        for (int n = 1; n <= s().itemCount[c]; ++n) EXPECT_EQ(s().classItems[c][n].itemKind, n < missile ? 1 : 2);
    }
}

TEST_F(ShippedData, EverySpellIsGainedByAClassAtSomeLevel) {
    std::set<std::string> gained;
    for (int c = 1; c <= s().classCount; ++c) {
        for (int level = 1; level <= kMaxSpellLevels; ++level) {
            // The added blanks let the first and last names match as whole words too, so a name
            // inside a longer one does not count.
            const std::string text = " " + spellsGainedAt(s(), static_cast<Int>(c), static_cast<Int>(level)) + " ";
            for (std::string_view name : kSpellNames) {
                if (text.find(" " + std::string(name) + " ") != std::string::npos) gained.insert(std::string(name));
            }
        }
    }
    EXPECT_EQ(gained.size(), kSpellNames.size());
}

// A fighter without spells, a caster who learns the whole catalogue, and a
// hybrid between them.
TEST_F(ShippedData, TheThreeClassesPlayDifferently) {
    const auto spellsAt15 = [&](int c) { return spellsUpToLevel(s(), static_cast<Int>(c), 15); };
    const ClassRecord& fighter = s().classes[1];
    const ClassRecord& wizard = s().classes[2];
    const ClassRecord& paladin = s().classes[3];

    EXPECT_EQ(trimBlanks(spellsAt15(1)), "");
    EXPECT_EQ(fighter.spHigh, 0);

    std::size_t wizardSpells = 0;
    // Each name found adds 1, as true converts to 1.
    for (std::string_view name : kSpellNames) wizardSpells += spellsAt15(2).find(name) != std::string::npos;
    EXPECT_EQ(wizardSpells, kSpellNames.size());
    EXPECT_LE(spellsAt15(2).size(), SpellText::size());
    // At level 1 the caster knows Bolt (2 points) and can cast it several times.
    EXPECT_NE(spellsUpToLevel(s(), 2, 1).find("Bolt"), std::string::npos);
    // Three casts at 2 points each: the smallest spLow that passes is 5.
    EXPECT_GE(wizard.spLow + 1, 3 * 2);

    EXPECT_NE(trimBlanks(spellsAt15(3)), "");
    EXPECT_GT(paladin.spHigh, 0);
    EXPECT_LT(paladin.spHigh, wizard.spHigh);
    EXPECT_GT(paladin.hpHigh, wizard.hpHigh);
    EXPECT_LT(paladin.hpHigh, fighter.hpHigh);
    // Better (lower) to-hit targets for the fighters, better casting for the caster.
    EXPECT_LT(fighter.toHitHigh, wizard.toHitLow);
    // Only the upper ends are compared here, so the casting ranges may overlap, unlike the
    // fighter's and wizard's to-hit ranges above.
    EXPECT_LT(wizard.toCastHigh, paladin.toCastHigh);
    EXPECT_LT(paladin.toCastHigh, fighter.toCastHigh);
}

TEST(ShippedSlots, TheEmptySlotHoldsFourteenItemsInTheSlotFormat) {
    const std::string slot = readText(kShipped / "empty-slot.sv");
    ItemReader reader(slot);
    std::vector<std::string> items;
    while (std::optional<std::string> item = reader.next()) items.push_back(unscrambleText(*item).value_or("?"));
    // Stops the test on a wrong count, since the checks below index up to item 13.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "");
    EXPECT_EQ(items[1], std::string(150, ' '));
    // The failure message counts items from 1, so index 2 is reported as 3.
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)], " 0") << i + 1;
    EXPECT_EQ(items[11], std::string(300, ' '));
    EXPECT_EQ(items[12], " 0");
    EXPECT_EQ(items[13], " 0");
    // Every line a double quote, the scrambled text, a double quote, CR LF.
    std::string expected;
    // Rebuilding the whole file from its items also covers quotes and line ends, which the decoded
    // items no longer show.
    for (const std::string& item : items) expected += "\"" + scrambleText(item) + "\"\r\n";
    EXPECT_EQ(slot, expected);
}

TEST(ShippedSlots, TheBuildLeavesAGameFolderReadyToPlay) {
    const std::filesystem::path game(ZEM_GAME_DIR);
    EXPECT_EQ(readText(game / kDataFileName), readText(kShipped / kDataFileName));
    // Slots need only exist, whatever they hold, while the data file must match byte for byte.
    for (const char* slot : {"zem.sv1", "zem.sv2", "zem.sv3"}) EXPECT_TRUE(std::filesystem::exists(game / slot)) << slot;
}

TEST(ShippedSlots, FreshSlotsAreMadeOnlyWhereNoneExist) {
    test::ScratchFolder folder("slots");
    const std::string saved = "a character's slot\r\n";
    {
        // The inner block closes the file, so its text is on disk before the script runs.
        std::ofstream file(folder / "zem.sv2", std::ios::binary);
        file << saved;
    }
    // CMake needs the -D definitions ahead of -P for the script to see them; the quotes keep a
    // path with blanks in one piece.
    const std::string command = std::string("'") + ZEM_CMAKE_COMMAND + "' -DSLOT='" + (kShipped / "empty-slot.sv").string() +
                                "' -DFOLDER='" + folder.path().string() + "' -P '" + ZEM_FRESH_SLOTS_SCRIPT + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readText(folder / "zem.sv1"), readText(kShipped / "empty-slot.sv"));
    EXPECT_EQ(readText(folder / "zem.sv2"), saved);
    EXPECT_EQ(readText(folder / "zem.sv3"), readText(kShipped / "empty-slot.sv"));
}

}  // namespace
}  // namespace zem
