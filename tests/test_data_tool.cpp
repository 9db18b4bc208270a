// The zem-data tool run as a program: help, errors, check, pack and unpack.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "data/data_tool.h"
#include "test_data_support.h"

namespace zem {
namespace {

using test::exampleLines;
using test::ScratchFolder;
using test::readText;

using ToolRun = test::ProgramRun;
using test::quotedPath;

// Runs the built zem-data with the arguments (already quoted where needed);
// a run that does not end within 20 seconds is stopped (status 124).
ToolRun runTool(const std::string& arguments) { return test::runProgram("timeout", "20 " + test::quotedPath(ZEM_DATA_TOOL) + " " + arguments); }

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

const std::filesystem::path kShipped(ZEM_SHIPPED_DIR);
const std::filesystem::path kShare(ZEM_SHARE_DIR);

TEST(DataTool, HelpForTheToolAndEachCommand) {
    const ToolRun tool = runTool("--help");
    EXPECT_EQ(tool.status, 0);
    for (const char* text : {"pack SOURCE OUTPUT", "unpack FILE", "check FILE"}) {
        EXPECT_NE(tool.out.find(text), std::string::npos) << text;
    }
    for (const char* command : {"pack", "unpack", "check"}) {
        const ToolRun help = runTool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind("usage: zem-data " + std::string(command), 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST(DataTool, ABadCommandOrAnUnreadableFileIsOneLineAndStatusTwo) {
    for (const std::string arguments : {"", "frobnicate", "pack only-one", "check a b", "check /no/such/file",
                                        "unpack /no/such/file", "unpack /", "pack /no/such/source /tmp/x"}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_TRUE(isOneLine(run.err)) << arguments << ": " << run.err;
        EXPECT_EQ(run.err.rfind("zem-data: ", 0), 0u) << run.err;
    }
}

// Exit 0 for a sound file, also with warnings only; 1 with any other finding.
TEST(DataTool, CheckPassesTheShippedFileAndFilesWithWarningsOnlyAndReportsABrokenOne) {
    ScratchFolder folder("check");
    const std::string broken = test::packed(test::withLine(exampleLines(), 19, "Dager~1"));
    const std::string warned = test::packed(test::withLine(exampleLines(), 40, "0~2~7~7~14~2~1000"));
    struct Case {
        std::string contents;
        int status;
        std::string out;  // after "FILE:"
    };
    for (const Case& c : {Case{readText(kShipped / "plyr.dat"), 0, ""},
                          Case{broken, 1,
                               "19: class 2 (Mage): entry 1 \"Dager~1\" names no weapon of the weapon list (the game "
                               "refuses the file)\n"},
                          Case{warned, 0,
                               "40: warning: weapon 2 (Mace): 1000 attacks per attack action, more than 10; when every "
                               "swing hits, one attack action pauses for 667 seconds, more than a minute\n"}}) {
        writeText(folder / "plyr.dat", c.contents);
        const ToolRun run = runTool("check " + quotedPath(folder / "plyr.dat"));
        EXPECT_EQ(run.status, c.status) << c.out;
        EXPECT_EQ(run.out, c.out.empty() ? "" : (folder / "plyr.dat").string() + ":" + c.out);
    }
}

// A FIFO, a device or a huge file is refused at once, naming the file.
TEST(DataTool, ReadsNothingButARegularFileOfBoundedSize) {
    ScratchFolder folder("kinds");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero");
    std::filesystem::resize_file((writeText(folder / "huge", ""), folder / "huge"), kLargestDataFile + 1);
    for (const char* name : {"fifo", "zero", "huge"}) {
        for (const std::string command : {"check ", "unpack ", "pack "}) {
            const std::string path = (folder / name).string();
            const ToolRun run = runTool(command + quotedPath(path) + (command == "pack " ? " " + quotedPath(folder / "out") : ""));
            EXPECT_EQ(run.status, 2) << command << name;
            EXPECT_TRUE(isOneLine(run.err)) << run.err;
            EXPECT_EQ(run.err.rfind("zem-data: cannot read " + path + ": ", 0), 0u) << run.err;
        }
    }
}

// A slot file is read as the game reads it: every reason it would be listed
// as damaged on its line, or that it is sound, checked against the data
// file beside it.
TEST(DataTool, CheckReportsWhatMakesASlotUnusable) {
    const auto slot = [](std::vector<std::string> items) { return test::joined(items); };
    const std::vector<std::string> mage{"Bob", "Mage", " 3", " 14", " 9", " 15", " 12", " 10", " 6", " 1", " 2",
                                        " Bolt Slow", " 250", " 480"};
    const auto with = [&](std::vector<std::pair<std::size_t, std::string>> changes) {
        std::vector<std::string> items = mage;
        for (const auto& [item, text] : changes) items[item - 1] = text;
        return items;
    };
    struct Case {
        std::string what;
        std::vector<std::string> items;
        int status;
        std::vector<std::string> lines;  // after the file's name
    };
    const std::vector<Case> cases{
        {"a sound slot", mage, 0, {": a sound slot, holding Bob (Mage lvl 3)"}},
        {"an empty slot", with({{1, ""}, {4, " 0"}}), 0, {": an empty slot, holding no character"}},
        {"two faults",
         with({{3, "-1"}, {10, " 3"}}),
         1,
         {":3: the level \"-1\" is below 0", ":10: the melee weapon position \" 3\" is outside the list of class \"Mage\" (1 to 2)"}},
        {"an unknown class", with({{2, "Monk"}}), 1, {":2: the class \"Monk\" is not a class of the data file"}},
        {"long items",
         with({{1, std::string(40, 'x')}, {3, " " + std::string(400, '9')}, {14, " 0"}}),
         1,
         {":3: the level takes 401 characters, more than the 7 of any number the game writes"}},
        {"a long name", with({{1, std::string(40, 'x')}, {14, " 0"}}), 1,
         {":1: the name takes 40 characters, more than the 32 a player can type",
          ":14: the experience for the next level \" 0\" is below 1"}},
        {"three items", {"Zed", "Fighter", " 1"}, 1, {":4: Input past end of file: the file ends after 3 items; a slot holds 14"}},
    };
    ScratchFolder folder("slots");
    writeText(folder / "plyr.dat", test::packed(exampleLines()));
    for (const Case& c : cases) {
        const std::filesystem::path path = folder / "zem.sv1";
        writeText(path, packItems(slot(c.items)).output);
        const ToolRun run = runTool("check " + quotedPath(path));
        EXPECT_EQ(run.status, c.status) << c.what;
        std::string expected;
        for (const std::string& line : c.lines) expected += path.string() + line + "\n";
        EXPECT_EQ(run.out, expected) << c.what;
    }

    // Without a data file beside it, the slot's own items are checked.
    ScratchFolder alone("slot-alone");
    writeText(alone / "zem.sv2", packItems(slot(with({{2, "Monk"}, {3, "-1"}}))).output);
    const ToolRun run = runTool("check " + quotedPath(alone / "zem.sv2"));
    EXPECT_EQ(run.status, 1);
    const std::string path = (alone / "zem.sv2").string();
    EXPECT_EQ(run.out, path + ": the class and the weapon positions are not checked (cannot read " +
                           (alone / "plyr.dat").string() + ": no such file)\n" + path + ":3: the level \"-1\" is below 0\n");
}

TEST(DataTool, PackingTheReadableSourcesGivesTheShippedFiles) {
    ScratchFolder folder("pack");
    for (const auto& [source, shipped] : {std::pair{"plyr.txt", "plyr.dat"}, std::pair{"empty-slot.txt", "empty-slot.sv"}}) {
        const ToolRun pack = runTool("pack " + quotedPath(kShare / source) + " " + quotedPath(folder / shipped));
        EXPECT_EQ(pack.status, 0) << pack.err;
        EXPECT_EQ(readText(folder / shipped), readText(kShipped / shipped)) << source;
        // Unpacking gives the source back, and packing that gives the same bytes.
        const ToolRun unpack = runTool("unpack " + quotedPath(kShipped / shipped));
        EXPECT_EQ(unpack.status, 0);
        EXPECT_EQ(unpack.out, readText(kShare / source)) << source;
        EXPECT_EQ(packItems(unpack.out).output, readText(kShipped / shipped)) << source;
    }
}

TEST(DataTool, PackWritesTheSlotFraming) {
    const PackResult packed = packItems("Bob\r\n\n 3\n");
    ASSERT_FALSE(packed.error);
    EXPECT_EQ(packed.output, "\"\xA6\xD3\xC6\"\r\n\"\"\r\n\"\x84\x97\"\r\n");
    EXPECT_EQ(packItems("no line end").output, "\"" + std::string("\xD2\xD3\x84\xD0\xCD\xD2\xC9\x84\xC9\xD2\xC8") + "\"\r\n");
}

TEST(DataTool, PackRefusesCharactersThatCannotBeScrambled) {
    EXPECT_EQ(packItems("Mace\nBattle\tAxe\n").error, "line 2: a character outside the printable ones (codes 32 to 126) cannot be scrambled");
    ScratchFolder folder("refused");
    writeText(folder / "source.txt", "Mage\n\xC3\xA9p\xC3\xA9\x65\n");
    const ToolRun run = runTool("pack " + quotedPath(folder / "source.txt") + " " + quotedPath(folder / "out.dat"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(isOneLine(run.err)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.dat"));
}

// An output that cannot be written is named with the system's reason.
TEST(DataTool, PackSaysWhyItCannotWrite) {
    ScratchFolder folder("unwritable");
    struct Case {
        std::filesystem::path output;
        std::string reason;
    };
    for (const Case& c : {Case{folder / "no-such-folder" / "out.dat", "No such file or directory"},
                          Case{folder.path(), "Is a directory"}}) {
        const ToolRun run = runTool("pack " + quotedPath(kShare / "plyr.txt") + " " + quotedPath(c.output));
        EXPECT_EQ(run.status, 2) << c.output;
        EXPECT_EQ(run.err, "zem-data: cannot write " + c.output.string() + ": " + c.reason + "\n");
    }
}

TEST(DataTool, UnpackGivesPlainItemsAsTheyStand) {
    const std::string fixture = readText(std::filesystem::path(ZEM_FIXTURES_DIR) / "example" / "plyr.dat");
    const std::string text = unpackItems(fixture);
    EXPECT_EQ(text.substr(0, 8), "Classes\n");  // stored plain, printed plain
    EXPECT_EQ(text, test::joined(exampleLines()));
    EXPECT_EQ(unpackItems("plain,\"" + std::string("\xA6\xD3\xC6") + "\"\r\n"), "plain\nBob\n");
}

}  // namespace
}  // namespace zem
