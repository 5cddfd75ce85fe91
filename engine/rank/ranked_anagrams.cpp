// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/ranked_anagrams.h"

#include <algorithm>
#include <array>

#include "scan/word_file.h"

namespace lexikorn {

std::vector<AnagramCandidate> CollectAnagramCandidates(const std::string& base,
                                                       const AnagramQuery& query, int& opened) {
    std::array<int, 256> available{};
    for (const char c : query.letters)
        ++available[static_cast<unsigned char>(c)];
    std::vector<AnagramCandidate> candidates;
    opened = 0;
    WordFileReader reader;
    // Kept zero between words: each word undoes its own tally, which costs
    // far less than clearing the whole table for each of the set's words.
    std::array<int, 256> used{};
    for (int length = 2; length <= 19; ++length) {
        if (!query.lengthSelected[length] || !reader.Open(WordFileName(base, length)))
            continue;
        ++opened;
        std::string_view word;
        while (reader.NextLine(word)) {
            if (word.empty() || word.size() > query.letters.size())
                continue;
            std::size_t tallied = 0;
            bool fits = true;
            while (tallied < word.size()) {
                const auto byte = static_cast<unsigned char>(word[tallied++]);
                if (++used[byte] > available[byte]) {
                    fits = false;
                    break;
                }
            }
            for (std::size_t i = 0; i < tallied; ++i)
                used[static_cast<unsigned char>(word[i])] = 0;
            if (fits)
                candidates.push_back({std::string(word), length});
        }
        reader.Close();
    }
    return candidates;
}

namespace {

// The thresholds of the rounds: the counts of the 32nd, 128th, 512th ...
// most common candidate, then 1 (every counted word), then 0 (all).
std::vector<std::uint64_t> RoundThresholds(const std::vector<std::uint64_t>& counts) {
    std::vector<std::uint64_t> sorted;
    for (const std::uint64_t c : counts) {
        if (c > 0)
            sorted.push_back(c);
    }
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<std::uint64_t> thresholds;
    for (std::size_t rank = 32; rank < sorted.size(); rank *= 4) {
        if (thresholds.empty() || sorted[rank] < thresholds.back())
            thresholds.push_back(sorted[rank]);
    }
    if (thresholds.empty() || thresholds.back() > 1)
        thresholds.push_back(1);
    thresholds.push_back(0);
    return thresholds;
}

// A line's count: its least common word's, `withWord` left out once.
std::uint64_t LineCount(const std::vector<std::string_view>& words, std::string_view withWord,
                        const std::function<std::uint64_t(std::string_view)>& count) {
    std::uint64_t least = UINT64_MAX;
    bool withSkipped = withWord.empty();
    for (const std::string_view word : words) {
        if (!withSkipped && word == withWord) {
            withSkipped = true;
            continue;
        }
        least = std::min(least, count(word));
    }
    return least == UINT64_MAX ? 0 : least;
}

// The words of a line joined by blanks, in `text`.
const std::string& Joined(const std::vector<std::string_view>& words, std::string& text) {
    text.clear();
    for (const std::string_view word : words) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

}  // namespace

RankedAnagrams FindRankedAnagrams(const AnagramQuery& query,
                                  const std::vector<AnagramCandidate>& candidates,
                                  const std::function<std::uint64_t(std::string_view)>& count,
                                  std::size_t most, const AnagramFinder::Progress& progress) {
    RankedAnagrams result;
    if (most == 0)
        return result;
    std::vector<std::uint64_t> counts;
    counts.reserve(candidates.size());
    for (const AnagramCandidate& candidate : candidates)
        counts.push_back(count(candidate.word));

    const std::vector<std::uint64_t> thresholds = RoundThresholds(counts);
    auto lineCount = [&](const std::vector<std::string_view>& words) {
        return LineCount(words, query.withWord, count);
    };
    std::string text;
    auto join = [&](const std::vector<std::string_view>& words) -> const std::string& {
        return Joined(words, text);
    };

    RankedLines counted(nullptr, most);  // the lines of the round before the last
    for (const std::uint64_t threshold : thresholds) {
        AnagramFinder finder(query);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (counts[i] >= threshold)
                finder.AddWord(candidates[i].word, candidates[i].fileLength);
        }
        if (threshold > 0) {
            // Every line of count `threshold` or more, and only those.
            RankedLines round(nullptr, most);
            finder.Find(
                [&](const std::vector<std::string_view>& words) {
                    round.Add(join(words), lineCount(words));
                    return true;
                },
                progress);
            if (finder.Cancelled()) {
                // The best of the lines found so far: all the caller can have.
                result.lines = round.Take();
                result.cancelled = true;
                return result;
            }
            if (round.Offered() >= most || threshold == 1) {
                if (round.Offered() >= most) {
                    result.lines = round.Take();
                    result.cut = true;
                    return result;
                }
                counted = std::move(round);
            }
            continue;
        }
        // The last round: every line with a count is known; the lines
        // without one follow them in the finder's order, as many as wanted.
        const std::size_t known = static_cast<std::size_t>(counted.Offered());
        result.lines = counted.Take();
        const std::size_t wanted = most - known;
        std::size_t taken = 0;
        if (wanted > 0) {
            finder.Find(
                [&](const std::vector<std::string_view>& words) {
                    if (lineCount(words) > 0)
                        return true;
                    result.lines.push_back({join(words), 0, 0});
                    return ++taken < wanted;
                },
                progress);
            result.cancelled = finder.Cancelled();
        }
        // As an unranked list: at the maximum, whether or not more would follow.
        result.cut = result.lines.size() >= most;
    }
    return result;
}

}  // namespace lexikorn
