// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a count file that its reader, its writer and the look-ups
// share: the layout's constants, the hash of a word and the placing of words
// in the index's slots. The hash and the loads are inline: a look-up is a
// few of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/search_request.h"
#include "rank/count_table.h"

namespace lexikorn {

inline constexpr std::string_view kMagicStart = "LEXIKORN-TELLINGEN ";
inline constexpr std::string_view kEndLine = "EINDE\n";
inline constexpr int kFileCount = kMaxWordLength - kMinWordLength + 1;
inline constexpr std::size_t kSlotBytes = 8;

// `size` (at most 8) bytes from `at` as a little-endian number: the count
// file reads the same on every machine.
inline std::uint64_t LoadLittle(const char* at, std::size_t size) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, size);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

inline void StoreLittle(char* at, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    std::memcpy(at, &value, 8);
}

inline std::uint64_t Stir(std::uint64_t state) {
    state *= 0xFF51AFD7ED558CCDULL;
    return state ^ (state >> 32);
}

inline std::uint64_t Settle(std::uint64_t state) {
    state ^= state >> 29;
    state *= 0xC4CEB9FE1A85EC53ULL;
    return state ^ (state >> 32);
}

inline std::uint32_t LoadLittle32(const char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

// The last `size` (1 to 8) bytes of a word from `at` as LoadLittle reads
// them, without a copy of a length known only now.
inline std::uint64_t LoadTail(const char* at, std::size_t size) {
    if (size == 8)
        return LoadLittle(at, 8);
    if (size >= 4) {
        return LoadLittle32(at) | static_cast<std::uint64_t>(LoadLittle32(at + size - 4))
                                      << (8 * (size - 4));
    }
    return static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(at[size / 2]))
               << (8 * (size / 2)) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(at[size - 1])) << (8 * (size - 1));
}

// Whether any of the eight bytes of `chunk` is a small letter a to z.
inline bool HoldsSmall(std::uint64_t chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t low = chunk & (0x7F * kOnes);
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;      // top bit: 'a' or above
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // top bit: past 'z'
    return (fromA & ~pastZ & ~chunk & (0x80 * kOnes)) != 0;
}

// A 64-bit hash of a word, eight bytes at a time. The index of a count file
// is laid out by it: changing it is a new version of the file. False when
// the word holds a small letter, which no counted word does: `hash` is then
// not set.
inline bool HashCapitals(std::string_view word, std::uint64_t& hash) {
    std::uint64_t state = 0x243F6A8885A308D3ULL ^ (word.size() * 0x9E3779B97F4A7C15ULL);
    std::uint64_t small = 0;
    std::size_t at = 0;
    for (; at + 8 <= word.size(); at += 8) {
        const std::uint64_t chunk = LoadLittle(word.data() + at, 8);
        small |= HoldsSmall(chunk);
        state = Stir(state ^ chunk);
    }
    if (at < word.size()) {
        const std::uint64_t chunk = LoadTail(word.data() + at, word.size() - at);
        small |= HoldsSmall(chunk);
        state = Stir(state ^ chunk);
    }
    hash = Settle(state);
    return small == 0;
}

inline std::uint64_t WordHash(std::string_view word) {
    std::uint64_t hash = 0;
    HashCapitals(word, hash);
    return hash;
}

inline bool WordFits(std::string_view word) {
    return !word.empty() && word.size() < 0x10000 &&
           word.find_first_of(std::string_view("\t\n\r\0", 4)) == std::string_view::npos;
}

// Puts each word, given by its hash and the offset of its line, in its slot.
void PlaceSlots(char* slots, int bits,
                const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed);

// The slots for the words of `placed`: SlotBits' as a rule, more where the
// words would leave a run of taken slots longer than a look-up reads. The
// runs do not depend on the order the words are placed in.
int BoundedSlotBits(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed);

}  // namespace lexikorn
