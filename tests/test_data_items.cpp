// Reading items, scrambling, and the pieces an item splits into.
#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/items.h"
#include "data/scramble.h"

namespace zem {
namespace {

// An item's text together with the line reported for it. The defaulted comparison covers both
// fields, so a right text on a wrong line still fails a test.
struct Item {
    std::string text;
    int line;
    friend bool operator==(const Item&, const Item&) = default;
};

// GoogleTest finds this through argument lookup when a comparison fails, and so prints an item as
// "b"@1 instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << '"' << item.text << "\"@" << item.line;
}

std::vector<Item> itemsOf(std::string contents) {
    ItemReader reader(std::move(contents));
    std::vector<Item> items;
    // Only an empty optional ends the loop. An empty string is a real item and is collected, which
    // lets the tests tell a blank line from the end of the file.
    while (std::optional<std::string> item = reader.next()) {
        items.push_back({*item, reader.line()});
        if (items.size() > 100) break;  // a reader that stops moving fails here, not for ever
    }
    return items;
}

TEST(ItemReader, SplitsAtCommasAndLineEnds) {
    EXPECT_EQ(itemsOf("a,b\r\nc\nd\re"), (std::vector<Item>{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}}));
}

TEST(ItemReader, SkipsLeadingBlanksButKeepsTrailingOnes) {
    EXPECT_EQ(itemsOf("   a  ,  b\r\n"), (std::vector<Item>{{"a  ", 1}, {"b", 1}}));
}

TEST(ItemReader, AQuotedItemRunsToItsClosingQuote) {
    // Commas, blanks and line ends inside the quotes belong to the item; what
    // follows the closing quote up to the delimiter is passed over.
    EXPECT_EQ(itemsOf("\" a, b \"ignored,next\r\n\"two\r\nlines\"\r\nlast"),
              (std::vector<Item>{{" a, b ", 1}, {"next", 1}, {"two\r\nlines", 2}, {"last", 4}}));
}

TEST(ItemReader, ABlankLineIsAnEmptyItemAndTheFileEndIsNone) {
    EXPECT_EQ(itemsOf("a\r\n\r\n\"\"\r\nb\r\n"), (std::vector<Item>{{"a", 1}, {"", 2}, {"", 3}, {"b", 4}}));
    EXPECT_EQ(itemsOf(""), std::vector<Item>{});
    EXPECT_EQ(itemsOf("a\r\n"), (std::vector<Item>{{"a", 1}}));  // no empty item after the last line end
    EXPECT_EQ(itemsOf("a,"), (std::vector<Item>{{"a", 1}}));
}

TEST(ItemReader, AnOpenQuoteRunsToTheEndOfTheFile) {
    // With no closing quote, the final line end becomes part of the text, and the item keeps the
    // line where its quote opened.
    EXPECT_EQ(itemsOf("a\r\n\"open, never closed\r\n"),
              (std::vector<Item>{{"a", 1}, {"open, never closed\r\n", 2}}));
}

TEST(ItemReader, ReadsTheSlotFraming) {
    // The quotes and the line end stay plain and only the text between them is scrambled, so the
    // reader can find the delimiters before anything is unscrambled.
    const std::string line = "\"" + scrambleText(" 12") + "\"\r\n";
    EXPECT_EQ(itemsOf(line + line), (std::vector<Item>{{scrambleText(" 12"), 1}, {scrambleText(" 12"), 2}}));
}

TEST(Scrambling, EveryPrintableCharacterRoundTripsWithoutBecomingADelimiter) {
    std::string printable;
    for (int code = 32; code <= 126; ++code) printable += static_cast<char>(code);
    const std::string scrambled = scrambleText(printable);
    ASSERT_EQ(scrambled.size(), printable.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        const int code = static_cast<unsigned char>(scrambled[i]);
        // The character at i has code 32 + i, so its scrambled byte must be that plus the offset.
        // With an offset of 100 a blank becomes 132 and '~' becomes 226, still within one byte.
        EXPECT_EQ(code, 32 + static_cast<int>(i) + kScrambleOffset);
        EXPECT_GT(code, 126) << "a delimiter, a blank or a control code";
        EXPECT_LE(code, 255);
    }
    EXPECT_EQ(unscrambleText(scrambled), printable);
    // The item reader gives back every scrambled character, quoted or not.
    EXPECT_EQ(itemsOf(scrambled), (std::vector<Item>{{scrambled, 1}}));
    EXPECT_EQ(itemsOf("\"" + scrambled + "\"\r\n"), (std::vector<Item>{{scrambled, 1}}));
}

TEST(Scrambling, ACharacterBelowTheOffsetCannotBeUnscrambled) {
    EXPECT_EQ(unscrambleText(""), "");
    EXPECT_EQ(unscrambleText("-"), std::nullopt);
    // One character below the offset fails the whole text; the four good ones before it are not
    // returned.
    EXPECT_EQ(unscrambleText(scrambleText("Mage") + "c"), std::nullopt);  // 'c' is 99
    EXPECT_EQ(unscrambleText("d"), std::string(1, '\0'));                  // 'd' is 100
}

TEST(DataPieces, SplitLikeTheGameSplit) {
    EXPECT_EQ(splitPieces("0~1~8"), (std::vector<std::string>{"0", "1", "8"}));
    EXPECT_EQ(splitPieces("Mace"), (std::vector<std::string>{"Mace"}));
    EXPECT_EQ(splitPieces("a~"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(splitPieces("a~~b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitPieces(""), (std::vector<std::string>{""}));
    // A trailing '~' closes the piece before it and opens no further one, so "~" is one empty
    // piece and "a~~" is two pieces.
    EXPECT_EQ(splitPieces("~"), (std::vector<std::string>{""}));
    EXPECT_EQ(splitPieces("a~~"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(splitPieces("~b"), (std::vector<std::string>{"", "b"}));
}

TEST(DataPieces, APieceIsTheOneSplittingGives) {
    // Pieces are counted from 1. Piece 0 and pieces past the end give "", the same as a piece that
    // is there but empty, as "a~~b" shows with pieces 4 and 2.
    struct Case {
        std::string_view text;
        std::size_t n;
        std::string_view piece;
    };
    const Case cases[] = {
        {"9~13", 2, "13"}, {"9", 2, ""},    {"9~13", 1, "9"},  {"9~13", 0, ""}, {"", 1, ""},
        {"a~", 1, "a"},    {"a~", 2, ""},   {"a~~b", 2, ""},   {"a~~b", 3, "b"}, {"a~~b", 4, ""},
        {"~b", 1, ""},     {"~b", 2, "b"},  {"a~~", 2, ""},    {"a~~", 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieceOf(c.text, c.n), c.piece) << '"' << c.text << "\" piece " << c.n;
    }
}

}  // namespace
}  // namespace zem
