// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-word anagrams ranked by use: the lines whose least common word is the
// most common first; lines of equal standing, and lines with a word without
// a count, in the usual anagram order after them.
//
// Contract:
// - A line's count is the least count among its words; the `withWord` of the
//   query, which every line holds, is left out of that (it would only lower
//   every line alike).
// - The result is exactly the first `most` lines of a stable sort, by
//   descending count, of all lines AnagramFinder gives for the query.
// - Work: the words that can take part are held once. The search first runs
//   over the most common of them only (a line of words of count T or more
//   has count T or more), and takes in more words only while the lines found
//   are fewer than `most`; the last round, over every word, stops once it has
//   the lines without a count that are still wanting. Memory: the candidate
//   words, `most` lines and what AnagramFinder needs.
// - `progress` is handed to each walk; when it ends one, the result holds the
//   best lines found until then and says `cancelled`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "anagrams/anagrams.h"
#include "rank/ranked_search.h"

namespace lexikorn {

struct AnagramCandidate {
    std::string word;
    int fileLength = 0;
};

// The words of the files of `base` whose lengths are selected and whose
// letters all stand in `letters` (as often): the words that can take part.
// `opened` gets how many files could be read.
std::vector<AnagramCandidate> CollectAnagramCandidates(const std::string& base,
                                                       const AnagramQuery& query, int& opened);

struct RankedAnagrams {
    std::vector<RankedLines::Line> lines;  // words joined by one blank, best first
    bool cut = false;                      // the list reached `most` lines
    bool cancelled = false;  // `progress` ended the walk: the best lines found until then
};

RankedAnagrams FindRankedAnagrams(const AnagramQuery& query,
                                  const std::vector<AnagramCandidate>& candidates,
                                  const std::function<std::uint64_t(std::string_view)>& count,
                                  std::size_t most, const AnagramFinder::Progress& progress = {});

}  // namespace lexikorn
