// SPDX-License-Identifier: GPL-3.0-or-later
// The Sequence search type as a plain recursive matcher that follows the
// language word for word: every '*' tries each split in turn, and the captured
// letters of a failed alternative are undone (each alternative starts from the
// letters held at its '*'). The yardstick of the differential tests and fuzz
// targets of the Sequence matcher; slow on purpose, never used by the program.
//
// Patterns are normalised ones (as ParsePattern leaves them: the first
// occurrence of '&', '$', '^' written as '\'', '%', '_'), a leading '-'
// negates. A word ends at its first byte below 0x20 (NUL included).
#pragma once

#include <cstddef>
#include <string_view>

#include "match/match.h"

namespace lexikorn::reference {

// Whether the word has ended at byte w: past its end, or a byte below 0x20
// (NUL, tab, CR, ...) or above 0x7F (read as a negative char).
bool EndsWord(std::string_view word, std::size_t w);

// What MatchWord must say of a normalised Sequence pattern, negation included.
// Exponential in the number of stars.
bool SequenceMatches(const MatchContext& context, std::string_view pattern, std::string_view word);

// The same answers in polynomial time (it remembers the states known to fail),
// for many stars on words of puzzle length.
bool SequenceMatchesRemembering(const MatchContext& context, std::string_view pattern,
                                std::string_view word);

}  // namespace lexikorn::reference
