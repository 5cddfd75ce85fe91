// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/letter_pattern.h"

#include <array>
#include <cstdint>

#include "anagrams/anagrams.h"
#include "text/cp1252.h"

namespace lexikorn {

namespace {

// A pattern without a blank is returned whole; one that starts with a blank gives an empty view,
// which the fault check reports as empty.
std::string_view UpToBlank(std::string_view pattern) {
    const auto blank = pattern.find(' ');
    return blank == std::string_view::npos ? pattern : pattern.substr(0, blank);
}

bool IsGroup(char c) {
    return c >= '1' && c <= '9';
}

}  // namespace

std::optional<std::string> LetterPatternFault(std::string_view pattern) {
    pattern = UpToBlank(pattern);
    if (pattern.empty())
        return "het letterpatroon is leeg";
    for (const char c : pattern) {
        if (c == '0') {
            return "0 is geen groep: een letterpatroon heeft hoogstens negen groepen, 1 tot 9";
        }
        if (IsGroup(c) || c == '?' || IsAnagramLetter(static_cast<unsigned char>(c)))
            continue;
        return "een letterpatroon bestaat uit cijfers 1 tot 9, hoofdletters en ?, niet '" +
               Cp1252ToUtf8(std::string(1, c)) + "'";
    }
    // Tested after the characters, so a single wrong character is reported as wrong, not as too
    // short.
    if (pattern.size() < static_cast<std::size_t>(kMinWordLength))
        return "een letterpatroon telt minstens twee tekens";
    return std::nullopt;
}

ParseResult ParseLetterPattern(std::string& pattern) {
    // The cut is made in place, even when the pattern then proves faulty, because the matcher
    // compares sizes and would count a blank as a position.
    pattern.resize(UpToBlank(pattern).size());
    if (LetterPatternFault(pattern))
        return {};
    // Only the reported length is capped; the pattern keeps its full size for the matcher.
    const int length = static_cast<int>(std::min<std::size_t>(pattern.size(), kMaxWordLength));
    return {true, length, length};
}

void MatchLetterPattern(MatchState& state, std::string_view word, std::string_view pattern) {
    // Equal sizes also keep pattern[i] within range below.
    if (word.size() != pattern.size())
        return;
    // The letter of each group, 0 while it has none; and which letters are
    // spoken for, by a capital of the pattern or by a group.
    std::array<unsigned char, 10> groupLetter{};
    // One bit per byte value: 0xC9 (201) is bit 9 of taken[3].
    std::array<std::uint64_t, 4> taken{};
    auto isTaken = [&](unsigned char c) { return (taken[c / 64] >> (c % 64) & 1) != 0; };
    auto take = [&](unsigned char c) { taken[c / 64] |= std::uint64_t{1} << (c % 64); };
    // Capitals are claimed before the walk, so that a digit to their left cannot take them: "1A"
    // refuses "AA" at its first position.
    for (const char p : pattern) {
        if (!IsGroup(p) && p != '?')
            take(static_cast<unsigned char>(p));
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        const char p = pattern[i];
        if (IsGroup(p)) {
            unsigned char& letter = groupLetter[static_cast<std::size_t>(p - '0')];
            // "1221" fits "ANNA" (1 = A, 2 = N) but refuses "AAAA", where 2 finds A already taken.
            if (letter == 0) {
                if (!IsAnagramLetter(c) || isTaken(c))
                    return;
                letter = c;
                take(c);
            } else if (letter != c) {
                return;
            }
        } else if (p == '?') {
            // Nothing is claimed or looked up here, so "1?" fits "AA".
            if (!IsAnagramLetter(c))
                return;
        } else if (static_cast<unsigned char>(p) != c) {
            return;
        }
    }
    state.matched = 1;
}

}  // namespace lexikorn
