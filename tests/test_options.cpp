// The command line: play, seeds, --dir, --no-fade, help and version, and
// refusals that point to the help.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

#include "app/options.h"
#include "core/flow.h"
#include "core/records/game.h"
#include "harness/headless.h"

namespace zem {
namespace {

using Action = CommandLine::Action;
using Arguments = std::vector<std::string_view>;

constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max();

struct PlayCase {
    Arguments arguments;
    // No seed and seed 0 are different outcomes: 0 is a valid seed, nullopt means none was given.
    std::optional<std::uint64_t> seed;
    // Rows that leave this out expect the fade, which is on unless --no-fade is given.
    bool fadeTitle = true;
};

TEST(Options, PlayWithOrWithoutASeed) {
    const PlayCase cases[] = {
        {{}, std::nullopt},
        {{"--seed", "42"}, 42},
        {{"--seed=42"}, 42},
        {{"--seed", "0"}, 0},
        {{"--seed=007"}, 7},
        {{"--seed=18446744073709551615"}, kLargestSeed},
        {{"--seed", "1", "--seed=2"}, 2},  // the last one counts
        {{"--no-fade"}, std::nullopt, false},
        {{"--no-fade", "--seed=3"}, 3, false},
        {{"--seed", "3", "--no-fade", "--no-fade"}, 3, false},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.action, Action::Play);
        EXPECT_EQ(result.seed, c.seed);
        EXPECT_EQ(result.fadeTitle, c.fadeTitle);
        // Play has nothing to print; text is filled for help, version and refusals.
        EXPECT_EQ(result.text, "");
    }
}

// The title's wait: the whole fade and a third of a second, or with
// --no-fade only the third of a second.
TEST(Options, NoFadeTakesOnlyTheFadesWaitOutOfTheTitle) {
    // The wait is in microseconds on the test clock, measured from the start of the title to the
    // end of showTitle.
    struct FadeCase {
        Arguments arguments;
        Micros untilThePrompt;
    };
    // With the fade, 63 steps of 54,945 make 3,461,535 microseconds; the closing 333,334 bring the
    // total to 3,794,869.
    const FadeCase cases[] = {
        {{}, Micros{54'945 * 63 + 333'334}},
        {{"--no-fade"}, Micros{333'334}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        test::HeadlessGame h;
        h.game.fadeTitle = parseCommandLine(c.arguments).fadeTitle;
        // The title ends in a prompt, which needs a key in the script to return. The key itself
        // adds no time to the clock.
        h.keys.press("x");
        ProgramSteps().showTitle(h.game);
        EXPECT_EQ(h.clock.now(), c.untilThePrompt);
        EXPECT_EQ(h.row(1), "ZEM V3.0");
        // Both ways must end on the same full white; skipping the fade must not leave the title in
        // a darker colour.
        EXPECT_EQ(h.game.screen.palette15(), (Rgb{63, 63, 63}));
    }
}

struct LeaveCase {
    Arguments arguments;
    Action action;
};

TEST(Options, HelpAndVersionPrintAndSucceed) {
    // The first help or version word decides. Valid options before it are read and do not get in
    // its way, and words after it are not looked at, so even --bogus does no harm there.
    const LeaveCase cases[] = {
        {{"--help"}, Action::ShowHelp},
        {{"-h"}, Action::ShowHelp},
        {{"--seed", "5", "-h"}, Action::ShowHelp},
        {{"--help", "--bogus"}, Action::ShowHelp},  // reading stops at the help
        {{"--version"}, Action::ShowVersion},
        {{"--version", "--help"}, Action::ShowVersion},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(result.exitStatus, 0);
        // ZEM_VERSION is joined to its neighbours as a string literal at compile time, so the
        // build must define it with its quotes.
        EXPECT_EQ(result.text, c.action == Action::ShowHelp ? usageText() : "zem " ZEM_VERSION "\n");
    }
}

struct RefuseCase {
    Arguments arguments;
    // A part of the complaint is enough here, so a row can name the bad word, the bad value or a
    // piece of the explanation.
    std::string_view named;  // what the complaint quotes
};

// Anything else is refused in two lines, the complaint and where to read
// more, so that the complaint does not scroll away behind the whole usage.
TEST(Options, AnythingElseIsRefusedWithAPointerToTheHelp) {
    // The rows cover unknown words, bad seed values, and options that do not fit together. The
    // word after --seed is taken as its value even if it starts with a dash, so the complaint
    // quotes -1 as a seed. 18446744073709551616 is one more than the largest seed and must be
    // refused, not wrapped to 0.
    const RefuseCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"-"}, "-"},
        {{"--"}, "--"},
        {{"--Seed=1"}, "--Seed=1"},
        {{"--help=yes"}, "--help=yes"},
        {{"stray"}, "stray"},
        {{"--seed", "1", "2"}, "2"},
        {{"--bogus", "--help"}, "--bogus"},  // the first word that makes no sense decides
        {{"--seed"}, "--seed"},
        {{"--seed="}, "''"},
        {{"--seed", "abc"}, "abc"},
        {{"--seed", "-1"}, "-1"},
        {{"--seed", "+5"}, "+5"},
        {{"--seed", " 7"}, " 7"},
        {{"--seed", "7 "}, "7 "},
        {{"--seed=0x10"}, "0x10"},
        {{"--seed=1.5"}, "1.5"},
        {{"--seed=18446744073709551616"}, "18446744073709551616"},
        {{"--no-fade=yes"}, "--no-fade=yes"},
        {{"--nofade"}, "--nofade"},
        {{"--no-fade", "now"}, "now"},
        {{"--record"}, "--record needs a file"},
        {{"--replay="}, "--replay needs a file"},
        {{"--watch"}, "--watch goes with --replay"},
        {{"--log"}, "--log goes with --replay"},
        {{"--replay", "a", "--watch", "--log"}, "without --watch"},
        {{"--replay", "a", "--record", "b"}, "one at a time"},
        {{"--replay", "a", "--seed", "3"}, "recorded seed"},
        {{"--no-fade", "--replay=a"}, "--no-fade"},
        {{"--replays=a"}, "--replays=a"},
    };
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.action, Action::Refuse);
        EXPECT_EQ(result.exitStatus, 2);
        // In the row --seed 1 2 a good seed was read before the stray word; a refusal must not
        // hand it on.
        EXPECT_EQ(result.seed, std::nullopt);
        // If the text had no line break, find would give npos and substr the whole text; the
        // comparison of the full text below would then fail.
        const std::string firstLine = result.text.substr(0, result.text.find('\n'));
        EXPECT_TRUE(firstLine.starts_with("zem: ")) << firstLine;
        EXPECT_NE(firstLine.find(c.named), std::string::npos) << firstLine;
        EXPECT_EQ(result.text, firstLine + "\nTry 'zem --help'.\n");
    }
}

// Control characters in a complaint would act on the terminal: they show escaped.
TEST(Options, ComplaintsQuoteControlCharactersEscaped) {
    // Escapes use two lowercase hex digits, and a typed backslash is doubled so that it cannot be
    // taken for the start of an escape. The literals are split because a hex escape in C++
    // swallows following hex digits: without the split, \x9b would run on into the 2.
    const RefuseCase cases[] = {
        {{"--\x1b[2J"}, "'--\\x1b[2J'"},
        {{"stray\r\n"}, "'stray\\x0d\\x0a'"},
        {{"--seed=1\x07"}, "'1\\x07'"},
        {{"--seed", "\xc2\x9b" "2J"}, "'\\xc2\\x9b2J'"},  // the one-byte CSI, in UTF-8
        {{"--s\xe9" "ed"}, "'--s\\xe9" "ed'"},                  // not UTF-8
        {{"--s\xc3\xa9" "ed"}, "'--s\xc3\xa9" "ed'"},          // UTF-8 letters stay
        {{"back\\slash"}, "'back\\\\slash'"},
    };
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine result = parseCommandLine(c.arguments);
        const std::string firstLine = result.text.substr(0, result.text.find('\n'));
        EXPECT_NE(firstLine.find(c.named), std::string::npos) << firstLine;
        for (const char ch : result.text) {
            // Where char is signed, bytes from 128 up are negative. Without the cast, the letters
            // that rightly stay in UTF-8 would fail the comparison with 32.
            const auto byte = static_cast<unsigned char>(ch);
            EXPECT_TRUE(byte >= 32 || ch == '\n') << "control character " << int(byte) << " in " << firstLine;
        }
    }
}

TEST(Options, UsageDescribesTheGameItsOptionsAndItsFiles) {
    const std::string usage = usageText();
    for (const char* part : {"zem - a turn-based duel game for the text console", "Usage: zem", "--seed N",
                             "--seed=N", "--no-fade", "-h, --help", "--version", "plyr.dat", "zem.sv1", "zem.sv3",
                             "--dir DIR", "--dir=DIR", "current folder", "$XDG_DATA_HOME/zem",
                             "~/.local/share/zem", "--record FILE", "--replay FILE", "--watch"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    std::istringstream lines(usage);
    // The limit of 80 keeps a line of the help from wrapping on an 80-column console.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

struct DirCase {
    Arguments arguments;
    std::optional<std::string> dir;
    Action action;
};

TEST(Options, DirNamesTheFolderOfTheFiles) {
    // The value is taken as it stands, blanks and leading dashes included. The folder is also kept
    // when the action is not Play, as the --help row shows.
    const DirCase cases[] = {
        {{}, std::nullopt, Action::Play},
        {{"--dir", "saves"}, "saves", Action::Play},
        {{"--dir=/tmp/my games"}, "/tmp/my games", Action::Play},
        {{"--dir", "--seed"}, "--seed", Action::Play},  // the word after --dir is the folder
        {{"--dir", "a", "--seed", "3", "--dir=b"}, "b", Action::Play},  // the last one counts
        {{"--dir", "x", "--help"}, "x", Action::ShowHelp},  // the help names that folder's files
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(result.dir, c.dir);
    }
    // A missing folder and an empty one are refused alike, in both spellings. --directory=x shows
    // that a longer word beginning with --dir is not read as --dir.
    for (const Arguments& refused : {Arguments{"--dir"}, Arguments{"--dir="}, Arguments{"--dir", ""},
                                     Arguments{"--directory=x"}}) {
        SCOPED_TRACE(::testing::PrintToString(refused));
        const CommandLine result = parseCommandLine(refused);
        EXPECT_EQ(result.action, Action::Refuse);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_TRUE(result.text.starts_with("zem: ")) << result.text;
    }
}

TEST(Options, TheProgramNameIsNotAnArgument) {
    const char* const argv[] = {"zem", "--seed", "9"};
    // This overload takes argc and argv as main gets them and skips the first entry; otherwise
    // "zem" would be refused as a stray word.
    const CommandLine result = parseCommandLine(3, argv);
    EXPECT_EQ(result.action, Action::Play);
    EXPECT_EQ(result.seed, 9u);

    const char* const alone[] = {"./build/zem"};
    // With nothing but the program's path, the list of arguments is empty, which means play.
    EXPECT_EQ(parseCommandLine(1, alone).action, Action::Play);
}

TEST(Options, RecordReplayAndWatchNameTheirFiles) {
    // Recording may be combined with a seed and with --no-fade, unlike a replay, which refuses
    // both.
    const CommandLine recorded = parseCommandLine({"--record", "game.rec", "--seed=4", "--no-fade"});
    EXPECT_EQ(recorded.action, Action::Play);
    EXPECT_EQ(recorded.record, "game.rec");
    EXPECT_EQ(recorded.seed, 4u);
    // --watch stands before --replay here, so whether the two go together can only be judged after
    // the whole line is read.
    const CommandLine replayed = parseCommandLine({"--watch", "--replay=my game.rec", "--dir", "d"});
    EXPECT_EQ(replayed.action, Action::Play);
    EXPECT_EQ(replayed.replay, "my game.rec");
    EXPECT_TRUE(replayed.watch);
    EXPECT_EQ(replayed.dir, "d");
    EXPECT_EQ(replayed.record, std::nullopt);
}

TEST(Options, LogGoesWithAReplay) {
    const CommandLine logged = parseCommandLine({"--log", "--replay", "game.rec"});
    EXPECT_EQ(logged.action, Action::Play);
    EXPECT_EQ(logged.replay, "game.rec");
    EXPECT_TRUE(logged.log);
    // Without --log a replay leaves the flag off; it has to be asked for.
    EXPECT_FALSE(parseCommandLine({"--replay", "game.rec"}).log);
}

}  // namespace
}  // namespace zem
