// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_sort.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace lexikorn {

namespace {

// A byte's rank in the order: the line feed that ends a line ranks first, as
// an ended line sorts before any longer one; every other byte keeps its order.
// A line holds no line feed of its own, so 256 ranks are enough.
constexpr std::array<std::uint8_t, 256> kRanks = [] {
    std::array<std::uint8_t, 256> ranks{};
    for (int byte = 0; byte < 256; ++byte) {
        ranks[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(byte < '\n'    ? byte + 1
                                                                          : byte == '\n' ? 0
                                                                                         : byte);
    }
    return ranks;
}();

std::uint8_t RankAt(const unsigned char* text, std::size_t at) {
    return kRanks[text[at]];
}

// Whether the line at `a` sorts before the line at `b`, both equal in their
// first `depth` bytes.
bool Before(const unsigned char* text, std::size_t a, std::size_t b, std::size_t depth) {
    for (std::size_t k = depth;; ++k) {
        const std::uint8_t rankA = RankAt(text, a + k);
        const std::uint8_t rankB = RankAt(text, b + k);
        if (rankA != rankB)
            return rankA < rankB;
        if (rankA == 0)
            return false;  // the same line
    }
}

// A most-significant-byte radix sort (American flag sort): the lines are
// dealt out by their byte at `depth` in place, then each group by its next
// byte. Each line is looked at only as deep as it differs from the others,
// and the offsets move in place: no memory but one rank a line. Small groups
// are sorted by insertion. Groups wait on a stack of their own, so that long
// equal lines cannot exhaust the call stack.
template <class Offset>
void RadixSort(const unsigned char* text, std::span<Offset> starts) {
    constexpr std::size_t kSmallGroup = 32;
    struct Group {
        std::size_t low;
        std::size_t high;  // one past the last
        std::size_t depth;
    };
    std::vector<std::uint8_t> ranks(starts.size());
    std::vector<Group> groups{{0, starts.size(), 0}};
    while (!groups.empty()) {
        const Group group = groups.back();
        groups.pop_back();
        const std::size_t size = group.high - group.low;
        if (size < kSmallGroup) {
            for (std::size_t i = group.low + 1; i < group.high; ++i) {
                const Offset line = starts[i];
                std::size_t j = i;
                for (; j > group.low && Before(text, line, starts[j - 1], group.depth); --j)
                    starts[j] = starts[j - 1];
                starts[j] = line;
            }
            continue;
        }
        std::array<std::size_t, 256> counts{};
        for (std::size_t i = group.low; i < group.high; ++i) {
            ranks[i] = RankAt(text, starts[i] + group.depth);
            ++counts[ranks[i]];
        }
        if (counts[ranks[group.low]] == size) {
            // One byte for all: an ended group is a run of equal lines.
            if (ranks[group.low] != 0)
                groups.push_back({group.low, group.high, group.depth + 1});
            continue;
        }
        std::array<std::size_t, 256> next{};
        std::array<std::size_t, 256> end{};
        std::size_t at = group.low;
        for (std::size_t rank = 0; rank < 256; ++rank) {
            next[rank] = at;
            at += counts[rank];
            end[rank] = at;
        }
        for (std::size_t rank = 0; rank < 256; ++rank) {
            while (next[rank] < end[rank]) {
                Offset line = starts[next[rank]];
                std::uint8_t lineRank = ranks[next[rank]];
                while (lineRank != rank) {
                    const std::size_t place = next[lineRank]++;
                    std::swap(line, starts[place]);
                    std::swap(lineRank, ranks[place]);
                }
                starts[next[rank]] = line;
                ranks[next[rank]] = lineRank;
                ++next[rank];
            }
        }
        // Rank 0 holds the lines that ended: equal, and in place.
        for (std::size_t rank = 1; rank < 256; ++rank) {
            if (counts[rank] > 1)
                groups.push_back({end[rank] - counts[rank], end[rank], group.depth + 1});
        }
    }
}

}  // namespace

void SortLineStarts(const char* text, std::span<std::uint32_t> starts) {
    RadixSort(reinterpret_cast<const unsigned char*>(text), starts);
}

void SortLineStarts(const char* text, std::span<std::uint64_t> starts) {
    RadixSort(reinterpret_cast<const unsigned char*>(text), starts);
}

}  // namespace lexikorn
