#pragma once
// The balance simulator's command line, read before anything is played, so
// that help and every complaint come at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/balance.h"

namespace zem {

struct SimCommandLine {
    enum class Action {
        Run,       // play the battles and print the tables
        ShowHelp,  // print `text` on standard output and leave
        Refuse,    // print `text` on standard error and leave with exitStatus
    };
    Action action = Action::Run;
    balance::Settings settings;
    std::optional<std::string> dataFile;  // --data; without it, the game's own (see gameDataFile)
    std::optional<std::string> csvFile;
    std::string text;
    int exitStatus = 0;
};

// `cores` is the default number of threads.
SimCommandLine parseSimCommandLine(const std::vector<std::string_view>& arguments, unsigned cores);

std::string simUsageText();

}  // namespace zem
