// The command line read into what the player asked for (play, a seed, --dir,
// --no-fade, help, version), and the usage text.
#include "app/options.h"

#include <charconv>

#include "app/wiring.h"
#include "console/escaped.h"
#include "core/records/game.h"
#include "core/title.h"

namespace zem {

namespace {

constexpr int kUsageError = 2;
constexpr std::string_view kSeedOption = "--seed";

CommandLine leaveWith(CommandLine::Action action, std::string text, int status) {
    CommandLine result;
    result.action = action;
    result.text = std::move(text);
    result.exitStatus = status;
    return result;
}

CommandLine refuse(const std::string& complaint) {
    return leaveWith(CommandLine::Action::Refuse, "zem: " + complaint + "\n\n" + usageText(), kUsageError);
}

// Plain decimal digits only (from_chars takes no sign, blank or base prefix
// for an unsigned number), and the value must fit, so that a typo never turns
// silently into some other seed.
std::optional<std::uint64_t> seedValue(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

constexpr std::string_view kDirOption = "--dir";

bool isDirOption(std::string_view argument) { return argument == kDirOption || argument.starts_with("--dir="); }

// --dir DIR or --dir=DIR; a refusal when no folder is named.
std::optional<CommandLine> readDirOption(const std::vector<std::string_view>& arguments, std::size_t& i,
                                         CommandLine& result) {
    std::string_view folder;
    if (arguments[i] == kDirOption) {
        if (i + 1 == arguments.size()) return refuse("--dir needs a folder");
        folder = arguments[++i];
    } else {
        folder = arguments[i].substr(kDirOption.size() + 1);
    }
    if (folder.empty()) return refuse("--dir needs a folder");
    result.dir = std::string(folder);
    return std::nullopt;
}

}  // namespace

std::string usageText() {
    return "zem - a turn-based duel game for the text console\n"
           "\n"
           "Usage: zem [--seed N] [--no-fade] [--dir DIR]\n"
           "       zem --help | --version\n"
           "\n"
           "Options:\n"
           "  --seed N, --seed=N  start the random numbers from N (0 or more), so that the\n"
           "                      same keys play the same duel again\n"
           "  --no-fade           show the title's credit line at once instead of fading\n"
           "                      it in (for scripted runs)\n"
           "  --dir DIR, --dir=DIR\n"
           "                      read plyr.dat and keep the slot files in DIR\n"
           "  -h, --help          show this help and leave\n"
           "  --version           show the version and leave\n"
           "\n"
           "The game reads plyr.dat and keeps the slot files zem.sv1 to zem.sv3 in the\n"
           "folder given with --dir; without it, in the current folder when that holds\n"
           "plyr.dat; otherwise in the player's own folder, $XDG_DATA_HOME/zem (or\n"
           "~/.local/share/zem), with the installed plyr.dat, and the first start there\n"
           "makes three empty slot files.\n";
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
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
        if (isDirOption(argument)) {
            if (std::optional<CommandLine> refusal = readDirOption(arguments, i, result)) return *refusal;
            continue;
        }
        std::string_view seedText;
        if (argument == kSeedOption) {
            if (i + 1 == arguments.size()) return refuse("--seed needs a number");
            seedText = arguments[++i];
        } else if (argument.starts_with("--seed=")) {
            seedText = argument.substr(kSeedOption.size() + 1);
        } else if (argument.starts_with("-")) {
            return refuse("unknown option '" + escapedText(argument) + "'");
        } else {
            return refuse("unexpected argument '" + escapedText(argument) + "'");
        }
        const std::optional<std::uint64_t> seed = seedValue(seedText);
        if (!seed) return refuse("--seed takes a whole number of 0 or more, not '" + escapedText(seedText) + "'");
        result.seed = seed;
    }
    return result;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseCommandLine(arguments);
}

Operations operationsFor(const CommandLine& commandLine) {
    Operations operations = standardOperations();
    if (!commandLine.fadeTitle) operations.showTitle = showTitleAtOnce;
    return operations;
}

}  // namespace zem
