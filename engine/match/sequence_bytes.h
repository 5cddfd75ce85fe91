// SPDX-License-Identifier: GPL-3.0-or-later
// The byte tests the Sequence engines share: where a word ends, and a count
// of bits for the baseline target.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lexikorn::sequence {

// A byte below the blank or from 0x80 up ends a word.
inline bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

// The bytes before the first end byte, at most `limit`; eight at a time while
// eight are there.
inline std::size_t LineLength(std::string_view text, std::size_t limit) {
    std::size_t n = 0;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    for (; n + 8 <= limit; n += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + n, 8);
        // High bit of a byte from 0x80 up, or below 0x20 (borrows from a
        // lower byte only follow a byte that is flagged itself).
        const std::uint64_t ends = (bytes | ((bytes - kOnes * 0x20) & ~bytes)) & kHigh;
        if (ends != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
            break;
        }
    }
    while (n < limit && !IsEndByte(text[n]))
        ++n;
    return n;
}

// LineLength up to 64 bytes: 64 says the word is too long for a machine word
// of places.
inline std::size_t ShortWordLength(std::string_view text) {
    return LineLength(text, text.size() < 64 ? text.size() : 64);
}

// Whether `bits` holds at least `need` bits; without a popcount instruction
// in the baseline target, for the one or two that count.
inline bool HasBits(std::uint64_t bits, int need) {
    for (int k = 1; k < need && bits != 0; ++k)
        bits &= bits - 1;
    return bits != 0 || need <= 0;
}

}  // namespace lexikorn::sequence
