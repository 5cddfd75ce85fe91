// SPDX-License-Identifier: GPL-3.0-or-later
// A search on several threads lists exactly what it lists on one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "printable.h"
#include "pump_interrupt.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"
#include "text/ij_square.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::TempDir;
using testing::WriteBytes;

// Word files of every length with what word files hold in the wild: CR LF
// and LF, empty lines, lines of hundreds of bytes, bytes from 0x80 up,
// blanks, control bytes and NULs, a 0x1A that ends a file's data early and
// a last line without newline.
void WriteMixedWordFiles(const std::string& base) {
    std::mt19937 random(4242);
    const std::string letters = "AEINRSTIJKLO";
    for (int length = 2; length <= 19; ++length) {
        std::string bytes;
        const int lines = 20 + static_cast<int>(random() % 80);
        for (int line = 0; line < lines; ++line) {
            const unsigned kind = random() % 100;
            std::size_t size = static_cast<std::size_t>(length);
            if (kind < 3)
                size = 250 + random() % 500;
            else if (kind < 6)
                size = random() % 4;
            if (kind >= 6 && kind < 30) {
                // Near-anagrams of one another, so that the letter-count
                // searches find something.
                std::string word = std::string("RASTEINKLOAERSTNIKLO").substr(0, size);
                std::shuffle(word.begin(), word.end(), random);
                word[random() % size] = letters[random() % letters.size()];
                bytes += word;
                bytes += "\n";
                continue;
            }
            for (std::size_t i = 0; i < size; ++i) {
                const unsigned odd = random() % 60;
                if (odd == 0)
                    bytes += static_cast<char>(0x80 + random() % 128);
                else if (odd == 1)
                    bytes += ' ';
                else if (odd == 2)
                    bytes += static_cast<char>(random() % 0x20 == '\n' ? 1 : random() % 0x20);
                else
                    bytes += letters[random() % letters.size()];
            }
            bytes += random() % 3 == 0 ? "\r\n" : "\n";
        }
        if (length == 7)
            bytes.insert(bytes.size() / 2, "\x1A");
        if (length == 19)
            bytes += "AEIN";  // no newline
        WriteBytes(WordFileName(base, length), bytes);
    }
}

struct Search {
    const char* name;
    SearchType type;
    std::string pattern;
    int maxResults = 1'000'000;
    std::string withLetters;
    std::string withoutLetters;
};

SearchSettings OptionsOf(const Search& search) {
    SearchSettings options;
    options.patternText = search.pattern;
    options.type = search.type;
    options.maxResults = search.maxResults;
    options.withLetters = search.withLetters;
    options.withoutLetters = search.withoutLetters;
    for (int n = 2; n <= 19; ++n)
        options.lengthSelected[static_cast<std::size_t>(n)] = true;
    return options;
}

// What a search leaves: the list, the lines kept for "Vorige", the count.
struct Outcome {
    Lines lines;
    Lines saved;
    int resultCount = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome SearchOn(const std::string& base, const Search& search, int threads,
                 std::int64_t stretchBytes, std::int64_t partBytes, bool lowerCase, bool withLength,
                 bool keepIJ, bool ijSquare = false) {
    MemoryWindowServices window;
    SearchSession session(
        window, {.threads = threads, .stretchBytes = stretchBytes, .partBytes = partBytes});
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    ChangeSettings(session, [&](SearchSettings& s) { s.ijSquare = ijSquare; });
    if (lowerCase)
        session.OnToggleCase();
    if (withLength)
        session.OnToggleWithLength();
    if (keepIJ)
        session.OnToggleIJ();
    if (search.type == SearchType::AnagramMinus)
        session.OnAnagramMinus();
    session.OnSearch(SameBoxes(OptionsOf(search), session.Settings()));
    return {window.lines, session.SavedResults(), session.State().resultCount};
}

TEST(ScanThreadsTest, ListsWhatOneThreadLists) {
    TempDir dir;
    const std::string base = dir.File("woorden");
    WriteMixedWordFiles(base);
    const std::vector<Search> searches = {
        {"every word", SearchType::Sequence, "?*", 1'000'000, "", ""},
        {"a few", SearchType::Sequence, "*A*E*", 1'000'000, "", ""},
        {"suffix", SearchType::Sequence, "*NS", 1'000'000, "", ""},
        {"variables", SearchType::Sequence, "*&*$*&*", 1'000'000, "", ""},
        {"negated", SearchType::Sequence, "-*A*", 1'000'000, "", ""},
        {"filtered", SearchType::Sequence, "?*", 1'000'000, "AE", "K"},
        {"maximum of one", SearchType::Sequence, "?*", 1, "", ""},
        {"maximum inside a stretch", SearchType::Sequence, "*N*", 37, "", ""},
        {"anagram with rest", SearchType::Anagram, "AEN-", 1'000'000, "", ""},
        {"anagram-1", SearchType::AnagramMinus, "RAST", 1'000'000, "", ""},
        {"subset", SearchType::Subset, "AEINRSTKLO", 1'000'000, "", ""},
        {"frequency", SearchType::Frequency, "2*", 1'000'000, "", ""},
        {"set", SearchType::Set, "AEINRST", 1'000'000, "", ""},
        {"sum", SearchType::Sum, "40", 1'000'000, "", ""},
    };
    for (const Search& search : searches) {
        for (const bool decorated : {false, true}) {
            SCOPED_TRACE(std::string(search.name) + (decorated ? ", decorated" : ""));
            const Outcome one = SearchOn(base, search, 1, 256 * 1024, std::int64_t{1} << 20,
                                         decorated, decorated, decorated);
            ASSERT_GE(one.lines.size(), 2u) << "the fixture must give this search something";
            // Stretches that start and end anywhere; lines handed over in
            // parts of one line (16 bytes), a few, or whole stretches.
            struct Split {
                int threads;
                std::int64_t stretchBytes;
                std::int64_t partBytes;
            };
            for (const auto [threads, stretchBytes, partBytes] :
                 {Split{3, 7, std::int64_t{1} << 20}, Split{2, 64, 16}, Split{3, 300, 100},
                  Split{2, 4096, std::int64_t{1} << 20}, Split{2, std::int64_t{1} << 20, 16},
                  Split{3, std::int64_t{1} << 20, 300}}) {
                const Outcome many = SearchOn(base, search, threads, stretchBytes, partBytes,
                                              decorated, decorated, decorated);
                EXPECT_TRUE(many == one)
                    << threads << " threads, stretches of " << stretchBytes << ", parts of "
                    << partBytes << ": lines " << many.lines.size() << " against "
                    << one.lines.size() << ", last " << testing::Printable(many.lines.back())
                    << " against " << testing::Printable(one.lines.back());
            }
        }
    }
}

// A Volgorde search that costs more than its bytes takes threads before the
// files hold two stretches for each, with smaller stretches. Told so here by
// a sample that any time exceeds.
TEST(ScanThreadsTest, ACostlySearchOfFewStretchesListsWhatOneThreadLists) {
    TempDir dir;
    const std::string base = dir.File("woorden");
    WriteMixedWordFiles(base);
    std::int64_t bytes = 0;
    for (int n = 2; n <= 19; ++n) {
        std::error_code error;
        const auto size = std::filesystem::file_size(WordFileName(base, n), error);
        bytes += error ? 0 : static_cast<std::int64_t>(size);
    }
    const std::vector<Search> searches = {
        {"variables", SearchType::Sequence, "*&*$*&*", 1'000'000, "", ""},
        {"every word", SearchType::Sequence, "?*", 1'000'000, "", ""},
        {"maximum inside a stretch", SearchType::Sequence, "*&*&*", 37, "", ""},
        {"not a Volgorde search", SearchType::Subset, "AEINRSTKLO", 1'000'000, "", ""},
    };
    for (const Search& search : searches) {
        SCOPED_TRACE(search.name);
        const Outcome one =
            SearchOn(base, search, 1, bytes / 3, std::int64_t{1} << 20, false, false, false);
        ASSERT_GE(one.lines.size(), 2u) << "the fixture must give this search something";
        for (const std::int64_t stretchBytes : {bytes / 3, bytes / 5}) {
            MemoryWindowServices window;
            SearchSession session(window, {.threads = 8,
                                           .stretchBytes = stretchBytes,
                                           .threadsPayAfter = std::chrono::nanoseconds{0},
                                           .partBytes = 64});
            ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
            session.OnSearch(SameBoxes(OptionsOf(search), session.Settings()));
            EXPECT_EQ(window.lines, one.lines) << "stretches of " << stretchBytes;
            EXPECT_EQ(session.State().resultCount, one.resultCount);
        }
    }
}

// With IJ in one square the lines are read from the set's sibling, and each
// square goes out as IJ, however the lines reach the list.
TEST(ScanThreadsTest, TheIJSquareListsWhatOneThreadLists) {
    TempDir dir;
    const std::string base = dir.File("woorden");
    WriteMixedWordFiles(IjSquareBase(base));
    for (int length = 2; length <= 19; ++length) {
        std::string bytes = testing::ReadBytes(WordFileName(IjSquareBase(base), length));
        ToIjSquares(bytes);
        WriteBytes(WordFileName(IjSquareBase(base), length), bytes);
    }
    const std::vector<Search> searches = {
        {"every word", SearchType::Sequence, "?*", 1'000'000, "", ""},
        {"a square", SearchType::Sequence, "*IJ*", 1'000'000, "", ""},
        {"anagram with rest", SearchType::Anagram, "IJN-", 1'000'000, "", ""},
        {"subset", SearchType::Subset, "AEIJNRSTKLO", 1'000'000, "", ""},
    };
    for (const Search& search : searches) {
        for (const bool decorated : {false, true}) {
            SCOPED_TRACE(std::string(search.name) + (decorated ? ", decorated" : ""));
            const Outcome one = SearchOn(base, search, 1, 256 * 1024, std::int64_t{1} << 20,
                                         decorated, decorated, false, true);
            const std::string square = decorated ? "ij" : "IJ";
            EXPECT_TRUE(std::any_of(one.lines.begin(), one.lines.end(), [&](const auto& line) {
                return line.find(square) != std::string::npos;
            })) << "the fixture must give the square something";
            for (const auto& line : one.lines)
                ASSERT_EQ(line.find(kIjSquare), std::string::npos) << testing::Printable(line);
            EXPECT_EQ(one.saved, Lines(one.lines.begin(), one.lines.end() - 1));
            for (const auto& [threads, stretchBytes, partBytes] :
                 {std::tuple{3, std::int64_t{7}, std::int64_t{1} << 20},
                  std::tuple{2, std::int64_t{64}, std::int64_t{16}}}) {
                const Outcome many = SearchOn(base, search, threads, stretchBytes, partBytes,
                                              decorated, decorated, false, true);
                EXPECT_TRUE(many == one) << threads << " threads, stretches of " << stretchBytes;
            }
        }
    }
}

TEST(ScanThreadsTest, InterruptFromThePumpEndsTheList) {
    TempDir dir;
    const std::string base = dir.File("woorden");
    WriteMixedWordFiles(base);
    MemoryWindowServices window;
    SearchSession session(window, {.threads = 2, .stretchBytes = 100});
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    const testing::InterruptFromPump interrupt(window, session, 5);
    session.OnSearch(
        SameBoxes(OptionsOf({"every word", SearchType::Sequence, "?*", 1'000'000, "", ""}),
                  session.Settings()));
    const int listed = static_cast<int>(window.lines.size()) - 1;
    EXPECT_EQ(window.pumpCount, 5);
    EXPECT_TRUE(interrupt.SearchingThen());
    EXPECT_EQ(window.lines.back(), "Onderbroken: " + std::to_string(listed) + "e");
    EXPECT_EQ(session.State().resultCount, listed);
    EXPECT_FALSE(session.IsSearching());
}

}  // namespace
}  // namespace lexikorn
