// Items read one by one from a data or slot file, and such a file read whole:
// a regular file of bounded size, nothing else.
#include "data/items.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zem {

bool ItemReader::atLineEnd() const {
    return position_ < text_.size() && (text_[position_] == '\r' || text_[position_] == '\n');
}

// CR LF, LF or CR alone each end one line.
void ItemReader::passLineEnd() {
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++position_;
    ++position_;
    ++currentLine_;
}

void ItemReader::skipToDelimiter() {
    while (position_ < text_.size() && text_[position_] != ',' && !atLineEnd()) ++position_;
    if (atEnd()) return;
    if (text_[position_] == ',') {
        ++position_;
    } else {
        passLineEnd();
    }
}

std::optional<std::string> ItemReader::next() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    if (atEnd()) return std::nullopt;
    itemLine_ = currentLine_;
    std::string item;
    if (text_[position_] == '"') {
        ++position_;
        while (position_ < text_.size() && text_[position_] != '"') {
            if (text_[position_] == '\n') ++currentLine_;
            item += text_[position_++];
        }
        if (!atEnd()) ++position_;  // the closing quote
    } else {
        while (position_ < text_.size() && text_[position_] != ',' && !atLineEnd()) item += text_[position_++];
    }
    skipToDelimiter();
    return item;
}

namespace {

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

FileReading refusal(std::string reason) { return {FileReading::Refused, {}, std::move(reason)}; }

// What a file's status allows: nothing but a regular file within the size.
std::optional<FileReading> refusalFor(const struct stat& status, std::size_t largest) {
    if (!S_ISREG(status.st_mode)) return refusal("not a regular file (" + kindOf(status.st_mode) + ")");
    if (static_cast<std::uintmax_t>(status.st_size) > largest) {
        return refusal("larger than " + std::to_string(largest) + " bytes");
    }
    return std::nullopt;
}

// Reads at most one byte more than allowed, so a file that grows while it
// is read is still refused.
FileReading readOpenFile(int fd, std::size_t largest) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return refusal(systemReason(errno));
    if (auto refused = refusalFor(status, largest)) return *refused;
    FileReading reading{FileReading::Read, {}, {}};
    std::string& contents = reading.contents;
    char buffer[8192];
    while (contents.size() <= largest) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refusal(systemReason(errno));
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    if (contents.size() > largest) return refusal("larger than " + std::to_string(largest) + " bytes");
    return reading;
}

}  // namespace

FileReading readRegularFile(const std::filesystem::path& path, std::size_t largest) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may act on it.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {};
        return refusal(systemReason(error));
    }
    if (auto refused = refusalFor(status, largest)) return *refused;
    // What is opened may have been put in its place since: it is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        return refusal(systemReason(error));
    }
    FileReading reading = readOpenFile(fd, largest);
    ::close(fd);
    return reading;
}

}  // namespace zem
