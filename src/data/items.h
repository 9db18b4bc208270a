#pragma once
// Reading a data or slot file item by item. An item is the text up to the
// next comma or line end, leading blanks skipped; an item that begins with a
// double quote runs to the closing quote (which is not part of it), and what
// follows the quote up to the next comma or line end is passed over.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

class ItemReader {
public:
    explicit ItemReader(std::string contents) : text_(std::move(contents)) {}

    // The next item; nothing once the file is used up.
    std::optional<std::string> next();
    // The line (from 1) on which the item last returned began.
    int line() const { return itemLine_; }
    bool atEnd() const { return position_ >= text_.size(); }

private:
    bool atLineEnd() const;
    void passLineEnd();
    void skipToDelimiter();

    std::string text_;
    std::size_t position_ = 0;
    int currentLine_ = 1;
    int itemLine_ = 0;
};

// The game's own data file is a few kB; far more than any data file needs.
inline constexpr std::size_t kLargestDataFile = 1024 * 1024;

// What became of reading a file whole.
struct FileReading {
    enum Outcome { Read, Missing, Refused } outcome = Missing;
    std::string contents;  // when read
    std::string reason;    // when refused: why, as in "not a regular file (a FIFO)"
};

// The whole of a regular file of at most `largest` bytes. Anything else (a
// FIFO, a device, a folder, a link to one, a larger file) is refused without
// a byte read, so that no file can make reading wait or go on without end.
FileReading readRegularFile(const std::filesystem::path& path, std::size_t largest);

}  // namespace zem
