// "lexikorn-cli anagrams": multi-word anagrams over a small word-file set,
// checked against a brute-force reference and for its rules and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "fixture.h"

namespace lexikorn::testing {
namespace {

using Args = std::vector<std::string>;

// Many words share letters, so that phrases have anagrams of one to four words.
const std::vector<std::string> kWords = {
    "AAN", "AAP",  "AL",  "ALS",  "DE",    "DEN",   "EN",    "ER",    "ERAN",  "LAS",
    "LEN", "NA",   "NEE", "NET",  "PAN",   "PAS",   "RAS",   "RE",    "SAL",   "SLA",
    "SPA", "TE",   "TEN", "TRAP", "LANDS", "NADER", "RAND",  "SNEER", "STAAL", "TAAL",
    "TAL", "TANS", "ZEE", "EEN",  "PRET",  "DAAR",  "LAARS", "STER",  "RANDS", "ENE"};

std::string Sorted(std::string text) {
    std::sort(text.begin(), text.end());
    return text;
}

// All multisets of one to `most` words of `words` whose letters are `phrase`,
// as lines, fewer words first and then ascending.
std::vector<std::string> Reference(const std::vector<std::string>& words, const std::string& phrase,
                                   int most) {
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    const std::string target = Sorted(phrase);
    std::vector<std::pair<int, std::string>> found;
    std::vector<int> picked;
    std::function<void(std::size_t, std::size_t)> pick = [&](std::size_t from,
                                                             std::size_t letters) {
        if (letters == target.size()) {
            std::string joined;
            std::string line;
            for (int index : picked) {
                joined += sorted[index];
                line += (line.empty() ? "" : " ") + sorted[index];
            }
            if (Sorted(joined) == target)
                found.emplace_back(static_cast<int>(picked.size()), line);
            return;
        }
        if (picked.size() == static_cast<std::size_t>(most))
            return;
        for (std::size_t i = from; i < sorted.size(); ++i) {
            if (letters + sorted[i].size() > target.size())
                continue;
            picked.push_back(static_cast<int>(i));
            pick(i, letters + sorted[i].size());
            picked.pop_back();
        }
    };
    pick(0, 0);
    std::sort(found.begin(), found.end());
    std::vector<std::string> lines;
    for (const auto& [count, line] : found)
        lines.push_back(line);
    return lines;
}

std::string Listing(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text + "Totaal: " + std::to_string(lines.size()) + "\n";
}

// Runs the command over a word-file set that the test writes.
class AnagramsTest : public ::testing::Test {
  protected:
    void MakeSet(const std::map<int, std::vector<std::string>>& words) {
        WriteWordFileSet(base, words);
    }

    CliRun Anagrams(Args args) {
        args.insert(args.begin(), {"anagrams", "--base", base});
        return RunProgram(CliPath(), args, dir.Path());
    }

    TempDir dir;
    std::string base = dir.File("set/WRD");
};

TEST_F(AnagramsTest, AgreesWithBruteForceOnRandomPhrases) {
    std::map<int, std::vector<std::string>> byLength;
    for (const auto& word : kWords)
        byLength[static_cast<int>(word.size())].push_back(word);
    MakeSet(byLength);
    std::mt19937 random(12);
    int withAnagrams = 0;
    for (int round = 0; round < 40; ++round) {
        // Two to four words of the set, sometimes with one letter changed, shuffled.
        std::string phrase;
        const int parts = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < parts; ++i)
            phrase += kWords[random() % kWords.size()];
        if (round % 4 == 3)
            phrase[random() % phrase.size()] = static_cast<char>('A' + random() % 26);
        std::shuffle(phrase.begin(), phrase.end(), random);
        const int most = 2 + round % 3;
        SCOPED_TRACE(phrase + " --words " + std::to_string(most));

        const CliRun run = Anagrams({"--words", std::to_string(most), "--max", "100000", phrase});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> expected = Reference(kWords, phrase, most);
        EXPECT_EQ(run.out, Listing(expected));
        if (expected.size() >= 2)
            ++withAnagrams;
    }
    // The phrases are such that most have several anagrams.
    EXPECT_GT(withAnagrams, 20);
}

// A set for the rules: IJ, letters with diacritics, a two-word entry.
class AnagramRulesTest : public AnagramsTest {
  protected:
    void SetUp() override {
        MakeSet({
            {2, {"AL", "TA", "AS", "DE"}},
            {3, {"TAS", "LAS", "SLA", "LAT", "IJS", "TAS"}},
            {4, {"TAAL", "CAF\xC9", "CAFE"}},
            {5, {"STAAL"}},
            {8, {"ART DECO"}},
        });
    }
};

TEST_F(AnagramRulesTest, Options) {
    struct Case {
        Args args;
        std::string out;
    };
    const std::vector<Case> cases = {
        // Blanks are ignored, small letters are capitals, the phrase may come in parts.
        {{"--words", "2", "ta al"}, "TAAL\nAL TA\nTotaal: 2\n"},
        {{"--words", "2", "ta", "AL"}, "TAAL\nAL TA\nTotaal: 2\n"},
        {{"--words", "2", "--lower", "TAAL"}, "taal\nal ta\nTotaal: 2\n"},
        {{"--words", "1", "STAAL"}, "STAAL\nTotaal: 1\n"},
        // Fewer words first, then ascending; the maximum cuts there and says so.
        {{"STAAL"}, "STAAL\nAL TAS\nAS LAT\nLAS TA\nSLA TA\nTotaal: 5\n"},
        {{"--max", "2", "STAAL"}, "STAAL\nAL TAS\nMaximum: 2\n"},
        {{"--min-length", "3", "STAAL"}, "STAAL\nTotaal: 1\n"},
        {{"--lengths", "2,4", "STAAL"}, "Totaal: 0\n"},
        // An enumeration: exactly those lengths, printed in its order.
        {{"--enumeration", "3,2", "STAAL"}, "LAS TA\nLAT AS\nSLA TA\nTAS AL\nTotaal: 4\n"},
        {{"--enumeration", "2,3", "STAAL"}, "AL TAS\nAS LAT\nTA LAS\nTA SLA\nTotaal: 4\n"},
        {{"--enumeration", "2+2", "ALTA"}, "AL TA\nTotaal: 1\n"},
        {{"--enumeration", "2,2,1", "STAAL"}, "Totaal: 0\n"},
        // --with: every line holds the word, which need not be in the set.
        {{"--with", "al", "STAAL"}, "AL TAS\nTotaal: 1\n"},
        {{"--with", "ta", "--enumeration", "2,2", "ALTA"}, "AL TA\nTotaal: 1\n"},
        {{"--with", "al", "--enumeration", "3,2", "STAAL"}, "TAS AL\nTotaal: 1\n"},
        {{"--with", "xy", "--words", "2", "XYDE"}, "DE XY\nTotaal: 1\n"},
        {{"--with", "xy", "yx"}, "XY\nTotaal: 1\n"},
        // The IJ rule as for search.
        {{"IJSAL"}, "Totaal: 0\n"},
        {{"--keep-ij", "IJSAL"}, "AL IJS\nTotaal: 1\n"},
        // A letter with a diacritic is a letter of its own.
        {{"caf\xC3\xA9"}, "CAF\xC3\x89\nTotaal: 1\n"},
        {{"CAFE"}, "CAFE\nTotaal: 1\n"},
        {{"--raw", "--lower", "caf\xE9"}, "caf\xC9\nTotaal: 1\n"},
        // No way to write the letters; an entry with a blank takes no part.
        {{"QQQ"}, "Totaal: 0\n"},
        {{"ARTDECO"}, "Totaal: 0\n"},
    };
    for (const auto& [args, out] : cases) {
        std::string described;
        for (const auto& arg : args)
            described += " '" + arg + "'";
        SCOPED_TRACE(described);
        const CliRun run = Anagrams(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(AnagramRulesTest, BadInputIsRefusedWithAMessage) {
    const std::vector<Args> cases = {
        {},
        {"  "},
        {"ta1"},
        {"ta-al"},
        {"\xE2\x82\xAC"},  // €: Windows-1252 has it, but it is no letter
        {"\xFF"},          // not UTF-8
        {"--words", "0", "taal"},
        {"--words", "7", "taal"},
        {"--words", "twee", "taal"},
        {"--min-length", "0", "taal"},
        {"--max", "0", "taal"},
        {"--with", "qq", "taal"},
        {"--with", "t a", "taal"},
        {"--with", "", "taal"},
        {"--enumeration", "2,x", "taal"},
        {"--enumeration", "2,3", "taal"},
        {"--enumeration", "1,1,1,1,1,1,1", "taaltaa"},
        {"--enumeration", "2,2", "--words", "2", "taal"},
        {"--with", "taal", "--enumeration", "2,3", "staal"},
        {"--lengths", "1", "taal"},
        {"--type", "anagram", "taal"},
        {std::string(256, 'A')},
    };
    for (const auto& args : cases) {
        std::string described;
        for (const auto& arg : args)
            described += " '" + arg + "'";
        SCOPED_TRACE(described);
        const CliRun run = Anagrams(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("lexikorn-cli: "), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace lexikorn::testing
