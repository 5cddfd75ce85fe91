// SPDX-License-Identifier: GPL-3.0-or-later
// The scan passes over lines that fail a probe made from the pattern. It
// must not show: the same results, progress positions and message pumps as a
// scan of a pattern that means the same but gives nothing to search for.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "match/match.h"
#include "pattern/search_request.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Lines of every kind a word file may hold, with the text ING placed often,
// also across the 299-byte pieces of long lines and at a buffer's end.
std::string AwkwardWordFile(std::uint32_t seed, int lines) {
    std::mt19937 random(seed);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string file;
    for (int i = 0; i < lines; ++i) {
        std::string word;
        const int kind = below(40);
        if (kind == 0) {
            word = std::string(297 + below(5), 'A') + (below(2) ? "ING" : "ONG");
        } else if (kind == 1) {
            word = std::string(200 + below(900), 'B');
            if (below(2))
                word.insert(static_cast<std::size_t>(below(static_cast<int>(word.size()))), "ING");
        } else if (kind == 2) {
            word = "";
        } else if (kind == 3) {
            word = std::string("ZING\0X", 6);
        } else if (kind == 4) {
            word = "KING\rING";
        } else {
            const int length = 1 + below(14);
            for (int k = 0; k < length; ++k)
                word += "AEGINNORST"[below(10)];
            if (below(5) == 0)
                word += "ING";
        }
        file += word;
        file += below(4) == 0 ? "\n" : "\r\n";
    }
    file += "LAATSTING";  // a last line without newline
    return file;
}

struct Recorded {
    std::vector<std::string> lines;
    std::vector<int> progress;
    int pumps = 0;
};

Recorded Search(const std::string& base, const std::string& pattern, int interruptAtPump) {
    MemoryWindowServices window;
    SearchSession session(window);
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = false; });
    window.onPump = [&] {
        if (window.pumpCount == interruptAtPump)
            session.OnInterrupt();
    };
    SearchSettings options = session.Settings();
    options.patternText = pattern;
    options.maxResults = 1000000;
    options.lengthSelected.fill(true);
    EXPECT_EQ(session.OnSearch(options), SearchOutcome::Completed);
    return {window.lines, window.progressPositions, window.pumpCount};
}

TEST(ScanSkipTest, PassingOverLinesChangesNothingThatShows) {
    TempDir dir;
    const std::string base = dir.File("W");
    WriteBytes(WordFileName(base, 5), AwkwardWordFile(1, 60000));
    WriteBytes(WordFileName(base, 9), AwkwardWordFile(2, 9000));
    WriteBytes(WordFileName(base, 19), AwkwardWordFile(3, 25000));

    struct Case {
        const char* withProbe;     // lines are passed over
        const char* withoutProbe;  // the same words, nothing to probe for
    };
    // C, D and F stand in no word of the files: a group of four with them is
    // one letter here, and gives no probe.
    const Case cases[] = {
        {"*ING", "*[ICDF][NCDF][GCDF]"},
        {"*ING*", "*[ICDF][NCDF][GCDF]*"},
        {"?*ING?*", "?*[ICDF][NCDF][GCDF]?*"},
        {"*NG*IN*", "*[NCDF][GCDF]*[ICDF][NCDF]*"},
        {"KING*", "[KCDF][ICDF][NCDF][GCDF]*"},
        {"A*G", "[ACDF]*[GCDF]"},
        {"*A?E", "*[ACDF]?[ECDF]"},
        {"??ING*", "??[ICDF][NCDF][GCDF]*"},
        {"B*", "[BCDF]*"},
        {"*[IC][NC][GC]", "*[ICDF][NCDF][GCDF]"},
        {"*[ZX]*", "*[ZXDF]*"},
        {"[KC]*[GC]", "[KCDF]*[GCDF]"},
        // The probe stops at K; the prefilter of the variables refuses
        // those lines at the stop.
        {"*K&*&G*", "*[KCDF]&*&[GCDF]*"},
        {"*K?N*", "*[KCDF]?[NCDF]*"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(SequenceLineProbe(ReadSequencePattern(c.withProbe)).Empty()) << c.withProbe;
        ASSERT_TRUE(SequenceLineProbe(ReadSequencePattern(c.withoutProbe)).Empty())
            << c.withoutProbe;
        for (int interruptAtPump : {0, 1, 5}) {
            SCOPED_TRACE(std::string(c.withProbe) + ", interrupted at pump " +
                         std::to_string(interruptAtPump));
            const Recorded fast = Search(base, c.withProbe, interruptAtPump);
            const Recorded plain = Search(base, c.withoutProbe, interruptAtPump);
            EXPECT_EQ(fast.lines, plain.lines);
            EXPECT_EQ(fast.progress, plain.progress);
            EXPECT_EQ(fast.pumps, plain.pumps);
            // 60000 lines and more in file 05, 25000 in file 19: six and two pumps.
            EXPECT_EQ(plain.pumps, interruptAtPump == 0 ? 8 : interruptAtPump);
        }
    }
}

// Random patterns of letters, '?', '*', '@', groups, letter variables and
// negation, some with a probe of rare letters or a prefilter of their
// variables, on awkward word files: the scan on one thread and on two lists
// exactly the lines whose word the matcher takes, in order.
TEST(ScanSkipTest, RandomPatternsListWhatTheMatcherTakes) {
    TempDir dir;
    const std::string base = dir.File("W");
    std::string file = AwkwardWordFile(7, 6000);
    // Rare letters and blanks where the probes look for them.
    std::mt19937 random(11);
    for (std::size_t at = 0; at + 40 < file.size(); at += 1 + random() % 40) {
        if (file[at] >= 'A' && file[at] <= 'Z')
            file[at] = "QXZY @GE"[random() % 8];
    }
    WriteBytes(WordFileName(base, 7), file);

    std::vector<std::string> words;
    {
        WordFileReader reader;
        ASSERT_TRUE(reader.Open(WordFileName(base, 7)));
        std::string_view line;
        while (reader.NextLine(line))
            words.emplace_back(line.substr(0, line.find('\0')));
    }
    const std::vector<std::string> parts = {"*",   "*", "?", "A",  "E",    "G",    "I",     "N",
                                            "Q",   "X", "Z", "@",  "[QX]", "[ZG]", "[QXY]", "{AE}",
                                            "ING", "&", "$", "&&", "&?&",  "$&",   "^",     "[&Q]"};
    int listing = 0;
    for (int round = 0; round < 600; ++round) {
        std::string pattern = random() % 8 == 0 ? "-" : "";
        const std::size_t count = 1 + random() % 6;
        for (std::size_t i = 0; i < count; ++i)
            pattern += parts[random() % parts.size()];
        // Without a '*' only the file of the pattern's length would be read.
        if (pattern.find('*') == std::string::npos)
            pattern.insert(random() % (pattern.size() + 1), "*");
        SCOPED_TRACE(pattern);
        // The matcher takes the pattern as the dialog hands it over.
        std::string normalised = pattern;
        std::int64_t target = 0;
        const ParseResult parsed = ParsePattern(normalised, SearchType::Sequence, target);
        if (!parsed.valid)
            continue;
        std::vector<std::string> expected;
        // Only the files of the lengths the pattern may have are read.
        const bool read = parsed.minLength <= 7 && 7 <= parsed.maxLength;
        for (const std::string& word : read ? words : std::vector<std::string>{}) {
            MatchState state;
            MatchWord(state, MatchContext{}, SearchType::Sequence, normalised, word);
            if (state.matched)
                expected.push_back(word);
        }
        expected.push_back("Totaal: " + std::to_string(expected.size()));
        listing += expected.size() > 1 ? 1 : 0;
        for (const int threads : {1, 2}) {
            MemoryWindowServices window;
            SearchSession session(window, {.threads = threads, .stretchBytes = 4096});
            ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
            ChangeSettings(session, [&](SearchSettings& s) { s.ijAsOneLetter = false; });
            SearchSettings options = session.Settings();
            options.patternText = pattern;
            options.maxResults = 1000000;
            options.lengthSelected.fill(true);
            if (session.OnSearch(options) != SearchOutcome::Completed || window.lines.empty())
                break;  // a pattern the dialog refuses
            ASSERT_EQ(window.lines, expected) << threads << " threads";
        }
    }
    EXPECT_GT(listing, 100);
}

TEST(ScanSkipTest, ProbeOfAPattern) {
    using namespace std::string_literals;
    struct Case {
        std::string pattern;  // normalised
        std::string text;
        bool atLineStart;
    };
    const Case cases[] = {
        {"*ING", "ING\x01", false},
        {"A*E", "A", true},       // an A at the start is rarer than an E at the end
        {"A*C", "C\x01", false},  // and a C at the end rarer than an A at the start
        {"*Q*", "Q", false},      // a rare letter alone passes over most lines
        {"*X*E*", "X", false},
        {"*Z*Z*", "Z", false},
        {"*C*", "", false},  // a common one would stop at nearly every line
        {"HU?S*KE", "HU\0S"s, true},
        {"-*ING", "", false},
        {"...@....", "\0\0\0 \0\0\0\0\x01"s, true},
        {"*'ING&", "ING\0\x01"s, false},
        {"*A?E", "A\0E\x01"s, false},
        {"ABC*DE", "ABC", true},
        {"*ABC*DE*", "ABC", false},
        {"*\xC9XY", "XY\x01", false},
        {"?*", "", false},
        {"*E*", "", false},
        {"[ING]", "\x02\x01"s, true},  // one of three letters, then the word's end
        {"*??[QX]?*", "\x02", false},
        {"*[AEIOU]", "", false},  // too many members, and too common
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const LineProbe probe = SequenceLineProbe(ReadSequencePattern(c.pattern));
        EXPECT_EQ(probe.text, c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(probe.atLineStart, c.atLineStart);
        }
    }
}

}  // namespace
}  // namespace lexikorn
