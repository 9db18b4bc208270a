// The zem-data tool's work: readable lines packed into scrambled items,
// unpacked again, and a data file checked.
#include "data/data_tool.h"

#include "data/data_check.h"
#include "data/data_file.h"
#include "data/items.h"
#include "data/scramble.h"

namespace zem {

namespace {

// Tabs, a CR and bytes from 128 up all count as unprintable; empty text passes.
bool isPrintable(std::string_view text) {
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        if (code < 32 || code > 126) return false;
    }
    return true;
}

// A final LF ends the last line rather than starting an empty one, while blank lines between
// others are kept: "a\n\nb\n" gives "a", "" and "b". Only one CR is dropped per line, so a second
// one stays in the text and makes packItems fail.
std::vector<std::string> sourceLines(std::string_view source) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string line(source.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

PackResult packItems(std::string_view source) {
    PackResult result;
    int lineNumber = 0;
    for (const std::string& line : sourceLines(source)) {
        ++lineNumber;
        // Only printable characters scramble to codes the item reader and
        // the slot files can carry.
        if (!isPrintable(line)) {
            result.error = "line " + std::to_string(lineNumber) +
                           ": a character outside the printable ones (codes 32 to 126) cannot be scrambled";
            // Lines before the bad one are already packed; dropping them keeps an error from
            // coming with half a file.
            result.output.clear();
            return result;
        }
        result.output += "\"" + scrambleText(line) + "\"\r\n";
    }
    return result;
}

std::string unpackItems(std::string contents) {
    ItemReader items(std::move(contents));
    std::string text;
    // An empty item still holds a value, so only the end of the contents stops the loop.
    while (std::optional<std::string> item = items.next()) {
        const std::optional<std::string> plain = unscrambleText(*item);
        // An item that unscrambles to empty text counts as printable and gives a blank line.
        text += (plain && isPrintable(*plain) ? *plain : *item) + "\n";
    }
    return text;
}

CheckReport checkReport(std::string contents, std::string_view fileName) {
    CheckReport report;
    for (const DataFinding& finding : checkDataFile(readDataFile(std::move(contents)))) {
        switch (finding.severity) {
            case DataFinding::Warning:
                report.lines.push_back(onLine(fileName, finding.line, "warning: " + finding.message));
                // This continues the loop over the findings, passing by the line below the switch
                // that clears `sound`; a break here would make a mere warning spoil the report.
                continue;
            case DataFinding::Fault: report.lines.push_back(onLine(fileName, finding.line, finding.message)); break;
            case DataFinding::Refusal:
                report.lines.push_back(
                    onLine(fileName, finding.line, finding.message + " (the game refuses the file)"));
                break;
        }
        report.sound = false;
    }
    return report;
}

}  // namespace zem
