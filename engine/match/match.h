// SPDX-License-Identifier: GPL-3.0-or-later
// Matching one word against a normalised pattern.
//
// Every matcher reports through a MatchState and allocates nothing. A word or
// a pattern ends at its first NUL byte or at the end of its view, whichever
// comes first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "pattern/search_request.h"

namespace lexikorn {

// A NUL-terminated text in a fixed buffer of N bytes (at most N-1 characters).
// Appends beyond the capacity are dropped.
template <std::size_t N>
class FixedText {
  public:
    void Clear() {
        size = 0;
        data[0] = '\0';
    }
    void Append(char c) {
        if (size + 1 < N) {
            data[size++] = c;
            data[size] = '\0';
        }
    }
    void Append(std::string_view text) {
        const std::size_t taken = std::min(text.size(), N - 1 - size);
        std::memcpy(data + size, text.data(), taken);
        size += taken;
        data[size] = '\0';
    }
    std::string_view View() const { return {data, size}; }
    bool Empty() const { return size == 0; }
    // For a text written in place, without a copy: all N bytes of the
    // buffer may be written, then Resize says how many of them make the
    // text.
    char* Buffer() { return data; }
    void Resize(std::size_t count) {
        size = std::min(count, N - 1);
        data[size] = '\0';
    }

  private:
    char data[N] = {};
    std::size_t size = 0;
};

// The outcome of matching the word matched last.
struct MatchState {
    int matched = 0;
    int ampLetter = 0;     // captured by the first '&' (normalised '\'')
    int dollarLetter = 0;  // captured by the first '$' (normalised '%')
    int caretLetter = 0;   // captured by the first '^' (normalised '_')
    FixedText<300> restLetters;
    FixedText<12> extraLetters;
    // The letters that blank tiles stood for, in word order: written on a
    // match of a pool pattern with a '?' and of a Volgorde search with a
    // rack, and valid only then.
    FixedText<300> blankLetters;
};

// What matching needs besides the word and the pattern: the dialog's letter
// sets for '/' and '\', and the request's numeric target and AnagramMinus count.
struct MatchContext {
    std::string_view slashSet = "AEIOU";
    std::string_view backslashSet = "BCDFGHJKLMNPQRSTVWXZ";
    std::int64_t numericTarget = 0;
    int anagramMinusCount = 0;
    // Volgorde with a rack: the pattern is the board, and the letters of its
    // open squares come from here (games/rack.h). Empty: no rack.
    std::string_view rack;
};

// Clears matched and the three letters, then runs the matcher of `type`.
// restLetters and extraLetters are valid only after a match by a matcher that
// fills them (Anagram, AnagramMinus, Subset).
void MatchWord(MatchState& state, const MatchContext& context, SearchType type,
               std::string_view pattern, std::string_view word);

// MatchWord for a word and a pattern that hold no NUL byte, as the scan has
// them: it saves looking for the NUL in every word.
void MatchCleanWord(MatchState& state, const MatchContext& context, SearchType type,
                    std::string_view pattern, std::string_view word);

// Sequence language. Sets matched to 1 when the whole word fits (for a
// pattern that begins with '-': does not fit); never clears it.
// The word fits when some choice of letters for the variables lets the whole
// word through the pattern (a capture made on a way that fails does not hold
// for another); the letters of such a choice are left in the state.
// The pattern is compiled into a SequenceProgram (sequence_program.h) and kept
// in a cache of one per thread, made again when the pattern or a letter set
// changes: a search that calls this for every word compiles its pattern once.
void MatchSequence(MatchState& state, const MatchContext& context, std::string_view word,
                   std::string_view pattern);

// For a word that the Volgorde pattern (the board) took: whether the letters
// of its open squares come from context.rack (games/rack.h); the blanks'
// letters in blankLetters.
void MatchRack(MatchState& state, const MatchContext& context, std::string_view word,
               std::string_view pattern);

// Letter-pool matchers.
void MatchAnagram(MatchState& state, std::string_view word, std::string_view pattern);
void MatchAnagramMinus(MatchState& state, std::string_view word, std::string_view pattern,
                       int anagramMinusCount);
void MatchSet(MatchState& state, std::string_view word, std::string_view pattern);
void MatchSubset(MatchState& state, std::string_view word, std::string_view pattern);
void MatchFrequency(MatchState& state, std::string_view word, std::string_view pattern);
void MatchStack(MatchState& state, std::string_view word, std::string_view pattern);

// Numeric and keypad matchers.
void MatchProduct(MatchState& state, std::string_view word, std::int64_t numericTarget);
void MatchSum(MatchState& state, std::string_view word, std::int64_t numericTarget);
void MatchTelephone(MatchState& state, std::string_view word, std::string_view pattern);

}  // namespace lexikorn
