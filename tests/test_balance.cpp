// The balance simulator: its interval, its tallies on small data files, the
// independence of its tables from the number of threads, and its command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>

#include "app/balance.h"
#include "app/sim_options.h"
#include "core/records/game.h"
#include "data/loader.h"
#include "test_data_support.h"

namespace zem {
namespace {

using balance::Mode;
using balance::Report;
using balance::Settings;
using balance::Tally;
using test::exampleLines;
using test::Lines;
using test::ScratchFolder;

// Published 95% Wilson intervals (Newcombe 1998, table I, method 3) and two
// at the ends of the range.
TEST(BalanceInterval, MatchesPublishedValues) {
    struct Case {
        long long successes, trials;
        double low, high;
    };
    for (const Case c : {Case{81, 263, 0.2553, 0.3662}, Case{15, 148, 0.0624, 0.1605}, Case{0, 20, 0.0, 0.1611},
                         Case{1, 29, 0.0061, 0.1718}, Case{5, 10, 0.2366, 0.7634}, Case{10, 10, 0.7225, 1.0}}) {
        const balance::Interval interval = balance::wilsonInterval(c.successes, c.trials);
        EXPECT_NEAR(interval.low, c.low, 0.00005) << c.successes << " of " << c.trials;
        EXPECT_NEAR(interval.high, c.high, 0.00005) << c.successes << " of " << c.trials;
    }
}

TEST(BalanceInterval, WithoutTrialsIsTheWholeRange) {
    const balance::Interval interval = balance::wilsonInterval(0, 0);
    EXPECT_EQ(interval.low, 0.0);
    EXPECT_EQ(interval.high, 1.0);
}

std::unique_ptr<GameState> tablesOf(const Lines& lines) {
    auto tables = std::make_unique<GameState>();
    loadGameDataText(*tables, test::packed(lines), kDataFileName);
    return tables;
}

Settings smallRun(unsigned threads, std::uint64_t seed = 7) {
    Settings s;
    s.levels = {1, 3};
    s.battles = 40;
    s.seed = seed;
    s.threads = threads;
    return s;
}

long long sum(const auto& counts) { return std::accumulate(counts.begin(), counts.end(), 0LL); }

TEST(BalanceSimulator, TheSameSeedGivesTheSameTablesOnAnyNumberOfThreads) {
    const auto tables = tablesOf(exampleLines());
    for (Mode mode : {Mode::EqualLevels, Mode::OnePlayer}) {
        Settings one = smallRun(1);
        one.mode = mode;
        Settings several = smallRun(5);
        several.mode = mode;
        const std::string alone = balance::textReport(balance::simulate(*tables, one));
        EXPECT_EQ(balance::textReport(balance::simulate(*tables, several)), alone);
        EXPECT_EQ(balance::csvReport(balance::simulate(*tables, several)), balance::csvReport(balance::simulate(*tables, one)));
        Settings otherSeed = smallRun(5, 8);
        otherSeed.mode = mode;
        EXPECT_NE(balance::textReport(balance::simulate(*tables, otherSeed)), alone);
    }
}

TEST(BalanceSimulator, EveryBattleEndsOneWayAndEachClassChoosesAsItCan) {
    const auto tables = tablesOf(exampleLines());
    const Report report = balance::simulate(*tables, smallRun(3));
    ASSERT_EQ(report.classNames, (std::vector<std::string>{"Fighter", "Mage"}));
    ASSERT_EQ(report.levels.size(), 2U);
    for (std::size_t l = 0; l < report.levels.size(); ++l) {
        for (int first = 1; first <= 2; ++first) {
            for (int second = 1; second <= 2; ++second) {
                const Tally& t = report.pairing(l, first, second);
                EXPECT_EQ(t.battles, 40);
                EXPECT_EQ(t.firstWins + t.secondWins + t.doubleKnockOuts + t.ties, t.battles);
                EXPECT_GE(t.rounds, t.battles);  // at least one round a battle
                // The Fighter has no spell points: it never casts.
                for (std::size_t side = 0; side < 2; ++side) {
                    const int chooser = side == 0 ? first : second;
                    EXPECT_GT(sum(t.actions[side]), 0);
                    if (chooser == 1) {
                        EXPECT_EQ(t.actions[side][2], 0);
                        EXPECT_EQ(sum(t.spells[side]), 0);
                    } else {
                        EXPECT_GT(sum(t.spells[side]), 0);
                        EXPECT_EQ(sum(t.spells[side]), t.actions[side][2]);  // one choice a cast
                    }
                }
            }
        }
    }
}

// Three level-1 battles of each pairing of the example's classes, their
// weapons swinging `swings` times an attack without ever harming and the
// Mage without spells: nothing can end a battle.
Report harmlessBattles(int swings) {
    Lines lines = exampleLines();
    const std::string weapon = "0~0~0~0~0~2~" + std::to_string(swings);
    for (std::size_t weaponValues : {38, 40, 42, 44, 46}) lines = test::withLine(lines, weaponValues, weapon);
    for (std::size_t spell : {24, 23, 22}) lines = test::withoutLine(lines, spell);
    const auto tables = tablesOf(lines);
    Settings s = smallRun(2);
    s.levels = {1};
    s.battles = 3;
    return balance::simulate(*tables, s);
}

// Every battle runs to the round cap and is a tie.
TEST(BalanceSimulator, ABattlePastTheRoundCapIsATie) {
    const Report report = harmlessBattles(1);
    for (int first = 1; first <= 2; ++first) {
        for (int second = 1; second <= 2; ++second) {
            const Tally& t = report.pairing(0, first, second);
            EXPECT_EQ(t.ties, 3);
            EXPECT_EQ(t.rounds, 3 * balance::kRoundCap);
        }
    }
}

// A thousand swings an attack action that never harm: the round cap alone
// would let each battle make a million swings; the draw cap ends it long
// before its 500 rounds, as a tie.
TEST(BalanceSimulator, ABattlePastTheDrawCapIsATie) {
    const Report report = harmlessBattles(1000);
    for (int first = 1; first <= 2; ++first) {
        for (int second = 1; second <= 2; ++second) {
            const Tally& t = report.pairing(0, first, second);
            EXPECT_EQ(t.ties, 3);
            EXPECT_GT(t.rounds, 3 * 20);
            EXPECT_LT(t.rounds, 3 * balance::kRoundCap / 2) << "cut by the draws, not the rounds";
        }
    }
}

TEST(BalanceSimulator, NewPlayersAreFollowedToLevelTwoInOnePlayerMode) {
    const auto tables = tablesOf(exampleLines());
    Settings s = smallRun(2);
    s.mode = Mode::OnePlayer;
    const Report report = balance::simulate(*tables, s);
    ASSERT_EQ(report.careers.size(), 2U);
    for (const balance::CareerTally& career : report.careers) {
        EXPECT_EQ(career.players, 40);
        EXPECT_GE(career.battles, career.players * 2);  // no single win gives a level-1 player 100 experience
        EXPECT_LE(career.withinFive + career.neverRose, career.players);
        EXPECT_LE(career.wins, career.battles);
    }
    EXPECT_EQ(balance::simulate(*tables, smallRun(2)).careers.size(), 0U);
}

// The example's thresholds, 100 and 120, reach the 16-bit top at level 10;
// 16384 at level 2, and 1 only at level 16, past the spell table.
TEST(BalanceSimulator, TellsTheHighestLevelEachClassReaches) {
    struct Case {
        const char* fighterThreshold;
        const char* line;
    };
    for (const Case& c : {Case{"100", "Fighter 10, Mage 10"}, Case{"16384", "Fighter 2, Mage 10"},
                          Case{"16383", "Fighter 3, Mage 10"}, Case{"1", "Fighter 16, Mage 10"}}) {
        const auto tables = tablesOf(test::withLine(exampleLines(), 16, c.fighterThreshold));
        Settings s = smallRun(1);
        s.battles = 1;
        const std::string text = balance::textReport(balance::simulate(*tables, s));
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  std::string("Highest level a player reaches (experience holds at most 32767): ") + c.line);
    }
}

// A Mage of level 1 that knows only Immune, which the computer's choice
// never picks against a Fighter, gives up every cast; with Bolt, which the
// choice falls back on, it gives up none.
TEST(BalanceSimulator, ReportsTheCastsGivenUpAndWarnsAboveOneInFour) {
    Settings s = smallRun(2);
    s.levels = {1};
    const auto immune = tablesOf(test::withLine(exampleLines(), 22, "Immune"));
    const Report report = balance::simulate(*immune, s);
    const balance::CastCount mage = report.casts.at({2, 1});
    EXPECT_GT(mage.casts, 0);
    EXPECT_EQ(mage.gaveUp, mage.casts);
    EXPECT_EQ(report.casts.count({1, 1}), 0U) << "the Fighter never casts";
    const std::string text = balance::textReport(report);
    EXPECT_NE(text.find("      1        -   100.0%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("warning: the Mage of level 1 gives up 100.0% of its casts (" + std::to_string(mage.casts) +
                        " of " + std::to_string(mage.casts) + "), more than one in four\n"),
              std::string::npos)
        << text;

    const auto bolt = tablesOf(exampleLines());
    const Report sound = balance::simulate(*bolt, s);
    EXPECT_GT(sound.casts.at({2, 1}).casts, 0);
    EXPECT_EQ(sound.casts.at({2, 1}).gaveUp, 0);
    EXPECT_EQ(balance::textReport(sound).find("warning:"), std::string::npos);
}

// Against a new player the computer may be of level 0 and know no spell:
// shown, but no data file can help it, so not warned of.
TEST(BalanceSimulator, ALevelZeroComputerIsShownButNotWarnedOf) {
    Settings s = smallRun(2);
    s.levels = {1};
    s.mode = Mode::OnePlayer;
    const Report report = balance::simulate(*tablesOf(exampleLines()), s);
    const balance::CastCount unlearned = report.casts.at({2, 0});
    EXPECT_GT(unlearned.casts, 0);
    EXPECT_EQ(unlearned.gaveUp, unlearned.casts);
    const std::string text = balance::textReport(report);
    EXPECT_NE(text.find("      0        -   100.0%   (a computer of level 0 knows no spell)\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
}

TEST(BalanceSimulator, ProgressReachesTheWholeRun) {
    const auto tables = tablesOf(exampleLines());
    double last = -1.0;
    bool rising = true;
    balance::simulate(*tables, smallRun(2), [&](double share) {
        rising = rising && share >= last && share <= 1.0;
        last = share;
    });
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, 1.0);
}

// The command line.

SimCommandLine parsed(std::vector<std::string_view> arguments) { return parseSimCommandLine(arguments, 6); }

TEST(SimCommandLine, DefaultsAndEveryOption) {
    const SimCommandLine plain = parsed({});
    EXPECT_EQ(plain.action, SimCommandLine::Action::Run);
    EXPECT_FALSE(plain.dataFile.has_value());
    EXPECT_EQ(plain.settings.battles, 2000);
    EXPECT_EQ(plain.settings.levels, (std::vector<Int>{1, 5, 10}));
    EXPECT_EQ(plain.settings.threads, 6U);
    EXPECT_EQ(plain.settings.mode, Mode::EqualLevels);
    EXPECT_FALSE(plain.csvFile);

    const SimCommandLine all = parsed({"--data", "x.dat", "--battles=30", "--levels", "2,4", "--seed", "9",
                                       "--threads=3", "--csv", "out.csv", "--one-player"});
    EXPECT_EQ(all.action, SimCommandLine::Action::Run);
    EXPECT_EQ(all.dataFile, "x.dat");
    EXPECT_EQ(all.settings.battles, 30);
    EXPECT_EQ(all.settings.levels, (std::vector<Int>{2, 4}));
    EXPECT_EQ(all.settings.seed, 9U);
    EXPECT_EQ(all.settings.threads, 3U);
    EXPECT_EQ(all.csvFile, "out.csv");
    EXPECT_EQ(all.settings.mode, Mode::OnePlayer);
    EXPECT_EQ(parsed({"--battles", "5", "-h"}).action, SimCommandLine::Action::ShowHelp);
}

TEST(SimCommandLine, RefusesWhatMakesNoSense) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string_view complaint;
    };
    const std::vector<Case> cases{
        {{"--fast"}, "unknown option '--fast'"},
        {{"--fast=1"}, "unknown option '--fast'"},
        {{"battles"}, "unexpected argument 'battles'"},
        {{"--battles"}, "--battles needs a value"},
        {{"--battles", "0"}, "--battles takes"},
        {{"--battles", "12x"}, "--battles takes"},
        {{"--threads", "-2"}, "--threads takes"},
        {{"--levels", "1,,5"}, "--levels takes"},
        {{"--levels", "0"}, "--levels takes"},
        {{"--levels", "100"}, "--levels takes"},
        {{"--seed", "+3"}, "--seed takes"},
        {{"--data="}, "--data needs a file name"},
        {{"--one-player=1"}, "--one-player takes no value"},
        {{"--one-player="}, "--one-player takes no value"},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        const SimCommandLine result = parsed(c.arguments);
        EXPECT_EQ(result.action, SimCommandLine::Action::Refuse) << c.complaint;
        EXPECT_EQ(result.exitStatus, 2) << c.complaint;
        EXPECT_NE(result.text.find(c.complaint), std::string::npos) << result.text;
    }
}

// The program itself.

const std::filesystem::path kSim(ZEM_SIM_TOOL);

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// What the game says at start-up of a data file it refuses.
std::string gameRefusal(const std::string& contents, const std::string& fileName) {
    GameState state;
    try {
        loadGameDataText(state, contents, fileName);
    } catch (const FatalError& error) {
        return error.what();
    }
    return "(the game takes this file)";
}

TEST(SimProgram, ARefusedDataFileEndsWithTheGamesMessage) {
    ScratchFolder folder("sim-refused");
    const std::filesystem::path file = folder / "plyr.dat";
    const std::string contents = test::packed(test::withoutLine(exampleLines(), 20));  // the Mage has no missile weapon
    writeText(file, contents);
    const test::ProgramRun run = test::runProgram(kSim, "--battles 2 --data " + test::quotedPath(file));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, gameRefusal(contents, file.string()) + "\n");
    EXPECT_EQ(run.out, "");
}

TEST(SimProgram, AMissingDataFileIsNotFound) {
    ScratchFolder folder("sim-missing");
    const test::ProgramRun run = test::runProgram(kSim, "--data " + test::quotedPath(folder / "none.dat"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "File not found: " + (folder / "none.dat").string() + "\n");
}

TEST(SimProgram, AnUnknownOptionEndsWithStatusTwo) {
    const test::ProgramRun run = test::runProgram(kSim, "--battle 5");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown option '--battle'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Not on a terminal: the tables on standard output, nothing on standard
// error (no progress bar), and the same rows in the CSV file.
TEST(SimProgram, PrintsItsTablesAndWritesTheCsv) {
    ScratchFolder folder("sim-run");
    const std::filesystem::path data = folder / "plyr.dat";
    writeText(data, test::packed(exampleLines()));
    const std::filesystem::path csv = folder / "out.csv";
    const test::ProgramRun run = test::runProgram(
        kSim, "--battles 20 --levels 2 --threads 2 --data " + test::quotedPath(data) + " --csv " + test::quotedPath(csv));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Level 2, both fighters (20 battles a pairing)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  Fighter   Mage    "), std::string::npos) << run.out;
    const std::string rows = test::readText(csv);
    EXPECT_EQ(rows.rfind("mode,level,first,second,battles,", 0), 0U);
    EXPECT_NE(rows.find("\nequal,2,Mage,Fighter,20,"), std::string::npos) << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 5);  // a heading and four pairings
}

// The CSV file is opened before a battle is played: one that cannot be
// written is said at once, with the system's reason, and no table is printed.
TEST(SimProgram, ACsvFileThatCannotBeWrittenIsSaidBeforeTheBattles) {
    ScratchFolder folder("sim-csv");
    const std::filesystem::path data = folder / "plyr.dat";
    writeText(data, test::packed(exampleLines()));
    const std::filesystem::path fifo = folder / "unread.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path csv;
        std::string reason;
    };
    for (const Case& c : {Case{folder / "no-such-folder" / "out.csv", "No such file or directory"},
                          Case{folder.path(), "Is a directory"}, Case{fifo, "no one reads the FIFO"}}) {
        const test::ProgramRun run = test::runProgram(
            "timeout", "20 " + test::quotedPath(kSim) + " --battles 20 --levels 2 --data " + test::quotedPath(data) +
                           " --csv " + test::quotedPath(c.csv));
        EXPECT_EQ(run.status, 1) << c.csv;
        EXPECT_EQ(run.err, "zem-sim: cannot write " + c.csv.string() + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "") << "no battle is played";
    }
}

TEST(SimProgram, AFailedWriteOfTheCsvGivesTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ScratchFolder folder("sim-full");
    const std::filesystem::path data = folder / "plyr.dat";
    writeText(data, test::packed(exampleLines()));
    const test::ProgramRun run =
        test::runProgram(kSim, "--battles 2 --levels 2 --data " + test::quotedPath(data) + " --csv /dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zem-sim: cannot write /dev/full: No space left on device\n");
}

// A run of more than a second shows its progress on standard error when that
// is a terminal (script(1) gives the program one), and shows nothing of it
// otherwise. Both runs are far longer than the second and are stopped after
// a second and a half, however fast the machine.
TEST(SimProgram, ShowsProgressOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null 2>&1 && command -v timeout >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) or timeout(1) is not installed";
    }
    ScratchFolder folder("sim-progress");
    const std::filesystem::path data = folder / "plyr.dat";
    writeText(data, test::packed(exampleLines()));
    const std::string longRun = "timeout 1.5 " + test::quotedPath(kSim) + " --battles 100000000 --threads 1 --data " +
                                test::quotedPath(data) + " >/dev/null";
    const test::ProgramRun piped = test::runProgram("sh", "-c " + test::quotedPath(longRun));
    EXPECT_EQ(piped.status, 124) << "stopped by the timeout";
    EXPECT_EQ(piped.err, "");

    const test::ProgramRun onTerminal = test::runProgram("script", "-qec \"" + longRun + "\" /dev/null");
    EXPECT_NE(onTerminal.out.find("\r["), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("]   0%"), std::string::npos) << onTerminal.out;
}

}  // namespace
}  // namespace zem
