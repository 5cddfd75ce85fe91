// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the cryptogram searches over a real word-file set, each beside the
// Volgorde search it is measured against:
//
//   Puzzle/Scan/<what>        a whole "&Ga zoeken", every length ticked, no
//                             maximum, reading included: letter patterns
//                             beside Volgorde patterns of the same length,
//                             --reverse and --reversible beside the same
//                             pattern read forwards
//   Puzzle/Hidden/<letters>   lexikorn-cli hidden on a phrase of that many
//                             characters: reading the set, indexing the
//                             phrase, ordering the words found
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "counting_window.h"
#include "hidden/hidden_words.h"

namespace lexikorn {
namespace {

struct PuzzleScan {
    const char* name;
    SearchType type;
    const char* pattern;
    bool reverse = false;
    bool reversible = false;
};

// Side by side: each search after the Volgorde search it is held against.
const PuzzleScan kScans[] = {
    {"Sequence/????", SearchType::Sequence, "????"},
    {"Sequence/&??&", SearchType::Sequence, "&??&"},
    {"LetterPattern/1231", SearchType::LetterPattern, "1231"},
    {"Sequence/........", SearchType::Sequence, "........"},
    {"LetterPattern/12345678", SearchType::LetterPattern, "12345678"},
    {"LetterPattern/1?2?E?21", SearchType::LetterPattern, "1?2?E?21"},
    {"Sequence/NEVEL", SearchType::Sequence, "NEVEL"},
    {"Reverse/NEVEL", SearchType::Sequence, "NEVEL", true},
    {"Sequence/*ING", SearchType::Sequence, "*ING"},
    {"Reverse/GNI*", SearchType::Sequence, "GNI*", true},
    {"Sequence/&*&", SearchType::Sequence, "&*&"},
    {"Reverse/&*&", SearchType::Sequence, "&*&", true},
    {"Sequence/?????", SearchType::Sequence, "?????"},
    {"Reversible/?????", SearchType::Sequence, "?????", false, true},
};

void Scan(benchmark::State& state, std::string base, PuzzleScan c) {
    CountingWindow list;
    SearchSession session(list, kMeasuringScans);
    SearchSettings options = WholeScanOptions(c.type, c.pattern, base);
    options.reverse = c.reverse;
    options.reversible = c.reversible;
    for (auto _ : state) {
        if (session.OnSearch(options) != SearchOutcome::Completed) {
            state.SkipWithError("search refused");
            return;
        }
    }
    state.counters["matches"] = list.count - 1;
}

// A phrase of `length` characters, words of a clue's kind with blanks between.
std::string Phrase(std::size_t length) {
    static const char* const kWords[] = {"KAAS", "TERUG", "NAAR", "HET", "STRAND", "MET",
                                         "DE",   "OUDE",  "BOOT", "EN",  "ZEILEN", "WIJ"};
    std::string phrase;
    for (std::size_t i = 0; phrase.size() < length; ++i) {
        if (!phrase.empty())
            phrase += ' ';
        phrase += kWords[i % std::size(kWords)];
    }
    phrase.resize(length);
    return phrase;
}

void Hidden(benchmark::State& state, std::string base, bool across) {
    HiddenQuery query;
    query.phrase = Phrase(static_cast<std::size_t>(state.range(0)));
    query.across = across;
    query.reverse = true;
    query.lengthSelected.fill(true);
    std::size_t found = 0;
    for (auto _ : state) {
        HiddenWordFinder finder(query);
        if (AddHiddenWordFiles(finder, base, query.lengthSelected) == 0) {
            state.SkipWithError("no word files");
            return;
        }
        found = finder.Words().size();
    }
    state.counters["words"] = static_cast<double>(found);
}

}  // namespace

void RegisterPuzzleBenchmarks(const std::string& base) {
    for (const PuzzleScan& c : kScans) {
        benchmark::RegisterBenchmark((std::string("Puzzle/Scan/") + c.name).c_str(), Scan, base, c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Puzzle/Hidden", Hidden, base, false)
        ->Arg(20)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Puzzle/HiddenAcross", Hidden, base, true)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace lexikorn
