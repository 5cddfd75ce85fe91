// SPDX-License-Identifier: GPL-3.0-or-later
// Counts and ranking by use: the count file, the bounded ranking, ranked
// searches over a word-file set and ranked multi-word anagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "fixture.h"
#include "rank/count_table.h"
#include "rank/ranked_anagrams.h"
#include "rank/ranked_search.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteWordFileSet;

SearchSettings Boxes(std::string pattern, int maxResults, SearchType type = SearchType::Sequence) {
    SearchSettings options;
    options.patternText = std::move(pattern);
    options.type = type;
    options.maxResults = maxResults;
    for (int n = 2; n <= 19; ++n)
        options.lengthSelected[n] = true;
    return options;
}

// The lines of a stable sort by descending count, as ranking must give them.
Lines StableRanked(const Lines& lines, const std::map<std::string, std::uint64_t>& counts) {
    // Each count is looked up once and kept beside its line, so the comparator needs no map
    // access.
    std::vector<std::pair<std::uint64_t, std::string>> keyed;
    for (const std::string& line : lines) {
        // RankWord reduces a decorated line such as " 5. brood" to BROOD, the form in which the
        // map holds its keys. A word without an entry counts 0 and so sorts behind the counted
        // ones.
        const auto found = counts.find(RankWord(line));
        keyed.emplace_back(found == counts.end() ? 0 : found->second, line);
    }
    // The comparator looks at the count alone. Comparing the text too would break ties
    // alphabetically, while ranking must leave them in the order of the search.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Lines ranked;
    for (auto& [count, line] : keyed)
        ranked.push_back(std::move(line));
    return ranked;
}

using Counts = std::vector<std::pair<std::string, std::uint64_t>>;

// A count file as the first version wrote it: no index, words ascending,
// word files hashed the older way; without `times` as the oldest writer,
// which kept no times.
std::string FirstVersionFile(const std::string& base, const Counts& words, bool times) {
    std::string text = "LEXIKORN-TELLINGEN 1\n";
    for (int length = 2; length <= 19; ++length) {
        const WordFileStamp stamp = StampWordFile(WordFileName(base, length), StampHash::Chained);
        char line[96];
        std::snprintf(line, sizeof line, "BESTAND %02d %lld %016llx", length,
                      static_cast<long long>(stamp.size),
                      static_cast<unsigned long long>(stamp.hash));
        text += line;
        if (times)
            text += " 1799126260989027334";
        text += '\n';
    }
    text += "WOORDEN " + std::to_string(words.size()) + "\n";
    for (const auto& [word, count] : words)
        text += word + '\t' + std::to_string(count) + '\n';
    return text + "EINDE\n";
}

// A count file as the second version's writer made it for CountFileTest's set
// (BAAN 3, BOOM 7, BOTER 120): the times of the word files it was made from,
// hashes of the older kind and an index of 16 slots.
std::string SecondVersionFile() {
    std::string text = "LEXIKORN-TELLINGEN 2\n";
    for (int length = 2; length <= 19; ++length) {
        char line[64];
        std::snprintf(line, sizeof line, "BESTAND %02d -1 0000000000000000 -1\n", length);
        text += line;
    }
    text.replace(text.find("BESTAND 04 -1 0000000000000000 -1"), 33,
                 "BESTAND 04 18 bdd628e945260de1 1799126260989027334");
    text.replace(text.find("BESTAND 05 -1 0000000000000000 -1"), 33,
                 "BESTAND 05 14 3b8d997b88d7dd3f 1799126260989027334");
    text += "WOORDEN 3\nINDEX 4 736 fc24c0b4ef574a83\nBAAN\t3\nBOOM\t7\nBOTER\t120\nEINDE\n";
    const std::string slots =
        "0000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000d002000055af030d0000000000000000"
        "c90200003296cfb2c2020000e44e588b00000000000000000000000000000000";
    for (std::size_t at = 0; at < slots.size(); at += 2)
        text += static_cast<char>(std::stoi(slots.substr(at, 2), nullptr, 16));
    return text;
}

class CountFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteWordFileSet(base, {{4, {"BOOT", "BOOM", "BAAN"}}, {5, {"BOTER", "BALEN"}}});
    }
    bool Write(Counts counts) {
        std::string error;
        const bool written = WriteCountFile(base, std::move(counts), error);
        EXPECT_TRUE(written) << error;
        return written;
    }

    // Must stay declared before base, whose initializer calls dir.File; members are initialized in
    // order of declaration.
    TempDir dir;
    std::string base = dir.File("woorden");
};

TEST_F(CountFileTest, LoadsWhatWasWrittenAndCountsZeroForTheRest) {
    ASSERT_TRUE(Write({{"BOOM", 7}, {"BOTER", 120}, {"BAAN", 3}}));
    // Nothing is left beside the set but the count file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    const std::string written = ReadBytes(CountFileName(base));
    const std::string first =
        FirstVersionFile(base, {{"BAAN", 3}, {"BOOM", 7}, {"BOTER", 120}}, true);
    const struct {
        const char* what;
        std::string file;
        CountFileMemory memory;
    } cases[] = {
        {"read", written, CountFileMemory::Read},
        {"mapped", written, CountFileMemory::Mapped},
        {"second version", SecondVersionFile(), CountFileMemory::Read},
        {"second version, mapped", SecondVersionFile(), CountFileMemory::Mapped},
        {"first version", first, CountFileMemory::Read},
        {"first version, mapped", first, CountFileMemory::Mapped},
    };
    for (const auto& c : cases) {
        WriteBytes(CountFileName(base), c.file);
        const CountLoad load = LoadCountTable(base, c.memory);
        ASSERT_EQ(load.state, CountLoadState::Loaded) << c.what << ": " << load.message;
        EXPECT_EQ(load.table->Count("BOTER"), 120u) << c.what;
        EXPECT_EQ(load.table->Count("BOOM"), 7u) << c.what;
        EXPECT_EQ(load.table->Count("BAAN"), 3u) << c.what;
        EXPECT_EQ(load.table->Count("BOOT"), 0u) << c.what;
        EXPECT_EQ(load.table->Count("BOO"), 0u) << c.what;
        EXPECT_EQ(load.table->Count("BOOMS"), 0u) << c.what;
        EXPECT_EQ(load.table->Count(""), 0u) << c.what;
        EXPECT_EQ(load.table->Size(), 3u) << c.what;
        // A result line is looked up by its word, in capitals.
        EXPECT_EQ(load.table->CountOfLine(" 5. boter - ab"), 120u) << c.what;
        EXPECT_EQ(load.table->CountOfLine("Boom"), 7u) << c.what;
        // Looked up together, more lines than are fetched side by side.
        const std::string_view kinds[] = {"BOTER", " 4. boom", "BOOT", "", "BAAN - X"};
        std::vector<std::string_view> lines;
        for (int i = 0; i < 40; ++i)
            lines.push_back(kinds[i % 5]);
        std::vector<std::uint64_t> together(lines.size());
        load.table->CountLines(lines, together);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(together[i], load.table->CountOfLine(lines[i])) << c.what << ": " << lines[i];
        EXPECT_EQ(together[0] + together[1] + together[4], 130u) << c.what;
    }
}

TEST_F(CountFileTest, ACountFileOfWordFilesThatChangedSinceIsStale) {
    ASSERT_TRUE(Write({{"BOOM", 7}}));
    // The same size, other words: only the contents tell.
    WriteBytes(WordFileName(base, 4), "BOOT\r\nBOEM\r\nBAAN\r\n");
    CountLoad load = LoadCountTable(base);
    EXPECT_EQ(load.state, CountLoadState::Stale);
    // A stale table is withheld altogether, so old counts cannot be used by ignoring the state.
    EXPECT_FALSE(load.table.has_value());
    EXPECT_NE(load.message.find("woorden04.DOC"), std::string::npos) << load.message;

    // A word file that was missing when the counts were made and is there now.
    ASSERT_TRUE(Write({{"BOOM", 7}}));
    // The counts were written anew just before this, so the changed file of length 4 matches its
    // stamp again and only the new file of length 9 can make the load Stale.
    WriteWordFileSet(base, {{9, {"BOOMGAARD"}}});
    EXPECT_EQ(LoadCountTable(base).state, CountLoadState::Stale);
}

void SetTime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Freshness is the word files' contents alone: no time is kept, so a set
// copied, installed or touched keeps its counts and any edit loses them,
// whatever the times say; in every version of the count file.
TEST_F(CountFileTest, TheWordFilesContentsDecideWhetherTheCountsFitTimesDoNot) {
    const std::string file = WordFileName(base, 4);
    const std::string original = ReadBytes(file);
    const std::string sameSize = "BOOT\r\nBOEM\r\nBAAN\r\n";
    ASSERT_EQ(sameSize.size(), original.size());
    const Counts counts = {{"BAAN", 3}, {"BOOM", 7}, {"BOTER", 120}};
    const struct {
        const char* what;
        std::string text;
        bool touched;
        CountLoadState state;
    } changes[] = {
        {"untouched", original, false, CountLoadState::Loaded},
        {"touched, contents the same (copied, installed)", original, true, CountLoadState::Loaded},
        {"same size, contents changed, time changed", sameSize, true, CountLoadState::Stale},
        {"same size, contents changed, time kept", sameSize, false, CountLoadState::Stale},
        {"other size", "BOOT\r\n", false, CountLoadState::Stale},
    };
    // 0: the first version as its oldest writer made it, without times.
    for (const int version : {3, 2, 1, 0}) {
        for (const auto& c : changes) {
            WriteBytes(file, original);
            if (version == 3) {
                ASSERT_TRUE(Write(counts));
            } else {
                WriteBytes(CountFileName(base), version == 2
                                                    ? SecondVersionFile()
                                                    : FirstVersionFile(base, counts, version == 1));
            }
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            WriteBytes(file, c.text);
            SetTime(file, c.touched ? before.st_mtim.tv_sec - 3 : before.st_mtim.tv_sec);
            const CountLoad load = LoadCountTable(base);
            EXPECT_EQ(load.state, c.state)
                << "version " << version << ", " << c.what << ": " << load.message;
            if (c.state == CountLoadState::Loaded) {
                EXPECT_EQ(load.table->Count("BOOM"), 7u) << version << ", " << c.what;
            }
        }
    }
}

// Made twice from the same set and counts, at other times, the count file is
// the same byte for byte, and holds no time.
TEST_F(CountFileTest, TheSameSetAndCountsGiveTheSameFile) {
    const Counts counts = {{"BOTER", 120}, {"BAAN", 3}, {"BOOM", 7}};
    ASSERT_TRUE(Write(counts));
    const std::string first = ReadBytes(CountFileName(base));
    SetTime(WordFileName(base, 4), 1000000000);
    SetTime(WordFileName(base, 5), 1500000000);
    ASSERT_TRUE(Write({counts.rbegin(), counts.rend()}));
    EXPECT_EQ(ReadBytes(CountFileName(base)), first);
    EXPECT_TRUE(first.starts_with("LEXIKORN-TELLINGEN 3\n")) << first.substr(0, 30);
    EXPECT_NE(first.find("\nBESTAND 04 18 "), std::string::npos);
    EXPECT_EQ(first.find(" 1000000000"), std::string::npos);
    EXPECT_EQ(first.find(" 1500000000"), std::string::npos);
}

TEST_F(CountFileTest, AMissingCountFileIsToldApart) {
    // SetUp writes word files only, so no count file exists yet. Missing is a state apart from
    // Damaged and Stale, and its message names the file that was looked for.
    const CountLoad load = LoadCountTable(base);
    EXPECT_EQ(load.state, CountLoadState::Missing);
    EXPECT_NE(load.message.find("woordenTEL.DAT"), std::string::npos);
}

TEST_F(CountFileTest, DamagedCountFilesAreRefusedWithTheirFault) {
    const Counts counts = {{"BAAN", 3}, {"BOOM", 7}, {"BOTER", 120}};
    ASSERT_TRUE(Write(counts));
    const std::string good = ReadBytes(CountFileName(base));
    const std::string first = FirstVersionFile(base, counts, true);
    const std::size_t words = good.find("WOORDEN");
    const std::size_t index = good.find("EINDE\n") + 6;
    ASSERT_NE(words, std::string::npos);
    auto replaced = [&](const std::string& text, std::string_view from, std::string_view to) {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
        return changed;
    };
    auto indexByteChanged = [&] {
        std::string changed = good;
        for (std::size_t at = index; at < changed.size(); ++at) {
            if (changed[at] != 0) {
                changed[at] = static_cast<char>(changed[at] ^ 1);
                break;
            }
        }
        return changed;
    };
    const struct {
        const char* what;
        std::string text;
        const char* said;
        CountLoadState state = CountLoadState::Damaged;
        // Made this long with a hole, which costs no disk: no reader may
        // take a size on trust before it has checked it.
        off_t sparseSize = 0;
    } cases[] = {
        {"empty", "", "geen tellingenbestand"},
        {"a later version", replaced(good, "LEXIKORN-TELLINGEN 3", "LEXIKORN-TELLINGEN 4"),
         "versie 4, die dit programma niet leest", CountLoadState::Newer},
        {"a version that is no number",
         replaced(good, "LEXIKORN-TELLINGEN 3", "LEXIKORN-TELLINGEN x"), "geen tellingenbestand"},
        {"a time, which this version has no place for",
         replaced(good, "BESTAND 02 -1 0000000000000000\n", "BESTAND 02 -1 0000000000000000 -1\n"),
         "beschadigd"},
        {"20 GB, nearly all hole", good, "te groot", CountLoadState::Damaged, off_t{20} << 30},
        {"first version claiming 1677721500 words in 1.6 GB of hole",
         replaced(first, "WOORDEN 3", "WOORDEN 1677721500"), "te groot", CountLoadState::Damaged,
         off_t{1600} << 20},
        {"first version claiming more words than its lines",
         replaced(first, "WOORDEN 3", "WOORDEN 900"), "woordregel 4"},
        {"another file", "BOOT\r\nBOOM\r\n", "geen tellingenbestand"},
        {"cut in the header", good.substr(0, words - 10), "woordbestand"},
        {"no index line", good.substr(0, good.find("INDEX")), "INDEX"},
        {"a damaged index line", replaced(good, "INDEX ", "INDEKS "), "INDEX"},
        {"cut in the words", good.substr(0, good.find("BOOM")), "afgebroken"},
        {"cut in the index", good.substr(0, good.size() - 8), "afgebroken"},
        {"something after the end", good + "BOOT\t1\n", "er volgt nog iets"},
        {"no end line", replaced(good, "EINDE\n", "EIND!\n"), "EINDE"},
        {"a count changed", replaced(good, "BOOM\t7", "BOOM\t8"), "controlesom"},
        {"a word changed", replaced(good, "BOOM\t7", "BOOT\t7"), "controlesom"},
        {"the number of words changed", replaced(good, "WOORDEN 3", "WOORDEN 4"), "controlesom"},
        {"a byte of the index changed", indexByteChanged(), "controlesom"},
        {"a stamp that is no number", replaced(good, "BESTAND 04 ", "BESTAND 04 x"), "beschadigd"},
        // The first version, checked line by line.
        {"first version cut in the header", first.substr(0, first.find("WOORDEN") - 10),
         "woordbestand"},
        {"first version cut in the words", first.substr(0, first.find("BOOM")), "afgebroken"},
        {"first version without end line", first.substr(0, first.size() - 6), "EINDE"},
        {"first version with something after the end", first + "BOOT\t1\n", "EINDE"},
        {"words out of order", replaced(first, "BAAN\t3", "BOZO\t3"), "volgorde"},
        {"a count of 0", replaced(first, "BOOM\t7", "BOOM\t0"), "beschadigd"},
        {"a count that is no number", replaced(first, "BOOM\t7", "BOOM\tzeven"), "beschadigd"},
        {"a time that is no number", replaced(first, "\nWOORDEN", "x\nWOORDEN"), "beschadigd"},
        {"too few words", replaced(first, "WOORDEN 3", "WOORDEN 2"), "EINDE"},
        {"too many words", replaced(first, "WOORDEN 3", "WOORDEN 4"), "woordregel 4"},
    };
    for (const auto& c : cases) {
        WriteBytes(CountFileName(base), c.text);
        if (c.sparseSize > 0) {
            ASSERT_EQ(::truncate(CountFileName(base).c_str(), c.sparseSize), 0) << c.what;
        }
        for (const CountFileMemory memory : {CountFileMemory::Read, CountFileMemory::Mapped}) {
            const CountLoad load = LoadCountTable(base, memory);
            EXPECT_EQ(load.state, c.state) << c.what;
            EXPECT_FALSE(load.table.has_value()) << c.what;
            EXPECT_NE(load.message.find(c.said), std::string::npos)
                << c.what << ": " << load.message;
        }
    }
}

// An index made to pass the checksum but pointing anywhere, with no empty
// slot: look-ups stay inside the file, end, and give a count only for a
// word whose own line they find.
TEST_F(CountFileTest, AnIndexMadeToFoolTheChecksumCannotMisleadALookUp) {
    ASSERT_TRUE(Write({{"BAAN", 3}, {"BOOM", 7}, {"BOTER", 120}}));
    const std::string good = ReadBytes(CountFileName(base));
    const std::size_t indexLine = good.find("\nINDEX ") + 1;
    const std::size_t sumAt = good.find('\n', indexLine) - 16;
    const std::size_t index = good.find("EINDE\n") + 6;
    std::mt19937_64 random(3);
    for (int round = 0; round < 40; ++round) {
        std::string text = good;
        for (std::size_t at = index; at + 8 <= text.size(); at += 8) {
            std::uint64_t slot = random() | 1;  // never empty
            if (round % 2 == 0)                 // offsets about the file and past it
                slot = (slot & 0xFFFFFFFF00000000ULL) | (random() % (text.size() + 64));
            for (int i = 0; i < 8; ++i)
                text[at + i] = static_cast<char>(slot >> (8 * i));
        }
        char sum[17];
        std::snprintf(sum, sizeof sum, "%016llx",
                      static_cast<unsigned long long>(CountFileSum(text, sumAt)));
        text.replace(sumAt, 16, sum, 16);
        WriteBytes(CountFileName(base), text);
        // Read, a reach past the file is seen by the address sanitizer.
        const CountLoad load =
            LoadCountTable(base, round % 4 < 2 ? CountFileMemory::Read : CountFileMemory::Mapped);
        ASSERT_EQ(load.state, CountLoadState::Loaded) << load.message;
        for (const char* word : {"BAAN", "BOOM", "BOTER", "BOOT", "B", "AAN\t3", "EINDE", ""}) {
            const std::uint64_t count = load.table->Count(word);
            EXPECT_TRUE(count == 0 || count == (std::string_view(word) == "BAAN"   ? 3u
                                                : std::string_view(word) == "BOOM" ? 7u
                                                                                   : 120u))
                << word << ": " << count;
        }
    }
}

// The checksum of `text` put on its INDEX line, as a file made to fool it has.
std::string WithFittingSum(std::string text) {
    const std::size_t sumAt = text.find('\n', text.find("\nINDEX ") + 1) - 16;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx",
                  static_cast<unsigned long long>(CountFileSum(text, sumAt)));
    return text.replace(sumAt, 16, sum, 16);
}

// A slot with a word's own tag that points at those letters inside another
// line, or at a line no longer a line of its own: the letters there are the
// word's, the count is not.
TEST_F(CountFileTest, ASlotPointingIntoALineGivesNoCount) {
    ASSERT_TRUE(Write({{"BAAN", 3}, {"BOOM", 7}, {"XBOOM", 9}}));
    const std::string good = ReadBytes(CountFileName(base));
    const std::size_t index = good.find("EINDE\n") + 6;
    const std::size_t boom = good.find("\nBOOM\t") + 1;
    auto slotOf = [&](std::size_t lineAt) {
        for (std::size_t at = index; at + 8 <= good.size(); at += 8) {
            std::uint32_t offset = 0;
            std::memcpy(&offset, good.data() + at, 4);  // little-endian, as this machine
            if (offset == lineAt)
                return at;
        }
        ADD_FAILURE() << "no slot for the line at " << lineAt;
        return index;
    };
    auto pointedAt = [&](std::size_t lineAt) {
        std::string text = good;
        const auto offset = static_cast<std::uint32_t>(lineAt);
        std::memcpy(text.data() + slotOf(boom), &offset, 4);
        return WithFittingSum(text);
    };
    auto joined = [&] {
        std::string text = good;
        text[boom - 1] = 'x';  // "BAAN\t3xBOOM\t7": BAAN's count spoilt, BOOM's line gone
        return WithFittingSum(text);
    };
    // The table of the most common words reads the lines, not the slots:
    // BOOM's own line, where it is still there, gives its count.
    const struct {
        const char* what;
        std::string text;
        std::uint64_t above;
    } cases[] = {
        {"into XBOOM's line", pointedAt(good.find("XBOOM\t") + 1), 7},
        {"at a line joined to the one before", joined(), 0},
    };
    for (const auto& c : cases) {
        WriteBytes(CountFileName(base), c.text);
        const CountLoad load = LoadCountTable(base);
        ASSERT_EQ(load.state, CountLoadState::Loaded) << c.what << ": " << load.message;
        EXPECT_EQ(load.table->Count("BOOM"), 0u) << c.what;
        EXPECT_EQ(load.table->CountOfLine("boom"), 0u) << c.what;
        EXPECT_EQ(load.table->CountsAbove(0).CountOfLine("BOOM"), c.above) << c.what;
        EXPECT_EQ(load.table->Count("XBOOM"), 9u) << c.what;
    }
}

TEST_F(CountFileTest, WritingLeavesOutWordsTheFormatCannotHoldAndKeepsEachOnce) {
    // A tab separates word and count in the file, so a word with a tab cannot be stored, nor can
    // an empty one. A count of 0 would make the loader call the file damaged, and a word left out
    // counts 0 anyway. BOOM and BAAN remain.
    ASSERT_TRUE(Write({{"BOOM", 7}, {"TAB\tWOORD", 5}, {"", 4}, {"NUL", 0}, {"BAAN", 2}}));
    const CountLoad load = LoadCountTable(base);
    ASSERT_EQ(load.state, CountLoadState::Loaded) << load.message;
    EXPECT_EQ(load.table->Size(), 2u);
    EXPECT_EQ(load.table->Count("BOOM"), 7u);
}

TEST(RankWordTest, FindsTheWordOfADecoratedLine) {
    // A leading number goes only when a point and a blank follow it, so "1.5" stays whole.
    // Everything from " - " or " + " on is cut, while the single blanks of "A LA CARTE" belong to
    // the word. The result is in capitals.
    const std::pair<const char*, const char*> cases[] = {
        {"HUIS", "HUIS"},      {"huis", "HUIS"},
        {" 4. HUIS", "HUIS"},  {"12. huisdeur", "HUISDEUR"},
        {"HUIS - AB", "HUIS"}, {"huis - ab + c", "HUIS"},
        {"HUIS + XY", "HUIS"}, {" 8. A LA CARTE", "A LA CARTE"},
        {"1.5", "1.5"},        {"", ""},
    };
    for (const auto& [line, word] : cases)
        EXPECT_EQ(RankWord(line), word) << line;
}

// The bounded ranking against a full stable sort, on random lines and counts
// with many ties and many lines without a count.
TEST(RankedLinesTest, KeepsExactlyTheFirstLinesOfAStableSortByCount) {
    // A fixed seed and plain remainders give the same rounds everywhere, since the standard fixes
    // the output of mt19937 but not that of the distributions.
    std::mt19937 random(20);
    for (int round = 0; round < 200; ++round) {
        // From 0 to 59 lines against a bound of 1 to 20, so that empty, partly filled, and
        // overflowing rankings all occur.
        const std::size_t lines = random() % 60;
        const std::size_t most = 1 + random() % 20;
        RankedLines ranked(nullptr, most);
        std::vector<std::pair<std::uint64_t, std::string>> all;
        for (std::size_t i = 0; i < lines; ++i) {
            // A third of the lines get 0 outright and the others 0 to 5, so ties regularly fall on
            // the edge where lines are dropped.
            const std::uint64_t count = random() % 3 == 0 ? 0 : random() % 6;
            // The text carries the order of adding, which makes a swap between two lines of equal
            // count visible.
            const std::string line = "L" + std::to_string(i);
            ranked.Add(line, count);
            all.emplace_back(count, line);
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        all.resize(std::min(all.size(), most));
        std::vector<std::pair<std::uint64_t, std::string>> got;
        for (const RankedLines::Line& line : ranked.Take())
            got.emplace_back(line.count, line.text);
        EXPECT_EQ(got, all) << "round " << round;
        // Cut only when a line was really dropped: with exactly as many lines as the bound it is
        // false.
        EXPECT_EQ(ranked.Cut(), lines > most);
    }
}

// A long list that keeps few lines looks up only the words above the worst
// kept count, once far enough in: the same lines must come out as by a full
// stable sort, in capitals or not, for a table read or mapped.
TEST_F(CountFileTest, ALongRankingKeepsTheSameLinesAsAFullSort) {
    std::mt19937 random(5);
    Counts counts;
    std::vector<std::string> words;
    for (int i = 0; i < 400; ++i) {
        words.push_back("W" + std::to_string(i));
        if (i % 3 != 0)
            counts.emplace_back(words.back(), 1 + random() % 50);
    }
    ASSERT_TRUE(Write(counts));
    for (const CountFileMemory memory : {CountFileMemory::Read, CountFileMemory::Mapped}) {
        const CountLoad load = LoadCountTable(base, memory);
        ASSERT_EQ(load.state, CountLoadState::Loaded) << load.message;
        const CountTable::Above above = load.table->CountsAbove(40);
        EXPECT_GT(above.Size(), 0u);
        for (const std::string& word : words) {
            const std::uint64_t count = load.table->Count(word);
            EXPECT_EQ(above.CountOfLine(word), count > 40 ? count : 0) << word;
        }
        for (const std::size_t most : {std::size_t{1}, std::size_t{7}, std::size_t{30}}) {
            RankedLines ranked(&*load.table, most);
            std::vector<std::pair<std::uint64_t, std::string>> all;
            std::vector<std::string> block;
            for (int i = 0; i < 60000; ++i) {
                std::string line = words[random() % words.size()];
                if (i % 7 == 0)
                    line = " 3. " + std::string("w") + line.substr(1);
                all.emplace_back(load.table->CountOfLine(line), line);
                block.push_back(line);
                if (block.size() == 500 || i == 59999) {
                    const std::vector<std::string_view> views(block.begin(), block.end());
                    ranked.AddAll(views);
                    block.clear();
                }
            }
            std::stable_sort(all.begin(), all.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            all.resize(most);
            std::vector<std::pair<std::uint64_t, std::string>> got;
            for (const RankedLines::Line& line : ranked.Take())
                got.emplace_back(line.count, line.text);
            EXPECT_EQ(got, all) << "most " << most;
        }
    }
}

TEST(RankedStatusTest, TellsTheListedLinesAndTheMaximum) {
    // With the third argument false the status comes back unchanged. With true the number becomes
    // that of the listed lines and a total is renamed to a maximum, while a tail such as ", n =
    // 56" stays. An interrupted search keeps its own word and changes only the number.
    EXPECT_EQ(RankedStatus("Totaal: 40", 40, false, false), "Totaal: 40");
    EXPECT_EQ(RankedStatus("Totaal: 40", 10, true, false), "Maximum: 10");
    EXPECT_EQ(RankedStatus("Totaal: 40, n = 56", 10, true, false), "Maximum: 10, n = 56");
    EXPECT_EQ(RankedStatus("Onderbroken: 40e", 10, true, false), "Onderbroken: 10e");
    EXPECT_EQ(RankedStatus("Doorzoeken gevonden: 7.", 5, true, true),
              "Doorzoeken maximum bereikt: 5.");
    EXPECT_EQ(RankedStatus("Doorzoeken gevonden: 7.", 7, false, true), "Doorzoeken gevonden: 7.");
}

class RankedSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The most common words stand last in their files.
        WriteWordFileSet(base, {{4, {"BAAN", "BOOT", "BOOM", "BEEK", "BIER"}},
                                {5, {"BALEN", "BOTER", "BROOD", "BAKEN"}},
                                {6, {"BANAAN", "BOTTEN", "BEWEGEN"}}});
        std::vector<std::pair<std::string, std::uint64_t>> written(counts.begin(), counts.end());
        std::string error;
        ASSERT_TRUE(WriteCountFile(base, written, error)) << error;
        CountLoad load = LoadCountTable(base);
        ASSERT_EQ(load.state, CountLoadState::Loaded) << load.message;
        table = std::move(*load.table);
        ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    }

    // The boxes as given, the set and switches as the session has them.
    SearchSettings Options(std::string pattern, int maxResults) const {
        return SameBoxes(Boxes(std::move(pattern), maxResults), session.Settings());
    }

    // The result lines of an unranked search without a maximum.
    Lines AllFitting(const SearchSettings& options) {
        MemoryWindowServices plain;
        SearchSession unranked(plain);
        SearchSettings all = options;
        all.maxResults = INT_MAX;
        EXPECT_EQ(unranked.OnSearch(all), SearchOutcome::Completed);
        Lines lines = plain.lines;
        lines.pop_back();
        return lines;
    }

    std::map<std::string, std::uint64_t> counts{{"BOOM", 50},  {"BIER", 50}, {"BROOD", 80},
                                                {"BOTER", 20}, {"BAAN", 5},  {"BEWEGEN", 90}};
    TempDir dir;
    std::string base = dir.File("woorden");
    CountTable table;
    // Declared before session, which is constructed with it.
    MemoryWindowServices window;
    SearchSession session{window};
};

TEST_F(RankedSearchTest, WithAMaximumListsTheMostCommonFittingWordsOfTheWholeSet) {
    ASSERT_EQ(session.OnSearchRanked(Options("B*", 3), &table), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (Lines{"BEWEGEN", "BROOD", "BOOM", "Maximum: 3"}));
    // "Vorige" brings back the ranked list.
    EXPECT_EQ(session.SavedResults(), (Lines{"BEWEGEN", "BROOD", "BOOM"}));
}

TEST_F(RankedSearchTest, TiesAndWordsWithoutACountKeepTheirOrderAfterTheCounted) {
    ASSERT_EQ(session.OnSearchRanked(Options("B???", 100), &table), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (Lines{"BOOM", "BIER", "BAAN", "BOOT", "BEEK", "Totaal: 5"}));
}

TEST_F(RankedSearchTest, DecoratedAndSmallLinesRankByTheirWord) {
    ChangeSettings(session, [&](SearchSettings& s) { s.withLength = true; });
    ChangeSettings(session, [&](SearchSettings& s) { s.upperCaseOutput = false; });
    ASSERT_EQ(session.OnSearchRanked(Options("B????", 2), &table), SearchOutcome::Completed);
    EXPECT_EQ(window.lines, (Lines{" 5. brood", " 5. boter", "Maximum: 2"}));
}

TEST_F(RankedSearchTest, AListOfPhrasesRanksEachByItsLeastCommonWord) {
    // BROOD BAAN counts 5, BOOM BIER 50, BOTER BEWEGEN 20, BOOT BEEK nothing.
    window.lines = {"BOOT BEEK", "BROOD BAAN", "BOTER BEWEGEN", " 8. boom bier", "Totaal: 4"};
    RankListInPlace(window, table, true);
    EXPECT_EQ(window.lines,
              (Lines{" 8. boom bier", "BOTER BEWEGEN", "BROOD BAAN", "BOOT BEEK", "Totaal: 4"}));
    // As single words the same lines count nothing and keep their order.
    window.lines = {"BOOT BEEK", "BROOD BAAN", "Totaal: 2"};
    RankListInPlace(window, table);
    EXPECT_EQ(window.lines, (Lines{"BOOT BEEK", "BROOD BAAN", "Totaal: 2"}));
}

TEST_F(RankedSearchTest, AListIsOrderedByScoreInPlace) {
    // Scrabble: QUIZ 19, BERGEN ?B 8 (the blank's B scores nothing), EN 2,
    // AN 2 (after EN, as it came), the status line last.
    window.lines = {"EN", "BERGEN ?B", "QUIZ", "AN", "Totaal: 4"};
    ScoreListInPlace(window, games::Game::Scrabble);
    EXPECT_EQ(window.lines, (Lines{"QUIZ", "BERGEN ?B", "EN", "AN", "Totaal: 4"}));
}

TEST_F(RankedSearchTest, ARefusedPatternIsRefusedAsUnranked) {
    EXPECT_EQ(session.OnSearchRanked(Options("B[", 10), &table), SearchOutcome::PatternRefused);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].caption, "Patroon fout");
}

// Ranked searches against an unranked search and a stable sort of its lines,
// on random patterns, maxima and thread counts.
TEST_F(RankedSearchTest, TopLinesMatchAFullSortOnRandomPatterns) {
    std::mt19937 random(7);
    const std::string letters = "BAOTERNWGKI";
    int compared = 0;  // searches that ran, not refused patterns
    for (int round = 0; round < 150; ++round) {
        std::string pattern;
        const int length = 2 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i) {
            const int pick = static_cast<int>(random() % 14);
            pattern += pick < 6 ? '?' : pick < 8 ? '*' : letters[random() % letters.size()];
        }
        const int max = 1 + static_cast<int>(random() % 6);
        SearchSession threaded(window,
                               {.threads = 1 + static_cast<int>(random() % 3), .stretchBytes = 16});
        const SearchSettings options = Options(pattern, max);
        window.lines.clear();
        if (threaded.OnSearchRanked(options, &table) == SearchOutcome::PatternRefused) {
            MemoryWindowServices plain;
            SearchSession unranked(plain);
            EXPECT_EQ(unranked.OnSearch(options), SearchOutcome::PatternRefused) << pattern;
            continue;
        }
        Lines expected = StableRanked(AllFitting(options), counts);
        const bool cut = expected.size() > static_cast<std::size_t>(max);
        expected.resize(std::min(expected.size(), static_cast<std::size_t>(max)));
        expected.push_back((cut ? "Maximum: " : "Totaal: ") + std::to_string(expected.size()));
        EXPECT_EQ(window.lines, expected) << pattern << " max " << max;
        ++compared;
    }
    // The patterns must mostly be good ones for this to say anything.
    EXPECT_GT(compared, 100);
}

// Ranked anagrams against every line of the finder, stably sorted by the
// least count of their words.
TEST(RankedAnagramsTest, TheBestLinesMatchAFullSortOfAllLines) {
    // Every word of one to four of the letters A, N and E: enough words that
    // the rounds over the most common ones come into play.
    std::vector<std::string> words;
    // Gives 3 + 9 + 27 + 81 = 120 words.
    for (std::size_t size = 1; size <= 4; ++size) {
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < size; ++i)
            combinations *= 3;
        // The code is read as a number in base 3, lowest digit first, each digit choosing a
        // letter. For size 2, code 5 has the digits 2 and 1 and gives "EN".
        for (std::size_t code = 0; code < combinations; ++code) {
            std::string word;
            for (std::size_t i = 0, rest = code; i < size; ++i, rest /= 3)
                word += "ANE"[rest % 3];
            words.push_back(word);
        }
    }
    std::vector<AnagramCandidate> candidates;
    // Words of one letter are entered with file length 2, the smallest length the searches select.
    for (const std::string& word : words)
        candidates.push_back({word, std::max<int>(2, static_cast<int>(word.size()))});
    std::mt19937 random(11);
    for (int round = 0; round < 120; ++round) {
        std::map<std::string, std::uint64_t> counts;
        for (const std::string& word : words) {
            // About a quarter of the words get no entry. Even rounds draw counts from 0 to 4 for
            // many ties, odd rounds from 0 to 399 for mostly different ones.
            if (random() % 4 != 0)
                counts[word] = random() % (round % 2 == 0 ? 5 : 400);
        }
        // Looks into this round's counts by reference, and the same function serves both the
        // expected list and the ranked search, so the two cannot differ in their counts.
        auto count = [&](std::string_view word) {
            const auto found = counts.find(std::string(word));
            return found == counts.end() ? std::uint64_t{0} : found->second;
        };
        AnagramQuery query;
        // Odd rounds add 0 to 2 extra letters A, so the number of letters varies from 6 to 8.
        query.letters = round % 2 == 0 ? "AANNEN" : "ANNEAE" + std::string(round % 3, 'A');
        query.maxWords = 1 + round % 4;
        query.minLength = 1;
        query.lengthSelected.fill(true);
        if (round % 5 == 0)
            query.withWord = "AN";

        // The finder gets the words in the order of the candidates, which also go to the ranked
        // search. Lines with equal counts are compared by position, so both sides need the same
        // order.
        AnagramFinder finder(query);
        for (const AnagramCandidate& candidate : candidates)
            finder.AddWord(candidate.word, candidate.fileLength);
        std::vector<std::pair<std::uint64_t, std::string>> all;
        finder.Find([&](const std::vector<std::string_view>& line) {
            // The highest value stands for no word counted yet; any real count replaces it through
            // min.
            std::uint64_t least = UINT64_MAX;
            std::string text;
            // Starts as true when no word is required, so that nothing is skipped.
            bool withSkipped = query.withWord.empty();
            for (const std::string_view word : line) {
                text += (text.empty() ? "" : " ") + std::string(word);
                // The required word is in every line and says nothing about its rank, so its first
                // occurrence is left out. A second one does count: "AN AN EN" ranks by the lesser
                // of AN and EN.
                if (!withSkipped && word == query.withWord) {
                    withSkipped = true;
                    continue;
                }
                least = std::min(least, count(word));
            }
            // A line of just the required word has nothing left to rank by and counts 0, not the
            // highest value.
            all.emplace_back(least == UINT64_MAX ? 0 : least, text);
            // Asks the finder to go on, since the full sort needs every line.
            return true;
        });
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // Every third round allows up to 400 lines, the others at most 12, so both long and short
        // lists are tried.
        const std::size_t most = 1 + random() % (round % 3 == 0 ? 400 : 12);
        const RankedAnagrams ranked = FindRankedAnagrams(query, candidates, count, most);
        std::vector<std::pair<std::uint64_t, std::string>> got;
        for (const RankedLines::Line& line : ranked.lines)
            got.emplace_back(line.count, line.text);
        // Exactly as many lines as the maximum already counts as cut here, unlike in
        // RankedLines::Cut, which needs one more. It is worked out before the resize shortens the
        // list.
        const bool cut = all.size() >= most;
        all.resize(std::min(all.size(), most));
        EXPECT_EQ(got, all) << "round " << round << " most " << most;
        EXPECT_EQ(ranked.cut, cut) << "round " << round;
    }
}

}  // namespace
}  // namespace lexikorn
