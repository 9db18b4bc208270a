// The spell table against the rules: every row as the game's rules give it,
// every spell reachable from the menu by its key and cast by that key.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/spell_table.h"
#include "harness/headless.h"
#include "magic/cast_spell.h"

namespace zem {
namespace {

using namespace std::chrono_literals;

struct Expected {
    Spell spell;
    const char* name;
    const char* costText;
    int charged;
    bool noSave;
    bool timed;
    int computerRounds;
    const char* keys;  // the menu's key for it when every spell is listed
};

// clang-format off
constexpr Expected kRules[] = {
    {Spell::Regeneration,    "Regeneration",     "4",    4,  true,  false, 0, "R"},
    {Spell::ChainLightning,  "Chain Lightning",  "7",    7,  false, false, 0, "C"},
    {Spell::Drain,           "Drain",            "6",    6,  false, false, 0, "D"},
    {Spell::Leech,           "Leech",            "6",    7,  false, false, 0, "L"},
    {Spell::Bolt,            "Bolt",             "2",    2,  true,  false, 0, "B"},
    {Spell::Slow,            "Slow",             "2-8",  2,  true,  true,  4, "S"},
    {Spell::Backlash,        "Backlash",         "7",    7,  false, false, 0, "a"},
    {Spell::LightningStrike, "Lightning Strike", "7",    7,  false, false, 0, "i"},
    {Spell::Protection,      "Protection",       "3-12", 3,  true,  true,  3, "P"},
    {Spell::SpellDrain,      "Spell Drain",      "8",    8,  false, false, 0, "e"},
    {Spell::BallOfFire,      "Ball Of Fire",     "7",    7,  false, false, 0, "O"},
    {Spell::Shield,          "Shield",           "2-8",  2,  true,  true,  4, "h"},
    {Spell::Transmute,       "Transmute",        "1",    1,  true,  false, 0, "T"},
    {Spell::Evade,           "Evade",            "2-8",  2,  true,  true,  4, "v"},
    {Spell::Stop,            "Stop",             "9",    9,  false, false, 0, "St"},
    {Spell::Reflect,         "Reflect",          "10",   10, false, false, 0, "f"},
    {Spell::MagicFlares,     "Magic Flares",     "9",    9,  false, false, 0, "M"},
    {Spell::Diffuse,         "Diffuse",          "2-8",  2,  true,  true,  2, "u"},
    {Spell::Immune,          "Immune",           "2-8",  2,  true,  true,  3, "n"},
    {Spell::Wind,            "Wind",             "4",    4,  true,  false, 0, "W"},
    {Spell::Sacrifice,       "Sacrifice",        "3",    4,  true,  false, 0, "Sa"},
    {Spell::FireWall,        "Fire Wall",        "3-12", 3,  true,  true,  4, "Fi"},
    {Spell::Depress,         "Depress",          "4",    4,  true,  false, 0, "De"},
    {Spell::Smoke,           "Smoke",            "3",    3,  true,  false, 0, "k"},
    {Spell::Exit,            "Exit",             " ",    0,  true,  false, 0, "x"},
};
// clang-format on

TEST(SpellTable, EveryRowHoldsWhatTheRulesFixForItsSpell) {
    ASSERT_EQ(std::size(kRules), kSpellCatalogue.size());
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        const Expected& e = kRules[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(numberOf(e.spell), i) << "the catalogue's order";
        const SpellRow& row = rowOf(e.spell);
        EXPECT_EQ(row.name, e.name);
        EXPECT_EQ(row.costText, e.costText);
        EXPECT_EQ(row.charged, e.charged);
        EXPECT_EQ(row.noSave, e.noSave);
        EXPECT_EQ(row.timed, e.timed);
        EXPECT_EQ(row.computerRounds, e.computerRounds);
        // A timed spell's cost text is its round's cost, then four rounds'.
        if (row.timed) {
            EXPECT_EQ(std::string(row.costText), std::to_string(row.charged) + "-" + std::to_string(4 * row.charged));
        }
    }
    EXPECT_FALSE(KnownSpells("Ball of Fire").has(Spell::BallOfFire)) << "names are matched with their case";
}

// The spells a text names are those whose names occur in it anywhere, in
// their case: inside longer names, overlapping, cut short, run together,
// at the very end of the field. Texts of spell names, their pieces and
// blanks, in every mix a seeded walk makes, are held to a plain search.
TEST(SpellTable, AKnownSpellIsANameFoundAnywhereInTheText) {
    std::vector<std::string> pieces{" ", "  ", "Dr", "ain", "ball Of Fire", "Spell", "Lightning", "S", "B"};
    for (const SpellRow& row : kSpellCatalogue) pieces.emplace_back(row.name);
    std::uint64_t state = 12345;
    const auto next = [&state](std::size_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    std::vector<std::string> texts{"", "Spell Drain", "ChainLightning Strike", "Ball Of Fir", "DrainSlowBolt",
                                   std::string(299, ' ') + "Bolt"};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (std::size_t k = next(12); k > 0; --k) text += pieces[next(pieces.size())];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const KnownSpells known(text);
        for (std::size_t i = 0; i < kSpellCount; ++i) {
            const Spell spell = static_cast<Spell>(i);
            EXPECT_EQ(known.has(spell), text.find(spellName(spell)) != std::string::npos) << spellName(spell);
        }
        EXPECT_FALSE(known.has(Spell::Exit));
    }
}

struct CastsSeen : BattleObserver {
    std::vector<Spell> chosen;
    std::vector<Spell> cast;
    void spellChosen(Int, Spell spell) override { chosen.push_back(spell); }
    void spellCast(Int, Spell spell, CastResult) override { cast.push_back(spell); }
};

// Every spell's key in the menu of a caster who knows them all chooses it,
// and the cast goes through that spell's own casting roll.
TEST(SpellTable, EverySpellIsChosenByItsKeyAndCast) {
    for (const Expected& e : kRules) {
        SCOPED_TRACE(e.name);
        test::HeadlessGame h;
        CastsSeen seen;
        h.game.watch(seen);
        GameState& s = h.game.state;
        s.playerCount = 2;
        s.turnPlayer = 1;
        h.game.nameOf(1) = "Ann";
        h.game.nameOf(2) = "Bob";
        std::string all;
        for (const SpellRow& row : kSpellCatalogue) all += std::string(row.name) + " ";
        for (int who = 1; who <= 2; ++who) {
            Combatant& c = h.game.fighter(who);
            c.spells = all;
            c.hp = c.maxHp = 30;
            c.sp = c.maxSp = 20;
            c.toCast = 10;
            c.statusShown = 3;
        }
        const std::string keys = e.keys;
        h.keys.press(keys.substr(0, 1));
        if (keys.size() == 2) h.keys.pressAfter(100ms, keys.substr(1));
        if (e.spell != Spell::Exit) {
            h.random.then(0.5 / 20);  // a casting roll of 1: the spell fails
            h.keys.press(" ");        // "Press any key..."
        }

        castSpell(h.game);

        ASSERT_EQ(seen.chosen.size(), 1u);
        EXPECT_EQ(seen.chosen[0], e.spell);
        if (e.spell == Spell::Exit) {
            EXPECT_TRUE(seen.cast.empty());
            EXPECT_EQ(s.redoAction, 1);
        } else {
            ASSERT_EQ(seen.cast.size(), 1u);
            EXPECT_EQ(seen.cast[0], e.spell);
        }
        EXPECT_EQ(h.keys.remaining(), 0u);
    }
}

}  // namespace
}  // namespace zem
