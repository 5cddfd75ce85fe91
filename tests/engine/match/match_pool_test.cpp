// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-pool matchers: Anagram, AnagramMinus, Set, Subset, Frequency and
// Stack, called directly and through MatchWord.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "match/match.h"
#include "printable.h"

namespace lexikorn {
namespace {

using testing::Printable;
using namespace std::string_view_literals;

// restLetters and extraLetters start as this text, so a row can tell "left
// alone" apart from "emptied".
constexpr std::string_view kUntouched = "#";

struct PoolCase {
    std::string_view word;
    std::string_view pattern;
    int matched;
    std::string_view rest = kUntouched;
    std::string_view extra = kUntouched;
};

MatchState FreshState() {
    MatchState state;
    state.restLetters.Append(kUntouched);
    state.extraLetters.Append(kUntouched);
    return state;
}

template <typename Matcher>
void RunTable(const std::vector<PoolCase>& cases, Matcher matcher) {
    for (const PoolCase& row : cases) {
        SCOPED_TRACE("word \"" + Printable(row.word) + "\", pattern \"" + Printable(row.pattern) +
                     "\"");
        MatchState state = FreshState();
        matcher(state, row.word, row.pattern);
        EXPECT_EQ(state.matched, row.matched);
        EXPECT_EQ(state.restLetters.View(), row.rest);
        EXPECT_EQ(state.extraLetters.View(), row.extra);
    }
}

TEST(MatchAnagramTest, Table) {
    const std::vector<PoolCase> cases = {
        {"TAR", "RAT", 1, ""},
        {"TRAIN", "RAT", 1, "IN"},
        {"TREAT", "RAT", 1, "ET"},
        {"TAN", "RAT", 0, ""},  // emptied even without a match
        {"RA", "RAT", 0, ""},
        // A '-' ends the required letters; the word may keep none of the
        // letters of the whole pattern beyond those.
        {"TRAIN", "RAT-", 1, "IN"},
        {"TREAT", "RAT-", 0, ""},
        {"TRAIN", "RAT-N", 0, ""},
        {"TRAP", "RAT-N", 1, "P"},
        {"TRAP-", "RAT-", 0, ""},
        {"BOOT", "-AE", 1, "BOOT"},
        {"BEAT", "-AE", 0, ""},
        {"X-Y", "-AE", 0, ""},
        // Blanks, control characters and bytes 0x80 and above are never left
        // over, but they do not stop the word.
        {"CAF\xC9", "FAC", 1, ""},
        {"CAF\xC9S", "FAC", 1, "S"},
        {"CAF\xC9", "FAC\xC9", 1, ""},
        {"DE RAT", "RAT", 1, "DE"},
        {"", "A", 0, ""},
        // The word ends at its first NUL.
        {"TAR\0XYZ"sv, "RAT", 1, ""},
        {"TA\0R"sv, "RAT", 0, ""},
    };
    RunTable(cases, [](MatchState& state, std::string_view word, std::string_view pattern) {
        MatchAnagram(state, word, pattern);
    });
}

TEST(MatchAnagramTest, LongestWordAndTooLongWord) {
    const std::string longest(299, 'A');
    MatchState state = FreshState();
    MatchAnagram(state, longest, "AA");
    EXPECT_EQ(state.matched, 1);
    EXPECT_EQ(state.restLetters.View(), std::string(297, 'A'));

    // Longer than any word line can be: fits nothing rather than overrunning
    // the working copy or being judged on a cut-off part.
    const std::string tooLong = std::string(299, 'A') + "N";
    state = FreshState();
    MatchAnagram(state, tooLong, "AA-N");
    EXPECT_EQ(state.matched, 0);
    state = FreshState();
    MatchAnagramMinus(state, std::string(1000, 'A'), "AA", 0);
    EXPECT_EQ(state.matched, 0);
}

struct MinusCase {
    PoolCase row;
    int count;
};

TEST(MatchAnagramMinusTest, Table) {
    const std::vector<MinusCase> cases = {
        {{"MOUSE", "HOUSE", 1, "M", "H"}, 1},
        {{"HOUSE", "HOUSE", 0}, 1},  // nothing missing: not one letter exchanged
        {{"MOUSY", "HOUSE", 0}, 1},  // two missing
        {{"MOUSY", "HOUSE", 1, "MY", "HE"}, 2},
        {{"MOUSE", "HOUSE", 0}, 2},
        {{"SHOE", "HOSE", 1, "", ""}, 0},
        {{"SHOP", "HOSE", 0}, 0},
        {{"ABCXYZ", "ABCDEF", 1, "XYZ", "DEF"}, 3},
        {{"ABCXYZ", "ABCDEF", 0}, 2},
        // Missing letters are listed in pattern order, repeats included.
        {{"ROTOR", "TORSO", 1, "R", "S"}, 1},
        {{"XXLL", "LALA", 1, "XX", "AA"}, 2},
        // The accented byte is not left over.
        {{"CAF\xC9", "CAFE", 1, "", "E"}, 1},
    };
    for (const MinusCase& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.count));
        RunTable({c.row}, [&](MatchState& state, std::string_view word, std::string_view pattern) {
            MatchAnagramMinus(state, word, pattern, c.count);
        });
    }
}

TEST(MatchSetTest, Table) {
    const std::vector<PoolCase> cases = {
        {"BANANA", "ABN", 1},
        {"BAND", "ABN", 0},
        {"", "ABN", 1},
        {"NAB", "ABN", 1},
        // The word is read up to its first blank or byte 0x80 and above.
        {"BAN DX", "ABN", 1},
        {"BA\xC9X", "ABN", 1},
        {"BA-N", "ABN", 0},
        {"BA-N", "ABN-", 1},
    };
    RunTable(cases, [](MatchState& state, std::string_view word, std::string_view pattern) {
        MatchSet(state, word, pattern);
    });
}

TEST(MatchSubsetTest, Table) {
    const std::vector<PoolCase> cases = {
        {"", "BANANA", 1, "BANANA"},      {"", "BA NA", 1, "BANA"},
        {"NAAN", "BANANA", 1, "BA"},      {"BANAL", "BANANA", 0},
        {"BANANAS", "BANANA", 0},         {"BANANA", "BANANA", 1, ""},
        {"NA\xC9Z", "BANANA", 1, "BANA"}, {"NA ZZ", "BANANA", 1, "BANA"},
    };
    RunTable(cases, [](MatchState& state, std::string_view word, std::string_view pattern) {
        MatchSubset(state, word, pattern);
    });
}

TEST(MatchFrequencyTest, Table) {
    const std::vector<PoolCase> cases = {
        {"EEN", "21", 1},
        {"NEE", "12", 1},
        {"EEE", "21", 0},
        {"ABC", "21", 0},
        {"BOOK", "2*", 1},
        {"BOK", "2*", 0},
        {"AABC", "22", 0},
        {"AABBC", "22*", 1},
        {"ABAB", "22", 1},
        {"ANY", "*", 1},
        // A space is counted like a letter; a byte 0x80 and above ends the word.
        {"A A", "21", 1},
        // Lengths are the scan's business: the digits need only be found
        // among the counts before a count without a digit ends the walk.
        {"AAB", "2", 1},
        {"AABBC", "22", 1},
        {"ABB", "2", 0},
        {"AB\xC9\xC9", "11", 1},
        // Counts of ten or more find no digit.
        {"AAAAAAAAAB", "9*", 1},
        {"AAAAAAAAAA", "9*", 0},
        // Text after the pattern's blank is never used up, so nothing fits.
        {"AABB", "22 XY", 0},
    };
    RunTable(cases, [](MatchState& state, std::string_view word, std::string_view pattern) {
        MatchFrequency(state, word, pattern);
    });
}

TEST(MatchFrequencyTest, LargeCountsDoNotWrap) {
    // 257 and 258 times the same character: a one-byte counter would read 1
    // and 2.
    MatchState state;
    MatchFrequency(state, std::string(257, 'A'), "1");
    EXPECT_EQ(state.matched, 0);
    MatchFrequency(state, std::string(258, 'A'), "2");
    EXPECT_EQ(state.matched, 0);
    MatchFrequency(state, std::string(258, 'A'), "*");
    EXPECT_EQ(state.matched, 1);
}

TEST(MatchStackTest, Table) {
    const std::vector<PoolCase> cases = {
        {"NIEUW", "AEIOU 3", 1},
        {"BUREAU", "AEIOU 3", 1},  // the run at the end of the word
        {"DUO", "AEIOU 3", 0},
        {"AEIOUAEIOUAE", "AEIOU 12", 1},
        {"AEIOUAEIOUA", "AEIOU 12", 0},
        {"XAEIOUAEIOUAEX", "AEIOU 12", 1},
        {"BAB", "A 1", 1},
        {"BBB", "A 1", 0},
        // The blank and the digits of the count are members too.
        {"A E", "AEIOU 3", 1},
        {"A3E", "AEIOU 3", 1},
        {"IO\xC9U", "AEIOU 3", 0},
        {"EA-UI-OA", "AEIOU 3", 0},
    };
    RunTable(cases, [](MatchState& state, std::string_view word, std::string_view pattern) {
        MatchStack(state, word, pattern);
    });
}

struct WordCase {
    SearchType type;
    PoolCase row;
    int anagramMinusCount = 0;
};

TEST(MatchPoolThroughMatchWordTest, Table) {
    const std::vector<WordCase> cases = {
        {SearchType::Anagram, {"TRAIN", "RAT", 1, "IN"}},
        {SearchType::Anagram, {"TRAIN", "RAT-N", 0, ""}},
        {SearchType::AnagramMinus, {"MOUSY", "HOUSE", 1, "MY", "HE"}, 2},
        {SearchType::AnagramMinus, {"MOUSY", "HOUSE", 0}, 1},
        {SearchType::Set, {"BANANA", "ABN", 1}},
        {SearchType::Subset, {"NAAN", "BANANA", 1, "BA"}},
        {SearchType::Frequency, {"BOOK", "2*", 1}},
        {SearchType::Stack, {"BUREAU", "AEIOU 3", 1}},
        {SearchType::Stack, {"DUO", "AEIOU 3", 0}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)));
        RunTable({c.row}, [&](MatchState& state, std::string_view word, std::string_view pattern) {
            // A match left over from the previous word must not carry over.
            state.matched = 1;
            MatchContext context;
            context.anagramMinusCount = c.anagramMinusCount;
            MatchWord(state, context, c.type, pattern, word);
        });
    }
}

}  // namespace
}  // namespace lexikorn
