// zem: the program. Reads the command line, then plays on the terminal it was
// started from and leaves that terminal as it found it, however it ends.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/folders.h"
#include "app/options.h"
#include "app/wiring.h"
#include "console/escaped.h"
#include "console/game_clock.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_guard.h"
#include "core/flow.h"
#include "core/records/game.h"

namespace {

// Messages go out through the C library: the C++ streams would set up their
// locale machinery at every start for a line the game rarely prints.
void tellError(const std::string& text) { std::fputs(text.c_str(), stderr); }

bool onTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

int play(const zem::CommandLine& commandLine, const zem::GameFolders& folders) {
    zem::SteadyClock steadyClock;
    // The game's time stands still while the terminal is too small to show it.
    zem::GameClock clock{steadyClock};
    zem::SeededRandom random{commandLine.seed ? *commandLine.seed : zem::seedFromTime()};
    zem::TerminalGuard guard;
    // Declared outside the try block: the guard's orderly restore closes it,
    // also on the way out of a failure.
    std::optional<zem::NcursesTerminal> terminal;
    try {
        terminal.emplace(clock, guard.events());
        clock.follow(*terminal);
        guard.arm(terminal->undoSequence(), [&terminal] { terminal->close(); });
        zem::Game game{zem::Services{*terminal, *terminal, clock, random}, zem::operationsFor(commandLine)};
        game.folder = folders.slots;
        game.dataFolder = folders.data;
        const int status = zem::runGame(game);
        guard.restore();
        return status;
    } catch (const zem::FatalError& error) {
        // The game's own reasons (a missing or damaged data file) read as
        // the game words them, on the restored terminal; text quoted from
        // the file cannot act on the terminal.
        guard.restore();
        tellError(zem::escapedText(error.what()) + '\n');
    } catch (const std::exception& error) {
        guard.restore();
        tellError("zem: " + std::string(error.what()) + '\n');
    } catch (...) {
        guard.restore();
        tellError("zem: stopped by an unexpected failure\n");
    }
    return 1;
}

// Help and version go to standard output; a failed write (a full disk, a
// closed pipe) is an error, not a success.
int printAnswer(const zem::CommandLine& commandLine) {
    const std::string& text = commandLine.text;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written) return commandLine.exitStatus;
    const int error = errno;
    tellError("zem: cannot write to standard output: " + std::string(std::strerror(error)) + '\n');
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
            tellError(commandLine.text);
            return commandLine.exitStatus;
        case zem::CommandLine::Action::Play:
            break;
    }
    if (!onTerminal()) {
        tellError("zem: standard input and output must be a terminal\n");
        return 1;
    }
    const zem::GameFolders folders = gameFolders(commandLine);
    if (const std::string problem = zem::preparePlayersFolder(folders); !problem.empty()) {
        tellError(problem + '\n');
        return 1;
    }
    return play(commandLine, folders);
}
