// SPDX-License-Identifier: GPL-3.0-or-later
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

using WordList = std::vector<std::string>;

// All multisets of one to `most` words of `words` whose letters are `phrase`,
// each as its words ascending.
std::vector<WordList> Multisets(WordList words, const std::string& phrase, int most) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const std::string target = Sorted(phrase);
    std::vector<WordList> found;
    WordList picked;
    std::function<void(std::size_t, std::size_t)> pick = [&](std::size_t from,
                                                             std::size_t letters) {
        if (letters == target.size()) {
            std::string joined;
            for (const auto& word : picked)
                joined += word;
            if (Sorted(joined) == target)
                found.push_back(picked);
            return;
        }
        if (picked.size() == static_cast<std::size_t>(most))
            return;
        for (std::size_t i = from; i < words.size(); ++i) {
            if (letters + words[i].size() > target.size())
                continue;
            picked.push_back(words[i]);
            pick(i, letters + words[i].size());
            picked.pop_back();
        }
    };
    pick(0, 0);
    return found;
}

std::string Join(const WordList& words) {
    std::string line;
    for (const auto& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

// The lines of `sets`: fewer words first, then ascending.
std::vector<std::string> Lines(std::vector<WordList> sets) {
    std::sort(sets.begin(), sets.end(), [](const WordList& a, const WordList& b) {
        return a.size() != b.size() ? a.size() < b.size() : Join(a) < Join(b);
    });
    std::vector<std::string> lines;
    for (const auto& set : sets)
        lines.push_back(Join(set));
    return lines;
}

// The lines that hold `with`, from the set's words and `with` (once, when the
// set lacks it).
std::vector<std::string> WithReference(const WordList& words, const std::string& phrase, int most,
                                       const std::string& with) {
    const bool inSet = std::find(words.begin(), words.end(), with) != words.end();
    WordList all = words;
    all.push_back(with);
    std::vector<WordList> kept;
    for (auto& set : Multisets(all, phrase, most)) {
        const auto count = std::count(set.begin(), set.end(), with);
        if (count >= 1 && (inSet || count == 1))
            kept.push_back(set);
    }
    return Lines(kept);
}

// The lines of exactly the lengths of `enumeration`, in its order.
std::vector<std::string> EnumerationReference(const WordList& words, const std::string& phrase,
                                              const std::vector<int>& enumeration) {
    std::vector<std::string> lines;
    for (const auto& set : Multisets(words, phrase, static_cast<int>(enumeration.size()))) {
        WordList rest = set;  // ascending
        WordList line;
        for (const int length : enumeration) {
            const auto word = std::find_if(rest.begin(), rest.end(), [&](const std::string& w) {
                return static_cast<int>(w.size()) == length;
            });
            if (word == rest.end())
                break;
            line.push_back(*word);
            rest.erase(word);
        }
        if (rest.empty() && line.size() == enumeration.size())
            lines.push_back(Join(line));
    }
    std::sort(lines.begin(), lines.end());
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
    for (int round = 0; round < 60; ++round) {
        // One to three words of the set, sometimes with one letter changed, shuffled.
        WordList parts;
        std::string phrase;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            parts.push_back(kWords[random() % kWords.size()]);
            phrase += parts.back();
        }
        if (round % 8 == 7)
            phrase[random() % phrase.size()] = static_cast<char>('A' + random() % 26);
        std::shuffle(phrase.begin(), phrase.end(), random);
        const int most = 2 + round % 3;

        Args args = {"--max", "100000"};
        std::vector<std::string> expected;
        switch (round % 3) {
            case 0:
                args.insert(args.end(), {"--words", std::to_string(most)});
                expected = Lines(Multisets(kWords, phrase, most));
                break;
            case 1: {
                // A word of the phrase, or one that the set lacks.
                const std::string with = round % 2 == 0 ? parts.front() : "QX";
                if (with == "QX")
                    phrase += "XQ";
                args.insert(args.end(), {"--words", std::to_string(most), "--with", with});
                expected = WithReference(kWords, phrase, most, with);
                break;
            }
            default: {
                std::vector<int> enumeration;
                std::string text;
                for (const auto& part : parts) {
                    enumeration.push_back(static_cast<int>(part.size()));
                    text += (text.empty() ? "" : ",") + std::to_string(part.size());
                }
                args.insert(args.end(), {"--enumeration", text});
                expected = EnumerationReference(kWords, phrase, enumeration);
                break;
            }
        }
        args.push_back(phrase);
        SCOPED_TRACE(Describe(args));

        const CliRun run = Anagrams(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Listing(expected));
        if (expected.size() >= 2)
            ++withAnagrams;
    }
    // The phrases are such that many have several anagrams.
    EXPECT_GT(withAnagrams, 25);
}

// The last two words of a line are found through the scarcest letter of the
// letters left, and put back into the walk's order. Here that letter (Q) is
// in both of them, in words of equal letters (QAT, TAQ), in a word taken
// twice, and in enumerations whose last two lengths are one group or two.
TEST_F(AnagramsTest, LastTwoWordsSharingTheirScarceLetterComeOnceAndInOrder) {
    const WordList words = {"QAT", "TAQ", "QI", "IQ", "QUA", "AQUA", "QUIT",
                            "AT",  "TA",  "IT", "UT", "AU",  "TAAI", "QUITA"};
    std::map<int, std::vector<std::string>> byLength;
    for (const auto& word : words)
        byLength[static_cast<int>(word.size())].push_back(word);
    MakeSet(byLength);

    struct Case {
        std::string phrase;
        int most = 3;                  // --words, without an enumeration
        std::vector<int> enumeration;  // or this
        std::string with;
    };
    const std::vector<Case> cases = {
        {"QATQATQI", 3, {}, ""},
        {"QATTAQQUA", 3, {}, ""},
        {"QATQAT", 2, {}, ""},
        {"QUITQATAT", 4, {}, ""},
        {"QAQUITATIQ", 4, {}, ""},
        {"QATQATQI", 0, {3, 3, 2}, ""},
        {"QIQATQAT", 0, {2, 3, 3}, ""},
        {"QUAQATIT", 0, {3, 3, 2}, ""},
        {"QUITAQATAT", 0, {5, 3, 2}, ""},
        {"QATQATAT", 3, {}, "QAT"},
        {"QATQATATQX", 4, {}, "QX"},
    };
    for (const Case& test : cases) {
        Args args = {"--max", "100000"};
        std::vector<std::string> expected;
        if (!test.enumeration.empty()) {
            std::string text;
            for (const int length : test.enumeration)
                text += (text.empty() ? "" : ",") + std::to_string(length);
            args.insert(args.end(), {"--enumeration", text});
            expected = EnumerationReference(words, test.phrase, test.enumeration);
        } else if (!test.with.empty()) {
            args.insert(args.end(), {"--words", std::to_string(test.most), "--with", test.with});
            expected = WithReference(words, test.phrase, test.most, test.with);
        } else {
            args.insert(args.end(), {"--words", std::to_string(test.most)});
            expected = Lines(Multisets(words, test.phrase, test.most));
        }
        args.push_back(test.phrase);
        SCOPED_TRACE(Describe(args));
        ASSERT_GE(expected.size(), 2u);  // the case is worth its place
        const CliRun run = Anagrams(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Listing(expected));
    }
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
        SCOPED_TRACE(Describe(args));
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
        SCOPED_TRACE(Describe(args));
        const CliRun run = Anagrams(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("lexikorn-cli: "), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace lexikorn::testing
