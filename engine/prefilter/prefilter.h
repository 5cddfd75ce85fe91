// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan asks of a prefilter: a cheap test, made once per search from
// the pattern, that a word must pass before it is worth matching.
//
// A prefilter answers for one word (no NUL, as the scan has it) in one of
// two ways, told by its type: a word it refuses never fits; a word it passes
// is a candidate, which the matcher of its search type decides, or, for a
// prefilter that confirms (kConfirms), a word that fits, exactly as the
// matcher would say with nothing set but `matched`: the scan then needs no
// matcher. It never refuses a word that the matcher takes. Padded gives the
// same answer for a word whose 32 bytes from its start and 32 bytes past its
// end may be read, as they may for the words of a WordFileReader; it tests a
// short word in one go.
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
concept Prefilter = requires(const T& test, std::string_view word) {
    { T::kConfirms } -> std::convertible_to<bool>;
    { T::kSkipsLines } -> std::convertible_to<bool>;
    { test.Padded(word) } -> std::same_as<bool>;
};

// A prefilter that can also do the matcher's work on a word it passes:
// Match fills the MatchState as the matcher would and says whether it did
// (false: the matcher must decide).
template <class T>
concept MatchingPrefilter = Prefilter<T> &&
    requires(const T& test, MatchState& state, std::string_view word) {
    { test.Match(state, word) } -> std::same_as<bool>;
};

// A prefilter that hands the matcher another word than the one read: the
// word turned round, for a search of words read backwards.
template <class T>
concept TurningPrefilter = Prefilter<T> && requires(const T& test, std::string_view word) {
    { test.Turned(word) } -> std::same_as<std::string_view>;
};

}  // namespace lexikorn
