// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilters the scan puts in front of the pool and numeric matchers must
// never refuse a word the matcher takes (and where they claim to be exact,
// must agree with it), and a scan with them must list what matching every
// line with MatchWord lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "match/match.h"
#include "prefilter/anagram_prefilter.h"
#include "prefilter/frequency_prefilter.h"
#include "prefilter/product_prefilter.h"
#include "prefilter/set_prefilter.h"
#include "prefilter/stack_prefilter.h"
#include "prefilter/subset_prefilter.h"
#include "prefilter/suffix_prefilter.h"
#include "prefilter/sum_prefilter.h"
#include "reference/padded_word.h"
#include "reference/pool.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Words of 0 to 40 bytes from an alphabet that mixes the patterns' letters
// with other letters, blanks, digits, control and high bytes, so that the
// short-word tests meet words on both sides of their limits (16 and 32 bytes)
// and every kind of byte that ends the letters a matcher looks at.
std::vector<std::string> RandomWords(std::uint32_t seed, int count) {
    static const std::string alphabet = "AAEEIILNRSTUHOBCDGKMPZ@ 13-*\t\r\x01\x7F\x80\xC9\xFF";
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        const std::size_t length = random() % 3 == 0 ? random() % 41 : 3 + random() % 14;
        std::string word;
        // Mostly plain letters, as in real word lists.
        const bool plain = random() % 4 != 0;
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t span = plain ? 20 : alphabet.size();
            word += alphabet[random() % span];
        }
        words.push_back(word);
    }
    for (const char* word : {"", "A", "HUIS", "RAISTLEN", "LANTERRIS", "AANBEELD", "EEUWIG",
                             "AAIEOUUUOIEA", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP"}) {
        words.emplace_back(word);
    }
    return words;
}

using reference::PaddedWord;
using reference::PoolOutcome;

bool Matches(SearchType type, const std::string& pattern, std::int64_t target,
             std::string_view word) {
    MatchState state;
    MatchContext context;
    context.numericTarget = target;
    MatchCleanWord(state, context, type, pattern, word);
    return state.matched != 0;
}

struct PrefilterCase {
    SearchType type;
    std::string pattern;
    bool exact;  // the prefilter answers exactly as the matcher
};

template <class Quick>
void ExpectAgreement(const Quick& prefilter, const PrefilterCase& test, std::int64_t target,
                     const std::vector<std::string>& words, bool paddedExact) {
    int matched = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE(::testing::PrintToString(word));
        const bool expected = Matches(test.type, test.pattern, target, word);
        matched += expected ? 1 : 0;
        const PaddedWord padded(word);
        const bool plain = prefilter(padded.view);
        const bool quick = prefilter.Padded(padded.view);
        if (expected) {
            EXPECT_TRUE(plain);
            EXPECT_TRUE(quick);
        }
        if (test.exact) {
            EXPECT_EQ(plain, expected);
            if (paddedExact) {
                EXPECT_EQ(quick, expected);
            }
        }
    }
    // The words must hold matches, or the test would show little.
    EXPECT_GT(matched, 0);
}

TEST(Prefilters, LetterPoolTestsNeverRefuseAMatch) {
    const std::vector<PrefilterCase> cases = {
        {SearchType::Set, "AEILNRST", true},
        {SearchType::Set, "HUIS", true},
        {SearchType::Set, "A", true},
        {SearchType::Set, "ABCDEFGHIJKLMNOPQRSTU", true},  // more than sixteen bytes
        {SearchType::Set, std::string("AE\xC9 \x01", 5), true},
        {SearchType::Stack, "AEIOU 3", true},
        {SearchType::Stack, "AEIOU 1", true},
        {SearchType::Stack, "AEIOU 0", true},
        {SearchType::Stack, "AEIOU -2", true},
        {SearchType::Stack, "AEILNRST 5", true},
        {SearchType::Stack, "ABCDEFGHIJKLMNOPQRSTU 2", true},
        {SearchType::Stack, "AE 20", true},
        {SearchType::Frequency, "2211", true},
        {SearchType::Frequency, "2211*", true},
        {SearchType::Frequency, "5*", true},
        {SearchType::Frequency, "2*", true},
        {SearchType::Frequency, "111", true},
        {SearchType::Frequency, "1*1", true},
        {SearchType::Frequency, "3102", true},  // a 0 is used up from the start
        {SearchType::Frequency, "9*", true},    // counts of nine, ten and more
        {SearchType::Frequency, "*", true},
        {SearchType::Frequency, "9", true},
        {SearchType::Frequency, "1111111111111*", true},
        {SearchType::Frequency, "4321*", true},
        {SearchType::Frequency, "3*", true},
        {SearchType::Frequency, "22*", true},
        {SearchType::Frequency, "321*", true},
        {SearchType::Frequency, "1*", true},
        {SearchType::Subset, "ONDERWIJSINSTELLING", true},
        {SearchType::Subset, "AEILNRST", true},
        {SearchType::Subset, "EEE", true},
        {SearchType::Subset, "A", true},
        {SearchType::Subset, "H@ 1\x80-*", true},         // bytes that are no letters here
        {SearchType::Subset, "ABCDEFGHIJKLMNOPQ", true},  // more than sixteen letters
        {SearchType::Subset, "ABCDEFGHIJKLMNOPQRSTUVWXYZAEIOU", true},
        {SearchType::Subset, "0123456789!#%&()+,;<=>ABCDEFGHIJKLMNOPQRSTUVWXYZEEN", true},  // 48
        {SearchType::Subset, std::string(130, 'E') + "ABCDEFGHIJKLMNOPQ", false},  // 128+ times
        {SearchType::Anagram, "AEILNRST", true},
        {SearchType::Anagram, "AANBEELD", true},
        {SearchType::Anagram, "HUIS", true},
        {SearchType::Anagram, "EEE", true},
        {SearchType::Anagram, "A", true},
        {SearchType::Anagram, "ABCDEFGHIJKLMNOPQ", false},  // more than sixteen letters
        {SearchType::Anagram, "HUIS-E", false},
        {SearchType::Anagram, "A-", false},
        {SearchType::Anagram, "-A", false},
    };
    std::vector<std::string> words = RandomWords(4242, 6000);
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.pattern));
        // Words made of the pattern's letters, so that every case matches some.
        std::mt19937 random(7);
        std::vector<std::string> own = words;
        own.push_back(test.pattern);
        own.push_back(std::string(test.pattern.rbegin(), test.pattern.rend()) + "XE");
        for (int i = 0; i < 400; ++i) {
            std::string word;
            const std::size_t length = 1 + random() % 24;
            for (std::size_t k = 0; k < length; ++k)
                word += test.pattern[random() % test.pattern.size()];
            own.push_back(word);
            own.push_back(word + "XYZ");
        }
        switch (test.type) {
            case SearchType::Set:
                ExpectAgreement(SetPrefilter(test.pattern), test, 0, own, true);
                break;
            case SearchType::Stack:
                ExpectAgreement(StackPrefilter(test.pattern), test, 0, own, true);
                break;
            case SearchType::Anagram:
                ExpectAgreement(AnagramPrefilter(test.pattern), test, 0, own, true);
                break;
            case SearchType::Subset:
                ExpectAgreement(SubsetPrefilter(test.pattern), test, 0, own, true);
                break;
            case SearchType::Frequency: {
                // Words of 256 bytes or more, too: of the pattern's bytes,
                // and of 60 letters that occur one to nine times each.
                for (int i = 0; i < 40; ++i) {
                    std::string word;
                    if (i % 2 == 0) {
                        const std::size_t length = 240 + random() % 80;
                        for (std::size_t k = 0; k < length; ++k)
                            word += test.pattern[random() % test.pattern.size()];
                    } else {
                        for (char c = '0'; c < '0' + 60; ++c)
                            word.append(1 + random() % 9, c);
                        std::shuffle(word.begin(), word.end(), random);
                    }
                    own.push_back(word);
                }
                own.push_back(std::string(300, 'A'));
                own.push_back(std::string(256, 'A') + "\r");
                ExpectAgreement(FrequencyPrefilter(test.pattern), test, 0, own, true);
                break;
            }
            default:
                FAIL();
        }
    }
}

// Words of every length up to 40 bytes whose letters occur as often as a
// random profile says, shuffled: all different, one to four or one to twelve
// times each, some with an end byte (a control or high byte) or a blank put
// in. The short-word profile is counted in one register up to 16 bytes and
// in two up to 31, so each length on both sides of those and each count up
// to and past nine must meet it.
std::vector<std::string> ProfileWords(std::uint32_t seed) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-.!";
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int i = 0; i < 160; ++i) {
            const int kind = i % 4;
            std::string word;
            std::size_t letter = random() % letters.size();
            while (word.size() < length) {
                const std::size_t most = kind == 0 ? 1 : kind == 1 ? 12 : 4;
                const std::size_t copies =
                    std::min<std::size_t>(length - word.size(), 1 + random() % most);
                word.append(copies, letters[letter]);
                // The last kind meets its letters again, adding up their counts.
                letter = (letter + (kind == 3 ? random() % 3 : 1)) % letters.size();
            }
            std::shuffle(word.begin(), word.end(), random);
            if (i % 5 == 4 && !word.empty())
                word[random() % word.size()] = "\x80\t\x01\xC9 "[random() % 5];
            words.push_back(word);
        }
    }
    return words;
}

TEST(Prefilters, FrequencyAnswersAsTheMatcherForEveryProfile) {
    const std::vector<std::string> words = ProfileWords(2718);
    for (const char* pattern :
         {"5*", "2*", "3*", "1*", "9*", "22*", "321*", "2211*", "55*", "1111111111*", "2211", "9",
          "11", "111111111111111", "44", "3102", "4321", "*", "111111111111111111111111111111"}) {
        SCOPED_TRACE(pattern);
        const FrequencyPrefilter prefilter(pattern);
        int matched = 0;
        for (const std::string& word : words) {
            SCOPED_TRACE(::testing::PrintToString(word));
            const bool expected = Matches(SearchType::Frequency, pattern, 0, word);
            matched += expected ? 1 : 0;
            const PaddedWord padded(word);
            EXPECT_EQ(prefilter(padded.view), expected);
            EXPECT_EQ(prefilter.Padded(padded.view), expected);
        }
        EXPECT_GT(matched, 0);
    }
}

TEST(Prefilters, AnagramUsesUpTheFirstCopiesOfEachLetter) {
    const std::vector<std::string> randomWords = RandomWords(2024, 5000);
    // The scan's own matching of the prefilter, too, where it decides
    // (not for the used-up mark \x01 nor for more than eight letters in
    // front of the '-'); with '-' against the matcher alone. The prefilter
    // itself answers as the matcher for a pattern without '-' and a word
    // under 128 bytes.
    for (const char* pattern : {"AEILNRST",
                                "EE",
                                "EEEE",
                                "HUIS",
                                "A@ 1",
                                "R\x01",
                                "IK",
                                "Z",
                                "E",
                                "A",
                                "AB",
                                "AEILNRSTU",
                                "AEILNRSTUH",
                                "ABCDEFGHIJKLMNOP",
                                "EEN-",
                                "EE-",
                                "A-B",
                                "HUIS-E",
                                "A-",
                                "-A",
                                "E-\x80\t",
                                "R-\x01",
                                "EN-ABCDFGHIJKLMOPQRS"}) {
        SCOPED_TRACE(pattern);
        const std::string_view text(pattern);
        const std::string_view required = text.substr(0, text.find('-'));
        const bool dash = required.size() != text.size();
        const bool consumedMark = text.find('\x01') != std::string_view::npos;
        std::string different;
        for (const char c : required) {
            if (different.find(c) == std::string::npos)
                different += c;
        }
        const bool manyLetters = different.size() > 8;
        // Words of the pattern's bytes and others, of every length up to 40
        // (one or two registers in the short-word test), and long ones.
        std::vector<std::string> words = randomWords;
        std::mt19937 random(99);
        const std::string others = "AEINSTUZW@ -\t\x80\xC9";
        for (int i = 0; i < 1200; ++i) {
            std::string word;
            const std::size_t length = static_cast<std::size_t>(i % 41);
            for (std::size_t k = 0; k < length; ++k) {
                word += random() % 3 != 0 ? text[random() % text.size()]
                                          : others[random() % others.size()];
            }
            words.push_back(word);
        }
        for (const char* word : {"TEN", "NE", "ENTU", "ZENUW", "BA", "AB", "AAB", "EE", "EEE"})
            words.emplace_back(word);
        words.push_back(std::string(299, 'E'));
        words.push_back(std::string(300, 'E'));
        words.push_back(std::string(pattern) + std::string(200, 'A'));

        const AnagramPrefilter quick(pattern);
        int matched = 0;
        int decided = 0;
        for (const std::string& word : words) {
            SCOPED_TRACE(::testing::PrintToString(word));
            MatchState state;
            MatchWord(state, MatchContext{}, SearchType::Anagram, pattern, word);
            const PoolOutcome actual{state.matched != 0,
                                     state.matched ? std::string(state.restLetters.View()) : ""};
            if (!dash) {
                EXPECT_EQ(actual, reference::Anagram(word, pattern));
            }
            matched += actual.matched ? 1 : 0;
            const PaddedWord padded(word);
            // The used-up mark is counted by the prefilter, never by the matcher.
            if (actual.matched || (!dash && !consumedMark && word.size() < 128)) {
                EXPECT_EQ(quick(padded.view), actual.matched);
                EXPECT_EQ(quick.Padded(padded.view), actual.matched);
            }
            MatchState direct;
            direct.ampLetter = 'A';
            if (quick.Match(direct, padded.view)) {
                EXPECT_EQ(direct.matched, state.matched);
                EXPECT_EQ(direct.restLetters.View(), state.restLetters.View());
                EXPECT_EQ(direct.ampLetter, 0);
                ++decided;
            }
        }
        if (!consumedMark) {
            EXPECT_GT(matched, 0);
        }
        EXPECT_EQ(decided > 0, !consumedMark && !manyLetters);
    }
}

TEST(Prefilters, SubsetUsesUpTheFirstCopiesInThePattern) {
    const std::vector<std::string> randomWords = RandomWords(77, 4000);
    const std::vector<std::string> patterns = {
        "ONDERWIJSINSTELLING",
        "BANANA",
        "AEILNRST",
        "EEE",
        "A@ 1\x80-*E",
        "\x01"
        "AB\x01",
        "ABCDEFGHIJKLMNOPQRST",
        "ZYXWVUTSRQPONMLKJIHGFEDCBAEEN",
        "ZZ ZZ\tAE",
        std::string(299, 'E'),
        std::string(300, 'E'),
        std::string(150, 'A') + std::string(149, 'E'),
    };
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(::testing::PrintToString(pattern));
        std::vector<std::string> words = randomWords;
        std::mt19937 random(5);
        for (int i = 0; i < 800; ++i) {
            std::string word;
            const std::size_t length = random() % 30;
            for (std::size_t k = 0; k < length; ++k)
                word += random() % 5 != 0 ? pattern[random() % pattern.size()]
                                          : "AEXZ \x80\t"[random() % 7];
            words.push_back(word);
        }
        words.push_back(pattern);
        words.push_back(pattern + "E");
        words.push_back(std::string(299, 'E'));
        const SubsetPrefilter quick(pattern);
        int matched = 0;
        int decided = 0;
        for (const std::string& word : words) {
            SCOPED_TRACE(::testing::PrintToString(word));
            MatchState state;
            state.restLetters.Append("left from before");
            MatchWord(state, MatchContext{}, SearchType::Subset, pattern, word);
            const PoolOutcome actual{state.matched != 0,
                                     state.matched ? std::string(state.restLetters.View()) : ""};
            EXPECT_EQ(actual, reference::Subset(word, pattern));
            if (!state.matched) {
                EXPECT_EQ(state.restLetters.View(), "left from before");
            }
            matched += actual.matched ? 1 : 0;
            // Where the prefilter decides, it makes the same rest letters.
            const PaddedWord padded(word);
            MatchState direct;
            direct.ampLetter = 'A';
            if (quick.Padded(padded.view) && quick.Match(direct, padded.view)) {
                EXPECT_TRUE(actual.matched);
                EXPECT_EQ(direct.matched, 1);
                EXPECT_EQ(direct.restLetters.View(), actual.rest);
                EXPECT_EQ(direct.ampLetter, 0);
                ++decided;
            }
        }
        if (pattern.size() < 300) {
            EXPECT_GT(matched, 0);
        }
        // Only a pattern the matcher refuses or with a letter 128 times is left to it.
        std::array<int, 256> copies{};
        for (const char c : pattern)
            ++copies[static_cast<unsigned char>(c)];
        const bool left =
            pattern.size() >= 300 || *std::max_element(copies.begin(), copies.end()) >= 128;
        EXPECT_EQ(decided > 0, !left);
    }
}

std::uint64_t ValueOf(std::string_view word, bool product) {
    std::uint64_t value = product ? 1 : 0;
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x80)
            break;
        const std::uint64_t letter = byte - std::uint64_t{64};
        value = product ? value * letter : value + letter;
    }
    return value;
}

TEST(Prefilters, NumericTestsNeverRefuseAMatch) {
    const std::vector<std::string> words = RandomWords(99, 6000);
    // Targets that some words reach: the values of a few of them, zero, and
    // a product that only long words reach.
    std::vector<std::int64_t> targets = {0, 1, 28728, 57, -5};
    for (std::size_t i = 0; i < 40; ++i) {
        targets.push_back(static_cast<std::int64_t>(ValueOf(words[i * 37], true)));
        targets.push_back(static_cast<std::int64_t>(ValueOf(words[i * 37], false)));
    }
    for (std::int64_t target : targets) {
        SCOPED_TRACE(target);
        const ProductPrefilter product(target);
        const SumPrefilter sum(target);
        for (const std::string& word : words) {
            SCOPED_TRACE(::testing::PrintToString(word));
            const PaddedWord padded(word);
            const bool productMatch = Matches(SearchType::Product, "", target, word);
            EXPECT_EQ(product(padded.view), productMatch);
            if (productMatch) {
                EXPECT_TRUE(product.Padded(padded.view));
            }
            const bool sumMatch = Matches(SearchType::Sum, "", target, word);
            EXPECT_EQ(sum(padded.view), sumMatch);
            EXPECT_EQ(sum.Padded(padded.view), sumMatch);
        }
    }
}

// The whole scan, prefilters included, against MatchWord on every line the
// reader gives, over a word-file set of random words with CR LF and LF line
// ends, long lines and the odd NUL.
// A pattern of '*' and plain characters is decided by the word's end alone:
// the prefilter must answer exactly as MatchWord does, also for words cut
// short by an end byte (a control or high byte) or holding a NUL.
TEST(Prefilters, SuffixTestAnswersAsTheSequenceMatcher) {
    struct Case {
        std::string pattern;
        bool applies;
    };
    const std::vector<Case> cases = {
        {"*E", true},   {"*EN", true},  {"*LEN", true}, {"*13", true},  {"*AAIEOUUUOIEA", true},
        {"*", false},   {"E*", false},  {"*E?", false}, {"*E*", false}, {"*@E", false},
        {"-*E", false}, {"**E", false},
    };
    std::vector<std::string> words = RandomWords(11, 20000);
    std::mt19937 random(7);
    // Words that end with the suffixes, with and without an end byte or more
    // behind them, and with a NUL in front of or inside the suffix.
    for (const std::string suffix : {"E", "EN", "LEN", "13"}) {
        for (const char* tail : {"", "\r", "\t", "\x80X",
                                 "\xC9"
                                 "EN",
                                 "\x01LEN", " ", "A"}) {
            for (std::size_t length = 0; length < 40; ++length) {
                std::string word;
                for (std::size_t k = 0; k < length; ++k)
                    word += "AEILNRST"[random() % 8];
                words.push_back(word + suffix + tail);
                words.push_back(word + suffix.substr(0, suffix.size() / 2) + '\0' +
                                suffix.substr(suffix.size() / 2) + tail);
            }
        }
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        ASSERT_EQ(SuffixPrefilter::Applies(ReadSequencePattern(test.pattern)), test.applies);
        if (!test.applies)
            continue;
        const SuffixPrefilter prefilter(ReadSequencePattern(test.pattern));
        int matched = 0;
        for (const std::string& word : words) {
            SCOPED_TRACE(::testing::PrintToString(word));
            MatchState state;
            MatchWord(state, MatchContext{}, SearchType::Sequence, test.pattern, word);
            const bool expected = state.matched != 0;
            matched += expected ? 1 : 0;
            // The scan hands the word over up to its NUL.
            const PaddedWord padded(word.substr(0, word.find('\0')));
            EXPECT_EQ(prefilter(padded.view), expected);
            EXPECT_EQ(prefilter.Padded(padded.view), expected);
        }
        EXPECT_GT(matched, 0);
    }
}

TEST(Prefilters, ScanListsWhatMatchingEveryLineLists) {
    TempDir dir;
    const std::string base = dir.File("W");
    std::mt19937 random(31337);
    const std::vector<std::string> words = RandomWords(5, 20000);
    std::map<int, std::string> files;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (i % 997 == 0)
            word += std::string(300 + random() % 200, 'E');
        if (i % 1499 == 0)
            word.insert(word.size() / 2, 1, '\0');
        std::string& file = files[static_cast<int>(2 + random() % 18)];
        file += word;
        file += random() % 3 == 0 ? "\n" : "\r\n";
    }
    for (const auto& [length, bytes] : files)
        WriteBytes(WordFileName(base, length), bytes);

    const std::vector<std::pair<SearchType, std::string>> searches = {
        {SearchType::Set, "AEILNRST"},  {SearchType::Set, "HUISBOE"},
        {SearchType::Stack, "AEIOU 2"}, {SearchType::Stack, "AEILNRST 4"},
        {SearchType::Anagram, "RAS"},   {SearchType::Anagram, "EEN"},
        {SearchType::Anagram, "TIN-E"}, {SearchType::Product, "HUIS"},
        {SearchType::Product, "TAS"},   {SearchType::Sum, "HUIS"},
        {SearchType::Sum, "BEER"},      {SearchType::Sequence, "*EN"},
        {SearchType::Sequence, "*E"},   {SearchType::Sequence, "*13"},
        {SearchType::Sequence, "*ING"},
    };
    for (const auto& [type, patternText] : searches) {
        SCOPED_TRACE(patternText);
        MemoryWindowServices window;
        SearchSession session(window);
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
        ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = false; });
        SearchSettings options = session.Settings();
        options.patternText = patternText;
        options.type = type;
        options.maxResults = 1000000;
        options.lengthSelected.fill(true);
        ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);

        SearchRequest request;
        request.type = type;
        request.pattern = patternText;
        const ParseResult parsed = ParsePattern(request.pattern, type, request.numericTarget);
        ASSERT_TRUE(parsed.valid);
        MatchContext context;
        context.numericTarget = request.numericTarget;
        std::vector<std::string> expected;
        for (int length = std::max(parsed.minLength, kMinWordLength);
             length <= std::min(parsed.maxLength, kMaxWordLength); ++length) {
            WordFileReader reader;
            if (!reader.Open(WordFileName(base, length)))
                continue;
            std::string_view line;
            while (reader.NextLine(line)) {
                MatchState state;
                MatchWord(state, context, type, request.pattern, line);
                if (!state.matched)
                    continue;
                std::string shown(line.substr(0, line.find('\0')));
                if (type == SearchType::Anagram && !state.restLetters.Empty())
                    shown += " - " + std::string(state.restLetters.View());
                expected.push_back(shown);
            }
        }
        ASSERT_FALSE(window.lines.empty());
        const std::vector<std::string> listed(window.lines.begin(), window.lines.end() - 1);
        EXPECT_EQ(listed, expected);
        EXPECT_GT(expected.size(), 0u);
    }
}

// Words passed over by the prefilter are still counted: the progress bar and
// the message pump come exactly as in a scan that hands every word to its
// matcher (a Sequence pattern that probes for nothing), and an interrupt from the pump keeps
// what was found up to there.
TEST(Prefilters, PassingOverWordsChangesNothingThatShows) {
    TempDir dir;
    const std::string base = dir.File("W");
    std::mt19937 random(77);
    const std::vector<std::string> words = RandomWords(11, 70000);
    std::string files[3];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& file = files[i % 7 == 0 ? 0 : i % 7 < 5 ? 1 : 2];
        file += words[i];
        if (i % 5003 == 0)
            file += std::string(700, 'S');
        file += i % 3 == 0 ? "\n" : "\r\n";
    }
    files[2] += std::string("NUL\0LINE\n", 9);  // this file is read with NUL checks
    WriteBytes(WordFileName(base, 4), files[0]);
    WriteBytes(WordFileName(base, 8), files[1]);
    WriteBytes(WordFileName(base, 12), files[2]);

    struct Recorded {
        std::vector<std::string> lines;
        std::vector<int> progress;
        int pumps = 0;
    };
    auto search = [&](SearchType type, const std::string& pattern, int interruptAtPump) {
        MemoryWindowServices window;
        SearchSession session(window);
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
        window.onPump = [&] {
            if (window.pumpCount == interruptAtPump)
                session.OnInterrupt();
        };
        SearchSettings options = session.Settings();
        options.patternText = pattern;
        options.type = type;
        options.maxResults = 1000000;
        options.lengthSelected.fill(true);
        EXPECT_EQ(session.OnSearch(options), SearchOutcome::Completed);
        return Recorded{window.lines, window.progressPositions, window.pumpCount};
    };
    const Recorded everyWord = search(SearchType::Sequence, "?*", 0);
    ASSERT_GE(everyWord.pumps, 6);
    for (const auto& [type, pattern] :
         std::vector<std::pair<SearchType, std::string>>{{SearchType::Set, "AEILNRST"},
                                                         {SearchType::Stack, "AEIOU 2"},
                                                         {SearchType::Anagram, "EIN"},
                                                         {SearchType::Product, "HUIS"},
                                                         {SearchType::Sum, "HUIS"},
                                                         {SearchType::Sequence, "*EN"},
                                                         {SearchType::Sequence, "*E"},
                                                         {SearchType::Sequence, "*A?E"},
                                                         {SearchType::Sequence, "A*N"}}) {
        SCOPED_TRACE(pattern);
        const Recorded whole = search(type, pattern, 0);
        EXPECT_EQ(whole.progress, everyWord.progress);
        EXPECT_EQ(whole.pumps, everyWord.pumps);
        for (int interruptAtPump : {1, 4}) {
            SCOPED_TRACE(interruptAtPump);
            const Recorded cut = search(type, pattern, interruptAtPump);
            const Recorded plainCut = search(SearchType::Sequence, "?*", interruptAtPump);
            EXPECT_EQ(cut.progress, plainCut.progress);
            EXPECT_EQ(cut.pumps, interruptAtPump);
            // All but the status line: the first lines of the whole list.
            ASSERT_FALSE(cut.lines.empty());
            ASSERT_LE(cut.lines.size(), whole.lines.size());
            EXPECT_TRUE(std::equal(cut.lines.begin(), cut.lines.end() - 1, whole.lines.begin()));
            EXPECT_NE(cut.lines.back().find("Onderbroken"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace lexikorn
