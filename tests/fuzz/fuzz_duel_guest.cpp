// A joined program reading the host's messages: bytes in chunks of any
// size. Every screen it keeps is one the terminal can draw (the cursor on
// the screen, colours 0 to 15, palette levels 0 to 63), a message out of
// place ends the connection with a reason, and the same bytes cut another
// way give the same screen.
//
// The input is a list of steps: a step byte (the chunk's length), then the
// chunk's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/duel_protocol.h"
#include "fuzz_support.h"

namespace {

void checkScreen(const zem::Screen& screen) {
    if (screen.row() < 1 || screen.row() > zem::Screen::kRows || screen.column() < 1 ||
        screen.column() > zem::Screen::kColumns) {
        zem::fuzz::finding("a cursor off the screen");
    }
    const zem::Rgb palette = screen.palette15();
    for (int level : {palette.red, palette.green, palette.blue}) {
        if (level < 0 || level > 63) zem::fuzz::finding("a palette level beyond 63");
    }
    for (int row = 1; row <= zem::Screen::kRows; ++row) {
        for (const zem::Screen::Cell& cell : screen.rowCells(row)) {
            if (cell.colour > 15) zem::fuzz::finding("a colour beyond 15");
        }
    }
}

// All the bytes at once: the screen, or nullopt where the connection ended.
std::optional<zem::Screen> readWhole(std::string_view bytes) {
    zem::HostMessages reader;
    try {
        reader.take(bytes);
    } catch (const zem::DuelFault&) {
        return std::nullopt;
    }
    return reader.screen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    zem::HostMessages reader;
    std::string fed;
    bool ended = false;
    for (std::size_t at = 0; at < input.size() && !ended;) {
        const auto step = static_cast<unsigned char>(input[at++]);
        const std::size_t length = std::min<std::size_t>(step + 1, input.size() - at);
        const std::string_view chunk = input.substr(at, length);
        at += length;
        fed += chunk;
        try {
            reader.take(chunk);
        } catch (const zem::DuelFault& fault) {
            if (std::string_view(fault.what()).empty()) zem::fuzz::finding("a connection ended without a reason");
            ended = true;
        }
        checkScreen(reader.screen());
    }
    if (!ended) {
        const std::optional<zem::Screen> whole = readWhole(fed);
        if (!whole) zem::fuzz::finding("bytes taken in chunks were refused whole");
        for (int row = 1; row <= zem::Screen::kRows; ++row) {
            if (!whole->sameRow(row, reader.screen())) zem::fuzz::finding("the same bytes cut another way differ");
        }
    }
    return 0;
}
