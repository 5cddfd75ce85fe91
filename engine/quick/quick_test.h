// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan asks of a quick test: a cheap test, made once per search from
// the pattern, that a word must pass before it is worth matching.
//
// A quick test answers for one word (no NUL, as the scan has it) whether it
// may fit: it never refuses a word that the matcher of its search type takes,
// and may pass words the matcher refuses. One that decides (kDecides) answers
// exactly as the matcher, which would set nothing but `matched`: the scan then
// needs no matcher. Padded gives the same answer for a word whose 32 bytes
// from its start and 32 bytes past its end may be read, as they may for the
// words of a WordFileReader; it tests a short word in one go.
//
// kSkipsLines says whether the scan should ask it to pass over lines ahead of
// the matcher (at a line probe's stop, or line after line without a probe):
// false for a test that nearly every line it would be asked about passes.
#pragma once

#include <concepts>
#include <string_view>

#include "match/match.h"

namespace lexikorn {

template <class T>
concept QuickTest = requires(const T& test, std::string_view word) {
    { T::kDecides } -> std::convertible_to<bool>;
    { T::kSkipsLines } -> std::convertible_to<bool>;
    { test.Padded(word) } -> std::same_as<bool>;
};

// A quick test that can also do the matcher's work on a word it passes:
// Match fills the MatchState as the matcher would and says whether it did
// (false: the matcher must decide).
template <class T>
concept MatchingQuickTest = QuickTest<T> &&
    requires(const T& test, MatchState& state, std::string_view word) {
    { test.Match(state, word) } -> std::same_as<bool>;
};

// A quick test that hands the matcher another word than the one read: the
// word turned round, for a search of words read backwards.
template <class T>
concept TurningQuickTest = QuickTest<T> && requires(const T& test, std::string_view word) {
    { test.Turned(word) } -> std::same_as<std::string_view>;
};

}  // namespace lexikorn
