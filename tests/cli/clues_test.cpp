// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli clues" and --clue, --clue-only, --show-relation on search and
// within, run as a user runs them, over a tiny wordnet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// WordNet's data lines: offset, file, part of speech, lemmas, relations.
const std::string kNouns =
    "  1 This line and the next stand for the licence at the head of the file.\n"
    "  2 \n"
    "00000001 05 n 01 larva 0 002 ~ 00000002 n 0000 @ 00000003 n 0000 | a larva\n"
    "00000002 05 n 01 caterpillar 0 001 @ 00000001 n 0000 | a caterpillar\n"
    "00000003 05 n 01 animal 0 001 ~ 00000001 n 0000 | an animal\n"
    "00000004 18 n 02 disk_jockey 0 dj 0 000 | plays music\n"
    "00000006 05 n 01 door 0 000 | a door\n"
    "00000007 05 n 01 corpse 0 000 | a dead body\n"
    "not a synset line\n";
const std::string kAdjectives = "00000005 00 a 01 clean 0 000 | clean\n";
const std::string kDutch =
    "# a table of the Open Multilingual Wordnet\n"
    "00000001-n\tnld:lemma\tlarve\n"
    "00000002-n\tnld:lemma\trups\n"
    "00000003-n\tnld:lemma\tdier\n"
    "00000004-n\tnld:lemma\tdiskjockey\n"
    "00000005-s\tnld:lemma\tschoon\n"
    "00000006-n\tnld:lemma\tdeur\n"
    "00000007-n\tnld:lemma\tkreng\n"
    "00000007-n\tnld:lemma\tlijk\n"
    "00000099-n\tnld:lemma\tnergens\n"
    "kapot\n";
const std::string kWords =
    "larve\nrups\ndier\nhuis\ndeur\nhuisdeur\nschoon\nraam\nJan\nPiet\nmaan\nlijk\nlijken\n";

class CluesCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path wordnet = dir.Path() / "wordnet";
        const std::filesystem::path omw = dir.Path() / "omw";
        std::filesystem::create_directories(wordnet);
        std::filesystem::create_directories(omw);
        WriteBytes(wordnet / "data.noun", kNouns);
        WriteBytes(wordnet / "data.adj", kAdjectives);
        WriteBytes(wordnet / "data.verb", "");
        WriteBytes(wordnet / "data.adv", "");
        WriteBytes(omw / "wn-data-nld.tab", kDutch);
        WriteBytes(omw / "wn-wikt-nld.tab", "");
        WriteBytes(dir.Path() / "woorden.txt", kWords);
        for (const auto& [base, choice] :
             {std::pair<std::string, std::string>{"set/WRD", "--fold-accents"},
              {"namen/WRD", "--names-only"}}) {
            const CliRun run = Run({"import", "--force", choice, "woorden.txt", base});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        const CliRun run = Run(
            {"clues", "--omw", "omw", "--wordnet", "wordnet", "--names", "namen/WRD", "set/WRD"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(std::filesystem::exists(dir.Path() / "set/WRDOMS.DAT"));
    }
    CliRun Run(const Args& args, std::string_view input = {}) {
        return RunProgram(CliPath(), args, dir.Path(), input);
    }

    TempDir dir;
};

TEST_F(CluesCliTest, RelatedWordsComeFirstClosestFirst) {
    struct Case {
        Args args;
        std::string out;
    };
    const std::vector<Case> cases = {
        // The compound's head: "vlinderlarve" as LARVE, a step up and down.
        {{"--clue", "Vlinderlarve", "--show-relation", "????"},
         "RUPS\tsoort\nDIER\talgemener\nHUIS\t-\nDEUR\t-\nRAAM\t-\nPIET\t-\nMAAN\t-\n"
         "Totaal: 7\n"},
        {{"--clue", "vlinderlarven", "--clue-only", "????"}, "RUPS\nDIER\nTotaal: 2\n"},
        {{"--clue", "Vlinderlarve", "--max", "1", "????"}, "RUPS\nMaximum: 1\n"},
        // An English lemma the set lacks is a line when it fits.
        {{"--clue", "schoon", "--clue-only", "--show-relation", "C????"},
         "CLEAN\tEngels\nTotaal: 1\n"},
        {{"--clue", "schoon", "--clue-only", "R????"}, "Totaal: 0\n"},
        // Initials of capitalised words, and two clue words joined.
        {{"--clue", "Disk Jockey", "--clue-only", "--show-relation", "??"},
         "DJ\tafkorting\nTotaal: 1\n"},
        {{"--clue", "huis, deur!", "--clue-only", "--show-relation", "????????"},
         "HUISDEUR\tsamenstelling\nTotaal: 1\n"},
        // A clue that asks for a name: the set's names.
        {{"--clue", "jongensnaam", "--clue-only", "--show-relation", "????"},
         "PIET\tnaam\nTotaal: 1\n"},
        // A plural clue asks for a plural.
        {{"--clue", "krengen", "--clue-only", "--show-relation", "--keep-ij", "??????"},
         "LIJKEN\tsynoniem\nCORPSE\tEngels\nTotaal: 2\n"},
        // The clue's own words are no answers.
        {{"--clue", "rups of dier", "--clue-only", "?????"}, "LARVE\nTotaal: 1\n"},
    };
    for (const Case& c : cases) {
        Args args = {"search", "--base", "set/WRD"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << Describe(args) << run.err;
        EXPECT_EQ(run.out, c.out) << Describe(args);
        EXPECT_EQ(run.err, "") << Describe(args);
    }
}

TEST_F(CluesCliTest, WithinOrdersTheListByTheClue) {
    const CliRun run =
        Run({"within", "--base", "set/WRD", "--clue", "larve", "--show-relation", "????"},
            "HUIS\nRUPS\nDIER\nTotaal: 3\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "RUPS\tsoort\nDIER\talgemener\nHUIS\t-\nDoorzoeken gevonden: 3.\n");
}

TEST_F(CluesCliTest, AnyClueTextIsAnswered) {
    for (const std::string& clue :
         {std::string(400, 'a'), std::string("12 + 7 = ?!"), std::string("\xFF\xFE rups"),
          std::string("\xE2\x82\xAC \xF0\x9F\x98\x80 -- ' -"), std::string(60, '\'')}) {
        const CliRun run = Run({"search", "--base", "set/WRD", "--clue", clue, "????"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with("Totaal: 7\n")) << run.out;
    }
}

TEST_F(CluesCliTest, WithoutAUsableClueFileTheListIsAsWithoutClue) {
    const CliRun plain = Run({"search", "--base", "set/WRD", "????"});
    ASSERT_EQ(plain.status, 0);
    const std::filesystem::path file = dir.Path() / "set/WRDOMS.DAT";
    const std::string made = ReadBytes(file);
    struct Case {
        std::string name;
        std::string bytes;  // empty: no file
        std::string says;
    };
    const std::vector<Case> cases = {
        {"missing", "", "ontbreekt"},
        {"cut short", made.substr(0, made.size() / 2), "beschadigd"},
        {"changed", made.substr(0, made.size() - 1) + "\x01", "controlesom"},
        {"not one", "LEXIKORN-TELLINGEN 2\n", "beschadigd"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (!c.bytes.empty())
            WriteBytes(file, c.bytes);
        const CliRun run = Run({"search", "--base", "set/WRD", "--clue", "larve", "????"});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, plain.out) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
    // Stale: the set was made again after its clue file.
    WriteBytes(file, made);
    WriteBytes(dir.Path() / "woorden.txt", kWords + "boom\n");
    ASSERT_EQ(Run({"import", "--force", "--fold-accents", "woorden.txt", "set/WRD"}).status, 0);
    const CliRun run = Run({"search", "--base", "set/WRD", "--clue", "larve", "????"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("oudere versie"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("BOOM"), std::string::npos);
}

TEST_F(CluesCliTest, RefusesWhatIsNoClue) {
    const std::vector<Args> cases = {
        {"search", "--base", "set/WRD", "--clue-only", "????"},
        {"search", "--base", "set/WRD", "--show-relation", "????"},
        {"search", "--base", "set/WRD", "--clue", "  ", "????"},
        {"clues"},
        {"clues", "--omw", "nergens", "set/WRD"},
        {"clues", "--omw", "omw", "--wordnet", "nergens", "set/WRD"},
        {"clues", "--omw", "omw", "--wordnet", "wordnet", "leeg/WRD"},
    };
    for (const Args& args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << Describe(args);
        EXPECT_NE(run.err, "") << Describe(args);
    }
}

}  // namespace
}  // namespace lexikorn::testing
