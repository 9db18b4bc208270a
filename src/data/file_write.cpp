// Files written whole through a temporary file of their own, and the
// temporary files of programs that were killed cleared away.
#include "data/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>

namespace zem {

namespace {

// Far more attempts than programs ever save one file at once.
constexpr int kTemporaryAttempts = 1000;

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : lastError();
}

// A file system without the no-replace rename still makes hard links, and a
// link never replaces a name either.
std::error_code renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    ::unlink(from.c_str());
    return {};
}

// The rename itself reaches the disk once the folder is flushed too.
void flushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string temporaryPrefix(const std::filesystem::path& path) { return path.filename().string() + ".new."; }

// The process that wrote a temporary file, from its name "FILE.new.PID.N";
// nullopt for any other name.
std::optional<long long> writerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    long long pid = 0;
    int attempt = 0;
    const char* end = name.data() + name.size();
    const auto [pidEnd, pidError] = std::from_chars(name.data(), name.data() + dot, pid);
    const auto [attemptEnd, attemptError] = std::from_chars(name.data() + dot + 1, end, attempt);
    if (pidError != std::errc{} || pidEnd != name.data() + dot || attemptError != std::errc{} || attemptEnd != end) {
        return std::nullopt;
    }
    if (pid <= 0) return std::nullopt;
    return pid;
}

bool processRuns(long long pid) {
    if (pid == static_cast<long long>(::getpid())) return true;
    if (pid > static_cast<long long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A regular file goes only when no one holds its lock: its program may run
// where this one cannot see it (another machine, another pid namespace).
// A link, a FIFO or another special file in a temporary file's place is
// removed without being followed or opened; a folder stays.
void removeIfUnused(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return;
    if (!S_ISREG(status.st_mode)) {
        ::unlink(file.c_str());
        return;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
    ::close(fd);
}

// A temporary file of this save's own: made anew (never an old one, never
// through a link) and locked at once.
int createTemporary(const std::filesystem::path& path, std::filesystem::path& temporary, std::error_code& error) {
    const long long pid = ::getpid();
    for (int attempt = 1; attempt <= kTemporaryAttempts; ++attempt) {
        temporary = temporaryFileFor(path, pid, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    error = lastError();
    return -1;
}

}  // namespace

std::error_code writeEverything(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return lastError();
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

FileStorage systemFileStorage() { return {writeEverything, renameOver}; }

FileStorage storageThatNeverReplaces() { return {writeEverything, renameWithoutReplacing}; }

std::filesystem::path temporaryFileFor(const std::filesystem::path& path, long long pid, int attempt) {
    return path.parent_path() / (temporaryPrefix(path) + std::to_string(pid) + "." + std::to_string(attempt));
}

void removeStaleTemporaryFiles(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return;
    const std::string prefix = temporaryPrefix(path);
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<long long> writer = writerOf(entry->d_name, prefix);
        if (writer && !processRuns(*writer)) removeIfUnused(folder / entry->d_name);
    }
    ::closedir(listing);
}

std::error_code writeFileWhole(const std::filesystem::path& path, std::string_view contents,
                               const FileStorage& storage) {
    removeStaleTemporaryFiles(path);
    std::filesystem::path temporary;
    std::error_code error;
    const int fd = createTemporary(path, temporary, error);
    if (fd < 0) return error;
    error = storage.writeAll(fd, contents);
    if (!error && ::fsync(fd) != 0) error = lastError();
    // Renamed while still open and locked: until then no one takes it for
    // the file of a program that is gone.
    if (!error) error = storage.replace(temporary, path);
    // The bytes reached the disk at the flush, so a close that fails
    // after the rename changes nothing of what was saved.
    if (error) ::unlink(temporary.c_str());
    ::close(fd);
    if (error) return error;
    flushFolder(path.parent_path());
    return {};
}

}  // namespace zem
