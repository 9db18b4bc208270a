#pragma once
// Which of a list of spell names a combatant's spell text holds, found in one
// pass along the text rather than one search per name: the spell menu and
// the computer's choice each ask it with their own list, once per text.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zem {

template <std::size_t N>
class SpellNameFinder {
    static_assert(N <= 32, "one bit per name");

public:
    // Names begin with a capital other than A and Z, and none ends in a
    // blank (a text's trailing blanks are passed by).
    constexpr explicit SpellNameFinder(const std::array<std::string_view, N>& names) : names_(names) {
        for (std::size_t i = 0; i < N; ++i) {
            const char first = names[i].front();
            byFirstLetter_[static_cast<unsigned char>(first)] |= std::uint32_t{1} << i;
            firstLetters_[0] = std::min(firstLetters_[0], first);
            firstLetters_[1] = std::max(firstLetters_[1], first);
        }
    }

    // One bit per name that occurs anywhere in the text (bit i: names[i]).
    std::uint32_t namedIn(std::string_view text) const {
        text = withoutTrailingBlanks(text);
        std::uint32_t found = 0;
        std::size_t at = 0;
#if defined(__SSE2__)
        // Names are looked for only where a capital they may begin with
        // stands, found sixteen characters at a time.
        const __m128i beforeFirst = _mm_set1_epi8(static_cast<char>(firstLetters_[0] - 1));
        const __m128i afterLast = _mm_set1_epi8(static_cast<char>(firstLetters_[1] + 1));
        for (; at + 16 <= text.size(); at += 16) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(chars, beforeFirst), _mm_cmplt_epi8(chars, afterLast));
            for (auto starts = static_cast<unsigned>(_mm_movemask_epi8(capitals)); starts != 0; starts &= starts - 1) {
                found |= namesAt(text, at + static_cast<std::size_t>(std::countr_zero(starts)), found);
            }
        }
#endif
        for (; at < text.size(); ++at) found |= namesAt(text, at, found);
        return found;
    }

    // What the finder was made with holds for it.
    constexpr bool holdsItsRules() const {
        for (const std::string_view name : names_) {
            if (name.empty() || name.back() == ' ' || name.front() <= 'A' || name.front() >= 'Z') return false;
        }
        return true;
    }

private:
    static std::string_view withoutTrailingBlanks(std::string_view text) {
        constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
        std::size_t end = text.size();
        for (std::uint64_t eight; end >= 8; end -= 8) {
            std::memcpy(&eight, text.data() + end - 8, sizeof eight);
            if (eight != kEightBlanks) break;
        }
        while (end > 0 && text[end - 1] == ' ') --end;
        return text.substr(0, end);
    }

    // The names not found yet that start at a place of the text.
    std::uint32_t namesAt(std::string_view text, std::size_t at, std::uint32_t found) const {
        const std::string_view rest = text.substr(at);
        std::uint32_t here = 0;
        for (std::uint32_t maybe = byFirstLetter_[static_cast<unsigned char>(text[at])] & ~found; maybe != 0;
             maybe &= maybe - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(maybe));
            if (rest.starts_with(names_[i])) here |= std::uint32_t{1} << i;
        }
        return here;
    }

    std::array<std::string_view, N> names_;
    std::array<std::uint32_t, 256> byFirstLetter_{};
    std::array<char, 2> firstLetters_{'Z', 'A'};
};

}  // namespace zem
