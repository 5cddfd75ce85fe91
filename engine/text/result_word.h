// SPDX-License-Identifier: GPL-3.0-or-later
// The word a result line stands for, without what a search put around it.
#pragma once

#include <string_view>

namespace lexikorn {

// `line` without "Met lengte"'s number in front ("%2d. ") and up to the blank
// that starts a decoration: the letters left over (" - AB", " + IJ") of
// Anagram and Subset. A part of `line`.
std::string_view ResultWord(std::string_view line);

}  // namespace lexikorn
