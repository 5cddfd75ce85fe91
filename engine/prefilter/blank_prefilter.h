// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilters of a letter-pool search with blank tiles ('?', games/
// blank_pool.h): the plain ones would refuse the words a blank lets in.
// Anagram keeps its own prefilter over the letters that every fitting word
// holds; Subset counts the letters a word has beyond the pattern.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "prefilter/prefilter.h"

namespace lexikorn {

// A prefilter that leaves every word it passes to the matcher, for a search
// whose matcher does more than the prefilter knows of (a rack, blanks).
template <Prefilter Test>
struct Unconfirmed {
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = Test::kSkipsLines;
    Test test;
    bool operator()(std::string_view word) const { return test(word); }
    bool Padded(std::string_view word) const { return test.Padded(word); }
};

// Subset with blanks: each letter of a word that the pattern lacks takes a
// blank of its own, so a word may hold no more of them than there are blanks
// (a first cut: the pattern's own letters are not counted out).
class BlankSubsetPrefilter {
  public:
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = true;
    explicit BlankSubsetPrefilter(std::string_view pattern) {
        for (const char c : pattern) {
            if (c == '?')
                ++blanks;
            else
                member[static_cast<unsigned char>(c)] = true;
        }
    }
    bool operator()(std::string_view word) const { return Padded(word); }
    bool Padded(std::string_view word) const {
        int strangers = 0;
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte <= 0x20 || byte >= 0x80)
                break;
            strangers += member[byte] ? 0 : 1;
            if (strangers > blanks)
                return false;
        }
        return true;
    }

  private:
    std::array<bool, 256> member{};
    int blanks = 0;
};

// The letters of an Anagram pattern that every fitting word holds, with
// blanks: those in front of its '-', less the blanks.
inline std::string RequiredLetters(std::string_view pattern) {
    std::string letters;
    for (const char c : pattern.substr(0, pattern.find('-'))) {
        if (c != '?')
            letters += c;
    }
    return letters;
}

}  // namespace lexikorn
