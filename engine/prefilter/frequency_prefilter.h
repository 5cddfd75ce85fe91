// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Frequency search: the word's letter profile (how many
// different letters occur once, twice, ... nine times) against the
// pattern's digits, without a search among the digits per letter. It
// answers "fits", exactly as the matcher (kConfirms). The profile alone
// decides unless the pattern has no '*' and the word's length differs from
// the digits' sum: then the letters are matched in their order, and the
// test asks the matcher itself (InOrder). A pattern of 300 bytes or more, or
// with a byte that is no digit and no '*', fits nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class FrequencyPrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    explicit FrequencyPrefilter(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (never)
            return false;
        if (word.size() > 255) {
            std::size_t end = 0;
            while (end < word.size() && static_cast<unsigned char>(word[end]) - 0x20u < 0x60u)
                ++end;
            return Fits(word, end, LongProfile(word.substr(0, end)));
        }
        // A blank counts like a letter; control characters and bytes from
        // 0x80 up end the word. A letter that occurs d times adds d to the
        // count of positions in lane d: the lanes are d times the profile,
        // read without a store between two loads of the counts, which would
        // make the processor wait for it.
        std::size_t end = 0;
        for (; end < word.size(); ++end) {
            const auto byte = static_cast<unsigned char>(word[end]);
            if (byte < 0x20 || byte >= 0x80)
                break;
            ++counts[byte];
        }
        Profile positions{};
        for (std::size_t i = 0; i < end; ++i) {
            const auto& step =
                steps[std::min<unsigned>(counts[static_cast<unsigned char>(word[i])], 10)];
            for (std::size_t k = 0; k < kLanes; ++k)
                positions[k] += step[k];
        }
        std::fill(counts.begin() + 0x20, counts.begin() + 0x80, std::uint8_t{0});
        return Fits(word, end, positions);
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && !never) {
            const bytes::Block block(word.data());
            const std::size_t end = bytes::EndOfShortWord(word);
            // Fewer letters than the digits' sum cannot use up the digits.
            if (!star && end != sum)
                return end > sum && InOrder(word);
            const bytes::Block later = bytes::LaterCopies(word.data(), block, end);
            return end <= 16 ? CountsFit<false>(later) : CountsFit<true>(later);
        }
#endif
        return (*this)(word);
    }

  private:
#if LEXIKORN_SSE2
    // Padded's check of the letters occurring d times, for each d asked.
    template <bool kBothHalves>
    bool CountsFit(const bytes::Block& later) const {
        // Without '*' and with the length of the digits' sum, the needed
        // counts, met exactly, take up every position: no other count needs
        // a look.
        for (std::size_t k = 0; k < checkCount; ++k) {
            const std::size_t letters = bytes::LettersOccurring<kBothHalves>(
                later, bytes::Load16(checks[k].below.data()), bytes::Load16(checks[k].at.data()));
            if (star ? letters < checks[k].letters : letters != checks[k].letters)
                return false;
        }
        return true;
    }
#endif

    static constexpr std::size_t kLanes = 3;
    // Lane d - 1 (d = 1 to 9) of 16 bits, in 64-bit word (d - 1) / 4: how
    // many positions of the word hold a letter that occurs d times.
    using Profile = std::array<std::uint64_t, kLanes>;

    // The profile of letters of 256 bytes or more (whose counts do not fit a byte).
    Profile LongProfile(std::string_view letters) const;
    // `end`: where the word's letters end.
    bool Fits(std::string_view word, std::size_t end, const Profile& positions) const {
        if (!star)
            return end == sum ? positions == needs : InOrder(word);
        // Every lane (below 2^15) is at least the needed one (below 2^15)
        // when each lane of count | 0x8000 minus need keeps its top bit.
        constexpr std::uint64_t kTops = 0x8000800080008000u;
        for (std::size_t k = 0; k < kLanes; ++k) {
            if ((((positions[k] | kTops) - needs[k]) & kTops) != kTops)
                return false;
        }
        return true;
    }
    bool InOrder(std::string_view word) const;

    std::string_view pattern;         // points into the pattern, which outlives the test
    std::array<Profile, 11> steps{};  // by a letter's count: its lane's 1
    Profile needs{};                  // the digits' profile, times d
    // The counts d that some digit asks for, with the number of digits d;
    // d - 1 and d in every byte of `below` and `at`.
    struct Check {
        std::size_t letters = 0;
        std::array<char, 16> below{};
        std::array<char, 16> at{};
    };
    std::array<Check, 9> checks{};
    std::size_t checkCount = 0;
    std::size_t sum = 0;
    bool star = false;
    bool never = false;  // a byte that is no digit and no '*': nothing fits
    mutable std::array<std::uint8_t, 256> counts{};  // all zero between words
};

}  // namespace lexikorn
