// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the multi-word anagrams over a real word-file set. Each iteration
// is what one "lexikorn-cli anagrams" does apart from writing: read the word
// files, index the fitting words, find the anagrams.
//
//   Anagrams/all-N/<phrase>        every anagram of at most N words
//   Anagrams/first100-4/<phrase>   --words 4 --max 100
//   Anagrams/four-words-100/<phrase>  the first 100 lines of exactly four words
//   Naive/pairs/<phrase>           baseline: every pair of fitting words tried
//   Anagrams/few-N/<phrase>        --words N --max 1000 for phrases with no line
//                                  or only a few (the walk's worst case)
//   RankedAnagrams/top100-3/<phrase>  --rank --max 100 --words 3, counts loaded
//                                  once (sixteen-letter phrases)
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "anagrams/anagrams.h"
#include "rank/count_table.h"
#include "rank/ranked_anagrams.h"
#include "scan/anagram_word_files.h"
#include "scan/word_file.h"

namespace lexikorn {
namespace {

// Phrases of 13 to 16 letters as a cryptic clue would give them.
const char* const kPhrases[] = {"LETTERRAADSEL", "ZATERDAGAVOND", "NEDERLANDSETAAL",
                                "KRUISWOORDPUZZEL"};

// Twenty consonants once and the vowels twice have no line of three words
// or of four; the others few, or lines that only a long walk finds.
const char* const kFewLinePhrases[] = {
    "BCDFGHJKLMNPQRSTVWXZAEIOUAEIOU", "BCDFGHJKLMNPQRSTVWXZAEIOU",    "BCDFGHKLMNPRSTVWZAEIOUAEIOU",
    "BCDFGHJKLMNPQRSTAEIOUY",         "ZWIJGPLICHTWETSCHRIJFMACHINE", "SFINXQUIZVRACHTWAGEN"};

// Sixteen-letter phrases, common letters and awkward ones.
const char* const kRankedPhrases[] = {"NEDERLANDSETALEN", "STAATSSECRETARIS", "KRUISWOORDPUZZEL",
                                      "LONGKRUIDBOTTERS", "BCDFGHJKLMAEIOUY", "SNARZNEELGACMTLH"};

AnagramQuery Query(const char* phrase, int words) {
    AnagramQuery query;
    query.letters = phrase;
    query.maxWords = words;
    query.lengthSelected.fill(true);
    return query;
}

// Runs one search; `keep` decides per line whether to count it and go on.
template <class Keep>
void Measure(benchmark::State& state, const std::string& base, const AnagramQuery& query,
             Keep keep) {
    std::int64_t lines = 0;
    std::size_t words = 0;
    for (auto _ : state) {
        AnagramFinder finder(query);
        AddWordFiles(finder, base, query.lengthSelected);
        lines = 0;
        finder.Find([&](const std::vector<std::string_view>& line) { return keep(line, lines); });
        words = finder.WordCount();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["words"] = static_cast<double>(words);
}

void All(benchmark::State& state, std::string base, const char* phrase, int words) {
    Measure(state, base, Query(phrase, words), [](const auto&, std::int64_t& lines) {
        ++lines;
        return true;
    });
}

void First100(benchmark::State& state, std::string base, const char* phrase) {
    Measure(state, base, Query(phrase, 4),
            [](const auto&, std::int64_t& lines) { return ++lines < 100; });
}

void FourWords100(benchmark::State& state, std::string base, const char* phrase) {
    Measure(state, base, Query(phrase, 4), [](const auto& line, std::int64_t& lines) {
        if (line.size() == 4)
            ++lines;
        return lines < 100;
    });
}

// The obvious way for two words: every pair of the words that fit the phrase,
// compared by their sorted letters.
void NaivePairs(benchmark::State& state, std::string base, const char* phrase) {
    const std::string target = [&] {
        std::string sorted = phrase;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::array<int, 256> have{};
        for (const char c : target)
            ++have[static_cast<unsigned char>(c)];
        std::vector<std::string> words;
        WordFileReader reader;
        for (int length = 2; length <= 19; ++length) {
            if (!reader.Open(WordFileName(base, length)))
                continue;
            std::string_view word;
            while (reader.NextLine(word)) {
                std::array<int, 256> need{};
                bool fits = word.find("IJ") == std::string_view::npos;
                for (const char c : word)
                    fits = fits && ++need[static_cast<unsigned char>(c)] <=
                                       have[static_cast<unsigned char>(c)];
                if (fits)
                    words.emplace_back(word);
            }
            reader.Close();
        }
        lines = 0;
        std::string joined;
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = i; j < words.size(); ++j) {
                if (words[i].size() + words[j].size() != target.size())
                    continue;
                joined = words[i] + words[j];
                std::sort(joined.begin(), joined.end());
                lines += joined == target;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void FewLines(benchmark::State& state, std::string base, const char* phrase, int words) {
    Measure(state, base, Query(phrase, words),
            [](const auto&, std::int64_t& lines) { return ++lines < 1000; });
}

// What "lexikorn-cli anagrams --rank --max 100 --words 3" does apart from
// loading the count file and writing.
void RankedTop100(benchmark::State& state, std::string base, const CountTable* counts,
                  const char* phrase) {
    const AnagramQuery query = Query(phrase, 3);
    std::size_t lines = 0;
    for (auto _ : state) {
        int opened = 0;
        const std::vector<AnagramCandidate> candidates =
            CollectAnagramCandidates(base, query, opened);
        const RankedAnagrams ranked = FindRankedAnagrams(
            query, candidates, [&](std::string_view word) { return counts->Count(word); }, 100);
        lines = ranked.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

void RegisterAnagramBenchmarks(const std::string& base) {
    for (const char* phrase : kFewLinePhrases) {
        for (int words : {3, 4}) {
            benchmark::RegisterBenchmark(
                ("Anagrams/few-" + std::to_string(words) + "/" + phrase).c_str(), FewLines, base,
                phrase, words)
                ->Unit(benchmark::kMillisecond);
        }
    }
    static const CountLoad load = LoadCountTable(base);
    if (load.table) {
        for (const char* phrase : kRankedPhrases) {
            benchmark::RegisterBenchmark((std::string("RankedAnagrams/top100-3/") + phrase).c_str(),
                                         RankedTop100, base, &*load.table, phrase)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const char* phrase : kPhrases) {
        const std::string name = phrase;
        for (int words : {2, 3}) {
            benchmark::RegisterBenchmark(
                ("Anagrams/all-" + std::to_string(words) + "/" + name).c_str(), All, base, phrase,
                words)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("Anagrams/first100-4/" + name).c_str(), First100, base,
                                     phrase)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Anagrams/four-words-100/" + name).c_str(), FourWords100,
                                     base, phrase)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Naive/pairs/" + name).c_str(), NaivePairs, base, phrase)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace lexikorn
