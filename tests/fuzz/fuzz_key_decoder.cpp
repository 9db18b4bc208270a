// The key decoder fed as a terminal feeds it: bytes in chunks of any size,
// with the escape delay running out, pastes that never end and keys thrown
// away in between. Every key it gives is one the game can take: a character
// below 128 or an extended key of two characters led by a NUL; and the same
// bytes give the same keys however they are cut into chunks.
//
// The input is a list of steps: a step byte, and for a chunk its bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "fuzz_support.h"

namespace {

// Longer runs are cut into keys by length rather than by their bytes, so
// only shorter inputs decode alike in any chunks.
constexpr std::size_t kLongestAlike = 60;

void checkKey(const std::string& key) {
    if (key.size() == 1 && key[0] != '\0' && static_cast<unsigned char>(key[0]) < 0x80) return;
    if (key.size() == 2 && key[0] == '\0') return;
    zem::fuzz::finding("the decoder gave a key the game cannot take, of " + std::to_string(key.size()) + " bytes");
}

void takeKeys(zem::KeyDecoder& decoder, std::vector<std::string>& keys) {
    while (auto key = decoder.next()) {
        checkKey(*key);
        keys.push_back(std::move(*key));
    }
}

void checkPalette(const zem::KeyDecoder& decoder) {
    const auto report = decoder.paletteReport();
    if (!report) return;
    const auto levels = zem::paletteFromReport("4;15;" + *report);
    if (!levels) zem::fuzz::finding("a palette report kept that does not read back");
    for (short level : *levels) {
        if (level < 0 || level > 1000) zem::fuzz::finding("a palette level outside 0 to 1000");
    }
}

// The same bytes whole and one at a time, then the held rest expired.
void checkChunksAlike(std::string_view bytes, bool expectReport) {
    zem::KeyDecoder whole;
    zem::KeyDecoder single;
    if (expectReport) {
        whole.expectPaletteReport();
        single.expectPaletteReport();
    }
    std::vector<std::string> wholeKeys;
    std::vector<std::string> singleKeys;
    whole.feed(bytes);
    takeKeys(whole, wholeKeys);
    for (char byte : bytes) {
        single.feed(std::string_view(&byte, 1));
        takeKeys(single, singleKeys);
    }
    whole.expire();
    single.expire();
    takeKeys(whole, wholeKeys);
    takeKeys(single, singleKeys);
    if (wholeKeys != singleKeys) zem::fuzz::finding("the same bytes in other chunks gave other keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    zem::KeyDecoder decoder;
    std::vector<std::string> keys;
    std::string fed;
    const bool expectReport = !input.empty() && (input[0] & 1) != 0;
    if (expectReport) decoder.expectPaletteReport();
    std::size_t at = input.empty() ? 0 : 1;
    while (at < input.size()) {
        const auto step = static_cast<unsigned char>(input[at++]);
        switch (step % 8) {
            case 0:
                decoder.expire();
                if (decoder.waitingForMore()) zem::fuzz::finding("bytes still held after the escape delay ran out");
                break;
            case 1:
                decoder.endPaste();
                if (decoder.inPaste()) zem::fuzz::finding("a paste still under way after it was ended");
                break;
            case 2:
                decoder.discard();
                if (decoder.next()) zem::fuzz::finding("a key left after every key was thrown away");
                break;
            default: {
                const std::size_t length = std::min<std::size_t>(step / 8 + 1, input.size() - at);
                const std::string_view chunk = input.substr(at, length);
                at += length;
                fed += chunk;
                decoder.feed(chunk);
                break;
            }
        }
        takeKeys(decoder, keys);
        checkPalette(decoder);
    }
    if (fed.size() <= kLongestAlike) checkChunksAlike(fed, expectReport);
    return 0;
}
