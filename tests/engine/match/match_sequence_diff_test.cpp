// SPDX-License-Identifier: GPL-3.0-or-later
// The Sequence matcher against the plain recursive reference matcher, which
// follows the language word for word: every '*' tries each split in turn, and
// the captured letters of a failed alternative are undone (each alternative
// starts from the letters held at its '*').
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "match/match.h"
#include "match/sequence_program.h"
#include "pattern/search_request.h"
#include "prefilter/sequence_prefilter.h"
#include "printable.h"
#include "reference/sequence.h"
#include "text/simd.h"

namespace lexikorn {
namespace {

using reference::EndsWord;
using reference::SequenceMatches;
using reference::SequenceMatchesRemembering;
using testing::Printable;

bool Engine(const MatchContext& context, std::string_view pattern, std::string_view word) {
    MatchState state;
    MatchWord(state, context, SearchType::Sequence, pattern, word);
    return state.matched == 1;
}

// The scan's way: the pattern compiled once, asked without the letters.
class Compiled {
  public:
    Compiled(const MatchContext& context, std::string_view pattern)
        : sequence(ReadSequencePattern(pattern)), program(sequence, context) {}
    bool operator()(std::string_view word) {
        const std::string_view clean = word.substr(0, word.find('\0'));
        const SequencePrefilter prefilter(program, sequence.negated);
        const bool answer = prefilter(clean);
        // The scan asks again for each word it stops at.
        EXPECT_EQ(prefilter(clean), answer) << ::testing::PrintToString(std::string(clean));
        // The way of the words under 32 bytes reads 32 bytes from the start.
        const std::string padded = std::string(clean) + std::string(32, 'E');
        EXPECT_EQ(prefilter.Padded(std::string_view(padded.data(), clean.size())), answer)
            << ::testing::PrintToString(std::string(clean));
        return answer;
    }

  private:
    SequencePattern sequence;
    SequenceProgram program;
};

// Random entered patterns over a small alphabet, so that words fit often.
class Generator {
  public:
    explicit Generator(std::uint32_t seed, int maxElements = 8, int maxWordLength = 10)
        : random(seed), maxElements(maxElements), maxWordLength(maxWordLength) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string Pattern() {
        std::string pattern;
        if (Below(8) == 0)
            pattern += '-';
        const int elements = Below(maxElements + 1);
        for (int i = 0; i < elements; ++i) {
            switch (Below(14)) {
                case 0:
                case 1:
                    pattern += "ABC"[Below(3)];
                    break;
                case 2:
                    pattern += ".?@/\\"[Below(5)];
                    break;
                case 3:
                case 4:
                case 5:
                    if (pattern.empty() || pattern.back() != '*')
                        pattern += '*';
                    break;
                case 6:
                case 7:
                case 8:
                    pattern += "&$^"[Below(3)];
                    break;
                case 9:
                case 10: {
                    const bool negated = Below(2) == 0;
                    pattern += negated ? '{' : '[';
                    const int members = Below(4);
                    for (int m = 0; m < members; ++m)
                        pattern += "ABC&$^@'"[Below(8)];
                    pattern += negated ? '}' : ']';
                    break;
                }
                case 11:
                    pattern += '?';
                    break;
                default:
                    pattern += "AB"[Below(2)];
                    break;
            }
        }
        if (Below(20) == 0) {
            pattern += ' ';
            pattern += std::to_string(Below(8));
        }
        return pattern;
    }

    std::string Word() {
        std::string word;
        const int length = Below(maxWordLength + 1);
        for (int i = 0; i < length; ++i) {
            switch (Below(24)) {
                case 0:
                    word += ' ';
                    break;
                case 1:
                    word += "&'@["[Below(4)];
                    break;
                case 2:
                    word += Below(2) == 0 ? '\xC9' : '\x01';
                    break;
                default:
                    word += "AAABBC"[Below(6)];
                    break;
            }
        }
        return word;
    }

  private:
    std::mt19937 random;
    int maxElements;
    int maxWordLength;
};

struct RandomRun {
    std::uint32_t seed;
    int rounds;
    int maxElements;
    int maxWordLength;
    int wordsPerPattern;
};

void PrintTo(const RandomRun& run, std::ostream* out) {
    *out << "seed " << run.seed << ", " << run.rounds << " patterns of up to " << run.maxElements
         << " elements, words of up to " << run.maxWordLength << " letters";
}

class MatchSequenceRandomTest : public ::testing::TestWithParam<RandomRun> {};

TEST_P(MatchSequenceRandomTest, AgreesWithTheRecursiveDefinition) {
    const RandomRun run = GetParam();
    Generator generator(run.seed, run.maxElements, run.maxWordLength);
    MatchContext defaults;
    MatchContext emptySlash;
    emptySlash.slashSet = "";
    emptySlash.backslashSet = "BC ";

    int patternsTried = 0;
    int matches = 0;
    int misses = 0;
    int failures = 0;
    for (int round = 0; round < run.rounds && failures < 10; ++round) {
        const std::string entered = generator.Pattern();
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        ++patternsTried;
        const MatchContext& context = round % 5 == 0 ? emptySlash : defaults;
        Compiled compiled(context, pattern);
        for (int i = 0; i < run.wordsPerPattern; ++i) {
            const std::string word = generator.Word();
            const bool expected = SequenceMatches(context, pattern, word);
            (expected ? matches : misses)++;
            if (Engine(context, pattern, word) != expected || compiled(word) != expected) {
                ADD_FAILURE() << "pattern \"" << Printable(entered) << "\" (normalised \""
                              << Printable(pattern) << "\"), word \"" << Printable(word)
                              << "\": expected " << (expected ? "a match" : "no match");
                ++failures;
            }
        }
    }
    // The comparison means something only when both outcomes are common.
    EXPECT_GT(patternsTried, run.rounds / 2);
    EXPECT_GT(matches, patternsTried * run.wordsPerPattern / 20);
    EXPECT_GT(misses, patternsTried * run.wordsPerPattern / 20);
}

// Many short patterns on short words; then fewer, longer ones (more stars
// after one another, so that remembered failures come into play) on longer
// words.
INSTANTIATE_TEST_SUITE_P(Runs, MatchSequenceRandomTest,
                         ::testing::Values(RandomRun{20240611, 6000, 8, 10, 40},
                                           RandomRun{777, 4000, 14, 24, 20}));

// Words that reach the '*' alternatives with letters captured in earlier,
// failed alternatives: the cases in which undoing changes the outcome.
TEST(MatchSequenceDiffTest, CapturesOfAFailedAlternativeAreUndone) {
    struct Case {
        const char* entered;
        const char* word;
    };
    const Case cases[] = {
        {"*&&$", "AAAB"}, {"*&&$", "AAAA"},   {"*&$&", "XABA"},   {"*&*&", "ABCB"},
        {"*&^&", "BAXA"}, {"*$&$&", "QABAB"}, {"&*$$&", "AXBBA"}, {"*&*$*&$", "ABCADB"},
    };
    const MatchContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " / " + c.word);
        std::string pattern = c.entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
        EXPECT_EQ(Engine(context, pattern, c.word), SequenceMatches(context, pattern, c.word));
    }
    // The example of the design: found only because the failed alternative's
    // dollar letter is forgotten.
    EXPECT_TRUE(SequenceMatches(context, "*'&%", "AAAB"));
}

// A pattern whose plain recursion tries on the order of n^12 splits: the
// answer must still be the definition's. It fits exactly the words that end in
// a non-blank and X, with at least eleven more non-blanks before those two.
bool ExpectedForTwelveStars(std::string_view word) {
    std::size_t end = 0;
    while (!EndsWord(word, end))
        ++end;
    if (end < 2 || word[end - 1] != 'X' || word[end - 2] == ' ')
        return false;
    int nonBlanks = 0;
    for (std::size_t i = 0; i + 2 < end; ++i)
        nonBlanks += word[i] != ' ';
    return nonBlanks >= 11;
}

TEST(MatchSequenceDiffTest, TwelveStarsOnLongWordsGiveTheDefinitionsAnswer) {
    std::string pattern = "*?*?*?*?*?*?*?*?*?*?*?*?X";
    std::int64_t numericTarget = 0;
    ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
    Generator generator(7);
    const MatchContext context;
    std::vector<std::string> words = {
        std::string(298, 'A'),
        std::string(297, 'A') + "X",
        std::string(60, 'B') + "XY",
        std::string(11, 'A') + "X",
        std::string(12, 'A') + "X",
        "A B C D E F G H I J K L X",
        "A B C D E F G H I J K LMX",
        "A B C D E F G H I J KLX",
        "A B C D E F G H I JK LX",
        std::string(40, 'A') + "X\xC9" + "ABCX",
        std::string(30, ' ') + "ABCDEFGHIJKLX",
    };
    for (int i = 0; i < 20; ++i) {
        std::string word;
        const int length = 20 + generator.Below(200);
        for (int k = 0; k < length; ++k)
            word += "AXB X"[generator.Below(5)];
        words.push_back(word);
    }
    for (const std::string& word : words) {
        SCOPED_TRACE(Printable(word));
        EXPECT_EQ(Engine(context, pattern, word), ExpectedForTwelveStars(word));
    }
}

// MatchWord and the compiled pattern against the remembering reference;
// returns the reference's answer.
bool ExpectAgreement(const MatchContext& context, const std::string& pattern, Compiled& compiled,
                     std::string_view word) {
    const bool expected = SequenceMatchesRemembering(context, pattern, word);
    EXPECT_EQ(Engine(context, pattern, word), expected);
    EXPECT_EQ(compiled(word), expected);
    return expected;
}

// Each entered pattern against `rounds` random words of `alphabet`, of
// `minLength` to minLength + spread - 1 bytes; counts the matches and misses.
void CompareOnRandomWords(const std::vector<const char*>& patterns, std::uint32_t seed, int rounds,
                          std::string_view alphabet, int minLength, int spread, int& matches,
                          int& misses) {
    Generator generator(seed);
    const MatchContext context;
    for (const char* entered : patterns) {
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid) << entered;
        Compiled compiled(context, pattern);
        for (int i = 0; i < rounds; ++i) {
            std::string word;
            const int length = minLength + generator.Below(spread);
            for (int k = 0; k < length; ++k)
                word += alphabet[static_cast<std::size_t>(
                    generator.Below(static_cast<int>(alphabet.size())))];
            SCOPED_TRACE(std::string(entered) + " / " + Printable(word));
            (ExpectAgreement(context, pattern, compiled, word) ? matches : misses)++;
        }
    }
}

// Stars mixed with captures and tests on words long enough that a captured
// letter must be told from the others.
TEST(MatchSequenceDiffTest, StarsWithVariablesOnLongerWords) {
    int matches = 0;
    int misses = 0;
    CompareOnRandomWords(
        {"*&*$*&*$", "&*$*&*^$*X", "*&?*&?*&", "-*&*&*&*", "*^*&*^&*$", "*&*$*&*$X", "*&$*$&*X*"},
        99, 30, "ABCDABCDX", 10, 25, matches, misses);
    EXPECT_GT(matches, 30);
    EXPECT_GT(misses, 30);
}

// Entered patterns of letter variables among many stars, on words of puzzle
// length: the cases in which remembering every captured letter explodes.
TEST(MatchSequenceDiffTest, ManyStarsWithVariablesOnPuzzleWords) {
    int matches = 0;
    int misses = 0;
    CompareOnRandomWords(
        {"*&*$*^*?*&*$*^*[QXY]*", "&*$*^*&*$*^", "*&*$*&*$*&*$", "*&*$*^*&*$*^*", "*&$*$&*",
         "-*&*$*^*&*$*^", "*&*&*$*$*^*^*", "&*$*^*$*^*&*", "*&*&*&*&*", "*{}*&*&*", "*&?*&*",
         "&$$&*", "*&*$*^*$*^*&*", "?*&*$*$*&*^?", "*[&]*&*$*$*", "&*/*&*$*\\*$"},
        4242, 300, "AABBCDEEQX E\xC9", 2, 18, matches, misses);
    EXPECT_GT(matches, 500);
    EXPECT_GT(misses, 500);
}

// Variables whose letters must all differ, on words of many letters that
// occur once or a few times: often just enough (or one too few) different
// letters occur as often as the captures and tests of each need.
TEST(MatchSequenceDiffTest, VariablesThatMustDifferOnWordsOfFewRepeats) {
    int matches = 0;
    int misses = 0;
    CompareOnRandomWords({"&*$*^*&*$*^", "*&*$*^*&*$*^*", "*&*$*^*$*^*&*", "&$*$&", "*&*&*$*$*^*^*",
                          "&*&", "*&*$*&*$*", "*&*$*$*&*&*", "*&*&*&*$*$*", "-*&*$*^*&*$*^*",
                          "*&*$*^*&*$*", "?&*$*^*&*$*^?"},
                         20261216, 400, "ABCDEFGHIJKLAABBCE \xC9", 3, 20, matches, misses);
    EXPECT_GT(matches, 500);
    EXPECT_GT(misses, 500);
}

// Random patterns of 6 to 14 stars around 2 to 6 variables, now and then a
// letter, '?', a group, '@' or '/', a length or a negation, on words of few
// letters that repeat: captures chosen at every depth, letters that must
// differ or may not, and words on both sides of 64 bytes.
TEST(MatchSequenceDiffTest, RandomStarPatternsWithManyVariables) {
    Generator generator(64064);
    const MatchContext context;
    const char* extras[] = {"A", "?", "[AB]", "{A}", "@", "/", "E", "B?"};
    int matches = 0;
    int misses = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> pieces;
        const int stars = 6 + generator.Below(9);
        const int variables = 2 + generator.Below(5);
        const int plain = generator.Below(3);
        for (int k = 0; k < stars; ++k)
            pieces.emplace_back("*");
        for (int k = 0; k < variables; ++k)
            pieces.emplace_back(1, "&$^"[generator.Below(round % 3 == 0 ? 2 : 3)]);
        for (int k = 0; k < plain; ++k)
            pieces.emplace_back(extras[generator.Below(8)]);
        for (std::size_t k = pieces.size(); k > 1; --k)
            std::swap(pieces[k - 1],
                      pieces[static_cast<std::size_t>(generator.Below(static_cast<int>(k)))]);
        std::string entered = generator.Below(6) == 0 ? "-" : "";
        for (const std::string& piece : pieces) {
            if (piece != "*" || entered.empty() || entered.back() != '*')
                entered += piece;
        }
        if (generator.Below(6) == 0)
            entered += " " + std::to_string(6 + generator.Below(12));
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        Compiled compiled(context, pattern);
        for (int i = 0; i < 16; ++i) {
            std::string word;
            const int length = i == 0 ? 60 + generator.Below(12) : generator.Below(22);
            for (int k = 0; k < length; ++k) {
                const int pick = generator.Below(40);
                word += pick == 0 ? ' ' : pick == 1 ? '\xC9' : "AAABBBCCDE"[pick % 10];
            }
            SCOPED_TRACE(entered + " / " + Printable(word));
            (ExpectAgreement(context, pattern, compiled, word) ? matches : misses)++;
        }
    }
    EXPECT_GT(matches, 500);
    EXPECT_GT(misses, 500);
}

// Words of 63 and 64 bytes and more, the last that the way along the
// pattern takes and the first it leaves to the automaton, and end bytes in
// every place of an eight-byte group: the fit turns on the word's last bytes.
TEST(MatchSequenceDiffTest, VariablesOnWordsAroundSixtyFourBytes) {
    const MatchContext context;
    std::vector<std::string> words;
    for (int length = 60; length <= 68; ++length) {
        for (const char* tail : {"ABAB", "ABBA"}) {
            const std::string word = std::string(static_cast<std::size_t>(length - 4), 'C') + tail;
            words.push_back(word);
            words.push_back(word + "\x01" + "ABAB");
        }
    }
    for (int end = 0; end < 17; ++end) {
        for (const char* endByte : {"\x01", "\x1F", "\x80", "\xC9", "\xFF"}) {
            std::string word = "ABABCDCDABABCDCDAB";
            word.insert(static_cast<std::size_t>(end), endByte);
            words.push_back(word);
        }
    }
    for (const char* entered : {"*&*$*&*$", "*&*$*&*$*", "-*&*$*&*$", "?*&*$*&*$ 64", "*&*&*C*"}) {
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid) << entered;
        Compiled compiled(context, pattern);
        for (const std::string& word : words) {
            SCOPED_TRACE(std::string(entered) + " / " + Printable(word));
            ExpectAgreement(context, pattern, compiled, word);
        }
    }
}

// The scan asks again for the word it stopped at, at the same address; a
// buffer filled anew may hold other bytes there.
TEST(MatchSequenceDiffTest, AWordAskedAgainAtTheSameAddressIsReadAgain) {
    struct Case {
        const char* entered;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"*&*$*&*$*", "ABAB", "ABBA"},
        {"*&*$*&*$*", "ABBA", "ABAB"},
        {"-*&*&*", "ABCD", "ABCA"},
        {"-*&*&*", "ABCA", "ABCD"},
    };
    const MatchContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " / " + c.first + " / " + c.second);
        std::string pattern = c.entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
        const SequencePattern sequence = ReadSequencePattern(pattern);
        SequenceProgram program(sequence, context);
        const SequencePrefilter prefilter(program, sequence.negated);
        std::string buffer = c.first;
        const std::string_view word(buffer.data(), buffer.size());
        const bool first = SequenceMatches(context, pattern, c.first);
        EXPECT_EQ(prefilter(word), first);
        EXPECT_EQ(prefilter(word), first);
        buffer.replace(0, buffer.size(), c.second);
        EXPECT_EQ(prefilter(word), SequenceMatches(context, pattern, c.second));
    }
}

// Patterns of more positions than one machine word holds (up to 299),
// made from a word so that they often fit it, on words of up to 200 bytes.
TEST(MatchSequenceDiffTest, PatternsOfManyPositions) {
    Generator generator(31337);
    const MatchContext context;
    int matches = 0;
    int misses = 0;
    for (int round = 0; round < 300; ++round) {
        std::string word;
        const int length = 60 + generator.Below(140);
        for (int k = 0; k < length; ++k)
            word += "ABCAB E"[generator.Below(7)];
        std::string entered;
        bool variable = false;
        for (std::size_t k = 0; k < word.size() && entered.size() < 280; ++k) {
            const char c = word[k];
            if (c == ' ') {
                entered += generator.Below(4) == 0 ? "{AB}" : "@";  // a blank would end it
                continue;
            }
            switch (generator.Below(20)) {
                case 0:
                    entered += '?';
                    break;
                case 1:
                    entered += std::string("[") + c + "C]";
                    break;
                case 2:
                    entered += c == 'E' ? "{AB}" : "{E}";
                    break;
                case 3:
                    if (!entered.empty() && entered.back() != '*')
                        entered += '*';
                    k += static_cast<std::size_t>(generator.Below(4));
                    break;
                case 4:
                    if (c == 'A') {
                        entered += '&';  // a capture, then tests of A
                        variable = true;
                    } else {
                        entered += c;
                    }
                    break;
                default:
                    entered += c == 'A' && variable && generator.Below(3) == 0 ? '&' : c;
                    break;
            }
        }
        if (round % 3 == 0)
            entered = "-" + entered;
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        Compiled compiled(context, pattern);
        for (int change = 0; change < 3; ++change) {
            std::string tried = word;
            if (change > 0)
                tried[static_cast<std::size_t>(generator.Below(length))] =
                    "AB E\x01"[generator.Below(5)];
            SCOPED_TRACE(entered + " / " + Printable(tried));
            (ExpectAgreement(context, pattern, compiled, tried) ? matches : misses)++;
        }
    }
    EXPECT_GT(matches, 150);
    EXPECT_GT(misses, 150);
}

// Runs of letter variables side by side between stars on lines of up to 298
// random letters (the longest a word file holds), where a run's letters are
// taken at one place of the line at a time: few letters, so that runs come
// back and fit, and many, so that most lines miss.
TEST(MatchSequenceDiffTest, RunsOfVariablesBetweenStarsOnLongRandomLines) {
    const std::vector<const char*> patterns = {
        "*&$^*&$^*^$&*", "*&$*$&*", "*&$^*^$&*", "&$*$&", "*&$*&$*&$*", "-*&$^*^$&*", "*&$*^*$&^*",
        "*&$&*$&$*", "*&?$*$?&*", "*&$^*&*$*", "*&$*&*", "?&$*$&?", "*&$*^&*$^*&^*", "*&$^*^&$*X",
        "*&$[AB]*&$", "*&$*$^*&^*", "*&$*$^*^$&*",
        // Several runs that capture, a later run reading letters of two of
        // them, runs that read earlier letters in other orders, fixed bytes,
        // '?' and groups in a run, a run at the line's start or end.
        "*&$*^*$&^*", "*&$*^$*&^*$^&*", "*&$^&*&$^&*", "*&A$*$A&*", "*&$[ABC]*$&*", "*&$^*$&*^&*",
        "-*&$*^*$&^*", "&$*^*$&^", "*&$^*^$&*&$^*", "*&$*?^*&^$*", "*&*$*&$*$&*", "*&$^*&$^*^$&",
        "*&{A}$*$&*&?$*", "*A&*$&*&$A*",
        // Four and five runs; a run that tests its own letters a place or
        // a few on; with a negation, '?' and fixed letters among them.
        "*&$*^$*&^*$^&*&$*", "-*&$*^$*&^*$^&*", "*&?$*^$*&?^*$^&*", "*&$A*^$*&^*$^&*",
        "*&$^*$^*&^*^$&*$&*", "*&$*^&*$^*&^*^$&*", "*&&$*$$&*", "*&$^$&*&$^*", "*&?&$*$&*",
        "*&$&$*^$^*&^&*", "-*&$&*$&$*", "*&$?&*B$&*",
        // A run after the first that holds every variable, in the middle
        // (later runs then start behind it) or at the end, anchored or not.
        "*&$*$^&*^&*", "*&$*^&$*&^*$^*", "*&$*$&^*^$*&*", "&$*^$&*&^", "*&$*$A^&*^*",
        "*&B*$^&B*^$*", "-*&$*^&$*$^*", "&$*^$&", "*&$*^$*&^$*&$&*", "*&$*&^*$&^$*",
        // Letters captured and never tested, which only tests of others
        // tell apart; letters left by the run with the fewest choices.
        "*?$*^&&*?&&*", "*?&*^$*$?*$^$*", "*&*$?^*$&*^?&&*", "*$&*$^*^?$*$&&*", "*?$*?^$*&^*&$&*",
        "*$$*^&?*?^&*$^*", "*&$*^*&*"};
    int matches = 0;
    int misses = 0;
    CompareOnRandomWords(patterns, 298, 40, "ABCDE", 64, 235, matches, misses);
    CompareOnRandomWords(patterns, 2982, 40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 200, 99, matches,
                         misses);
    EXPECT_GT(matches, 300);
    EXPECT_GT(misses, 300);
}

// A pattern of 2 to 5 runs between stars, each of 1 to 4 positions drawn
// mostly from one, two or all three letter variables in any order, so that a
// run captures letters and tests its own or those of the runs before it, or
// an earlier run again, forwards or backwards; now and then '?', a fixed
// letter or a group, a run anchored at the line's start or end, or a
// negation.
std::string PatternOfRuns(Generator& generator) {
    const char* others[] = {"?", "?", "A", "B", "E", "X", "[AB]", "[BCD]", "{A}", "{AE}"};
    std::string entered = generator.Below(8) == 0 ? "-" : "";
    if (generator.Below(6) != 0)
        entered += '*';
    const int runs = 2 + generator.Below(4);
    std::vector<std::vector<std::string>> written;
    for (int r = 0; r < runs; ++r) {
        if (r > 0)
            entered += '*';
        if (r > 0 && generator.Below(4) == 0) {
            // An earlier run again, or backwards: all its letters tested.
            std::vector<std::string> again = written[static_cast<std::size_t>(generator.Below(r))];
            if (generator.Below(2) == 0)
                std::reverse(again.begin(), again.end());
            for (const std::string& position : again)
                entered += position;
            written.push_back(again);
            continue;
        }
        std::string variables = "&$^";
        for (std::size_t k = variables.size(); k > 1; --k)
            std::swap(variables[k - 1],
                      variables[static_cast<std::size_t>(generator.Below(static_cast<int>(k)))]);
        variables.resize(static_cast<std::size_t>(1 + generator.Below(3)));
        const std::size_t length = static_cast<std::size_t>(1 + generator.Below(4));
        std::vector<std::string> positions;
        for (std::size_t k = 0; k < length; ++k) {
            if (generator.Below(8) == 0)
                positions.emplace_back(others[generator.Below(10)]);
            else if (k < variables.size())
                positions.emplace_back(1, variables[k]);
            else
                positions.emplace_back(1, variables[static_cast<std::size_t>(generator.Below(
                                              static_cast<int>(variables.size())))]);
        }
        for (std::size_t k = positions.size(); k > 1; --k)
            std::swap(positions[k - 1],
                      positions[static_cast<std::size_t>(generator.Below(static_cast<int>(k)))]);
        for (const std::string& position : positions)
            entered += position;
        written.push_back(positions);
    }
    if (generator.Below(6) != 0)
        entered += '*';
    return entered;
}

// A line of `length` bytes (when the pattern's runs leave room) that a
// pattern of runs from PatternOfRuns fits when not negated: its runs written
// with three different letters for the variables, one to three bytes apart
// or side by side, in random letters of `alphabet`; `letterAt` gets the
// places of the variables' letters.
std::string LineFittingRuns(Generator& generator, std::string_view entered, std::size_t length,
                            std::string_view alphabet, std::vector<std::size_t>& letterAt) {
    auto anyOf = [&](std::string_view letters) {
        return letters[static_cast<std::size_t>(generator.Below(static_cast<int>(letters.size())))];
    };
    std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t k = letters.size(); k > 1; --k)
        std::swap(letters[k - 1],
                  letters[static_cast<std::size_t>(generator.Below(static_cast<int>(k)))]);
    std::string line;
    std::vector<std::size_t> gaps;
    letterAt.clear();
    for (std::size_t i = entered.front() == '-' ? 1 : 0; i < entered.size(); ++i) {
        const char c = entered[i];
        if (c == '*') {
            gaps.push_back(line.size());
            for (int k = generator.Below(4); k > 0; --k)
                line += anyOf(alphabet);
        } else if (c == '&' || c == '$' || c == '^') {
            letterAt.push_back(line.size());
            line += letters[c == '&' ? 0 : c == '$' ? 1 : 2];
        } else if (c == '?') {
            line += anyOf(alphabet);
        } else if (c == '[' || c == '{') {
            const std::size_t end = entered.find(c == '[' ? ']' : '}', i);
            const std::string_view members = entered.substr(i + 1, end - i - 1);
            char pick = anyOf(members);
            while (c == '{' && members.find(pick) != std::string_view::npos)
                pick = anyOf(alphabet);
            line += pick;
            i = end;
        } else {
            line += c;
        }
    }
    if (line.size() < length && !gaps.empty()) {
        std::string filler;
        while (line.size() + filler.size() < length)
            filler += anyOf(alphabet);
        const std::size_t at =
            gaps[static_cast<std::size_t>(generator.Below(static_cast<int>(gaps.size())))];
        line.insert(at, filler);
        for (std::size_t& place : letterAt)
            place += place >= at ? filler.size() : 0;
    }
    return line;
}

// Generated patterns of such runs on random lines of the long-line way (64 to
// 511 bytes) and a few just outside it (63 and 512): five letters, so that
// runs come back and fit, and twenty-six, so that most lines miss; then on
// lines made to fit them, where a run may stand right behind the one before.
TEST(MatchSequenceDiffTest, GeneratedRunsOfVariablesOnLongRandomLines) {
    Generator generator(51164);
    std::set<std::string> seen;
    std::vector<const char*> patterns;
    for (int round = 0; round < 2000 && patterns.size() < 300; ++round) {
        const std::string entered = PatternOfRuns(generator);
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        const auto [place, added] = seen.insert(entered);
        if (added)
            patterns.push_back(place->c_str());
    }
    ASSERT_EQ(patterns.size(), 300U);
    const std::string_view few = "ABCDE";
    const std::string_view many = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int matches = 0;
    int misses = 0;
    CompareOnRandomWords(patterns, 5111, 6, few, 64, 448, matches, misses);
    EXPECT_GT(matches, 500);
    EXPECT_GT(misses, 300);
    int manyMatches = 0;
    int manyMisses = 0;
    CompareOnRandomWords(patterns, 5112, 2, many, 64, 448, manyMatches, manyMisses);
    EXPECT_GT(manyMatches, 80);
    EXPECT_GT(manyMisses, 200);
    // On 512 bytes of many letters the reference tries a great many splits
    // for some patterns of five runs: a sixth of the patterns there.
    std::vector<const char*> someOfThem;
    for (std::size_t i = 0; i < patterns.size(); i += 6)
        someOfThem.push_back(patterns[i]);
    int edgeMatches = 0;
    int edgeMisses = 0;
    CompareOnRandomWords(patterns, 5113, 1, few, 63, 1, edgeMatches, edgeMisses);
    CompareOnRandomWords(patterns, 5114, 1, few, 512, 1, edgeMatches, edgeMisses);
    CompareOnRandomWords(patterns, 5115, 1, many, 63, 1, edgeMatches, edgeMisses);
    CompareOnRandomWords(someOfThem, 5116, 1, many, 512, 1, edgeMatches, edgeMisses);
    EXPECT_GT(edgeMatches, 200);
    EXPECT_GT(edgeMisses, 200);
    // Lines made to fit, in which runs often stand side by side or at the
    // line's very start or end; or with one letter of a variable changed.
    const MatchContext context;
    int madeMatches = 0;
    int madeMisses = 0;
    Generator lines(5117);
    std::vector<std::size_t> letterAt;
    for (const char* entered : patterns) {
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
        Compiled compiled(context, pattern);
        for (int i = 0; i < 4; ++i) {
            const std::size_t length = static_cast<std::size_t>(64 + lines.Below(448));
            std::string line =
                LineFittingRuns(lines, entered, length, i < 2 ? few : many, letterAt);
            if (i % 2 == 1 && !letterAt.empty())
                line[letterAt[static_cast<std::size_t>(
                    lines.Below(static_cast<int>(letterAt.size())))]] =
                    many[static_cast<std::size_t>(lines.Below(26))];
            SCOPED_TRACE(std::string(entered) + " / " + Printable(line));
            (ExpectAgreement(context, pattern, compiled, line) ? madeMatches : madeMisses)++;
        }
    }
    EXPECT_GT(madeMatches, 400);
    EXPECT_GT(madeMisses, 150);
}

// The same runs on long lines that repeat themselves (a letter, a pair, a
// period of three or five), so that one choice of letters stands at many
// places and a gram's last place is far from its first, at the lengths where
// the long-line way starts and stops (64 and 511 bytes, 512 for the
// automaton), with a fitting tail or an end byte after it.
TEST(MatchSequenceDiffTest, RunsOfVariablesOnLinesThatRepeat) {
    const char* patterns[] = {"*&$^*&$^*^$&*", "*&$^*^$&*", "*&$*^$*&^*$^&*", "*&$*^*$&^*",
                              "*&A$*$A&*",     "*&?$*$?&*", "&$*$&",          "*&$^&*&$^&*",
                              "*&*&*&*",       "-*&$*$&*",  "*&$[AB]*&$",     "*&$*&$*&$*X",
                              "*&$&*$&$*",     "*&&$*$$&*", "*&$^$&*&$^*",    "*&$*^&*$^*&^*",
                              "*&$*$^&*^&*",   "&$*^$&*&^", "*&$*^$*&^$*&$&*"};
    const char* periods[] = {"A", "AB", "ABC", "ABCDE", "ABCABD"};
    const char* tails[] = {"", "CBA", "ABCCBA", "XYZZYX",
                           "\x01"
                           "ABCCBA"};
    int matches = 0;
    int misses = 0;
    const MatchContext context;
    for (const char* entered : patterns) {
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid) << entered;
        Compiled compiled(context, pattern);
        for (const char* period : periods) {
            for (const std::size_t length : {64, 300, 511, 512}) {
                for (const char* tail : tails) {
                    std::string line;
                    while (line.size() + std::strlen(tail) < length)
                        line += period[line.size() % std::strlen(period)];
                    line += tail;
                    SCOPED_TRACE(std::string(entered) + " / " + Printable(line));
                    (ExpectAgreement(context, pattern, compiled, line) ? matches : misses)++;
                }
            }
        }
    }
    EXPECT_GT(matches, 200);
    EXPECT_GT(misses, 200);
}

// The one fit of each line has its runs side by side or a byte apart, or
// overlapping (no fit), amid letters whose pairs and triples never stand
// reversed or again; at places on both sides of a 64-byte boundary. Each
// line is asked several times, as the scan asks again for a line it stops at.
TEST(MatchSequenceDiffTest, RunsOfVariablesAtTheirTightestOnLongLines) {
    struct Case {
        const char* pattern;
        std::vector<const char*> planted;
    };
    const Case cases[] = {
        {"*&$*$&*", {"ABBA", "ABXBA", "ABA"}},
        {"*$&*&$*", {"ABBA", "ABXBA", "ABA"}},
        {"*&$*&$*", {"ABAB", "ABXAB", "ABA"}},
        {"*&$^*^$&*", {"ABCCBA", "ABCXCBA", "ABCBA"}},
        {"*&$^*&$^*^$&*", {"ABCABCCBA", "ABCXABCXCBA", "ABCABCBA"}},
        {"*&$*^$*&^*", {"ABCBAC", "ABXCBXAC", "ABCBC"}},
    };
    const std::string filler = "CDEFGHIJKLMNOPQRSTUVWXYZ";
    int matches = 0;
    int misses = 0;
    const MatchContext context;
    for (const Case& c : cases) {
        std::string pattern = c.pattern;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid) << c.pattern;
        Compiled compiled(context, pattern);
        for (const char* planted : c.planted) {
            for (const std::size_t at : {70, 100, 127, 128, 190, 250}) {
                for (const std::size_t length : {200, 320}) {
                    std::string line;
                    for (std::size_t i = 0; i < length; ++i)
                        line += filler[i % filler.size()];
                    if (at + std::strlen(planted) > length)
                        continue;
                    line.replace(at, std::strlen(planted), planted);
                    SCOPED_TRACE(std::string(c.pattern) + " / " + Printable(line));
                    bool fits = false;
                    for (int turn = 0; turn < 6; ++turn)
                        fits = ExpectAgreement(context, pattern, compiled, line);
                    (fits ? matches : misses)++;
                }
            }
        }
    }
    EXPECT_GT(matches, 50);
    EXPECT_GT(misses, 20);
}

// Lines of 100,000 bytes, as a search within results may have them: every
// split of every '*' would be quadratic or worse; the answers are easy to
// say.
TEST(MatchSequenceDiffTest, StarsOnVeryLongLines) {
    const std::string as(50000, 'A');
    struct Case {
        const char* entered;
        std::string word;
        bool fits;
    };
    const Case cases[] = {
        {"*A*B*A", as + as, false},
        {"*A*A*B*A", as + as, false},
        {"*A*B*A", as + "B" + as, true},
        {"*A*A*B*A", as + "B" + as, true},
        {"*A*A*B*A", "A" + std::string("B") + as, false},
        {"*A*B*A", as + as + "B", false},
        {"*A*B*A",
         as + "B" + as +
             "\xC9"
             "B",
         true},
        {"*&*B*&", as + "B" + as, true},
        {"*&*B*&", "C" + as + "B" + as + "C", true},
        {"*&*$*&*$", as + "B" + as + "B", true},
        {"*&*$*&*$", as + as + "B", false},
        {"-*A*B*A", as + as, true},
        {"?*?*?*?*?*?*?*?X", as + as + "X", true},
        {"*[AB]*{A}", as + as, false},
    };
    const MatchContext context;
    for (const Case& c : cases) {
        std::string pattern = c.entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(Engine(context, pattern, c.word), c.fits);
        Compiled compiled(context, pattern);
        EXPECT_EQ(compiled(c.word), c.fits);
    }
}

}  // namespace
}  // namespace lexikorn
