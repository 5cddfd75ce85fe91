// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax of letter patterns (`--type patroon`): digits 1 to 9 for the
// groups, capitals for themselves, '?' for any letter; what follows the first
// blank is a length and says nothing more. Matching: match/letter_pattern.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pattern/search_request.h"

namespace lexikorn {

// A digit 1 to 9: a group, which stands for one letter.
inline bool IsLetterPatternGroup(char c) {
    return c >= '1' && c <= '9';
}

// Why `pattern` (up to its first blank) is no letter pattern, as a Dutch
// sentence for the user; std::nullopt when it is one.
std::optional<std::string> LetterPatternFault(std::string_view pattern);

// Cuts `pattern` at its first blank and validates it; the lengths are its
// length (the file of 19 and more letters for a longer one).
ParseResult ParseLetterPattern(std::string& pattern);

// The letter pattern (as ParseLetterPattern left it) that a word fits
// exactly when its reversal fits `pattern`: each place stands for one letter.
std::string ReversedLetterPattern(std::string_view pattern);

}  // namespace lexikorn
