// The letter-pool matchers for a word and a pattern that hold no NUL byte, as
// MatchCleanWord hands them over; the public matchers of match.h cut their
// texts at the first NUL and then call these.
#pragma once

#include <string_view>

#include "match.h"

namespace lexikorn {

void MatchAnagramClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchAnagramMinusClean(MatchState& state, std::string_view word, std::string_view pattern,
                            int anagramMinusCount);
void MatchSetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchSubsetClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchFrequencyClean(MatchState& state, std::string_view word, std::string_view pattern);
void MatchStackClean(MatchState& state, std::string_view word, std::string_view pattern);

}  // namespace lexikorn
