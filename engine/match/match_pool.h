// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-pool matchers for a word and a pattern that hold no NUL byte, as
// MatchCleanWord hands them over; the public matchers of match.h cut their
// texts at the first NUL and then call these. The prefilters in front of
// them read a pattern by the same limits, given here once.
#pragma once

#include <cstddef>
#include <string_view>

#include "match/match.h"

namespace lexikorn {

namespace pool {

// A matcher works on a copy of 299 bytes and the NUL: a longer word or
// pattern fits nothing, rather than being judged on a cut-off part.
inline constexpr std::size_t kCopySize = 300;
// Overwrites a used letter in the copy; words and patterns never hold it.
inline constexpr char kConsumed = '\x01';

}  // namespace pool

void MatchAnagramClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchAnagramMinusClean(MatchState& state, std::string_view word, std::string_view pattern,
                            int anagramMinusCount);
void MatchSetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchSubsetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchFrequencyClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchStackClean(MatchState& state, std::string_view word, std::string_view pattern);

}  // namespace lexikorn
