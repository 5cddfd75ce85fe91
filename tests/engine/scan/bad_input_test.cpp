// SPDX-License-Identifier: GPL-3.0-or-later
// Word files and patterns that no one should feed the program, and what it
// must do with them: finish the search with its status line, or refuse the
// pattern, without crashing and without reading outside its buffers.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "match/match.h"
#include "pattern/search_request.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

constexpr SearchType kAllTypes[] = {
    SearchType::Sequence,     SearchType::Anagram,   SearchType::Set,     SearchType::Subset,
    SearchType::Frequency,    SearchType::Stack,     SearchType::Product, SearchType::Sum,
    SearchType::AnagramMinus, SearchType::Telephone,
};

SearchSettings BoxesFor(std::string pattern, int length, int maxResults = 15000) {
    SearchSettings options;
    options.patternText = std::move(pattern);
    options.maxResults = maxResults;
    options.lengthSelected[length] = true;
    return options;
}

class BadWordFileTest : public ::testing::Test {
  protected:
    BadWordFileTest() : session(window) {
        base = dir.File("W");
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
        ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = false; });
    }

    std::string FileOf(int length) const { return WordFileName(base, length); }

    // The set and switches are the session's, as the dialog keeps them.
    SearchSettings OptionsFor(std::string pattern, int length, int maxResults = 15000) const {
        return SameBoxes(BoxesFor(std::move(pattern), length, maxResults), session.Settings());
    }

    TempDir dir;
    std::string base;
    MemoryWindowServices window;
    SearchSession session;
};

// A word ends for the matcher at its first byte below the blank (signed), and
// the text of a line ends at a zero byte; 0x1A ends the data.
TEST_F(BadWordFileTest, BinaryBytesEndWordsAsTheTextRulesSay) {
    WriteBytes(FileOf(5), std::string("AB\0CD\r\n", 7) + "ABX\x01Y\n" +
                              std::string("\xFF\xFE\0\x01\n", 5) + "AB\r\r\n" + "ABQ\n" + "\x1A" +
                              "ABZ\n");
    ASSERT_EQ(session.OnSearch(OptionsFor("AB*", 5)), SearchOutcome::Completed);
    const std::vector<std::string> expected = {"AB", "ABX\x01Y", "AB\r", "ABQ", "Totaal: 4"};
    EXPECT_EQ(window.lines, expected);
    EXPECT_TRUE(window.messages.empty());
}

// Every byte value in every position, for every search type: the search ends
// with its status line.
TEST_F(BadWordFileTest, RandomBinaryFileEndsEverySearchWithAStatusLine) {
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1664525u + 1013904223u;
        const unsigned char b = static_cast<unsigned char>(x >> 24);
        bytes += static_cast<char>(b == 0x1A ? 'A' : b);  // 0x1A would end the file early
    }
    WriteBytes(FileOf(7), bytes);
    // One pattern per type code, each with the length 7 in its range.
    const char* patterns[] = {"A*",      "AB",   "ABC",  "ABCDEFGH", "11*",
                              "AEIOU 1", "HUIS", "HUIS", "ABCDEFG",  "2233445"};
    for (SearchType type : kAllTypes) {
        const std::string pattern = patterns[static_cast<int>(type)];
        SCOPED_TRACE(pattern);
        SearchSettings options = OptionsFor(pattern, 7, 1000000);
        options.type = type;
        options.anagramMinusCount = type == SearchType::AnagramMinus ? 2 : 0;
        ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);
        ASSERT_FALSE(window.lines.empty());
        EXPECT_EQ(window.lines.back().rfind("Totaal: ", 0), 0u) << window.lines.back();
    }
}

// A line of 10 MB comes in pieces of 299 bytes, each one a word; the message
// pump still sees every 10001st piece, also when no piece can match.
TEST_F(BadWordFileTest, TenMegabyteLineComesInPiecesOf299Bytes) {
    WriteBytes(FileOf(19), std::string(10'000'000, 'A') + "\r\n");
    ASSERT_EQ(session.OnSearch(OptionsFor("A*", 19, 100000)), SearchOutcome::Completed);
    // 10,000,001 bytes after the CR is dropped: 33444 pieces of 299, then 245.
    ASSERT_EQ(window.lines.size(), 33446u);
    EXPECT_EQ(window.lines.front(), std::string(299, 'A'));
    EXPECT_EQ(window.lines[33444], std::string(244, 'A'));
    EXPECT_EQ(window.lines.back(), "Totaal: 33445");
    EXPECT_EQ(window.pumpCount, 3);

    window.pumpCount = 0;
    ASSERT_EQ(session.OnSearch(OptionsFor("*ZZ", 19, 100000)), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, std::vector<std::string>{"Totaal: 0"});
    EXPECT_EQ(window.pumpCount, 3);
}

TEST_F(BadWordFileTest, EmptyFileGivesNoWords) {
    WriteBytes(FileOf(4), "");
    ASSERT_EQ(session.OnSearch(OptionsFor("?*", 4)), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, std::vector<std::string>{"Totaal: 0"});
    EXPECT_EQ(window.progressPosition, 100);
    EXPECT_TRUE(window.messages.empty());
}

// A folder, or a link to one, named like a word file is skipped as a missing
// file is: no message, the other lengths still searched.
TEST_F(BadWordFileTest, FolderInPlaceOfAWordFileIsSkipped) {
    std::filesystem::create_directory(FileOf(5));
    std::filesystem::create_directory_symlink(dir.Path(), FileOf(6));
    WriteBytes(FileOf(7), "HUISJES\r\n");
    EXPECT_EQ(WordFileSize(FileOf(5)), -1);
    WordFileReader reader;
    EXPECT_FALSE(reader.Open(FileOf(5)));

    SearchSettings options = OptionsFor("*S", 5);
    options.lengthSelected[6] = true;
    options.lengthSelected[7] = true;
    ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"HUISJES", "Totaal: 1"}));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(BadWordFileTest, FileWithoutReadPermissionIsSkipped) {
    WriteBytes(FileOf(5), "HUIS5\r\n");
    WriteBytes(FileOf(6), "HUISJE\r\n");
    ::chmod(FileOf(5).c_str(), 0);
    if (std::FILE* probe = std::fopen(FileOf(5).c_str(), "rb")) {
        std::fclose(probe);
        GTEST_SKIP() << "this user reads files without read permission (root)";
    }
    SearchSettings options = OptionsFor("HUIS*", 5);
    options.lengthSelected[6] = true;
    ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"HUISJE", "Totaal: 1"}));
    EXPECT_TRUE(window.messages.empty());
}

// A file that opens but whose first read fails (the kernel answers EIO for the
// unmapped page 0 of /proc/self/mem): the read error ends that file as its end
// would, and the search goes on.
TEST_F(BadWordFileTest, ReadErrorEndsTheFileAsItsEndDoes) {
    std::error_code error;
    std::filesystem::create_symlink("/proc/self/mem", FileOf(5), error);
    if (error || !std::filesystem::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc";
    WriteBytes(FileOf(6), "HUISJE\r\n");
    SearchSettings options = OptionsFor("HUIS*", 5);
    options.lengthSelected[6] = true;
    ASSERT_EQ(session.OnSearch(options), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"HUISJE", "Totaal: 1"}));
    EXPECT_TRUE(window.messages.empty());
}

// Words to try every pattern on: the usual, the empty, the longest piece, and
// all the bytes there are.
std::vector<std::string> AwkwardWords() {
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    return {"",
            "A",
            "AB",
            "HUIS",
            "A B",
            "\xC9\xC9",
            std::string(299, 'A'),
            everyByte,
            std::string("AB\0CD", 5)};
}

std::vector<std::string> PatternsWithByte(unsigned char b) {
    const char c = static_cast<char>(b);
    return {std::string(1, c),   std::string("A") + c + "B",
            std::string(3, c),   std::string("AB") + c + " 5",
            std::string(299, c), std::string("*") + c + "*"};
}

// Straight through ParsePattern and MatchWord: a refused pattern is fine, an
// accepted one holds to its contract.
TEST(BadPatternTest, EveryByteInEveryTypeParsesAndMatchesSafely) {
    std::string ascending;
    std::string descending;
    for (int b = 1; b < 256; ++b) {
        ascending += static_cast<char>(b);
        descending += static_cast<char>(256 - b);
    }
    const std::vector<std::string> words = AwkwardWords();
    for (SearchType type : kAllTypes) {
        for (int b = 0; b < 256; ++b) {
            std::vector<std::string> patterns =
                b == 0 ? std::vector<std::string>{ascending, descending}
                       : PatternsWithByte(static_cast<unsigned char>(b));
            for (const std::string& entered : patterns) {
                SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + ", byte " +
                             std::to_string(b) + ", length " + std::to_string(entered.size()));
                std::string pattern = entered;
                std::int64_t numericTarget = 0;
                const ParseResult result = ParsePattern(pattern, type, numericTarget);
                if (!result.valid)
                    continue;
                ASSERT_LE(2, result.minLength);
                ASSERT_LE(result.minLength, result.maxLength);
                ASSERT_LE(result.maxLength, 19);
                MatchContext context;
                context.numericTarget = numericTarget;
                for (int count = 1; count <= 3; ++count) {
                    context.anagramMinusCount = count;
                    for (const std::string& word : words) {
                        MatchState state;
                        MatchWord(state, context, type, pattern, word);
                        ASSERT_TRUE(state.matched == 0 || state.matched == 1);
                        ASSERT_LE(state.restLetters.View().size(), 299u);
                        ASSERT_LE(state.extraLetters.View().size(), 11u);
                    }
                    if (type != SearchType::AnagramMinus)
                        break;
                }
            }
        }
    }
}

// The same bytes typed into the pattern box: each search either ends with
// "Patroon fout" (the typed text as the message, no list) or with its list.
TEST_F(BadWordFileTest, EveryByteTypedInThePatternEndsInRefusalOrAList) {
    WriteBytes(FileOf(2), "AB\r\nZZ\r\n");
    WriteBytes(FileOf(4), "HUIS\r\n\xC9\xC9\xC9\xC9\r\n");
    for (SearchType type : kAllTypes) {
        for (int b = 1; b < 256; ++b) {
            const std::string typed = std::string("AB") + static_cast<char>(b);
            SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + ", byte " +
                         std::to_string(b));
            SearchSettings options = OptionsFor(typed, 2);
            options.lengthSelected.fill(true);
            options.type = type;
            options.anagramMinusCount = type == SearchType::AnagramMinus ? 1 : 0;
            window.messages.clear();
            const SearchOutcome outcome = session.OnSearch(options);
            if (outcome == SearchOutcome::PatternRefused) {
                ASSERT_EQ(window.messages.size(), 1u);
                EXPECT_EQ(window.messages[0].caption, "Patroon fout");
                EXPECT_EQ(window.messages[0].text, typed);
                EXPECT_TRUE(window.lines.empty());
            } else {
                ASSERT_EQ(outcome, SearchOutcome::Completed);
                ASSERT_FALSE(window.lines.empty());
                EXPECT_EQ(window.lines.back().rfind("Totaal: ", 0), 0u) << window.lines.back();
                EXPECT_TRUE(window.messages.empty());
            }
        }
    }
}

}  // namespace
}  // namespace lexikorn
