// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/letter_counts.h"

namespace lexikorn::bytes {

std::array<std::uint8_t, 256> LetterKinds(std::string_view pattern) {
    std::array<std::uint8_t, 256> kinds{};
    for (unsigned byte = 0; byte < 256; ++byte)
        kinds[byte] = IsLetter(static_cast<unsigned char>(byte)) ? kStranger : kEnd;
    for (const char c : pattern) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsLetter(byte))
            kinds[byte] = kMember;
    }
    return kinds;
}

bool FillLanes(std::string_view letters, std::array<std::uint64_t, 256>& lowSteps,
               std::array<std::uint64_t, 256>& highSteps, std::uint64_t& lowCounts,
               std::uint64_t& highCounts) {
    std::array<int, 256> lane;
    lane.fill(-1);
    std::array<std::uint64_t, 16> counts{};
    int lanes = 0;
    for (const char c : letters) {
        int& at = lane[static_cast<unsigned char>(c)];
        if (at < 0) {
            if (lanes == 16)
                return false;
            at = lanes++;
        }
        ++counts[static_cast<std::size_t>(at)];
    }
    for (const std::uint64_t count : counts) {
        if (count >= 128)
            return false;
    }
    for (int byte = 0; byte < 256; ++byte) {
        const int at = lane[static_cast<std::size_t>(byte)];
        if (at < 0)
            continue;
        const std::uint64_t step = std::uint64_t{1} << (8 * (at % 8));
        (at < 8 ? lowSteps : highSteps)[static_cast<std::size_t>(byte)] = step;
    }
    for (int at = 0; at < lanes; ++at) {
        const std::uint64_t count = counts[static_cast<std::size_t>(at)];
        (at < 8 ? lowCounts : highCounts) |= count << (8 * (at % 8));
    }
    return true;
}

}  // namespace lexikorn::bytes
