#pragma once
// The message log as a page of the screen: the lines fill rows 1 to 29, the
// latest at the bottom, and row 30 says where the page stands and which keys
// move it. The arrow keys move a line, Page Up and Page Down a page, Home
// and End go to the oldest and the latest lines; any other key closes it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/message_log.h"

namespace zem {

class Screen;

// The key that opens the log at every key wait: Ctrl-P, as in other
// terminal games.
inline const std::string kLogKey = "\x10";

class LogView {
public:
    static constexpr int kPageRows = 29;

    explicit LogView(const MessageLog& log);

    // Moves the page for a key that moves it and says so; false for any
    // other key, which closes the view.
    bool take(std::string_view key);
    void draw(Screen& screen) const;

    // The first line on the page, from 0, and how many there are: the log's
    // lines as the page shows them, a long one over several rows.
    std::size_t top() const { return top_; }
    std::size_t rows() const { return rows_.size(); }

private:
    struct Row {
        LineKind kind;
        std::string text;
    };
    void addLine(LineKind kind, std::string_view text);
    std::size_t lastTop() const { return rows_.size() > kPageRows ? rows_.size() - kPageRows : 0; }
    void moveBy(long rows);

    std::vector<Row> rows_;
    std::size_t top_ = 0;
};

}  // namespace zem
