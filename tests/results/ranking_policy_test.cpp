// SPDX-License-Identifier: GPL-3.0-or-later
// Ranking by use as the window applies it: warned once per set and fault,
// searched again when switched while the list holds what a search found,
// ranked in place otherwise.
#include "ranking_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::TempDir;
using testing::WriteWordFileSet;

class RankingPolicyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteWordFileSet(base, {{4, {"BOOT", "BEEK", "BOOM", "BIER"}}});
        const std::vector<std::pair<std::string, std::uint64_t>> counts = {
            {"BOOM", 50}, {"BIER", 80}, {"BOOT", 5}};
        std::string error;
        ASSERT_TRUE(WriteCountFile(base, counts, error)) << error;
        session.SetBase(base);
    }

    SearchSettings Settings(std::string pattern, int maxResults = 100) const {
        SearchSettings settings = SameBoxes({}, session.Settings());
        settings.patternText = std::move(pattern);
        settings.maxResults = maxResults;
        settings.lengthSelected.fill(true);
        return settings;
    }

    TempDir dir;
    std::string base = dir.File("WRD");
    MemoryWindowServices window;
    SearchSession session{window};
    Lines warnings;
    RankingPolicy ranking{[this](const std::string& message) { warnings.push_back(message); }};
};

TEST_F(RankingPolicyTest, SwitchedOnASearchedListFindsItAgainInOrder) {
    ranking.Search(session, Settings("B*", 2));
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BEEK", "Maximum: 2"}));
    // Ranked in place the list would keep BOOT and BEEK; found again it holds
    // the two most common words of the whole set.
    ranking.Switch(true, session, window);
    EXPECT_EQ(window.lines, (Lines{"BIER", "BOOM", "Maximum: 2"}));
    ranking.Switch(false, session, window);
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BEEK", "Maximum: 2"}));
    EXPECT_TRUE(warnings.empty());
}

// By score (Wordfeud: BOOT 8; BEEK, BOOM and BIER 9, in the order found) the
// searched list is found again, the best two of the whole set; the two orders
// take turns.
TEST_F(RankingPolicyTest, ByScoreFindsTheBestOfTheSetAndTakesTurnsWithUse) {
    ranking.SetScoreGame(games::Game::Wordfeud);
    ranking.Search(session, Settings("B*", 2));
    ranking.SwitchScore(true, session, window);
    EXPECT_EQ(window.lines, (Lines{"BEEK", "BOOM", "Maximum: 2"}));
    ranking.Switch(true, session, window);
    EXPECT_FALSE(ranking.ScoreOn());
    EXPECT_EQ(window.lines, (Lines{"BIER", "BOOM", "Maximum: 2"}));
    ranking.SwitchScore(true, session, window);
    EXPECT_FALSE(ranking.On());
    // A narrowed list is ordered in place.
    ranking.SearchWithin(session, window, Settings("BO*"));
    EXPECT_EQ(window.lines, (Lines{"BOOM", "Doorzoeken gevonden: 1."}));
}

TEST_F(RankingPolicyTest, ANarrowedListIsRankedInPlace) {
    ranking.Search(session, Settings("B*"));
    ranking.SearchWithin(session, window, Settings("BO*"));
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BOOM", "Doorzoeken gevonden: 2."}));
    ranking.Switch(true, session, window);
    EXPECT_EQ(window.lines, (Lines{"BOOM", "BOOT", "Doorzoeken gevonden: 2."}));
    // Switched off, a narrowed list stays as it is.
    ranking.Switch(false, session, window);
    EXPECT_EQ(window.lines, (Lines{"BOOM", "BOOT", "Doorzoeken gevonden: 2."}));
    // Ranking on, a search within ranks what it leaves.
    ranking.Switch(true, session, window);
    ranking.Search(session, Settings("B*"));
    ranking.SearchWithin(session, window, Settings("*E*"));
    EXPECT_EQ(window.lines, (Lines{"BIER", "BEEK", "Doorzoeken gevonden: 2."}));
}

TEST_F(RankingPolicyTest, RestoringTheSearchedLinesMakesTheListASearchedOneAgain) {
    ranking.Search(session, Settings("B*", 2));
    ranking.SearchWithin(session, window, Settings("BOOT"));
    ranking.Restored(true);
    ranking.Switch(true, session, window);
    EXPECT_EQ(window.lines, (Lines{"BIER", "BOOM", "Maximum: 2"}));
}

TEST_F(RankingPolicyTest, UnusableCountsAreToldOncePerSetAndFault) {
    std::filesystem::remove(CountFileName(base));
    ranking.Switch(true, session, window);
    ranking.Search(session, Settings("B*"));
    ranking.Search(session, Settings("B*"));
    ASSERT_EQ(warnings.size(), 1u);
    // Unranked, as found.
    EXPECT_EQ(window.lines, (Lines{"BOOT", "BEEK", "BOOM", "BIER", "Totaal: 4"}));
    // Another set with the same fault is told of again.
    const std::string other = dir.File("ANDER");
    WriteWordFileSet(other, {{4, {"BOOT"}}});
    session.SetBase(other);
    ranking.Search(session, Settings("B*"));
    EXPECT_EQ(warnings.size(), 2u);
    // Counts that work again, then fail again: told again.
    session.SetBase(base);
    std::string error;
    ASSERT_TRUE(WriteCountFile(base, {{"BOOM", 50}}, error)) << error;
    ranking.Search(session, Settings("B*"));
    EXPECT_EQ(warnings.size(), 2u);
    std::filesystem::remove(CountFileName(base));
    ranking.Search(session, Settings("B*"));
    EXPECT_EQ(warnings.size(), 3u);
    // Without a set there is nothing to tell: the search says it.
    session.SetBase("");
    EXPECT_EQ(ranking.Search(session, Settings("B*")), SearchOutcome::NoWordFileSet);
    EXPECT_EQ(warnings.size(), 3u);
}

}  // namespace
}  // namespace lexikorn
