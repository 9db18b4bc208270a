// The balance simulator's command line: its options read, checked and
// explained.
#include "app/sim_options.h"

#include <charconv>
#include <limits>

#include "console/escaped.h"

namespace zem {

namespace {

constexpr int kUsageError = 2;
// These limits are also written out in takeValue's complaints, so a change here needs the same
// change there.
constexpr long long kMostBattles = 100'000'000;
constexpr long long kMostThreads = 1024;
constexpr long long kHighestLevel = 99;

SimCommandLine refuse(const std::string& complaint) {
    // A fresh result is built, so settings taken from earlier arguments do not travel with a
    // refusal.
    SimCommandLine result;
    result.action = SimCommandLine::Action::Refuse;
    result.text = "zem-sim: " + complaint + "\nTry 'zem-sim --help'.\n";
    result.exitStatus = kUsageError;
    return result;
}

// Plain decimal digits from `low` to `high`, nothing else.
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
    // Read as unsigned, from_chars accepts no sign and no leading blank, so "-5" and "+5" fail.
    // "12x" stops before the end and is refused, and a number too large for 64 bits comes back as
    // an error.
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    // The casts need `low` and `high` to be 0 or more, as they are in the calls below; a negative
    // limit would turn into a huge one.
    if (value < static_cast<unsigned long long>(low) || value > static_cast<unsigned long long>(high))
        return std::nullopt;
    return static_cast<long long>(value);
}

// "1,5,10" is cut at each comma into 1, 5 and 10. An empty item, as in "1,,5" or "1,", is refused
// because wholeNumber takes no empty text. Order and repeats are kept, so "5,5" gives two entries.
std::optional<std::vector<Int>> levelList(std::string_view text) {
    std::vector<Int> levels;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::optional<long long> level = wholeNumber(text.substr(0, comma), 1, kHighestLevel);
        if (!level) return std::nullopt;
        levels.push_back(static_cast<Int>(*level));
        if (comma == std::string_view::npos) return levels;
        text.remove_prefix(comma + 1);
    }
}

std::string quoted(std::string_view text) { return "'" + escapedText(text) + "'"; }

// Takes one option with its value into `result`; a complaint when it is wrong.
std::optional<std::string> takeValue(SimCommandLine& result, std::string_view option, std::string_view value) {
    // Each setting is stored only after its value has passed, so a complaint leaves that setting
    // as it was.
    balance::Settings& s = result.settings;
    if (option == "--data") {
        // An empty name can come from "--data=" or from an empty argument.
        if (value.empty()) return "--data needs a file name";
        result.dataFile = std::string(value);
    } else if (option == "--csv") {
        if (value.empty()) return "--csv needs a file name";
        result.csvFile = std::string(value);
    } else if (option == "--levels") {
        const auto levels = levelList(value);
        if (!levels) return "--levels takes levels from 1 to 99 separated by commas, not " + quoted(value);
        s.levels = *levels;
    } else if (option == "--battles") {
        const auto n = wholeNumber(value, 1, kMostBattles);
        if (!n) return "--battles takes a whole number from 1 to 100000000, not " + quoted(value);
        s.battles = *n;
    } else if (option == "--threads") {
        const auto n = wholeNumber(value, 1, kMostThreads);
        if (!n) return "--threads takes a whole number from 1 to 1024, not " + quoted(value);
        s.threads = static_cast<unsigned>(*n);
    } else {  // --seed
        // This last branch takes whatever option is not named above, so a new option added to
        // takesValue needs its own branch before it. The highest seed is 9223372036854775807, the
        // largest signed 64-bit number.
        const auto n = wholeNumber(value, 0, std::numeric_limits<long long>::max());
        if (!n) return "--seed takes a whole number of 0 or more, not " + quoted(value);
        s.seed = static_cast<std::uint64_t>(*n);
    }
    return std::nullopt;
}

// parseSimCommandLine asks this before it calls takeValue, so the list and the branches there must
// agree.
bool takesValue(std::string_view option) {
    for (std::string_view known : {"--data", "--battles", "--levels", "--seed", "--threads", "--csv"}) {
        if (option == known) return true;
    }
    return false;
}

}  // namespace

std::string simUsageText() {
    // The caps on rounds and dice are put in from the balance constants and follow them; the
    // defaults are plain text and must be kept in step by hand.
    return "zem-sim - the balance of a data file's classes, from whole battles played by\n"
           "the computer's tactics on both sides\n"
           "\n"
           "Usage: zem-sim [options]\n"
           "\n"
           "Options (a value may also follow an equals sign, as in --seed=5):\n"
           "  --data FILE     the data file (default: the plyr.dat the game would read if\n"
           "                  started here)\n"
           "  --battles N     battles of each pairing of classes at each level\n"
           "                  (default 2000)\n"
           "  --levels L,...  the levels to play at (default 1,5,10)\n"
           "  --one-player    a player of each level against the computer opponent the\n"
           "                  game builds for them, and new players followed to level 2\n"
           "  --seed N        the seed of every battle's dice (default 1)\n"
           "  --threads N     battles played side by side (default: the number of cores);\n"
           "                  the same seed gives the same tables with any number\n"
           "  --csv FILE      write the tables as comma-separated values too\n"
           "  -h, --help      show this help and leave\n"
           "\n"
           "Without --one-player both fighters are of the level, grown as the computer\n"
           "grows its opponents. A battle past " +
           std::to_string(balance::kRoundCap) + " rounds, or past " + std::to_string(balance::kDrawCap) +
           " dice\n"
           "drawn, is a tie; a battle that leaves both fighters at 0 hit points or\n"
           "below is a double knock-out: both are counted apart from wins.\n";
}

SimCommandLine parseSimCommandLine(const std::vector<std::string_view>& arguments, unsigned cores) {
    SimCommandLine result;
    // A core count of 0 still gives one thread. This is only the starting value, which --threads
    // replaces.
    result.settings.threads = cores == 0 ? 1 : cores;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Help drops the settings read so far, but arguments are taken in order, so a faulty
            // option before it is refused first. After an option that wants a value, as in "--data
            // --help", the word is taken as that value and never gets here.
            SimCommandLine help;
            help.action = SimCommandLine::Action::ShowHelp;
            help.text = simUsageText();
            return help;
        }
        if (option == "--one-player") {
            result.settings.mode = balance::Mode::OnePlayer;
            continue;
        }
        std::string_view value;
        // Only the first equals sign splits: "--seed=5" gives "--seed" and "5", and
        // "--csv=a=b.csv" keeps "a=b.csv" as the name.
        const std::size_t equals = option.find('=');
        if (option.starts_with("--") && equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            // Without an equals sign both were dealt with above, so here they carry a value they
            // cannot use.
            if (option == "--one-player" || option == "--help") return refuse(std::string(option) + " takes no value");
            if (!takesValue(option)) return refuse("unknown option " + quoted(option));
        } else if (takesValue(option)) {
            if (i + 1 == arguments.size()) return refuse(std::string(option) + " needs a value");
            // The next argument is taken whatever it looks like, and the index moves past it so
            // that it is not read again as an option.
            value = arguments[++i];
        } else if (option.starts_with("-")) {
            return refuse("unknown option " + quoted(option));
        } else {
            return refuse("unexpected argument " + quoted(option));
        }
        // Both spellings meet here with a known option. When an option is repeated, the later
        // value replaces the earlier one.
        if (auto complaint = takeValue(result, option, value)) return refuse(*complaint);
    }
    return result;
}

}  // namespace zem
