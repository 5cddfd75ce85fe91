// SPDX-License-Identifier: GPL-3.0-or-later
// IJ in one square and names apart: a small Dutch list imported as the
// program's users import theirs, then searched with --ij-square, and imported
// again without names and with names only.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// IJ at the start, in the middle, at the end and twice; loanwords whose ij is
// no digraph; words without IJ that a square must not stand for; a name and
// the word it differs from only in case.
const std::string kList =
    "altijd\n"
    "altaar\n"
    "ijs\n"
    "bijna\n"
    "vrij\n"
    "ijstijd\n"
    "Fiji\n"
    "Beijing\n"
    "bos\n"
    "Bos\n"
    "vrijj\n"  // IJJ: the square and a J
    "lis\n";

class IjSquareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir.Path() / "list.txt", kList);
        const CliRun run = RunProgram(CliPath(), {"import", "list.txt", "set/WRD"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
    }
    CliRun Run(const Args& args, std::string_view input = {}) {
        return RunProgram(CliPath(), args, dir.Path(), input);
    }

    TempDir dir;
};

TEST_F(IjSquareTest, TheSiblingSetFilesEachEntryByItsSquares) {
    EXPECT_EQ(ReadBytes(dir.File("set/WRD-IJ02.DOC")), "\x7FS\r\n");
    EXPECT_EQ(ReadBytes(dir.File("set/WRD-IJ03.DOC")), "VR\x7F\r\nF\x7FI\r\nBOS\r\nLIS\r\n");
    EXPECT_EQ(ReadBytes(dir.File("set/WRD-IJ04.DOC")), "B\x7FNA\r\nVR\x7FJ\r\n");
    EXPECT_EQ(ReadBytes(dir.File("set/WRD-IJ05.DOC")),
              "ALT\x7F"
              "D\r\n\x7FST\x7F"
              "D\r\n");
    EXPECT_EQ(ReadBytes(dir.File("set/WRD-IJ06.DOC")), "ALTAAR\r\nBE\x7FING\r\n");
    // The set itself is as it always was.
    EXPECT_EQ(ReadBytes(dir.File("set/WRD06.DOC")), "ALTIJD\r\nALTAAR\r\n");
}

struct Case {
    const char* name;
    Args args;
    std::string out;
};

class IjSquareSearch : public IjSquareTest, public ::testing::WithParamInterface<Case> {};

TEST_P(IjSquareSearch, ListsWhatTheSquareFits) {
    Args args = {"search", "--base", "set/WRD"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 0) << Describe(args) << "\n" << run.err;
    EXPECT_EQ(run.out, GetParam().out) << Describe(args);
    EXPECT_EQ(run.err, "") << Describe(args);
}

INSTANTIATE_TEST_SUITE_P(
    Types, IjSquareSearch,
    ::testing::Values(
        // The length is counted in squares; `?` takes the square.
        Case{"five_squares", {"--ij-square", "--lengths", "5", "ALT?D"}, "ALTIJD\nTotaal: 1\n"},
        Case{"plain_has_no_five", {"--lengths", "5", "ALT?D"}, "Totaal: 0\n"},
        Case{"plain_keeps_ij_lines", {"--keep-ij", "ALT??D"}, "ALTIJD\nTotaal: 1\n"},
        Case{"two_squares", {"--ij-square", "--lengths", "2", "??"}, "IJS\nTotaal: 1\n"},
        Case{"start", {"--ij-square", "IJ?"}, "IJS\nTotaal: 1\n"},
        Case{"small_letters", {"--ij-square", "ij?"}, "IJS\nTotaal: 1\n"},
        Case{"end_after_star", {"--ij-square", "*IJ"}, "VRIJ\nTotaal: 1\n"},
        Case{"twice", {"--ij-square", "IJ*IJ?"}, "IJSTIJD\nTotaal: 1\n"},
        Case{"square_and_j", {"--ij-square", "VRIJJ"}, "VRIJJ\nTotaal: 1\n"},
        Case{"question_is_no_i", {"--ij-square", "--lengths", "3", "?IS"}, "LIS\nTotaal: 1\n"},
        Case{"group", {"--ij-square", "B[AIJ]NA"}, "BIJNA\nTotaal: 1\n"},
        Case{"not_in_group", {"--ij-square", "??{IJ}"}, "FIJI\nBOS\nLIS\nTotaal: 3\n"},
        Case{"slash_set", {"--ij-square", "--slash-set", "IJ", "VR/"}, "VRIJ\nTotaal: 1\n"},
        Case{"loanword", {"--ij-square", "F?I"}, "FIJI\nTotaal: 1\n"},
        Case{"loanword_inside", {"--ij-square", "BE?ING"}, "BEIJING\nTotaal: 1\n"},
        Case{"with_length_counts_squares",
             {"--ij-square", "--with-length", "--lower", "VR?"},
             " 3. vrij\nTotaal: 1\n"},
        Case{"with_filter",
             {"--ij-square", "--with", "IJ", "--lengths", "3", "???"},
             "VRIJ\nFIJI\nTotaal: 2\n"},
        Case{"anagram", {"--ij-square", "--type", "anagram", "DTIJLA"}, "ALTIJD\nTotaal: 1\n"},
        Case{"anagram_left_over",
             {"--ij-square", "--type", "anagram", "IJST"},
             "IJSTIJD - IJD\nTotaal: 1\n"},
        Case{"anagram_left_over_small",
             {"--ij-square", "--lower", "--type", "anagram", "IJST"},
             "ijstijd - ijd\nTotaal: 1\n"},
        Case{"anagram_limited", {"--ij-square", "--type", "anagram", "SIJ-"}, "IJS\nTotaal: 1\n"},
        Case{"subset_left_over",
             {"--ij-square", "--type", "subset", "IJSVRB"},
             "IJS + VRB\nVRIJ + SB\nTotaal: 2\n"},
        // VRIJJ holds a J of its own, which the set lacks.
        Case{"set", {"--ij-square", "--type", "set", "VRIJ"}, "VRIJ\nTotaal: 1\n"},
        Case{"stack", {"--ij-square", "--type", "stapel", "IJS 2"}, "IJS\nIJSTIJD\nTotaal: 2\n"},
        Case{"frequency", {"--ij-square", "--type", "frequentie", "11"}, "IJS\nTotaal: 1\n"},
        Case{"anagram_minus",
             {"--ij-square", "--type", "anagram-1", "VRA"},
             "VRIJ - IJ + A\nTotaal: 1\n"},
        // Product, Som and Telefoon keep I and J as letters of their own.
        Case{"product_keeps_two",
             {"--ij-square", "--type", "product", "1710"},
             "IJS\nTotaal: 1, n = 1710\n"},
        Case{"telephone_keeps_two",
             {"--ij-square", "--type", "telefoon", "457"},
             "IJS\nTotaal: 1, n = 457\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(IjSquareTest, WithinCountsTheSquareInTheListItReads) {
    const CliRun run =
        Run({"within", "--ij-square", "ALT?D"}, "ALTIJD\nALTAAR\naltijd\n 6. ALTIJD\nTotaal: 4\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ALTIJD\nALTIJD\nALTIJD\nDoorzoeken gevonden: 3.\n");
    const CliRun plain = Run({"within", "ALT?D"}, "ALTIJD\nTotaal: 1\n");
    EXPECT_EQ(plain.out, "Doorzoeken gevonden: 0.\n");
}

// "IJ één letter" leaves out a word with IJ, not a line whose left-over
// letters happen to hold an I before a J: the word decides, in a search and
// in a list read by within.
TEST_F(IjSquareTest, LeavingOutIJLooksAtTheWordNotItsLeftOverLetters) {
    WriteBytes(dir.Path() / "rest.txt", "as\nsa\nijs\ninjectiemotoren\n");
    ASSERT_EQ(Run({"import", "rest.txt", "rest/WRD"}).status, 0);
    const struct {
        Args args;
        std::string input;
        std::string out;
    } cases[] = {
        {{"search", "--base", "rest/WRD", "--type", "subset", "AIJS"},
         "",
         "AS + IJ\nSA + IJ\nTotaal: 2\n"},
        {{"search", "--base", "rest/WRD", "--type", "subset", "--with-length", "AIJS"},
         "",
         " 2. AS + IJ\n 2. SA + IJ\nTotaal: 2\n"},
        {{"search", "--base", "rest/WRD", "--type", "anagram", "MN"},
         "",
         "INJECTIEMOTOREN - IJECTIEOTOREN\nTotaal: 1\n"},
        {{"within", "?*"}, "AS + IJ\nIJS\nTotaal: 2\n", "AS + IJ\nDoorzoeken gevonden: 1.\n"},
        // With the words of IJ kept, the word with IJ is listed too.
        {{"search", "--base", "rest/WRD", "--type", "subset", "--keep-ij", "AIJS"},
         "",
         "AS + IJ\nSA + IJ\nIJS + A\nTotaal: 3\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args, c.input);
        EXPECT_EQ(run.status, 0) << Describe(c.args) << run.err;
        EXPECT_EQ(run.out, c.out) << Describe(c.args);
    }
}

// The square's own byte (0x7F, DEL) in a list line or in the pattern would
// stand for IJ: such a line is passed over and such a pattern refused, with
// and without the square.
TEST_F(IjSquareTest, TheSquaresByteNeverStandsForIJ) {
    const CliRun lines = Run({"within", "--ij-square", "?*"},
                             "A\x7F"
                             "B\nAltijd\nTotaal: 2\n");
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "ALTIJD\nDoorzoeken gevonden: 1.\n");
    for (const Args& args : {Args{"within", "--ij-square",
                                  "AL\x7F"
                                  "D"},
                             Args{"search", "--base", "set/WRD", "--ij-square",
                                  "AL\x7F"
                                  "D"}}) {
        const CliRun pattern = Run(args, "ALTIJD\nTotaal: 1\n");
        EXPECT_EQ(pattern.status, 1) << Describe(args);
        EXPECT_EQ(pattern.out, "") << Describe(args);
    }
}

TEST_F(IjSquareTest, AnagramsCountTheSquareAsOneTile) {
    const CliRun one = Run({"anagrams", "--base", "set/WRD", "--ij-square", "DTIJLA"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "ALTIJD\nTotaal: 1\n");
    const CliRun two = Run({"anagrams", "--base", "set/WRD", "--ij-square", "--lower", "bos ijs"});
    EXPECT_EQ(two.out, "bos ijs\nTotaal: 1\n");
    // Without the square, IJ lines are left out as always.
    const CliRun plain = Run({"anagrams", "--base", "set/WRD", "DTIJLA"});
    EXPECT_EQ(plain.out, "Totaal: 0\n");
}

TEST_F(IjSquareTest, TheWordIJAloneStaysOutOfTheSiblingAndOutOfOtherFiles) {
    // One square is shorter than any word file holds; it once landed in the
    // set's file of 19 letters and more.
    WriteBytes(dir.Path() / "ij.txt", "ij\nIJ\naltijd\n");
    const CliRun run = Run({"import", "--force", "ij.txt", "ij/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("ij/WRD02.DOC")), "IJ\r\n");
    EXPECT_EQ(ReadBytes(dir.File("ij/WRD19.DOC")), "");
    EXPECT_EQ(ReadBytes(dir.File("ij/WRD-IJ02.DOC")), "");
    EXPECT_EQ(ReadBytes(dir.File("ij/WRD-IJ05.DOC")),
              "ALT\x7F"
              "D\r\n");
}

TEST_F(IjSquareTest, HiddenWordsCountTheSquareAsOneLetter) {
    const struct {
        Args args;
        std::string out;
    } cases[] = {
        // ALTIJD is five squares long, IJS two: too short for the default of three.
        {{"--ij-square"}, "altijd\nTotaal: 1\n"},
        {{"--ij-square", "--min-length", "2"}, "altijd\nijs\nTotaal: 2\n"},
        {{"--ij-square", "--lengths", "5"}, "altijd\nTotaal: 1\n"},
        {{"--ij-square", "--lengths", "6"}, "Totaal: 0\n"},
        // Without the square the same words are six and three letters long,
        // and kept only when IJ lines are.
        {{"--keep-ij", "--lengths", "6"}, "altijd\nTotaal: 1\n"},
        {{}, "Totaal: 0\n"},
    };
    for (const auto& c : cases) {
        Args args = {"hidden", "--base", "set/WRD", "--lower"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("al tijd ijs");
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << Describe(args) << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << Describe(args);
    }
}

TEST_F(IjSquareTest, AnEntryWithTheSquaresByteStaysOutOfBothSets) {
    // U+007F (DEL) is a control character, skipped by the import: it can
    // never stand in the set, nor be read as IJ in its sibling.
    WriteBytes(dir.Path() / "del.txt",
               "ab\x7F"
               "c\nijs\n");
    const CliRun run = Run({"import", "del.txt", "del/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  stuurteken: 1\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(dir.File("del/WRD04.DOC")), "");
    EXPECT_EQ(ReadBytes(dir.File("del/WRD03.DOC")), "IJS\r\n");
    EXPECT_EQ(ReadBytes(dir.File("del/WRD-IJ04.DOC")), "");
    EXPECT_EQ(ReadBytes(dir.File("del/WRD-IJ02.DOC")), "\x7FS\r\n");
}

TEST_F(IjSquareTest, ASetWithoutSiblingSaysHowToMakeIt) {
    WriteWordFileSet(dir.File("old/WRD"), {{6, {"ALTIJD"}}});
    const CliRun run = Run({"search", "--base", "old/WRD", "--ij-square", "ALT?D"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Geen IJ-woordbestanden bij old/WRD"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("import"), std::string::npos) << run.err;
    // Product keeps I and J as two letters: it reads the set itself.
    const CliRun product = Run({"search", "--base", "old/WRD", "--ij-square", "--type", "product",
                                "--lengths", "6", "ALTIJD"});
    EXPECT_EQ(product.status, 0) << product.err;
    EXPECT_EQ(product.out.substr(0, 7), "ALTIJD\n");
}

// The sibling of a length searched missing beside its plain file is said,
// not passed over; a search whose pattern fits no length selected says
// nothing of missing files while the sibling is whole.
TEST_F(IjSquareTest, AMissingSiblingFileIsSaid) {
    const CliRun whole =
        Run({"search", "--base", "set/WRD", "--ij-square", "--lengths", "6", "BIJOU"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, "Totaal: 0\n");
    EXPECT_EQ(whole.err, "");
    std::filesystem::remove(dir.File("set/WRD-IJ05.DOC"));
    const CliRun run =
        Run({"search", "--base", "set/WRD", "--ij-square", "--lengths", "4-6", "AL*D"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("IJ-woordbestand set/WRD-IJ05.DOC ontbreekt"), std::string::npos)
        << run.err;
}

// Every entry of the set at `base`, by length, in the order of each file.
std::string SetEntries(const std::string& base) {
    std::string entries;
    for (int length = 2; length <= 19; ++length) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.DOC", length);
        entries += ReadBytes(base + name);
    }
    return entries;
}

TEST(Names, WithoutNamesAndNamesOnly) {
    TempDir dir;
    // A name and a word that differ only in case, accented capitals and small
    // letters, a place whose first character is no letter.
    WriteBytes(dir.Path() / "list.txt",
               "Bos\nbos\n\xC3\x89"
               "dith\n\xC3\xA9\xC3\xA9n\nhuis\nAbbenhuis\nBroekhuis\n's-Gravenhage\nIJsland\n"
               "ijsland\n");
    const CliRun words =
        RunProgram(CliPath(), {"import", "--without-names", "list.txt", "w/WRD"}, dir.Path());
    ASSERT_EQ(words.status, 0) << words.err;
    EXPECT_NE(words.out.find("Overgeslagen: 5\n"), std::string::npos) << words.out;
    const CliRun names =
        RunProgram(CliPath(), {"import", "--names-only", "list.txt", "n/WRD"}, dir.Path());
    ASSERT_EQ(names.status, 0) << names.err;

    EXPECT_EQ(SetEntries(dir.File("w/WRD")),
              "BOS\r\n\xC9\xC9N\r\nHUIS\r\nIJSLAND\r\n'S-GRAVENHAGE\r\n");
    EXPECT_EQ(SetEntries(dir.File("n/WRD")),
              "BOS\r\n\xC9"
              "DITH\r\nIJSLAND\r\nABBENHUIS\r\nBROEKHUIS\r\n");
    // The IJ sibling follows the choice.
    EXPECT_EQ(SetEntries(dir.File("n/WRD-IJ")),
              "BOS\r\n\xC9"
              "DITH\r\n\x7FSLAND\r\nABBENHUIS\r\nBROEKHUIS\r\n");
    const CliRun huis = RunProgram(CliPath(), {"search", "--base", "w/WRD", "*HUIS"}, dir.Path());
    EXPECT_EQ(huis.out, "HUIS\nTotaal: 1\n");

    const CliRun both = RunProgram(
        CliPath(), {"import", "--without-names", "--names-only", "list.txt", "b/WRD"}, dir.Path());
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
    EXPECT_NE(both.err.find("--without-names"), std::string::npos) << both.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("b/WRD02.DOC")));
}

}  // namespace
}  // namespace lexikorn::testing
