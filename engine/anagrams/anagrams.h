// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-word anagrams: the ways to write the letters of a phrase as one or more
// words of a word-file set.
//
// Contract:
// - Letters are Windows-1252 capitals: A to Z and the capitals with
//   diacritics (IsAnagramLetter). Each one is its own letter: É is not E.
// - A word takes part when it consists of such letters only, its length is
//   allowed by the query, its letters fit into the phrase and, with
//   `leaveOutIJ`, it holds no "IJ". Repeated words count once. With `ijSquare`
//   the IJ square is a letter too.
// - An anagram is a multiset of words whose letters together are exactly the
//   phrase's letters; each multiset is found once. With `withWord`, every
//   anagram holds that word (which need not be in the set and is exempt from
//   the length rules); it counts as one of the words.
// - Order: anagrams of fewer words first; among those of the same number of
//   words, the lines ascending (bytes compared as unsigned values, a word that
//   begins a longer one first). The words of a line are ascending; with an
//   enumeration they stand in its order, words of equal length ascending.
// - Work and memory: the words are indexed once by their letter counts and
//   by the letters they hold; the search walks the remaining letter counts
//   with pruning, in output order, so stopping after the first lines costs
//   only what those lines cost. The last two words of a line come from the
//   words of the scarcest letter left. Memory is the fitting words, their
//   indexes, and one list of word numbers per word of a line.
// - A number of words for which a bound proves that no line can exist (a
//   letter that no word holds, too few words for the letters, a letter more
//   often than that many words can hold it) costs no walk; so does one for
//   which a search in any word order through the words of the scarcest
//   letters, within a budget, finds no line. The same search spares the
//   walk below every pool of three words left that has no line. Any other
//   walk may be long: Find reports its progress and can be cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cp1252.h"

namespace lexikorn {

inline constexpr int kMaxAnagramWords = 6;
// Letter counts are kept in one byte each.
inline constexpr int kMaxAnagramLetters = 255;

struct AnagramQuery {
    std::string letters;  // the phrase: anagram letters only, at most kMaxAnagramLetters
    int maxWords = 3;     // 1 to kMaxAnagramWords
    int minLength = 2;
    // lengthSelected[n]: the words of the file of n letters take part (n = 2 to 19,
    // 19 for 19 and more).
    std::array<bool, 20> lengthSelected{};
    std::string withWord;          // anagram letters, or empty
    std::vector<int> enumeration;  // word lengths in line order, or empty
    bool leaveOutIJ = true;
    // The words come from a set with IJ in one square: kIjSquare (text/ij_square.h)
    // is a letter of the phrase and the words too.
    bool ijSquare = false;
};

// Why a query cannot be answered; none of these is an empty result.
enum class AnagramQueryFault {
    None,
    WithWordNotInLetters,     // LETTERS lack letters of withWord
    EnumerationLength,        // the enumeration's lengths do not add up to the phrase
    WithWordNotInEnumeration  // no length of the enumeration is withWord's length
};

// How far a walk has come, for a progress display.
struct AnagramProgress {
    int wordsPerLine = 0;      // the lines looked for now have this many words
    int mostWordsPerLine = 0;  // and the last walk looks for this many
    // Of the candidates for the first word of such a line, how many are done.
    std::size_t firstDone = 0;
    std::size_t firstTotal = 0;
};

class AnagramFinder {
  public:
    explicit AnagramFinder(AnagramQuery query);

    // Checks the query; None when Find can run.
    AnagramQueryFault Check() const;

    // Offers one word of the set (Windows-1252, as read from a word file of
    // `fileLength`, 2 to 19). Words that cannot take part are dropped here.
    void AddWord(std::string_view word, int fileLength);

    // Calls `emit` with the words of each anagram in output order until it
    // returns false or all are found. Returns the number of calls of `emit`.
    // Needs Check() to be None; otherwise finds nothing.
    // `progress`, when given, is called every few thousand steps of the walk
    // (about a millisecond's work or less); when it returns false the walk
    // ends there, and Cancelled() tells so.
    using Emit = std::function<bool(const std::vector<std::string_view>& words)>;
    using Progress = std::function<bool(const AnagramProgress& progress)>;
    std::int64_t Find(const Emit& emit, const Progress& progress = {});
    bool Cancelled() const { return cancelled; }

    // The words kept so far (for tests and benchmarks).
    std::size_t WordCount() const { return words.size(); }

  private:
    class Search;
    friend class Search;

    // Sorts the words, drops repeats and builds the index; once, before the first Find.
    void Prepare();
    // Its steps: the words in order, once each (and the --with word among
    // them); their letter counts, lengths and letter masks; the index of
    // the words by their counts.
    void SortWords();
    void CountLetters();
    void GroupByCounts();
    // The word numbers whose letters are exactly `counts` (ascending), or an empty range.
    std::pair<const int*, const int*> WordsWithCounts(const std::uint8_t* counts) const;

    AnagramQuery query;
    // The phrase's distinct letters are numbered 0 to letterCount-1; a letter
    // count vector holds one byte per letter, padded with zeros to `width`.
    std::array<int, 256> letterNumber{};
    int letterCount = 0;
    int width = 16;
    std::vector<std::uint8_t> phraseCounts;
    std::vector<std::uint8_t> withCounts;
    bool phraseValid = true;

    std::vector<std::string> words;     // fitting words; after Prepare ascending, once each
    std::vector<std::uint8_t> counts;   // width bytes per word
    std::vector<std::uint8_t> lengths;  // letters per word (at most the phrase's)
    std::vector<std::uint64_t> masks;   // bit n: the word holds letter n
    int withIndex = -1;                 // withWord's number, after Prepare
    bool withIsExtra = false;           // withWord is not a word of the set
    // Index by letter counts: distinct count vectors, a hash table of their
    // numbers, and for each the ascending range of its words in `members`.
    std::vector<std::uint8_t> keyCounts;
    std::vector<int> table;  // -1 empty
    // One bit per hash of a key, to turn away most pools that are no key.
    std::vector<std::uint64_t> keyFilter;
    int keyFilterShift = 63;
    std::uint64_t FilterBit(std::uint64_t hash) const {
        return (hash * 0x9E3779B97F4A7C15u) >> keyFilterShift;
    }
    std::vector<int> keyBegin;
    std::vector<int> members;
    // For each letter the ascending numbers of the words that hold it (not an
    // extra --with word): the last two words of a line are looked for among
    // the words of the pool's scarcest letter, since one of them holds it.
    std::vector<std::vector<int>> holders;
    // The shortest and the longest word of the set that take part.
    int shortest = kMaxAnagramLetters;
    int longest = 0;
    bool prepared = false;
    bool cancelled = false;
};

}  // namespace lexikorn
