// zem-data: packs, unpacks and checks the game's data file and slot files,
// for the people who write data files.
//
//   zem-data pack SOURCE OUTPUT   readable text, one item per line -> scrambled file
//   zem-data unpack FILE          scrambled file -> readable text on standard output
//   zem-data check FILE           reads a data or slot file as the game does, reports findings

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/folders.h"
#include "console/escaped.h"
#include "core/records/game.h"
#include "data/data_check.h"
#include "data/data_tool.h"
#include "data/file_write.h"
#include "data/items.h"
#include "data/loader.h"
#include "menu/slot_file.h"

namespace {

// Every command function returns one of these three values and main passes it on unchanged as the
// exit status, so a script can tell a file with findings from one that could not be read. Printed
// help and a finished pack or unpack count as kSound too; only the two check functions return
// kFindings.
constexpr int kSound = 0;
constexpr int kFindings = 1;
constexpr int kRefused = 2;

// The help texts are plain literals: the exit statuses, limits and file names in them are typed by
// hand and do not follow the constants or tables they describe, so a change there has to be
// repeated here.
constexpr const char* kToolHelp =
    "zem-data - packs, unpacks and checks the data file of zem\n"
    "\n"
    "usage: zem-data COMMAND [ARGUMENTS]\n"
    "\n"
    "commands:\n"
    "  pack SOURCE OUTPUT   scramble readable text (one item per line) into a file\n"
    "  unpack FILE          print a data file or a slot file as readable text\n"
    "  check FILE           what the game would find wrong with a data or slot file\n"
    "\n"
    "zem-data COMMAND --help shows more about a command. The commands take no\n"
    "other options; \"--\" before a file name that begins with \"-\" says so.\n";

constexpr const char* kPackHelp =
    "usage: zem-data pack SOURCE OUTPUT\n"
    "\n"
    "Writes every line of SOURCE as one item of OUTPUT: a double quote, the line\n"
    "scrambled, a double quote, CR LF. Blanks at the ends of a line are kept (a\n"
    "slot's class item is 150 characters). Lines may hold the printable characters\n"
    "only. Exit status 0 when OUTPUT is written, 2 otherwise.\n";

constexpr const char* kUnpackHelp =
    "usage: zem-data unpack FILE\n"
    "\n"
    "Prints every item of FILE unscrambled, one per line, in file order and nothing\n"
    "else, so that packing the output gives back a file written by pack. An item\n"
    "that is not scrambled (such as a plain separator) is printed as it stands.\n"
    "Exit status 0, or 2 when FILE cannot be read.\n";

constexpr const char* kCheckHelp =
    "usage: zem-data check FILE\n"
    "\n"
    "Reads FILE as the game reads plyr.dat and reports each finding as\n"
    "FILE:LINE: text: the tables' capacity (3 classes, 25 entries per class, 15\n"
    "spell levels, 25 weapons, 16-bit numbers), a melee (kind 1) and a missile\n"
    "(kind 2) entry in every class with the melee ones first, entries that name a\n"
    "weapon of the weapon list, spell names of the catalogue, a first experience\n"
    "threshold above 0, weapon values of seven numbers, creation lists that fit\n"
    "row 4 and give every entry a one-letter key, and items that look shifted by\n"
    "a missing or extra item. Findings the game would refuse the file for are\n"
    "marked so.\n"
    "Warnings (FILE:LINE: warning: text) are for what the game plays but may keep\n"
    "its players waiting, such as more than 10 attacks.\n"
    "\n"
    "A FILE named like a slot (zem.sv1, or any name ending in .sv or .sv and\n"
    "digits) is read as a slot file: each reason the game would list it as damaged\n"
    "is reported on its line, or that it is sound or empty. Its class and weapon\n"
    "positions are checked against the data file the game reads with that slot:\n"
    "the plyr.dat beside it, or, for a slot in the player's own folder\n"
    "($XDG_DATA_HOME/zem or ~/.local/share/zem), the installed one.\n"
    "\n"
    "Exit status 0 for a sound file (warnings allowed) or slot, 1 with findings,\n"
    "2 when FILE cannot be read.\n";

// Hands back the status as well as printing, so that a caller can complain and leave in one return
// statement.
int refuse(const std::string& message) {
    std::cerr << "zem-data: " << message << '\n';
    return kRefused;
}

// A command line that makes no sense: the complaint, and where to read more.
int refuseUsage(const std::string& message, std::string_view helpFor = "zem-data") {
    std::cerr << "zem-data: " << message << "\nTry '" << helpFor << " --help'.\n";
    return kRefused;
}

// "--verbose", "-x": no command takes options besides --help ("-" alone and
// what follows "--" are file names).
bool isOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

// The argument is escaped before it is quoted, because it is echoed to a terminal and may hold any
// bytes the shell let through.
std::string quotedArgument(std::string_view arg) { return "'" + zem::escapedText(arg) + "'"; }

// Looks no further than "--", so "unpack -- --help" means a file called --help. main asks this
// before it looks at options or counts arguments, so help is given even on a line that is
// otherwise wrong.
bool wantsHelp(const std::vector<std::string_view>& args) {
    for (std::string_view arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

// Written as the game writes its slots: a temporary file of its own, made
// exclusively and never through a link, renamed over the output, so a
// failed write leaves no half file and a planted link is never followed.
// Empty when written, else the system's reason.
std::string writeFile(const std::string& path, const std::string& contents) {
    const std::error_code error = zem::writeFileWhole(path, contents);
    return error ? error.message() : std::string();
}

// The file whole, or the reason it cannot be had (no FIFO, device or huge
// file is ever read).
std::optional<std::string> readInput(const std::string& path, std::string& reason) {
    zem::FileReading reading = zem::readRegularFile(path, zem::kLargestDataFile);
    if (reading.outcome == zem::FileReading::Read) return std::move(reading.contents);
    // The reason is set only on failure; after a success the caller's string is as it was.
    reason = "cannot read " + path + ": " +
             (reading.outcome == zem::FileReading::Missing ? std::string("no such file") : reading.reason);
    return std::nullopt;
}

// The source is read and packed whole before the output is touched, so a source that is missing or
// refused leaves an existing output file as it was.
int pack(const std::string& source, const std::string& output) {
    std::string reason;
    const std::optional<std::string> text = readInput(source, reason);
    if (!text) return refuse(reason);
    const zem::PackResult packed = zem::packItems(*text);
    if (packed.error) return refuse(source + ": " + *packed.error);
    if (const std::string failure = writeFile(output, packed.output); !failure.empty())
        return refuse("cannot write " + output + ": " + failure);
    return kSound;
}

int unpack(const std::string& path) {
    std::string reason;
    std::optional<std::string> contents = readInput(path, reason);
    if (!contents) return refuse(reason);
    // Printed raw, unlike the lines of a check, and with nothing added: escaping or an extra line
    // would change the items when the text is packed again.
    std::cout << zem::unpackItems(std::move(*contents)) << std::flush;
    return kSound;
}

// "zem.sv1", "empty-slot.sv": the names slot files go by.
bool namedLikeASlot(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // The search starts at index 3, just past ".sv", and accepts digits only. For ".sv12" it finds
    // nothing else and the name is a slot's; ".sv" has nothing left to search and passes too;
    // ".svg" stops at the g and fails. A name like "zem.sv1.bak" has the extension ".bak" and is
    // read as a data file.
    return extension.starts_with(".sv") && extension.find_first_not_of("0123456789", 3) == std::string::npos;
}

void printLines(const std::vector<std::string>& lines) {
    // Findings can quote text from the file being checked, so each line is escaped here, in one
    // place, and callers pass lines without a line end, which is added after the escaping.
    for (const std::string& line : lines) std::cout << zem::escapedText(line) << '\n';
    std::cout << std::flush;
}

// The data file the game reads with a slot: the one beside it, or, for a
// slot in the player's own folder, the installed one.
std::filesystem::path dataFileFor(const std::string& slotPath) {
    std::filesystem::path folder = std::filesystem::path(slotPath).parent_path();
    // A bare "zem.sv1" has an empty parent path, which equivalent below could not look up; "."
    // names the same folder.
    if (folder.empty()) folder = ".";
    const std::filesystem::path beside = folder / zem::kDataFileName;
    std::error_code error;
    // symlink_status does not follow links, so a plyr.dat that is a dangling link still counts as
    // present, and reading it then fails with a reason instead of the installed file quietly
    // taking its place.
    if (std::filesystem::exists(std::filesystem::symlink_status(beside, error))) return beside;
    const std::optional<std::filesystem::path> own = zem::playersOwnFolder(zem::readFolderEnvironment());
    const std::filesystem::path installed = zem::installedDataFolder(zem::runningExecutable());
    // equivalent compares the folders themselves and not their spelling, so a relative path or a
    // link to the player's folder matches as well. With the error argument a folder that does not
    // exist gives false instead of an exception.
    if (own && !installed.empty() && std::filesystem::equivalent(folder, *own, error)) {
        return installed / zem::kDataFileName;
    }
    // Returned even though nothing is there, so that the reader's complaint names the place where
    // the file was expected.
    return beside;
}

// The classes of the data file the game reads with a slot, or why there are none.
std::optional<zem::GameState> classesFor(const std::string& slotPath, std::string& reason) {
    const std::filesystem::path dataPath = dataFileFor(slotPath);
    std::optional<std::string> contents = readInput(dataPath.string(), reason);
    if (!contents) return std::nullopt;
    zem::GameState state;
    try {
        // Loading reports a bad file by throwing; it is caught here because a slot can still be
        // checked in part without its classes. The half-filled state is dropped with the return.
        zem::loadGameDataText(state, std::move(*contents), dataPath.string());
    } catch (const zem::FatalError& error) {
        const std::string message = error.what();
        // Without a line break find gives npos, and substr then keeps the whole message.
        reason = message.substr(0, message.find('\n'));  // what is wrong, not what to do
        return std::nullopt;
    }
    return state;
}

int checkSlot(const std::string& path, std::string contents) {
    std::vector<std::string> lines;
    std::string reason;
    const std::optional<zem::GameState> classes = classesFor(path, reason);
    // Missing classes do not stop the check: the line says what is left out, and the exit status
    // still depends on the slot alone.
    if (!classes) lines.push_back(path + ": the class and the weapon positions are not checked (" + reason + ")");
    // A null pointer stands for "no classes"; otherwise it points into the local optional, which
    // lives until the function returns.
    const zem::SlotCheck check = zem::checkSlotText(classes ? &*classes : nullptr, std::move(contents));
    for (const zem::SlotFinding& finding : check.findings)
        lines.push_back(zem::onLine(path, finding.line, finding.message));
    const zem::SlotRecord& r = check.record;
    if (check.state == zem::SlotState::Empty) lines.push_back(path + ": an empty slot, holding no character");
    if (check.state == zem::SlotState::Holding) {
        // The class item is padded with blanks to a fixed width, so it is trimmed to fit inside
        // the brackets.
        lines.push_back(path + ": a sound slot, holding " + r.name + " (" + zem::trimBlanks(r.className) + " lvl" +
                        r.levelItem + ")");
    }
    printLines(lines);
    // An empty slot is as good as a holding one here; only a damaged one gives status 1.
    return check.state == zem::SlotState::Damaged ? kFindings : kSound;
}

// The file is read before its name decides how it is checked, so an unreadable one gives status 2
// whether it is a slot or a data file.
int check(const std::string& path) {
    std::string reason;
    std::optional<std::string> contents = readInput(path, reason);
    if (!contents) return refuse(reason);
    if (namedLikeASlot(path)) return checkSlot(path, std::move(*contents));
    const zem::CheckReport report = zem::checkReport(std::move(*contents), path);
    printLines(report.lines);
    return report.sound ? kSound : kFindings;
}

struct Command {
    std::string_view name;
    // The exact number of file names the command takes, counted after a "--" has been removed.
    std::size_t arguments;
    const char* help;
};

// main finds a command here but picks its function by name further down, where whatever is not
// pack or unpack runs check; a new row needs its own branch there.
constexpr Command kCommands[] = {
    {"pack", 2, kPackHelp},
    {"unpack", 1, kUnpackHelp},
    {"check", 1, kCheckHelp},
};

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return refuseUsage("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kToolHelp;
        return kSound;
    }
    // Tested before the table so that "-x" is called an unknown option and not an unknown command.
    // A lone "-" is no option and falls through to the last line.
    if (isOption(args[0])) return refuseUsage("unknown option " + quotedArgument(args[0]));
    for (const Command& command : kCommands) {
        if (args[0] != command.name) continue;
        const std::string helpFor = "zem-data " + std::string(command.name);
        std::vector<std::string_view> rest(args.begin() + 1, args.end());
        if (wantsHelp(rest)) {
            std::cout << command.help;
            return kSound;
        }
        // With no "--" this is the end of the list, and all the arguments are searched for
        // options.
        const auto optionsEnd = std::find(rest.begin(), rest.end(), "--");
        const auto option = std::find_if(rest.begin(), optionsEnd, isOption);
        if (option != optionsEnd) return refuseUsage("unknown option " + quotedArgument(*option), helpFor);
        // Erasing invalidates both iterators, so it comes after their last use. Only the first
        // "--" goes: from "unpack -- -x.txt" the one argument "-x.txt" is left, and a second "--"
        // would count as a file name.
        if (optionsEnd != rest.end()) rest.erase(optionsEnd);
        // This exact count is what makes rest[0], and rest[1] for pack, valid below.
        if (rest.size() != command.arguments) {
            return refuseUsage(std::string(command.name) + " takes " + std::to_string(command.arguments) +
                                   (command.arguments == 1 ? " argument" : " arguments"),
                               helpFor);
        }
        const std::string first(rest[0]);
        if (command.name == "pack") return pack(first, std::string(rest[1]));
        if (command.name == "unpack") return unpack(first);
        return check(first);
    }
    return refuseUsage("unknown command " + quotedArgument(args[0]));
}
