// Where the game finds its files: the order of the search, and the player's
// own folder made with empty slots on the first start.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/folders.h"
#include "menu/slot_file.h"
#include "test_data_support.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

// Replaces what the file held. The folder must be there already, as a stream makes none. Binary
// mode keeps the bytes as given.
void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

// A scratch tree: a folder the game is started in, a folder of its own for
// --dir, an installed data folder, a home and an XDG data home.
class FolderSearchTest : public ::testing::Test {
protected:
    // The folder zem inside xdg is not made here, so a test starts as a player's first start does.
    // root_ can be used although it is declared last, because members are made before the
    // constructor's body runs.
    FolderSearchTest() {
        for (const char* name : {"here", "given", "installed", "home", "xdg"}) fs::create_directory(root_ / name);
        writeFile(root_ / "installed" / "plyr.dat", "data");
        writeFile(root_ / "installed" / kEmptySlotName, "an empty slot");
    }
    fs::path at(const std::string& name) const { return root_ / name; }
    // A search that succeeds, with no --dir and with no data file in the current folder. It is
    // returned by value, so a test can spoil one part of its own copy and leave the rest good.
    FolderSearch search() const {
        FolderSearch s;
        s.current = at("here");
        // The XDG data home comes first, then the home.
        s.environment = {at("xdg").string(), at("home").string()};
        s.installed = at("installed");
        return s;
    }
    // The player's folder as the search finds it with XDG_DATA_HOME set.
    GameFolders playersFolder() const { return findGameFolders(search()); }

    test::ScratchFolder root_{"folders"};
};

TEST_F(FolderSearchTest, TheFolderIsGivenThenTheCurrentOneThenThePlayersOwn) {
    // Unset and Empty are kept apart because a variable can be present without holding anything;
    // both must lead to the folder under home.
    enum class Xdg { Scratch, Unset, Empty, Relative };
    struct Case {
        const char* what;
        bool dirGiven;
        bool dataHere;
        Xdg xdg;
        std::string slots;  // from the scratch root
        std::string data;
        // True when the folder was chosen from the environment; the data then comes from the
        // installed folder while the slots go to the player's.
        bool playersOwn;
    };
    const Case cases[] = {
        {"--dir wins over a data file here", true, true, Xdg::Scratch, "given", "given", false},
        {"--dir, though it holds no data file", true, false, Xdg::Scratch, "given", "given", false},
        {"a data file here", false, true, Xdg::Scratch, "here", "here", false},
        {"none here: XDG_DATA_HOME/zem", false, false, Xdg::Scratch, "xdg/zem", "installed", true},
        {"XDG_DATA_HOME not set: ~/.local/share/zem", false, false, Xdg::Unset, "home/.local/share/zem", "installed",
         true},
        {"XDG_DATA_HOME empty: ~/.local/share/zem", false, false, Xdg::Empty, "home/.local/share/zem", "installed", true},
        {"XDG_DATA_HOME relative: ignored", false, false, Xdg::Relative, "home/.local/share/zem", "installed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tree, so a data file left by an earlier case would decide this one.
        // Removing a file that isn't there is no error.
        fs::remove(at("here") / "plyr.dat");
        if (c.dataHere) writeFile(at("here") / "plyr.dat", "data");
        FolderSearch s = search();
        if (c.dirGiven) s.dirOption = at("given");
        if (c.xdg == Xdg::Unset) s.environment.xdgDataHome.reset();
        if (c.xdg == Xdg::Empty) s.environment.xdgDataHome = "";
        // The bare name has no root before it, so where it led would depend on the folder the
        // program was started in.
        if (c.xdg == Xdg::Relative) s.environment.xdgDataHome = "xdg";
        const GameFolders found = findGameFolders(s);
        EXPECT_EQ(found.slots, at(c.slots));
        EXPECT_EQ(found.data, at(c.data));
        EXPECT_EQ(found.playersOwn, c.playersOwn);
        EXPECT_EQ(found.problem, "");
    }
}

// Whatever stands here under the data file's name makes this the game's
// folder, so that the loader names what is wrong with it instead of the
// game quietly starting from the player's folder.
TEST_F(FolderSearchTest, AnythingNamedLikeTheDataFileHereMakesThisTheFolder) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> planted{
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nothing-here", p); }},
    };
    for (const auto& [what, plant] : planted) {
        SCOPED_TRACE(what);
        // Clears the entry planted by the case before, whichever kind it was; a link is removed
        // itself, not what it points to.
        fs::remove_all(at("here") / "plyr.dat");
        plant(at("here") / "plyr.dat");
        // For the link to nothing, a test that follows links would report no file, so this case
        // passes if the search looks at the entry itself.
        const GameFolders found = findGameFolders(search());
        EXPECT_EQ(found.slots, at("here"));
        EXPECT_FALSE(found.playersOwn);
    }
}

TEST_F(FolderSearchTest, AFolderThatCannotBeUsedIsNamed) {
    struct Case {
        const char* what;
        std::function<void(FolderSearch&)> change;
        std::string problem;  // a part of the message
    };
    // Each change breaks one part of a search that would otherwise succeed, so the message can be
    // traced to that part.
    const Case cases[] = {
        {"--dir of no folder", [&](FolderSearch& s) { s.dirOption = at("nowhere"); }, "--dir " + at("nowhere").string() + ": no such folder"},
        {"--dir of a file", [&](FolderSearch& s) { s.dirOption = at("installed") / "plyr.dat"; }, "no such folder"},
        {"no home at all", [](FolderSearch& s) { s.environment = {}; }, "neither XDG_DATA_HOME nor HOME is set"},
        {"nothing installed", [&](FolderSearch& s) { s.installed = at("nowhere"); },
         "nor installed in " + at("nowhere").string()},
        {"the program's place unknown", [](FolderSearch& s) { s.installed.clear(); }, "nor installed beside the program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderSearch s = search();
        c.change(s);
        const GameFolders found = findGameFolders(s);
        // The message is compared by a part of its text, so the words around it may change without
        // breaking the test.
        EXPECT_NE(found.problem.find(c.problem), std::string::npos) << found.problem;
        // A search that failed passes its message through unchanged, so a caller can check the
        // result of this one call for both steps.
        EXPECT_EQ(preparePlayersFolder(found), found.problem);  // nothing is made then
    }
    // Checked after all the cases, so it covers each of them: none has made the player's folder.
    EXPECT_FALSE(fs::exists(at("xdg") / "zem"));
}

TEST_F(FolderSearchTest, TheFirstStartMakesThePlayersFolderWithThreeEmptySlots) {
    const GameFolders folders = playersFolder();
    // The empty string means success. The test stops otherwise, since the slots read next would
    // not be there.
    ASSERT_EQ(preparePlayersFolder(folders), "");
    for (const char* slot : {"zem.sv1", "zem.sv2", "zem.sv3"}) {
        EXPECT_EQ(test::readText(folders.slots / slot), "an empty slot") << slot;
    }
    EXPECT_FALSE(fs::exists(folders.slots / "plyr.dat")) << "the installed data file is read where it is";
}

// The folder exists with one slot filled and two missing, so the same call has to fill the gaps
// and leave the saved character alone. The second call meets all three slots in place and must
// change nothing either.
TEST_F(FolderSearchTest, ASlotThatIsThereIsNeverOverwritten) {
    const GameFolders folders = playersFolder();
    fs::create_directories(folders.slots);
    writeFile(folders.slots / "zem.sv2", "a saved character");
    ASSERT_EQ(preparePlayersFolder(folders), "");
    ASSERT_EQ(preparePlayersFolder(folders), "");  // the next start
    EXPECT_EQ(test::readText(folders.slots / "zem.sv2"), "a saved character");
    EXPECT_EQ(test::readText(folders.slots / "zem.sv1"), "an empty slot");
    EXPECT_EQ(test::readText(folders.slots / "zem.sv3"), "an empty slot");
}

// Three obstacles in turn: a file where a parent folder should be, a file where the folder itself
// should be, and no empty slot to copy from.
TEST_F(FolderSearchTest, APlayersFolderThatCannotBeMadeOrUsedIsAMessage) {
    writeFile(at("a-file"), "");
    FolderSearch underAFile = search();
    // The search adds zem to this path, so a-file, a plain file, would have to be a folder two
    // levels up.
    underAFile.environment.xdgDataHome = (at("a-file") / "deeper").string();
    const std::string cannotMake = preparePlayersFolder(findGameFolders(underAFile));
    // rfind from position 0 gives 0 just when the message starts with this text. What follows the
    // last colon is the system's reason, which is left open.
    EXPECT_EQ(cannotMake.rfind("zem: cannot make the folder " + (at("a-file") / "deeper" / "zem").string() + ": ", 0), 0u)
        << cannotMake;

    const GameFolders folders = playersFolder();
    writeFile(folders.slots, "a file where the folder belongs");
    const std::string aFile = preparePlayersFolder(folders);
    EXPECT_EQ(aFile.rfind("zem: cannot make the folder " + folders.slots.string() + ": ", 0), 0u) << aFile;
    // Takes the blocking file away again, so the next call gets past making the folder and fails
    // at the empty slot instead.
    fs::remove(folders.slots);

    fs::remove(at("installed") / kEmptySlotName);
    const std::string noEmptySlot = preparePlayersFolder(folders);
    EXPECT_NE(noEmptySlot.find("cannot find the installed empty slot"), std::string::npos) << noEmptySlot;
    // With nothing to copy from, no slot file may be left behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folders.slots / "zem.sv1"));
}

// Whatever stands in a slot's place in the player's folder is left to the
// game to list as damaged; only the missing slots are made.
TEST_F(FolderSearchTest, OnlyMissingSlotsAreMadeAndSpecialFilesAreLeftToBeListedDamaged) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> planted{
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a folder", [this](const fs::path& p) { fs::create_symlink(at("installed"), p); }},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nothing-here", p); }},
    };
    // The paths found once are used for all the cases, although the folder they name is removed
    // and made again each time.
    const GameFolders folders = playersFolder();
    for (const auto& [what, plant] : planted) {
        SCOPED_TRACE(what);
        fs::remove_all(folders.slots);
        fs::create_directories(folders.slots);
        plant(folders.slots / "zem.sv2");
        // symlink_status looks at the link itself. A status that follows links would report the
        // link to nothing as not found and the link to a folder as a folder, and a replaced link
        // could pass unnoticed.
        const auto before = fs::symlink_status(folders.slots / "zem.sv2").type();
        EXPECT_EQ(preparePlayersFolder(folders), "");
        EXPECT_EQ(fs::symlink_status(folders.slots / "zem.sv2").type(), before);
        // An odd entry in the middle slot must not stop the work: the slots before and after it
        // are still made.
        EXPECT_EQ(test::readText(folders.slots / "zem.sv1"), "an empty slot");
        EXPECT_EQ(test::readText(folders.slots / "zem.sv3"), "an empty slot");
        if (std::string(what) != "a link to nothing") {
            // Opening a FIFO for reading normally waits for a writer, and there is none here, so
            // readSlot also has to return without waiting.
            EXPECT_EQ(readSlot(GameState{}, folders.slots / "zem.sv2").state, SlotState::Damaged);
        }
    }
}

// Many first starts at the same moment all start, and leave three whole
// empty slots, never a torn one.
TEST_F(FolderSearchTest, FirstStartsAtTheSameMomentAllStartWithWholeSlots) {
    const GameFolders folders = playersFolder();
    // Sixteen starts race in each of ten rounds, each round from a folder that isn't there, so
    // making the folder is part of the race too.
    for (int round = 0; round < 10; ++round) {
        fs::remove_all(folders.slots);
        // Sized before the threads start, so the elements stay in place while each thread writes
        // its message into its own one.
        std::vector<std::string> problems(16);
        std::vector<std::thread> starts;
        for (std::string& problem : problems) starts.emplace_back([&] { problem = preparePlayersFolder(folders); });
        // The messages and the files may be read once every thread has been joined; before that a
        // start could still be writing.
        for (std::thread& start : starts) start.join();
        for (const std::string& problem : problems) EXPECT_EQ(problem, "") << "round " << round;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folders.slots)) names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared. An exact match also shows that no temporary file was left.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"zem.sv1", "zem.sv2", "zem.sv3"})) << "round " << round;
        for (const std::string& name : names) EXPECT_EQ(test::readText(folders.slots / name), "an empty slot");
    }
}

// A small disk of its own, mounted for one test (only the superuser may).
class SmallDisk {
public:
    // Mounts a tmpfs of 64 KiB over the folder, making the folder first if need be. A failed mount
    // throws nothing: mounted() tells of it, and the test can skip itself with the reason.
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
        // errno is read straight after the mount, before another call can change it.
        if (!mounted_) reason_ = std::strerror(errno);
    }
    ~SmallDisk() {
        // Runs just for a mount that succeeded. MNT_DETACH takes the disk out of the tree at once,
        // even if something on it is still in use.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time when it was destroyed.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    // Takes up every byte left on the disk.
    void fill() const {
        const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        // Whole blocks fill the disk quickly, until a write fails; the loop of single bytes then
        // uses up what was too small for a block.
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    // Frees the room by removing the filler alone, so what a test made on the disk stays.
    void empty() const { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string reason_;
};

// A first start on a full disk makes no slot file at all, so the next start,
// with room again, makes all three whole.
TEST_F(FolderSearchTest, AFirstStartOnAFullDiskMakesTheSlotsWholeOrNotAtAll) {
    if (::geteuid() != 0) GTEST_SKIP() << "a full disk needs a small tmpfs, which only the superuser may mount";
    const GameFolders folders = playersFolder();
    // Covers the folder xdg, so the player's folder found above lies on the small disk. Being a
    // local of the test, it is unmounted before the fixture's scratch tree goes away.
    const SmallDisk disk(at("xdg"));
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disk.reason();
    // Made while there is still room, so the start fails at writing a slot and not at making the
    // folder.
    fs::create_directories(folders.slots);
    disk.fill();
    const std::string problem = preparePlayersFolder(folders);
    // The whole message is compared: the first slot is the one named, with the system's words for
    // a full disk.
    EXPECT_EQ(problem, "zem: cannot make the slot file " + (folders.slots / "zem.sv1").string() +
                           ": No space left on device");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folders.slots)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "no empty or half slot file, no temporary file";

    disk.empty();
    // Succeeds in the same folder, which shows that the failed start left nothing that would pass
    // for a slot already there.
    EXPECT_EQ(preparePlayersFolder(folders), "");
    for (const char* slot : {"zem.sv1", "zem.sv2", "zem.sv3"}) {
        EXPECT_EQ(test::readText(folders.slots / slot), "an empty slot") << slot;
    }
}

// Permissions bind every user but the superuser.
TEST_F(FolderSearchTest, APlayersFolderWithoutRightsIsAMessage) {
    // The superuser could write in spite of the mode set below, and no message would come.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may use any folder";
    const GameFolders folders = playersFolder();
    fs::create_directories(folders.slots);
    ::chmod(folders.slots.c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but make no file in it. The rights are
    // given back right after the call, before the check, so a failing check can't leave the folder
    // locked.
    const std::string problem = preparePlayersFolder(folders);
    ::chmod(folders.slots.c_str(), 0700);
    EXPECT_EQ(problem.rfind("zem: cannot use the folder " + folders.slots.string() + ": ", 0), 0u) << problem;
}

// Three kinds of start are described: one using the player's folder, one using the current folder,
// and one that would stop.
TEST_F(FolderSearchTest, TheHelpNamesTheFolderAStartWouldUse) {
    const std::string players = folderHelpText(playersFolder());
    EXPECT_NE(players.find("slot files in\n  " + (at("xdg") / "zem").string() + "\n"), std::string::npos) << players;
    EXPECT_NE(players.find("read plyr.dat from\n  " + at("installed").string() + "\n"), std::string::npos) << players;

    writeFile(at("here") / "plyr.dat", "data");
    FolderSearch fromHere = search();
    // The dot at the end must not show up in the text, so the path is tidied before it is printed.
    fromHere.current = at("here") / ".";
    const std::string here = folderHelpText(findGameFolders(fromHere));
    EXPECT_EQ(here, "Started here, the game would keep its slot files in\n  " + at("here").string() + "\n");

    FolderSearch homeless = search();
    // The folder here holds a data file by now and would be chosen, so the search that is to fail
    // starts in another one.
    homeless.current = at("xdg");
    homeless.environment = {};
    const std::string stopped = folderHelpText(findGameFolders(homeless));
    EXPECT_NE(stopped.find("would stop:\n  File not found: plyr.dat ("), std::string::npos) << stopped;
    // The reason is cut into lines at its blanks for a terminal of 80 columns.
    std::istringstream lines(stopped);
    // Puts the wrapped message together again: the heading is skipped, the indent of two blanks is
    // taken off each further line, and the lines are joined by one blank. The result must be the
    // search's own message, with no word lost or cut.
    std::string joined;
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(line.size(), 80u) << line;
        if (count == 0) continue;
        EXPECT_TRUE(line.starts_with("  ")) << line;
        joined += (count == 1 ? "" : " ") + line.substr(2);
    }
    // More than two lines means the heading and at least two lines of message, so the text really
    // was wrapped.
    EXPECT_GT(count, 2);
    EXPECT_EQ(joined, findGameFolders(homeless).problem);
}

TEST(InstalledDataFolder, IsFoundTheInstallsWayFromTheProgram) {
    // From the program's folder bin the way goes up one level and down into share/zem.
    EXPECT_EQ(installedDataFolder("/opt/zem/bin/zem"), fs::path("/opt/zem/share/zem"));
    // An unknown program path gives an empty folder, the case the search reports as not installed
    // beside the program.
    EXPECT_EQ(installedDataFolder(""), fs::path());
}

// build/zem, build/zem-sim and build/zem-data, not installed yet, read the
// files the build made, however the build folder is named on the way.
TEST(InstalledDataFolder, IsTheBuildsOwnFilesForAProgramOfTheBuildFolder) {
    const fs::path shipped(ZEM_SHIPPED_DIR);
    const fs::path build = shipped.parent_path();
    // The last path takes a detour through "..", so it has to be reduced before its folder can be
    // compared with the build's.
    for (const fs::path& program : {build / "zem", build / "zem-sim", build / "game" / ".." / "zem-data"}) {
        SCOPED_TRACE(program.string());
        EXPECT_EQ(installedDataFolder(program), shipped);
    }
    // A program elsewhere, even one in a folder below the build, is installed.
    EXPECT_EQ(installedDataFolder(build / "bin" / "zem"), (build / "share" / "zem").lexically_normal());
    // The folder has to hold what a first start needs: the data file and the empty slot the others
    // are copied from.
    EXPECT_TRUE(fs::exists(installedDataFolder(build / "zem") / "plyr.dat"));
    EXPECT_TRUE(fs::exists(installedDataFolder(build / "zem") / kEmptySlotName));
}

}  // namespace
}  // namespace zem
