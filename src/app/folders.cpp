// Where the game's files are found: the folder given with --dir, the folder it
// starts in when that holds plyr.dat, or the player's own folder, made ready
// on the first start.
#include "app/folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/escaped.h"
#include "data/file_write.h"
#include "data/items.h"
#include "data/loader.h"
#include "menu/slot_file.h"

namespace zem {

namespace {

std::string shown(const std::filesystem::path& folder) { return escapedText(folder.string()); }

// The folder from the root, as a player would type it.
std::filesystem::path fromRoot(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) return folder;
    return whole.has_filename() || whole == whole.root_path() ? whole : whole.parent_path();
}

// Whatever stands there under the data file's name counts: the loader then
// says what is wrong with it (a FIFO, a folder) rather than the search
// passing it by for another folder.
bool holdsDataFile(const std::filesystem::path& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::exists(std::filesystem::symlink_status(folder / kDataFileName, error));
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A relative or empty XDG_DATA_HOME is to be ignored, as for every program
// that follows the convention.
std::optional<std::filesystem::path> playersDataHome(const FolderEnvironment& environment) {
    if (environment.xdgDataHome && std::filesystem::path(*environment.xdgDataHome).is_absolute()) {
        return std::filesystem::path(*environment.xdgDataHome);
    }
    if (environment.home && !environment.home->empty()) {
        return std::filesystem::path(*environment.home) / ".local" / "share";
    }
    return std::nullopt;
}

// The game's own words for a missing data file, and where it looked.
std::string notFound(const std::string& where) {
    return std::string("File not found: ") + kDataFileName + " (not in the current folder, " + where +
           "; start the game in a folder that holds it, or give --dir DIR)";
}

GameFolders givenFolder(const std::filesystem::path& folder) {
    GameFolders result{folder, folder, false, ""};
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        result.problem = "zem: --dir " + shown(folder) + ": no such folder";
    return result;
}

GameFolders playersFolder(const FolderSearch& search) {
    GameFolders result;
    result.playersOwn = true;
    result.data = search.installed;
    const std::optional<std::filesystem::path> own = playersOwnFolder(search.environment);
    if (!own) {
        result.problem = notFound("and no folder of the player's own, as neither XDG_DATA_HOME nor HOME is set");
        return result;
    }
    result.slots = *own;
    if (!holdsDataFile(search.installed)) {
        const std::string where = search.installed.empty() ? "beside the program" : "in " + shown(search.installed);
        result.problem = notFound("nor installed " + where);
    }
    return result;
}

// A message of the help, indented and cut into lines of 80 columns at its
// blanks (a word too long for a line, such as a long path, stands alone).
std::string wrapped(const std::string& text) {
    constexpr std::size_t kWidth = 80;
    const std::string indent = "  ";
    std::string result;
    std::string line = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            result += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    return result + line + "\n";
}

std::string failure(const std::string& what, const std::filesystem::path& path, const std::string& reason) {
    return "zem: cannot " + what + " " + shown(path) + ": " + reason;
}

}  // namespace

FolderEnvironment readFolderEnvironment() { return {variable("XDG_DATA_HOME"), variable("HOME")}; }

std::optional<std::filesystem::path> playersOwnFolder(const FolderEnvironment& environment) {
    const std::optional<std::filesystem::path> dataHome = playersDataHome(environment);
    if (!dataHome) return std::nullopt;
    return *dataHome / "zem";
}

std::filesystem::path installedDataFolder(const std::filesystem::path& executable) {
    if (executable.empty()) return {};
    // The programs of a build are not installed yet: the files the build made
    // stand in for the installed ones, so that build/zem plays from anywhere.
    std::error_code error;
    if (std::filesystem::equivalent(executable.parent_path(), ZEM_BUILD_DIR, error)) return ZEM_BUILT_DATA_DIR;
    return (executable.parent_path() / ZEM_DATA_FROM_BINARY).lexically_normal();
}

std::filesystem::path runningExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : executable;
}

GameFolders findGameFolders(const FolderSearch& search) {
    if (search.dirOption) return givenFolder(*search.dirOption);
    if (holdsDataFile(search.current)) return {search.current, search.current, false, ""};
    return playersFolder(search);
}

std::string preparePlayersFolder(const GameFolders& folders) {
    if (!folders.problem.empty() || !folders.playersOwn) return folders.problem;
    std::error_code error;
    std::filesystem::create_directories(folders.slots, error);
    if (error) return failure("make the folder", folders.slots, error.message());
    if (::access(folders.slots.c_str(), R_OK | W_OK | X_OK) != 0) {
        return failure("use the folder", folders.slots, std::strerror(errno));
    }
    const std::filesystem::path emptySlot = folders.data / kEmptySlotName;
    const FileReading empty = readRegularFile(emptySlot, kLargestSlotFile);
    if (empty.outcome != FileReading::Read) {
        return failure("find the installed empty slot", emptySlot,
                       empty.outcome == FileReading::Missing ? "no such file" : empty.reason);
    }
    // Only a slot that is missing is made: whatever stands there holds a
    // character, or will, or is listed as damaged, and is never touched.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::filesystem::path made = folders.slots / slotFileName(slot);
        if (std::filesystem::symlink_status(made, error).type() != std::filesystem::file_type::not_found) continue;
        // Written whole or not at all (a full disk leaves no empty file that
        // every later start would keep), and never over a slot that another
        // game, started at the same moment, has made meanwhile.
        error = writeFileWhole(made, empty.contents, storageThatNeverReplaces());
        if (error && error != std::errc::file_exists) return failure("make the slot file", made, error.message());
    }
    return "";
}

std::string folderHelpText(const GameFolders& folders) {
    if (folders.slots.empty()) return "Started here, the game would stop:\n" + wrapped(folders.problem);
    std::string text =
        "Started here, the game would keep its slot files in\n  " + shown(fromRoot(folders.slots)) + "\n";
    if (folders.playersOwn) text += "and read plyr.dat from\n  " + shown(folders.data) + "\n";
    if (!folders.problem.empty()) text += "but it would stop:\n" + wrapped(folders.problem);
    return text;
}

}  // namespace zem
