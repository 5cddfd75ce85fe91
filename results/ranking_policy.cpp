// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking_policy.h"

#include "rank/ranked_search.h"

namespace lexikorn {

const CountTable* RankingPolicy::Counts(const std::string& base) {
    counts.reset();
    if (base.empty())
        return nullptr;
    CountLoad load = LoadCountTable(base, memory);
    if (load.state == CountLoadState::Loaded) {
        counts = std::move(load.table);
        warned.clear();
        return &*counts;
    }
    // Once per set and fault: a search after it goes on unranked, quietly.
    const std::string fault = base + '\n' + load.message;
    if (fault != warned) {
        warned = fault;
        if (warn)
            warn(load.message);
    }
    return nullptr;
}

SearchOutcome RankingPolicy::Search(SearchSession& session, const SearchSettings& settings) {
    lastSearch = settings;
    listFromSearch = true;
    listOfPhrases = false;
    if (scored)
        return session.OnSearchRanked(settings, nullptr, {.score = game, .showScores = false});
    const CountTable* table = on ? Counts(settings.base) : nullptr;
    return table != nullptr ? session.OnSearchRanked(settings, table) : session.OnSearch(settings);
}

SearchOutcome RankingPolicy::SearchWithin(SearchSession& session, WindowServices& list,
                                          const SearchSettings& settings) {
    const SearchOutcome outcome = session.OnSearchWithin(settings);
    OrderInPlace(session, list);
    listFromSearch = false;
    return outcome;
}

SearchOutcome RankingPolicy::SearchAnagramWords(SearchSession& session, WindowServices& list,
                                                const SearchSettings& settings, int maxWords) {
    const SearchOutcome outcome = session.OnSearchAnagramWords(settings, maxWords);
    listFromSearch = false;
    listOfPhrases = true;
    OrderInPlace(session, list);
    return outcome;
}

void RankingPolicy::Switch(bool ranked, SearchSession& session, WindowServices& list) {
    on = ranked;
    scored = scored && !ranked;
    Again(session, list);
}

void RankingPolicy::SwitchScore(bool score, SearchSession& session, WindowServices& list) {
    scored = score;
    on = on && !score;
    Again(session, list);
}

void RankingPolicy::Again(SearchSession& session, WindowServices& list) {
    if (listFromSearch && lastSearch)
        Search(session, SameBoxes(*lastSearch, session.Settings()));
    else if (list.LineCount() > 2)
        OrderInPlace(session, list);
}

void RankingPolicy::OrderInPlace(const SearchSession& session, WindowServices& list) {
    if (scored)
        ScoreListInPlace(list, game);
    else if (on)
        RankInPlace(session, list);
}

void RankingPolicy::Restored(bool lastSearchLines) {
    listFromSearch = lastSearch.has_value() && lastSearchLines;
}

void RankingPolicy::RankInPlace(const SearchSession& session, WindowServices& list) {
    if (const CountTable* table = Counts(session.Settings().base))
        RankListInPlace(list, *table, listOfPhrases);
}

}  // namespace lexikorn
