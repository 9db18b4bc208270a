// The command line read into what the player asked for (play, a seed, --dir,
// --no-fade, help, version), and the usage text.
#include "app/options.h"

#include <charconv>

#include "app/duel_socket.h"
#include "console/escaped.h"
#include "core/records/game.h"
#include "core/title.h"

namespace zem {

namespace {

// Turns the program's arguments into one CommandLine in a single pass from left to right, then
// checks whether the options go together. The readers of options with values share the index `i`
// with the loop and move it past a value taken from the next argument; they fill `result` in place
// and return something only to refuse. A refusal is itself a CommandLine, with the message and
// exit status in it, so the caller handles it like any other answer. Clashes wait until the last
// argument is read, so the order of the options does not matter to them.
constexpr int kUsageError = 2;
constexpr std::string_view kSeedOption = "--seed";
constexpr const char* kTryHelp = "Try 'zem --help'.\n";

// Starts from a fresh CommandLine, so whatever options were read before are dropped from the
// answer; a caller that still needs one has to copy it over, as the help branch does with `dir`.
CommandLine leaveWith(CommandLine::Action action, std::string text, int status) {
    CommandLine result;
    result.action = action;
    result.text = std::move(text);
    result.exitStatus = status;
    return result;
}

// The complaint and where to read more, as other command-line programs do:
// the whole usage would scroll the complaint off a small terminal.
CommandLine refuse(const std::string& complaint) {
    return leaveWith(CommandLine::Action::Refuse, "zem: " + complaint + "\n" + kTryHelp, kUsageError);
}

// Plain decimal digits only (from_chars takes no sign, blank or base prefix
// for an unsigned number), and the value must fit, so that a typo never turns
// silently into some other seed.
std::optional<std::uint64_t> seedValue(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // An empty text and a number too large both come back as an error. For "12x" there is no
    // error, but `stop` points at the x, so only the comparison with `end` turns it down.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// The options that name a file or a folder: --dir DIR or --dir=DIR.
struct PathOption {
    std::string_view name;
    std::string_view what;  // "a folder", "a file"
    // A pointer to the member lets one reader serve every row of the table below; it also means
    // that a new row's field must be an optional string.
    std::optional<std::string> CommandLine::*field;
};

constexpr PathOption kPathOptions[] = {
    {"--dir", "a folder", &CommandLine::dir},
    {"--record", "a file", &CommandLine::record},
    {"--replay", "a file", &CommandLine::replay},
};

const PathOption* pathOptionOf(std::string_view argument) {
    for (const PathOption& option : kPathOptions) {
        if (argument == option.name) return &option;
        // The equals sign must follow the name directly: "--dir=x" matches, while "--directory"
        // leaves "ectory" and ends up refused as an unknown option.
        if (argument.starts_with(option.name) && argument.substr(option.name.size()).starts_with("=")) return &option;
    }
    return nullptr;
}

// The option's path; a refusal when none is named.
std::optional<CommandLine> readPathOption(const PathOption& option, const std::vector<std::string_view>& arguments,
                                          std::size_t& i, CommandLine& result) {
    const std::string complaint = std::string(option.name) + " needs " + std::string(option.what);
    std::string_view path;
    if (arguments[i] == option.name) {
        if (i + 1 == arguments.size()) return refuse(complaint);
        // The next argument is taken whatever it looks like, so "--dir --log" names a folder
        // called "--log". Moving `i` here keeps the loop from reading the path again as an option.
        path = arguments[++i];
    } else {
        // The extra 1 skips the equals sign. For "--dir=" the cut starts exactly at the end, which
        // gives an empty path, refused below.
        path = arguments[i].substr(option.name.size() + 1);
    }
    if (path.empty()) return refuse(complaint);
    // An option given twice keeps the later path.
    result.*option.field = std::string(path);
    return std::nullopt;
}

// --host and --join take the game's name when one follows, else "duel".
std::optional<CommandLine> readDuelOption(const std::vector<std::string_view>& arguments, std::size_t& i,
                                          CommandLine& result) {
    const std::string_view argument = arguments[i];
    const bool hosting = argument.starts_with("--host");
    std::string name(kDefaultDuelName);
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
        // "--host=" hands on an empty name, not the default, and leaves the verdict to
        // duelNameProblem.
        name = std::string(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        // Since the name may be left out, a following argument that starts with a dash stays an
        // option: "--host --seed 5" hosts under the default name, while "--host den --seed 5"
        // hosts "den".
        name = std::string(arguments[++i]);
    }
    if (const std::string problem = duelNameProblem(name); !problem.empty()) {
        return refuse(std::string(hosting ? "--host" : "--join") + ": " + problem);
    }
    (hosting ? result.host : result.join) = name;
    return std::nullopt;
}

// readDuelOption tells the two options apart by their first letters alone, so it depends on this
// test having turned away longer words such as "--hostile".
bool isDuelOption(std::string_view argument) {
    for (std::string_view name : {"--host", "--join"}) {
        if (argument == name || (argument.starts_with(name) && argument.substr(name.size()).starts_with("="))) {
            return true;
        }
    }
    return false;
}

// A joined game is the host's: it takes no option of a game's own.
std::optional<CommandLine> refuseJoinClashes(const CommandLine& result) {
    // The list below does not contain `host`, so this test alone keeps the two apart.
    if (result.host) return refuse("--host and --join go one at a time");
    // `fadeTitle` starts out true, so false here means that --no-fade was given.
    if (result.seed || result.record || result.replay || result.dir || !result.fadeTitle) {
        return refuse("--join shows the host's game; it goes with --watch only");
    }
    return std::nullopt;
}

// Options that make no sense together: a replay plays its own seed and
// title, and is not recorded again.
std::optional<CommandLine> refuseClashes(const CommandLine& result) {
    // Joining has to be settled first: the --watch rule below asks for a replay and would refuse
    // "--join --watch", which is allowed.
    if (result.join) return refuseJoinClashes(result);
    if (result.host && result.replay) return refuse("--host and --replay go one at a time");
    if (result.watch && !result.replay) return refuse("--watch goes with --replay FILE or --join");
    if (result.log && (!result.replay || result.watch)) return refuse("--log goes with --replay FILE, without --watch");
    // What follows concerns replays only. --dir is not among the clashes, since a replay may be
    // told which folder to play in.
    if (!result.replay) return std::nullopt;
    if (result.record) return refuse("--record and --replay go one at a time");
    if (result.seed) return refuse("--replay plays the recorded seed; --seed goes without it");
    if (!result.fadeTitle) return refuse("--replay shows the title as recorded; --no-fade goes without it");
    return std::nullopt;
}

}  // namespace

std::string usageText() {
    return "zem - a turn-based duel game for the text console\n"
           "\n"
           "Usage: zem [--seed N] [--no-fade] [--dir DIR] [--record FILE]\n"
           "       zem --replay FILE [--watch | --log] [--dir DIR]\n"
           "       zem --host [NAME] [--seed N] [--no-fade] [--dir DIR] [--record FILE]\n"
           "       zem --join [NAME] [--watch]\n"
           "       zem --help | --version\n"
           "\n"
           "Options:\n"
           "  --seed N, --seed=N  start the random numbers from N (0 or more), so that the\n"
           "                      same keys play the same duel again\n"
           "  --no-fade           show the title's credit line at once instead of fading\n"
           "                      it in (for scripted runs)\n"
           "  --dir DIR, --dir=DIR\n"
           "                      read plyr.dat and keep the slot files in DIR\n"
           "  --record FILE, --record=FILE\n"
           "                      play as usual and write the seed, the data file's\n"
           "                      checksum and every key read, with its time, to FILE\n"
           "                      (a new file, an empty one or an earlier recording)\n"
           "  --replay FILE, --replay=FILE\n"
           "                      play the game recorded in FILE without a terminal and\n"
           "                      print its final screen; saves made in it go to copies\n"
           "                      of the slot files, or with --dir DIR into DIR (status 2:\n"
           "                      another data file, or a damaged recording)\n"
           "  --watch             with --replay: show the game in the terminal at the\n"
           "                      recorded speed; any key stops it. With --join: watch\n"
           "                      the hosted game and type nothing (q leaves)\n"
           "  --host [NAME]       play as usual and let player 2 join from another\n"
           "                      terminal (NAME, default duel, names the game)\n"
           "  --join [NAME]       show the hosted game NAME in this terminal and play\n"
           "                      player 2; from another machine: ssh -t HOST zem --join\n"
           "  --log               with --replay: print the game's message log instead of\n"
           "                      its final screen\n"
           "  -h, --help          show this help and leave\n"
           "  --version           show the version and leave\n"
           "\n"
           "The game reads plyr.dat and keeps the slot files zem.sv1 to zem.sv3 in the\n"
           "folder given with --dir; without it, in the current folder when that holds\n"
           "plyr.dat; otherwise in the player's own folder, $XDG_DATA_HOME/zem (or\n"
           "~/.local/share/zem), with the installed plyr.dat, and the first start there\n"
           "makes three empty slot files.\n"
           "\n"
           "Ctrl-P, whenever the game waits for a key, shows the message log: every line\n"
           "the battle screens showed, and the spells, damage, criticals and lasting\n"
           "effects named. Arrows, PgUp, PgDn, Home and End move it; other keys return.\n";
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Returning from inside the loop skips the clash checks, so "--host --join --help"
            // still shows the help. Only a --dir typed before --help is known by now.
            CommandLine help = leaveWith(CommandLine::Action::ShowHelp, usageText(), 0);
            help.dir = result.dir;  // the help names the folder a start would use
            return help;
        }
        if (argument == "--version") {
            return leaveWith(CommandLine::Action::ShowVersion, std::string("zem ") + ZEM_VERSION + "\n", 0);
        }
        if (argument == "--no-fade") {
            result.fadeTitle = false;
            continue;
        }
        if (argument == "--watch") {
            // Flags are only noted here; whether one makes sense depends on options that may still
            // follow, as in "--watch --replay FILE".
            result.watch = true;
            continue;
        }
        if (isDuelOption(argument)) {
            if (std::optional<CommandLine> refusal = readDuelOption(arguments, i, result)) return *refusal;
            continue;
        }
        if (argument == "--log") {
            result.log = true;
            continue;
        }
        if (const PathOption* option = pathOptionOf(argument)) {
            if (std::optional<CommandLine> refusal = readPathOption(*option, arguments, i, result)) return *refusal;
            continue;
        }
        std::string_view seedText;
        if (argument == kSeedOption) {
            if (i + 1 == arguments.size()) return refuse("--seed needs a number");
            seedText = arguments[++i];
        } else if (argument.starts_with("--seed=")) {
            // "--seed=" leaves an empty text, which seedValue turns down like any other text that
            // is no number.
            seedText = argument.substr(kSeedOption.size() + 1);
        } else if (argument.starts_with("-")) {
            // Options known by name must be tested above this branch, which takes every remaining
            // argument that starts with a dash, a single "-" included.
            return refuse("unknown option '" + escapedText(argument) + "'");
        } else {
            return refuse("unexpected argument '" + escapedText(argument) + "'");
        }
        const std::optional<std::uint64_t> seed = seedValue(seedText);
        // After "--seed" the next argument counts as the value even with a dash, so "--seed -5" is
        // answered here and not as an unknown option.
        if (!seed) return refuse("--seed takes a whole number of 0 or more, not '" + escapedText(seedText) + "'");
        result.seed = seed;
    }
    if (std::optional<CommandLine> refusal = refuseClashes(result)) return *refusal;
    return result;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    // Skips the program's own name. The views point into `argv` and are needed only while parsing:
    // what the result keeps of them is copied into its own strings.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseCommandLine(arguments);
}

}  // namespace zem
