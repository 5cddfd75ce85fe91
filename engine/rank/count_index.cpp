// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/count_index.h"

#include <algorithm>
#include <vector>

namespace lexikorn {

namespace {

// The checksum of a count file's bytes, chained from `seed`: four lanes, so
// that checking a few megabytes costs a fraction of a millisecond.
std::uint64_t BytesSum(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t lanes[4] = {seed ^ 0x9E3779B97F4A7C15ULL, seed ^ 0xBF58476D1CE4E5B9ULL,
                              seed ^ 0x94D049BB133111EBULL, seed ^ 0x2545F4914F6CDD1DULL};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 32; at += 32, left -= 32) {
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = Stir(lanes[lane] ^ LoadLittle(at + 8 * lane, 8));
    }
    std::uint64_t sum = Stir(seed ^ bytes.size());
    for (const std::uint64_t lane : lanes)
        sum = Stir(sum ^ lane);
    for (; left >= 8; at += 8, left -= 8)
        sum = Stir(sum ^ LoadLittle(at, 8));
    if (left > 0)
        sum = Stir(sum ^ LoadLittle(at, left));
    return Settle(sum);
}

}  // namespace

std::uint64_t CountFileSum(std::string_view file, std::size_t sumAt) {
    return BytesSum(file.substr(sumAt + 16),
                    BytesSum(file.substr(0, sumAt), 0x6A09E667F3BCC908ULL));
}

namespace {

// The slots for `words` words: at most half of them taken, so that a
// look-up of a word the table lacks mostly stops at the first or second.
int SlotBits(std::size_t words) {
    int bits = 4;
    while ((std::size_t{1} << bits) < words * 2)
        ++bits;
    return bits;
}

// The longest run of taken slots among 2^bits, wrapping at the end; `taken`
// tells whether slot i is. 2^bits when every slot is taken.
template <class Taken>
std::size_t LongestRun(int bits, const Taken& taken) {
    const std::size_t slots = std::size_t{1} << bits;
    std::size_t first = 0;  // the run that wraps: its part at the start
    while (first < slots && taken(first))
        ++first;
    if (first == slots)
        return slots;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t slot = first + 1; slot < slots; ++slot) {
        run = taken(slot) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::max(longest, run + first);
}

}  // namespace

void PlaceSlots(char* slots, int bits,
                const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed) {
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    for (const auto& [hash, lineAt] : placed) {
        std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
        while (LoadLittle(slots + slot * kSlotBytes, 8) != 0)
            slot = (slot + 1) & mask;
        StoreLittle(slots + slot * kSlotBytes, (hash & 0xFFFFFFFFULL) << 32 | lineAt);
    }
}

int BoundedSlotBits(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& placed) {
    for (int bits = SlotBits(placed.size());; ++bits) {
        const std::size_t mask = (std::size_t{1} << bits) - 1;
        std::vector<char> taken(mask + 1, 0);
        for (const auto& entry : placed) {
            std::size_t slot = static_cast<std::size_t>(entry.first >> (64 - bits));
            while (taken[slot] != 0)
                slot = (slot + 1) & mask;
            taken[slot] = 1;
        }
        if (LongestRun(bits, [&](std::size_t slot) { return taken[slot] != 0; }) <= kMaxSlotRun)
            return bits;
    }
}

}  // namespace lexikorn
