// SPDX-License-Identifier: GPL-3.0-or-later
// The pool search types the slow and obvious way, as yardsticks for the
// matchers and their prefilters; never used by the program.
#pragma once

#include <string>
#include <string_view>

namespace lexikorn::reference {

// Whether a word fits, and the letters left over that the result line shows.
struct PoolOutcome {
    bool matched = false;
    std::string rest;
    bool operator==(const PoolOutcome&) const = default;
};

// Anagram without '-': each pattern letter uses up the first unused copy in
// the word; what is left over (letters 0x21 to 0x7F) is shown. The used-up
// mark 0x01 in the pattern matches nothing; a word of 300 bytes or more never
// fits.
PoolOutcome Anagram(std::string word, std::string_view pattern);

// Subset: each leading letter of the word (up to its first byte that is not
// 0x21 to 0x7F) uses up the first unused copy in the pattern; the pattern's
// unused letters are shown. A pattern of 300 bytes or more never fits.
PoolOutcome Subset(std::string_view word, std::string_view pattern);

}  // namespace lexikorn::reference
