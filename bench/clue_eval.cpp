// SPDX-License-Identifier: GPL-3.0-or-later
// How far the clue file brings a solver from an "omschrijving" to its answer:
// for each clue/answer pair, the answer's place in the list a search of its
// length gives, with and without the clue, and what each step of the clue
// look-up adds. bench/clue_eval.sh runs it and times the command line.
//
// Usage: lexikorn_clue_eval BASE PAIRS
//   PAIRS: lines "CLUE<TAB>ANSWER<TAB>SOURCE" (UTF-8), '#' starts a comment.
// The list is ordered as search --clue orders it (ClueCandidates::Key over
// the set's counts), the plain list as search --rank does; "a third known"
// shows the answer's letters at places 1, 4, 7, ...
// Every entry of the length counts, those with IJ too (as with --keep-ij).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "clue/clue_lookup.h"
#include "rank/count_table.h"
#include "scan/word_file.h"
#include "text/case_fold.h"
#include "text/cp1252.h"

using namespace lexikorn;

namespace {

struct Pair {
    std::string clue;    // Windows-1252
    std::string answer;  // folded capitals
};

struct Tally {
    int related = 0;   // among the related words, on the length alone
    int firstTen = 0;  // in the first ten lines, a third of the letters known
    int first = 0;     // in first place, a third of the letters known
};

bool Fits(const std::string& word, const std::string& answer, bool thirdKnown) {
    if (word.size() != answer.size())
        return false;
    for (std::size_t i = 0; thirdKnown && i < word.size(); i += 3)
        if (word[i] != answer[i])
            return false;
    return true;
}

class Set {
  public:
    Set(std::string base, const CountTable* counts) : base(std::move(base)), counts(counts) {}
    const std::vector<std::string>& Words(std::size_t length) {
        auto [at, added] = byLength.try_emplace(length);
        if (added) {
            WordFileReader reader;
            if (reader.Open(
                    WordFileName(base, static_cast<int>(std::min<std::size_t>(length, 19))))) {
                std::string_view word;
                while (reader.NextLine(word))
                    if (word.size() == length)
                        at->second.emplace_back(word);
            }
        }
        return at->second;
    }
    std::uint64_t Count(const std::string& word) const {
        return counts != nullptr ? counts->Count(word) : 0;
    }
    bool Holds(const std::string& word) {
        const auto& words = Words(word.size());
        return std::find(words.begin(), words.end(), word) != words.end();
    }

  private:
    std::string base;
    const CountTable* counts;
    std::map<std::size_t, std::vector<std::string>> byLength;
};

// The answer's place (1 up; 0: not listed) in the list of the words that fit,
// ordered by `candidates` (null: by use alone).
std::size_t Place(Set& set, const Pair& pair, const ClueCandidates* candidates, bool thirdKnown) {
    struct Line {
        std::uint64_t key;
        std::size_t order;
        const std::string* word;
    };
    std::vector<Line> lines;
    const std::vector<std::string>& words = set.Words(pair.answer.size());
    for (const std::string& word : words) {
        if (!Fits(word, pair.answer, thirdKnown))
            continue;
        const ClueCandidate* candidate = candidates != nullptr ? candidates->Find(word) : nullptr;
        lines.push_back({ClueCandidates::Key(candidate, set.Count(word)), lines.size(), &word});
    }
    if (candidates != nullptr) {
        for (const auto& [word, candidate] : candidates->All())
            if (candidate.extra && Fits(word, pair.answer, thirdKnown) && !set.Holds(word))
                lines.push_back({ClueCandidates::Key(&candidate, 0), lines.size(), &word});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.key > b.key; });
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (*lines[i].word == pair.answer)
            return i + 1;
    return 0;
}

std::vector<Pair> ReadPairs(const char* path, bool folded) {
    std::vector<Pair> pairs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        if (tab == std::string::npos)
            continue;
        Pair pair{Utf8ToCp1252Lossy(line.substr(0, tab)),
                  Utf8ToCp1252Lossy(line.substr(
                      tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1))};
        UpperCaseCp1252(pair.answer);
        if (folded)
            FoldAccents(pair.answer);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

void Row(const char* name, const Tally& tally, std::size_t n) {
    const auto share = [n](int count) { return n == 0 ? 0.0 : 100.0 * count / n; };
    std::printf("| %-44s | %6.1f%% | %8.1f%% | %5.1f%% |\n", name, share(tally.related),
                share(tally.firstTen), share(tally.first));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lexikorn_clue_eval BASE PAIRS\n");
        return 2;
    }
    const std::string base = argv[1];
    ClueLoad clues = LoadClueTable(base);
    if (!clues.table) {
        std::fprintf(stderr, "%s\n", clues.message.c_str());
        return 2;
    }
    CountLoad counts = LoadCountTable(base, CountFileMemory::Mapped);
    Set set(base, counts.table ? &*counts.table : nullptr);
    const std::vector<Pair> pairs = ReadPairs(argv[2], clues.table->Folded());

    // The steps switched on one after the other, in the order of closeness.
    const auto bit = [](ClueStep step) { return 1u << static_cast<int>(step); };
    const std::vector<std::pair<const char*, std::uint32_t>> steps = {
        {"1 synonyms", bit(ClueStep::Synonym)},
        {"2 + one step, other relations, two steps",
         bit(ClueStep::OneStep) | bit(ClueStep::Related) | bit(ClueStep::TwoSteps)},
        {"2 + deeper kinds of a category", bit(ClueStep::Deeper)},
        {"3 + English lemmas", bit(ClueStep::English)},
        {"4 + shortenings and initials", bit(ClueStep::Shortening)},
        {"5 + compound heads and joined words", bit(ClueStep::Compound)},
        {"6 + names (all steps)", bit(ClueStep::Name)},
    };
    Tally plain;
    std::vector<Tally> tallies(steps.size());
    int inSet = 0;
    std::vector<std::size_t> plainPlaces;
    for (const Pair& pair : pairs) {
        inSet += set.Holds(pair.answer) ? 1 : 0;
        const std::size_t place = Place(set, pair, nullptr, true);
        plain.firstTen += place >= 1 && place <= 10;
        plain.first += place == 1;
        plainPlaces.push_back(Place(set, pair, nullptr, false));
        if (std::getenv("CLUE_EVAL_LIST") != nullptr) {
            const ClueCandidates all = LookUpClue(*clues.table, pair.clue);
            const ClueCandidate* found = all.Find(pair.answer);
            std::printf("%s\t%s\t%s\tplace %zu (plain %zu)\n", Cp1252ToUtf8(pair.clue).c_str(),
                        Cp1252ToUtf8(pair.answer).c_str(),
                        found != nullptr ? std::string(found->Relation()).c_str() : "-",
                        Place(set, pair, &all, true), place);
        }
        std::uint32_t mask = 0;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            mask |= steps[s].second;
            const ClueCandidates candidates = LookUpClue(*clues.table, pair.clue, mask);
            const ClueCandidate* found = candidates.Find(pair.answer);
            tallies[s].related += found != nullptr;
            const std::size_t at = Place(set, pair, &candidates, true);
            tallies[s].firstTen += at >= 1 && at <= 10;
            tallies[s].first += at == 1;
        }
    }
    const std::size_t n = pairs.size();
    std::sort(plainPlaces.begin(), plainPlaces.end());
    std::printf(
        "%zu pairs; answer in the set: %d (%.0f%%); median place of the answer in the "
        "plain ranked list on the length alone: %zu (0: not in the set)\n\n",
        n, inSet, n == 0 ? 0.0 : 100.0 * inSet / n, n == 0 ? 0 : plainPlaces[n / 2]);
    std::printf("| %-44s | related | first ten | first |\n", "list (steps on, cumulative)");
    std::printf("|%s|---------|-----------|-------|\n", std::string(46, '-').c_str());
    std::printf("| %-44s |       - |", "ranked by use, no clue");
    std::printf(" %8.1f%% | %5.1f%% |\n", n ? 100.0 * plain.firstTen / n : 0.0,
                n ? 100.0 * plain.first / n : 0.0);
    for (std::size_t s = 0; s < steps.size(); ++s)
        Row(steps[s].first, tallies[s], n);
    return 0;
}
