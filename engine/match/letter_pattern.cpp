// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/letter_pattern.h"

#include <array>
#include <cstdint>

#include "text/cp1252.h"

namespace lexikorn {

void MatchLetterPattern(MatchState& state, std::string_view word, std::string_view pattern) {
    if (word.size() != pattern.size())
        return;
    // The letter of each group, 0 while it has none; and which letters are
    // spoken for, by a capital of the pattern or by a group.
    std::array<unsigned char, 10> groupLetter{};
    std::array<std::uint64_t, 4> taken{};
    auto isTaken = [&](unsigned char c) { return (taken[c / 64] >> (c % 64) & 1) != 0; };
    auto take = [&](unsigned char c) { taken[c / 64] |= std::uint64_t{1} << (c % 64); };
    for (const char p : pattern) {
        if (!IsLetterPatternGroup(p) && p != '?')
            take(static_cast<unsigned char>(p));
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        const char p = pattern[i];
        if (IsLetterPatternGroup(p)) {
            unsigned char& letter = groupLetter[static_cast<std::size_t>(p - '0')];
            if (letter == 0) {
                if (!IsAnagramLetter(c) || isTaken(c))
                    return;
                letter = c;
                take(c);
            } else if (letter != c) {
                return;
            }
        } else if (p == '?') {
            if (!IsAnagramLetter(c))
                return;
        } else if (static_cast<unsigned char>(p) != c) {
            return;
        }
    }
    state.matched = 1;
}

}  // namespace lexikorn
