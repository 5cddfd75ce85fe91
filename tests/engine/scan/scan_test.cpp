// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fixture.h"
#include "pump_interrupt.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteWordFileSet;

// Every word of letters A to Z, of any length.
constexpr const char* kAnyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class ScanTest : public ::testing::Test {
  protected:
    ScanTest() {
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    }

    // Options as the dialog hands them over; no lengths given means 2 to 19.
    // The set and switches are the session's, as the dialog keeps them.
    SearchSettings Options(std::string pattern, SearchType type = SearchType::Sequence,
                           std::initializer_list<int> lengths = {}) const {
        SearchSettings options = SameBoxes({}, session.Settings());
        options.patternText = std::move(pattern);
        options.type = type;
        if (lengths.size() == 0) {
            for (int n = 2; n <= 19; ++n)
                options.lengthSelected[n] = true;
        } else {
            for (int n : lengths)
                options.lengthSelected[n] = true;
        }
        return options;
    }

    // The same word `count` times in the file of length `length`.
    void WriteRepeated(int length, const std::string& word, int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += word + "\n";
        WriteBytes(WordFileName(base, length), bytes);
    }

    TempDir dir;
    std::string base = dir.File("woorden");
    MemoryWindowServices window;
    SearchSession session{window};
};

TEST_F(ScanTest, ScansTheTickedLengthsInsideTheRangeInOrder) {
    WriteWordFileSet(
        base, {{4, {"BOOT"}}, {5, {"BALEN", "KAPER", "BOTER"}}, {6, {"BANAAN"}}, {7, {"BANANEN"}}});
    EXPECT_EQ(session.OnSearch(Options("B*", SearchType::Sequence, {7, 5})),
              SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (Lines{"BALEN", "BOTER", "BANANEN", "Totaal: 3"}));
    EXPECT_EQ(window.titles,
              (Lines{"Lexikorn - " + base + "05.DOC", "Lexikorn - " + base + "07.DOC"}));
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 100}));
    EXPECT_EQ(session.SavedResults(), (Lines{"BALEN", "BOTER", "BANANEN"}));

    // A pattern of five positions reads only file 05, whatever else is ticked.
    session.OnSearch(Options("B....", SearchType::Sequence, {4, 5, 6, 7}));
    EXPECT_EQ(window.lines, (Lines{"BALEN", "BOTER", "Totaal: 2"}));
    EXPECT_EQ(window.title, "Lexikorn - " + base + "05.DOC");
}

TEST_F(ScanTest, MissingFilesAreSkipped) {
    WriteWordFileSet(base, {{5, {"BOTER"}}});
    session.OnSearch(Options("B*"));
    EXPECT_EQ(window.lines, (Lines{"BOTER", "Totaal: 1"}));
    EXPECT_TRUE(window.messages.empty());

    // A folder where a word file should be is skipped as well.
    std::filesystem::create_directory(WordFileName(base, 6));
    ChangeSettings(session, [&](SearchSettings& s) { s.base = dir.File("leeg"); });
    session.OnSearch(Options("B*"));
    EXPECT_EQ(window.lines, (Lines{"Totaal: 0"}));
    EXPECT_EQ(window.progressPosition, 100);
}

TEST_F(ScanTest, ReadsWordFilesInTextMode) {
    // CR LF, a lone LF, an empty line, a last line without newline, and
    // 0x1A ending the data.
    WriteBytes(WordFileName(base, 4),
               "BOOT\r\nHUIS\n\r\nKAAS\x1A"
               "DOOS\r\n");
    WriteBytes(WordFileName(base, 5), "BOTER\r\nKAPER");
    session.OnSearch(Options(kAnyLetters, SearchType::Set));
    EXPECT_EQ(window.lines, (Lines{"BOOT", "HUIS", "", "KAAS", "BOTER", "KAPER", "Totaal: 6"}));
}

TEST_F(ScanTest, LongLineIsMatchedInPiecesOf299) {
    WriteBytes(WordFileName(base, 19), std::string(310, 'A') + "\r\n");
    session.OnToggleWithLength();
    session.OnSearch(Options(kAnyLetters, SearchType::Set));
    EXPECT_EQ(window.lines,
              (Lines{"299. " + std::string(299, 'A'), "11. " + std::string(11, 'A'), "Totaal: 2"}));
}

TEST_F(ScanTest, MaximumStopsTheScan) {
    struct Case {
        int words;
        Lines lastLines;
    };
    for (const Case& test :
         {Case{99, {"Totaal: 99"}}, Case{100, {"Maximum: 100"}}, Case{150, {"Maximum: 100"}}}) {
        SCOPED_TRACE(test.words);
        // All words in the last file: the 100th fitting word may be its last.
        WriteRepeated(19, "AAP", test.words);
        session.OnSearch(Options("AAP*"));  // lengths 3 to 19: only file 19 exists
        ASSERT_EQ(window.lines.size(), std::min(test.words, 100) + 1u);
        EXPECT_EQ(window.lines.back(), test.lastLines.back());
        EXPECT_EQ(session.State().resultCount, std::min(test.words, 100));
    }
}

TEST_F(ScanTest, MaximumIsReachedOnlyByAddedLines) {
    // IJ lines and filtered words do not count toward the maximum.
    std::string bytes;
    for (int i = 0; i < 150; ++i)
        bytes += "IJS\nAAP\n";
    WriteBytes(WordFileName(base, 3), bytes);
    auto options = Options("...");
    options.maxResults = 100;
    session.OnSearch(options);
    ASSERT_EQ(window.lines.size(), 101u);
    EXPECT_EQ(window.lines.front(), "AAP");
    EXPECT_EQ(window.lines.back(), "Maximum: 100");
}

TEST_F(ScanTest, PumpsEvery10001LinesWithProgress) {
    struct Case {
        int lines;
        int pumps;
    };
    for (const Case& test : {Case{10000, 0}, Case{10001, 1}, Case{25000, 2}}) {
        SCOPED_TRACE(test.lines);
        WriteRepeated(4, "ABCD", test.lines);
        window.pumpCount = 0;
        window.progressPositions.clear();
        auto options = Options("X...");
        session.OnSearch(options);
        EXPECT_EQ(window.pumpCount, test.pumps);
        EXPECT_EQ(window.lines, (Lines{"Totaal: 0"}));
    }
    // 25000 lines of 5 bytes: pumps after 10001 and 20002 lines.
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 40, 80, 100}));
}

TEST_F(ScanTest, ProgressStaysInBoundsWhenFilesChangeDuringTheSearch) {
    WriteRepeated(4, "ABCD", 10001);
    WriteRepeated(5, "ABCDE", 10001);
    WriteRepeated(6, "ABCDEF", 10);
    bool changed = false;
    window.onPump = [&] {
        if (changed)
            return;
        changed = true;
        // File 05 triples after its size was counted; file 06 goes.
        WriteRepeated(5, "ABCDE", 30003);
        std::filesystem::remove(WordFileName(base, 6));
    };
    session.OnSearch(Options("X*"));
    EXPECT_EQ(window.pumpCount, 4);
    for (int position : window.progressPositions) {
        EXPECT_GE(position, 0);
        EXPECT_LE(position, 100);
    }
    EXPECT_EQ(window.progressPositions.back(), 100);
    EXPECT_EQ(window.lines, (Lines{"Totaal: 0"}));
}

TEST_F(ScanTest, InterruptFromThePumpKeepsTheLineJustRead) {
    WriteRepeated(4, "ABCD", 25000);
    WriteRepeated(5, "ABCDE", 10);
    const testing::InterruptFromPump interrupt(window, session);
    auto options = Options("A*");
    options.maxResults = 15000;
    session.OnSearch(options);
    ASSERT_TRUE(interrupt.Pressed());
    EXPECT_TRUE(interrupt.SearchingThen());
    EXPECT_FALSE(session.IsSearching());
    EXPECT_EQ(window.pumpCount, 1);
    ASSERT_EQ(window.lines.size(), 10002u);
    EXPECT_EQ(window.lines.back(), "Onderbroken: 10001e");
    // The bar keeps its last position; file 05 was never opened.
    const int total = 25000 * 5 + 10 * 6;
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 10001 * 5 * 100 / total}));
    EXPECT_EQ(window.titles.size(), 1u);
}

TEST_F(ScanTest, InterruptOutsideASearchChangesNothing) {
    WriteWordFileSet(base, {{4, {"BOOT"}}});
    session.OnInterrupt();
    session.OnSearch(Options("B*"));
    EXPECT_EQ(window.lines, (Lines{"BOOT", "Totaal: 1"}));
}

TEST_F(ScanTest, IJLinesAreLeftOutUnlessSwitchedOff) {
    WriteWordFileSet(base, {{3, {"IJS", "Ijs", "AAP"}}, {4, {"BIJL"}}});
    struct Case {
        bool ij;
        bool upper;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {true, true, {"Ijs", "AAP", "Totaal: 2"}},
        // Lower-cased, Ijs holds "ij" as it would be added.
        {true, false, {"aap", "Totaal: 1"}},
        {false, true, {"IJS", "Ijs", "AAP", "BIJL", "Totaal: 4"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << "ij " << test.ij << " upper " << test.upper);
        ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = test.ij; });
        ChangeSettings(session, [&](SearchSettings& s) { s.upperCaseOutput = test.upper; });
        session.OnSearch(Options("?*"));
        EXPECT_EQ(window.lines, test.lines);
        EXPECT_EQ(session.SavedResults().size(), test.lines.size() - 1);
    }
}

// A list line is looked at 32 bytes at a time for "IJ": pairs at every place
// of lines shorter and longer than that, bare and with their length in front.
TEST_F(ScanTest, IJRuleAtEveryPlaceOfALine) {
    std::string file;
    std::vector<std::string> words;
    for (std::size_t length = 2; length <= 40; ++length) {
        for (const std::string pair : {"IJ", "ij", "Ij", "iJ", "JI", "I", "J"}) {
            for (std::size_t at = 0; at + pair.size() <= length; ++at) {
                std::string word(length, 'A');
                word.replace(at, pair.size(), pair);
                words.push_back(word);
                file += word + "\n";
            }
        }
    }
    WriteBytes(WordFileName(base, 5), file);
    for (const bool withLength : {false, true}) {
        for (const bool upper : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << "with length " << withLength << " upper " << upper);
            Lines expected;
            for (const std::string& word : words) {
                std::string line = word;
                if (!upper) {
                    for (char& c : line)
                        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                }
                if (withLength)
                    line =
                        (word.size() < 10 ? " " : "") + std::to_string(word.size()) + ". " + line;
                if (line.find("IJ") == std::string::npos && line.find("ij") == std::string::npos)
                    expected.push_back(line);
            }
            expected.push_back("Totaal: " + std::to_string(expected.size()));
            ChangeSettings(session, [&](SearchSettings& s) { s.withLength = withLength; });
            ChangeSettings(session, [&](SearchSettings& s) { s.upperCaseOutput = upper; });
            SearchSettings options = Options("?*", SearchType::Sequence, {5});
            options.maxResults = 100000;
            for (const int threads : {1, 2}) {
                SearchSession threaded(window, {.threads = threads, .stretchBytes = 1000});
                threaded.OnSearch(options);
                ASSERT_EQ(window.lines.size(), expected.size()) << threads << " threads";
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(window.lines[i], expected[i])
                        << "line " << i << ", " << threads << " threads";
            }
        }
    }
}

TEST_F(ScanTest, LengthPrefixAndCase) {
    WriteWordFileSet(base, {{4, {"HUIS"}}, {12, {"ZONNEBLOEMEN"}}});
    session.OnToggleWithLength();
    session.OnToggleCase();
    session.OnSearch(Options("?*"));
    EXPECT_EQ(window.lines, (Lines{" 4. huis", "12. zonnebloemen", "Totaal: 2"}));
    EXPECT_EQ(session.SavedResults(), (Lines{" 4. huis", "12. zonnebloemen"}));

    session.OnToggleCase();
    session.OnToggleWithLength();
    session.OnSearch(Options("?*"));
    EXPECT_EQ(window.lines, (Lines{"HUIS", "ZONNEBLOEMEN", "Totaal: 2"}));
}

TEST_F(ScanTest, DecorationsShowLeftOverLetters) {
    WriteWordFileSet(base, {{3, {"TAR", "TAN"}},
                            {4, {"NAAN"}},
                            {5, {"TRAIN", "TREAT", "MOUSE", "HOUSE", "MOUSY", "BANAL", "HOUS"}}});
    struct Case {
        const char* pattern;
        SearchType type;
        int anagramClicks;
        bool withLength;
        bool upper;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"rat",
         SearchType::Anagram,
         0,
         false,
         true,
         {"TAR", "TRAIN - IN", "TREAT - ET", "Totaal: 3"}},
        // The number is the bare word's length; the decoration is cased too.
        {"RAT",
         SearchType::Anagram,
         0,
         true,
         false,
         {" 3. tar", " 5. train - in", " 5. treat - et", "Totaal: 3"}},
        // HOUS lacks E but has no rest letters: it stays bare.
        {"HOUSE", SearchType::AnagramMinus, 1, false, true, {"MOUSE - M + H", "HOUS", "Totaal: 2"}},
        {"HOUSE", SearchType::AnagramMinus, 2, false, true, {"MOUSY - MY + HE", "Totaal: 1"}},
        {"BANANA", SearchType::Subset, 0, false, true, {"NAAN + BA", "Totaal: 1"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pattern);
        ChangeSettings(session, [&](SearchSettings& s) { s.anagramMinusCount = 0; });
        for (int i = 0; i < test.anagramClicks; ++i)
            session.OnAnagramMinus();
        ChangeSettings(session, [&](SearchSettings& s) { s.withLength = test.withLength; });
        ChangeSettings(session, [&](SearchSettings& s) { s.upperCaseOutput = test.upper; });
        session.OnSearch(Options(test.pattern, test.type));
        EXPECT_EQ(window.lines, test.lines);
    }
}

TEST_F(ScanTest, FilterLooksAtTheBareWord) {
    WriteWordFileSet(base, {{5, {"TRAIN", "TREAT", "TRAMS"}}});
    struct Case {
        const char* with;
        const char* without;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"", "", {"TRAIN - IN", "TREAT - ET", "TRAMS - MS", "Totaal: 3"}},
        {"I", "", {"TRAIN - IN", "Totaal: 1"}},
        {"II", "", {"TRAIN - IN", "Totaal: 1"}},  // a letter twice asks for one
        {"", "E", {"TRAIN - IN", "TRAMS - MS", "Totaal: 2"}},
        {"", "-", {"TRAIN - IN", "TREAT - ET", "TRAMS - MS", "Totaal: 3"}},  // not the decoration
        {"", " ", {"TRAIN - IN", "TREAT - ET", "TRAMS - MS", "Totaal: 3"}},
        {"M", "E", {"TRAMS - MS", "Totaal: 1"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "with '" << test.with << "' without '" << test.without << "'");
        auto options = Options("RAT", SearchType::Anagram);
        options.withLetters = test.with;
        options.withoutLetters = test.without;
        session.OnSearch(options);
        EXPECT_EQ(window.lines, test.lines);
    }
}

TEST_F(ScanTest, StatusLineSuffixes) {
    WriteWordFileSet(base, {{4, {"HUIS", "BALK", "CALL", "CALM"}}});
    struct Case {
        const char* pattern;
        SearchType type;
        int maxResults;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"HUIS", SearchType::Product, 100, {"HUIS", "Totaal: 1, n = 28728"}},
        {"28728", SearchType::Product, 100, {"HUIS", "Totaal: 1, n = 28728"}},
        {"huis", SearchType::Sum, 100, {"HUIS", "Totaal: 1, n = 57"}},
        // Past 2^63 the product wraps and shows as a negative number.
        {"ZZZZZZZZZZZZZZZ", SearchType::Product, 100, {"Totaal: 0, n = -1394368421843271680"}},
        {"CALL", SearchType::Telephone, 100, {"BALK", "CALL", "Totaal: 2, n = 2255"}},
        {"2255", SearchType::Telephone, 1, {"BALK", "Maximum: 1, n = 2255"}},
        {"HUIS", SearchType::Anagram, 100, {"HUIS", "Totaal: 1"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pattern);
        auto options = Options(test.pattern, test.type);
        options.maxResults = test.maxResults;
        EXPECT_EQ(session.OnSearch(options), SearchOutcome::Completed);
        EXPECT_EQ(window.lines, test.lines);
    }
}

// A time limit stops a search as "&Onderbreek" does, with its own status
// line: the plain search, the ranked one (whose inner search must hear of it)
// and the search within the list.
TEST_F(ScanTest, ATimeLimitKeepsTheLinesFoundSoFar) {
    WriteRepeated(4, "HUIS", 25000);
    window.onPump = [&] { session.OnTimeLimit(); };
    auto options = Options("HUIS");
    options.maxResults = 30000;
    session.OnSearch(options);
    ASSERT_EQ(window.lines.size(), 10002u);
    EXPECT_EQ(window.lines.back(), "Tijdslimiet: 10001");
    EXPECT_EQ(session.State().timedOut, 1);
    EXPECT_EQ(session.State().userInterrupted, 0);

    window.lines.clear();
    session.OnSearchRanked(options, nullptr);
    ASSERT_EQ(window.lines.size(), 10002u);
    EXPECT_EQ(window.lines.back(), "Tijdslimiet: 10001");

    // Within the list the window is pumped before the 201st line.
    window.lines.assign(1000, "HUIS");
    window.lines.push_back("Totaal: 1000");
    session.OnSearchWithin(options);
    ASSERT_EQ(window.lines.size(), 202u);
    EXPECT_EQ(window.lines.back(), "Tijdslimiet: 201");
}

TEST_F(ScanTest, StatusSuffixAfterAnInterrupt) {
    WriteRepeated(4, "HUIS", 10001);
    window.onPump = [&] { session.OnInterrupt(); };
    auto options = Options("HUIS", SearchType::Sum);
    options.maxResults = 15000;
    session.OnSearch(options);
    ASSERT_EQ(window.lines.size(), 10002u);
    EXPECT_EQ(window.lines.back(), "Onderbroken: 10001e, n = 57");
}

TEST_F(ScanTest, RefusedPatternLeavesAnEmptyList) {
    WriteWordFileSet(base, {{4, {"BOOT"}}});
    session.OnSearch(Options("B*"));
    ASSERT_EQ(window.lines.size(), 2u);
    const auto history = window.history;
    session.SetSortState(2);
    // The count of the search before, which a refused pattern leaves.
    ASSERT_EQ(session.State().resultCount, 1);

    EXPECT_EQ(session.OnSearch(Options("b**t")), SearchOutcome::PatternRefused);
    EXPECT_TRUE(window.lines.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "b**t");  // as typed
    EXPECT_EQ(window.messages[0].caption, "Patroon fout");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.history, history);
    EXPECT_TRUE(session.SavedResults().empty());
    EXPECT_EQ(session.SortState(), 0);
    EXPECT_EQ(session.State().resultCount, 1);
    EXPECT_FALSE(session.IsSearching());
}

TEST_F(ScanTest, NoWordFileSetKeepsTheList) {
    WriteWordFileSet(base, {{4, {"BOOT"}}});
    session.OnSearch(Options("B*"));
    session.SetSortState(3);
    ChangeSettings(session, [&](SearchSettings& s) { s.base.clear(); });
    EXPECT_EQ(session.OnSearch(Options("B*")), SearchOutcome::NoWordFileSet);
    EXPECT_EQ(window.lines, (Lines{"BOOT", "Totaal: 1"}));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "Specificeer woordbestand");
    EXPECT_EQ(window.messages[0].caption, "Fout");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(session.SavedResults().empty());
    EXPECT_EQ(session.SortState(), 0);
    EXPECT_FALSE(session.IsSearching());
}

TEST_F(ScanTest, HistoryTakesNewPatternsOnly) {
    struct Case {
        const char* typed;
        SearchType type;
        Lines history;
    };
    const std::vector<Case> cases = {
        {"abc*", SearchType::Sequence, {"ABC*"}},
        {"AB", SearchType::Sequence, {"ABC*"}},                     // ABC* begins with it
        {"ab", SearchType::Anagram, {"ABC*"}},                      // whatever the type
        {"AA", SearchType::Sequence, {"AA", "ABC*"}},               // kept sorted
        {"3+4", SearchType::Sequence, {"...@....", "AA", "ABC*"}},  // expanded
        {"3+4", SearchType::Anagram, {"...@....", "3+4", "AA", "ABC*"}},
        {"HUIS 4 6", SearchType::Product, {"...@....", "3+4", "AA", "ABC*", "HUIS 4 6"}},
        {"b**", SearchType::Sequence, {"...@....", "3+4", "AA", "ABC*", "HUIS 4 6"}},  // refused
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        session.OnSearch(Options(test.typed, test.type));
        EXPECT_EQ(window.history, test.history);
    }
}

TEST_F(ScanTest, EnumerationFindsWordGroups) {
    WriteWordFileSet(base, {{8, {"AAP NOOT", "AAPJNOOT", "AAP  OOT"}}});
    session.OnSearch(Options("3+4"));
    EXPECT_EQ(window.lines, (Lines{"AAP NOOT", "Totaal: 1"}));
}

TEST_F(ScanTest, AnagramMinusCountCyclesAndResets) {
    WriteWordFileSet(base, {{5, {"MOUSE"}}});
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i)
        counts.push_back(session.OnAnagramMinus());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));

    session.OnSearch(Options("HOUSE", SearchType::AnagramMinus));
    EXPECT_EQ(window.lines, (Lines{"MOUSE - M + H", "Totaal: 1"}));
    EXPECT_EQ(session.Settings().anagramMinusCount, 1);

    session.OnAnagramMinus();
    session.OnSearch(Options("b**"));  // refused: the count stays
    EXPECT_EQ(session.Settings().anagramMinusCount, 2);
    ChangeSettings(session, [&](SearchSettings& s) { s.base.clear(); });
    session.OnSearch(Options("M*"));  // no word-file set: the count stays
    EXPECT_EQ(session.Settings().anagramMinusCount, 2);
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });

    session.OnSearch(Options("M*"));
    EXPECT_EQ(session.Settings().anagramMinusCount, 0);
    EXPECT_EQ(session.OnAnagramMinus(), 1);
}

TEST_F(ScanTest, SavedResultsAreKeptOnlyWhenAsked) {
    WriteWordFileSet(base, {{4, {"BOOT", "BIJT", "BEEK"}}});
    session.OnSearch(Options("B..."));
    EXPECT_EQ(session.SavedResults(), (Lines{"BOOT", "BEEK"}));
    SearchSession unkept(window, {.keepSavedResults = false});
    unkept.OnSearch(Options("B..."));
    EXPECT_TRUE(unkept.SavedResults().empty());
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BEEK", "Totaal: 2"}));
}

TEST_F(ScanTest, AcceptResultComparesBytes) {
    SearchSettings options;
    options.withLetters = "AB";
    options.withoutLetters = "\xE9";
    EXPECT_TRUE(SearchSession::AcceptResult(options, "BAAN"));
    EXPECT_FALSE(SearchSession::AcceptResult(options, "BEEN"));
    EXPECT_FALSE(SearchSession::AcceptResult(options, "CAF\xE9 AB"));
    EXPECT_FALSE(SearchSession::AcceptResult(options, "baan"));
    EXPECT_TRUE(SearchSession::AcceptResult(SearchSettings{}, ""));
}

// The filter made once per search answers as a letter-by-letter look-up in
// the text would, for boxes of any length.
TEST(ResultFilterTest, AnswersAsTheBoxesSay) {
    struct Row {
        std::string with;
        std::string without;
        std::string text;
        bool accepted;
    };
    const std::string allLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string longWith;
    for (int i = 0; i < 299; ++i)
        longWith += allLetters[static_cast<std::size_t>(i) % 3];
    const Row rows[] = {
        {"", "", "", true},
        {"", "", "ANYTHING", true},
        {"AAB", "", "BA", true},  // a repeated "Met:" letter is needed once
        {"AB", "", "AAAA", false},
        {"", "XYZ", "HUIS", true},
        {"", "XYZ", "HUIZEN", false},
        {"A", "A", "A", false},  // in both boxes: no text passes
        {"A", "A", "B", false},
        {"\xE9", "", "CAF\xE9", true},
        {"", "\xE9", "CAF\xE9", false},
        {"", "\x01",
         "A\x01"
         "B",
         false},
        {longWith, "", "CBA", true},
        {longWith, "", "CB", false},
        {allLetters, "", allLetters, true},
        {"", allLetters, "123 456", true},
        {"", allLetters, "123 Z", false},
    };
    for (const Row& row : rows) {
        SearchSettings options;
        options.withLetters = row.with;
        options.withoutLetters = row.without;
        SCOPED_TRACE(row.with.substr(0, 20) + " / " + row.without.substr(0, 20) + " / " + row.text);
        EXPECT_EQ(ResultFilter(options)(row.text), row.accepted);
        EXPECT_EQ(SearchSession::AcceptResult(options, row.text), row.accepted);
    }
}

}  // namespace
}  // namespace lexikorn
