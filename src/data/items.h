#pragma once
// Reading a data or slot file item by item. An item is the text up to the
// next comma or line end, leading blanks skipped; an item that begins with a
// double quote runs to the closing quote (which is not part of it), and what
// follows the quote up to the next comma or line end is passed over.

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

// The whole contents of a file; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace zem
