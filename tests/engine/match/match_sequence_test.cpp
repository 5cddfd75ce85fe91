// SPDX-License-Identifier: GPL-3.0-or-later
// The Sequence language, matched the way a search does it: the entered pattern
// is validated and normalised first, then handed to MatchWord.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "match/match.h"
#include "pattern/search_request.h"
#include "pattern/sequence_pattern.h"
#include "printable.h"

namespace lexikorn {
namespace {

using testing::Printable;

struct Row {
    std::string word;
    std::string pattern;  // as entered, before validation
    bool matched;
};

// Validates the entered pattern (it must pass) and matches the word.
MatchState MatchEntered(const std::string& word, const std::string& entered,
                        const MatchContext& context = {}) {
    std::string pattern = entered;
    std::int64_t target = 0;
    const ParseResult parsed = ParsePattern(pattern, SearchType::Sequence, target);
    EXPECT_TRUE(parsed.valid) << "pattern \"" << Printable(entered) << "\" refused";
    MatchState state;
    MatchWord(state, context, SearchType::Sequence, pattern, word);
    return state;
}

void CheckRows(const std::vector<Row>& rows, const MatchContext& context = {}) {
    for (const Row& row : rows) {
        SCOPED_TRACE("word \"" + Printable(row.word) + "\" pattern \"" + Printable(row.pattern) +
                     "\"");
        EXPECT_EQ(MatchEntered(row.word, row.pattern, context).matched, row.matched ? 1 : 0);
    }
}

TEST(MatchSequenceTest, PositionsAndStars) {
    CheckRows({
        {"ABC", "ABC", true},      {"ABC", "ABD", false},    {"ABCD", "ABC", false},
        {"AB", "ABC", false},      {"abc", "ABC", false},    {"A3+X", "A3+X", true},
        {"ABC", "A*", true},       {"A", "A*", true},        {"BAC", "A*", false},
        {"AB CD", "A*", true},     {"ABC", "*C", true},      {"AB", "*C", false},
        {"C", "*C", true},         {"AC", "A*C", true},      {"ABBC", "A*C", true},
        {"ABCD", "A*C", false},    {"AB", "A*B*", true},     {"AXBY", "A*B*", true},
        {"BAB", "*A*", true},      {"BBB", "*A*", false},    {"ABCABC", "*B*B*", true},
        {"ABCAC", "*B*B*", false}, {"AB CD", "AB*CD", true},
    });
}

TEST(MatchSequenceTest, WildcardsSpacesAndLetterSets) {
    CheckRows({
        {"ABC", "A?C", true},
        {"ABC", "A.C", true},
        {"A C", "A?C", false},
        {"A C", "A.C", false},
        {"A C", "A@C", true},
        {"ABC", "A@C", false},
        {"AB ", "AB", false},  // the space is a character: the word is longer
        {"AB ", "AB?", false},
        {"AB ", "AB@", true},
        {"ABA", "/\\/", true},
        {"BAB", "/\\/", false},
        {"EYE", "/./", true},
    });

    MatchContext custom;
    custom.slashSet = "XY";
    custom.backslashSet = "";
    CheckRows(
        {
            {"XA", "/A", true},
            {"AA", "/A", false},
            {"BA", "\\A", false},  // an empty set matches nothing
        },
        custom);
}

TEST(MatchSequenceTest, Groups) {
    CheckRows({
        {"AC", "[AB]C", true},       {"BC", "[AB]C", true},
        {"CC", "[AB]C", false},      {"CC", "{AB}C", true},
        {"AC", "{AB}C", false},      {" ", "{AEIOU}", true},
        {"A", "{AEIOU}", false},     {"B", "{AEIOU}", true},
        {"A", "[]", false},          {" ", "[]", false},
        {"A", "{}", true},           {" ", "{}", true},
        {"@", "[@]", true},          {" ", "[@]", false},
        {"&X", "[&]X", false},  // the first '&' becomes the capturing form, even in a group
        {"'X", "[&]X", true},        {"A$B", "A[$]B", false},
        {"A%B", "A[$]B", true},      {"ABX", "[AB]*[XY]", true},
        {"ABZ", "[AB]*[XY]", false},
    });
}

TEST(MatchSequenceTest, Negation) {
    CheckRows({
        {"BCD", "-A*", true},
        {"ABC", "-A*", false},
        {"AB\xC9", "-ABC", true},  // the word ends before the accented letter
        {"ABC", "-ABC", false},
        {"ABA", "-&?&", false},
        {"ABC", "-&?&", true},
    });
}

TEST(MatchSequenceTest, LetterVariables) {
    CheckRows({
        {"ABAB", "&$&$", true},
        {"AAAA", "&$&$", false},
        {"ABA", "&$&", true},
        {"AAA", "&$&", false},
        {"AA", "&$", true},
        {"AAA", "&?&", true},
        {"ABA", "^&^", true},
        {"AAA", "^&^", false},
        {"ABCABC", "&$^&$^", true},
        {"ABAABA", "&$^&$^", false},
        {" A ", "&?&", true},  // a capture takes a space too
        // Captures of a failed alternative of '*' are undone before the next one.
        {"AAAB", "*&&$", true},
        {"XAAB", "*&&$", true},
        {"AABB", "*&&$", false},
        {"XYABAB", "*&$&$", true},
    });
}

TEST(MatchSequenceTest, LettersHoldTheCaptures) {
    MatchState state = MatchEntered("XYZ", "&$^");
    EXPECT_EQ(state.matched, 1);
    EXPECT_EQ(state.ampLetter, 'X');
    EXPECT_EQ(state.dollarLetter, 'Y');
    EXPECT_EQ(state.caretLetter, 'Z');

    state = MatchEntered("AAAB", "*&&$");
    EXPECT_EQ(state.matched, 1);
    EXPECT_EQ(state.ampLetter, 'A');
    EXPECT_EQ(state.dollarLetter, 'B');
    EXPECT_EQ(state.caretLetter, 0);
}

TEST(MatchSequenceTest, EndBytesEndTheWord) {
    CheckRows({
        {"CAF\xC9", "CAF", true},
        {"CAF\xC9", "CAF*", true},
        {"CAF\xC9", "CAF\xC9", false},
        {"CAF\xC9", "CAF?", false},
        {"CAF\xC9XYZ", "CAF", true},
        {"AB\x80"
         "C",
         "AB", true},
        {"AB\xFF", "AB", true},
        {"AB\tCD", "AB", true},
        {"AB\rCD", "AB*", true},
        {"AB\x1F", "AB", true},
        {std::string("AB\0CD", 5), "AB", true},
        {std::string("AB\0CD", 5), "AB*CD", false},
        {"AB\x7F", "AB?", true},  // 0x7F is above the space
        {"", "A", false},
        {"\xC9", "A*", false},
    });
}

TEST(MatchSequenceTest, DirectCallKeepsAnEarlierMatch) {
    MatchState state;
    state.matched = 1;
    MatchSequence(state, MatchContext{}, "XYZ", "ABC");
    EXPECT_EQ(state.matched, 1);

    state.matched = 0;
    MatchSequence(state, MatchContext{}, "", "*");
    EXPECT_EQ(state.matched, 1);
}

TEST(MatchSequenceTest, MatchWordClearsTheLetters) {
    MatchState state;
    state.matched = 1;
    state.ampLetter = 'Q';
    state.dollarLetter = 'Q';
    state.caretLetter = 'Q';
    MatchWord(state, MatchContext{}, SearchType::Sequence, "ABC", "XYZ");
    EXPECT_EQ(state.matched, 0);
    EXPECT_EQ(state.ampLetter, 0);
    EXPECT_EQ(state.dollarLetter, 0);
    EXPECT_EQ(state.caretLetter, 0);
}

TEST(MatchGroupTest, SquareIncludesCurlyExcludes) {
    struct Case {
        std::string group;
        char c;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"[ABC]", 'B', true}, {"[ABC]", 'D', false},    {"[]", 'A', false},  {"{}", 'A', true},
        {"{}", ' ', true},    {"{AB}", 'A', false},     {"{AB}", 'C', true}, {"[A]B", 'B', false},
        {"{A}B", 'B', true},  {"[AB", 'B', true},       {"{AB", 'B', false}, {"X", 'X', false},
        {"", 'X', false},     {"[\xC9]", '\xC9', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group \"" + Printable(c.group) + "\" char '" +
                     Printable(std::string(1, c.c)) + "'");
        EXPECT_EQ(MatchGroup(c.group, c.c), c.expected);
    }
}

// Patterns that passed validation, with any byte in them, matched against
// words holding any byte: the matcher stays inside its texts (run this under
// the sanitizers) and reports 0 or 1.
TEST(MatchSequenceTest, AnyByteStaysInBounds) {
    const std::vector<std::string> patternForms = {"#", "A#*", "*#", "[#]*", "{#}", "-#*", "&#&"};
    const std::vector<std::string> wordForms = {"#", "A#", "AA#B", "#A#", "ABCDEFGH"};
    for (int byte = 1; byte <= 255; ++byte) {
        const auto replace = [byte](std::string text) {
            for (char& c : text) {
                if (c == '#')
                    c = static_cast<char>(byte);
            }
            return text;
        };
        for (const std::string& form : patternForms) {
            std::string pattern = replace(form);
            std::int64_t target = 0;
            if (!ParsePattern(pattern, SearchType::Sequence, target).valid)
                continue;
            for (const std::string& wordForm : wordForms) {
                const std::string word = replace(wordForm);
                SCOPED_TRACE("word \"" + Printable(word) + "\" pattern \"" + Printable(pattern) +
                             "\"");
                MatchState state;
                MatchWord(state, MatchContext{}, SearchType::Sequence, pattern, word);
                EXPECT_TRUE(state.matched == 0 || state.matched == 1);
            }
        }
    }
}

}  // namespace
}  // namespace lexikorn
