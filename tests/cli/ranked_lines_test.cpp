// SPDX-License-Identifier: GPL-3.0-or-later
// search --rank and --show-counts against the plain search: whatever the
// settings, the ranked list holds exactly the lines the plain search lists,
// ordered by count, highest first, equal counts in the order found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

// IJ words beside words without it, so that a search that leaves out the IJ
// square shows; counts with ties and words without a count.
const std::string kList =
    "ted\ntijd\ntod\nijs\nvrij\nbijna\naltijd\nijstijd\nbos\nlis\ndijk\nrijst\ntij\ntijden\n"
    "dijken\nkijk\nlijst\nstijl\nwijs\nzijn\nbij\nmij\nkast\ntaart\ndit\n";
const std::string kLexicon =
    "5 ted\n80 tijd\n5 tod\n40 ijs\n30 vrij\n70 bijna\n90 altijd\n1 ijstijd\n40 bos\n20 dijk\n"
    "20 rijst\n3 tij\n50 kijk\n60 lijst\n10 stijl\n25 wijs\n100 zijn\n95 bij\n45 mij\n15 kast\n"
    "85 dit\n";

struct Case {
    Args args;    // the settings and the pattern, last
    int max = 0;  // the ranked search's --max; 0: none
};

void PrintTo(const Case& test, std::ostream* out) {
    *out << Describe(test.args) << (test.max > 0 ? ", --max " + std::to_string(test.max) : "");
}

// The lines of `out` but its last, the status line.
Lines ResultLines(const std::string& out) {
    Lines lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

std::uint64_t CountOf(const std::string& counted) {
    return std::stoull(counted.substr(counted.rfind('\t') + 1));
}

class RankedLinesTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        WriteBytes(dir.Path() / "list.txt", kList);
        WriteBytes(dir.Path() / "lexicon.txt", kLexicon);
        const CliRun run = RunProgram(
            CliPath(), {"import", "--counts", "lexicon.txt", "list.txt", "set/WRD"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // search over the set with `extra` before the case's arguments.
    CliRun Search(const Args& extra) {
        Args args = {"search", "--base", "set/WRD"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        CliRun run = RunProgram(CliPath(), args, dir.Path());
        EXPECT_EQ(run.status, 0) << Describe(args) << "\n" << run.err;
        EXPECT_EQ(run.err, "") << Describe(args);
        return run;
    }

    TempDir dir;
};

TEST_P(RankedLinesTest, HoldsThePlainListOrderedByCount) {
    const Case& test = GetParam();
    const Lines plain = ResultLines(Search({"--max", "100000"}).out);
    ASSERT_FALSE(plain.empty()) << "the case must list something to say anything";

    // --show-counts alone: the plain list, in its order, each line with its count.
    const Lines counted = ResultLines(Search({"--max", "100000", "--show-counts"}).out);
    Lines uncounted;
    for (const std::string& line : counted)
        uncounted.push_back(line.substr(0, line.rfind('\t')));
    EXPECT_EQ(uncounted, plain);

    Lines expected = counted;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return CountOf(a) > CountOf(b); });
    const std::string max = std::to_string(test.max > 0 ? test.max : 100000);
    const CliRun ranked = Search({"--max", max, "--rank", "--show-counts"});
    const bool cut = test.max > 0 && expected.size() > static_cast<std::size_t>(test.max);
    if (cut)
        expected.resize(static_cast<std::size_t>(test.max));
    EXPECT_EQ(ResultLines(ranked.out), expected);
    const std::string status = (cut ? "Maximum: " : "Totaal: ") + std::to_string(expected.size());
    EXPECT_TRUE(ranked.out.ends_with(status + "\n")) << ranked.out;

    // --rank alone: the same lines without their counts.
    Lines rankedPlain;
    for (const std::string& line : expected)
        rankedPlain.push_back(line.substr(0, line.rfind('\t')));
    EXPECT_EQ(ResultLines(Search({"--max", max, "--rank"}).out), rankedPlain);
}

// Every type that counts IJ as one square, then the settings that change
// which words fit or how their lines read, with and without the square.
INSTANTIATE_TEST_SUITE_P(
    Settings, RankedLinesTest,
    ::testing::Values(
        Case{{"--ij-square", "--lengths", "3", "T?D"}}, Case{{"--ij-square", "?*"}},
        Case{{"--ij-square", "?*"}, 3}, Case{{"--ij-square", "--type", "frequentie", "11*"}},
        Case{{"--ij-square", "--type", "anagram", "TIJDS"}},
        Case{{"--ij-square", "--type", "anagram-1", "TIJDS"}},
        Case{{"--ij-square", "--type", "anagram-2", "TIJDSK"}},
        Case{{"--ij-square", "--type", "anagram-3", "BIJNAS"}},
        Case{{"--ij-square", "--type", "stapel", "TIJD 2"}},
        Case{{"--ij-square", "--type", "set", "TIJDS"}},
        Case{{"--ij-square", "--type", "subset", "TIJDSABN"}},
        Case{{"--ij-square", "--type", "patroon", "123"}}, Case{{"--ij-square", "--reverse", "D*"}},
        Case{{"--ij-square", "--with", "IJ", "?*"}}, Case{{"--ij-square", "--without", "T", "?*"}},
        Case{{"--ij-square", "--lower", "--with-length", "?*"}, 4},
        Case{{"--ij-square", "--keep-ij", "?*"}}, Case{{"--keep-ij", "?*"}},
        Case{{"--keep-ij", "--lower", "--reverse", "T*"}, 2}, Case{{"?*"}, 5},
        Case{{"--with", "T", "--without", "IJ", "?*"}}));

}  // namespace
}  // namespace lexikorn::testing
