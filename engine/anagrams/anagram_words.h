// SPDX-License-Identifier: GPL-3.0-or-later
// The window's multi-word anagrams: what the pattern box holds for them.
//
// The box holds the letters, blanks ignored, and may end in an enumeration
// of the words' lengths behind a blank: "NEDERLANDSE TAAL" or
// "NEDERLANDSETAAL 11,4" (also written 11+4). The search itself is
// SearchSession::OnSearchAnagramWords.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "anagrams/anagrams.h"

namespace lexikorn {

// Reads `text` (Windows-1252 capitals) into query.letters and
// query.enumeration. Returns why it cannot, as a Dutch sentence for the user.
std::optional<std::string> ReadAnagramWordsPattern(std::string_view text, AnagramQuery& query);

// The sentence for a query that AnagramFinder::Check refuses; empty for None.
std::string AnagramQueryFaultText(AnagramQueryFault fault, const AnagramQuery& query);

}  // namespace lexikorn
