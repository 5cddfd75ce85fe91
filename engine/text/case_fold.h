// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text upper-cased and its accents folded, as the word-file sets
// hold their entries: the import makes them so, and whatever looks entries up
// (counts, clues) folds its words the same way.
#pragma once

#include <string>

namespace lexikorn {

// Windows-1252 capitals: a to z and the accented small letters (à to þ, š, œ,
// ž, ÿ) become their capitals; ß, µ and every other byte stay.
void UpperCaseCp1252(std::string& text);

// Windows-1252 capitals with diacritics become their plain capitals (É to E,
// Ÿ to Y, Š to S), Æ, Œ and ß become AE, OE and SS. Meant for upper-cased text.
void FoldAccents(std::string& text);

}  // namespace lexikorn
