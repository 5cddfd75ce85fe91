// SPDX-License-Identifier: GPL-3.0-or-later
// Blanks and racks the slow and obvious way: every letter tried for every
// blank, every length tried for every '*', the plain matchers deciding.
// Yardsticks for games/ and the matchers; never used by the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pattern/search_request.h"

namespace lexikorn::reference {

// Each way to write a letter (A to Z or the IJ square 0x7F) for every blank
// of `blanks`, in order, as a text of blanks.size() letters; stops when
// `each` returns true, and then returns true.
bool EachBlankChoice(std::size_t blanks, const std::function<bool(const std::string&)>& each);

// `pattern` with its '?' (for Anagram only those before the '-') replaced in
// order by `letters`; '?' beyond them stay.
std::string WithBlanks(std::string_view pattern, bool anagram, std::string_view letters);

// Whether some letters for the blanks make `pattern` fit `word` by the plain
// matcher of `type`.
bool PoolFitsWithBlanks(SearchType type, std::string_view word, std::string_view pattern,
                        int anagramMinusCount);

// Whether `word` lies on the Volgorde `board` with the letters of its open
// squares out of `rack` ('?' a blank), at least one of them laid: every
// letter of every blank, every length of every '*' tried, the Volgorde
// matcher checking each star-free board.
bool RackFits(std::string_view word, std::string_view board, std::string_view rack,
              std::string_view slashSet = "AEIOU",
              std::string_view backslashSet = "BCDFGHJKLMNPQRSTVWXZ");

}  // namespace lexikorn::reference
