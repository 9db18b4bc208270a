#pragma once
// Small data files for the data room's tests: the example file of two
// classes and five weapons as readable lines, edited line by line and packed
// the way the zem-data tool packs them.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_tool.h"
#include "data/items.h"

namespace zem::test {

using Lines = std::vector<std::string>;

inline std::string readText(const std::filesystem::path& path) { return readRegularFile(path, kLargestDataFile).contents; }

// The example file, one item per line (line n of the file is exampleLines()[n - 1]).
inline Lines exampleLines() {
    Lines lines;
    std::string text = readText(std::filesystem::path(ZEM_FIXTURES_DIR) / "example.txt");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every line scrambled and quoted, as the tool writes them.
inline std::string packed(const Lines& lines) { return packItems(joined(lines)).output; }

// The example with line `number` (from 1) replaced.
inline Lines withLine(Lines lines, std::size_t number, const std::string& text) {
    lines.at(number - 1) = text;
    return lines;
}

inline Lines withoutLine(Lines lines, std::size_t number) {
    lines.erase(lines.begin() + static_cast<long>(number - 1));
    return lines;
}

inline Lines withLinesBefore(Lines lines, std::size_t number, const Lines& inserted) {
    lines.insert(lines.begin() + static_cast<long>(number - 1), inserted.begin(), inserted.end());
    return lines;
}

// A folder of its own for one test, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("zem-data-test-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quotedPath(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Runs a built program with the arguments (already quoted where needed) and
// keeps its exit status and both outputs.
inline ProgramRun runProgram(const std::filesystem::path& program, const std::string& arguments) {
    ScratchFolder folder("run");
    const std::filesystem::path errors = folder / "stderr";
    const std::string command = quotedPath(program) + " " + arguments + " 2>" + quotedPath(errors);
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readText(errors);
    return run;
}

}  // namespace zem::test
