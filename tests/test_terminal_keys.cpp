// The key decoder fed a terminal's bytes: sequences, split reads, reports,
// pastes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/prompt.h"
#include "console/terminal/key_decoder.h"
#include "harness/headless.h"

namespace zem {
namespace {

std::string ext(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

// Every key the bytes make, Esc delays passed at the end.
std::vector<std::string> keysOf(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.expire();
    std::vector<std::string> keys;
    while (auto key = decoder.next()) keys.push_back(*key);
    return keys;
}

std::string printable(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        text += "[";
        for (const char c : key) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 32 && byte < 127) {
                text += c;
            } else {
                static constexpr char kHex[] = "0123456789abcdef";
                text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
            }
        }
        text += "]";
    }
    return text;
}

struct KeyCase {
    std::string_view bytes;
    std::string key;  // the one key they make
};

TEST(TerminalKeys, EachSequenceIsOneKeyWithThePcCode) {
    const KeyCase cases[] = {
        {"a", "a"},
        {"\r", keys::kEnter},
        {"\n", keys::kEnter},
        {"\x7f", keys::kBackspace},
        {"\b", keys::kBackspace},
        {"\t", keys::kTab},
        {"\x13", "\x13"},  // Ctrl-S: an ordinary key
        {"\x1b", "\x1b"},  // Esc alone, once the delay has passed
        {"\x1b[A", ext('H')},
        {"\x1bOA", ext('H')},
        {"\x1b[1;2A", ext('H')},   // Shift+Up is Up, as on a PC
        {"\x1b[1;5C", ext(0x74)},  // Ctrl+Right
        {"\x1b[1;5A", ext(0x8d)},  // Ctrl+Up
        {"\x1b[1;3D", ext(0x9b)},  // Alt+Left
        {"\x1b\x1b[A", ext(0x98)},  // Alt+Up, the Esc-prefixed way
        {"\x1bOd", ext(0x73)},     // rxvt's Ctrl+Left
        {"\x1b[H", ext('G')},
        {"\x1b[4~", ext('O')},
        {"\x1b[5~", ext('I')},
        {"\x1b[6;5~", ext(0x76)},  // Ctrl+PageDown
        {"\x1b[3~", ext('S')},
        {"\x1b[Z", ext(0x0f)},
        {"\x1bOP", ext(';')},
        {"\x1b[[A", ext(';')},     // the Linux console's F1
        {"\x1b[15~", ext('?')},
        {"\x1b[24~", ext(0x86)},
        {"\x1b[15;2~", ext(0x58)},  // Shift+F5
        {"\x1bp", ext(0x19)},       // Alt+P
        {"\x1bP", ext(0x19)},
        {"\x1bx", ext(0x2d)},
        {"\x1b" "1", ext(0x78)},
        {"\x1b\x7f", ext(0x0e)},
        {"\x1bOp", "0"},  // the keypad in application mode
        {"\x1bOM", keys::kEnter},
        {std::string_view("\0", 1), ext(0x03)},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(printable({std::string(c.bytes)}));
        const std::vector<std::string> keys = keysOf(std::string(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(printable(keys), printable({c.key}));
    }
}

TEST(TerminalKeys, SequencesWithoutAPcKeyAreExtendedKeysApart) {
    const std::string_view sequences[] = {"\x1b[1;5P", "\x1b[99~", "\x1b[1;2Q", "\x1b]", "\x1b[", "\x1bO",
                                          "\x1b[1;",   "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe9",
                                          "\x1b\xc3\xa9", "\x1b!", "\x1b[2 q"};
    std::set<std::string> seen;
    for (const std::string_view bytes : sequences) {
        SCOPED_TRACE(printable({std::string(bytes)}));
        const std::vector<std::string> keys = keysOf(bytes);
        ASSERT_EQ(keys.size(), 1u) << printable(keys);
        EXPECT_EQ(keys[0].size(), 2u);
        EXPECT_EQ(keys[0][0], '\0');
        EXPECT_NE(keys[0], keys::kPaste);
        seen.insert(keys[0]);
    }
    // Different characters stay different keys.
    EXPECT_NE(keysOf("\xc3\xa9"), keysOf("\xc3\xa8"));
    EXPECT_GE(seen.size(), 10u);
}

TEST(TerminalKeys, KeysInOneReadStayApart) {
    EXPECT_EQ(printable(keysOf("ab\x1b[Ac\xc3\xa9\r")),
              printable({"a", "b", ext('H'), "c", keysOf("\xc3\xa9")[0], keys::kEnter}));
    // Esc followed by a sequence in the same read: Alt with that key.
    EXPECT_EQ(printable(keysOf("\x1b\x1b")), printable({ext(0x01)}));
    // A byte that cannot continue a sequence ends it and is a key of its own.
    EXPECT_EQ(printable(keysOf("\x1b[1\r")), printable({keysOf("\x1b[1")[0], keys::kEnter}));
    // A UTF-8 lead without its continuation is a key alone, the next byte another.
    EXPECT_EQ(printable(keysOf("\xc3" "a")), printable({keysOf("\xc3")[0], "a"}));
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsWaitsForItsEnd) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_TRUE(decoder.waitingForMore());
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("[1;");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("5C");
    EXPECT_EQ(decoder.next(), ext(0x74));
    EXPECT_FALSE(decoder.waitingForMore());

    decoder.feed("\xe2\x82");
    EXPECT_TRUE(decoder.waitingForMore());
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("\xac");
    EXPECT_EQ(decoder.next(), keysOf("\xe2\x82\xac")[0]);

    // Esc alone is Esc only once the delay has passed.
    decoder.feed("\x1b");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.expire();
    EXPECT_EQ(decoder.next(), "\x1b");
}

TEST(TerminalKeys, MouseAndFocusReportsAreNoKeys) {
    EXPECT_TRUE(keysOf("\x1b[M !!").empty());
    EXPECT_TRUE(keysOf("\x1b[M\xff\xc3\x80").empty());
    EXPECT_TRUE(keysOf("\x1b[<0;12;5M\x1b[<0;12;5m").empty());
    EXPECT_TRUE(keysOf("\x1b[32;12;5M").empty());
    EXPECT_TRUE(keysOf("\x1b[I\x1b[O").empty());
    EXPECT_TRUE(keysOf("\x1b[>1;2;3c\x1b[?62c").empty());  // answers to terminal queries
    EXPECT_EQ(printable(keysOf("\x1b[M #!x")), printable({"x"}));
    KeyDecoder decoder;
    decoder.feed("\x1b[M ");
    EXPECT_TRUE(decoder.waitingForMore());
    decoder.feed("!!");
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_FALSE(decoder.waitingForMore());
}

TEST(TerminalKeys, APasteIsOneKeyHoweverLong) {
    const std::string text = "\x1b[200~" + std::string(100'000, 'x') + "\r\necho gone\r\x1b[A\x1b[201~";
    EXPECT_EQ(printable(keysOf(text + "q")), printable({keys::kPaste, "q"}));

    // Arriving in pieces, the end marker cut in two.
    KeyDecoder decoder;
    decoder.feed("a\x1b[200~hello\r");
    EXPECT_EQ(decoder.next(), "a");
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.inPaste());
    EXPECT_FALSE(decoder.waitingForMore());  // no Esc delay inside a paste
    decoder.feed("world\x1b[20");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("1~b");
    EXPECT_EQ(decoder.next(), keys::kPaste);
    EXPECT_EQ(decoder.next(), "b");
    EXPECT_FALSE(decoder.inPaste());
}

TEST(TerminalKeys, DiscardDropsAPasteToItsEnd) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[200~rm -rf");
    decoder.discard();
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed(" x\r\necho leaked\r");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("\x1b[201~z");
    EXPECT_EQ(decoder.next(), "z");  // the paste left no key behind
    EXPECT_EQ(decoder.next(), std::nullopt);

    // A key still arriving is not thrown away by a discard.
    decoder.feed("q\x1b[1;");
    decoder.discard();
    decoder.feed("5C");
    EXPECT_EQ(decoder.next(), ext(0x74));

    // A paste whose end never came ends when told; a dropped one leaves nothing.
    decoder.feed("\x1b[200~abc");
    decoder.endPaste();
    EXPECT_EQ(decoder.next(), keys::kPaste);
    decoder.feed("\x1b[200~abc");
    decoder.discard();
    decoder.endPaste();
    decoder.feed("k");
    EXPECT_EQ(decoder.next(), "k");
}

TEST(TerminalKeys, PaletteReportsAreReadOnlyWhenAsked) {
    EXPECT_EQ(printable(keysOf("\x1b]")), printable({keysOf("\x1b]")[0]}));
    KeyDecoder decoder;
    decoder.expectPaletteReport();
    decoder.feed("\x1b]4;15;rgb:ffff/8080/0000\x1b\\x");
    EXPECT_EQ(decoder.next(), "x");
    ASSERT_TRUE(decoder.paletteReport());
    EXPECT_EQ(*decoder.paletteReport(), "rgb:ffff/8080/0000");

    decoder.feed("\x1b]4;15;rgb:80/40/ff\a");
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_EQ(*decoder.paletteReport(), "rgb:80/40/ff");
    decoder.feed("\x1b]4;15;rgb:zz/40/ff\a");
    EXPECT_EQ(*decoder.paletteReport(), "rgb:80/40/ff");  // a report that makes no sense is ignored

    EXPECT_EQ(paletteFromReport("4;15;rgb:ffff/ffff"), std::nullopt);
    EXPECT_EQ(paletteFromReport("4;1;rgb:ffff/ffff/ffff"), std::nullopt);
    EXPECT_EQ(paletteFromReport("4;15;rgb:fffff/0/0"), std::nullopt);
    EXPECT_EQ(paletteFromReport("4;15;rgb:f/0/7"), (std::array<short, 3>{1000, 0, 467}));
    EXPECT_EQ(paletteFromReport("4;15;rgb:ffff/8080/0000"), (std::array<short, 3>{1000, 502, 0}));
}

// What the player pressed, as the bytes a terminal sends, reaching the game's
// prompts as the decoder makes them into keys: one key per press, and none
// of the escape sequences can pass for the letters or digits inside them.
struct PromptCase {
    std::string_view script;
    std::string_view bytes;  // the presses, the answer last
    std::string answer;
};

TEST(TerminalKeys, SequencesNeverAnswerAPromptWithTheirLetters) {
    const PromptCase cases[] = {
        {"M~A~C~P~O", "\x1b[1;2A\x1b[1;5Cp", "P"},          // Shift+Up, Ctrl+Right at the action keys
        {"prnt!pauz!1~2~3~4", "\x1b[1;5A\x1b" "3" "2", "2"},  // Ctrl+Up, Alt+3 at a numbered menu
        {"LNPZ!~B~BA~P~E", "\x1bP\x1bOB" "e", "E"},         // Alt+P, Down in application mode
        {"line!", "\x1bx\x1b[1;5Ca\xc3\xa9" "b\r", "ab"},   // Alt+x, Ctrl+Right, an accent in a name
        {"case!a~A", "\x1b[200~a\x1b[201~A", "A"},          // a paste of "a" is not the key a
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        test::HeadlessGame h;
        // Each press a second apart, so that no two join at a two-key prompt.
        for (const std::string& key : keysOf(c.bytes)) h.keys.pressAfter(std::chrono::seconds(1), key);
        EXPECT_EQ(prompt(h.game, c.script), c.answer);
        EXPECT_EQ(h.keys.remaining(), 0u);
    }
}

}  // namespace
}  // namespace zem
