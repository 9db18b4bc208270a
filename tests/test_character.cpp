// Creating a character (name, class, weapons, the rolls) and drawing the
// computer opponent around player 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/seeded_random.h"
#include "core/records/game.h"
#include "data/character.h"
#include "data/levels.h"
#include "test_menu_fixture.h"

namespace zem {
namespace {

using menutest::MenuGame;
using menutest::pick;
using menutest::roll;
using test::ScriptExhausted;
using namespace std::chrono_literals;

// Drives the two ways a fighter slot is filled, by a player answering prompts and by the
// computer's own draws, with keys and random numbers scripted in advance. A test queues its
// answers and rolls, runs the call to its end, then checks the slot, the screens recorded along
// the way and the number of draws. The order of the queue matters: one draw more or fewer shifts
// every later value to the wrong statistic. The last tests cover the spell text for a level and
// compare growing an opponent with skipping that growth on two real generators.
constexpr int kWhite = Screen::kWhite;
constexpr int kGrey = Screen::kLightGrey;

// The colour of every character of a row from column 1, as 'W' and '.'.
std::string whiteMarks(const Screen& screen, int r, int length) {
    // Screen columns count from 1, so column n lands at marks[n - 1]. Any colour other than white
    // becomes a dot.
    std::string marks;
    for (int column = 1; column <= length; ++column) {
        marks += screen.cell(r, column).colour == kWhite ? 'W' : '.';
    }
    return marks;
}

// A Mage is made from start to finish. The "x" matches no class and is ignored, so "m" answers the
// class question, "d" takes the Dagger and "s" the Sling.
TEST(CreateCharacter, AsksNameClassAndWeaponsOnTheirScreensThenRollsInOrder) {
    MenuGame m;
    m.game.fighter(1).exp = 55;  // left by an earlier occupant of the slot
    m.keys.pressEach("Bob").press("\r").press("x").press("m").press("d").press("s");
    // The rolls are used in the order hp, sp, toHit, toSave, toCast. roll(12, 8, 14) makes a roll
    // between 8 and 14 come out as 12.
    m.random.thenEach({roll(12, 8, 14), roll(13, 10, 15), roll(15, 13, 17), roll(11, 10, 14), roll(12, 8, 12)});
    createCharacter(m.game, 1);

    // Later questions replace this screen, so it is looked up among the recorded ones. A null
    // result means it was never shown, and the assertion stops the test before the pointer is
    // used.
    const Screen* name = m.shotWith(3, "Name? Bob");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*name, 1), "Player 1");
    EXPECT_EQ(menutest::trimmedRow(*name, 2), "");

    const Screen* classes = m.shotWith(3, "Class? M");
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*classes, 1), "Bob - Class");
    EXPECT_EQ(menutest::trimmedRow(*classes, 2), "");
    EXPECT_EQ(menutest::trimmedRow(*classes, 4), "(Fighter, Mage, Thief)");
    // In "(Fighter, Mage, Thief)" the hot keys F, M and T stand in columns 2, 11 and 17, which is
    // where the W marks fall.
    EXPECT_EQ(whiteMarks(*classes, 4, 22), ".W........W.....W.....");
    EXPECT_EQ(whiteMarks(*classes, 3, 8), "........");

    const Screen* melee = m.shotWith(3, "Weapon? D");
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*melee, 1), "Bob - Melee Weapon");
    EXPECT_EQ(menutest::trimmedRow(*melee, 4), "(Dagger)");
    EXPECT_EQ(whiteMarks(*melee, 4, 8), ".W......");

    const Screen* missile = m.shotWith(3, "Weapon? S");
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*missile, 1), "Bob - Missile Weapon");
    EXPECT_EQ(menutest::trimmedRow(*missile, 4), "(Sling)");

    const Combatant& c = m.game.fighter(1);
    EXPECT_EQ(m.game.nameOf(1), "Bob");
    EXPECT_EQ(c.classId, 2);
    EXPECT_EQ(c.meleeWeapon, 1);
    // Weapon numbers are places in the class's whole item list. The Sling is the sole missile
    // choice, yet it is stored as 2 because the Dagger comes before it.
    EXPECT_EQ(c.missileWeapon, 2);
    EXPECT_EQ(c.hp, 12);
    EXPECT_EQ(c.sp, 13);
    EXPECT_EQ(c.toHit, 15);
    EXPECT_EQ(c.toSave, 11);
    EXPECT_EQ(c.toCast, 12);
    // init and expNext take no draw: the five scripted rolls are already spent on the values
    // above.
    EXPECT_EQ(c.init, 6);
    EXPECT_EQ(c.expNext, 120);
    EXPECT_EQ(c.level, 1);
    // The 55 left in the slot must be cleared for a player's new character, unlike the computer's
    // slot, which keeps its old experience.
    EXPECT_EQ(c.exp, 0);
    // The leading blank belongs to the stored text: a level's spells are added after a blank even
    // when nothing precedes them.
    EXPECT_EQ(c.spells.full(), SpellText(" Bolt").full());
    EXPECT_EQ(m.random.draws, 5u);
    EXPECT_EQ(m.keys.remaining(), 0u);
}

TEST(CreateCharacter, EachChoiceWaitsForOneOfItsHotKeys) {
    MenuGame m;
    m.keys.pressEach("Al").press("\r");
    // No key is left for the class question, so the script runs out there and the exception leaves
    // the screen as the waiting prompt had it.
    EXPECT_THROW(createCharacter(m.game, 1), ScriptExhausted);  // still at the class question
    EXPECT_EQ(m.row(1), "Al - Class");
    EXPECT_EQ(m.game.screen.rowText(3).substr(0, 8), "Class?  ");
    EXPECT_EQ(m.game.screen.row(), 3);
    // "Class? " fills seven columns, so the cursor waits in column 8 and nothing has been echoed.
    EXPECT_EQ(m.game.screen.column(), 8);
}

TEST(CreateCharacter, AKeyPressedDuringTheEchoPauseIsNotTheNextAnswer) {
    MenuGame m;
    // The "m" arrives 300 ms after the "f", while the chosen class is still being shown. If it
    // were kept, it would pick the Mace, weapon 2, instead of letting "l" pick the Long Sword,
    // weapon 1.
    m.keys.pressEach("Bob").press("\r").press("f").pressAfter(300ms, "m").press("l").press("s");
    m.random.thenEach({0.5, 0.5, 0.5, 0.5});
    createCharacter(m.game, 1);
    EXPECT_EQ(m.keys.discarded, std::vector<std::string>{"m"});
    EXPECT_EQ(m.game.fighter(1).meleeWeapon, 1);
}

TEST(CreateCharacter, FighterOffersTheEntriesBeforeTheFirstMissileAndCountsTheBowFromTheListStart) {
    MenuGame m;
    m.keys.pressEach("Ann").press("\r").press("F").press("m").press("S");
    // Four rolls are enough for a Fighter: its spell points have the range 0 to 0, so toHit takes
    // the second value.
    m.random.thenEach({roll(25, 20, 30), roll(10, 9, 13), roll(16, 12, 16), roll(20, 19, 20)});
    createCharacter(m.game, 1);

    const Screen* melee = m.shotWith(3, "Weapon? M");
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*melee, 4), "(Long Sword, Mace)");
    EXPECT_EQ(whiteMarks(*melee, 4, 18), ".W...........W....");
    const Screen* missile = m.shotWith(3, "Weapon? S");
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*missile, 4), "(Short Bow)");

    const Combatant& c = m.game.fighter(1);
    EXPECT_EQ(c.classId, 1);
    EXPECT_EQ(c.meleeWeapon, 2);
    // The Short Bow is entry 3 after the Long Sword and the Mace. Storing its place among the
    // missiles alone would give 1, which is the Long Sword.
    EXPECT_EQ(c.missileWeapon, 3);
    EXPECT_EQ(c.hp, 25);
    EXPECT_EQ(c.sp, 0);  // 0~0 draws nothing
    EXPECT_EQ(c.toHit, 10);
    EXPECT_EQ(c.toSave, 16);
    EXPECT_EQ(c.toCast, 20);
    EXPECT_EQ(c.spells.trimmed(), "");  // a class without a level-1 spell
    EXPECT_EQ(m.random.draws, 4u);
}

// For a player, what counts as melee is the position before the first missile entry, not kind 1.
// The Staff has kind 0 and is still offered beside the Club.
TEST(CreateCharacter, AKindZeroEntryBeforeTheMissilesIsOfferedAsMelee) {
    MenuGame m;
    m.keys.pressEach("Cy").press("\r").press("t").press("s").press("h");
    m.random.thenEach({roll(13, 12, 18), roll(3, 2, 6), roll(11, 10, 14), roll(12, 11, 15), roll(15, 14, 18)});
    createCharacter(m.game, 1);
    const Screen* melee = m.shotWith(3, "Weapon? S");
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*melee, 4), "(Staff, Club)");
    const Screen* missile = m.shotWith(3, "Weapon? H");
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*missile, 4), "(Sling, Short Bow)");  // S used: the h of Short
    // Hot keys are shared out afresh for each question: S chose the Staff before and is free again
    // for the Sling. Within this list it is then taken, so the Short Bow is marked at its h, in
    // column 10.
    EXPECT_EQ(whiteMarks(*missile, 4, 18), ".W.......W........");
    EXPECT_EQ(m.game.fighter(1).meleeWeapon, 1);
    EXPECT_EQ(m.game.fighter(1).missileWeapon, 4);
}

TEST(CreateCharacter, NamesSharingTheirFirstLetterGetTheNextFreeOne) {
    // Both cases of the letter must choose the Monk, and both are echoed as a capital O.
    for (const std::string key : {"o", "O"}) {
        MenuGame m;
        m.s.classCount = 2;
        m.s.classes[1].className = "Mage";
        m.s.classes[2].className = "Monk";
        for (int c = 1; c <= 2; ++c) {
            m.item(c, 1, "Dagger", 1);
            m.item(c, 2, "Sling", 2);
            m.s.itemCount[c] = 2;
        }
        m.keys.pressEach("Di").press("\r").press(key).press("d").press("s");
        m.random.thenEach({0.5, 0.5, 0.5, 0.5, 0.5});
        createCharacter(m.game, 1);
        const Screen* classes = m.shotWith(3, "Class? O");
        ASSERT_NE(classes, nullptr) << key;
        EXPECT_EQ(menutest::trimmedRow(*classes, 4), "(Mage, Monk)");
        EXPECT_EQ(whiteMarks(*classes, 4, 12), ".W......W...");
        EXPECT_EQ(m.game.fighter(1).classId, 2) << key;
    }
}

TEST(CreateCharacter, SlotTwoIsHeadedPlayerTwoAndKeepsTheBlanksAroundTheName) {
    MenuGame m;
    m.keys.pressEach(" Al ").press("\r").press("f").press("l").press("s");
    m.random.thenEach({0.5, 0.5, 0.5, 0.5});
    createCharacter(m.game, 2);
    // One of the two blanks belongs to the prompt and the other to the name. The heading below
    // likewise shows two blanks before the dash, one of them the name's own.
    const Screen* name = m.shotWith(3, "Name?  Al");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(menutest::trimmedRow(*name, 1), "Player 2");
    ASSERT_NE(m.shotWith(1, " Al  - Class"), nullptr);
    EXPECT_EQ(m.game.nameOf(2), " Al ");
    EXPECT_EQ(m.game.fighter(2).meleeWeapon, 1);
}

// A Tab while the name is typed changes what the panel shows and is not part
// of the name: every screen that shows the name would be broken by it.
TEST(CreateCharacter, ATabTypedIntoTheNameIsNotKept) {
    MenuGame m;
    // Starting from 3 makes the expected 0 a visible change, so the test can tell that the Tab
    // acted and was not merely dropped.
    m.game.fighter(1).statusShown = 3;
    m.keys.press("A").press("\t").press("l").press("\r").press("f").press("l").press("s");
    m.random.thenEach({0.5, 0.5, 0.5, 0.5});
    createCharacter(m.game, 1);
    EXPECT_EQ(m.game.nameOf(1), "Al");
    EXPECT_EQ(m.game.fighter(1).statusShown, 0) << "the Tab did its own work";
    EXPECT_NE(m.shotWith(1, "Al - Class"), nullptr);
}

TEST(CreateCharacter, AListWithNothingToChooseAsksNothing) {
    MenuGame m;
    m.item(1, 1, "Short Bow", 2);  // no melee entry before the first missile
    m.s.itemCount[1] = 1;
    // The script has no melee answer: "s" goes straight to the missile question. The melee weapon
    // then stays 0, meaning none, since entries are numbered from 1.
    m.keys.pressEach("Ed").press("\r").press("f").press("s");
    m.random.thenEach({0.5, 0.5, 0.5, 0.5});
    createCharacter(m.game, 1);
    EXPECT_EQ(m.game.fighter(1).meleeWeapon, 0);
    EXPECT_EQ(m.game.fighter(1).missileWeapon, 1);
}

// Opponent: every draw in its order, with the rolls forced.
TEST(ComputerOpponent, DrawsClassWeaponsRollsLevelAndGrowthInOrder) {
    // Unlike a player's list, the computer's choice goes by kind: it draws from the whole item
    // list until an entry of kind 1 turns up, then again until one of kind 2. Rejected entries use
    // up draws too, and the same entry can come up twice.
    MenuGame m;
    m.game.fighter(1).level = 1;
    Combatant& c = m.game.fighter(2);
    // Old values show what is overwritten: the 99 must give way to the rolled hit points, while
    // the 17 must survive.
    c.hp = 99;
    c.exp = 17;
    m.random.thenEach({
        pick(2, 3),                                 // class 3, Thief
        pick(0, 4), pick(0, 4), pick(2, 4),         // Staff (kind 0), Staff again, Sling (kind 2), then
        pick(1, 4),                                 // Club: the first kind-1 entry drawn
        pick(1, 4), pick(3, 4),                     // Club (kind 1), then Short Bow (kind 2)
        roll(14, 12, 18), roll(5, 2, 6), roll(12, 10, 14), roll(13, 11, 15), roll(17, 14, 18),
        pick(0, 3),                                 // level 1 + 1 - 0 = 2
        pick(5, 6), pick(2, 3),                     // level 1: +6 hp, +2 sp
        pick(0, 6), pick(0, 3),                     // level 2: +1 hp, +0 sp
    });
    buildComputerOpponent(m.game);
    EXPECT_EQ(m.game.nameOf(2), "Computer");
    EXPECT_EQ(c.classId, 3);
    EXPECT_EQ(c.meleeWeapon, 2);
    EXPECT_EQ(c.missileWeapon, 4);
    // Growth in hit points runs from 1 to the class's figure, so pick(5, 6) adds 6 and pick(0, 6)
    // adds 1. Growth in spell points starts at 0, so pick(2, 3) adds 2.
    EXPECT_EQ(c.hp, 14 + 6 + 1);
    EXPECT_EQ(c.sp, 5 + 2);
    EXPECT_EQ(c.toHit, 12);
    EXPECT_EQ(c.toSave, 13);
    EXPECT_EQ(c.toCast, 17);
    EXPECT_EQ(c.init, 8);
    EXPECT_EQ(c.expNext, 110);
    EXPECT_EQ(c.level, 2);
    // Level 1 leaves " Evade". Level 2 trims that to "Evade" and then adds a blank and "Smoke", so
    // the leading blank is gone.
    EXPECT_EQ(c.spells.full(), SpellText("Evade Smoke").full()) << "each level trims the text before adding";
    EXPECT_EQ(c.exp, 17);  // never set for the computer
    EXPECT_EQ(m.random.draws, 17u);
}

// The opponent's level is the player's plus 1 minus a draw of 0, 1 or 2. For a level 7 player a
// draw of 2 gives 6, and for a level 1 player it gives 0, which means no growth.
TEST(ComputerOpponent, LevelsAroundPlayerOne) {
    struct Case {
        int playerLevel;
        int draw;
        int level;
    };
    for (const Case& k : {Case{1, 0, 2}, Case{1, 1, 1}, Case{1, 2, 0}, Case{7, 2, 6}}) {
        MenuGame m;
        m.s.classCount = 1;  // a single class: every opponent is a Fighter
        m.game.fighter(1).level = static_cast<Int>(k.playerLevel);
        // The class is drawn even when there is just one, and 0.99 still lands on it. With two
        // weapons, four rolls and the level, that makes the 8 draws counted below.
        m.random.thenEach({0.99, pick(0, 3), pick(2, 3), roll(21, 20, 30), 0.5, 0.5, 0.5, pick(k.draw, 3)});
        // A level takes two draws even where spPerLevel is 0, unlike a starting roll of 0 to 0,
        // which takes none.
        for (int l = 1; l <= k.level; ++l) m.random.thenEach({pick(7, 8), 0.5});
        buildComputerOpponent(m.game);
        const Combatant& c = m.game.fighter(2);
        EXPECT_EQ(c.classId, 1);
        EXPECT_EQ(c.level, k.level);
        EXPECT_EQ(c.hp, 21 + 8 * k.level) << "each level gains 1 to hpPerLevel";
        EXPECT_EQ(c.sp, 0) << "spPerLevel 0 gains nothing";
        EXPECT_EQ(c.spells.trimmed(), "");
        EXPECT_EQ(m.random.draws, 8u + 2u * static_cast<unsigned>(k.level));
    }
}

TEST(ComputerOpponent, LevelsBeyondTheSpellTableGainPointsButNoSpells) {
    MenuGame m;
    for (int l = 1; l <= kMaxSpellLevels; ++l) m.s.classSpells[2][l] = "S" + std::to_string(l);
    // At 0.99 of 2000, a level adds about 1980 hit points, so the total passes 32767 around level
    // 17 of 41 and must stay there instead of wrapping round to a negative number.
    m.s.classes[2].hpPerLevel = 2000;
    m.game.fighter(1).level = 40;
    m.random.thenEach({pick(1, 3), pick(0, 2), pick(1, 2), 0.5, 0.5, 0.5, 0.5, 0.5, pick(0, 3)});
    for (int l = 1; l <= 41; ++l) m.random.thenEach({0.99, pick(5, 6)});
    buildComputerOpponent(m.game);
    const Combatant& c = m.game.fighter(2);
    EXPECT_EQ(c.level, 41);
    EXPECT_EQ(c.spells.full(), SpellText(spellsUpToLevel(m.s, 2, 15)).full());
    EXPECT_EQ(c.spells.trimmed().substr(c.spells.trimmed().size() - 4), " S15");
    EXPECT_EQ(c.hp, 32767) << "hit points saturate";
    // The 0.5 roll gives 13 starting spell points, and each of the 41 levels adds 5, including
    // those past the end of the spell table.
    EXPECT_EQ(c.sp, toInt(13 + 41 * 5));
    EXPECT_EQ(m.random.draws, 9u + 82u);
}

// The spells known up to a level, exactly as the slot keeps them: the
// levels before the last joined by one blank where they gain anything, the
// last level's after a blank of its own.
TEST(SpellsUpToLevel, JoinTheLevelsWithTheBlanksTheSlotKeeps) {
    struct Case {
        std::vector<std::string> gained;  // levels 1, 2, ...
        Int level;
        std::string text;
    };
    // The text is the trimmed join of the earlier levels, one blank, then the last level trimmed.
    // So "Bolt" followed by an empty level gives "Bolt " with the blank kept, three empty levels
    // give a single blank, and level 0 gives nothing at all.
    const Case cases[] = {
        {{"Bolt"}, 1, " Bolt"},
        {{"Bolt", "Wind"}, 2, "Bolt Wind"},
        {{"Bolt", ""}, 2, "Bolt "},
        {{"", "Wind"}, 2, " Wind"},
        {{"Bolt", "", "", "Drain Wind"}, 4, "Bolt Drain Wind"},
        {{"  Bolt ", " Slow"}, 2, "Bolt Slow"},
        {{"", "", ""}, 3, " "},
        {{"Bolt"}, 0, ""},
        {{"Bolt", "Wind"}, 1, " Bolt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuGame m;
        // The fixture's own spells must go first, or levels the case doesn't list would add
        // theirs.
        for (int l = 1; l <= kMaxSpellLevels; ++l) m.s.classSpells[2][l].clear();
        for (std::size_t l = 0; l < c.gained.size(); ++l) m.s.classSpells[2][l + 1] = c.gained[l];
        EXPECT_EQ(spellsUpToLevel(m.s, 2, c.level), c.text);
    }
    MenuGame m;
    for (int l = 1; l <= kMaxSpellLevels; ++l) m.s.classSpells[2][l] = "S" + std::to_string(l);
    // Levels past the table add nothing, not even another blank, so level 40 reads the same as the
    // last level that has an entry.
    EXPECT_EQ(spellsUpToLevel(m.s, 2, 40), spellsUpToLevel(m.s, 2, kMaxSpellLevels));
    EXPECT_EQ(spellsUpToLevel(m.s, 2, 3), "S1 S2 S3");
}

// An opponent thrown away before it grows passes exactly the draws its
// growth would have made, at every level, none below level 1.
TEST(ComputerOpponent, PassingItsGrowthLeavesTheGeneratorWhereGrowingWould) {
    for (const Int level : {Int{-1}, Int{0}, Int{1}, Int{10}, Int{41}}) {
        SCOPED_TRACE(level);
        // Equal seeds start both generators at the same point, so any difference afterwards comes
        // from growing or passing.
        SeededRandom grownBy(3);
        SeededRandom passedBy(3);
        test::GameOn grown(grownBy);
        test::GameOn passed(passedBy);
        for (test::GameOn* on : {&grown, &passed}) {
            on->game.state.classes[1].hpPerLevel = 6;
            on->game.state.classes[1].spPerLevel = 3;
            on->game.fighter(2).classId = 1;
            on->game.fighter(2).level = level;
        }
        growOpponent(grown.game);
        passOpponentGrowth(passed.game);
        EXPECT_EQ(grownBy.drawsSince(3), passedBy.drawsSince(3));
        EXPECT_EQ(grownBy.drawsSince(3), level > 0 ? 2u * static_cast<unsigned>(level) : 0u);
        // Taken last because it draws a number itself, which would upset the counts above. Equal
        // values show that whatever is drawn next is the same on both sides.
        EXPECT_EQ(grownBy.fraction(), passedBy.fraction());
    }
}

TEST(ComputerOpponent, AClassWithoutAnEntryOfAKindLeavesThatWeaponUnchosen) {
    MenuGame m;
    m.item(1, 3, "Axe", 1);  // the Fighter loses its bow
    // After the Axe no missile draw is scripted: with no entry of kind 2, drawing until one
    // appeared would never end, so the search has to be skipped. The next value is already the hit
    // point roll.
    m.random.thenEach({pick(0, 3), pick(2, 3), roll(21, 20, 30), 0.5, 0.5, 0.5, pick(1, 3)});
    // The level draw of 1 gives 0 + 1 - 1 = 0, so the seven draws end there.
    m.game.fighter(1).level = 0;  // opponent level 0: no growth
    buildComputerOpponent(m.game);
    EXPECT_EQ(m.game.fighter(2).meleeWeapon, 3);
    EXPECT_EQ(m.game.fighter(2).missileWeapon, 0);
    EXPECT_EQ(m.random.draws, 7u);
}

}  // namespace
}  // namespace zem
