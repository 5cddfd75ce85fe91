// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "pump_interrupt.h"
#include "scan/search_session.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;

// Fits every line that does not begin with Q, the empty line included.
constexpr const char* kAnyLine = "-Q*";

class SearchWithinTest : public ::testing::Test {
  protected:
    // No length is ticked: a search within results does not look at them.
    // The switches are the session's, as the dialog keeps them.
    SearchSettings Options(std::string pattern, SearchType type = SearchType::Sequence) const {
        SearchSettings options = SameBoxes({}, session.Settings());
        options.patternText = std::move(pattern);
        options.type = type;
        return options;
    }

    // `count` copies of `line`, then a status line.
    static Lines Repeated(const std::string& line, int count) {
        Lines lines(static_cast<std::size_t>(count), line);
        lines.push_back("Totaal: " + std::to_string(count));
        return lines;
    }

    MemoryWindowServices window;
    SearchSession session{window};
};

TEST_F(SearchWithinTest, RematchesTheLines) {
    struct Case {
        const char* name;
        Lines before;
        const char* pattern;
        SearchType type;
        bool withLength;
        bool upper;
        Lines after;
    };
    const std::vector<Case> cases = {
        {"prefixes dropped",
         {" 4. huis", "12. zonnebloemen", " 5. train", "Totaal: 3"},
         "huis",
         SearchType::Sequence,
         false,
         true,
         {"HUIS", "Doorzoeken gevonden: 1."}},
        {"prefixes renewed",
         {" 4. huis", "12. zonnebloemen", " 5. train", "Totaal: 3"},
         kAnyLine,
         SearchType::Sequence,
         true,
         false,
         {" 4. huis", "12. zonnebloemen", " 5. train", "Doorzoeken gevonden: 3."}},
        {"prefix rule",
         {"A.B", "x5. yz", "1234. X", " 4.", "Totaal: 4"},
         kAnyLine,
         SearchType::Sequence,
         false,
         true,
         {"A.B", "YZ", "1234. X", "", "Doorzoeken gevonden: 4."}},
        {"lower-case lines",
         {"huis", "boot", "Totaal: 2"},
         "h*",
         SearchType::Sequence,
         false,
         true,
         {"HUIS", "Doorzoeken gevonden: 1."}},
        {"decoration is part of the line",
         {"TRAIN - IN", "TREAT - ET", "TAR", "Totaal: 3"},
         "TR*",
         SearchType::Sequence,
         false,
         true,
         {"TRAIN - IN", "TREAT - ET", "Doorzoeken gevonden: 2."}},
        {"decoration counts in the length",
         {" 5. train - in", " 3. tar", "Totaal: 2"},
         kAnyLine,
         SearchType::Sequence,
         true,
         false,
         {"10. train - in", " 3. tar", "Doorzoeken gevonden: 2."}},
        {"decoration takes part in the match",
         {"TRAIN - IN", "TRAIN", "Totaal: 2"},
         "RAT-",
         SearchType::Anagram,
         false,
         true,
         {"TRAIN", "Doorzoeken gevonden: 1."}},
        {"enumeration not expanded",
         {"3+4", "AAP NOOT", "Totaal: 2"},
         "3+4",
         SearchType::Sequence,
         false,
         true,
         {"3+4", "Doorzoeken gevonden: 1."}},
        {"IJ rule after upper-casing",
         {"ijs", "IJS", "aap", "Totaal: 3"},
         kAnyLine,
         SearchType::Sequence,
         false,
         true,
         {"AAP", "Doorzoeken gevonden: 1."}},
        {"no suffix",
         {"HUIS", "BOOT", "Totaal: 2, n = 57"},
         "HUIS",
         SearchType::Sum,
         false,
         true,
         {"HUIS", "Doorzoeken gevonden: 1."}},
        {"empty list",
         {},
         kAnyLine,
         SearchType::Sequence,
         false,
         true,
         {"Doorzoeken gevonden: 0."}},
        {"status line only",
         {"Totaal: 0"},
         kAnyLine,
         SearchType::Sequence,
         false,
         true,
         {"Doorzoeken gevonden: 0."}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        window.lines = test.before;
        ChangeSettings(session, [&](SearchSettings& s) { s.withLength = test.withLength; });
        ChangeSettings(session, [&](SearchSettings& s) { s.upperCaseOutput = test.upper; });
        EXPECT_EQ(session.OnSearchWithin(Options(test.pattern, test.type)),
                  SearchOutcome::Completed);
        EXPECT_EQ(window.lines, test.after);
        EXPECT_EQ(window.progressPosition, 100);
    }
}

TEST_F(SearchWithinTest, FilterSeesTheDecoration) {
    window.lines = {"TRAIN - IN", "TRAIN", "Totaal: 2"};
    auto options = Options("TRAIN*");
    options.withoutLetters = "-";
    session.OnSearchWithin(options);
    EXPECT_EQ(window.lines, (Lines{"TRAIN", "Doorzoeken gevonden: 1."}));
}

TEST_F(SearchWithinTest, LongLineIsMatchedWhole) {
    const std::string line = std::string(199, 'A') + "B";
    window.lines = {line, std::string(160, 'A'), "Totaal: 2"};
    session.OnSearchWithin(Options("*B"));
    EXPECT_EQ(window.lines, (Lines{line, "Doorzoeken gevonden: 1."}));
}

TEST_F(SearchWithinTest, MaximumRemovesAllOldLines) {
    window.lines = Repeated("AAP", 150);
    session.OnSearchWithin(Options("AAP"));
    Lines expected(100, "AAP");
    expected.push_back("Doorzoeken maximum bereikt: 100.");
    EXPECT_EQ(window.lines, expected);
    EXPECT_EQ(window.pumpCount, 0);
}

TEST_F(SearchWithinTest, PumpsEvery200Lines) {
    window.lines = Repeated("AAP", 401);
    auto options = Options("NOOT");
    session.OnSearchWithin(options);
    EXPECT_EQ(window.pumpCount, 2);
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 20000 / 401, 40000 / 401, 100}));
    EXPECT_EQ(window.lines, (Lines{"Doorzoeken gevonden: 0."}));
}

TEST_F(SearchWithinTest, InterruptKeepsTheLineJustFetched) {
    window.lines = Repeated("AAP", 500);
    const testing::InterruptFromPump interrupt(window, session);
    auto options = Options("AAP");
    options.maxResults = 15000;
    session.OnSearchWithin(options);
    ASSERT_TRUE(interrupt.Pressed());
    EXPECT_TRUE(interrupt.SearchingThen());
    EXPECT_FALSE(session.IsSearching());
    Lines expected(201, "AAP");
    expected.push_back("Doorzoeken onderbroken na: 201e.");
    EXPECT_EQ(window.lines, expected);
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 40}));
}

TEST_F(SearchWithinTest, LeavesTheLastFullSearchAlone) {
    testing::TempDir dir;
    const std::string base = dir.File("w");
    testing::WriteWordFileSet(base, {{4, {"BOOT", "BEEK", "BOEK"}}});
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    SearchSettings search = Options("B*");
    for (int n = 2; n <= 19; ++n)
        search.lengthSelected[n] = true;
    session.OnSearch(search);
    session.OnAnagramMinus();
    session.OnAnagramMinus();
    const std::string title = window.title;

    session.SetSortState(2);
    session.OnSearchWithin(Options("BO*"));
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BOEK", "Doorzoeken gevonden: 2."}));
    EXPECT_EQ(session.SavedResults(), (Lines{"BOOT", "BEEK", "BOEK"}));
    EXPECT_EQ(session.Settings().anagramMinusCount, 2);
    EXPECT_EQ(session.SortState(), 0);
    EXPECT_EQ(window.title, title);
    EXPECT_EQ(window.history, (Lines{"B*", "BO*"}));
}

TEST_F(SearchWithinTest, RefusedPatternLeavesTheList) {
    // A search within before it leaves a count of 5.
    window.lines = Repeated("HUIS", 5);
    ASSERT_EQ(session.OnSearchWithin(Options("HUIS")), SearchOutcome::Completed);
    ASSERT_EQ(session.State().resultCount, 5);
    window.lines = {"HUIS", "Totaal: 1"};
    window.history.clear();
    session.SetSortState(1);
    EXPECT_EQ(session.OnSearchWithin(Options("h**s")), SearchOutcome::PatternRefused);
    EXPECT_EQ(window.lines, (Lines{"HUIS", "Totaal: 1"}));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "h**s");
    EXPECT_EQ(window.messages[0].caption, "Patroon fout");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(window.history.empty());
    EXPECT_EQ(session.SortState(), 0);
    EXPECT_EQ(session.State().resultCount, 5);
}

TEST_F(SearchWithinTest, HistoryPrefixRule) {
    window.history = {"ABC"};
    window.lines = {"Totaal: 0"};
    session.OnSearchWithin(Options("ab"));
    EXPECT_EQ(window.history, (Lines{"ABC"}));
    session.OnSearchWithin(Options("abd"));
    EXPECT_EQ(window.history, (Lines{"ABC", "ABD"}));
}

}  // namespace
}  // namespace lexikorn
