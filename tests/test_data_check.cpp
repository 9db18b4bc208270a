// The data file check: each fault on its line, the warnings, the tables' capacity,
// the creation lists.
#include <gtest/gtest.h>

#include "data/data_check.h"
#include "data/data_file.h"
#include "data/scramble.h"
#include "test_data_support.h"

namespace zem {
namespace {

using test::exampleLines;
using test::Lines;
using test::packed;
using test::withLine;
using test::withLinesBefore;
using test::withoutLine;

// Takes the readable lines of a sound example file, spoils them in one place, and checks which
// findings the data file check reports, on which line and how severe. Each variant is packed into
// the scrambled form, read back with readDataFile and passed to checkDataFile, so the line numbers
// have to survive that whole path. Most tests use found(), which accepts further findings beside
// the expected one; those that also check the count insist that nothing else is reported. Two
// tests spoil the packed text itself, for damage that packing would not produce.
std::vector<DataFinding> findingsOf(const Lines& lines) { return checkDataFile(readDataFile(packed(lines))); }

// One finding per line, used as the failure message. An empty result means no findings at all,
// warnings included, which is what the tests of sound files compare with.
std::string listed(const std::vector<DataFinding>& findings) {
    std::string text;
    for (const DataFinding& f : findings) {
        text += std::to_string(f.line) + (f.refused() ? " refused: " : ": ") + f.message + "\n";
    }
    return text;
}

// True when a finding on that line holds the text (and is refused or not as asked).
bool found(const std::vector<DataFinding>& findings, int line, const std::string& text, bool refused) {
    for (const DataFinding& f : findings) {
        // The text may be any part of the message, but line and refusal must match exactly, so a
        // fault reported as a mere warning does not count.
        if (f.line == line && f.message.find(text) != std::string::npos && f.refused() == refused) return true;
    }
    return false;
}

TEST(DataCheck, TheExampleFileIsSound) { EXPECT_EQ(listed(findingsOf(exampleLines())), ""); }

TEST(DataCheck, ReportsEachFaultOnItsLine) {
    const Lines example = exampleLines();
    struct Case {
        const char* what;
        Lines lines;
        int line;
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases{
        {"an item naming no weapon", withLine(example, 19, "Dager~1"), 19, "entry 1 \"Dager~1\" names no weapon", true},
        {"an entry without its kind", withLine(example, 4, "Mace"), 4, "should be a weapon name and a kind", false},
        {"a kind that is neither", withLine(example, 3, "Long Sword~3"), 3, "has kind 3, neither melee (1) nor missile (2)", false},
        {"a melee entry after a missile one", withLinesBefore(example, 6, {"Mace~1"}), 6,
         "is a melee weapon after the first missile weapon", false},
        {"a missile entry first", withLine(withLine(example, 19, "Sling~2"), 20, "Dagger~1"), 19,
         "its first entry is a missile weapon", true},
        {"no missile entry", withLine(example, 20, "Sling~1"), 18, "has no missile weapon", true},
        {"no melee entry", withLine(example, 19, "Dagger~2"), 18, "has no melee weapon", true},
        {"a misspelt spell", withLine(example, 23, "Slow Sheild"), 23, "level 2: \"Sheild\" is not a spell of the catalogue", false},
        {"a spell in the wrong case", withLine(example, 24, "Ball of Fire"), 24, "\"Ball of Fire\" is not a spell of the catalogue; did you mean Ball Of Fire?", false},
        {"a range given as one number", withLine(example, 8, "9"), 8, "the to-hit range should be two numbers", false},
        {"a range low above high", withLine(example, 13, "30~20"), 13, "has its low bound above its high bound", false},
        {"a number with letters", withLine(example, 11, "4x"), 11, "the initiative should be one number", false},
        {"an initiative below 1", withLine(example, 29, "0"), 29, "is below 1", false},
        {"no hit points", withLine(example, 31, "0~0"), 31, "gives a character no hit points", false},
        {"a number past 16 bits", withLine(example, 14, "40000"), 14, "40000 is outside the 16-bit range", true},
        {"a number of 400 digits", withLine(example, 14, std::string(400, '9')), 14,
         "the number is outside the 16-bit range", true},
        {"a first threshold of 0", withLine(example, 34, "0"), 34,
         "class 2 (Mage): the experience for level 2 \"0\" is below 1", true},
        {"six weapon values", withLine(example, 40, "0~2~7~7~14~2"), 40, "should be seven numbers", false},
        {"eight weapon values", withLine(example, 40, "0~2~7~7~14~2~1~1"), 40, "should be seven numbers", false},
        {"a weapon without attacks", withLine(example, 40, "0~2~7~7~14~2~0"), 40, "makes no attack", false},
        {"a roll floor of 20", withLine(example, 40, "20~2~7~7~14~2~1"), 40, "roll floor should be 0 to 19", false},
        {"a weapon twice", withLine(withLine(example, 43, "Mace"), 19, "Mace~1"), 43, "has the name of weapon 2", false},
        {"a shifted class block", withoutLine(example, 11), 11, "the initiative should be one number, found \"0~0\"", false},
        {"an extra value item", withLinesBefore(example, 12, {"5"}), 12, "should be two numbers like 9~13, found \"5\"", false},
        {"a missing separator after the last class", withoutLine(example, 35), 35,
         "the separator after class 2 (Mage) is \"*\"; is the separator after the last class missing?", false},
        {"a cut file", Lines(example.begin(), example.begin() + 40), 41, "Input past end of file", true},
        {"a class twice", withLine(example, 18, "Fighter "), 18, "class 2 (Fighter) has the name of class 1", false},
        {"a class name that is a value", withLine(example, 18, "13~17"), 18, "looks like a value item", false},
        {"a weapon name that is values", withoutLine(example, 37), 37, "weapon name looks like a values item", false},
    };
    for (const Case& c : cases) {
        const std::vector<DataFinding> findings = findingsOf(c.lines);
        // One spoiled line can lead to several findings, so the expected one is looked for among
        // them and the whole list is printed if it is absent.
        EXPECT_TRUE(found(findings, c.line, c.text, c.refused)) << c.what << ":\n" << listed(findings);
    }
}

// Each swing pauses a third of a second and a hit a third more: the game
// plays many attacks, but their author is warned.
TEST(DataCheck, WarnsOfAttackActionsThatKeepThePlayersWaiting) {
    struct Case {
        const char* attacks;
        std::string warning;  // "" for none
    };
    const std::string minute = " seconds, more than a minute";
    // With every swing a hit an attack takes two thirds of a second: 90 make 60 seconds, which is
    // not more than a minute, 91 make 60.7, shown as 61, and 32767 make 21844.7, shown as 21845.
    for (const Case& c : {Case{"10", ""}, Case{"11", "weapon 2 (Mace): 11 attacks per attack action, more than 10"},
                          Case{"90", "weapon 2 (Mace): 90 attacks per attack action, more than 10"},
                          Case{"91", "more than 10; when every swing hits, one attack action pauses for 61" + minute},
                          Case{"1000", "pauses for 667" + minute}, Case{"32767", "pauses for 21845" + minute}}) {
        const Lines lines = withLine(exampleLines(), 40, std::string("0~2~7~7~14~2~") + c.attacks);
        const std::vector<DataFinding> findings = findingsOf(lines);
        if (c.warning.empty()) {
            EXPECT_EQ(listed(findings), "") << c.attacks;
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << listed(findings);
        EXPECT_EQ(findings[0].line, 40);
        EXPECT_EQ(findings[0].severity, DataFinding::Warning) << c.attacks;
        EXPECT_NE(findings[0].message.find(c.warning), std::string::npos) << findings[0].message;
        // The long-pause part must be absent as well as present at the right time, so 11 and 90
        // attacks may not mention a minute.
        EXPECT_EQ(c.warning.find("minute") != std::string::npos, findings[0].message.find("minute") != std::string::npos)
            << findings[0].message;
    }
}

TEST(DataCheck, AFileCutShortIsOneFindingNotOnePerEntry) {
    const Lines example = exampleLines();
    // The cuts fall in different parts of the file, yet each gives one finding, on the line after
    // the last one kept. Without that rule every entry still expected would add its own.
    for (std::size_t kept : {4u, 20u, 40u}) {
        const std::vector<DataFinding> findings = findingsOf(Lines(example.begin(), example.begin() + static_cast<long>(kept)));
        ASSERT_EQ(findings.size(), 1u) << listed(findings);
        EXPECT_TRUE(found(findings, static_cast<int>(kept) + 1, "Input past end of file", true)) << listed(findings);
    }
}

TEST(DataCheck, AnUnscrambledItemIsReportedOnItsLine) {
    std::string contents = packed(exampleLines());
    // The quotes are part of the search, so the whole item is swapped for a bare word, as in a
    // file that was never packed.
    const std::string scrambled = "\"" + scrambleText("Sling") + "\"";
    // rfind takes the last such item, which is the entry in the weapon list.
    contents.replace(contents.rfind(scrambled), scrambled.size(), "Sling");  // line 45
    const std::vector<DataFinding> findings = checkDataFile(readDataFile(contents));
    EXPECT_TRUE(found(findings, 45, "Illegal function call", true)) << listed(findings);
    // What to do about it: a readable source is packed, not copied.
    EXPECT_TRUE(found(findings, 45, "Illegal function call: the item is not scrambled; zem-data pack makes the data file from its readable lines", true)) << listed(findings);
}

// One finding for each name that is no spell, naming the nearest spell when
// one is near; the case of a name counts, as the game reads it.
TEST(DataCheck, AnUnknownSpellNameIsOneFindingWithTheNearestSpell) {
    const std::string capitals = " (the game reads spell names with their capitals)";
    // The expected findings stand in the order of the names in the text. A name may have several
    // words: "ball of fire" between two good spells is one finding, not three, and "Ball Of Fire
    // Smoke" is two known spells and gives none.
    const struct {
        const char* text;
        std::vector<std::string> findings;  // after "class 2 (Mage), level 3: "
    } cases[] = {
        {"Ball of Fire", {"\"Ball of Fire\" is not a spell of the catalogue; did you mean Ball Of Fire?" + capitals}},
        {"Bolt ball of fire Slow", {"\"ball of fire\" is not a spell of the catalogue; did you mean Ball Of Fire?" + capitals}},
        {"Sheild", {"\"Sheild\" is not a spell of the catalogue; did you mean Shield?"}},
        {"Sheild Bolx", {"\"Sheild\" is not a spell of the catalogue; did you mean Shield?",
                         "\"Bolx\" is not a spell of the catalogue; did you mean Bolt?"}},
        {"Fireball", {"\"Fireball\" is not a spell of the catalogue; did you mean Fire Wall?"}},
        {"Magic Flare", {"\"Magic Flare\" is not a spell of the catalogue; did you mean Magic Flares?"}},
        {"Xyzzy Plugh", {"\"Xyzzy\" is not a spell of the catalogue", "\"Plugh\" is not a spell of the catalogue"}},
        {"Ball Of Fire Smoke", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<DataFinding> findings = findingsOf(withLine(exampleLines(), 24, c.text));
        // The count is checked before the loop, because the loop reads the expected list by the
        // index of the finding.
        ASSERT_EQ(findings.size(), c.findings.size()) << listed(findings);
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].line, 24);
            // An unknown spell is a fault, which is more than a warning, though the file is not
            // refused for it.
            EXPECT_EQ(findings[i].severity, DataFinding::Fault);
            EXPECT_EQ(findings[i].message, "class 2 (Mage), level 3: " + c.findings[i]);
        }
    }
}

TEST(DataCheck, AnEmptyFileIsSaidToBeEmpty) {
    const std::vector<DataFinding> findings = checkDataFile(readDataFile(""));
    ASSERT_EQ(findings.size(), 1u) << listed(findings);
    EXPECT_TRUE(found(findings, 1, "Input past end of file: the file is empty", true)) << listed(findings);
    EXPECT_TRUE(found(checkDataFile(readDataFile("Classes\r\n")), 2, "the file ends before the end marker of the weapon list", true));
}

TEST(DataCheck, ReportsAnItemThatUnscramblesToAControlCharacter) {
    std::string contents = packed(exampleLines());
    const std::string scrambled = scrambleText("Mage");
    // Only the first character is exchanged, so the item keeps its length and its quotes and the
    // rest of the name still unscrambles as before.
    contents.replace(contents.find(scrambled), scrambled.size(), "z" + scrambled.substr(1));  // line 18: z is 122, 22 unscrambled
    const std::vector<DataFinding> findings = checkDataFile(readDataFile(contents));
    // The odd character is the single finding: the class is otherwise read as usual.
    EXPECT_EQ(findings.size(), 1u) << listed(findings);
    EXPECT_TRUE(found(findings, 18, "holds a character that is not printable", false)) << listed(findings);
}

TEST(DataCheck, ReportsTheTablesRoom) {
    // A complete class of 15 lines with its separator, added twice to make classes 3 and 4.
    const Lines monk = {"Monk", "Long Sword~1", "Sling~2", "*", "*", "9~13", "12~16", "19~20", "4", "0~0", "20~30", "8", "0", "100", "-"};
    Lines lines = withLinesBefore(withLinesBefore(exampleLines(), 36, monk), 36, monk);
    for (int i = 0; i < 13; ++i) lines = withLinesBefore(lines, 25, {"Wind"});  // 16 spell levels
    const std::vector<DataFinding> findings = findingsOf(lines);
    EXPECT_TRUE(found(findings, 64, "class 4 (Monk): more than 3 classes", true)) << listed(findings);
    EXPECT_TRUE(found(findings, 37, "class 2 (Mage): more than 15 spell levels", true)) << listed(findings);
}

TEST(DataCheck, ReportsSpellsBeyondWhatACharacterHolds) {
    Lines lines = exampleLines();
    // Twelve levels join the three of the example, which makes 15 and stays within the table, so
    // the length of the list is the limit that is met.
    for (int i = 0; i < 12; ++i) lines = withLinesBefore(lines, 25, {"Lightning Strike Chain Lightning"});
    const std::vector<DataFinding> findings = findingsOf(lines);
    EXPECT_TRUE(found(findings, 33, "more than the 300 a character can hold", false)) << listed(findings);
}

// The creation prompts take one key: every entry needs a one-letter hot key,
// and the list, with the blank after its last entry, must fit row 4.
TEST(DataCheck, ReportsCreationListsThatThePromptsCannotTake) {
    // "Ad": A is taken by "Dagger" (its a), d by "Dagger"... only the pair is left.
    Lines lines = withLinesBefore(exampleLines(), 20, {"Dag~1", "Ad~1"});
    // The two new entries also need weapons of their names, or they would be reported for naming
    // none. The line is 49 because the two lines added above have already moved the weapon list
    // down.
    lines = withLinesBefore(lines, 49, {"Dag", "1~0~4~4~8~3~1", "Ad", "1~0~4~4~8~3~1"});
    std::vector<DataFinding> findings = findingsOf(lines);
    EXPECT_TRUE(found(findings, 21, "the melee list: \"Ad\" would need a two-letter hot key", false)) << listed(findings);
    EXPECT_FALSE(found(findings, 20, "hot key", false)) << listed(findings);  // "Dag" takes its a

    // "(" + 39 + ", " + 36 + ", " is 80 columns: it fits; one more does not.
    const auto classList = [](std::size_t firstLength) {
        // The names are made of one repeated letter, so the length is the part that varies. The 36
        // letters of the second class stay fixed while the first name grows.
        return withLine(withLine(exampleLines(), 2, "F" + std::string(firstLength - 1, 'M')), 18, std::string(36, 'M'));
    };
    EXPECT_FALSE(found(findingsOf(classList(39)), 2, "columns", false)) << listed(findingsOf(classList(39)));
    findings = findingsOf(classList(40));
    // One letter more makes 1 + 40 + 2 + 36 + 2 = 81 columns, one past the row. The finding is
    // placed on the first class name, where the list begins.
    EXPECT_TRUE(found(findings, 2, "the class list (F", false)) << listed(findings);
    EXPECT_TRUE(found(findings, 2, "takes 81 columns of row 4", false)) << listed(findings);
}

// The text ends with the closing bracket. The blank that follows it on the screen is not part of
// it, so the column count has to add one.
TEST(DataCheck, CreationListTextIsWhatRowFourShows) {
    EXPECT_EQ(creationListText({"Fighter", "Mage", "Thief"}), "(Fighter, Mage, Thief)");
    EXPECT_EQ(creationListText({"Short Bow"}), "(Short Bow)");
}

}  // namespace
}  // namespace zem
