// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of the letter variables against the plain recursive
// reference matcher: it never refuses a word the definition takes, refuses
// many others, and where it says it is exact it answers as the definition.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "match/match.h"
#include "match/sequence_program.h"
#include "pattern/search_request.h"
#include "prefilter/sequence_prefilter.h"
#include "prefilter/variables_prefilter.h"
#include "printable.h"
#include "reference/sequence.h"
#include "text/simd.h"

namespace lexikorn {
namespace {

using reference::SequenceMatches;
using testing::Printable;

// The same draws as the matcher's own random tests.
class Generator {
  public:
    explicit Generator(std::uint32_t seed) : random(seed) {}
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  private:
    std::mt19937 random;
};

// The prefilter of the letter variables in front of the matcher never
// refuses a word the definition takes, and does refuse many others: runs
// with a variable twice, at the word's start, at its end and anywhere, runs
// with their own bytes, in order, a variable in more than one run; on its
// own and in the scan's form that reads past the word.
TEST(LetterVariablesPrefilter, NeverRefuseAFit) {
    Generator generator(4711);
    const MatchContext context;
    const char* pieces[] = {"*", "*", "&",    "$", "^", "&&", "&?&", "$&",
                            "?", "A", "[AB]", "@", "B", "&A", "C$",  "{A}"};
    int fits = 0;
    int refused = 0;
    int paddedRefused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string entered = generator.Below(8) == 0 ? "-" : "";
        const int count = 2 + generator.Below(7);
        for (int k = 0; k < count; ++k)
            entered += pieces[generator.Below(16)];
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        const VariablesPrefilter equalities(ReadSequencePattern(pattern));
        for (int i = 0; i < 30; ++i) {
            std::string word;
            const int length = i == 0 ? 40 + generator.Below(30) : generator.Below(16);
            for (int k = 0; k < length; ++k) {
                const int pick = generator.Below(40);
                word += pick == 0 ? ' ' : pick == 1 ? '\xC9' : "AAABBBCCDE"[pick % 10];
            }
            const bool mayFit = !equalities.Applies() || equalities.MayFit(word);
            // The scan's form reads 32 bytes from the word's start: behind
            // the word lie bytes that belong to the next line.
            std::string padded = word + "\nABBA&$ BB" + std::string(32, 'B');
            const bool paddedMayFit = !equalities.Applies() || equalities.Padded(std::string_view(
                                                                   padded.data(), word.size()));
            if (SequenceMatches(context, pattern, word)) {
                EXPECT_TRUE(mayFit) << entered << " / " << Printable(word);
                EXPECT_TRUE(paddedMayFit) << entered << " / " << Printable(word);
                ++fits;
            } else {
                refused += mayFit ? 0 : 1;
                paddedRefused += paddedMayFit ? 0 : 1;
            }
        }
    }
    EXPECT_GT(fits, 1000);
    EXPECT_GT(refused, 1000);
    EXPECT_GT(paddedRefused, 1000);
}

// Patterns of one variable among bytes of their own, '?' and '@': where the
// prefilter says it is exact, its answer for a word of under 32 bytes is the
// definition's, on its own and in the scan's form, and the scan's test
// built on it (the matcher for longer words) answers as the definition. The
// build without SSE2 claims no exactness: there the same patterns must still
// pass every fitting word, and the scan's test answer as the definition.
TEST(LetterVariablesPrefilter, ExactOnesGiveTheDefinitionsAnswer) {
    Generator generator(2718);
    const MatchContext context;
    const char* pieces[] = {"*", "*", "&", "&&", "&?&", "?", ".", "A", "B", "@", "A&", "&B"};
    int exactPatterns = 0;
    int fits = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string entered;
        const int count = 1 + generator.Below(7);
        for (int k = 0; k < count; ++k)
            entered += pieces[generator.Below(12)];
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        if (!ParsePattern(pattern, SearchType::Sequence, numericTarget).valid)
            continue;
        const VariablesPrefilter equalities(ReadSequencePattern(pattern));
        const bool exact = equalities.Exact();
        if (!exact && (LEXIKORN_SSE2 || !equalities.Applies()))
            continue;
        ++exactPatterns;
        SequenceProgram program(ReadSequencePattern(pattern), context);
        const GuardedSequencePrefilter prefilter(SequencePrefilter(program, false), equalities);
        for (int i = 0; i < 40; ++i) {
            std::string word;
            const int length = i == 0 ? 32 + generator.Below(40) : generator.Below(14);
            for (int k = 0; k < length; ++k) {
                const int pick = generator.Below(30);
                word += pick == 0   ? ' '
                        : pick == 1 ? '\xC9'
                        : pick == 2 ? '\x01'
                                    : "AAABBBCCDE"[pick % 10];
            }
            std::string padded = word + "\nAB A" + std::string(32, 'A');
            const std::string_view inBuffer(padded.data(), word.size());
            const bool fit = SequenceMatches(context, pattern, word);
            SCOPED_TRACE(entered + " / " + Printable(word));
            // A word that ends from its 32nd byte on is the matcher's.
            const bool isShort =
                word.find_first_of(std::string("\x01\xC9", 2)) < 32 || word.size() < 32;
            if (exact && isShort) {
                EXPECT_EQ(equalities.MayFit(word), fit);
                EXPECT_EQ(equalities.Padded(inBuffer), fit);
            } else if (fit) {
                EXPECT_TRUE(equalities.MayFit(word));
                if (isShort) {
                    EXPECT_TRUE(equalities.Padded(inBuffer));
                }
            }
            EXPECT_EQ(prefilter(word), fit);
            EXPECT_EQ(prefilter.Padded(inBuffer), fit);
            fits += fit ? 1 : 0;
        }
    }
    EXPECT_GT(exactPatterns, 3000);
    // Without SSE2 the patterns the test applies to are more, and fit fewer
    // of the words.
    EXPECT_GT(fits, LEXIKORN_SSE2 ? 3000 : 1000);
}

// The scan's test leaves the prefilter out for a while where it refuses
// hardly a word: long lines that all hold equal letters, then words among
// them that it would refuse. Every answer is still the definition's, and
// the words after the pause are refused by the prefilter again.
TEST(LetterVariablesPrefilter, LeftOutWhileItRefusesNothingTheAnswersStay) {
    Generator generator(1302);
    const MatchContext context;
    for (const char* entered : {"*&&*$?$*", "*&$&*^^*", "*&?&*$$*"}) {
        SCOPED_TRACE(entered);
        std::string pattern = entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
        const VariablesPrefilter equalities(ReadSequencePattern(pattern));
        ASSERT_TRUE(equalities.Applies());
        ASSERT_FALSE(equalities.Exact());
        SequenceProgram program(ReadSequencePattern(pattern), context);
        const GuardedSequencePrefilter prefilter(SequencePrefilter(program, false), equalities);
        int fits = 0;
        int refusedByEqualities = 0;
        for (int i = 0; i < 12000; ++i) {
            std::string word;
            if (i % 3000 < 2000 || i % 2 == 0) {
                // Equal letters almost everywhere: the prefilter passes it.
                for (int k = 0, length = 64 + generator.Below(200); k < length; ++k)
                    word += "ABCD"[generator.Below(4)];
            } else {
                // No letter twice in a row or one apart: refused.
                for (int k = 0, length = 5 + generator.Below(60); k < length; ++k)
                    word += "ABC"[k % 3];
            }
            const bool fit = SequenceMatches(context, pattern, word);
            refusedByEqualities += equalities.MayFit(word) ? 0 : 1;
            EXPECT_EQ(prefilter(word), fit) << Printable(word);
            fits += fit ? 1 : 0;
        }
        EXPECT_GT(fits, 5000);
        EXPECT_GT(refusedByEqualities, 1500);
    }
}

// A run that reads the binding run's letter far beyond the end of a short
// word: no place, and no shift past the bits of the word.
TEST(LetterVariablesPrefilter, ARunLongerThanTheWord) {
    const MatchContext context;
    std::string pattern = "*A&*" + std::string(40, '?') + "&*";
    std::int64_t numericTarget = 0;
    ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid);
    const VariablesPrefilter equalities(ReadSequencePattern(pattern));
    const std::vector<std::string> words = {"AB", "ABAB", std::string(31, 'A'),
                                            "AB" + std::string(44, 'B')};
    for (const std::string& word : words) {
        const std::string padded = word + std::string(32, 'B');
        const std::string_view inBuffer(padded.data(), word.size());
        // Only the longest word fits.
        const bool fit = word.size() > 40;
        EXPECT_EQ(SequenceMatches(context, pattern, word), fit) << word;
        EXPECT_EQ(equalities.MayFit(word), fit) << word;
        EXPECT_EQ(equalities.Padded(inBuffer), fit) << word;
    }
}

// Which patterns the prefilter answers alone.
TEST(LetterVariablesPrefilter, WhichAreExact) {
    const struct {
        const char* entered;
        bool exact;
    } cases[] = {
        {"*&?&*", true},       // within one run
        {"&*&", true},         // the first run and the last
        {"*A&*&A*", true},     // the take's run has a byte of its own
        {"*&&*&&*", true},     // a run with equal bytes takes it
        {"&$$&", false},       // two variables: a test must differ from the other
        {"*&*&*", false},      // the take fits anywhere: left to the matcher
        {"*[AB]&*&*", false},  // a group
        {"/&*&", false},       // a letter set
        {"-*&?&*", false},     // negated
        {"*ABC*", false},      // no variable: not this test's
    };
    for (const auto& c : cases) {
        std::string pattern = c.entered;
        std::int64_t numericTarget = 0;
        ASSERT_TRUE(ParsePattern(pattern, SearchType::Sequence, numericTarget).valid) << c.entered;
        // Only the SSE2 form of the test is exact; the plain one leaves every
        // pattern to the matcher.
        EXPECT_EQ(VariablesPrefilter(ReadSequencePattern(pattern)).Exact(),
                  c.exact && LEXIKORN_SSE2)
            << c.entered;
    }
}

}  // namespace
}  // namespace lexikorn
