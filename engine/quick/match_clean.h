// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-pool matchers for a word and a pattern that hold no NUL byte, as
// MatchCleanWord hands them over; the public matchers of match.h cut their
// texts at the first NUL and then call these.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "match/match.h"
#include "quick/simd.h"
#include "quick/word_bytes.h"

namespace lexikorn {

void MatchAnagramClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchAnagramMinusClean(MatchState& state, std::string_view word, std::string_view pattern,
                            int anagramMinusCount);
void MatchSetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchSubsetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchFrequencyClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchStackClean(MatchState& state, std::string_view word, std::string_view pattern);

// Quick tests (quick_test.h) that the scan puts before MatchCleanWord, one per
// search type whose matcher costs more than a look at each letter, and a
// suffix's for Sequence. A test may let a word through that the matcher
// refuses, never the other way round; where kDecides is true, both answers
// are exactly the matcher's.
//
// operator() reads the word only. Padded gives the same answer (Product's may
// let more words through) but tests a word of fewer than 32 bytes in one go,
// without a loop over its letters: it reads the 32 bytes from word.data()
// and the 32 after the word's end, which must be readable, as they are for
// the words of a WordFileReader. The byte tests they share are in
// word_bytes.h.

// Set: every leading letter of the word (up to the first byte that is not
// 0x21 to 0x7F) is one of the pattern's bytes. Exact.
class SetQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    explicit SetQuickTest(std::string_view pattern);
    bool operator()(std::string_view word) const {
        for (char c : word) {
            const std::uint8_t kind = kinds[static_cast<unsigned char>(c)];
            if (kind != kMember)
                return kind == kEnd;
        }
        return true;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && members.fits) {
            const quick::Block block(word.data());
            const unsigned leading =
                quick::FirstBits(quick::LeadingLetterCount(block, word.size()));
            return (leading & ~quick::MemberBits(block, members, word.size())) == 0;
        }
#endif
        return (*this)(word);
    }

  private:
    enum : std::uint8_t { kMember, kStranger, kEnd };
    std::array<std::uint8_t, 256> kinds{};
    quick::ByteList members;
};

// Stack: the word holds a run of the needed length of the pattern's bytes.
// Exact.
class StackQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    explicit StackQuickTest(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (runNeeded == 0)
            return true;
        std::size_t run = 0;
        for (char c : word) {
            run = (run + 1) & runMasks[static_cast<unsigned char>(c)];
            if (run >= runNeeded)
                return true;
        }
        return false;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && members.fits) {
            if (runNeeded == 0)
                return true;
            const unsigned bits =
                quick::MemberBits(quick::Block(word.data()), members, word.size()) &
                quick::FirstBits(word.size());
            // Bit i stays while bytes i to i + k are all members.
            unsigned runs = bits;
            for (std::size_t k = 1; k < runNeeded && k < 32; ++k)
                runs &= bits >> k;
            return runs != 0;
        }
#endif
        return (*this)(word);
    }

  private:
    std::array<std::size_t, 256> runMasks{};  // all ones for a member, else 0
    std::size_t runNeeded = 0;                // 0: every word has the run
    quick::ByteList members;
};

// Anagram: the word holds every letter in front of the '-' as often as the
// pattern does. A word under 32 bytes is looked at in registers, one compare
// per different letter, for patterns of up to sixteen of them; longer words
// are counted side by side in the bytes of two 64-bit words, one table
// look-up per letter. A pattern of more than sixteen different letters and a
// word of 128 bytes or more are let through to the matcher.
class AnagramQuickTest {
  public:
    static constexpr bool kDecides = false;
    static constexpr bool kSkipsLines = true;

    explicit AnagramQuickTest(std::string_view pattern);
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
        // Every count (below 128) is at least the needed one (below 128)
        // when each byte of count | 0x80 minus need keeps its top bit.
        constexpr std::uint64_t kTops = 0x8080808080808080u;
        return (((low | kTops) - lowNeeds) & ((high | kTops) - highNeeds) & kTops) == kTops;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && counted && letters.count <= 8) {
            if (word.size() < requiredLetters)
                return false;
            const quick::Block block(word.data());
            // A few letters are cheaper to count one by one than to find
            // with the bits of all of them or-ed over the word.
            // Behind a '-' a letter's copies beyond those taken are left,
            // which refuses the word: it must hold exactly as many.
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
            restSize += !take && byte - 0x21u < 0x5Fu ? 1 : 0;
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
        state.matched = restSize >= 0 ? 1 : 0;
        state.ampLetter = 0;
        state.dollarLetter = 0;
        state.caretLetter = 0;
        state.restLetters.Resize(restSize >= 0 ? static_cast<std::size_t>(restSize) : 0);
        return true;
    }

  private:
#if LEXIKORN_SSE2
    // Padded for four to eight letters, out of line so that the test of
    // fewer letters stays small enough to be inlined in the scan.
    bool HoldsManyLetters(const quick::Block& block, std::size_t size) const;

    // Bit i when letter i is among the first `size` bytes of the block. The
    // rows after the letters repeat the first (ByteList), whose bit is set
    // again.
    template <std::size_t kRows, bool kBothHalves>
    unsigned SeenLetters(const quick::Block& block, std::size_t size) const {
        __m128i low = _mm_setzero_si128();
        __m128i high = _mm_setzero_si128();
        for (std::size_t i = 0; i < kRows; ++i) {
            const __m128i row = quick::Load16(letters.rows[i].data());
            const __m128i bit = quick::Load16(letterBits[i].data());
            low = _mm_or_si128(low, _mm_and_si128(_mm_cmpeq_epi8(block.low, row), bit));
            if constexpr (kBothHalves)
                high = _mm_or_si128(high, _mm_and_si128(_mm_cmpeq_epi8(block.high, row), bit));
        }
        const auto end = static_cast<std::ptrdiff_t>(size);
        __m128i seen = _mm_and_si128(low, quick::OnesInFirst(end));
        if constexpr (kBothHalves)
            seen = _mm_or_si128(seen, _mm_and_si128(high, quick::OnesInFirst(end - 16)));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 8));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 4));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 2));
        seen = _mm_or_si128(seen, _mm_srli_si128(seen, 1));
        return static_cast<unsigned>(_mm_cvtsi128_si32(seen)) & 0xFFu;
    }

    // SeenLetters for the word's size and the number of letters (four to
    // eight).
    unsigned Seen(const quick::Block& block, std::size_t size) const {
        if (size <= 16) {
            return letters.count <= 4 ? SeenLetters<4, false>(block, size)
                                      : SeenLetters<8, false>(block, size);
        }
        return letters.count <= 4 ? SeenLetters<4, true>(block, size)
                                  : SeenLetters<8, true>(block, size);
    }

    // Bit j when byte j of the block, among its first `size` (under 32), is
    // letter i.
    unsigned Copies(const quick::Block& block, std::size_t i, std::size_t size) const {
        const __m128i row = quick::Load16(letters.rows[i].data());
        unsigned copies = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.low, row)));
        if (size > 16)
            copies |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.high, row)))
                      << 16;
        return copies & quick::FirstBits(size);
    }

    // Whether the first `size` bytes of the block (size under 32, at least
    // requiredLetters) hold each letter as often as needed; `taken` gets the
    // bit of each letter's first copies, as many as needed.
    bool TakeShort(const quick::Block& block, std::size_t size, unsigned& taken) const {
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
        const quick::Block block(word.data());
        unsigned taken = 0;
        if (!TakeShort(block, size, taken))
            return kNoMatch;
        const unsigned kept = quick::FirstBits(size) & ~taken;
        if (dash) {
            unsigned patternBytes = 0;
            if (patternBytesList.fits) {
                patternBytes = quick::MemberBits(block, patternBytesList, size) & kept;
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
            quick::Bits(_mm_cmpgt_epi8(block.low, blank), _mm_cmpgt_epi8(block.high, blank));
        std::size_t restSize = 0;
        std::size_t from = 0;
        for (unsigned out = quick::FirstBits(size) & ~(kept & letterBits); out != 0;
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
    quick::ByteList letters;           // the different letters in front of the '-'
    quick::ByteList patternBytesList;  // the different bytes of the whole pattern
    // Row i: bit i sixteen times (for the rows past the letters, bit 0).
    std::array<std::array<char, 16>, 8> letterBits{};
    std::array<unsigned, 16> needs{};  // how often each must be there
};

// Subset: every leading letter of the word (up to the first byte that is not
// 0x21 to 0x7F) is one of the pattern's, and no letter occurs more often
// than in the pattern. Counted side by side in the bytes of 64-bit words
// as Anagram does (two for up to sixteen different letters); a pattern with a
// letter 128 times or more and a word of 128 letters or more are only checked
// for strangers.
class SubsetQuickTest {
  public:
    static constexpr bool kDecides = false;
    static constexpr bool kSkipsLines = true;

    explicit SubsetQuickTest(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (wideWords > 0)
            return FitsWide(word);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;
        if (!TakeLetters(word, size, [&](unsigned char byte) {
                low += lowSteps[byte];
                high += highSteps[byte];
            })) {
            return false;
        }
        if (!counted || size >= 128)
            return true;
        // Every count (below 128) is at most the pattern's (below 128) when
        // each byte of the pattern's count | 0x80 minus the count keeps its
        // top bit.
        constexpr std::uint64_t kTops = 0x8080808080808080u;
        return (((lowHave | kTops) - low) & ((highHave | kTops) - high) & kTops) == kTops;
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
        TakeLetters(word, size, [&](unsigned char byte) { ++taken[byte]; });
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
    enum : std::uint8_t { kMember, kStranger, kEnd };
    static bool Matched(MatchState& state, std::size_t restSize) {
        state.matched = 1;
        state.ampLetter = 0;
        state.dollarLetter = 0;
        state.caretLetter = 0;
        state.restLetters.Resize(restSize);
        return true;
    }
    // A pattern whose letters differ, at most 64 of them: the word's leading
    // letters, each a bit in `seen`, must be members and differ too.
    bool TakeOnce(std::string_view word, std::uint64_t& seen) const {
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            const std::uint8_t kind = kinds[byte];
            if (kind != kMember)
                return kind != kStranger;
            const std::uint64_t bit = onceBits[byte];
            if ((seen & bit) != 0)
                return false;
            seen |= bit;
        }
        return true;
    }
    // Hands each leading letter of the word (up to its first byte that is no
    // letter here) to add and counts them in `size`; false at a letter the
    // pattern lacks.
    template <class Add>
    bool TakeLetters(std::string_view word, std::size_t& size, Add&& add) const {
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            const std::uint8_t kind = kinds[byte];
            if (kind != kMember)
                return kind != kStranger;
            add(byte);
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
                })) {
                return false;
            }
            sums[0] = s0;
            sums[1] = s1;
            sums[2] = s2;
            sums[3] = s3;
        } else if (!TakeLetters(word, size, [&](unsigned char byte) {
                       sums[wideWord[byte]] += wideSteps[byte];
                   })) {
            return false;
        }
        if (size >= 128)
            return true;
        constexpr std::uint64_t kTops = 0x8080808080808080u;
        for (std::size_t w = 0; w < wideWords; ++w) {
            if ((((wideHave[w] | kTops) - sums[w]) & kTops) != kTops)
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

// Product and Sum: the value of the word's examined letters (up to the first
// byte that is not 0x21 to 0x7F), each its code minus 64, modulo 2^64.
// Product's operator() is exact; its Padded compares the value modulo 2^16.
// Sum's are exact.
class ProductQuickTest {
  public:
    static constexpr bool kDecides = false;
    static constexpr bool kSkipsLines = true;

    explicit ProductQuickTest(std::int64_t target) : target(static_cast<std::uint64_t>(target)) {}
    bool operator()(std::string_view word) const {
        std::uint64_t even = 1;
        std::uint64_t odd = 1;
        std::size_t k = 0;
        const std::size_t size = word.size();
        for (; k + 1 < size; k += 2) {
            const auto a = static_cast<unsigned char>(word[k]);
            const auto b = static_cast<unsigned char>(word[k + 1]);
            if (!IsExamined(a) || !IsExamined(b)) {
                if (IsExamined(a))
                    even *= a - std::uint64_t{64};
                return even * odd == target;
            }
            even *= a - std::uint64_t{64};
            odd *= b - std::uint64_t{64};
        }
        if (k < size && IsExamined(static_cast<unsigned char>(word[k])))
            even *= static_cast<unsigned char>(word[k]) - std::uint64_t{64};
        return even * odd == target;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32) {
            const quick::Block block(word.data());
            const std::size_t count = quick::LeadingLetterCount(block, word.size());
            // Letter values in 16-bit lanes, 1 after the examined letters;
            // their product in the low 16 bits is the product modulo 2^16.
            const __m128i zero = _mm_setzero_si128();
            auto values = [&](__m128i lanes, int offset) {
                const __m128i in = quick::FirstLanes(count, offset);
                const __m128i value = _mm_sub_epi16(lanes, _mm_set1_epi16(64));
                return _mm_or_si128(_mm_and_si128(in, value),
                                    _mm_andnot_si128(in, _mm_set1_epi16(1)));
            };
            __m128i p = _mm_mullo_epi16(values(_mm_unpacklo_epi8(block.low, zero), 0),
                                        values(_mm_unpackhi_epi8(block.low, zero), 8));
            if (count > 16) {
                p = _mm_mullo_epi16(
                    p, _mm_mullo_epi16(values(_mm_unpacklo_epi8(block.high, zero), 16),
                                       values(_mm_unpackhi_epi8(block.high, zero), 24)));
            }
            p = _mm_mullo_epi16(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 3, 2)));
            p = _mm_mullo_epi16(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 3, 0, 1)));
            p = _mm_mullo_epi16(p, _mm_shufflelo_epi16(p, _MM_SHUFFLE(2, 3, 0, 1)));
            return (static_cast<unsigned>(_mm_cvtsi128_si32(p)) & 0xFFFFu) == (target & 0xFFFFu);
        }
#endif
        return (*this)(word);
    }

  private:
    static bool IsExamined(unsigned byte) {
        return byte - 0x21u < 0x5Fu;
    }
    std::uint64_t target;
};

class SumQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    explicit SumQuickTest(std::int64_t target) : target(static_cast<std::uint64_t>(target)) {}
    bool operator()(std::string_view word) const {
        std::uint64_t value = 0;
        for (char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte - 0x21u >= 0x5Fu)
                break;
            value += byte - std::uint64_t{64};
        }
        return value == target;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32) {
            const quick::Block block(word.data());
            const std::size_t count = quick::LeadingLetterCount(block, word.size());
            const __m128i zero = _mm_setzero_si128();
            __m128i sums =
                _mm_sad_epu8(_mm_and_si128(block.low, quick::FirstBytes(count, 0)), zero);
            if (count > 16) {
                sums = _mm_add_epi64(
                    sums,
                    _mm_sad_epu8(_mm_and_si128(block.high, quick::FirstBytes(count, 16)), zero));
            }
            const auto codes = static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                               static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
            return codes - 64 * std::uint64_t{count} == target;
        }
#endif
        return (*this)(word);
    }

  private:
    std::uint64_t target;
};

// Frequency: the word's letter profile (how many different letters occur
// once, twice, ... nine times) against the pattern's digits, without a search
// among the digits per letter. Exact. The profile alone decides unless the
// pattern has no '*' and the word's length differs from the digits' sum:
// then the letters are matched in their order, and the matcher is asked.
class FrequencyQuickTest {
  public:
    static constexpr bool kDecides = true;
    static constexpr bool kSkipsLines = true;

    explicit FrequencyQuickTest(std::string_view pattern);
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
            const quick::Block block(word.data());
            const std::size_t end = quick::EndOfShortWord(word);
            // Fewer letters than the digits' sum cannot use up the digits.
            if (!star && end != sum)
                return end > sum && InOrder(word);
            const quick::Block later = quick::LaterCopies(word.data(), block, end);
            return end <= 16 ? CountsFit<false>(later) : CountsFit<true>(later);
        }
#endif
        return (*this)(word);
    }

  private:
#if LEXIKORN_SSE2
    // Padded's check of the letters occurring d times, for each d asked.
    template <bool kBothHalves>
    bool CountsFit(const quick::Block& later) const {
        // Without '*' and with the length of the digits' sum, the needed
        // counts, met exactly, take up every position: no other count needs
        // a look.
        for (std::size_t k = 0; k < checkCount; ++k) {
            const std::size_t letters = quick::LettersOccurring<kBothHalves>(
                later, quick::Load16(checks[k].below.data()), quick::Load16(checks[k].at.data()));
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

// Sequence, for a pattern that is '*' followed by letters and digits only:
// the word (up to its first end byte, a byte whose signed value is below
// 0x20) ends with those characters. Exact; Applies tells whether it may be
// used for a pattern.
class SuffixQuickTest {
  public:
    static constexpr bool kDecides = true;
    // A probe stops only where the word nearly always ends with the suffix.
    static constexpr bool kSkipsLines = false;

    static bool Applies(std::string_view pattern) {
        if (pattern.size() < 2 || pattern.front() != '*')
            return false;
        for (char c : pattern.substr(1)) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    }

    explicit SuffixQuickTest(std::string_view pattern) : suffix(pattern.substr(1)) {}
    bool operator()(std::string_view word) const {
        return EndsWithSuffix(word.data(), quick::EndOfWord(word));
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32)
            return EndsWithSuffix(word.data(), quick::EndOfShortWord(word));
#endif
        return (*this)(word);
    }

  private:
    bool EndsWithSuffix(const char* word, std::size_t end) const {
        if (end < suffix.size())
            return false;
        const char* at = word + (end - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            if (at[i] != suffix[i])
                return false;
        }
        return true;
    }

    std::string_view suffix;  // points into the pattern, which outlives the test
};

}  // namespace lexikorn
