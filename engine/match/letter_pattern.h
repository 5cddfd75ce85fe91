// SPDX-License-Identifier: GPL-3.0-or-later
// Matching letter patterns, as cryptograms give them (their syntax:
// pattern/letter_pattern_syntax.h): each digit 1 to 9 stands for one letter
// (the same digit the same letter, different digits different letters), a
// capital stands for itself and is taken by no digit, and '?' is any letter
// at all.
//
// Contract:
// - Patterns are Windows-1252 capitals; the pattern ends at its first blank
//   (what follows is a length, as for Volgorde, and says nothing more here:
//   a letter pattern has one length).
// - Letters are A to Z and the Windows-1252 capitals with diacritics
//   (IsAnagramLetter); a digit or '?' never takes any other byte, so an entry
//   with a hyphen, an apostrophe or a blank fits no pattern at those places.
// - Matching allocates nothing and reads each letter of the word once.
#pragma once

#include <string_view>

#include "match/match.h"
#include "pattern/letter_pattern_syntax.h"

namespace lexikorn {

// Sets matched to 1 when `word` fits the letter pattern `pattern` (as
// ParseLetterPattern left it); never clears it.
void MatchLetterPattern(MatchState& state, std::string_view word, std::string_view pattern);

}  // namespace lexikorn
