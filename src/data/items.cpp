#include "data/items.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<std::string> readWholeFile(const std::string& path) {
    // A folder opens like a file on some systems and then reads as empty.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return contents.str();
}

}  // namespace zem
