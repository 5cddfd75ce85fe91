// SPDX-License-Identifier: GPL-3.0-or-later
// What the letter-pool prefilters (Set, Subset, Anagram) share: which bytes
// are letters, a table of a pattern's letters, and counting a word's letters
// side by side in the eight-bit lanes of 64-bit words, one table look-up per
// letter instead of a search through the pattern.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "match/match.h"

namespace lexikorn {

namespace bytes {

// Bytes 0x21 to 0x7F: what the pool matchers, Product and Sum count as a
// letter. Blanks, control bytes and bytes 0x80 and above end the letters.
inline bool IsLetter(unsigned char byte) {
    return byte - 0x21u < 0x5Fu;
}

// What a byte is to a pattern: one of its letters, another letter, or no
// letter at all (where the word's leading letters end).
enum LetterKind : std::uint8_t { kMember, kStranger, kEnd };
std::array<std::uint8_t, 256> LetterKinds(std::string_view pattern);

// Lanes of eight bits, one per different letter of `letters` (sixteen at
// most), for counting letters side by side in two 64-bit words: each
// letter's step into its lane (`lowSteps` for lanes 0 to 7, `highSteps` for
// 8 to 15) and every lane's count. False, with nothing filled, when the
// letters need more lanes or a count of 128 or more.
bool FillLanes(std::string_view letters, std::array<std::uint64_t, 256>& lowSteps,
               std::array<std::uint64_t, 256>& highSteps, std::uint64_t& lowCounts,
               std::uint64_t& highCounts);

// Whether every eight-bit lane of `have` is at least the same lane of
// `need`, all lanes below 128: then each byte of have | 0x80 minus need keeps
// its top bit, and no lane borrows from the next.
inline constexpr std::uint64_t kLaneTops = 0x8080808080808080u;
inline bool LanesAtLeast(std::uint64_t have, std::uint64_t need) {
    return (((have | kLaneTops) - need) & kLaneTops) == kLaneTops;
}
// The same for two pairs of words at once, in one compare: the counts of up
// to sixteen letters.
inline bool LanesAtLeast(std::uint64_t haveLow, std::uint64_t needLow, std::uint64_t haveHigh,
                         std::uint64_t needHigh) {
    return (((haveLow | kLaneTops) - needLow) & ((haveHigh | kLaneTops) - needHigh) & kLaneTops) ==
           kLaneTops;
}

// Fills `state` as MatchCleanWord leaves it after a pool matcher that has
// written its rest letters to state.restLetters.Buffer(): no letter
// variables, `restSize` rest letters.
inline void SetPoolMatch(MatchState& state, bool matched, std::size_t restSize) {
    state.matched = matched ? 1 : 0;
    state.ampLetter = 0;
    state.dollarLetter = 0;
    state.caretLetter = 0;
    state.restLetters.Resize(restSize);
}

}  // namespace bytes

}  // namespace lexikorn
