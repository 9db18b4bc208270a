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

}  // namespace

std::string usageText() {
    return "zem - a turn-based duel game for the text console\n"
           "\n"
           "Usage: zem [--seed N] [--no-fade]\n"
           "       zem --help | --version\n"
           "\n"
           "Options:\n"
           "  --seed N, --seed=N  start the random numbers from N (0 or more), so that the\n"
           "                      same keys play the same duel again\n"
           "  --no-fade           show the title's credit line at once instead of fading\n"
           "                      it in (for scripted runs)\n"
           "  -h, --help          show this help and leave\n"
           "  --version           show the version and leave\n"
           "\n"
           "The game reads plyr.dat and the slot files zem.sv1 to zem.sv3 from the\n"
           "current directory.\n";
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            return leaveWith(CommandLine::Action::ShowHelp, usageText(), 0);
        }
        if (argument == "--version") {
            return leaveWith(CommandLine::Action::ShowVersion, std::string("zem ") + ZEM_VERSION + "\n", 0);
        }
        if (argument == "--no-fade") {
            result.fadeTitle = false;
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
