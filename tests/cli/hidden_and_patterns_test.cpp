// SPDX-License-Identifier: GPL-3.0-or-later
// lexikorn-cli hidden, --type patroon, --reverse and --reversible, run as a
// user runs them over a small word-file set: what they list, and what they
// refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// Each test gets a fresh fixture object, so its own temporary folder with a newly written
// word-file set. Run then starts the program on that set, and the tests compare its exit status,
// stdout and stderr.
class PuzzleCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The key is the number in the file name. Results come back by length and then in the
        // order given here, so reordering words changes the expected outputs. KAAS/SAAK, RUG/GUR
        // and LEVEN/NEVEL are each other's reverse.
        WriteWordFileSet(base, {
                                   {3, {"AST", "AAS", "RUG", "GUR", "IJS"}},
                                   {4, {"ABBA", "ANNA", "DEED", "KAAS", "ABCA", "SAAK", "ABEA"}},
                                   {5, {"ASTER", "TERUG", "LEVEN", "NEVEL", "ABEBA"}},
                                   {4 + 2, {"CAF\xC9S"}},
                               });
    }

    // The set for every command but within, which reads its list from stdin.
    CliRun Run(Args args) {
        // The list must not be empty, since front() needs an element. --base goes right after the
        // subcommand, ahead of the options of the case.
        if (args.front() != "within")
            args.insert(args.begin() + 1, {"--base", base});
        return RunProgram(CliPath(), args, dir.Path());
    }

    // Must stay declared before base, whose initialiser calls dir.File().
    TempDir dir;
    std::string base = dir.File("set/WRD");
};

// A pattern is matched against the whole word. 1231 takes ABCA, where places 1 and 4 agree and 2
// and 3 differ, but not ABBA, where 2 and 3 agree.
TEST_F(PuzzleCommandsTest, ListsWhatThePuzzleAsks) {
    struct Case {
        Args args;
        // The whole of stdout, so order counts. Hidden words come by starting place, the longer
        // first: in KAASTERUG, ASTER and AST both start at the third letter and follow AAS.
        std::string out;
    };
    // With --reverse the pattern meets the word read backwards: 1C21 fits ACBA, so ABCA is listed.
    // With --across a word must run over a space, which leaves ASTER and AST from "kaas terug".
    // When --max cuts the list short, the last line reads Maximum instead of Totaal.
    const std::vector<Case> cases = {
        // Same digit same letter, different digits different letters.
        {{"search", "--type", "patroon", "--lengths", "4", "1231"}, "ABCA\nABEA\nTotaal: 2\n"},
        {{"search", "--type", "patroon", "--lengths", "5", "1231"}, "Totaal: 0\n"},
        {{"search", "--type", "patroon", "1221"}, "ABBA\nANNA\nDEED\nTotaal: 3\n"},
        {{"search", "--type", "patroon", "12E21"}, "ABEBA\nTotaal: 1\n"},
        {{"search", "--type", "patroon", "12B21"}, "Totaal: 0\n"},
        {{"search", "--type", "patroon", "--lower", "?1?1?"}, "leven\nnevel\nabeba\nTotaal: 3\n"},
        {{"search", "--type", "patroon", "12E1"}, "ABEA\nTotaal: 1\n"},
        {{"search", "--type", "patroon", "1?1??"}, "Totaal: 0\n"},
        // Read backwards; the line shows the word as it stands.
        {{"search", "--reverse", "NEVEL"}, "LEVEN\nTotaal: 1\n"},
        {{"search", "--reverse", "--type", "patroon", "1C21"}, "ABCA\nTotaal: 1\n"},
        {{"search", "--reverse", "--lower", "G*"}, "rug\nterug\nTotaal: 2\n"},
        {{"search", "--reversible", "--lengths", "3-5", "?*"},
         "RUG\nGUR\nABBA\nANNA\nDEED\nKAAS\nSAAK\nLEVEN\nNEVEL\nABEBA\nTotaal: 10\n"},
        // Hidden words.
        {{"hidden", "--across", "kaas terug"}, "ASTER\nAST\nTotaal: 2\n"},
        {{"hidden", "kaas terug"}, "KAAS\nAAS\nASTER\nAST\nTERUG\nRUG\nTotaal: 6\n"},
        {{"hidden", "kaas", "terug"}, "KAAS\nAAS\nASTER\nAST\nTERUG\nRUG\nTotaal: 6\n"},
        {{"hidden", "--reverse", "--max", "3", "kaas terug"}, "KAAS\nSAAK\nAAS\nMaximum: 3\n"},
        {{"hidden", "--min-length", "5", "--lower", "kaas terug"}, "aster\nterug\nTotaal: 2\n"},
        {{"hidden", "--lengths", "3", "--reverse", "--across", "kaas, terug!"}, "AST\nTotaal: 1\n"},
        {{"hidden", "caf\xC3\xA9s"}, "CAF\xC3\x89S\nTotaal: 1\n"},
        {{"hidden", "--raw", "caf\xE9s"}, "CAF\xC9S\nTotaal: 1\n"},
        {{"hidden", "mijsa"}, "Totaal: 0\n"},
        {{"hidden", "--keep-ij", "mijsa"}, "IJS\nTotaal: 1\n"},
    };
    for (const auto& [args, out] : cases) {
        // All cases share the same checks, so the trace tells which command failed.
        SCOPED_TRACE(Describe(args));
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
    }
}

// A refusal means status 2, an empty stdout and a reason on stderr. Only part of the message is
// compared, so its wording can change around that part.
TEST_F(PuzzleCommandsTest, BadInputIsRefusedWithAMessage) {
    struct Case {
        Args args;
        std::string message;  // a part of it
    };
    // Several cases sit right at a limit: one sign where a pattern needs two, 300 letters where
    // 299 are allowed, a 0 for counts that start at 1. "123 !?" is not empty, but leaves nothing
    // to search once only letters count.
    const std::vector<Case> cases = {
        {{"search", "--type", "patroon", "1021"}, "hoogstens negen groepen"},
        {{"search", "--type", "patroon", "12*1"}, "niet '*'"},
        {{"search", "--type", "patroon", "1-1"}, "niet '-'"},
        {{"search", "--type", "patroon", "1"}, "minstens twee"},
        {{"search", "--type", "patroon", ""}, "leeg"},
        {{"within", "--type", "patroon", "1.1"}, "niet '.'"},
        {{"within", "--reversible", "NEVEL"}, "--reversible hoort niet bij within"},
        {{"search", "--reverse=ja", "NEVEL"}, "neemt geen waarde"},
        {{"anagrams", "--reverse", "NEVEL"}, "--reverse hoort niet bij anagrams"},
        {{"hidden"}, "geen ZIN"},
        {{"hidden", "123 !?"}, "geen letters"},
        {{"hidden", "--min-length", "0", "kaas"}, "--min-length"},
        {{"hidden", "--min-length", "drie", "kaas"}, "--min-length"},
        {{"hidden", "--max", "0", "kaas"}, "--max"},
        {{"hidden", "--lengths", "1", "kaas"}, "--lengths"},
        {{"hidden", "--type", "patroon", "kaas"}, "--type hoort niet bij hidden"},
        {{"hidden", "\xFF"}, "geen geldige UTF-8"},
        {{"hidden", std::string(300, 'A')}, "langer dan 299"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(Describe(args));
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// Calls RunProgram directly, because Run would put in the --base of the fixture's set.
TEST_F(PuzzleCommandsTest, HiddenWithoutAWordFileSetIsRefused) {
    // No settings file beside the program: no set to read.
    const CliRun run = RunProgram(CliPath(), {"hidden", "--base", "", "kaas"}, dir.Path());
    // Status 1, where the refused arguments in the test above give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Specificeer woordbestand\n");
}

}  // namespace
}  // namespace lexikorn::testing
