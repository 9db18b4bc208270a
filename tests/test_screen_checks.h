#pragma once
// Whether two screens hold the same: the checks of the tests that compare a
// text printed one way with the same text printed another.

#include <gtest/gtest.h>

#include "console/screen.h"

namespace zem::test {

// Every cell alike, character and colour; the first that is not is named.
inline testing::AssertionResult sameCells(const Screen& made, const Screen& expected) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Screen::Cell a = made.cell(r, c);
            const Screen::Cell b = expected.cell(r, c);
            if (!(a == b)) {
                return testing::AssertionFailure() << "at " << r << "," << c << ": '" << a.ch << "' in "
                                                   << int{a.colour} << " against '" << b.ch << "' in " << int{b.colour};
            }
        }
    }
    return testing::AssertionSuccess();
}

// The cells, the cursor (a pending wrap included) and the scrolls alike.
inline testing::AssertionResult sameScreen(const Screen& made, const Screen& expected) {
    if (testing::AssertionResult cells = sameCells(made, expected); !cells) return cells;
    if (made.cursor().row != expected.cursor().row || made.cursor().column != expected.cursor().column) {
        return testing::AssertionFailure() << "cursor at " << made.cursor().row << "," << made.cursor().column
                                           << " against " << expected.cursor().row << "," << expected.cursor().column;
    }
    if (made.scrolls() != expected.scrolls()) {
        return testing::AssertionFailure() << made.scrolls() << " scrolls against " << expected.scrolls();
    }
    return testing::AssertionSuccess();
}

}  // namespace zem::test
