#pragma once
// Writing a file the game or its tool owns in one step: the bytes go into a
// temporary file of this save's own beside it, reach the disk, and are then
// renamed over the file, so that the old file stays whole until the new one
// is complete and two programs saving the same file never meet in one
// temporary file.
//
// The temporary file is named after the file, the process and a number
// ("zem.sv2.new.4711.1"), created exclusively and never through a link, and
// locked while it is written. One left by a program that was killed is
// removed by the next write of the same file; one whose program still runs,
// or that is still locked, is left alone.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zem {

// How bytes reach the disk. The game uses the real system calls; a test can
// make a step fail, or hold it, to see what the other steps do then. Each
// step gives the system's reason when it fails.
struct FileStorage {
    std::function<std::error_code(int fd, std::string_view bytes)> writeAll;
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> replace;
};
FileStorage systemFileStorage();
// The system's writes, again after an interruption, until every byte is
// written; the system's reason when one fails.
std::error_code writeEverything(int fd, std::string_view bytes);
// The same, but the rename never replaces a file that stands there already
// (it fails with "File exists" then): for files made only where missing.
FileStorage storageThatNeverReplaces();

// Writes `contents` into a temporary file of its own, flushes it and renames
// it over `path`. On failure the file at `path` is as it was and the
// temporary file is gone; the result is the system's reason, empty when the
// file was written.
std::error_code writeFileWhole(const std::filesystem::path& path, std::string_view contents,
                               const FileStorage& storage = systemFileStorage());

// The name this process's `attempt`-th temporary file for `path` takes.
std::filesystem::path temporaryFileFor(const std::filesystem::path& path, long long pid, int attempt);

// Removes the temporary files for `path` whose program is gone and that no
// one holds locked; any other is left as it is.
void removeStaleTemporaryFiles(const std::filesystem::path& path);

}  // namespace zem
