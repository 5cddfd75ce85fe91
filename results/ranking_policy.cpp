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
    WarnOnce(base, load.message, warn);
    return nullptr;
}

void RankingPolicy::WarnOnce(const std::string& base, const std::string& message, const Warn& how) {
    const std::string fault = base + '\n' + message;
    if (fault != warned) {
        warned = fault;
        if (how)
            how(message);
    }
}

bool RankingPolicy::LoadClue(const std::string& base) {
    clueOrder.reset();
    if (base.empty() || clue.find_first_not_of(" \t") == std::string::npos)
        return false;
    ClueLoad load = LoadClueTable(base);
    if (load.state != ClueLoadState::Loaded) {
        WarnOnce(base, load.message, warnClue ? warnClue : warn);
        return false;
    }
    clueOrder.emplace(*load.table, clue);
    return true;
}

SearchOutcome RankingPolicy::Search(SearchSession& session, const SearchSettings& settings) {
    lastSearch = settings;
    listFromSearch = true;
    listOfPhrases = false;
    // By score when that order is on: the user's choice of order comes first.
    if (scored)
        return session.OnSearchRanked(settings, nullptr, {.score = game, .showScores = false});
    if (!LoadClue(settings.base)) {
        const CountTable* table = on ? Counts(settings.base) : nullptr;
        return table != nullptr ? session.OnSearchRanked(settings, table)
                                : session.OnSearch(settings);
    }
    // Related words first, ties by use: the counts when the set has them,
    // whether or not the list is ranked by use (then quietly without).
    const CountTable* table = nullptr;
    if (on) {
        table = Counts(settings.base);
    } else if (CountLoad load = LoadCountTable(settings.base, memory);
               load.state == CountLoadState::Loaded) {
        counts = std::move(load.table);
        table = &*counts;
    }
    RankedSearchShape shape{.rank = true};
    shape.prepare = [this](RankingServices& ranked) {
        ranked.SetOrder(clueOrder->Of(false, false));
    };
    shape.beforeFinish = [this](RankingServices& ranked, const SearchSettings& searched) {
        std::string unused;  // the words the set lacks are a help, not the list itself
        clueOrder->AddMissing(searched, ranked, unused);
    };
    return session.OnSearchRanked(settings, table, shape);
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
