// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "result_commands.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;

// The lines in one block, each ended by a line feed, sorted by their offsets.
template <class Offset>
Lines SortedByOffsets(const Lines& lines) {
    std::string text;
    std::vector<Offset> starts;
    for (const std::string& line : lines) {
        starts.push_back(static_cast<Offset>(text.size()));
        text += line;
        text += '\n';
    }
    SortLineStarts(text.data(), std::span<Offset>(starts));
    Lines sorted;
    for (const Offset start : starts)
        sorted.push_back(text.substr(start, text.find('\n', start) - start));
    return sorted;
}

// The order of "Sorteer", whose quicksort is the reference.
Lines SortedByQuicksort(Lines lines) {
    if (!lines.empty())
        SortAscending(lines, 0, static_cast<int>(lines.size()) - 1);
    return lines;
}

TEST(SortLineStarts, OrdersAsTheQuicksortDoes) {
    const std::string low("\x00\x01", 2);
    const Lines cases[] = {
        {},
        {"EEN"},
        {"DAK", "AAP", "BOOM"},
        {"AANBOD", "AAN", "AA", "A", ""},
        {"dak", "DAK", "Dak", "daK"},
        {" 4. HUIS", "10. AANBESTEDEN", " 9. ABRIKOZEN"},
        {"CAF\xC9", "CAFE", "CAF\x7F", "CAF" + low, "CAF", "CAF\xFF"},
        {"\x09", "\x0B", "", low, "\x0B\x0B"},
    };
    for (const Lines& lines : cases) {
        SCOPED_TRACE(::testing::PrintToString(lines));
        EXPECT_EQ(SortedByOffsets<std::uint32_t>(lines), SortedByQuicksort(lines));
        EXPECT_EQ(SortedByOffsets<std::uint64_t>(lines), SortedByQuicksort(lines));
    }
}

TEST(SortLineStarts, LargeListsOfManyKinds) {
    std::mt19937 random(13);
    // Few letters make long shared beginnings and many equal lines; groups
    // above the insertion threshold go through the radix passes.
    const std::string alphabets[] = {"AB", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     std::string("\x00\x0B\x80\xFF", 4)};
    for (const std::string& letters : alphabets) {
        for (const int maxLength : {3, 12, 400}) {
            Lines lines;
            for (int k = 0; k < 3000; ++k) {
                std::string line(random() % (maxLength + 1), ' ');
                for (char& c : line)
                    c = letters[random() % letters.size()];
                lines.push_back(line);
            }
            SCOPED_TRACE(std::to_string(letters.size()) + " letters, length " +
                         std::to_string(maxLength));
            EXPECT_EQ(SortedByOffsets<std::uint32_t>(lines), SortedByQuicksort(lines));
        }
    }
    // Long equal lines, many of them.
    const Lines same(200, std::string(5000, 'Q') + "X");
    EXPECT_EQ(SortedByOffsets<std::uint32_t>(same), same);
}

}  // namespace
}  // namespace lexikorn
