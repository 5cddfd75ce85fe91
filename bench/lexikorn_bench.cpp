// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the engine over a real word-file set.
//
//   MatchWord/<type>/<pattern>  every word of the set held in memory, matched
//                               once per iteration: words matched per second
//   Scan/<type>/<pattern>       a whole "&Ga zoeken" over the files, every
//                               length ticked, no maximum: reading included
//   LongLine/<pattern>          one line of 100,000 A's, as a search within
//                               results may meet it: bytes matched per second
//   Window/...                  (with the window) 15000 lines into the list
//   Anagrams/..., Naive/...     multi-word anagrams (anagrams_bench.cpp)
//   Puzzle/...                  letter patterns, reversals, hidden words
//                               (puzzle_bench.cpp)
//   Window/AnagramWords/...     the window's multi-word anagrams
//                               (window_anagrams_bench.cpp)
//
// The set is LEXIKORN_BENCH_BASE, else the Dutch set that scripts/run.sh
// builds (data/ned/WRD). Without it the program says so and measures nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "counting_window.h"
#include "match/match.h"
#include "pattern/search_request.h"
#include "scan/search_session.h"
#include "scan/word_file.h"

namespace lexikorn {
void RegisterAnagramBenchmarks(const std::string& base);
void RegisterPuzzleBenchmarks(const std::string& base);
}  // namespace lexikorn

#ifdef LEXIKORN_BENCH_WINDOW
namespace lexikorn {
std::shared_ptr<void> StartWindowPlatform(int& argc, char** argv);
void RegisterWindowBenchmarks(const std::string& base);
void RegisterWindowAnagramBenchmarks(const std::string& base);
}  // namespace lexikorn
#endif

namespace lexikorn {
namespace {

struct Case {
    SearchType type;
    const char* pattern;
    int anagramMinusCount = 0;
};

// A few patterns per type as a puzzler would type them; the Sequence ones
// include those of the process comparison (bench/compare.sh) and the worst
// case of the star recursion.
const Case kCases[] = {
    {SearchType::Sequence, "A*C"},
    {SearchType::Sequence, "*A?E"},
    {SearchType::Sequence, "*ING"},
    {SearchType::Sequence, "?*"},
    {SearchType::Sequence, "-*E*"},
    {SearchType::Sequence, "*&$&$*"},
    {SearchType::Sequence, "/\\/\\/*"},
    {SearchType::Sequence, "*?*?*?*?*?*?*?*?*?*?*?*?X"},
    {SearchType::Sequence, "*&*$*^*&*$*^*X"},
    {SearchType::Sequence, "*E*"},
    {SearchType::Sequence, "*[AEIOU][AEIOU][AEIOU]*"},
    {SearchType::Sequence, "{AEIOU}*{AEIOU}"},
    {SearchType::Sequence, "&$$&*"},
    {SearchType::Sequence, "*&*$*^*?*&*$*^*[QXY]*"},
    {SearchType::Sequence, "&*$*^*&*$*^"},
    {SearchType::Sequence, "*&$*$&*"},
    {SearchType::Frequency, "2*"},
    {SearchType::Frequency, "5*"},
    {SearchType::Anagram, "E"},
    {SearchType::Anagram, "AEILNRST"},
    {SearchType::Set, "AEILNRST"},
    {SearchType::Subset, "AEILNRST"},
    {SearchType::Frequency, "2211"},
    {SearchType::Stack, "AEIOU 3"},
    {SearchType::Product, "HUIS"},
    {SearchType::Sum, "HUIS"},
    {SearchType::AnagramMinus, "HUIS", 1},
    {SearchType::Telephone, "HUIS"},
};

const char* TypeName(SearchType type) {
    static const char* names[] = {"Sequence", "Anagram", "Set", "Subset",       "Frequency",
                                  "Stack",    "Product", "Sum", "AnagramMinus", "Telephone"};
    return names[static_cast<int>(type)];
}

// Every line of every word file, read the way the scan reads them.
struct WordSet {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::string_view> words;
};

bool LoadWordSet(const std::string& base, WordSet& set) {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        WordFileReader reader;
        if (!reader.Open(WordFileName(base, length)))
            continue;
        std::string_view word;
        while (reader.NextLine(word)) {
            set.spans.emplace_back(set.bytes.size(), word.size());
            set.bytes.append(word);
        }
    }
    for (const auto& [offset, size] : set.spans) {
        set.words.emplace_back(set.bytes.data() + offset, size);
    }
    return !set.words.empty();
}

void MatchAll(benchmark::State& state, const WordSet* set, Case c) {
    std::string pattern = c.pattern;
    MatchContext context;
    context.anagramMinusCount = c.anagramMinusCount;
    if (!ParsePattern(pattern, c.type, context.numericTarget).valid) {
        state.SkipWithError("pattern refused");
        return;
    }
    MatchState match;
    std::int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::string_view word : set->words) {
            MatchWord(match, context, c.type, pattern, word);
            found += match.matched;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set->words.size()));
    state.counters["matches"] = static_cast<double>(found);
}

void ScanAll(benchmark::State& state, std::string base, Case c) {
    CountingWindow window;
    SearchSession session(window, kMeasuringScans);
    ChangeSettings(session, [&](SearchSettings& s) { s.anagramMinusCount = c.anagramMinusCount; });
    const SearchSettings options = WholeScanOptions(c.type, c.pattern, base);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (session.OnSearch(options) != SearchOutcome::Completed) {
            state.SkipWithError("search refused");
            return;
        }
        bytes = session.State().totalBytes;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["matches"] = window.count - 1;
}

void LongLine(benchmark::State& state, std::string entered) {
    std::string pattern = entered;
    std::int64_t target = 0;
    if (!ParsePattern(pattern, SearchType::Sequence, target).valid) {
        state.SkipWithError("pattern refused");
        return;
    }
    const std::string line(100000, 'A');
    const MatchContext context;
    MatchState match;
    for (auto _ : state) {
        MatchWord(match, context, SearchType::Sequence, pattern, line);
        benchmark::DoNotOptimize(match.matched);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

}  // namespace
}  // namespace lexikorn

int main(int argc, char** argv) {
    using namespace lexikorn;
#ifdef LEXIKORN_BENCH_WINDOW
    const std::shared_ptr<void> platform = StartWindowPlatform(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    const char* fromEnvironment = std::getenv("LEXIKORN_BENCH_BASE");
    const std::string base = fromEnvironment ? fromEnvironment : LEXIKORN_DEFAULT_BENCH_BASE;

    static WordSet set;
    if (!LoadWordSet(base, set)) {
        std::printf(
            "No word files at %s (base path); build them with scripts/run.sh or set "
            "LEXIKORN_BENCH_BASE. Nothing measured.\n",
            base.c_str());
        return 0;
    }
    std::printf("Word-file set %s: %zu words\n", base.c_str(), set.words.size());

    for (const Case& c : kCases) {
        const std::string name = std::string(TypeName(c.type)) + "/" + c.pattern;
        benchmark::RegisterBenchmark(("MatchWord/" + name).c_str(), MatchAll, &set, c)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Case& c : kCases) {
        const std::string name = std::string(TypeName(c.type)) + "/" + c.pattern;
        benchmark::RegisterBenchmark(("Scan/" + name).c_str(), ScanAll, base, c)
            ->Unit(benchmark::kMillisecond);
    }
    RegisterAnagramBenchmarks(base);
    RegisterPuzzleBenchmarks(base);
    for (const char* pattern : {"*A*B*A", "*A*A*B*A", "*&*B*&", "*?*?*?*?*?*?X"}) {
        benchmark::RegisterBenchmark((std::string("LongLine/") + pattern).c_str(), LongLine,
                                     std::string(pattern))
            ->Unit(benchmark::kMillisecond);
    }
#ifdef LEXIKORN_BENCH_WINDOW
    RegisterWindowBenchmarks(base);
    RegisterWindowAnagramBenchmarks(base);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
