#pragma once
// The command line: what the player asked for, decided before the terminal
// is touched, so help and errors work from any shell or script.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

struct CommandLine {
    enum class Action {
        Play,         // start the game
        ShowHelp,     // print `text` on standard output and leave
        ShowVersion,  // print `text` on standard output and leave
        Refuse,       // print `text` on standard error and leave
    };
    Action action = Action::Play;
    std::optional<std::uint64_t> seed;  // a fixed seed makes a game repeatable
    bool fadeTitle = true;              // false: the title's credit line shows at once
    std::optional<std::string> dir;     // --dir: the folder of the data file and the slots
    std::optional<std::string> record;  // --record: the file the game is recorded into
    std::optional<std::string> replay;  // --replay: the recording played back
    bool watch = false;                 // --watch: the replay in the terminal, at its speed; or a joined game watched
    std::optional<std::string> host;    // --host [NAME]: the game hosted for a second terminal
    std::optional<std::string> join;    // --join [NAME]: the hosted game joined
    bool log = false;                   // --log: the replay's message log instead of its screen
    std::string text;
    int exitStatus = 0;  // for every action but Play
};

// The arguments after the program name, read in order: help or version ends
// the reading at once, so does the first argument that makes no sense.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string usageText();

}  // namespace zem
