// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of an Anagram search: whether the word holds every letter
// in front of the pattern's '-' (when it has one) as often as the pattern
// does; behind a '-', where no byte of the pattern may be left over, a word
// under 32 bytes must hold them exactly as often. It answers "may fit" (not
// kConfirms). For a pattern of up to eight different letters in front of the
// '-' and a word under 300 bytes, Match does the matcher's whole work,
// left-over letters included.
//
// A word under 32 bytes is looked at in registers, one compare per
// different letter, for patterns of up to eight of them; longer words are
// counted side by side in the bytes of two 64-bit words (letter_counts.h),
// one table look-up per letter, for up to sixteen. A pattern of more than
// sixteen different letters and a word of 128 bytes or more are let through
// to the matcher.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "match/match.h"
#include "prefilter/letter_counts.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class AnagramPrefilter {
  public:
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = true;

    explicit AnagramPrefilter(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (word.size() < requiredLetters)
            return false;
        if (!counted || word.size() >= 128)
            return true;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        for (char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            low += lowSteps[byte];
            high += highSteps[byte];
        }
        // Counts and needs are below 128, as the lanes require.
        return bytes::LanesAtLeast(low, lowNeeds, high, highNeeds);
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && counted && letters.count <= 8) {
            if (word.size() < requiredLetters)
                return false;
            const bytes::Block block(word.data());
            // A few letters are cheaper to count one by one than to find
            // with the bits of all of them or-ed over the word.
            // Behind a '-' a letter's copies beyond those taken are left,
            // which refuses the word: it must hold exactly as many. This is
            // HoldsCopies written out: through the call GCC makes this path
            // larger, and anagram EEN- ran up to 7% slower.
            if (letters.count <= 3) {
                bool fits = true;
                for (std::size_t i = 0; i < letters.count; ++i) {
                    unsigned copies = Copies(block, i, word.size());
                    for (unsigned k = 1; k < needs[i]; ++k)
                        copies &= copies - 1;
                    fits = fits && copies != 0 && (!dash || (copies & (copies - 1)) == 0);
                }
                return fits;
            }
            return HoldsManyLetters(block, word.size());
        }
#endif
        return (*this)(word);
    }

    // LeftOver's answers besides the number of left-over letters.
    static constexpr std::ptrdiff_t kNoMatch = -1;
    static constexpr std::ptrdiff_t kUndecided = -2;

    // When the pattern has at most eight different letters in front of its
    // '-', and the word fewer than 300 bytes: the word's left-over letters
    // (0x21 to 0x7F, in their order), as MatchCleanWord leaves them in
    // restLetters, written to `rest` (room for 300 bytes) and their number
    // returned; kNoMatch when the matcher would not match. Otherwise
    // kUndecided, with `rest` untouched. Each letter in front of the '-'
    // takes the first unused copy in the word; after a '-', no byte of the
    // pattern may be left. Reads a word under 32 bytes as Padded does.
    std::ptrdiff_t LeftOver(std::string_view word, char* rest) const {
        if (!direct || word.size() >= 300)
            return kUndecided;
#if LEXIKORN_SSE2
        if (word.size() < 32)
            return LeftOverShort(word, rest);
#endif
        // The counts still to take in the lanes of one register.
        std::size_t restSize = 0;
        std::uint64_t left = lowNeeds;
        bool leftOver = false;  // a byte of a pattern with '-' is not taken
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            const std::uint64_t step = lowSteps[byte];
            const bool take = (left & (step * 0xFF)) != 0;
            left -= take ? step : 0;
            leftOver |= !take && excluded[byte];
            rest[restSize] = c;
            restSize += !take && bytes::IsLetter(byte) ? 1 : 0;
        }
        return left == 0 && !leftOver ? static_cast<std::ptrdiff_t>(restSize) : kNoMatch;
    }

    // For a word that passed: where LeftOver decides, fills `state` as
    // MatchCleanWord would (matched, letters 0, restLetters) and returns
    // true; otherwise returns false and leaves `state` alone.
    bool Match(MatchState& state, std::string_view word) const {
        const std::ptrdiff_t restSize = LeftOver(word, state.restLetters.Buffer());
        if (restSize == kUndecided)
            return false;
        bytes::SetPoolMatch(state, restSize >= 0,
                            restSize >= 0 ? static_cast<std::size_t>(restSize) : 0);
        return true;
    }

  private:
#if LEXIKORN_SSE2
    // Padded for four to eight letters, out of line so that the test of
    // fewer letters stays small enough to be inlined in the scan.
    bool HoldsManyLetters(const bytes::Block& block, std::size_t size) const;

    // Bit i when letter i is among the first `size` bytes of the block. The
    // rows after the letters repeat the first (ByteList), whose bit is set
    // again.
    template <std::size_t kRows, bool kBothHalves>
    unsigned SeenLetters(const bytes::Block& block, std::size_t size) const {
        __m128i low = _mm_setzero_si128();
        __m128i high = _mm_setzero_si128();
        for (std::size_t i = 0; i < kRows; ++i) {
            const __m128i row = bytes::Load16(letters.rows[i].data());
            const __m128i bit = bytes::Load16(letterBits[i].data());
            low = _mm_or_si128(low, _mm_and_si128(_mm_cmpeq_epi8(block.low, row), bit));
            if constexpr (kBothHalves)
                high = _mm_or_si128(high, _mm_and_si128(_mm_cmpeq_epi8(block.high, row), bit));
        }
        const auto end = static_cast<std::ptrdiff_t>(size);
        __m128i seen = _mm_and_si128(low, bytes::OnesInFirst(end));
        if constexpr (kBothHalves)
            seen = _mm_or_si128(seen, _mm_and_si128(high, bytes::OnesInFirst(end - 16)));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 8));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 4));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 2));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 1));
        return static_cast<unsigned>(_mm_cvtsi128_si32(seen)) & 0xFFu;
    }

    // SeenLetters for the word's size and the number of letters (four to
    // eight).
    unsigned Seen(const bytes::Block& block, std::size_t size) const {
        if (size <= 16) {
            return letters.count <= 4 ? SeenLetters<4, false>(block, size)
                                      : SeenLetters<8, false>(block, size);
        }
        return letters.count <= 4 ? SeenLetters<4, true>(block, size)
                                  : SeenLetters<8, true>(block, size);
    }

    // Bit j when byte j of the block, among its first `size` (under 32), is
    // letter i.
    unsigned Copies(const bytes::Block& block, std::size_t i, std::size_t size) const {
        const __m128i row = bytes::Load16(letters.rows[i].data());
        unsigned copies = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.low, row)));
        if (size > 16)
            copies |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.high, row)))
                      << 16;
        return copies & bytes::FirstBits(size);
    }

    // Whether letter i is among the first `size` bytes of the block (under
    // 32) as often as needed; behind a '-', exactly as often. The copies
    // beyond those needed are what is left after as many lowest bits are
    // cleared.
    bool HoldsCopies(const bytes::Block& block, std::size_t i, std::size_t size) const {
        unsigned left = Copies(block, i, size);
        for (unsigned k = 1; k < needs[i]; ++k)
            left &= left - 1;
        return left != 0 && (!dash || (left & (left - 1)) == 0);
    }

    // Whether the first `size` bytes of the block (size under 32, at least
    // requiredLetters) hold each letter as often as needed; `taken` gets the
    // bit of each letter's first copies, as many as needed.
    bool TakeShort(const bytes::Block& block, std::size_t size, unsigned& taken) const {
        bool fits = true;
        taken = 0;
        for (std::size_t i = 0; i < letters.count; ++i) {
            const unsigned copies = Copies(block, i, size);
            unsigned left = copies;
            for (unsigned k = 0; k < needs[i]; ++k) {
                fits = fits && left != 0;
                left &= left - 1;
            }
            taken |= copies ^ left;
        }
        return fits;
    }

    std::ptrdiff_t LeftOverShort(std::string_view word, char* rest) const {
        const std::size_t size = word.size();
        if (size < requiredLetters)
            return kNoMatch;
        const bytes::Block block(word.data());
        unsigned taken = 0;
        if (!TakeShort(block, size, taken))
            return kNoMatch;
        const unsigned kept = bytes::FirstBits(size) & ~taken;
        if (dash) {
            unsigned patternBytes = 0;
            if (patternBytesList.fits) {
                patternBytes = bytes::MemberBits(block, patternBytesList, size) & kept;
            } else {
                for (unsigned at = kept; at != 0; at &= at - 1)
                    patternBytes |= excluded[static_cast<unsigned char>(
                        word[static_cast<std::size_t>(std::countr_zero(at))])];
            }
            if (patternBytes != 0)
                return kNoMatch;
        }
        // The word less the taken bytes and the bytes that are no letters,
        // copied 32 bytes at a time between the bytes left out.
        const __m128i blank = _mm_set1_epi8(0x20);
        const unsigned letterBits =
            bytes::Bits(_mm_cmpgt_epi8(block.low, blank), _mm_cmpgt_epi8(block.high, blank));
        std::size_t restSize = 0;
        std::size_t from = 0;
        for (unsigned out = bytes::FirstBits(size) & ~(kept & letterBits); out != 0;
             out &= out - 1) {
            const auto at = static_cast<std::size_t>(std::countr_zero(out));
            std::memcpy(rest + restSize, word.data() + from, 32);
            restSize += at - from;
            from = at + 1;
        }
        std::memcpy(rest + restSize, word.data() + from, 32);
        return static_cast<std::ptrdiff_t>(restSize + (size - from));
    }
#endif

    std::array<std::uint64_t, 256> lowSteps{};
    std::array<std::uint64_t, 256> highSteps{};
    std::uint64_t lowNeeds = 0;
    std::uint64_t highNeeds = 0;
    std::size_t requiredLetters = 0;
    bool counted = false;
    bool repeated = false;             // some letter is needed more than once
    bool direct = false;               // LeftOver may decide
    bool dash = false;                 // the pattern has a '-'
    std::array<bool, 256> excluded{};  // a byte of a pattern with '-'
    bytes::ByteList letters;           // the different letters in front of the '-'
    bytes::ByteList patternBytesList;  // the different bytes of the whole pattern
    // Row i: bit i sixteen times (for the rows past the letters, bit 0).
    std::array<std::array<char, 16>, 8> letterBits{};
    std::array<unsigned, 16> needs{};  // how often each must be there
};

}  // namespace lexikorn
