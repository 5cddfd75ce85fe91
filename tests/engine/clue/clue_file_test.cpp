// SPDX-License-Identifier: GPL-3.0-or-later
// The clue file: what the writer writes loads as it was, a changed set makes
// it stale, and a file that is no clue file, or one whose tables do not fit,
// is refused with a message (the checksum made to fit, so that the tables'
// checks are the ones that answer).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "clue/clue_file.h"
#include "clue/clue_lookup.h"
#include "fixture.h"
#include "rank/count_table.h"

namespace lexikorn::testing {
namespace {

ClueData SmallData() {
    ClueData data;
    data.folded = true;
    for (const char* word : {"BOOM", "EIK", "HOUT", "OAK"})
        data.words.push_back({word, kClueInSet, {}});
    data.words[3].flags = kClueEnglish;
    data.words[0].senses = {0};
    data.words[1].senses = {1};
    data.synsets.resize(3);
    const auto link = [](std::uint32_t synset, ClueLink kind) {
        return synset << 4 | static_cast<std::uint32_t>(kind);
    };
    data.synsets[0] = {{0}, {}, {link(1, ClueLink::Narrower), link(2, ClueLink::Part)}};
    data.synsets[1] = {{1}, {3}, {link(0, ClueLink::Broader)}};
    data.synsets[2] = {{2}, {}, {link(0, ClueLink::Whole)}};
    return data;
}

// The checksum of the DELEN line made to fit what the file now holds.
void FixSum(std::string& file) {
    const std::size_t end = file.find('\n', file.find("\nDELEN ") + 1);
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, CountFileSum(file, end - 16));
    file.replace(end - 16, 16, sum, 16);
}

class ClueFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = dir.File("WRD");
        WriteWordFileSet(base, {{3, {"EIK", "OAK"}}, {4, {"BOOM", "HOUT"}}});
        std::string error;
        ASSERT_TRUE(WriteClueFile(base, SmallData(), error)) << error;
        made = ReadBytes(ClueFileName(base));
    }
    TempDir dir;
    std::string base;
    std::string made;
};

TEST_F(ClueFileTest, WrittenFileLoadsAsItWasMade) {
    ClueLoad load = LoadClueTable(base);
    ASSERT_EQ(load.state, ClueLoadState::Loaded) << load.message;
    const ClueTable& table = *load.table;
    EXPECT_TRUE(table.Folded());
    ASSERT_EQ(table.WordCount(), 4u);
    for (std::uint32_t w = 0; w < table.WordCount(); ++w)
        EXPECT_EQ(table.Find(table.Word(w)), w);
    EXPECT_FALSE(table.Find("BOO").has_value());
    EXPECT_FALSE(table.Find("").has_value());
    EXPECT_EQ(table.Flags(*table.Find("OAK")), kClueEnglish);
    const ClueCandidates candidates = LookUpClue(table, "Boom");
    ASSERT_NE(candidates.Find("EIK"), nullptr);
    EXPECT_EQ(candidates.Find("EIK")->Relation(), "soort");
    ASSERT_NE(candidates.Find("HOUT"), nullptr);
    EXPECT_EQ(candidates.Find("HOUT")->Relation(), "deel");
    EXPECT_EQ(candidates.Find("BOOM"), nullptr);  // the clue's own word
}

TEST_F(ClueFileTest, ChangedWordFilesMakeItStale) {
    WriteWordFileSet(base, {{3, {"EIK", "OAK"}}, {4, {"BOOM", "HOUT", "BAST"}}});
    const ClueLoad load = LoadClueTable(base);
    EXPECT_EQ(load.state, ClueLoadState::Stale);
    EXPECT_NE(load.message.find("WRD04.DOC"), std::string::npos) << load.message;
}

TEST_F(ClueFileTest, WhatDoesNotFitIsRefused) {
    // Where the tables start, as the DELEN line says: the first offset of the words' text.
    const std::size_t at = std::stoul(made.substr(made.find("\nDELEN ") + 7));
    struct Case {
        std::string name;
        std::string file;
        bool fixSum;
        std::string says;
    };
    std::string unsorted = made;  // BOOM and EIK swapped: the words no longer ascend
    unsorted.replace(unsorted.size() - 14, 7, "EIKBOOM");
    std::string outside = made;  // a sense that names a synset beyond the last
    outside[at + 4 * (5 + 4 + 5)] = '\x07';
    const std::vector<Case> cases = {
        {"empty", "", false, "geen omschrijvingenbestand"},
        {"a count file", "LEXIKORN-TELLINGEN 3\n", false, "geen omschrijvingenbestand"},
        {"cut short", made.substr(0, made.size() - 3), true, "passen niet"},
        {"one byte changed", made.substr(0, made.size() - 1) + "X", false, "controlesom"},
        {"unsorted", unsorted, true, "kloppen niet"},
        {"outside", outside, true, "kloppen niet"},
        {"no EINDE", std::string(made).replace(made.find("EINDE"), 5, "EINDX"), true,
         "einde van de kop"},
    };
    for (Case c : cases) {
        if (c.fixSum)
            FixSum(c.file);
        ClueTable table;
        std::string error;
        EXPECT_FALSE(table.Parse(c.file, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // Missing: no message of damage, the set works without clues.
    std::remove(ClueFileName(base).c_str());
    EXPECT_EQ(LoadClueTable(base).state, ClueLoadState::Missing);
}

TEST(ClueWordsTest, AnyTextBecomesFoldedWords) {
    struct Case {
        std::string clue;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"Blind zoogdier", {"BLIND", "ZOOGDIER"}},
        {"auto's en\xA0"
         "co-op, 12x!",
         {"AUTO'S", "EN", "CO-OP", "12X"}},
        {"'-- caf\xE9 --'", {"CAFE"}},
        {"", {}},
        {std::string(400, '-'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClueWords(c.clue, true), c.words) << c.clue;
    EXPECT_EQ(ClueWords(std::string(100, 'a') + std::string(200, ' ') + "b c", true).size(), 3u);
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "woord ";
    EXPECT_EQ(ClueWords(many, true).size(), kMostClueWords);
}

}  // namespace
}  // namespace lexikorn::testing
