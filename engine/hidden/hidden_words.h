// SPDX-License-Identifier: GPL-3.0-or-later
// Words hidden in a phrase, as cryptic clues hide them: the words of a
// word-file set that stand in the phrase's letters as one run, with the
// blanks and punctuation between the phrase's words left out.
//
// Contract:
// - The phrase is Windows-1252 text in capitals. Its letters (A to Z and the
//   capitals with diacritics) make the run; every other character is left
//   out, and where characters were left out between two letters a word of
//   the phrase ends, except at an apostrophe between two letters ("AUTO'S"
//   is one word).
// - Letters are compared without their diacritics, on the phrase's side and
//   the word's alike (É as E, Æ as AE, ß as SS), so a set imported with
//   folded accents and one without both find CAFE in "café".
// - A word takes part when it consists of letters only, comes from a file of
//   a selected length, has at least `minLength` letters and, with
//   `leaveOutIJ`, holds no "IJ". It is found where it stands as a run of the
//   phrase's letters; with `across` only where that run spans a word end of
//   the phrase; with `reverse` also where it stands read backwards.
// - Result: each word once, as the set writes it, ordered by the place in
//   the phrase where its first run that counts starts (a backwards run
//   starts at its leftmost letter too), a longer word first at one place,
//   words of one place and length in ascending byte order.
// - Work: the phrase's runs are indexed once by their letters (at most one
//   entry per run of each length); every word of the set then costs one
//   look-up, or two with `reverse`.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lexikorn {

struct HiddenQuery {
    std::string phrase;  // Windows-1252 capitals, blanks and punctuation included
    int minLength = 3;
    // lengthSelected[n]: the words of the file of n letters take part (n = 2
    // to 19, 19 for 19 and more).
    std::array<bool, 20> lengthSelected{};
    bool across = false;
    bool reverse = false;
    // "IJ één letter": words with IJ are left out. An entry of an IJ-square
    // sibling set (kIjSquare for IJ) is found as the letters I, J; its
    // length, and so minLength, counts the square as one.
    bool leaveOutIJ = true;
};

class HiddenWordFinder {
  public:
    explicit HiddenWordFinder(const HiddenQuery& query);

    // How many letters the phrase has; a phrase without letters hides nothing.
    std::size_t LetterCount() const { return letters.size(); }

    // Offers one entry of the set, as read from the word file of
    // `fileLength` (2 to 19).
    void AddWord(std::string_view word, int fileLength);

    // The words found, in the order of the contract.
    std::vector<std::string> Words() const;

  private:
    struct Found {
        std::string word;
        std::size_t place;
    };
    // The place of the first run of `text` that counts, or npos.
    std::size_t PlaceOf(std::string_view text) const;

    HiddenQuery query;
    std::string letters;  // the phrase's letters, without diacritics
    // endsBefore[i]: the number of word ends of the phrase in front of letter i.
    std::vector<int> endsBefore;
    // Each run of the phrase's letters that counts, by its text, at its
    // first place; views into `letters`.
    std::unordered_map<std::string_view, std::size_t> runs;
    // pairs[a][b]: the letters A to Z a and b stand side by side in the
    // phrase (either way round with `reverse`). Most words fail this look
    // at their first two letters and cost no more.
    std::array<std::array<bool, 26>, 26> pairs{};
    std::vector<Found> found;
    std::string folded;  // a word's letters, without diacritics
    std::string reversed;
};

// Offers the words of the files of `base` whose lengths are selected to
// `finder`. Returns how many of those files could be opened.
int AddHiddenWordFiles(HiddenWordFinder& finder, const std::string& base,
                       const std::array<bool, 20>& lengthSelected);

}  // namespace lexikorn
