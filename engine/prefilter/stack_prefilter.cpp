// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/stack_prefilter.h"

#include "pattern/decimal_reading.h"
#include "prefilter/letter_counts.h"

namespace lexikorn {

StackPrefilter::StackPrefilter(std::string_view pattern) : members(pattern) {
    // The run length follows the letters after a blank, as MatchStackClean
    // reads it.
    std::size_t lettersEnd = 0;
    while (lettersEnd < pattern.size() &&
           bytes::IsLetter(static_cast<unsigned char>(pattern[lettersEnd])))
        ++lettersEnd;
    const int needed = ReadInteger(pattern.substr(lettersEnd)).value;
    runNeeded = needed > 0 ? static_cast<std::size_t>(needed) : 0;
    for (const char c : pattern)
        runMasks[static_cast<unsigned char>(c)] = ~std::size_t{0};
}

}  // namespace lexikorn
