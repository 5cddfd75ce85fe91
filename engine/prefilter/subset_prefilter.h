// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Subset search: whether every leading letter of the
// word (up to its first byte that is not 0x21 to 0x7F) is one of the
// pattern's, and no letter occurs more often than in the pattern. For a
// pattern under 300 bytes with no letter 128 times or more, it answers
// "fits" for words under 128 letters, and Match then does the matcher's
// work, rest letters included; the scan asks the matcher for the others
// (kConfirms is false).
//
// The word's letters are counted side by side in the bytes of 64-bit words
// (letter_counts.h): two words for up to sixteen different letters, up to
// twelve for more. A pattern with a letter 128 times or more, and a word of
// 128 letters or more, are only checked for strangers. Padded is the same
// test: the counting needs a look at each letter anyway.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "match/match.h"
#include "prefilter/letter_counts.h"

namespace lexikorn {

class SubsetPrefilter {
  public:
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = true;

    explicit SubsetPrefilter(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (wideWords > 0)
            return FitsWide(word);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;
        if (!TakeLetters(word, size, [&](unsigned char byte) {
                low += lowSteps[byte];
                high += highSteps[byte];
                return true;
            })) {
            return false;
        }
        if (!counted || size >= 128)
            return true;
        // Every count (below 128) is at most the pattern's (below 128).
        return bytes::LanesAtLeast(lowHave, low, highHave, high);
    }
    bool Padded(std::string_view word) const { return (*this)(word); }

    // For a word that passed: where the test is exact, fills `state` as
    // MatchCleanWord would (matched, letters 0, restLetters: the pattern's
    // letters in their order less the word's, a letter's first ones taken
    // first) and returns true; otherwise returns false and leaves `state`
    // alone.
    bool Match(MatchState& state, std::string_view word) const {
        if (!exact)
            return false;
        char* const rest = state.restLetters.Buffer();
        std::size_t restSize = 0;
        if (once) {
            std::uint64_t seen = 0;
            TakeOnce(word, seen);
            for (const char c : letters) {
                rest[restSize] = c;
                restSize += (seen & onceBits[static_cast<unsigned char>(c)]) == 0 ? 1 : 0;
            }
            return Matched(state, restSize);
        }
        std::array<std::uint8_t, 256> taken{};
        std::size_t size = 0;
        TakeLetters(word, size, [&](unsigned char byte) { return ++taken[byte], true; });
        if (size >= 128)
            return false;
        for (const char c : letters) {
            std::uint8_t& count = taken[static_cast<unsigned char>(c)];
            if (count > 0) {
                --count;
            } else {
                rest[restSize++] = c;
            }
        }
        return Matched(state, restSize);
    }

  private:
    static bool Matched(MatchState& state, std::size_t restSize) {
        bytes::SetPoolMatch(state, true, restSize);
        return true;
    }
    // A pattern whose letters differ, at most 64 of them: the word's leading
    // letters, each a bit in `seen`, must be members and differ too.
    bool TakeOnce(std::string_view word, std::uint64_t& seen) const {
        std::size_t size = 0;
        return TakeLetters(word, size, [&](unsigned char byte) {
            const std::uint64_t bit = onceBits[byte];
            if ((seen & bit) != 0)
                return false;
            seen |= bit;
            return true;
        });
    }
    // Hands each leading letter of the word (up to its first byte that is no
    // letter here) to `take` and counts them in `size`; false at a letter the
    // pattern lacks, or where `take` says false.
    template <class Take>
    bool TakeLetters(std::string_view word, std::size_t& size, Take&& take) const {
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            const std::uint8_t kind = kinds[byte];
            if (kind != bytes::kMember)
                return kind != bytes::kStranger;
            if (!take(byte))
                return false;
            ++size;
        }
        return true;
    }
    // A pattern of more than sixteen different letters: eight lanes to a
    // machine word, as many words as the letters need.
    static constexpr std::size_t kMaxWideWords = 12;  // 96 lanes: every byte 0x21 to 0x7F
    bool FitsWide(std::string_view word) const {
        if (once) {
            std::uint64_t seen = 0;
            return TakeOnce(word, seen);
        }
        std::uint64_t sums[kMaxWideWords] = {};
        std::size_t size = 0;
        if (wideWords <= 4) {
            // Up to 32 letters: four sums in registers, each byte adds to
            // all four (its step is 0 in three), no chain through memory.
            std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            if (!TakeLetters(word, size, [&](unsigned char byte) {
                    s0 += lowSteps[byte];
                    s1 += highSteps[byte];
                    s2 += thirdSteps[byte];
                    s3 += fourthSteps[byte];
                    return true;
                })) {
                return false;
            }
            sums[0] = s0;
            sums[1] = s1;
            sums[2] = s2;
            sums[3] = s3;
        } else if (!TakeLetters(word, size, [&](unsigned char byte) {
                       sums[wideWord[byte]] += wideSteps[byte];
                       return true;
                   })) {
            return false;
        }
        if (size >= 128)
            return true;
        for (std::size_t w = 0; w < wideWords; ++w) {
            if (!bytes::LanesAtLeast(wideHave[w], sums[w]))
                return false;
        }
        return true;
    }

    std::array<std::uint8_t, 256> kinds{};
    std::array<std::uint64_t, 256> lowSteps{};
    std::array<std::uint64_t, 256> highSteps{};
    std::uint64_t lowHave = 0;  // the pattern's counts, lane by lane
    std::uint64_t highHave = 0;
    bool counted = false;
    std::array<std::uint8_t, 256> wideWord{};  // the word of a byte's lane
    std::array<std::uint64_t, 256> wideSteps{};
    std::array<std::uint64_t, 256> thirdSteps{};  // words 2 and 3, beside low and high
    std::array<std::uint64_t, 256> fourthSteps{};
    std::array<std::uint64_t, kMaxWideWords> wideHave{};
    std::size_t wideWords = 0;  // 0: the pattern is counted in two words, or not at all
    std::string letters;        // the pattern's, in its order
    bool once = false;          // they differ, and are at most 64
    std::array<std::uint64_t, 256> onceBits{};
    // The test decides for words under 128 letters, and Match may make the
    // rest (the matcher takes no pattern of 300 bytes or more).
    bool exact = false;
};

}  // namespace lexikorn
