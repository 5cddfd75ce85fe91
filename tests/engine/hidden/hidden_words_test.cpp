// SPDX-License-Identifier: GPL-3.0-or-later
// Words hidden in a phrase: word ends, punctuation, backwards, IJ, diacritics
// and words that stand there twice, over a small set of words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hidden/hidden_words.h"

namespace lexikorn {
namespace {

using Words = std::vector<std::string>;

// ANNA is in the set twice; EGOISTE once folded and once not, CAFE likewise.
const Words kSet = {"KAAS",       "AAS",     "ASTER", "STER",  "TERUG", "RUG",  "GUR",
                    "SAAK",       "RET",     "ANNA",  "ANNA",  "AUTOS", "TOS",  "EGOISTE",
                    "EGO\xCFSTE", "CAF\xC9", "IJS",   "LIJST", "AS",    "X-RAY"};

// The rows use designated initializers, which must follow the order of these fields, so a new
// field can't be slipped in or moved freely. A row that gives {} runs on these defaults.
struct Options {
    bool across = false;
    bool reverse = false;
    bool leaveOutIJ = true;
    // With 3, the two-letter AS stays out of the lists for KAAS; the row that lowers it to 2 gets
    // AS as well.
    int minLength = 3;
};

// Builds a new query and finder for each call, so no row sees words found by an earlier one.
Words Hidden(const std::string& phrase, Options options = {}) {
    HiddenQuery query;
    query.phrase = phrase;
    query.across = options.across;
    query.reverse = options.reverse;
    query.leaveOutIJ = options.leaveOutIJ;
    query.minLength = options.minLength;
    // With every length selected, minLength is the only limit on length that a row sets.
    query.lengthSelected.fill(true);
    HiddenWordFinder finder(query);
    // Duplicates go in as they stand, so the ANNA rows also check that a repeated entry is listed
    // once. The second argument is the word's length, capped at 19.
    for (const std::string& word : kSet)
        finder.AddWord(word, static_cast<int>(std::min<std::size_t>(word.size(), 19)));
    return finder.Words();
}

TEST(HiddenWordsTest, Phrases) {
    struct Case {
        const char* name;
        std::string phrase;
        Options options;
        // Compared as a vector, so order counts: in KAAS TERUG, ASTER starts at the third letter
        // and comes before STER at the fourth.
        Words words;
    };
    const std::vector<Case> cases = {
        {"every run, by place, longer first",
         "KAAS TERUG",
         {},
         {"KAAS", "AAS", "ASTER", "STER", "TERUG", "RUG"}},
        {"across a word end only", "KAAS TERUG", {.across = true}, {"ASTER", "STER"}},
        {"backwards too; one place and length in byte order",
         "KAAS TERUG",
         {.reverse = true},
         {"KAAS", "SAAK", "AAS", "ASTER", "STER", "TERUG", "RET", "GUR", "RUG"}},
        {"punctuation ends a word", "KAAS, TERUG!", {.across = true}, {"ASTER", "STER"}},
        {"a hyphen ends a word", "KAAS-TERUG", {.across = true}, {"ASTER", "STER"}},
        {"no blank is a word end too", "KAASTERUG", {.across = true}, {}},
        {"an apostrophe inside a word is none", "AUTO'S", {.across = true}, {}},
        {"an apostrophe is passed over", "AUTO'S", {}, {"AUTOS", "TOS"}},
        {"a shorter least length", "KAAS", {.minLength = 2}, {"KAAS", "AAS", "AS"}},
        {"twice in the phrase, once in the list", "ANNA EN ANNA", {}, {"ANNA"}},
        {"the first run that spans", "ANNA XAN NA", {.across = true}, {"ANNA"}},
        {"diacritics in the phrase", "EGO\xCFSTE", {}, {"EGOISTE", "EGO\xCFSTE"}},
        {"diacritics in the set", "CAFE", {}, {"CAF\xC9"}},
        {"IJ left out", "LIJST", {}, {}},
        {"IJ kept", "LIJST", {.leaveOutIJ = false}, {"LIJST", "IJS"}},
        {"an entry with a hyphen takes no part", "XRAY", {.minLength = 2}, {}},
        {"no letters", "123 !", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_EQ doesn't stop the test, so one run reports every failing row by name.
        EXPECT_EQ(Hidden(c.phrase, c.options), c.words);
    }
}

TEST(HiddenWordsTest, TheLongestPhraseIsIndexedWhole) {
    // A 299-character phrase: words at its end are found as at its start.
    std::string phrase;
    // No word in the set has a Q, so the filler adds nothing to the result, and its closing blank
    // makes KAAS a word of its own.
    while (phrase.size() < 290)
        phrase += "QQQQ ";
    phrase += "KAAS";
    EXPECT_EQ(Hidden(phrase, {.across = false}), (Words{"KAAS", "AAS"}));
}

}  // namespace
}  // namespace lexikorn
