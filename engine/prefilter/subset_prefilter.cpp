// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/subset_prefilter.h"

#include "match/match_pool.h"

namespace lexikorn {

SubsetPrefilter::SubsetPrefilter(std::string_view pattern) : kinds(bytes::LetterKinds(pattern)) {
    // As MatchSubsetClean reads it: only bytes 0x21 to 0x7F are letters.
    for (const char c : pattern) {
        if (bytes::IsLetter(static_cast<unsigned char>(c)))
            letters += c;
    }
    counted = bytes::FillLanes(letters, lowSteps, highSteps, lowHave, highHave);
    exact = counted && pattern.size() < pool::kCopySize;
    if (counted)
        return;
    // More than sixteen different letters (or a letter 128 times or more).
    std::array<int, 256> lane;
    lane.fill(-1);
    std::array<int, 96> counts{};
    std::size_t lanes = 0;
    for (const char c : letters) {
        int& at = lane[static_cast<unsigned char>(c)];
        if (at < 0)
            at = static_cast<int>(lanes++);
        if (++counts[static_cast<std::size_t>(at)] >= 128)
            return;  // only the letters are checked
    }
    lowSteps.fill(0);
    highSteps.fill(0);
    std::array<std::uint64_t, 256>* const fourSteps[4] = {&lowSteps, &highSteps, &thirdSteps,
                                                          &fourthSteps};
    for (int byte = 0; byte < 256; ++byte) {
        const int at = lane[static_cast<std::size_t>(byte)];
        if (at < 0)
            continue;
        const std::uint64_t step = std::uint64_t{1} << (8 * (at % 8));
        wideWord[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(at / 8);
        wideSteps[static_cast<std::size_t>(byte)] = step;
        if (at < 32)
            (*fourSteps[at / 8])[static_cast<std::size_t>(byte)] = step;
        wideHave[static_cast<std::size_t>(at / 8)] |=
            static_cast<std::uint64_t>(counts[static_cast<std::size_t>(at)]) << (8 * (at % 8));
    }
    wideWords = (lanes + 7) / 8;
    exact = pattern.size() < pool::kCopySize;
    once = lanes == letters.size() && lanes <= 64;
    if (once) {
        for (int byte = 0; byte < 256; ++byte) {
            const int at = lane[static_cast<std::size_t>(byte)];
            if (at >= 0)
                onceBits[static_cast<std::size_t>(byte)] = std::uint64_t{1} << at;
        }
    }
}

}  // namespace lexikorn
