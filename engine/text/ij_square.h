// SPDX-License-Identifier: GPL-3.0-or-later
// IJ in one square: how a word-file set, a pattern and a result line look when
// the Dutch IJ counts as one letter.
//
// Contract:
// - Every word-file set BASE has a sibling set IjSquareBase(BASE) with the
//   same entries, in which each IJ (left to right, so IJJ is the square and a
//   J) is the one byte kIjSquare and which files each entry by its length in
//   squares. kIjSquare is 0x7F: no entry of a set holds it (import leaves out
//   such entries from the sibling set), it lies above the space, so no matcher
//   ends a word at it, and the letter-pool matchers count it as a letter.
// - ToIjSquares turns the IJ of an upper-cased text into squares;
//   ExpandIjSquares turns every square back into "IJ" (or "ij" for a line in
//   small letters). The two undo each other on texts without kIjSquare.
// - The square applies to the search types that treat a letter as a unit;
//   Product, Som and Telefoon keep I and J as two letters with their own
//   values and keys (IjSquareApplies, pattern/search_request.h).
#pragma once

#include <string>
#include <string_view>

namespace lexikorn {

inline constexpr char kIjSquare = '\x7F';

// The base of the sibling set: BASE followed by "-IJ" (data/ned/WRD-IJ05.DOC).
std::string IjSquareBase(std::string_view base);

// Replaces each "IJ" by kIjSquare, left to right. True when one was replaced.
bool ToIjSquares(std::string& text);

// Appends `text` to `out` with each kIjSquare written as "IJ", or as "ij"
// when `lower`.
void ExpandIjSquares(std::string_view text, bool lower, std::string& out);

}  // namespace lexikorn
