// SPDX-License-Identifier: GPL-3.0-or-later
// The words an AnagramFinder takes from a word-file set.
#pragma once

#include <array>
#include <string>

#include "anagrams/anagrams.h"

namespace lexikorn {

// Offers the words of the files of `base` whose lengths are selected to
// `finder`. Returns how many of those files could be opened.
int AddWordFiles(AnagramFinder& finder, const std::string& base,
                 const std::array<bool, 20>& lengthSelected);

}  // namespace lexikorn
