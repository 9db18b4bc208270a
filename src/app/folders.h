#pragma once
// Where the game finds its files. In this order: the folder given with
// --dir; the folder it is started in, when that holds plyr.dat; otherwise
// the player's own folder ($XDG_DATA_HOME/zem, or ~/.local/share/zem), which
// keeps the slot files while the data file is read where it was installed.

#include <filesystem>
#include <optional>
#include <string>

namespace zem {

// The environment variables the search reads, as they were found.
struct FolderEnvironment {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
};

struct FolderSearch {
    std::optional<std::filesystem::path> dirOption;  // --dir DIR
    std::filesystem::path current{"."};              // where the game was started
    FolderEnvironment environment;
    std::filesystem::path installed;  // the installed data file's folder (may not exist)
};

struct GameFolders {
    std::filesystem::path slots;  // the slot files
    std::filesystem::path data;   // plyr.dat
    bool playersOwn = false;      // the player's folder: made, with empty slots, on first start
    std::string problem;          // why the game cannot start: empty when it can
};

inline constexpr const char* kEmptySlotName = "empty-slot.sv";

FolderEnvironment readFolderEnvironment();

// The player's own folder ($XDG_DATA_HOME/zem or ~/.local/share/zem), where
// an installed game keeps its slots; nothing when neither variable says.
std::optional<std::filesystem::path> playersOwnFolder(const FolderEnvironment& environment);

// The installed data file's folder for the program at `executable`: the same
// way from the program's folder as at install time (bin/ to share/zem/); for
// a program in the top of its build folder, the build's own files
// (build/shipped).
std::filesystem::path installedDataFolder(const std::filesystem::path& executable);
// The running program's own file ("" when the system does not say).
std::filesystem::path runningExecutable();

GameFolders findGameFolders(const FolderSearch& search);

// What keeps the game from starting with these folders, or "": the search's
// own problem, or, for the player's folder, one met while making it and its
// empty slots where there are none (a slot that is there is never touched).
std::string preparePlayersFolder(const GameFolders& folders);

// The line of --help that names the folder a start from here would use.
std::string folderHelpText(const GameFolders& folders);

}  // namespace zem
