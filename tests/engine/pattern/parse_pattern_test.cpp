// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern validation and normalisation, the enumeration expansion, the letter
// product test and the search type names.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "pattern/search_request.h"
#include "printable.h"

namespace lexikorn {
namespace {

using testing::Printable;

constexpr std::int64_t kUntouched = -777;

struct ValidCase {
    SearchType type;
    std::string pattern;
    std::string normalised;
    int minLength;
    int maxLength;
    std::int64_t numericTarget = kUntouched;  // kUntouched: ParsePattern must leave it
};

std::string Letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('A' + i % 26);
    return text;
}

TEST(ParsePatternTest, AcceptsAndNormalises) {
    using T = SearchType;
    const std::vector<ValidCase> cases = {
        // Sequence
        {T::Sequence, "A", "A", 2, 2},
        {T::Sequence, "ABC", "ABC", 3, 3},
        {T::Sequence, "A*B*", "A*B*", 2, 19},
        {T::Sequence, "-A*", "-A*", 2, 19},
        {T::Sequence, "-ABC", "-ABC", 3, 3},
        {T::Sequence, "A*B 5", "A*B", 5, 5},
        {T::Sequence, "A*B 25", "A*B", 19, 19},
        {T::Sequence, "A*B  +7", "A*B", 7, 7},
        {T::Sequence, "A*B 7 ", "A*B", 7, 7},
        {T::Sequence, "A*B 99999999999", "A*B", 19, 19},
        {T::Sequence, "AB 5", "AB", 2, 2},
        {T::Sequence, "[AB]C", "[AB]C", 2, 2},
        {T::Sequence, "[]", "[]", 2, 2},
        {T::Sequence, "{AEIOU}{}[@&]*", "{AEIOU}{}[@']*", 3, 19},
        {T::Sequence, "&A&", "'A&", 3, 3},
        {T::Sequence, "&&$$", "'&%$", 4, 4},
        {T::Sequence, "^$&^$&", "_%'^$&", 6, 6},
        {T::Sequence, "./\\?@", "./\\?@", 5, 5},
        {T::Sequence, "...@....", "...@....", 8, 8},
        {T::Sequence, "CAF\xC9", "CAF\xC9", 4, 4},
        {T::Sequence, "A\tB", "A\tB", 3, 3},
        {T::Sequence, Letters(26), Letters(26), 19, 19},
        {T::Sequence, std::string("AB\0CD", 5), "AB", 2, 2},
        // Anagram: the length in front of a '-'; the text is kept whole
        {T::Anagram, "ABCDE", "ABCDE", 5, 19},
        {T::Anagram, "ABC-DE", "ABC-DE", 3, 19},
        {T::Anagram, "-AB", "-AB", 2, 19},
        {T::Anagram, "A", "A", 2, 19},
        {T::Anagram, "AB CD", "AB CD", 5, 19},
        {T::Anagram, Letters(25), Letters(25), 19, 19},
        // Set, Subset
        {T::Set, "XYZ", "XYZ", 2, 19},
        {T::Set, "*", "*", 2, 19},
        {T::Subset, "ABCDE", "ABCDE", 2, 5},
        {T::Subset, "A", "A", 2, 2},
        {T::Subset, Letters(25), Letters(25), 2, 19},
        // Frequency
        {T::Frequency, "2211", "2211", 6, 6},
        {T::Frequency, "22*", "22*", 4, 19},
        {T::Frequency, "22 XY", "22 XY", 4, 4},
        {T::Frequency, "22\xC9X", "22\xC9X", 4, 4},
        {T::Frequency, "99999", "99999", 19, 19},
        // Stack
        {T::Stack, "AEIOU 3", "AEIOU 3", 3, 19},
        {T::Stack, "AEIOU 1", "AEIOU 1", 2, 19},
        {T::Stack, "AEIOU 25", "AEIOU 25", 19, 19},
        {T::Stack, "AEIOU\t+4", "AEIOU\t+4", 4, 19},
        // Product
        {T::Product, "HUIS", "HUIS", 2, 19, 28728},
        {T::Product, "  HUIS", "  HUIS", 2, 19, 28728},
        {T::Product, "HUIS 4 6", "HUIS 4 6", 4, 6, 28728},
        {T::Product, "HUIS 4", "HUIS 4", 4, 19, 28728},
        {T::Product, "24 5 5", "24 5 5", 5, 5, 24},
        {T::Product, "24 5 3", "24 5 3", 5, 19, 24},
        {T::Product, "24 -1 30", "24 -1 30", 2, 19, 24},
        {T::Product, "24", "24", 2, 19, 24},
        {T::Product, "27", "27", 2, 19, 27},
        {T::Product, "1", "1", 2, 19, 1},
        {T::Product, "0", "0", 2, 19, 1},
        {T::Product, " +24", " +24", 2, 19, 24},
        {T::Product, "2.9", "2.9", 2, 19, 2},
        {T::Product, "5.", "5.", 2, 19, 5},
        {T::Product, "1.5E1 3", "1.5E1 3", 3, 19, 15},
        {T::Product, "12E", "12E", 2, 19, 12},
        {T::Product, "504036361936467383", "504036361936467383", 2, 19, 504036361936467383},
        // Letters are never read as a number: INF, NAN and hex forms are words
        {T::Product, "INF", "INF", 2, 19, 9 * 14 * 6},
        {T::Product, "NAN", "NAN", 2, 19, 14 * 1 * 14},
        {T::Product, "0X1A", "0X1A", 2, 19, 1},
        {T::Product, "ZZZZZZZZZZZZZZ", "ZZZZZZZZZZZZZZ", 2, 19,
         static_cast<std::int64_t>(9169742482168496128ULL)},
        // Sum
        {T::Sum, "HUIS", "HUIS", 2, 19, 57},
        {T::Sum, "57 4", "57 4", 4, 19, 57},
        {T::Sum, "HUIS 4 6", "HUIS 4 6", 4, 6, 57},
        {T::Sum, "57 4 4", "57 4 4", 4, 4, 57},
        {T::Sum, "29", "29", 2, 19, 29},
        {T::Sum, "-5", "-5", 2, 19, -5},
        {T::Sum, "0", "0", 2, 19, 0},
        {T::Sum, "9223372036854775807", "9223372036854775807", 2, 19,
         std::numeric_limits<std::int64_t>::max()},
        {T::Sum, "-9223372036854775808", "-9223372036854775808", 2, 19,
         std::numeric_limits<std::int64_t>::min()},
        {T::Sum, "-9.9", "-9.9", 2, 19, -9},
        {T::Sum, "0.000001E7", "0.000001E7", 2, 19, 10},
        {T::Sum, "0E999999999999", "0E999999999999", 2, 19, 0},
        {T::Sum, "1E-400", "1E-400", 2, 19, 0},
        // AnagramMinus
        {T::AnagramMinus, "AB", "AB", 2, 2},
        {T::AnagramMinus, "ABC DE", "ABC DE", 6, 6},
        {T::AnagramMinus, Letters(25), Letters(25), 19, 19},
        // Telephone
        {T::Telephone, "HUIS", "4847", 4, 4},
        {T::Telephone, "H2S9", "4279", 4, 4},
        {T::Telephone, Letters(26), "22233344455566677778889999", 19, 19},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " pattern \""
                                          << Printable(c.pattern) << "\"");
        std::string pattern = c.pattern;
        std::int64_t target = kUntouched;
        const ParseResult result = ParsePattern(pattern, c.type, target);
        ASSERT_TRUE(result.valid);
        EXPECT_EQ(Printable(pattern), Printable(c.normalised));
        EXPECT_EQ(result.minLength, c.minLength);
        EXPECT_EQ(result.maxLength, c.maxLength);
        EXPECT_EQ(target, c.numericTarget);
    }
}

struct InvalidCase {
    SearchType type;
    std::string pattern;
};

TEST(ParsePatternTest, Refuses) {
    using T = SearchType;
    const std::vector<InvalidCase> cases = {
        // Empty, for every type; a pattern cut to nothing at a NUL is empty too
        {T::Sequence, ""},
        {T::Anagram, ""},
        {T::Set, ""},
        {T::Subset, ""},
        {T::Frequency, ""},
        {T::Stack, ""},
        {T::Product, ""},
        {T::Sum, ""},
        {T::AnagramMinus, ""},
        {T::Telephone, ""},
        {T::Set, std::string("\0AB", 3)},
        // Sequence
        {T::Sequence, "*"},
        {T::Sequence, "-"},
        {T::Sequence, "-*"},
        {T::Sequence, " A"},
        {T::Sequence, "A**B"},
        {T::Sequence, "A-B"},
        {T::Sequence, "--A"},
        {T::Sequence, "A*B 0"},
        {T::Sequence, "A*B -3"},
        {T::Sequence, "A*B X"},
        {T::Sequence, "A*B "},
        {T::Sequence, "[A"},
        {T::Sequence, "A]"},
        {T::Sequence, "A}"},
        {T::Sequence, "[A}"},
        {T::Sequence, "{A]"},
        {T::Sequence, "[[A]]"},
        {T::Sequence, "[{A}]"},
        {T::Sequence, "[A*]"},
        {T::Sequence, "[A.]"},
        {T::Sequence, "[A?]"},
        {T::Sequence, "{A/}"},
        {T::Sequence, "{A\\}"},
        {T::Sequence, "[A-B]"},
        {T::Sequence, "[A B]"},
        {T::Sequence, "A'B"},
        {T::Sequence, "A%"},
        {T::Sequence, "A_B"},
        {T::Sequence, "A*B  +7X"},
        {T::Sequence, "AB 5 6"},
        {T::Sequence, "A*B 1"},
        // Frequency
        {T::Frequency, "1"},
        {T::Frequency, "102"},
        {T::Frequency, " 22"},
        {T::Frequency,
         "\xC9"
         "22"},
        {T::Frequency, "2A"},
        {T::Frequency, "*"},
        // Stack
        {T::Stack, "AEIOU"},
        {T::Stack, "AEIOU3"},
        {T::Stack, "AEIOU 0"},
        {T::Stack, "AEIOU -2"},
        {T::Stack, "AEIOU X"},
        {T::Stack, "AEIOU\xC9 4"},
        // Product: a number that is no product of letter values, or too large
        {T::Product, "29"},
        {T::Product, "58"},
        {T::Product, "31 4"},
        {T::Product, "1E30"},
        {T::Product, "9223372036854775808"},
        // Sum: a number whose truncated value does not fit 64 bits
        {T::Sum, "9223372036854775808"},
        {T::Sum, "-9223372036854775809"},
        {T::Sum, "9.3E18"},
        {T::Sum, "1E19"},
        // AnagramMinus
        {T::AnagramMinus, "A"},
        // Telephone
        {T::Telephone, "A"},
        {T::Telephone, "HU1S"},
        {T::Telephone, "H0"},
        {T::Telephone, "H S"},
        {T::Telephone, "AB*"},
        {T::Telephone, "HE\xC9"},
        {T::Telephone, "ab"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " pattern \""
                                          << Printable(c.pattern) << "\"");
        std::string pattern = c.pattern;
        std::int64_t target = 0;
        const ParseResult result = ParsePattern(pattern, c.type, target);
        EXPECT_FALSE(result.valid);
        // Every refusal says what is wrong.
        EXPECT_FALSE(result.reason.empty());
    }
}

// The reason given names the fault, in the words a user types.
TEST(ParsePatternTest, ARefusalSaysWhatIsWrong) {
    using T = SearchType;
    const struct {
        SearchType type;
        std::string pattern;
        std::string said;
    } cases[] = {
        {T::Sequence, "'", "apostrof"},
        {T::Sequence, "'T", "apostrof"},
        {T::Sequence, "%", "het teken %"},
        {T::Sequence, "_", "het teken _"},
        {T::Sequence, "ANTI-*", "een - hoort alleen vooraan"},
        {T::Sequence, "**", "twee * achter elkaar"},
        {T::Sequence, "[A*]", "een * binnen [..] of {..}"},
        {T::Sequence, "[A.]", "'.' binnen [..] of {..}"},
        {T::Sequence, "[AB", "een [ zonder ]"},
        {T::Sequence, "AB}", "een } zonder {"},
        {T::Sequence, "*", "geen enkel teken"},
        {T::Sequence, "A* 1", "lengte 1"},
        {T::Sequence, "A* 0", "lengte 0"},
        {T::Sequence, "H..S 9 9", "niet '9 9'"},
        {T::Sequence, "*HUIS X", "niet 'X'"},
        {T::LetterPattern, "1231 X", "niet 'X'"},
        {T::LetterPattern, "1203", "0 is geen groep"},
        {T::Frequency, "2A", "niet 'A'"},
        {T::Frequency, "1", "minder dan 2"},
        {T::Stack, "AEIOU", "lengte van de reeks"},
        {T::Product, "29", "priemfactor"},
        {T::Telephone, "HU1S", "niet '1'"},
        {T::AnagramMinus, "A", "minstens 2"},
        {T::Set, "", "leeg"},
    };
    for (const auto& c : cases) {
        std::string pattern = c.pattern;
        std::int64_t target = 0;
        const ParseResult result = ParsePattern(pattern, c.type, target);
        EXPECT_FALSE(result.valid) << c.pattern;
        EXPECT_NE(result.reason.find(c.said), std::string::npos)
            << c.pattern << ": " << result.reason;
    }
}

// A length behind a Sequence pattern with a *: 2 to 19 as the length buttons
// (19 is 19 and more), above 19 exactly that length, read from the file of
// 19 and more.
TEST(ParsePatternTest, ALengthAbove19IsThatLength) {
    const struct {
        std::string pattern;
        int minLength;
        int maxLength;
        int exactLength;
    } cases[] = {
        {"*E 2", 2, 2, 0},     {"*E 18", 18, 18, 0}, {"*E 19", 19, 19, 0}, {"*E 20", 19, 19, 20},
        {"*E 25", 19, 19, 25}, {"* 5", 5, 5, 0},     {"*E", 2, 19, 0},
    };
    for (const auto& c : cases) {
        std::string pattern = c.pattern;
        std::int64_t target = 0;
        const ParseResult result = ParsePattern(pattern, SearchType::Sequence, target);
        ASSERT_TRUE(result.valid) << c.pattern << ": " << result.reason;
        EXPECT_EQ(result.minLength, c.minLength) << c.pattern;
        EXPECT_EQ(result.maxLength, c.maxLength) << c.pattern;
        EXPECT_EQ(result.exactLength, c.exactLength) << c.pattern;
    }
}

// Every byte in every position that matters, for every type: no crash, and a
// pattern that passes always yields a usable length range.
TEST(ParsePatternTest, AnyByteGivesValidLengthsOrRefusal) {
    const std::vector<std::string> templates = {"#",  "A#",   "#*",   "A*# 5", "[#]", "{A#}",
                                                "2#", "AB #", "24 #", "-#A",   "#+#"};
    for (int type = 0; type <= 9; ++type) {
        for (int byte = 1; byte <= 255; ++byte) {
            for (const std::string& form : templates) {
                std::string pattern = form;
                for (char& c : pattern) {
                    if (c == '#')
                        c = static_cast<char>(byte);
                }
                SCOPED_TRACE(::testing::Message()
                             << "type " << type << " pattern \"" << Printable(pattern) << "\"");
                std::int64_t target = 0;
                const ParseResult result =
                    ParsePattern(pattern, static_cast<SearchType>(type), target);
                if (!result.valid)
                    continue;
                EXPECT_GE(result.minLength, kMinWordLength);
                EXPECT_LE(result.minLength, result.maxLength);
                EXPECT_LE(result.maxLength, kMaxWordLength);
            }
        }
    }
}

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ExpandEnumerationTest, RewritesOnlyEnumerations) {
    const std::string fifty(50, '.');
    const std::string hundredOnes = [] {
        std::string text = "1";
        for (int i = 1; i < 100; ++i)
            text += "+1";
        return text;
    }();
    const std::string hundredDots = [] {
        std::string text = ".";
        for (int i = 1; i < 100; ++i)
            text += "@.";
        return text;
    }();
    const std::vector<TextCase> cases = {
        {"3+4", "...@...."},
        {"3+0+4", "...@...."},
        {"3++4", "...@...."},
        {"+3", "..."},
        {"3+", "..."},
        {"1+1+1", ".@.@."},
        {"50+50", fifty + "@" + fifty},
        {"100+0", std::string(100, '.')},
        {hundredOnes, hundredDots},
        {"60+50", "60+50"},
        {"101+0", "101+0"},
        {"99999999999+1", "99999999999+1"},
        {"0+0", "0+0"},
        {"+", "+"},
        {"3+4 5", "3+4 5"},
        {"-3+4", "-3+4"},
        {"34", "34"},
        {"A+B", "A+B"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        std::string text = c.input;
        ExpandEnumeration(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ExpandEnumerationTest, ExpandedTextIsASequencePattern) {
    std::string text = "3+0+4";
    ExpandEnumeration(text);
    std::int64_t target = 0;
    const ParseResult result = ParsePattern(text, SearchType::Sequence, target);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.minLength, 8);
    EXPECT_EQ(result.maxLength, 8);

    // Unexpanded (a search within results) the same text is three literals.
    std::string literal = "3+4";
    const ParseResult literalResult = ParsePattern(literal, SearchType::Sequence, target);
    ASSERT_TRUE(literalResult.valid);
    EXPECT_EQ(literalResult.minLength, 3);
    EXPECT_EQ(literal, "3+4");
}

TEST(IsLetterProductTest, TellsProductsOfOneToTwentySix) {
    struct Case {
        std::uint64_t value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {1, true},
        {2, true},
        {23, true},
        {24, true},
        {26, true},
        {27, true},
        {28728, true},
        {std::uint64_t{1} << 63, true},
        {504036361936467383ULL, true},  // 23^13
        {0, false},
        {29, false},
        {58, false},
        {3 * 29, false},
        {std::numeric_limits<std::uint64_t>::max(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        EXPECT_EQ(IsLetterProduct(c.value), c.expected);
    }
}

TEST(CaseTest, ChangesOnlyAsciiLetters) {
    std::string text = "abz AZ 09 \xE9\xC9\x80-_";
    UpperCase(text);
    EXPECT_EQ(text, "ABZ AZ 09 \xE9\xC9\x80-_");
    LowerCase(text);
    EXPECT_EQ(text, "abz az 09 \xE9\xC9\x80-_");
}

TEST(SearchTypeFromNameTest, ReadsButtonAndEnglishNames) {
    struct Case {
        std::string name;
        SearchType type;
        int minusCount;  // expected anagramMinusCount; -1: left alone
    };
    const std::vector<Case> cases = {
        {"volgorde", SearchType::Sequence, -1},
        {"Sequence", SearchType::Sequence, -1},
        {"frequentie", SearchType::Frequency, -1},
        {"FREQUENCY", SearchType::Frequency, -1},
        {"anagram", SearchType::Anagram, -1},
        {"anagram-1", SearchType::AnagramMinus, 1},
        {"Anagram-2", SearchType::AnagramMinus, 2},
        {"ANAGRAM-3", SearchType::AnagramMinus, 3},
        {"AnagramMinus", SearchType::AnagramMinus, 1},
        {"stapel", SearchType::Stack, -1},
        {"stack", SearchType::Stack, -1},
        {"set", SearchType::Set, -1},
        {"subset", SearchType::Subset, -1},
        {"product", SearchType::Product, -1},
        {"som", SearchType::Sum, -1},
        {"Sum", SearchType::Sum, -1},
        {"telefoon", SearchType::Telephone, -1},
        {"telephone", SearchType::Telephone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name " + c.name);
        int count = -1;
        const auto type = SearchTypeFromName(c.name, count);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(*type, c.type);
        EXPECT_EQ(count, c.minusCount);
    }
    for (const std::string name : {"", "anagram-4", "anagram-0", "volgorde ", "seq", "6"}) {
        SCOPED_TRACE("name " + name);
        int count = -1;
        EXPECT_FALSE(SearchTypeFromName(name, count).has_value());
        EXPECT_EQ(count, -1);
    }
}

// The parsed form of a Sequence pattern: one element per place or star, each
// of its kind, and the normalised text written back from it unchanged. Kinds:
// * star, B byte, N not the blank, / and \ the letter sets, G group, X group
// of the bytes refused, C capture and T test (then the variable, 0 to 2).
TEST(SequencePatternTest, ReadsEachElementOnceAndWritesTheSameText) {
    struct Case {
        const char* entered;
        bool negated;
        const char* kinds;
        const char* normalised;
    };
    const Case cases[] = {
        {"HUIS", false, "BBBB", "HUIS"},
        {"-A*[BC]{D}", true, "B*GX", "-A*[BC]{D}"},
        {"?.@/\\", false, "NNB/\\", "?.@/\\"},
        {"&$^&*$^ 8", false, "C0C1C2T0*T1T2", "'%_&*$^"},
        // The first '&' is marked where it stands, in a group too.
        {"[&A]*&", false, "G*T0", "['A]*&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        SearchRequest request;
        request.pattern = c.entered;
        ASSERT_TRUE(ParseRequestPattern(request).valid);
        EXPECT_EQ(request.pattern, c.normalised);
        const SequencePattern& parsed = request.sequence;
        EXPECT_EQ(parsed.negated, c.negated);
        std::string kinds;
        for (const SequenceElement& element : parsed.elements) {
            using Kind = SequenceElement::Kind;
            switch (element.kind) {
                case Kind::kStar:
                    kinds += '*';
                    break;
                case Kind::kByte:
                    kinds += 'B';
                    break;
                case Kind::kNotBlank:
                    kinds += 'N';
                    break;
                case Kind::kSlashSet:
                    kinds += '/';
                    break;
                case Kind::kBackslashSet:
                    kinds += '\\';
                    break;
                case Kind::kGroup:
                    kinds += 'G';
                    break;
                case Kind::kNotGroup:
                    kinds += 'X';
                    break;
                case Kind::kCapture:
                    kinds += 'C';
                    break;
                case Kind::kTest:
                    kinds += 'T';
                    break;
            }
            if (element.IsVariable())
                kinds += static_cast<char>('0' + element.variable);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(parsed.Text(), request.pattern);
        EXPECT_EQ(ReadSequencePattern(parsed.Text()), parsed);
    }
    // '@' is the blank; the other types leave the form empty.
    EXPECT_EQ(ReadSequencePattern("A@").elements.back().byte, ' ');
    SearchRequest anagram;
    anagram.pattern = "HUIS";
    anagram.type = SearchType::Anagram;
    ASSERT_TRUE(ParseRequestPattern(anagram).valid);
    EXPECT_TRUE(anagram.sequence.elements.empty());
}

}  // namespace
}  // namespace lexikorn
