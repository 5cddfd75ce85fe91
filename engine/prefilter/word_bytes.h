// SPDX-License-Identifier: GPL-3.0-or-later
// The byte tests the prefilters share: where a word ends, the different
// bytes of a text, and (with SSE2, simd.h) the 32 bytes from a word's start
// as bit masks: bit i for byte i, so that a short word is tested in a few
// compares without a loop over its letters. The SSE2 helpers read 32 bytes
// from the word's start, which must be readable, as they are for the words of
// a WordFileReader.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/simd.h"

namespace lexikorn {

namespace bytes {

// Where a word ends: at its first byte whose signed value is below 0x20 (a
// control byte, or 0x80 and above), else at its size.
inline std::size_t EndOfWord(std::string_view word) {
    std::size_t end = 0;
    while (end < word.size() && static_cast<signed char>(word[end]) >= 0x20)
        ++end;
    return end;
}

// The different bytes of a text, when there are one to sixteen, in the order
// they come; each also sixteen times in a row, ready for a 16-byte compare.
struct ByteList {
    std::array<char, 16> bytes{};
    std::array<std::array<char, 16>, 16> rows{};
    std::size_t count = 0;
    bool fits = false;

    explicit ByteList(std::string_view text) {
        for (char c : text) {
            bool seen = false;
            for (std::size_t i = 0; i < count; ++i)
                seen = seen || bytes[i] == c;
            if (seen)
                continue;
            if (count == bytes.size())
                return;
            rows[count].fill(c);
            bytes[count++] = c;
        }
        for (std::size_t i = count; i < rows.size() && count > 0; ++i)
            rows[i] = rows[0];
        fits = count > 0;
    }
};

#if LEXIKORN_SSE2
inline __m128i Load16(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The 32 bytes from the start of a word, in two halves.
struct Block {
    explicit Block(const char* at) : low(Load16(at)), high(Load16(at + 16)) {}
    __m128i low;
    __m128i high;
};

// Bit i from the top bit of byte i of the two halves.
inline unsigned Bits(__m128i low, __m128i high) {
    return static_cast<unsigned>(_mm_movemask_epi8(low)) |
           static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
}

// Bit i when byte i of the 32 is `c`.
inline unsigned ByteBits(const Block& word, char c) {
    const __m128i byte = _mm_set1_epi8(c);
    return Bits(_mm_cmpeq_epi8(word.low, byte), _mm_cmpeq_epi8(word.high, byte));
}

// Bit i for the first n bytes (n at most 31).
inline unsigned FirstBits(std::size_t n) {
    return (1u << n) - 1;
}

// Bit i when byte i of the word is one of the list's. The rows after the
// list's bytes repeat its first, so that a fixed number of compares, without
// a loop to branch on, covers the list.
template <std::size_t kRows, bool kBothHalves>
unsigned MemberBitsOf(const Block& word, const ByteList& list) {
    __m128i low = _mm_setzero_si128();
    __m128i high = _mm_setzero_si128();
    for (std::size_t i = 0; i < kRows; ++i) {
        const __m128i row = Load16(list.rows[i].data());
        low = _mm_or_si128(low, _mm_cmpeq_epi8(word.low, row));
        if constexpr (kBothHalves)
            high = _mm_or_si128(high, _mm_cmpeq_epi8(word.high, row));
    }
    return Bits(low, high);
}

// The bits of the first `size` bytes (under 32) are right; those after may
// be anything.
inline unsigned MemberBits(const Block& word, const ByteList& list, std::size_t size) {
    if (size <= 16) {
        if (list.count <= 4)
            return MemberBitsOf<4, false>(word, list);
        if (list.count <= 8)
            return MemberBitsOf<8, false>(word, list);
        return MemberBitsOf<16, false>(word, list);
    }
    if (list.count <= 4)
        return MemberBitsOf<4, true>(word, list);
    if (list.count <= 8)
        return MemberBitsOf<8, true>(word, list);
    return MemberBitsOf<16, true>(word, list);
}

// How many bytes at the start of a word of `size` bytes (under 32) are 0x21
// to 0x7F: the letters that Set, Product and Sum look at.
inline std::size_t LeadingLetterCount(const Block& word, std::size_t size) {
    const __m128i blank = _mm_set1_epi8(0x20);
    const unsigned above = Bits(_mm_cmpgt_epi8(word.low, blank), _mm_cmpgt_epi8(word.high, blank));
    return static_cast<std::size_t>(std::countr_zero((~above & FirstBits(size)) | (1u << size)));
}

// Where a word of fewer than 32 bytes ends: at its first byte whose signed
// value is below 0x20 (a control byte, or 0x80 and above), else its size.
inline std::size_t EndOfShortWord(std::string_view word) {
    const Block block(word.data());
    const __m128i blank = _mm_set1_epi8(0x20);
    const unsigned ends =
        Bits(_mm_cmplt_epi8(block.low, blank), _mm_cmplt_epi8(block.high, blank)) |
        1u << word.size();
    return static_cast<std::size_t>(std::countr_zero(ends));
}

// All ones in the bytes of a half (`offset` 0 or 16) that lie among the
// first n bytes of the block.
inline __m128i FirstBytes(std::size_t n, int offset) {
    const __m128i positions =
        _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                     _mm_set1_epi8(static_cast<char>(offset)));
    return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)), positions);
}

// The same for 16-bit lanes: the lanes among the first n of the block, the
// eight from `offset` (0, 8, 16 or 24).
inline __m128i FirstLanes(std::size_t n, int offset) {
    const __m128i positions = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                            _mm_set1_epi16(static_cast<short>(offset)));
    return _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(n)), positions);
}

// 32 bytes of all ones, then 32 of zeros: a mask of the first n bytes is one
// load from it, where a compare with the positions would be three operations.
alignas(64) inline constexpr std::array<char, 64> kOnesThenZeros = [] {
    std::array<char, 64> bytes{};
    for (std::size_t i = 0; i < 32; ++i)
        bytes[i] = static_cast<char>(0xFF);
    return bytes;
}();

// All ones in the first n bytes (n from -16 to 32; none for n <= 0).
inline __m128i OnesInFirst(std::ptrdiff_t n) {
    return Load16(kOnesThenZeros.data() + (32 - n));
}

// Adds to each byte of one of the two sums in `later` whether the byte
// kShift places further on in `letters` (zeros shifted in) is the same. The
// sums take turns, so that a step waits for the one before the last rather
// than the last.
template <int kShift>
void AddCopiesAt(__m128i letters, __m128i (&later)[2]) {
    later[kShift % 2] =
        _mm_sub_epi8(later[kShift % 2], _mm_cmpeq_epi8(letters, _mm_srli_si128(letters, kShift)));
}

// The profile helpers below are always inlined: left out of line, as GCC
// chose to, each call put the registers on the stack and back, which cost
// more than the compares.

// Each byte's copies among the bytes after it, in a word of `end` bytes (at
// most 16) whose bytes from `end` on are 0 and before it are not; those
// from `end` on count each other. A compare for each shift up to the end,
// entered at the word's length, which in a word list rarely changes from
// one word to the next.
[[gnu::always_inline]] inline __m128i LaterCopiesUpTo16(__m128i letters, std::size_t end) {
    __m128i later[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    switch (end) {
        case 16:
            AddCopiesAt<15>(letters, later);
            [[fallthrough]];
        case 15:
            AddCopiesAt<14>(letters, later);
            [[fallthrough]];
        case 14:
            AddCopiesAt<13>(letters, later);
            [[fallthrough]];
        case 13:
            AddCopiesAt<12>(letters, later);
            [[fallthrough]];
        case 12:
            AddCopiesAt<11>(letters, later);
            [[fallthrough]];
        case 11:
            AddCopiesAt<10>(letters, later);
            [[fallthrough]];
        case 10:
            AddCopiesAt<9>(letters, later);
            [[fallthrough]];
        case 9:
            AddCopiesAt<8>(letters, later);
            [[fallthrough]];
        case 8:
            AddCopiesAt<7>(letters, later);
            [[fallthrough]];
        case 7:
            AddCopiesAt<6>(letters, later);
            [[fallthrough]];
        case 6:
            AddCopiesAt<5>(letters, later);
            [[fallthrough]];
        case 5:
            AddCopiesAt<4>(letters, later);
            [[fallthrough]];
        case 4:
            AddCopiesAt<3>(letters, later);
            [[fallthrough]];
        case 3:
            AddCopiesAt<2>(letters, later);
            [[fallthrough]];
        case 2:
            AddCopiesAt<1>(letters, later);
            [[fallthrough]];
        default:
            break;
    }
    return _mm_add_epi8(later[0], later[1]);
}

// For each of the first `end` bytes of a word (end under 32, none of them
// 0): how many of the bytes after it, up to `end`, are the same byte; 0xFF
// from `end` on. A letter that occurs c times holds 0, 1, ..., c - 1 at its
// c places, so the places that hold d - 1 are as many as the letters that
// occur at least d times: a letter profile without a table in memory and
// without a broadcast of each letter. Within a half, the half is compared
// with itself shifted in the register, its bytes past `end` zeroed; the
// first half of a longer word is compared with the word read from one place
// further on, masked to the bytes before `end`. Reads the 32 bytes after
// at[end - 1], as well as the 32 from `at`.
[[gnu::always_inline]] inline Block LaterCopies(const char* at, const Block& word,
                                                std::size_t end) {
    const __m128i zero = _mm_setzero_si128();
    const auto size = static_cast<std::ptrdiff_t>(end);
    Block later(word);
    if (end <= 16) {
        // The zeros past the end count each other: they are set to 0xFF
        // after.
        const __m128i past = _mm_cmpeq_epi8(OnesInFirst(size), zero);
        later.low = _mm_or_si128(LaterCopiesUpTo16(_mm_andnot_si128(past, word.low), end), past);
        later.high = _mm_cmpeq_epi8(zero, zero);
        return later;
    }
    const __m128i past = _mm_cmpeq_epi8(OnesInFirst(size - 16), zero);
    later.high = _mm_or_si128(LaterCopiesUpTo16(_mm_andnot_si128(past, word.high), end - 16), past);
    __m128i low = zero;
    for (std::ptrdiff_t r = 1; r < size; ++r) {
        const __m128i same = _mm_cmpeq_epi8(word.low, Load16(at + r));
        low = _mm_sub_epi8(low, _mm_and_si128(same, OnesInFirst(size - r)));
    }
    later.low = low;
    return later;
}

// From LaterCopies: how many letters occur exactly d times, given d - 1 and
// d in every byte of `below` and `at`. A word of up to 16 bytes has nothing
// but 0xFF in the second half, which is then left out.
template <bool kBothHalves>
[[gnu::always_inline]] inline std::size_t LettersOccurring(const Block& later, __m128i below,
                                                           __m128i at) {
    // Byte j: 1, one more where it holds d - 1, one less where it holds d;
    // never below zero, so that one sum of absolute values adds them all.
    const __m128i one = _mm_set1_epi8(1);
    auto part = [&](__m128i copies) {
        return _mm_add_epi8(_mm_sub_epi8(one, _mm_cmpeq_epi8(copies, below)),
                            _mm_cmpeq_epi8(copies, at));
    };
    __m128i parts = part(later.low);
    if constexpr (kBothHalves)
        parts = _mm_add_epi8(parts, part(later.high));
    __m128i sums = _mm_sad_epu8(parts, _mm_setzero_si128());
    sums = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) - (kBothHalves ? 32 : 16);
}
#endif

}  // namespace bytes

}  // namespace lexikorn
