// SPDX-License-Identifier: GPL-3.0-or-later
// Words read backwards: the turned patterns, searches with --reverse (by a
// turned pattern or by turned words) against matching each reversed word,
// words whose reversal is a word, and the search within results.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "scan/reversal.h"
#include "scan/search_session.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;

TEST(ReversedPatternTest, TurnsWhatReadsTheSameFromTheOtherEnd) {
    struct Case {
        const char* pattern;
        SearchType type;
        const char* turned;  // null: the words must be turned instead
        int length = 0;      // of the words searched, where one is given
    };
    const Case cases[] = {
        {"NEVEL", SearchType::Sequence, "LEVEN", 5},
        {"NE*L", SearchType::Sequence, "L*EN"},
        {"[AEIOU]?K", SearchType::Sequence, "K?[AEIOU]", 3},
        {"{XY}.[AB]Z", SearchType::Sequence, "Z[AB].{XY}", 4},
        {"-HU*", SearchType::Sequence, "-*UH"},
        {"NE* 7", SearchType::Sequence, "*EN", 7},
        {"/\\@.", SearchType::Sequence, ".@\\/", 4},
        {"&??&", SearchType::Sequence, nullptr},
        {"[&A]*B", SearchType::Sequence, nullptr},  // the group holds the capture
        {"12E31", SearchType::LetterPattern, "13E21", 5},
        {"1231 4", SearchType::LetterPattern, "1321", 4},
        {"HUIS", SearchType::Anagram, nullptr},
        {"AEIOU 2", SearchType::Stack, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        SearchRequest request;
        request.pattern = c.pattern;
        request.type = c.type;
        const ParseResult parsed = ParseRequestPattern(request);
        ASSERT_TRUE(parsed.valid);
        const std::string before = request.pattern;
        const bool turned = TurnRequestPattern(request);
        if (c.turned == nullptr) {
            EXPECT_FALSE(turned);
            EXPECT_EQ(request.pattern, before);
            continue;
        }
        ASSERT_TRUE(turned);
        EXPECT_EQ(request.pattern, c.turned);
        if (c.type == SearchType::Sequence)
            EXPECT_EQ(request.sequence, ReadSequencePattern(c.turned));
        if (c.length > 0) {
            EXPECT_EQ(parsed.minLength, c.length);
            EXPECT_EQ(parsed.maxLength, c.length);
        }
    }
    // A group left open is refused as typed, before anything is turned.
    SearchRequest open;
    open.pattern = "[AB";
    EXPECT_FALSE(ParseRequestPattern(open).valid);
}

class ReverseSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = dir.File("WRD");
        testing::WriteWordFileSet(base, {
                                            {3, {"NEE", "EEN", "TOT", "BOS", "SOB", "KAT"}},
                                            {4, {"ANNA", "TAAL", "LAAT", "RAAM", "MAAR"}},
                                            {5, {"LEVEN", "NEVEL", "KOERS", "STEEK"}},
                                            {6, {"REGELS", "IJSBER", "REBSJI"}},
                                        });
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    }

    Lines Search(const std::string& pattern, SearchType type, bool reverse,
                 bool reversible = false) {
        SearchSettings options = session.Settings();
        options.patternText = pattern;
        options.type = type;
        options.maxResults = 100;
        options.lengthSelected.fill(true);
        options.reverse = reverse;
        options.reversible = reversible;
        EXPECT_EQ(session.OnSearch(options), SearchOutcome::Completed);
        return window.lines;
    }

    testing::TempDir dir;
    std::string base;
    MemoryWindowServices window;
    SearchSession session{window};
};

TEST_F(ReverseSearchTest, ListsEachWordAsItStands) {
    struct Case {
        const char* pattern;
        SearchType type;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"NEVEL", SearchType::Sequence, {"LEVEN", "Totaal: 1"}},
        {"LEVEN", SearchType::Sequence, {"NEVEL", "Totaal: 1"}},
        {"S*", SearchType::Sequence, {"BOS", "KOERS", "REGELS", "Totaal: 3"}},
        {"-S*",
         SearchType::Sequence,
         {"NEE", "EEN", "TOT", "SOB", "KAT", "ANNA", "TAAL", "LAAT", "RAAM", "MAAR", "LEVEN",
          "NEVEL", "STEEK", "REBSJI", "Totaal: 14"}},
        // Variables: each word is turned round instead of the pattern. "&$$"
        // forwards would list NEE.
        {"&$$", SearchType::Sequence, {"EEN", "Totaal: 1"}},
        {"1221", SearchType::LetterPattern, {"ANNA", "Totaal: 1"}},
        {"1EE", SearchType::LetterPattern, {"EEN", "Totaal: 1"}},
        // Order does not count here: the same words as forwards.
        {"KTA", SearchType::Anagram, {"KAT", "Totaal: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Search(c.pattern, c.type, true), c.lines);
    }
}

TEST_F(ReverseSearchTest, TurnedWordsAgreeWithTheMatcher) {
    // Letter variables capture at their first place; a search of turned
    // words must give exactly what the matcher says of each turned word.
    const std::vector<std::string> words = {
        "NEE",  "EEN",  "TOT",   "BOS",   "SOB",   "KAT",   "ANNA",   "TAAL",   "LAAT",
        "RAAM", "MAAR", "LEVEN", "NEVEL", "KOERS", "STEEK", "REGELS", "IJSBER", "REBSJI"};
    for (const char* pattern : {"&?&", "&$$", "$&&", "&?^&", "-&*&", "*&&", "&$&$"}) {
        SCOPED_TRACE(pattern);
        Lines expected;
        for (const std::string& word : words) {
            std::string normalised = pattern;
            std::int64_t target = 0;
            ASSERT_TRUE(ParsePattern(normalised, SearchType::Sequence, target).valid);
            MatchState state;
            const std::string turned(word.rbegin(), word.rend());
            MatchWord(state, MatchContext{}, SearchType::Sequence, normalised, turned);
            // The line is the word as it stands: the IJ rule looks at that.
            if (state.matched && word.find("IJ") == std::string::npos)
                expected.push_back(word);
        }
        expected.push_back("Totaal: " + std::to_string(expected.size()));
        EXPECT_EQ(Search(pattern, SearchType::Sequence, true), expected);
    }
}

TEST_F(ReverseSearchTest, ReversibleKeepsWordsWhoseReversalIsAWord) {
    EXPECT_EQ(Search("?*", SearchType::Sequence, false, true),
              (Lines{"NEE", "EEN", "TOT", "BOS", "SOB", "ANNA", "TAAL", "LAAT", "RAAM", "MAAR",
                     "LEVEN", "NEVEL", "REBSJI", "Totaal: 13"}));
    // With the pattern and the lengths as always; IJ lines left out as always.
    EXPECT_EQ(Search("?A??", SearchType::Sequence, false, true),
              (Lines{"TAAL", "LAAT", "RAAM", "MAAR", "Totaal: 4"}));
    ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = false; });
    EXPECT_EQ(Search("??????", SearchType::Sequence, false, true),
              (Lines{"IJSBER", "REBSJI", "Totaal: 2"}));
    // Both at once: the pattern read backwards, and the reversal a word.
    EXPECT_EQ(Search("S*", SearchType::Sequence, true, true), (Lines{"BOS", "Totaal: 1"}));
}

TEST_F(ReverseSearchTest, WithinResults) {
    window.lines = {"LEVEN", "NEVEL", "TAAL", "Totaal: 3"};
    SearchSettings options = session.Settings();
    options.patternText = "NEV*";
    options.reverse = true;
    session.OnSearchWithin(options);
    EXPECT_EQ(window.lines, (Lines{"LEVEN", "Doorzoeken gevonden: 1."}));
    window.lines = {"LEVEN", "NEVEL", "TAAL", "Totaal: 3"};
    options.patternText = "?&?&?";
    session.OnSearchWithin(options);
    EXPECT_EQ(window.lines, (Lines{"LEVEN", "NEVEL", "Doorzoeken gevonden: 2."}));
}

}  // namespace
}  // namespace lexikorn
