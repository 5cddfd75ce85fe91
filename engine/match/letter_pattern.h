// SPDX-License-Identifier: GPL-3.0-or-later
// Letter patterns, as cryptograms give them: each digit 1 to 9 stands for one
// letter (the same digit the same letter, different digits different
// letters), a capital stands for itself and is taken by no digit, and '?' is
// any letter at all.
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

#include <optional>
#include <string>
#include <string_view>

#include "match/match.h"
#include "pattern/search_request.h"

namespace lexikorn {

// Why `pattern` (up to its first blank) is no letter pattern, as a Dutch
// sentence for the user; std::nullopt when it is one.
std::optional<std::string> LetterPatternFault(std::string_view pattern);

// Cuts `pattern` at its first blank and validates it; the lengths are its
// length (the file of 19 and more letters for a longer one).
ParseResult ParseLetterPattern(std::string& pattern);

// Sets matched to 1 when `word` fits the letter pattern `pattern` (as
// ParseLetterPattern left it); never clears it.
void MatchLetterPattern(MatchState& state, std::string_view word, std::string_view pattern);

}  // namespace lexikorn
