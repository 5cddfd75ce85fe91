// SPDX-License-Identifier: GPL-3.0-or-later
// Letter patterns: a search over a small but complete word-file set against a
// reference that writes out every word a pattern allows, and the patterns
// that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "match/letter_pattern.h"
#include "scan/search_session.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

constexpr std::string_view kAlphabet = "ABCDE";

// Every word of two to four letters over the alphabet, and a few entries
// with other characters, which no letter pattern may take.
std::map<int, std::vector<std::string>> CompleteSet() {
    std::map<int, std::vector<std::string>> files;
    std::function<void(std::string)> grow = [&](std::string word) {
        if (word.size() >= 2)
            files[static_cast<int>(word.size())].push_back(word);
        if (word.size() == 4)
            return;
        for (const char c : kAlphabet)
            grow(word + c);
    };
    grow("");
    files[3].insert(files[3].end(), {"A-B", "AB'", "A B"});
    return files;
}

// The words that `pattern` allows: each group takes a letter of the alphabet
// that no other group and no capital of the pattern takes, '?' any letter.
std::set<std::string> Reference(const std::string& pattern) {
    std::set<std::string> words;
    std::string known;
    for (const char p : pattern) {
        if (p >= 'A' && p <= 'Z')
            known += p;
    }
    std::array<char, 10> group{};
    std::string word;
    std::function<void(std::size_t)> fill = [&](std::size_t at) {
        if (at == pattern.size()) {
            words.insert(word);
            return;
        }
        const char p = pattern[at];
        if (p >= '1' && p <= '9') {
            char& letter = group[static_cast<std::size_t>(p - '0')];
            if (letter != 0) {
                word += letter;
                fill(at + 1);
                word.pop_back();
                return;
            }
            for (const char c : kAlphabet) {
                if (known.find(c) != std::string::npos ||
                    std::find(group.begin(), group.end(), c) != group.end())
                    continue;
                letter = c;
                word += c;
                fill(at + 1);
                word.pop_back();
                letter = 0;
            }
        } else if (p == '?') {
            for (const char c : kAlphabet) {
                word += c;
                fill(at + 1);
                word.pop_back();
            }
        } else {
            word += p;
            fill(at + 1);
            word.pop_back();
        }
    };
    fill(0);
    return words;
}

TEST(LetterPatternTest, SearchAgreesWithEveryAssignmentOnRandomPatterns) {
    testing::TempDir dir;
    const std::string base = dir.File("WRD");
    testing::WriteWordFileSet(base, CompleteSet());
    MemoryWindowServices window;
    SearchSession session(window);
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });

    std::mt19937 random(20261217);
    const std::string pieces = "123??ACE";
    for (int round = 0; round < 300; ++round) {
        std::string pattern(2 + random() % 3, ' ');
        for (char& p : pattern)
            p = pieces[random() % pieces.size()];
        SCOPED_TRACE(pattern);
        SearchSettings options = session.Settings();
        options.patternText = pattern;
        options.type = SearchType::LetterPattern;
        options.maxResults = 1000;
        options.lengthSelected.fill(true);
        ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);
        const std::set<std::string> expected = Reference(pattern);
        const std::set<std::string> listed(window.lines.begin(), window.lines.end() - 1);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(window.lines.back(), "Totaal: " + std::to_string(expected.size()));
    }
}

TEST(LetterPatternTest, CryptogramRules) {
    struct Case {
        const char* pattern;
        const char* word;
        bool fits;
    };
    const Case cases[] = {
        {"1231", "ABCA", true},   {"1231", "ABBA", false},   {"1231", "ANNA", false},
        {"1231", "DEED", false},  {"1231", "ABCD", false},   {"1231", "ABC", false},
        {"12E21", "ABEBA", true}, {"12E21", "EBEBE", false},  // a group may not take E
        {"1?1", "AAA", true},     {"1?1", "ABA", true},      {"1?1", "ABC", false},
        {"?E?", "EEE", true},     {"11", "\xC9\xC9", true},  // É is a letter
        {"12", "A'", false},      {"1?", "A-", false},       {"12", "A ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.word);
        MatchState state;
        MatchWord(state, MatchContext{}, SearchType::LetterPattern, c.pattern, c.word);
        EXPECT_EQ(state.matched, c.fits ? 1 : 0);
    }
}

TEST(LetterPatternTest, BadPatternsAreSaidPlainly) {
    struct Case {
        const char* pattern;
        const char* part;  // of the message
    };
    const Case cases[] = {
        {"", "leeg"},           {" 4", "leeg"},      {"1021", "hoogstens negen groepen"},
        {"12*", "niet '*'"},    {"1.1", "niet '.'"}, {"1&1", "niet '&'"},
        {"a1", "niet 'a'"},  // the command line makes capitals first
        {"1", "minstens twee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto fault = LetterPatternFault(c.pattern);
        ASSERT_TRUE(fault.has_value());
        EXPECT_NE(fault->find(c.part), std::string::npos) << *fault;
        std::string pattern = c.pattern;
        std::int64_t target = 0;
        EXPECT_FALSE(ParsePattern(pattern, SearchType::LetterPattern, target).valid);
    }
    for (const char* good : {"1231", "12E21", "1?1", "??", "123456789", "1231 4"}) {
        SCOPED_TRACE(good);
        EXPECT_FALSE(LetterPatternFault(good).has_value());
    }
    // The length is the pattern's; one longer than 19 reads the file of 19 and more.
    std::string pattern = "1231 7";
    std::int64_t target = 0;
    const ParseResult parsed = ParsePattern(pattern, SearchType::LetterPattern, target);
    EXPECT_TRUE(parsed.valid);
    EXPECT_EQ(pattern, "1231");
    EXPECT_EQ(parsed.minLength, 4);
    EXPECT_EQ(parsed.maxLength, 4);
    pattern = std::string(22, '?');
    EXPECT_EQ(ParsePattern(pattern, SearchType::LetterPattern, target).minLength, 19);
}

}  // namespace
}  // namespace lexikorn
