// zem: the program. Reads the command line, then plays on the terminal it was
// started from and leaves that terminal as it found it, however it ends.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app/folders.h"
#include "app/options.h"
#include "app/wiring.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_guard.h"
#include "core/flow.h"
#include "core/records/game.h"

namespace {

bool onTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

int play(std::optional<std::uint64_t> seed, const zem::GameFolders& folders) {
    zem::SteadyClock clock;
    zem::SeededRandom random{seed ? *seed : zem::seedFromTime()};
    zem::TerminalGuard guard;
    // Declared outside the try block: the guard's orderly restore closes it,
    // also on the way out of a failure.
    std::optional<zem::NcursesTerminal> terminal;
    try {
        terminal.emplace(clock, guard.events());
        guard.arm(terminal->undoSequence(), [&terminal] { terminal->close(); });
        zem::Game game{zem::Services{*terminal, *terminal, clock, random}, zem::standardOperations()};
        game.folder = folders.slots;
        game.dataFolder = folders.data;
        const int status = zem::runGame(game);
        guard.restore();
        return status;
    } catch (const zem::FatalError& error) {
        // The game's own reasons (a missing or damaged data file) read as
        // the game words them, on the restored terminal.
        guard.restore();
        std::cerr << error.what() << '\n';
    } catch (const std::exception& error) {
        guard.restore();
        std::cerr << "zem: " << error.what() << '\n';
    } catch (...) {
        guard.restore();
        std::cerr << "zem: stopped by an unexpected failure\n";
    }
    return 1;
}

// Help and version go to standard output; a failed write (a full disk, a
// closed pipe) is an error, not a success.
int printAnswer(const zem::CommandLine& commandLine) {
    std::cout << commandLine.text << std::flush;
    if (std::cout) return commandLine.exitStatus;
    const int error = errno;
    std::cerr << "zem: cannot write to standard output: " << std::strerror(error) << '\n';
    return 1;
}

// The folders a start from here would use (see app/folders.h).
zem::GameFolders gameFolders(const zem::CommandLine& commandLine) {
    zem::FolderSearch search;
    if (commandLine.dir) search.dirOption = *commandLine.dir;
    search.environment = zem::readFolderEnvironment();
    search.installed = zem::installedDataFolder(zem::runningExecutable());
    return zem::findGameFolders(search);
}

zem::CommandLine withFolderHelp(zem::CommandLine help) {
    help.text += "\n" + zem::folderHelpText(gameFolders(help));
    return help;
}

}  // namespace

int main(int argc, char* argv[]) {
    const zem::CommandLine commandLine = zem::parseCommandLine(argc, argv);
    switch (commandLine.action) {
        case zem::CommandLine::Action::ShowHelp:
            return printAnswer(withFolderHelp(commandLine));
        case zem::CommandLine::Action::ShowVersion:
            return printAnswer(commandLine);
        case zem::CommandLine::Action::Refuse:
            std::cerr << commandLine.text << std::flush;
            return commandLine.exitStatus;
        case zem::CommandLine::Action::Play:
            break;
    }
    if (!onTerminal()) {
        std::cerr << "zem: standard input and output must be a terminal\n";
        return 1;
    }
    const zem::GameFolders folders = gameFolders(commandLine);
    if (const std::string problem = zem::preparePlayersFolder(folders); !problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
    }
    return play(commandLine.seed, folders);
}
