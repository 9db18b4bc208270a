// zem: the program. Reads the command line, then plays on the terminal it was
// started from and leaves that terminal as it found it, however it ends.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/duel_guest.h"
#include "app/duel_host.h"
#include "app/duel_socket.h"
#include "app/folders.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/replay.h"
#include "console/escaped.h"
#include "console/game_clock.h"
#include "console/log_window.h"
#include "console/system.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_guard.h"
#include "core/flow.h"
#include "core/records/game.h"

namespace {

// Messages go out through the C library: the C++ streams would set up their
// locale machinery at every start for a line the game rarely prints.
void tellError(const std::string& text) { std::fputs(text.c_str(), stderr); }

// A message of the game's, line by line: text quoted from a file shows
// escaped, and the message keeps its own lines.
std::string shownMessage(const std::string& text) {
    std::string shown;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        shown += zem::escapedText(std::string_view(text).substr(start, end - start)) + '\n';
    }
    return shown + zem::escapedText(std::string_view(text).substr(start));
}

bool onTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

// What a start plays besides the game itself: a recording made as it goes,
// or a recording watched.
struct Session {
    std::uint64_t seed = 0;
    bool fadeTitle = true;
    std::FILE* recordInto = nullptr;
    const zem::Recording* watched = nullptr;
    zem::DuelHost* host = nullptr;  // a hosted game's socket
};

// A hosted game shows every screen to the programs joined and takes player
// 2's keys from them.
struct HostedGame {
    zem::DuelDisplay display;
    zem::DuelKeys keys;
    HostedGame(zem::NcursesTerminal& terminal, zem::LogWindow& window, zem::DuelHost& host, zem::Clock& clock)
        : display(window, host), keys(window, host, display, clock) {
        terminal.alsoWakeOn(host.wakeDescriptor());
    }
};

// The key source the game reads: the terminal's, recorded or replaced by the
// recorded keys.
struct SessionKeys {
    std::optional<zem::RecordingKeys> recorder;
    std::optional<zem::WatchedKeys> watcher;

    zem::KeySource& over(zem::KeySource& terminal, zem::Clock& clock, const Session& session, HostedGame* hosted) {
        if (session.recordInto) {
            recorder.emplace(terminal, clock, session.recordInto);
            if (hosted) recorder->namePlayers([hosted] { return hosted->keys.lastPlayer(); });
            return *recorder;
        }
        if (session.watched) return watcher.emplace(*session.watched, clock, terminal);
        return terminal;
    }
    // The end of the recording, once the game has ended.
    void finish() {
        if (recorder && !recorder->finish()) tellError("zem: the recording could not be written whole\n");
    }
};

int play(const Session& session, const zem::GameFolders& folders) {
    zem::SteadyClock steadyClock;
    // The game's time stands still while the terminal is too small to show it.
    zem::GameClock clock{steadyClock};
    zem::SeededRandom random{session.seed};
    zem::TerminalGuard guard;
    // Declared outside the try block: the guard's orderly restore closes it,
    // also on the way out of a failure.
    std::optional<zem::NcursesTerminal> terminal;
    std::optional<HostedGame> hosted;
    SessionKeys keys;
    try {
        terminal.emplace(clock, guard.events());
        guard.arm(terminal->undoSequence(), [&terminal] { terminal->close(); });
        // Ctrl-P shows the message log over this terminal only: a hosted
        // game shares the game's screens, not the log's.
        zem::LogWindow window{*terminal, *terminal, clock, &terminal->keyboardAlone()};
        zem::Display* display = &window;
        zem::KeySource* terminalKeys = &window;
        if (session.host) {
            hosted.emplace(*terminal, window, *session.host, clock);
            display = &hosted->display;
            terminalKeys = &hosted->keys;
            zem::showHostInvitation(*display, *terminalKeys, *session.host);
        }
        clock.follow(*display);
        zem::Game game{zem::Services{*display, keys.over(*terminalKeys, clock, session, hosted ? &*hosted : nullptr),
                                     clock, random}};
        game.fadeTitle = session.fadeTitle;
        window.show(game.keepLog());
        if (hosted) {
            hosted->display.attach(game.state);
            hosted->keys.attach(game.state);
        }
        game.folder = folders.slots;
        game.dataFolder = folders.data;
        const int status = zem::runGame(game);
        guard.restore();
        keys.finish();
        return status;
    } catch (const zem::WatchStopped&) {
        guard.restore();
        return 0;
    } catch (const zem::FatalError& error) {
        // The game's own reasons (a missing or damaged data file) read as
        // the game words them, on the restored terminal; text quoted from
        // the file cannot act on the terminal.
        guard.restore();
        keys.finish();
        tellError(shownMessage(error.what()) + '\n');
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

// The recording asked for, checked against the data file it would play
// with; nullopt, after saying why, when it cannot be played.
std::optional<zem::Recording> recordingToReplay(const zem::CommandLine& commandLine, const zem::GameFolders& folders) {
    try {
        zem::Recording recording = zem::loadRecording(*commandLine.replay);
        const std::string mismatch = zem::dataFileMismatch(recording, folders);
        if (mismatch.empty()) return recording;
        tellError("zem: cannot replay " + zem::escapedText(*commandLine.replay) + ": " + mismatch + '\n');
    } catch (const zem::DamagedRecording& damage) {
        tellError("zem: " + zem::escapedText(damage.what()) + '\n');
    }
    return std::nullopt;
}

// A replay without a terminal: the final screen, or the message log, on
// standard output.
int replayHeadless(const zem::Recording& recording, const zem::GameFolders& folders, bool log) {
    const zem::ReplayResult result = zem::replayHeadless(recording, folders.slots, folders.data);
    zem::CommandLine answer;
    answer.text = log ? result.log : result.screen;
    answer.exitStatus = result.status;
    if (!result.problem.empty()) tellError("zem: " + shownMessage(result.problem) + '\n');
    return printAnswer(answer);
}

}  // namespace

int main(int argc, char* argv[]) {
    const zem::CommandLine commandLine = zem::parseCommandLine(argc, argv);
    switch (commandLine.action) {
        case zem::CommandLine::Action::ShowHelp: return printAnswer(withFolderHelp(commandLine));
        case zem::CommandLine::Action::ShowVersion: return printAnswer(commandLine);
        case zem::CommandLine::Action::Refuse: tellError(commandLine.text); return commandLine.exitStatus;
        case zem::CommandLine::Action::Play: break;
    }
    const bool headless = commandLine.replay && !commandLine.watch;
    if (!headless && !onTerminal()) {
        tellError("zem: standard input and output must be a terminal\n");
        return 1;
    }
    // A joined game is the host's: this program keeps no files of its own.
    if (commandLine.join) return zem::joinDuel(*commandLine.join, commandLine.watch);
    zem::GameFolders folders = gameFolders(commandLine);
    // A replay without --dir plays on copies of the slots: whatever the
    // recorded game saved writes nothing of the player's.
    std::optional<zem::SlotCopies> copies;
    if (commandLine.replay && !commandLine.dir && folders.problem.empty()) {
        copies.emplace(folders);
        if (!copies->problem().empty()) {
            tellError("zem: " + zem::escapedText(copies->problem()) + '\n');
            return 1;
        }
        folders = copies->folders();
    }
    if (const std::string problem = zem::preparePlayersFolder(folders); !problem.empty()) {
        tellError(problem + '\n');
        return 1;
    }
    Session session;
    std::optional<zem::Recording> replayed;
    if (commandLine.replay) {
        replayed = recordingToReplay(commandLine, folders);
        if (!replayed) return zem::kReplayRefused;
        if (headless) return replayHeadless(*replayed, folders, commandLine.log);
        session.seed = replayed->seed;
        session.fadeTitle = replayed->fadeTitle;
        session.watched = &*replayed;
        return play(session, folders);
    }
    session.seed = commandLine.seed ? *commandLine.seed : zem::seedFromTime();
    session.fadeTitle = commandLine.fadeTitle;
    // The socket's own clock bounds how fast a guest may send.
    zem::SteadyClock socketClock;
    std::unique_ptr<zem::DuelHost> host;
    if (commandLine.host) {
        try {
            host = std::make_unique<zem::DuelHost>(zem::duelFolderHere(), *commandLine.host, socketClock);
        } catch (const zem::DuelSetupError& error) {
            tellError("zem: " + zem::escapedText(error.what()) + '\n');
            return 1;
        }
        session.host = host.get();
    }
    if (commandLine.record) {
        zem::Recording head;
        head.seed = session.seed;
        head.dataChecksum = zem::dataFileChecksum(folders);
        head.fadeTitle = session.fadeTitle;
        std::string problem;
        session.recordInto = zem::startRecordingFile(*commandLine.record, head, folders, problem);
        if (!session.recordInto) {
            tellError("zem: " + zem::escapedText(problem) + '\n');
            return 1;
        }
    }
    const int status = play(session, folders);
    if (session.recordInto) std::fclose(session.recordInto);
    return status;
}
