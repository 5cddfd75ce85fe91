// SPDX-License-Identifier: GPL-3.0-or-later
// lexikorn-cli for letter games: blanks in the letter pools, --score,
// --rack, and what they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

class LetterGamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = dir.File("ned/WRD");
        WriteWordFileSet(base, {
                                   {2, {"EN", "AN"}},
                                   {5, {"REGEN", "LASTE", "AARLE", "BAKKE", "QUIZT"}},
                                   {6, {"BERGEN", "GRENEN", "REGENT", "ERGENS"}},
                                   {8, {"REGENTEN"}},
                               });
    }

    CliRun Search(Args args, std::string_view input = {}) {
        args.insert(args.begin(), {"search", "--base", base});
        return RunProgram(CliPath(), args, dir.Path(), input);
    }
    CliRun Run(const Args& args, std::string_view input = {}) {
        return RunProgram(CliPath(), args, dir.Path(), input);
    }

    TempDir dir;
    std::string base;
};

TEST_F(LetterGamesTest, Lines) {
    struct Case {
        Args args;
        std::string out;
    };
    const Case cases[] = {
        // The blank's letter follows the word.
        {{"--type", "anagram", "--lengths", "6", "REGEN?"},
         "BERGEN ?B\nGRENEN ?N\nREGENT ?T\nERGENS ?S\nTotaal: 4\n"},
        {{"--type", "anagram", "--lengths", "8", "REGEN?"}, "REGENTEN ?T - EN\nTotaal: 1\n"},
        {{"--type", "subset", "--lengths", "2", "REGE?"}, "EN ?N + RGE\nTotaal: 1\n"},
        {{"--type", "subset", "--lengths", "2", "REGE??"},
         "EN ?N + RGE?\nAN ?AN + REGE\nTotaal: 2\n"},
        {{"--type", "anagram", "--lengths", "6", "--lower", "REGEN?"},
         "bergen ?b\ngrenen ?n\nregent ?t\nergens ?s\nTotaal: 4\n"},
        // Best first, equal scores in the order found, the score after a TAB.
        {{"--type", "anagram", "--score", "scrabble", "REGEN?"},
         "REGENTEN ?T - EN\t10\nBERGEN ?B\t8\nGRENEN ?N\t8\nREGENT ?T\t8\nERGENS ?S\t8\n"
         "Totaal: 5\n"},
        // --max N: the N best of the whole set.
        {{"--score", "wordfeud", "--max", "2", "....."}, "QUIZT\t21\nBAKKE\t12\nMaximum: 2\n"},
        // The open squares from the rack, a blank for what it lacks.
        {{"--rack", "RTSLNE?", "?A??E"}, "LASTE\nAARLE ?A\nTotaal: 2\n"},
        {{"--rack", "rtslne", "?A??E"}, "LASTE\nTotaal: 1\n"},
        {{"--rack", "RTSLNE?", "--score", "scrabble", "?A??E"},
         "LASTE\t9\nAARLE ?A\t7\nTotaal: 2\n"},
        // A rack letter must be laid: REGEN lies on the board already.
        {{"--rack", "T", "REGEN*"}, "REGENT\nTotaal: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        const CliRun run = Search(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(LetterGamesTest, WithinAndSortScoreTheLinesTheyRead) {
    const std::string list = "BERGEN ?B\nREGENTEN ?T - EN\nAN ?A + REGE\nTotaal: 3\n";
    CliRun run = Run({"sort", "--score", "scrabble"}, list);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "REGENTEN ?T - EN\t10\nBERGEN ?B\t8\nAN ?A + REGE\t1\nTotaal: 3\n");
    // Within results a line's tails are part of its text, as always.
    run = Run({"within", "--score", "wordfeud", "--type", "anagram", "REGEN"}, list);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "REGENTEN ?T - EN\t10\nBERGEN ?B\t8\nAN ?A + REGE\t1\nDoorzoeken gevonden: 3.\n");
}

TEST_F(LetterGamesTest, RefusalsAreUsageFaultsWithNothingWritten) {
    struct Case {
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {{"search", "--base", base, "--rack", "AB1", "?A"}, "--rack mag alleen"},
        {{"search", "--base", base, "--rack", "A-B", "?A"}, "--rack mag alleen"},
        {{"search", "--base", base, "--rack", "", "?A"}, "--rack mag alleen"},
        {{"search", "--base", base, "--rack", "\xC3\xA9", "?A"}, "--rack mag alleen"},
        {{"search", "--base", base, "--rack", "AB", "--type", "anagram", "AB"}, "volgorde"},
        {{"search", "--base", base, "--rack", "AB", "--type", "subset", "AB"}, "volgorde"},
        {{"search", "--base", base, "--rack", "AB", "-A?"}, "ontkend"},
        {{"search", "--base", base, "--score", "monopoly", "AB"}, "onbekend spel"},
        {{"search", "--base", base, "--score", "", "AB"}, "onbekend spel"},
        {{"search", "--base", base, "--score", "scrabble", "--rank", "AB"}, "--score"},
        {{"within", "--score", "schaak", "AB"}, "onbekend spel"},
        {{"sort", "--score", "schaak"}, "onbekend spel"},
        {{"sort", "--score", "scrabble", "--order", "1"}, "--order"},
        {{"anagrams", "--base", base, "--score", "schaak", "REGEN"}, "onbekend spel"},
        {{"within", "--rack", "AB", "AB"}, "--rack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        const CliRun run = Run(c.args, "REGEN\nTotaal: 1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The game set: letters A to Z only once the accents are folded, 2 to 15 of
// them, no names.
TEST_F(LetterGamesTest, ImportGameTakesOnlyTheWordsOfAGame) {
    WriteBytes(dir.Path() / "lijst.txt",
               "regen\nBos\nA.U.B.\nd\xC3\xA9j\xC3\xA0\nzee-egel\nzo\xE2\x80\x99n\nad hoc\n3D\nx\n"
               "koud\nonafhankelijkheid\nvijftienletters\nzestienletterss\xC3\xA9\n");
    const CliRun run = Run({"import", "--game", "lijst.txt", "spel/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("geen spelwoord"), std::string::npos) << run.out;
    std::string all;
    for (const char* length : {"02", "04", "05", "15", "16", "17"})
        all += ReadBytes(dir.Path() / ("spel/WRD" + std::string(length) + ".DOC"));
    EXPECT_EQ(all, "DEJA\r\nKOUD\r\nREGEN\r\nVIJFTIENLETTERS\r\n");
    EXPECT_EQ(Run({"import", "--game", "--names-only", "lijst.txt", "x/WRD"}).status, 2);
}

}  // namespace
}  // namespace lexikorn::testing
