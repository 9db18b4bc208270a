// The zem-data tool run as a program: help, errors, check, pack and unpack.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "data/data_tool.h"
#include "data/loader.h"
#include "menu/slot_file.h"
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

// A command line that makes no sense is the complaint and a pointer to the
// help; a file that cannot be read is one line. Both end with status 2.
TEST(DataTool, ABadCommandOrAnUnreadableFileEndsWithStatusTwo) {
    for (const std::string arguments : {"", "frobnicate", "pack only-one", "check a b", "check /no/such/file",
                                        "unpack /no/such/file", "unpack /", "pack /no/such/source /tmp/x"}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(run.err.rfind("zem-data: ", 0), 0u) << run.err;
        const bool readsAFile = arguments.find('/') != std::string::npos;
        if (readsAFile) {
            EXPECT_TRUE(isOneLine(run.err)) << arguments << ": " << run.err;
        } else {
            const std::size_t firstLineEnd = run.err.find('\n');
            EXPECT_EQ(run.err.substr(firstLineEnd + 1).rfind("Try 'zem-data", 0), 0u) << run.err;
        }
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

// A slot in the player's own folder is checked against the data file the
// game reads with it there: the installed one (for the build's own zem-data,
// the build's files), unless a plyr.dat stands beside it.
TEST(DataTool, CheckOfASlotInThePlayersOwnFolderReadsTheInstalledDataFile) {
    const std::string fighter = readText(std::filesystem::path(ZEM_FIXTURES_DIR) / ".." / "recorded" / "save-and-load.sv2.txt");
    ScratchFolder home("players-home");
    struct Case {
        std::string environment;
        std::filesystem::path folder;
    };
    for (const Case& c : {Case{"-u XDG_DATA_HOME HOME=" + quotedPath(home.path()), home / ".local/share/zem"},
                          Case{"XDG_DATA_HOME=" + quotedPath(home / "xdg") + " HOME=/nonexistent", home / "xdg/zem"}}) {
        SCOPED_TRACE(c.environment);
        std::filesystem::create_directories(c.folder);
        const std::filesystem::path slot = c.folder / "zem.sv2";
        writeText(slot, packItems(fighter).output);
        const auto check = [&] {
            return test::runProgram("env", c.environment + " " + quotedPath(ZEM_DATA_TOOL) + " check " + quotedPath(slot));
        };
        ToolRun run = check();
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, slot.string() + ": a sound slot, holding Save (Fighter lvl 1)\n");
        // A data file beside the slot is the one a game started there reads:
        // the example's Fighter has three weapons, the shipped one more.
        writeText(c.folder / "plyr.dat", test::packed(exampleLines()));
        run = check();
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_EQ(run.out.rfind(slot.string() + ":10: the melee weapon position \" 4\" is outside the list of class \"Fighter\" (1 to 3)\n", 0), 0u) << run.out;
        writeText(c.folder / "plyr.dat", "");
        run = check();
        EXPECT_EQ(run.out.rfind(slot.string() + ": the class and the weapon positions are not checked (Input past end of file: " +
                                    (c.folder / "plyr.dat").string() + " (the file is empty))\n", 0),
                  0u)
            << run.out;
    }
}

// Packing into a folder that is not there says why, in the system's words.
TEST(DataTool, PackIntoAMissingFolderSaysWhy) {
    ScratchFolder folder("pack-missing");
    const std::filesystem::path output = folder / "my-game" / "plyr.dat";
    const ToolRun run = runTool("pack " + quotedPath(kShare / "plyr.txt") + " " + quotedPath(output));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zem-data: cannot write " + output.string() + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "my-game"));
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

// In a shared folder anyone may plant links where the output goes: the
// tool writes a file of its own and renames it, never writing through one.
TEST(DataTool, PackWritesThroughNoLinkPlantedInItsWay) {
    ScratchFolder folder("planted");
    const std::filesystem::path victim = folder / "victim";
    const std::filesystem::path output = folder / "out.dat";
    struct Case {
        std::string what;
        std::filesystem::path link;
    };
    const Case cases[] = {
        {"a link where the old tool put its part file", folder / "out.dat.part"},
        {"the output itself a link", output},
    };
    for (const Case& c : cases) {
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove(file);
        writeText(victim, "keep me");
        std::filesystem::create_symlink(victim, c.link);
        const ToolRun run = runTool("pack " + quotedPath(kShare / "plyr.txt") + " " + quotedPath(output));
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(readText(victim), "keep me") << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(output)) << c.what;
        EXPECT_EQ(readText(output), readText(kShipped / "plyr.dat")) << c.what;
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(file.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"out.dat", "victim"};
        if (c.link != output) expected.insert(expected.begin() + 1, "out.dat.part");
        EXPECT_EQ(names, expected) << c.what << ": the link planted is left, no temporary file";
    }
}

// The game lists a slot larger than it reads as damaged, and so does the
// tool: one limit for both.
TEST(DataTool, CheckHoldsASlotToTheSizeTheGameReads) {
    ScratchFolder folder("large-slot");
    writeText(folder / "plyr.dat", test::packed(exampleLines()));
    GameState classes;
    loadGameDataText(classes, test::packed(exampleLines()), kDataFileName);
    const std::string sound = packItems(test::joined({"Bob", "Mage", " 3", " 14", " 9", " 15", " 12", " 10", " 6", " 1",
                                                      " 2", " Bolt Slow", " 250", " 480"}))
                                  .output;
    struct Case {
        std::string what;
        std::size_t size;
        SlotState state;
        int status;
    };
    const Case cases[] = {
        {"a sound slot", sound.size(), SlotState::Holding, 0},
        {"junk up to the limit", kLargestSlotFile, SlotState::Holding, 0},
        {"one byte past the limit", kLargestSlotFile + 1, SlotState::Damaged, 1},
        {"70 KiB of junk", sound.size() + 70 * 1024, SlotState::Damaged, 1},
    };
    const std::filesystem::path path = folder / "zem.sv1";
    for (const Case& c : cases) {
        writeText(path, sound + std::string(c.size - sound.size(), 'x'));
        EXPECT_EQ(readSlot(classes, path).state, c.state) << c.what;
        const ToolRun run = runTool("check " + quotedPath(path));
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out;
        if (c.state == SlotState::Damaged) {
            EXPECT_EQ(run.out, path.string() + ":1: the file takes " + std::to_string(c.size) + " bytes, more than the " +
                                   std::to_string(kLargestSlotFile) + " a slot may take\n")
                << c.what;
        }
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
    // Scrambled from control characters: no readable line holds it, so it
    // stands as it is (and packed again, it is another item).
    EXPECT_EQ(unpackItems("\"~~\",Bob\r\n"), "~~\nBob\n");
}

}  // namespace
}  // namespace zem
