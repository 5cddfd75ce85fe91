// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli counts", "import --counts", and --rank / --show-counts on
// search, within, sort and anagrams, run as a user runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// A small lexicon as frogdata's: COUNT WORD TAGS, forms in any case and with
// accents, a line that is no count, a word the set lacks.
const std::string kLexicon =
    "788325 . LET():788325\n"
    "300 de LID(bep):300\n"
    "20 De N(eigen):20\n"
    "70 \xC3\xA9\xC3\xA9n TW(hoofd):70\n"  // één
    "5 \xC3\x89\xC3\xA9n N(eigen):5\n"     // Één
    "3\teen\tLID(onbep):3\n"
    "40 huis N(soort):40\n"
    "40 boom N(soort):40\n"
    "9 raam N(soort):9\n"
    "geen telling hier\n"
    "12 onbekend ADJ():12\n";

// Word list: "één" and "een" are one entry once the accents are folded.
const std::string kWords = "de\n\xC3\xA9\xC3\xA9n\neen\nhuis\nboom\nraam\ndeur\nbeer\n";

class CountsCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir.Path() / "lexicon.lex", kLexicon);
        WriteBytes(dir.Path() / "woorden.txt", kWords);
    }
    CliRun Run(const Args& args, std::string_view input = {}) {
        return RunProgram(CliPath(), args, dir.Path(), input);
    }
    void Import(const std::string& base, const Args& extra = {}) {
        Args args = {"import", "--force"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"woorden.txt", base});
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    TempDir dir;
};

TEST_F(CountsCliTest, CountsFoldAsTheSetsEntriesFolded) {
    Import("gevouwen/WRD", {"--fold-accents"});
    Import("accenten/WRD");
    CliRun run = Run({"counts", "lexicon.lex", "gevouwen/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("gevouwen/WRDTEL.DAT: 5 van de 7 woorden"), std::string::npos)
        << run.out;
    run = Run({"counts", "lexicon.lex", "accenten/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;

    // The list as a search would give it: capitals, ÉÉN as written.
    const std::string list = "EEN\n\xC3\x89\xC3\x89N\nDE\nTotaal: 3\n";
    const struct {
        const char* base;
        const char* expected;
    } cases[] = {
        // de + De; één + Één + een all fold to EEN; ÉÉN is no entry.
        {"gevouwen/WRD", "DE\t320\nEEN\t78\n\xC3\x89\xC3\x89N\t0\nTotaal: 3\n"},
        // Unfolded, ÉÉN keeps its own forms apart from EEN.
        {"accenten/WRD", "DE\t320\n\xC3\x89\xC3\x89N\t75\nEEN\t3\nTotaal: 3\n"},
    };
    for (const auto& c : cases) {
        run = Run({"sort", "--base", c.base, "--rank", "--show-counts"}, list);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected) << c.base;
    }
}

TEST_F(CountsCliTest, RankListsTheMostCommonFittingWordsFirst) {
    Import("set/WRD", {"--fold-accents", "--counts", "lexicon.lex"});
    const struct {
        Args args;
        std::string input;
        const char* expected;
    } cases[] = {
        // The default output's lines stay as they are; ties keep their order.
        {{"search", "--rank", "--lengths", "4", "????"},
         "",
         "HUIS\nBOOM\nRAAM\nDEUR\nBEER\nTotaal: 5\n"},
        {{"search", "--rank", "--max", "2", "--lengths", "4", "????"},
         "",
         "HUIS\nBOOM\nMaximum: 2\n"},
        {{"search", "--rank", "--max", "1", "--lower", "--with-length", "--lengths", "4", "?E??"},
         "",
         " 4. deur\nMaximum: 1\n"},
        // Unranked, --show-counts keeps the files' order.
        {{"search", "--show-counts", "--lengths", "4", "????"},
         "",
         "HUIS\t40\nBOOM\t40\nRAAM\t9\nDEUR\t0\nBEER\t0\nTotaal: 5\n"},
        {{"within", "--base", "set/WRD", "--rank", "--max", "2", "????"},
         "DEUR\nRAAM\nBOOM\nHUIS\nTotaal: 4\n",
         "BOOM\nHUIS\nDoorzoeken maximum bereikt: 2.\n"},
        {{"sort", "--base", "set/WRD", "--rank", "--show-counts"},
         "deur\nraam\nboom\nhuis\nTotaal: 4\n",
         "boom\t40\nhuis\t40\nraam\t9\ndeur\t0\nTotaal: 4\n"},
        // A line counts as its least common word.
        {{"anagrams", "--rank", "--show-counts", "--words", "2", "huisboom"},
         "",
         "BOOM HUIS\t40\nTotaal: 1\n"},
        {{"anagrams", "--rank", "--words", "2", "--lengths", "2-4", "raamhuisde"},
         "",
         "Totaal: 0\n"},
    };
    for (const auto& c : cases) {
        Args args = c.args;
        if (args[0] != "within" && args[0] != "sort")
            args.insert(args.begin() + 1, {"--base", "set/WRD"});
        const CliRun run = Run(args, c.input);
        EXPECT_EQ(run.status, 0) << Describe(args) << "\n" << run.err;
        EXPECT_EQ(run.out, c.expected) << Describe(args);
        EXPECT_EQ(run.err, "") << Describe(args);
    }
}

TEST_F(CountsCliTest, WithoutUsableCountsRankWarnsAndListsUnranked) {
    Import("set/WRD", {"--counts", "lexicon.lex"});
    const std::string unranked = "DEUR\nBEER\nTotaal: 2\n";
    const Args search = {"search", "--base", "set/WRD", "--rank", "--lengths", "4", "?E??"};

    // The set made again from another list: the counts belong to other words.
    WriteBytes(dir.Path() / "ander.txt", "beer\ndeur\nhuis\n");
    ASSERT_EQ(Run({"import", "--force", "ander.txt", "set/WRD"}).status, 0);
    CliRun run = Run(search);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "BEER\nDEUR\nTotaal: 2\n");
    EXPECT_NE(run.err.find("oudere versie"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("niet op gebruik gesorteerd"), std::string::npos) << run.err;

    Import("set/WRD");
    std::filesystem::remove(dir.Path() / "set/WRDTEL.DAT");
    run = Run(search);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, unranked);
    EXPECT_NE(run.err.find("ontbreekt"), std::string::npos) << run.err;

    WriteBytes(dir.Path() / "set/WRDTEL.DAT", "LEXIKORN-TELLINGEN 1\nBESTAND 02 -1 0\n");
    run = Run({"search", "--base", "set/WRD", "--show-counts", "--lengths", "4", "?E??"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "DEUR\t0\nBEER\t0\nTotaal: 2\n");
    EXPECT_NE(run.err.find("beschadigd"), std::string::npos) << run.err;
}

TEST_F(CountsCliTest, FaultsAreToldAndLeaveTheSetAsItWas) {
    Import("set/WRD");
    std::filesystem::create_directories(dir.Path() / "map.lex");
    WriteBytes(dir.Path() / "utf16.lex", std::string("\xFF\xFE"
                                                     "4\0000\000 \000h\000",
                                                     10));
    // One line of 1 MB with no line end: read without holding it, and no count.
    WriteBytes(dir.Path() / "lang.lex", std::string(1 << 20, '7'));
    const std::vector<std::string> setFiles = {"set/WRD04.DOC", "set/WRD-IJ04.DOC",
                                               "set/WRD05.DOC"};
    std::vector<std::string> before;
    for (const std::string& file : setFiles)
        before.push_back(ReadBytes(dir.Path() / file));
    const struct {
        Args args;
        const char* said;
    } cases[] = {
        {{"counts", "geen.lex", "set/WRD"}, "geen.lex"},
        {{"counts", "map.lex", "set/WRD"}, "map.lex niet lezen: het is een map"},
        {{"counts", "/dev/null", "set/WRD"}, "geen gewoon bestand"},
        {{"counts", "/dev/zero", "set/WRD"}, "geen gewoon bestand"},
        {{"counts", "utf16.lex", "set/WRD"}, "UTF-16: zet het lexicon eerst om naar UTF-8"},
        {{"counts", "lang.lex", "set/WRD"}, "geen enkele telling"},
        // The lexicon is read before the set is written: the old set stands.
        {{"import", "--force", "--counts", "map.lex", "lexicon.lex", "set/WRD"}, "het is een map"},
        {{"import", "--force", "--counts", "/dev/zero", "lexicon.lex", "set/WRD"},
         "geen gewoon bestand"},
        {{"import", "--force", "--counts", "utf16.lex", "lexicon.lex", "set/WRD"}, "UTF-16"},
        {{"import", "--force", "--counts", "woorden.txt", "lexicon.lex", "set/WRD"},
         "geen enkele telling"},
        {{"counts", "lexicon.lex", "leeg/WRD"}, "geen enkel woordbestand"},
        {{"counts", "woorden.txt", "set/WRD"}, "geen enkele telling"},
        {{"counts", "lexicon.lex"}, "LEXICON en BASIS"},
        {{"import", "--counts", "geen.lex", "woorden.txt", "nieuw/WRD"}, "geen.lex"},
        {{"sort", "--rank", "--order", "1"}, "--order"},
        {{"counts", "--rank", "lexicon.lex", "set/WRD"}, "--rank"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 2) << Describe(c.args);
        EXPECT_EQ(run.out, "") << Describe(c.args);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << Describe(c.args) << "\n" << run.err;
    }
    // The refused imports wrote nothing, and no count file came of the faults.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nieuw"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "set/WRDTEL.DAT"));
    for (std::size_t i = 0; i < setFiles.size(); ++i)
        EXPECT_EQ(ReadBytes(dir.Path() / setFiles[i]), before[i]) << setFiles[i];
}

// counts takes the set's lock as import does, so that an import cannot
// replace the set between the words counted and the files stamped; under it,
// it removes what an interrupted counts left.
TEST_F(CountsCliTest, CountsWaitsForTheSetsLockAndClearsWhatAnEarlierOneLeft) {
    Import("set/WRD");
    WriteBytes(dir.Path() / "set/WRDTEL.DAT.tmp-99999", "LEXIKORN-TELLINGEN 3\nHALF");
    const int lock =
        ::open((dir.Path() / "set/WRD.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    auto running = std::async(std::launch::async, [&] {
        return Run({"counts", "lexicon.lex", "set/WRD"});
    });
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "set/WRDTEL.DAT"));
    ::close(lock);
    const CliRun run = running.get();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "lexikorn-cli: wacht op een andere import van set/WRD ...\n");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "set/WRDTEL.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "set/WRDTEL.DAT.tmp-99999"));
}

}  // namespace
}  // namespace lexikorn::testing
