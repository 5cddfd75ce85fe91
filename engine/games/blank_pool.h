// SPDX-License-Identifier: GPL-3.0-or-later
// Blank tiles in the letter-pool searches: a '?' among the letters stands for
// any one letter, as many blanks as written.
//
// Contract:
// - A word fits a pattern with blanks exactly when some choice of letters for
//   its blanks makes the pattern, with those letters written in, fit the word
//   by the plain rules of its type. A blank stands for a letter A to Z, or
//   for the IJ square (kIjSquareByte) where the word holds one.
// - `blanks` receives the letters the blanks stood for, in the order they
//   stand in the word (the later copies of a letter are the blank's); a
//   result line shows them as a tail " ?LETTERS" right behind the word.
// - `rest` and `extra` are what the plain matcher would leave for the chosen
//   letters: the word's letters beyond the pattern (Anagram, AnagramMinus) or
//   the pattern's letters left over (Subset, where an unused blank is a '?');
//   AnagramMinus's missing letters, a blank that found nothing as '?'.
// - Nothing is allocated; a word or pattern of 300 bytes or more fits nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace lexikorn::games {

inline constexpr char kBlank = '?';
inline constexpr char kIjSquareByte = '\x7F';

// A letter a blank may stand for.
constexpr bool BlankMayBe(char c) {
    return (c >= 'A' && c <= 'Z') || c == kIjSquareByte;
}

// A short text of letters in a buffer of its own.
template <std::size_t N>
struct Letters {
    char data[N];
    std::size_t size = 0;
    void Put(char c) {
        if (size < N)
            data[size++] = c;
    }
    std::string_view View() const { return {data, size}; }
};

struct PoolFit {
    Letters<300> rest;
    Letters<300> blanks;
    Letters<12> extra;
};

// Whether the pattern of a pool type holds a blank at all (for Anagram only
// in front of its '-').
bool HoldsBlank(std::string_view pattern, bool anagram);

// The pool types with blanks, on words and patterns without a NUL. `word` as
// the matcher of the type examines it (Set and Subset: its leading letters).
bool FitAnagram(std::string_view word, std::string_view pattern, PoolFit& fit);
bool FitAnagramMinus(std::string_view word, std::string_view pattern, int missing, PoolFit& fit);
bool FitSet(std::string_view word, std::string_view pattern, PoolFit& fit);
bool FitSubset(std::string_view word, std::string_view pattern, PoolFit& fit);

// The plain counting both the rack and the pools rest on: how many blanks
// `word` needs when its letters must come from `pool`, each at most as often
// as it stands there; -1 when a letter no blank may be is short.
int BlanksNeeded(std::string_view word, std::string_view pool);

}  // namespace lexikorn::games
