// SPDX-License-Identifier: GPL-3.0-or-later
// Words read backwards, for "--reverse" and "--reversible".
//
// Contract:
// - TurnRequestPattern turns a pattern round where that is exact, so that the
//   search for words whose reversal fits a pattern is the ordinary search
//   for the turned pattern, at the ordinary cost. Where it is not exact, the
//   words themselves are turned round one by one (ReversedWordTest).
// - ReversibleWords holds the entries of the word files of a search and
//   answers whether a word's reversal is one of them. A word and its
//   reversal have one length, so only the files of the lengths searched are
//   read. A palindrome is its own reversal and counts.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "pattern/search_request.h"

namespace lexikorn {

// The Sequence pattern that a word fits exactly when its reversal fits
// `pattern`: its elements in the other order, a negation kept. Only for a
// pattern without letter variables (nor their bytes in a group);
// std::nullopt otherwise: a variable captures at its first place and may then
// refuse a letter that a later capture took, which does not read the same
// from the other end.
std::optional<SequencePattern> ReversedSequence(const SequencePattern& pattern);

// Turns the pattern of a parsed request (ParseRequestPattern) round where
// that is exact, for Volgorde by ReversedSequence and for letter patterns;
// false where it is not, and the words must be turned instead.
bool TurnRequestPattern(SearchRequest& request);

// The scan's prefilter when each word must be turned round before it is
// matched: it passes every word and turns it round for the matcher. One per
// thread, as every prefilter is.
class ReversedWordTest {
  public:
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = false;
    bool Padded(std::string_view) const { return true; }
    // The reversal of `word`, valid until the next call.
    std::string_view Turned(std::string_view word) const;

  private:
    mutable std::string buffer;
};

class ReversibleWords {
  public:
    // Reads the word files of `base` of the selected lengths from
    // `minLength` to `maxLength`. A file that does not open is passed over.
    void Load(const std::string& base, const std::array<bool, 20>& lengthSelected, int minLength,
              int maxLength);
    // True when `word` read backwards is one of the entries read.
    bool HasReversalOf(std::string_view word) const;

  private:
    std::unordered_set<std::string> entries;
};

}  // namespace lexikorn
