#include <gtest/gtest.h>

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

// Runs the built zem-data with the arguments (already quoted where needed).
ToolRun runTool(const std::string& arguments) { return test::runProgram(ZEM_DATA_TOOL, arguments); }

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

TEST(DataTool, CheckPassesTheShippedFileAndReportsABrokenOne) {
    const ToolRun sound = runTool("check " + quotedPath(kShipped / "plyr.dat"));
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out, "");

    ScratchFolder folder("check");
    writeText(folder / "plyr.dat", test::packed(test::withLine(exampleLines(), 19, "Dager~1")));
    const ToolRun broken = runTool("check " + quotedPath(folder / "plyr.dat"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, (folder / "plyr.dat").string() +
                              ":19: class 2 (Mage): entry 1 \"Dager~1\" names no weapon of the weapon list "
                              "(the game refuses the file)\n");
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

TEST(DataTool, UnpackGivesPlainItemsAsTheyStand) {
    const std::string fixture = readText(std::filesystem::path(ZEM_FIXTURES_DIR) / "example" / "plyr.dat");
    const std::string text = unpackItems(fixture);
    EXPECT_EQ(text.substr(0, 8), "Classes\n");  // stored plain, printed plain
    EXPECT_EQ(text, test::joined(exampleLines()));
    EXPECT_EQ(unpackItems("plain,\"" + std::string("\xA6\xD3\xC6") + "\"\r\n"), "plain\nBob\n");
}

}  // namespace
}  // namespace zem
