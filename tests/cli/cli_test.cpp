// SPDX-License-Identifier: GPL-3.0-or-later
// lexikorn-cli end to end: the built program on a small word-file set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"
#include "line_writer.h"
#include "scan/search_session.h"
#include "scan/word_file.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// These tests start the built program as a process of its own and compare its exit status, stdout
// and stderr with what a user should see. A fresh word-file set is written before each test, and
// most tests walk a table of argument lists against it. Status 0 is a finished command, 1 a
// refused pattern or an unspecified word-file set, 2 bad usage or failed input or output. The
// derived fixture further down runs a copy of the program instead, so that the settings file
// beside it is the test's own.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A base is the start of a file name and not a folder: the words of four letters are in
        // base + "04.DOC", so here in ned/WRD04.DOC.
        base = dir.File("ned/WRD");
        WriteWordFileSet(base, {
                                   {3, {"IJS", "DAK", "AAP"}},
                                   {4, {"HUIS", "HAAS", "BOOM", "CAF\xC9"}},
                                   {8, {"ART DECO"}},
                               });
    }

    // Puts the command and its base ahead of the case's own arguments, so a table row holds just
    // the options and the pattern. Run passes its arguments unchanged, for other commands and for
    // rows where the base itself is missing or wrong.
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

TEST_F(CliTest, SearchPrintsResultLinesThenTheStatusLine) {
    const CliRun run = Search({"HUIS"});
    EXPECT_EQ(run.status, 0);
    // The status line belongs to stdout, after the results: `within` and `sort` count on it as the
    // last line of their input.
    EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");
    EXPECT_EQ(run.err, "");
}

// A long list through a pipe wakes the reader once a megabyte, not once
// every 64 KB: the pipe on stdout is widened (where the system allows).
TEST_F(CliTest, WidensAPipeOnStdout) {
    const std::string command = "'" + CliPath() + "' search --base '" + base + "' HUIS";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    // Both ends of a pipe share one buffer, so the size that the program set on its end shows on
    // this one, even after it has ended. It must be asked before pclose, which closes the
    // descriptor.
    const int size = fcntl(fileno(pipe), F_GETPIPE_SZ);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "HUIS\nTotaal: 1\n");
    // The system's limit for unprivileged widening. When it can't be read, `most` stays 0 and the
    // size check is skipped; the output has been checked by then in either case.
    std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r");
    int most = 0;
    if (limit != nullptr) {
        if (std::fscanf(limit, "%d", &most) != 1)
            most = 0;
        std::fclose(limit);
    }
    if (most < 1024 * 1024)
        GTEST_SKIP() << "pipes may not grow to 1 MB here";
    EXPECT_EQ(size, 1024 * 1024);
}

// A thread count that is no number from 1 up is said, and the search runs
// as it would without it.
TEST_F(CliTest, BadThreadCountIsSaidAndPassedOver) {
    // A word, zero, a negative number, and a number with something behind it, which a parser that
    // stops at the first odd character would take for 2.
    for (const char* value : {"twee", "0", "-3", "2x"}) {
        SCOPED_TRACE(value);
        // The child inherits the variable from this process, so it is set before the run and
        // removed right after it, lest later tests run with it too.
        ASSERT_EQ(setenv("LEXIKORN_THREADS", value, 1), 0);
        const CliRun run = Search({"HUIS"});
        unsetenv("LEXIKORN_THREADS");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");
        EXPECT_NE(run.err.find("LEXIKORN_THREADS=" + std::string(value) +
                               " is geen aantal van 1 of meer"),
                  std::string::npos)
            << run.err;
    }
    // A good count gives the same list and no message.
    ASSERT_EQ(setenv("LEXIKORN_THREADS", "3", 1), 0);
    const CliRun run = Search({"HUIS"});
    unsetenv("LEXIKORN_THREADS");
    EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, SearchSettings) {
    struct Case {
        Args args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"H..S"}, "HUIS\nHAAS\nTotaal: 2\n"},
        {{"h..s"}, "HUIS\nHAAS\nTotaal: 2\n"},
        {{"--lengths", "3", "H..S"}, "Totaal: 0\n"},
        {{"--lengths", "2-3,4", "H..S"}, "HUIS\nHAAS\nTotaal: 2\n"},
        {{"--max", "1", "H..S"}, "HUIS\nMaximum: 1\n"},
        {{"--max=1", "H..S"}, "HUIS\nMaximum: 1\n"},
        {{"--lower", "--with-length", "H..S"}, " 4. huis\n 4. haas\nTotaal: 2\n"},
        {{"..."}, "DAK\nAAP\nTotaal: 2\n"},
        {{"--keep-ij", "..."}, "IJS\nDAK\nAAP\nTotaal: 3\n"},
        {{"--with", "o", "...."}, "BOOM\nTotaal: 1\n"},
        {{"--without=au", "...."}, "BOOM\nTotaal: 1\n"},
        {{"--slash-set", "ui", "H//S"}, "HUIS\nTotaal: 1\n"},
        {{"--lengths", "8", "3+4"}, "ART DECO\nTotaal: 1\n"},
        {{"--type", "TELEFOON", "4847"}, "HUIS\nTotaal: 1, n = 4847\n"},
        {{"--type", "telephone", "4227"}, "HAAS\nTotaal: 1, n = 4227\n"},
        // The accented letter ends the word for the sequence matcher: CAF* finds it.
        {{"CAF*"}, "CAF\xC3\x89\nTotaal: 1\n"},
        // Plain ASCII lines go out as they are, the others are converted.
        {{"--lower", "CAF*"}, "caf\xC3\x89\nTotaal: 1\n"},
        {{"--raw", "caf*"}, "CAF\xC9\nTotaal: 1\n"},
        {{"--raw", "--lower", "CAF*"}, "caf\xC9\nTotaal: 1\n"},
        {{"--", "H..S"}, "HUIS\nHAAS\nTotaal: 2\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Describe(test.args));
        const CliRun run = Search(test.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, test.out);
    }
}

// A length behind a pattern with a *: above 19 it is that one length, read
// from the file of 19 and more; 19 is 19 and more, as the "19+" button; equal
// bounds of Som and Product are that one length.
TEST_F(CliTest, ALengthBehindThePatternIsThatLength) {
    const std::string twenty = "EEEEEEEEEEEEEEEEEEEE";
    const std::string twentyFive = twenty + "EEEEE";
    WriteWordFileSet(base, {{3, {"IJS", "DAK", "AAP"}},
                            {4, {"HUIS", "HAAS", "BOOM", "CAF\xC9"}},
                            {5, {"HUIZE", "JJJJQ"}},  // JJJJQ: 10 * 4 + 17 = 57
                            {19, {"EEEEEEEEEEEEEEEEEEE", twenty, twentyFive}}});
    const std::pair<Args, std::string> cases[] = {
        {{"*E 25"}, twentyFive + "\nTotaal: 1\n"},
        {{"*E 20"}, twenty + "\nTotaal: 1\n"},
        {{"*E 19"}, "EEEEEEEEEEEEEEEEEEE\n" + twenty + "\n" + twentyFive + "\nTotaal: 3\n"},
        {{"*E 26"}, "Totaal: 0\n"},
        {{"--type", "som", "57 4 4"}, "HUIS\nTotaal: 1, n = 57\n"},
        {{"--type", "som", "57 4 5"}, "HUIS\nJJJJQ\nTotaal: 2, n = 57\n"},
    };
    for (const auto& [args, out] : cases) {
        const CliRun run = Search(args);
        EXPECT_EQ(run.status, 0) << Describe(args) << run.err;
        EXPECT_EQ(run.out, out) << Describe(args);
    }
}

// A pattern holding a character that no word of the files searched holds
// (a ( or | typed as if it grouped or chose) lists what it lists, and a note
// says so; a character some word holds gets none.
TEST_F(CliTest, ACharacterNoWordHoldsGetsANote) {
    const struct {
        std::string pattern;
        std::string out;
        std::string err;
    } cases[] = {
        {"(A|B)*", "Totaal: 0\n",
         "lexikorn-cli: geen woord van de set bevat ( ) |: zulke tekens zijn geen patroontekens "
         "en staan voor zichzelf\n"},
        {"H#*", "Totaal: 0\n",
         "lexikorn-cli: geen woord van de set bevat #: zulke tekens zijn geen patroontekens en "
         "staan voor zichzelf\n"},
        {"HUIZ", "Totaal: 0\n", ""},
        {"ART@DEC?", "ART DECO\nTotaal: 1\n", ""},
    };
    for (const auto& c : cases) {
        const CliRun run = Search({c.pattern});
        EXPECT_EQ(run.status, 0) << c.pattern;
        EXPECT_EQ(run.out, c.out) << c.pattern;
        EXPECT_EQ(run.err, c.err) << c.pattern;
    }
}

TEST_F(CliTest, RefusedPatternIsExitOneWithThePatternAsGiven) {
    // The pattern as given, then what is wrong with it.
    const std::pair<std::string, std::string> cases[] = {
        {"[[[", "een groep binnen een groep: [..] en {..} staan elk voor \xC3\xA9\xC3\xA9n teken"},
        {"h[[", "een groep binnen een groep: [..] en {..} staan elk voor \xC3\xA9\xC3\xA9n teken"},
        {"", "het patroon is leeg"},
        {"anti-*",
         "een - hoort alleen vooraan, waar het de rest ontkent; een streepje in een "
         "woord vindt ?"},
        {"*e 1", "lengte 1: geen woordbestand heeft woorden van minder dan 2 tekens"},
    };
    for (const auto& [pattern, reason] : cases) {
        SCOPED_TRACE(pattern);
        const CliRun run = Search({pattern});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Patroon fout: " + pattern + "\n" + reason + "\n");
    }
}

TEST_F(CliTest, PatternLimitsAndEncodings) {
    struct Case {
        Args args;
        bool usageError;
    };
    // A pattern of 299 characters is the longest that passes, and the same bound holds for --with
    // and --without. Without --raw the arguments must be UTF-8 that fits in Windows-1252; with it,
    // the byte C9 is taken as it stands.
    const std::vector<Case> cases = {
        {{std::string(300, '.')}, true},
        {{std::string(299, '.')}, false},  // passes the length check; the engine decides
        {{"HUI\xC5\x81"}, true},           // Ł is not in Windows-1252
        {{"CAF\xC9"}, true},               // not UTF-8
        {{"--raw", "CAF\xC9"}, false},
        {{"--with", "\xE2\x82\xAC", "...."}, false},  // € is in Windows-1252
        {{"--with", "\xC5\x81", "...."}, true},
        // "Met:" and "Zonder:" hold at most 299 characters, as the pattern does.
        {{"--with", std::string(300, 'A'), "...."}, true},
        {{"--without", std::string(300, 'Q'), "...."}, true},
        {{"--with", std::string(299, 'A'), "...."}, false},
        {{"--without", std::string(299, 'Q'), "...."}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Describe(test.args));
        const CliRun run = Search(test.args);
        if (test.usageError) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err, "");
        } else {
            // Not a usage error means no more than that: the engine may still refuse the pattern
            // with status 1, or find nothing.
            EXPECT_NE(run.status, 2) << run.err;
        }
    }
}

TEST_F(CliTest, BadUsageIsExitTwoWithMessageAndNoOutput) {
    const std::vector<Args> cases = {
        {},
        {"zoek", "HUIS"},
        {"search"},
        {"search", "--base", base},
        {"search", "--base", base, "HUIS", "HAAS"},
        {"search", "--base", base, "--bogus", "HUIS"},
        {"search", "--base", base, "HUIS", "--max"},
        {"search", "--base", base, "--max", "0", "HUIS"},
        {"search", "--base", base, "--max", "-3", "HUIS"},
        {"search", "--base", base, "--max", "10x", "HUIS"},
        {"search", "--base", base, "--max", "99999999999", "HUIS"},
        {"search", "--base", base, "--lengths", "1-5", "HUIS"},
        {"search", "--base", base, "--lengths", "20", "HUIS"},
        {"search", "--base", base, "--lengths", "7-5", "HUIS"},
        {"search", "--base", base, "--lengths", "", "HUIS"},
        {"search", "--base", base, "--lengths", "4,", "HUIS"},
        {"search", "--base", base, "--type", "kruiswoord", "HUIS"},
        {"search", "--base", base, "--source", "6", "HUIS"},
        {"search", "--base", base, "--lower=ja", "HUIS"},
        {"search", "--base", base, "--order", "1", "HUIS"},
        {"search", "--base", std::string(260, 'b'), "HUIS"},
        {"search", "--base", base, "--time-limit", "0", "HUIS"},
        {"search", "--base", base, "--time-limit", "86401", "HUIS"},
        {"within", "--time-limit", "1s", "HUIS"},
        {"sort", "--time-limit", "5"},
        {"within", "--lengths", "4", "HUIS"},
        {"within", "--base", base, "HUIS"},
        {"sort", "--order", "4"},
        {"sort", "--max", "5"},
        {"sort", "extra"},
        {"import", "alleen-bron"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(Describe(args));
        const CliRun run = Run(args, "HUIS\nTotaal: 1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

TEST_F(CliTest, HelpAndVersion) {
    // Help that was asked for goes to stdout with status 0, unlike the message for bad usage.
    // `search --help` needs neither a base nor a pattern.
    CliRun run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("lexikorn-cli search [opties] PATROON"), std::string::npos);
    run = Run({"search", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--lengths"), std::string::npos);
    run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("lexikorn-cli ")) << run.out;
}

// Each command reads what the one before it printed, hence the ASSERTs: after a wrong stage the
// next would fail for no reason of its own. `within` drops the length in front, turning " 4. huis"
// into HUIS, and puts its own status line in place of the old one. `sort` orders the words and
// leaves the status line last.
TEST_F(CliTest, PipelineSearchWithinSort) {
    const CliRun search = Search({"--lower", "--with-length", "...."});
    ASSERT_EQ(search.status, 0);
    ASSERT_EQ(search.out, " 4. huis\n 4. haas\n 4. boom\nTotaal: 3\n");
    const CliRun within = Run({"within", "H..S"}, search.out);
    ASSERT_EQ(within.status, 0) << within.err;
    ASSERT_EQ(within.out, "HUIS\nHAAS\nDoorzoeken gevonden: 2.\n");
    const CliRun sort = Run({"sort"}, within.out);
    EXPECT_EQ(sort.status, 0) << sort.err;
    EXPECT_EQ(sort.out, "HAAS\nHUIS\nDoorzoeken gevonden: 2.\n");
}

TEST_F(CliTest, WithinReadsItsList) {
    struct Case {
        Args args;
        std::string input;
        std::string out;
    };
    // Line ends of CR LF are read and written back as LF. Empty input is an empty list and no
    // error. Capitals are made of the plain letters alone: "café" comes out as CAF with its small
    // é, which is why the last row expects the bytes C3 A9 again.
    const std::vector<Case> cases = {
        {{"within", "H..S"},
         "HUIS\r\nBOOM\r\nHAAS\r\nTotaal: 3\r\n",
         "HUIS\nHAAS\nDoorzoeken gevonden: 2.\n"},
        {{"within", "H..S"}, "", "Doorzoeken gevonden: 0.\n"},
        {{"within", "H..S"}, "Totaal: 0\n", "Doorzoeken gevonden: 0.\n"},
        // The last line is the status line, also without a line end, and is never matched.
        {{"within", "H..S"}, "HUIS\nHAAS", "HUIS\nDoorzoeken gevonden: 1.\n"},
        {{"within", "--max", "1", "H..S"},
         "HUIS\nHAAS\nT\n",
         "HUIS\nDoorzoeken maximum bereikt: 1.\n"},
        {{"within", "--raw", "CAF*"}, "CAF\xC9\nTotaal: 1\n", "CAF\xC9\nDoorzoeken gevonden: 1.\n"},
        {{"within", "CAF*"}, "caf\xC3\xA9\nTotaal: 1\n", "CAF\xC3\xA9\nDoorzoeken gevonden: 1.\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Describe(test.args) + " < " + test.input);
        const CliRun run = Run(test.args, test.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, test.out);
    }
}

TEST_F(CliTest, WithinRefusesAsTheWindowDoes) {
    CliRun run = Run({"within", "[[["}, "HUIS\nTotaal: 1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Patroon fout: [[[\neen groep binnen een groep: [..] en {..} staan elk voor "
              "\xC3\xA9\xC3\xA9n teken\n");

    run = Run({"within", "H..S"}, "HUIS\nCAF\xC9\nTotaal: 2\n");  // not UTF-8
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("regel 2"), std::string::npos) << run.err;
}

TEST_F(CliTest, SortOrders) {
    const std::string list = "DAK\nAAP\nBOOM\nTotaal: 3\n";
    // Orders 0 and 1 compare from the first letter, up and down; 2 and 3 compare from the last
    // letter, up and down. For order 2 the words read as KAD, PAA and MOOB, which ascend as KAD,
    // MOOB, PAA, so DAK, BOOM, AAP.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"sort"}, "AAP\nBOOM\nDAK\nTotaal: 3\n"},
        {{"sort", "--order", "0"}, "AAP\nBOOM\nDAK\nTotaal: 3\n"},
        {{"sort", "--order", "1"}, "DAK\nBOOM\nAAP\nTotaal: 3\n"},
        {{"sort", "--order", "2"}, "DAK\nBOOM\nAAP\nTotaal: 3\n"},
        {{"sort", "--order=3"}, "AAP\nBOOM\nDAK\nTotaal: 3\n"},
    };
    for (const auto& [args, out] : cases) {
        SCOPED_TRACE(Describe(args));
        const CliRun run = Run(args, list);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, out);
    }
    // With no input there is no status line to pass on, so `sort` prints nothing, where `within`
    // still prints its own count of 0.
    const CliRun empty = Run({"sort"}, "");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST_F(CliTest, WarnsWhenWordFilesCannotBeOpened) {
    // A folder where the file of four letters should be.
    const std::string folders = dir.File("mappen/WRD");
    std::filesystem::create_directories(folders + "04.DOC");
    WriteWordFileSet(folders, {{5, {"HUIZE"}}});
    struct Case {
        std::string base;
        std::string pattern;
        std::string out;
        std::vector<std::string> warnings;  // each somewhere on stderr
    };
    // A set of which no file can be read is an error (exit status 2, no
    // list), so that a script can tell it from an empty result.
    for (const std::string& missing : {dir.File("ned/WDR"), dir.File("ned/")}) {
        const CliRun run = Run({"search", "--base", missing, "HUIS"});
        EXPECT_EQ(run.status, 2) << missing;
        EXPECT_EQ(run.out, "") << missing;
        EXPECT_EQ(run.err, "lexikorn-cli: geen enkel woordbestand van " + missing +
                               " kan worden gelezen (" + missing + "02.DOC ...)\n");
    }
    const std::vector<Case> cases = {
        {folders,
         "HUIS",
         "Totaal: 0\n",
         {folders + "04.DOC kan niet gelezen worden: is een map",
          "geen enkel woordbestand kon worden geopend"}},
        {folders, "HUIZE", "HUIZE\nTotaal: 1\n", {}},
        {folders,
         "H*",
         "HUIZE\nTotaal: 1\n",
         {folders + "04.DOC kan niet gelezen worden: is een map"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.base + " " + test.pattern);
        const CliRun run = Run({"search", "--base", test.base, test.pattern});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, test.out);
        for (const std::string& warning : test.warnings)
            EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
        if (test.warnings.empty()) {
            EXPECT_EQ(run.err, "");
        }
        if (test.out != "Totaal: 0\n") {
            EXPECT_EQ(run.err.find("geen enkel"), std::string::npos) << run.err;
        }
    }
}

TEST_F(CliTest, WarnsWhenAWordFileMayNotBeRead) {
    // Permission bits do not hold root back, so the file would simply be read and no warning
    // given.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string file = base + "04.DOC";
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Four dots need the four-letter file, the one that was just closed to reading. Its mode is
    // put back before the checks.
    const CliRun run = Search({"...."});
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Totaal: 0\n");
    EXPECT_NE(run.err.find(file + " kan niet gelezen worden: geen toegang"), std::string::npos)
        << run.err;
}

TEST_F(CliTest, WithinAndSortLeaveStdoutEmptyForABadLineAnywhere) {
    // Many lines that fit come before the bad one.
    std::string list;
    for (int k = 0; k < 20000; ++k)
        list += "HUIS\n";
    list += "CAF\xC9\nTotaal: 20001\n";
    for (const Args& args : {Args{"within", "H*"}, Args{"sort"}}) {
        SCOPED_TRACE(Describe(args));
        const CliRun run = Run(args, list);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("regel 20001"), std::string::npos) << run.err;
    }
}

TEST_F(CliTest, WriteErrorIsNeverSuccessAndSaysWhy) {
    // On this device each write fails as on a full disk, so the error needs no disk that is really
    // full.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    WriteBytes(dir.Path() / "lijst.txt", "huis\n");
    struct Case {
        Args args;
        std::string input;
    };
    // One row for each command that prints a result. The outputs are short enough to sit in a
    // buffer until the program ends, so an error at the last flush must count as well. `import`
    // finds lijst.txt by its relative name because the program runs in the test's folder.
    const std::vector<Case> cases = {
        {{"search", "--base", base, "H..S"}, ""},
        {{"within", "H*"}, "HUIS\nTotaal: 1\n"},
        {{"sort"}, "B\nA\nT\n"},
        {{"anagrams", "--base", base, "SIUH"}, ""},
        {{"import", "lijst.txt", "set/WRD"}, ""},
    };
    for (const auto& [args, input] : cases) {
        SCOPED_TRACE(Describe(args));
        const CliRun run = RunProgram(CliPath(), args, dir.Path(), input, "/dev/full");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("schrijven naar stdout mislukt: schijf vol"), std::string::npos)
            << run.err;
    }
}

// A closed stdin is unreadable input and a closed stdout a failed write, for
// every command alike; no file the program opens may stand in for them.
TEST_F(CliTest, ClosedStandardStreams) {
    struct Case {
        Args args;
        std::string redirect;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"within", "H*"}, "<&-", "kan de lijst niet van stdin lezen: niet open"},
        {{"within", "--max", "1", "H*"}, "<&-", "kan de lijst niet van stdin lezen: niet open"},
        {{"sort"}, "<&-", "kan de lijst niet van stdin lezen: niet open"},
        {{"within", "H*"}, ">&-", "schrijven naar stdout mislukt: niet open"},
        {{"search", "--base", base, "H..S"}, ">&-", "schrijven naar stdout mislukt: niet open"},
    };
    for (const auto& [args, redirect, message] : cases) {
        SCOPED_TRACE(Describe(args) + " " + redirect);
        // The shell takes the program as $0 and the case's arguments as "$@", so blanks and stars
        // in them pass unharmed; the redirect alone is read as shell text. With exec the program
        // takes the shell's place and its exit status arrives here directly.
        Args shell = {"-c", "exec \"$0\" \"$@\" " + redirect, CliPath()};
        shell.insert(shell.end(), args.begin(), args.end());
        const CliRun run = RunProgram("/bin/sh", shell, dir.Path(), "HUIS\nTotaal: 1\n");
        // Stdin holds a good list, so a row that closes stdout fails on its writing and not on its
        // input.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// `within` holds its lines back in $TMPDIR until the input proved readable;
// when that folder has no room, the message says so rather than blaming stdout.
TEST_F(CliTest, WithinKeepsItsLinesInTmpdirAndNamesItWhenFull) {
    std::string list;
    for (int k = 0; k < 5000; ++k)
        list += "HUIS\n";
    list += "Totaal: 5000\n";
    const std::string spool = dir.File("tijdelijk");
    std::filesystem::create_directory(spool);
    // A file may hold 512 bytes: the held-back lines do not fit, stdout (a pipe) is no file.
    const CliRun full =
        RunProgram("/bin/sh",
                   {"-c", "trap '' XFSZ; ulimit -f 1; TMPDIR=\"$1\" \"$0\" within 'H*' | wc -l",
                    CliPath(), spool},
                   dir.Path(), list);
    EXPECT_EQ(full.out, "0\n");
    EXPECT_NE(full.err.find("kan de resultaten niet tijdelijk bewaren in " + spool +
                            ": bestand te groot"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(full.err.find("stdout"), std::string::npos) << full.err;

    // A TMPDIR where no file can be made: the lines wait in memory, and a
    // line that is no text still leaves stdout empty.
    const CliRun none = RunProgram(
        "/bin/sh", {"-c", "TMPDIR=/bestaat/niet exec \"$0\" within --max 9999 'H*'", CliPath()},
        dir.Path(), list);
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, list.substr(0, 5 * 5000) + "Doorzoeken gevonden: 5000.\n");
    const CliRun bad = RunProgram(
        "/bin/sh", {"-c", "TMPDIR=/bestaat/niet exec \"$0\" within --max 9999 'H*'", CliPath()},
        dir.Path(), "HUIS\nBOOM\n\xFF\nTotaal: 2\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("regel 3 van stdin"), std::string::npos) << bad.err;
}

#if defined(__SANITIZE_ADDRESS__)
#define LEXIKORN_ADDRESS_LIMIT_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXIKORN_ADDRESS_LIMIT_WORKS 0
#endif
#endif
#ifndef LEXIKORN_ADDRESS_LIMIT_WORKS
#define LEXIKORN_ADDRESS_LIMIT_WORKS 1
#endif

// One line of 40 MB, or 100 MB of NUL bytes without a line end, read with the
// address space limited to 64 MB: within passes such a line over whole
// without holding it, sort holds it once and writes it without a copy.
TEST_F(CliTest, HugeLinesNeedNoMemoryBeyondTheirInput) {
    if (!LEXIKORN_ADDRESS_LIMIT_WORKS)
        GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    struct Case {
        std::string feed;     // shell command writing stdin
        std::string command;  // lexikorn-cli and its arguments
        std::string filter;   // what the output goes through
        std::string out;
        std::string err;
    };
    const std::string line = "head -c 40000000 /dev/zero | tr '\\0' A";
    const std::string skipped = "lexikorn-cli: 1 regel van meer dan 1048576 bytes overgeslagen\n";
    const std::vector<Case> cases = {
        {line, "sort", "wc -c", "40000001\n", ""},
        {line, "sort --order 2", "wc -c", "40000001\n", ""},
        // One line, which is the status line: matched by nothing.
        {line, "within --max 200000 'A*'", "cat", "Doorzoeken gevonden: 0.\n", ""},
        // A line too long to hold is passed over whole, never in pieces.
        {"{ " + line + "; printf '\\nAAP\\nTotaal: 2\\n'; }", "within --max 200000 'A*'", "cat",
         "AAP\nDoorzoeken gevonden: 1.\n", skipped},
        {"{ " + line + "; printf 'XYZ\\nTotaal: 1\\n'; }", "within '\?\?\?'", "cat",
         "Doorzoeken gevonden: 0.\n", skipped},
        {"head -c 100000000 /dev/zero", "within A", "tail -n 1", "Doorzoeken gevonden: 0.\n", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        const CliRun run = RunProgram("/bin/sh",
                                      {"-c",
                                       test.feed + " | (ulimit -v 65536 && exec \"$0\" " +
                                           test.command + ") | " + test.filter,
                                       CliPath()},
                                      dir.Path());
        EXPECT_EQ(run.out, test.out);
        EXPECT_EQ(run.err, test.err);
    }
}

// A long list of lines so short that an offset a line would outweigh them:
// sort takes it in runs, each put in order where it stands, and the runs
// merge into the same list as one sort would give, in every order.
TEST_F(CliTest, SortMergesItsRunsOfALongListOfShortLines) {
    constexpr int kLines = 4300000;  // a few runs
    std::vector<std::string> lines;
    lines.reserve(kLines);
    std::string input;
    // A fixed seed, and unsigned arithmetic that wraps, give the same list on each run.
    std::uint32_t seed = 12345;
    for (int i = 0; i < kLines; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string line;
        // The top three bits, 0 to 7, modulo 4 give a line of none to three letters, so empty
        // lines are sorted too. Each letter comes from two bits of its own, at 8, 11 and 14.
        for (int k = 0; k < static_cast<int>(seed >> 29) % 4; ++k)
            line += "ABCZ"[(seed >> (8 + 3 * k)) % 4];
        if ((seed >> 20) % 50 == 0)
            line = "\xC9";  // É, two bytes of UTF-8 on stdin
        // Kept with É as one byte, while `input` gets its two UTF-8 bytes. The reference below
        // needs the one-byte form: turning a line around by bytes would break a UTF-8 letter.
        lines.push_back(line);
        input += line == "\xC9" ? "\xC3\x89" : line;
        input += '\n';
    }
    input += "Totaal: 4300000\n";
    for (const int order : {0, 1, 2, 3}) {
        SCOPED_TRACE(order);
        std::vector<std::string> expected = lines;
        if (order >= 2) {
            for (auto& line : expected)
                std::reverse(line.begin(), line.end());
        }
        // The view compares bytes as unsigned, so É (C9) comes after Z (5A). Lines that compare
        // equal are identical, so the order among them can't show.
        std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
            return std::string_view(a) < std::string_view(b);
        });
        // Orders 1 and 3 are 0 and 2 read backwards. The status line is added afterwards, as it
        // stays last in every order.
        if (order % 2 == 1)
            std::reverse(expected.begin(), expected.end());
        std::string text;
        for (auto& line : expected) {
            if (order >= 2)
                std::reverse(line.begin(), line.end());
            text += line == "\xC9" ? "\xC3\x89" : line;
            text += '\n';
        }
        text += "Totaal: 4300000\n";
        const CliRun run = Run({"sort", "--order", std::to_string(order)}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        // A plain true or false: EXPECT_EQ would print both lists of millions of lines when they
        // differ.
        EXPECT_TRUE(run.out == text) << "the sorted list differs";
    }
}

// Without --base the program reads "lexikorn.ini" beside itself: each case runs
// a copy of the program in a folder of its own.
class CliSettingsTest : public CliTest {
  protected:
    // The base class goes first, as it writes the Dutch set and fills `base`. Both XDG variables
    // point into the test's folder, so settings on the machine itself can't change a result.
    void SetUp() override {
        CliTest::SetUp();
        english = dir.File("eng/WRD");
        WriteWordFileSet(english, {{5, {"HOUSE", "MOUSE"}}});
        program = dir.File("bin/lexikorn-cli");
        std::filesystem::create_directories(dir.Path() / "bin");
        std::filesystem::copy_file(CliPath(), program);
        // The user's and the system's settings folders of the test's own.
        ::setenv("XDG_CONFIG_HOME", dir.File("config-home").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", dir.File("etc-xdg").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
        CliTest::TearDown();
    }
    void WriteIni(const std::string& text) { WriteBytes(dir.Path() / "bin/lexikorn.ini", text); }
    // Runs the copy in bin, not the program at CliPath(), so that WriteIni's file is the one
    // beside it.
    CliRun SearchNoBase(const Args& args) {
        Args full = {"search"};
        full.insert(full.end(), args.begin(), args.end());
        return RunProgram(program, full, dir.Path());
    }

    std::string english;
    std::string program;
};

TEST_F(CliSettingsTest, SourcesFromTheSettingsFile) {
    // A source's number is its place in the section: 1 is ned, also the default, 2 is eng, 3 is
    // leeg with no value, and 4 has no key.
    WriteIni("[bestand]\nned=" + base + "\neng=" + english + "\nleeg=\n");
    CliRun run = SearchNoBase({"HUIS"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");
    EXPECT_EQ(run.err, "");

    run = SearchNoBase({"--source", "2", "?OUSE"});
    EXPECT_EQ(run.out, "HOUSE\nMOUSE\nTotaal: 2\n");

    for (const std::string source : {"3", "4"}) {  // an empty value, and no key at all
        SCOPED_TRACE(source);
        run = SearchNoBase({"--source", source, "HUIS"});
        // An unspecified set ends the command with status 1 and no status line, unlike a set whose
        // files are missing, which gives a warning and a total of 0.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Specificeer woordbestand\n");
    }
}

TEST_F(CliSettingsTest, MissingFileIsReportedAndTheSearchGoesOn) {
    const CliRun run = SearchNoBase({"HUIS"});
    // The default source does not exist here: no set, no list.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(dir.File("bin/lexikorn.ini") + " niet gevonden"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("geen enkel woordbestand van"), std::string::npos) << run.err;
}

TEST_F(CliSettingsTest, SettingsFileOfTheUserThenOfTheSystem) {
    // The files are added from the last place looked at to the first: system, user, beside the
    // program. Each new one must win from those already there.
    WriteBytes(dir.Path() / "etc-xdg/lexikorn/lexikorn.ini", "[bestand]\neng=" + english + "\n");
    CliRun run = SearchNoBase({"?OUSE"});
    EXPECT_EQ(run.out, "HOUSE\nMOUSE\nTotaal: 2\n");
    EXPECT_EQ(run.err, "");

    WriteBytes(dir.Path() / "config-home/lexikorn/lexikorn.ini", "[bestand]\nned=" + base + "\n");
    run = SearchNoBase({"HUIS"});
    EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");

    WriteIni("[bestand]\neng=" + english + "\n");  // beside the program comes first
    run = SearchNoBase({"HUIS"});
    // The user's file still names the Dutch set, but it is not merged in: only the English set is
    // searched, and that lacks HUIS.
    EXPECT_EQ(run.out, "Totaal: 0\n");
}

TEST_F(CliSettingsTest, UserFileWithOnlyAFontKeepsTheSystemsSets) {
    WriteBytes(dir.Path() / "etc-xdg/lexikorn/lexikorn.ini", "[bestand]\neng=" + english + "\n");
    // A user's file without [bestand] says nothing about word files, so the search for a set goes
    // on to the system's file, without a warning.
    WriteBytes(dir.Path() / "config-home/lexikorn/lexikorn.ini", "[font]\nface=Courier\n");
    const CliRun run = SearchNoBase({"?OUSE"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "HOUSE\nMOUSE\nTotaal: 2\n");
    EXPECT_EQ(run.err, "");
}

// A FIFO in the user's place, where a file was meant, hides nothing and blocks nothing.
TEST_F(CliSettingsTest, AFifoInTheUsersPlaceLeavesTheSystemsFile) {
    WriteBytes(dir.Path() / "etc-xdg/lexikorn/lexikorn.ini", "[bestand]\neng=" + english + "\n");
    // mkfifo makes no folders, so the one around it has to exist first.
    std::filesystem::create_directories(dir.Path() / "config-home/lexikorn");
    // Opening a FIFO for reading normally waits for a writer. None comes here, and RunProgram
    // waits without a time limit, so a program that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(dir.File("config-home/lexikorn/lexikorn.ini").c_str(), 0600), 0);
    const CliRun run = SearchNoBase({"?OUSE"});
    EXPECT_EQ(run.out, "HOUSE\nMOUSE\nTotaal: 2\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliSettingsTest, MissingSectionLeavesNoWordFileSet) {
    WriteIni("[font]\nface=Courier\n");
    const CliRun run = SearchNoBase({"HUIS"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Two messages in this order: first the section that the file lacks, then the consequence,
    // that no set is specified. No user's or system's file exists here to supply one.
    EXPECT_EQ(run.err, "Rubriek [bestand] niet in " + dir.File("bin/lexikorn.ini") +
                           "\nSpecificeer woordbestand\n");
}

TEST_F(CliSettingsTest, BaseOverridesTheSettingsFile) {
    WriteIni("[bestand]\neng=" + english + "\n");
    const CliRun run = SearchNoBase({"--base", base, "HUIS"});
    // HUIS is in the Dutch set and not in the English one that the settings file names, so finding
    // it shows which of the two was searched.
    EXPECT_EQ(run.out, "HUIS\nTotaal: 1\n");
}

// --time-limit: the search looks at the clock when it pumps the window, here
// at its 10001st line; a deadline already past stops it there.
TEST(TimeLimit, APassedDeadlineEndsTheListWithItsOwnStatusLine) {
    TempDir dir;
    const std::string base = dir.File("WRD");
    std::string words;
    for (int i = 0; i < 25000; ++i)
        words += "HUIS\r\n";
    WriteBytes(WordFileName(base, 4), words);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        LineWriter writer(out, false);
        StreamWindowServices services(writer);
        SearchSession session(services);
        services.session = &session;
        services.deadline = std::chrono::steady_clock::now();
        SearchSettings settings;
        settings.base = base;
        settings.patternText = "HUIS";
        settings.maxResults = 30000;
        settings.lengthSelected[4] = true;
        ASSERT_EQ(session.OnSearch(settings), SearchOutcome::Completed);
        EXPECT_EQ(session.State().timedOut, 1);
        ASSERT_TRUE(writer.Finish());
    }
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_TRUE(text.ends_with("HUIS\nTijdslimiet: 10001\n")) << text.substr(text.size() - 40);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10002);
}

TEST_F(CliTest, ATimeLimitNotReachedChangesNothing) {
    for (const Args& args : {Args{"search", "--base", base, "H..S"},
                             Args{"search", "--base", base, "--rank", "--show-counts", "H..S"}}) {
        SCOPED_TRACE(Describe(args));
        const CliRun plain = Run(args);
        Args limited = args;
        limited.insert(limited.begin() + 1, {"--time-limit", "3600"});
        const CliRun run = Run(limited);
        EXPECT_EQ(run.status, plain.status);
        EXPECT_EQ(run.out, plain.out);
    }
    const CliRun within = Run({"within", "--time-limit", "3600", "H*"}, "HUIS\nBOOT\nTotaal: 2\n");
    EXPECT_EQ(within.status, 0) << within.err;
    EXPECT_EQ(within.out, "HUIS\nDoorzoeken gevonden: 1.\n");
}

}  // namespace
}  // namespace lexikorn::testing
