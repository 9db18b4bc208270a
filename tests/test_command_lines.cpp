// The three programs' command lines seen from a shell: a word they do not
// know is refused in two lines that point to the help, and every help fits
// a terminal of 80 columns.
#include <gtest/gtest.h>

#include <sstream>

#include "test_data_support.h"

namespace zem {
namespace {

// Starts the three built programs as separate processes and compares exit status, standard output
// and standard error with what a user should see. All starts go through run(), which gives the
// program an empty home and a time limit. A refusal is status 2 with its message on standard
// error; a help text is status 0 on standard output.
struct Program {
    const char* name;
    std::filesystem::path path;
};

const Program kPrograms[] = {
    {"zem", ZEM_GAME_PROGRAM},
    {"zem-data", ZEM_DATA_TOOL},
    {"zem-sim", ZEM_SIM_TOOL},
};

// A program's run in a scratch home, away from the player's own folder.
test::ProgramRun run(const std::filesystem::path& program, const std::string& arguments) {
    test::ScratchFolder home("command-line-home");
    // XDG_DATA_HOME is removed because it would take precedence over the home given here. timeout
    // stops a program that waits for input after 20 seconds, so the test fails instead of hanging.
    // The arguments go in unquoted and are split into words by the shell.
    return test::runProgram("env", "-u XDG_DATA_HOME HOME=" + test::quotedPath(home.path()) + " timeout 20 " +
                                       test::quotedPath(program) + " " + arguments);
}

TEST(CommandLines, AnUnknownOptionIsRefusedWithAPointerToTheHelp) {
    for (const Program& program : kPrograms) {
        for (const char* option : {"--bogus", "-q"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            const test::ProgramRun refused = run(program.path, option);
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(refused.err, std::string(program.name) + ": unknown option '" + option + "'\nTry '" +
                                       program.name + " --help'.\n");
        }
    }
}

// zem-data's commands take no options but --help; "--" ends the options.
TEST(CommandLines, TheDataToolsCommandsPointToTheirOwnHelp) {
    // The second line names the command's own help once the command is known, and the general help
    // when it is unknown or absent. After "--" a word with dashes is a file name, so the last case
    // fails on reading and points to no help.
    const struct {
        const char* arguments;
        const char* err;
    } cases[] = {
        {"check --verbose plyr.dat", "zem-data: unknown option '--verbose'\nTry 'zem-data check --help'.\n"},
        {"pack a b -f", "zem-data: unknown option '-f'\nTry 'zem-data pack --help'.\n"},
        {"unpack a b", "zem-data: unpack takes 1 argument\nTry 'zem-data unpack --help'.\n"},
        {"frobnicate", "zem-data: unknown command 'frobnicate'\nTry 'zem-data --help'.\n"},
        {"", "zem-data: no command given\nTry 'zem-data --help'.\n"},
        {"check -- --no-such-file", "zem-data: cannot read --no-such-file: no such file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ProgramRun refused = run(ZEM_DATA_TOOL, c.arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, c.err);
    }
}

TEST(CommandLines, EveryLineOfEveryHelpFitsEightyColumns) {
    const struct {
        std::filesystem::path program;
        const char* arguments;
    } helps[] = {
        {ZEM_GAME_PROGRAM, "--help"},       {ZEM_GAME_PROGRAM, "--dir /no/such/folder --help"},
        {ZEM_DATA_TOOL, "--help"},          {ZEM_DATA_TOOL, "pack --help"},
        {ZEM_DATA_TOOL, "unpack --help"},   {ZEM_DATA_TOOL, "check --help"},
        {ZEM_SIM_TOOL, "--help"},
    };
    for (const auto& help : helps) {
        SCOPED_TRACE(help.program.filename().string() + " " + help.arguments);
        const test::ProgramRun shown = run(help.program, help.arguments);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Without this an empty output would pass, as the loop below would have no lines to
        // measure.
        EXPECT_GT(shown.out.size(), 200u);
        std::istringstream lines(shown.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace
}  // namespace zem
