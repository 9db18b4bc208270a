// The plainest curses program that shows what the game shows: the measure
// the terminal benchmarks hold the game against. It draws the screens of a
// recorded file one after another, each written whole into curses' screen
// and refreshed (curses works out what changed), in the game's terminal
// modes and 16 colour pairs, and ends. With --hold it waits for a key after
// the last screen; a report file gets the screens drawn and the processor
// time the drawing took.
//
// Usage: zem_minimal_curses [--hold] SCREENS [REPORT]

#define NCURSES_NOMACROS
#include <curses.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "screen_record.h"

namespace {

using zem::bench::kRecordColumns;
using zem::bench::kRecordRows;
using zem::bench::ScreenRecord;

constexpr short kWhite = 15;
constexpr short kLightGrey = 7;

std::vector<ScreenRecord> readScreens(const char* path) {
    std::vector<ScreenRecord> screens;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return screens;
    ScreenRecord record;
    while (std::fread(&record, sizeof record, 1, file) == 1) screens.push_back(record);
    std::fclose(file);
    return screens;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

short level(std::uint8_t value) { return static_cast<short>((value * 1000 + 31) / 63); }

void startCurses() {
    initscr();
    cbreak();
    noecho();
    nonl();
    curs_set(1);
    start_color();
    for (short colour = 0; colour < 16; ++colour) init_pair(static_cast<short>(colour + 1), colour, COLOR_BLACK);
    wbkgdset(stdscr, ' ' | static_cast<chtype>(COLOR_PAIR(kLightGrey + 1)));
}

void draw(const ScreenRecord& screen, const ScreenRecord* before) {
    if (before == nullptr || std::memcmp(screen.palette15, before->palette15, 3) != 0) {
        init_color(kWhite, level(screen.palette15[0]), level(screen.palette15[1]), level(screen.palette15[2]));
    }
    for (int row = 0; row < kRecordRows; ++row) {
        chtype line[kRecordColumns];
        for (int column = 0; column < kRecordColumns; ++column) {
            const unsigned char ch = screen.cells[row][column][0];
            const int colour = screen.cells[row][column][1] & 15;
            line[column] = static_cast<chtype>(ch >= 32 && ch <= 126 ? ch : '?') |
                           static_cast<chtype>(COLOR_PAIR(colour + 1)) |
                           (colour == kWhite ? A_BOLD : A_NORMAL);  // the game draws white bold
        }
        mvwaddchnstr(stdscr, row, 0, line, kRecordColumns);
    }
    wmove(stdscr, screen.cursorRow - 1, screen.cursorColumn - 1);
    wrefresh(stdscr);
}

}  // namespace

int main(int argc, char* argv[]) {
    int first = 1;
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    if (hold) ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: zem_minimal_curses [--hold] SCREENS [REPORT]\n");
        return 2;
    }
    const std::vector<ScreenRecord> screens = readScreens(argv[first]);
    if (screens.empty()) {
        std::fprintf(stderr, "zem_minimal_curses: no screens in %s\n", argv[first]);
        return 2;
    }
    startCurses();
    const double start = processorSeconds();
    for (std::size_t i = 0; i < screens.size(); ++i) draw(screens[i], i == 0 ? nullptr : &screens[i - 1]);
    const double drawing = processorSeconds() - start;
    if (hold) wgetch(stdscr);
    endwin();
    if (argc > first + 1) {
        if (std::FILE* report = std::fopen(argv[first + 1], "w")) {
            std::fprintf(report, "%zu %.9f\n", screens.size(), drawing);
            std::fclose(report);
        }
    }
    return 0;
}
