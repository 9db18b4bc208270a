#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/prompt.h"
#include "console/screen.h"
#include "core/records/numtext.h"
#include "harness/headless.h"
#include "test_screen_checks.h"

namespace zem {
namespace {

using test::HeadlessGame;

// Which characters of a menu line came out white, row after row.
std::string whites(const HeadlessGame& h, std::size_t length) {
    std::string result;
    for (std::size_t i = 0; i < length; ++i) {
        const int row = 1 + static_cast<int>(i / 80);
        const int column = 1 + static_cast<int>(i % 80);
        result += h.colourAt(row, column) == 15 ? 'W' : '.';
    }
    return result;
}

// The highlight rule spelt out with the split list: each character is white
// when its position is the number value of the next unused piece.
std::string splitListWhites(Game& game, std::string_view text, std::string_view hotList) {
    split(game, hotList);
    std::string result;
    int next = 1;
    const auto value = [&] { return next <= kMaxTokens ? numberValue(game.state.tokens[next]) : 0.0; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hot = value() == static_cast<double>(i + 1);
        if (hot) ++next;
        result += hot ? 'W' : '.';
    }
    return result;
}

TEST(MenuLineHotList, ReadsEveryKindOfPosition) {
    struct Case {
        std::string text, hot, highlights;
    } cases[] = {
        {"Melee Attack, Back Off, ", "1~15", "W.............W........."},
        {"abcd", "1~2", "WW.."},          {"abcd", "3~4", "..WW"},     {"abcd", "2~9", ".W.."},
        {"abcd", "9~2", "...."},          {"abcd", "", "...."},        {"abcd", "~2", "...."},
        {"abcd", "1~", "W..."},           {"abcd", "1~~3", "W..."},    {"abcd", "2.0", ".W.."},
        {"abcd", "1.5~3", "...."},        {"abcd", " 3", "..W."},      {"abcd", "+2~-3", ".W.."},
        {"abcd", "2~2", ".W.."},          {"abcd", "4", "...W"},       {"abcd", "5", "...."},
        {"abcd", "0~1", "...."},          {"", "1", ""},               {"Cast, ;", "7", "......"},
        {"Cast, ;", "1~6", "W....W"},     {"abcd", "00003", "..W."},   {"abcd", "1~0002~00003", "WWW."},
        {"abcd", "1~3~2~4", "W.W."},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        menuLine(h.game, c.text, c.hot);
        EXPECT_EQ(whites(h, c.highlights.size()), c.highlights) << c.text << " / " << c.hot;
        EXPECT_EQ(h.game.screen.colour(), 7) << c.text << " / " << c.hot;
    }
}

TEST(MenuLineHotList, LightsAtMostAHundredPositions) {
    std::string text(110, 'x');
    std::string hot;
    for (int i = 1; i <= 110; ++i) hot += std::to_string(i) + "~";
    HeadlessGame h;
    menuLine(h.game, text, hot);
    EXPECT_EQ(whites(h, 110), std::string(100, 'W') + std::string(10, '.'));
    EXPECT_EQ(h.row(2), std::string(30, 'x'));
}

// Random texts and hot lists, the odd ones included, light the same
// characters as the rule read through the split list.
TEST(MenuLineHotList, AgreesWithTheSplitListOnRandomLists) {
    std::mt19937 random(7);
    const std::string pieces[] = {"", " ", "x", "0", "1.5", "-2", "+3", "07", "2.0", "~"};
    for (int round = 0; round < 2000; ++round) {
        const std::size_t length = random() % 40;
        std::string hot;
        const int count = static_cast<int>(random() % 8);
        int position = 0;
        for (int n = 0; n < count; ++n) {
            if (n > 0) hot += '~';
            if (random() % 4 == 0) {
                hot += pieces[random() % std::size(pieces)];
            } else {
                position += 1 + static_cast<int>(random() % 6);
                hot += std::to_string(position);
            }
        }
        if (random() % 3 == 0) hot += '~';
        const std::string text(length, 'a');
        HeadlessGame h;
        menuLine(h.game, text, hot);
        HeadlessGame reference;
        EXPECT_EQ(whites(h, length), splitListWhites(reference.game, text, hot)) << "hot list " << hot;
    }
}


// The accepted keys are read in place with the split list's rules: its room
// for a hundred pieces, and a last "~" that ends the last piece.
TEST(PromptOptions, FollowTheSplitListsRules) {
    const auto repeated = [](const std::string& piece, int count) {
        std::string text;
        for (int n = 0; n < count; ++n) text += (n > 0 ? "~" : "") + piece;
        return text;
    };
    struct Case {
        std::string script;
        std::vector<std::string> keys;
        std::string answer;
    } cases[] = {
        {"prnt!" + repeated("x", 99) + "~y", {"y"}, "Y"},         // the hundredth piece is a key
        {"prnt!" + repeated("x", 100) + "~y", {"y", "x"}, "X"},   // the hundred-and-first is not
        {"NOT=!a~", {"a", "b"}, "b"},                             // one option: a
        {"NOT=!a~~", {"b"}, "b"},                                 // two options: a and an empty one
        {"NOT=!" + repeated("a", 100) + "~b", {"b"}, "b"},        // b is beyond the room
        {"NOT=!" + repeated("a", 99) + "~b", {"b", "c"}, "c"},
        {"m~B~c", {"x", "b"}, "B"},
        {"CASE!m~B", {"b", "m"}, "m"},
        {"~a", {"A"}, "A"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        for (const std::string& key : c.keys) h.keys.press(key);
        EXPECT_EQ(prompt(h.game, c.script), c.answer) << c.script.substr(0, 40);
    }
}

// A mode word is known by its first letter, then read whole in either case;
// anything else that looks like one is keys. The keys are matched one piece
// at a time: a piece answers only the key it equals, never a part of it.
TEST(PromptScripts, ReadTheirModeWordAndMatchWholePieces) {
    const std::string extended("\0K", 2);
    struct Case {
        std::string script;
        std::vector<std::string> keys;
        std::string answer;
        bool paused = false, echoed = false;
    } cases[] = {
        {"Pauz!a~b", {"b"}, "B", true, false},          // a P that is no PRNT!
        {"pRnT!a~b", {"a"}, "A", false, true},
        {"prnt!pauz!a", {"a"}, "A", true, true},
        {"Nope!a~b", {"a", "b"}, "B"},                  // "Nope!a" is a key
        {"LINX!a~b", {"a", "b"}, "B"},                  // no LINE!, no LNPZ!
        {"cAsE!a~A", {"a"}, "a"},
        {"cAsE!a~A", {"A"}, "A"},
        {"CASE!~a", {"\r", "A", "a"}, "a"},             // Enter answers no empty piece
        {"~x~", {"\r", "x"}, "X"},
        {"ab~b", {"a", "A", "b"}, "B"},
        {"b~ab", {"a", "b"}, "B"},
        {"Case", {"c", "case"}, "CASE"},                 // short of a mode word
        {std::string("x~\0k", 4), {"k", extended}, extended},
        {std::string("CASE!x~\0k", 9), {extended, "x"}, "x"},
    };
    for (const Case& c : cases) {
        HeadlessGame h;
        for (const std::string& key : c.keys) h.keys.press(key);
        EXPECT_EQ(prompt(h.game, c.script), c.answer) << c.script;
        EXPECT_EQ(h.keys.remaining(), 0u) << c.script;
        EXPECT_EQ(h.game.clock.now() > Micros{0}, c.paused) << c.script;
        EXPECT_EQ(h.row(1), c.echoed ? c.answer : "") << c.script;
    }
}

// A used letter is found wherever it stands in the used keys, however long
// they are, in either case; nothing else counts as it.
TEST(FreeHotKey, FindsAUsedLetterAnywhereInTheUsedKeys) {
    const HotKey first{1, 1};
    for (std::size_t length = 1; length <= 40; ++length) {
        EXPECT_EQ(freeHotKey(std::string(length, '~'), "x"), first) << length;
        EXPECT_EQ(freeHotKey(std::string(length, '~'), std::string(1, '\0')), first) << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char used : {'x', 'X'}) {
                std::string keys(length, '~');
                keys[at] = used;
                EXPECT_EQ(freeHotKey(keys, "x"), HotKey{}) << length << " / " << at;
                EXPECT_EQ(freeHotKey(keys, "X"), HotKey{}) << length << " / " << at;
                EXPECT_EQ(freeHotKey(keys, "xy"), (HotKey{2, 1})) << length << " / " << at;
                keys[at] = static_cast<char>(used + 1);  // y or Y
                EXPECT_EQ(freeHotKey(keys, "x"), first) << length << " / " << at;
            }
            // Only a to z have two cases: [ and { are different keys.
            std::string keys(length, '~');
            keys[at] = '{';
            EXPECT_EQ(freeHotKey(keys, "["), first) << length << " / " << at;
            EXPECT_EQ(freeHotKey(keys, "{"), HotKey{}) << length << " / " << at;
        }
    }
}

// Cells made up beforehand land where printing their characters one by one,
// each in its colour, would put them: wrapping, scrolling and the cursor
// included; the colour stays as it was.
TEST(PreparedCells, LandAsThoughPrintedOneByOne) {
    std::vector<Screen::Cell> cells;
    for (int i = 0; i < 43; ++i) {
        cells.push_back({static_cast<char>('a' + i % 26), static_cast<std::uint8_t>(i % 5 == 0 ? 15 : 7)});
    }
    struct Case {
        int top, bottom;
        Screen::Cursor at;
    } cases[] = {
        {1, 30, {1, 1}},  {1, 30, {3, 38}}, {1, 30, {3, 39}}, {1, 30, {3, 60}},  {1, 30, {3, 81}},
        {1, 30, {30, 70}}, {5, 8, {8, 50}},  {5, 8, {8, 81}},  {20, 20, {20, 79}},
    };
    for (const Case& c : cases) {
        Screen prepared;
        Screen reference;
        for (Screen* screen : {&prepared, &reference}) {
            for (int row = 1; row <= Screen::kRows; ++row) screen->writeAt(row, 1, std::string(80, '.'));
            screen->setRegion(c.top, c.bottom);
            screen->setCursor(c.at);
            screen->setColour(12);
        }
        prepared.printCells(cells.data(), cells.size());
        for (const Screen::Cell& cell : cells) {
            reference.setColour(cell.colour);
            reference.print(std::string_view(&cell.ch, 1));
        }
        reference.setColour(12);
        const std::string where = std::to_string(c.at.row) + "," + std::to_string(c.at.column);
        ASSERT_TRUE(test::sameScreen(prepared, reference)) << where;
        EXPECT_EQ(prepared.colour(), 12) << where;
    }
}

TEST(HotListText, WritesOneOrTwoPositions) {
    const struct {
        HotKey key;
        std::string_view text;
    } cases[] = {
        {{5, 1}, "5"},     {{9, 2}, "9~10"},    {{12, 1}, "12"}, {{99, 2}, "99~100"},
        {{1, 2}, "1~2"},   {{0, 0}, ""},        {{7, 0}, ""},    {{123456, 1}, "123456"},
    };
    HotList hotList;
    for (const auto& c : cases) EXPECT_EQ(hotList.of(c.key), c.text) << c.key.position << " / " << c.key.length;
}

}  // namespace
}  // namespace zem
