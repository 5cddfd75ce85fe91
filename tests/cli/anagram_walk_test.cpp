// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-word anagram walk: its progress, its cancelling, the bounds that
// spare it, and the command's time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anagrams/anagrams.h"
#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

// Every word of four letters from A to F: a phrase of those letters has a
// great many lines of several words.
void AddAllFourLetterWords(AnagramFinder& finder) {
    std::string word(4, 'A');
    for (int n = 0; n < 6 * 6 * 6 * 6; ++n) {
        for (int i = 0, rest = n; i < 4; ++i, rest /= 6)
            word[i] = static_cast<char>('A' + rest % 6);
        finder.AddWord(word, 4);
    }
}

AnagramQuery Query(const std::string& letters, int maxWords) {
    AnagramQuery query;
    query.letters = letters;
    query.maxWords = maxWords;
    for (int length = 2; length <= 19; ++length)
        query.lengthSelected[length] = true;
    return query;
}

TEST(AnagramWalk, ReportsProgressAndStopsWhenCancelled) {
    AnagramFinder finder(Query("AAAABBBBCCCCDDDDEEEEFFFF", 6));
    AddAllFourLetterWords(finder);
    std::vector<AnagramProgress> seen;
    std::int64_t lines = 0;
    const std::int64_t found = finder.Find(
        [&](const std::vector<std::string_view>&) {
            ++lines;
            return true;
        },
        [&](const AnagramProgress& progress) {
            seen.push_back(progress);
            return seen.size() < 50;
        });
    EXPECT_TRUE(finder.Cancelled());
    EXPECT_EQ(found, lines);
    ASSERT_EQ(seen.size(), 50u);
    for (const auto& progress : seen) {
        EXPECT_EQ(progress.mostWordsPerLine, 6);
        EXPECT_GE(progress.wordsPerLine, 1);
        EXPECT_LE(progress.wordsPerLine, 6);
        EXPECT_EQ(progress.firstTotal, 6u * 6 * 6 * 6);
        EXPECT_LT(progress.firstDone, progress.firstTotal);
    }
    // Six words of four letters: the walk of six words is where the time goes.
    EXPECT_EQ(seen.back().wordsPerLine, 6);

    // Not cancelled, the walk runs to its end (a smaller one).
    AnagramFinder small(Query("AABBCCDDEEFF", 3));
    AddAllFourLetterWords(small);
    int calls = 0;
    const std::int64_t all = small.Find([](const auto&) { return true; },
                                        [&](const AnagramProgress&) { return ++calls > 0; });
    EXPECT_FALSE(small.Cancelled());
    EXPECT_GT(all, 0);
}

// Every word of five letters from B to F, and each of those with its first
// letter an A: no word holds more than one A.
void AddFiveLetterWordsWithOneAAtMost(AnagramFinder& finder) {
    std::string word(5, 'B');
    for (int n = 0; n < 5 * 5 * 5 * 5 * 5; ++n) {
        for (int i = 0, rest = n; i < 5; ++i, rest /= 5)
            word[i] = static_cast<char>('B' + rest % 5);
        finder.AddWord(word, 5);
        finder.AddWord("A" + word.substr(1), 5);
    }
}

// Every word of four letters from B to F, and each of those with its first
// two letters AA: no word holds an odd number of A's.
void AddFourLetterWordsWithAPairOfAs(AnagramFinder& finder) {
    std::string word(4, 'B');
    for (int n = 0; n < 5 * 5 * 5 * 5; ++n) {
        for (int i = 0, rest = n; i < 4; ++i, rest /= 5)
            word[i] = static_cast<char>('B' + rest % 5);
        finder.AddWord(word, 4);
        finder.AddWord("AA" + word.substr(2), 4);
    }
}

// Where a bound or a short search proves that no line exists, the walk does
// not even start: so few steps are taken that progress is never asked. Each
// of these walks would otherwise take many thousands of steps.
TEST(AnagramWalk, HopelessPhrasesCostNoWalk) {
    struct Case {
        std::string name;
        std::string letters;
        int maxWords;
        void (*addWords)(AnagramFinder&);
    };
    const std::vector<Case> cases = {
        {"a letter that no word holds", "AAAABBBBCCCCDDDDEEEEFFFFG", 6, AddAllFourLetterWords},
        {"more letters than six words of four hold", "AAAABBBBCCCCDDDDEEEEFFFFA", 6,
         AddAllFourLetterWords},
        {"a letter more often than the words can hold it", "AAAABBBCCCDDDEE", 3,
         AddFiveLetterWordsWithOneAAtMost},
        // Every bound of single letters holds: only trying the words of the
        // scarce letter A proves it.
        {"three A's from words of none or two", "AAABBBCCDDEE", 3, AddFourLetterWordsWithAPairOfAs},
        {"five A's from words of none or two", "AAAAABBBCCCDDDEEFF", 5,
         AddFourLetterWordsWithAPairOfAs},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        AnagramFinder finder(Query(test.letters, test.maxWords));
        test.addWords(finder);
        int calls = 0;
        const std::int64_t found = finder.Find([](const auto&) { return true; },
                                               [&](const AnagramProgress&) {
                                                   ++calls;
                                                   return true;
                                               });
        EXPECT_EQ(found, 0);
        EXPECT_EQ(calls, 0);
    }
    // One A fewer, and the same words make lines: the bounds are no guess.
    AnagramFinder finder(Query("AAABBBCCCDDDEEF", 3));
    AddFiveLetterWordsWithOneAAtMost(finder);
    EXPECT_GT(finder.Find([](const auto&) { return false; }), 0);
    AnagramFinder pairs(Query("AAAABBCCDDEE", 3));
    AddFourLetterWordsWithAPairOfAs(pairs);
    EXPECT_GT(pairs.Find([](const auto&) { return false; }), 0);
}

TEST(AnagramWalk, TimeLimitEndsTheListWithItsOwnStatusLine) {
    TempDir dir;
    std::vector<std::string> words;
    std::string word(4, 'A');
    for (int n = 0; n < 6 * 6 * 6 * 6; ++n) {
        for (int i = 0, rest = n; i < 4; ++i, rest /= 6)
            word[i] = static_cast<char>('A' + rest % 6);
        words.push_back(word);
    }
    WriteWordFileSet(dir.File("set/WRD"), {{4, words}});
    // Hours of lines; only the last one is kept.
    const CliRun run =
        RunProgram("/bin/sh",
                   {"-c",
                    "\"$0\" anagrams --base set/WRD --words 6 --max 2147483647 --time-limit 1 "
                    "AAAABBBBCCCCDDDDEEEEFFFF | tail -n 1",
                    CliPath()},
                   dir.Path());
    EXPECT_TRUE(run.out.starts_with("Tijdslimiet: ")) << run.out;
    EXPECT_NE(run.err.find("na 1 s afgebroken (--time-limit)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lexikorn::testing
