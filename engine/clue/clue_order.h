// SPDX-License-Identifier: GPL-3.0-or-later
// A ranked search ordered by a clue: the lines whose word is related to the
// clue first, closest first, ties by use; then the others by use.
//
// Contract:
// - ClueOrder::Of gives the RankingServices order of a search: each line's
//   word (RankWord) is looked up among the clue's candidates; `only` keeps
//   only the related lines; `showRelation` follows each line with its
//   relation ("-" for none).
// - The candidates the set lacks (English words, shortenings) that no line
//   of the search gave are searched for afterwards with the same request
//   (AddMissing), so that a word fits the pattern, Met: and Zonder: exactly
//   as an entry of the set would; they are ranked with the rest.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "clue/clue_lookup.h"
#include "rank/ranked_search.h"
#include "scan/search_session.h"

namespace lexikorn {

class ClueOrder {
  public:
    ClueOrder(const ClueTable& table, std::string_view clueCp1252)
        : candidates(LookUpClue(table, clueCp1252)) {}
    explicit ClueOrder(ClueCandidates candidates) : candidates(std::move(candidates)) {}

    // The order for a RankingServices; it refers to this object.
    RankingServices::LineOrder Of(bool only, bool showRelation);

    // Searches the candidates no line gave for `options` as `like` would
    // (its set's settings), adding what fits to `ranking`. False with
    // `error` set when the words could not be put where a search reads them.
    bool AddMissing(const SearchSettings& settings, RankingServices& ranking, std::string& error);

    const ClueCandidate* Find(std::string_view line) const;
    const ClueCandidates& Candidates() const { return candidates; }

  private:
    ClueCandidates candidates;
    std::unordered_set<std::string> seen;  // candidates a line of the search gave
};

}  // namespace lexikorn
