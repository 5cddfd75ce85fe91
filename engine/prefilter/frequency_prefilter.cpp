// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/frequency_prefilter.h"

#include "match/match_pool.h"

namespace lexikorn {

FrequencyPrefilter::FrequencyPrefilter(std::string_view pattern) : pattern(pattern) {
    never = pattern.size() >= pool::kCopySize;  // the matcher's copy cannot hold it
    std::array<std::size_t, 10> needed{};
    for (const char c : pattern) {
        if (c == '*') {
            star = true;
        } else if (c >= '1' && c <= '9') {
            ++needed[static_cast<std::size_t>(c - '0')];
            sum += static_cast<std::size_t>(c - '0');
        } else if (c != '0') {
            never = true;  // stays unused
        }
    }
    for (std::size_t d = 1; d <= 9; ++d) {
        const std::size_t lane = d - 1;
        const std::uint64_t one = std::uint64_t{1} << (16 * (lane % 4));
        steps[d][lane / 4] = one;
        // Under pool::kCopySize digits: the need fits its lane below the top bit.
        needs[lane / 4] += d * needed[d] * one;
    }
    for (std::size_t d = 1; d <= 9; ++d) {
        if (needed[d] == 0)
            continue;
        Check& check = checks[checkCount++];
        check.letters = needed[d];
        check.below.fill(static_cast<char>(d - 1));
        check.at.fill(static_cast<char>(d));
    }
}

FrequencyPrefilter::Profile FrequencyPrefilter::LongProfile(std::string_view letters) const {
    std::array<std::size_t, 256> letterCounts{};
    for (const char c : letters)
        ++letterCounts[static_cast<unsigned char>(c)];
    // At most 96 different letters: d times their number fits a lane.
    Profile positions{};
    for (const std::size_t count : letterCounts) {
        const auto& step = steps[std::min<std::size_t>(count, 10)];
        for (std::size_t k = 0; k < kLanes; ++k)
            positions[k] += count * step[k];
    }
    return positions;
}

bool FrequencyPrefilter::InOrder(std::string_view word) const {
    MatchState state;
    MatchFrequencyClean(state, word, pattern);
    return state.matched == 1;
}

}  // namespace lexikorn
