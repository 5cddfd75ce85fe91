// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/anagram_prefilter.h"

#include "match/match_pool.h"

namespace lexikorn {

AnagramPrefilter::AnagramPrefilter(std::string_view pattern)
    : letters(pattern.substr(0, pattern.find('-'))), patternBytesList(pattern) {
    const std::string_view required = pattern.substr(0, pattern.find('-'));
    requiredLetters = required.size();
    if (!bytes::FillLanes(required, lowSteps, highSteps, lowNeeds, highNeeds))
        return;
    // The short-word test counts the same letters in the order ByteList
    // keeps them, which is the order of the lanes.
    for (std::size_t i = 0; i < letters.count; ++i) {
        needs[i] = static_cast<unsigned>(((i < 8 ? lowNeeds : highNeeds) >> (8 * (i % 8))) & 0xFF);
        repeated = repeated || needs[i] > 1;
    }
    for (std::size_t i = 0; i < letterBits.size(); ++i)
        letterBits[i].fill(static_cast<char>(i < letters.count ? 1u << i : 1u));
    // The used-up mark of the matcher's copy is never taken nor found.
    direct = letters.count <= 8 && pattern.find(pool::kConsumed) == std::string_view::npos;
    dash = pattern.find('-') != std::string_view::npos;
    if (dash) {
        for (const char c : pattern)
            excluded[static_cast<unsigned char>(c)] = true;
    }
    counted = true;
}

#if LEXIKORN_SSE2
bool AnagramPrefilter::HoldsManyLetters(const bytes::Block& block, std::size_t size) const {
    // Byte j gets bit i when it is letter i; or-ed over the word, every
    // letter's bit must be there.
    if (Seen(block, size) != bytes::FirstBits(letters.count))
        return false;
    if (!repeated && !dash)
        return true;
    // The letters needed more than once, counted (the machine may lack a
    // bit count): at least needs[i] bits; behind a '-', exactly as many.
    for (std::size_t i = 0; i < letters.count; ++i) {
        if (needs[i] < 2 && !dash)
            continue;
        if (!HoldsCopies(block, i, size))
            return false;
    }
    return true;
}
#endif

}  // namespace lexikorn
