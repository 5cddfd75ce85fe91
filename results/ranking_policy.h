// SPDX-License-Identifier: GPL-3.0-or-later
// Ranking by use as the window applies it, and the command line with it: the
// counts of the set, looked up afresh for every search; a warning once per
// set and fault when they cannot be used; and where the list came from,
// which decides what switching ranking on or off does to it. With a clue
// ("Omschrijving:"), "&Ga zoeken" lists the words related to it first, as
// search --clue does, with or without ranking by use.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "clue/clue_order.h"
#include "games/letter_values.h"
#include "rank/count_table.h"
#include "scan/search_session.h"
#include "services/window_services.h"

namespace lexikorn {

class RankingPolicy {
  public:
    // Tells the user that the counts of a set cannot be used: the load's
    // message, once per set and fault.
    using Warn = std::function<void(const std::string& message)>;

    explicit RankingPolicy(Warn warn, CountFileMemory memory = CountFileMemory::Read)
        : warn(std::move(warn)), memory(memory) {}

    bool On() const { return on; }
    // Switched without touching the list (a window state coming back).
    void SetOn(bool ranked) { on = ranked; }

    // "Op punten sorteren": the list by score in a game instead, the best
    // first; the two orders take turns (switching one on switches the other
    // off). The game is the settings file's.
    bool ScoreOn() const { return scored; }
    void SetScoreGame(games::Game chosen) { game = chosen; }
    void SwitchScore(bool on, SearchSession& session, WindowServices& list);

    // The counts of `base`, loaded afresh; null without a set (which the
    // search itself refuses) and, after the warning, for counts that cannot
    // be used: the search then goes on unranked. Valid until the next call.
    const CountTable* Counts(const std::string& base);

    // Tells the user that the clue file of a set cannot be used (once per
    // set and fault); without it, `warn` does.
    void SetClueWarning(Warn clueWarn) { warnClue = std::move(clueWarn); }
    // The clue of the next searches (Windows-1252); blank: none.
    void SetClue(std::string text) { clue = std::move(text); }
    // The clue's candidate for a line of the list the last "&Ga zoeken"
    // ordered by a clue; null for an unrelated line or without a clue.
    const ClueCandidate* ClueOf(std::string_view line) const {
        return clueOrder ? clueOrder->Find(line) : nullptr;
    }

    // "&Ga zoeken": ranked when on and the set has counts, ordered by the
    // clue when there is one and the set has its clue file. The list then
    // holds what this search found, until it is narrowed.
    SearchOutcome Search(SearchSession& session, const SearchSettings& settings);
    // "&Doorzoeken": the list narrowed; when on, ranked in place (a list from
    // a ranked search keeps its order).
    SearchOutcome SearchWithin(SearchSession& session, WindowServices& list,
                               const SearchSettings& settings);
    // "&Ga zoeken" with anagrams of `maxWords` words: listed in the walk's
    // order and, when on, ranked once it ends, each line as common as its
    // least common word.
    SearchOutcome SearchAnagramWords(SearchSession& session, WindowServices& list,
                                     const SearchSettings& settings, int maxWords);
    // Ranking switched on or off. A list that holds what the last search
    // found is found again in the new order, so that a list cut at its
    // maximum holds the right words; another list is ranked in place when
    // switched on, and left as it is when switched off.
    void Switch(bool ranked, SearchSession& session, WindowServices& list);
    // "Vorige" put back the lines of the last search (`lastSearchLines`), or
    // of one before it.
    void Restored(bool lastSearchLines);

  private:
    void RankInPlace(const SearchSession& session, WindowServices& list);
    // The list in the order in force: by score, or ranked by use.
    void OrderInPlace(const SearchSession& session, WindowServices& list);
    void Again(SearchSession& session, WindowServices& list);
    // The clue's order for a search of `base`; false (after warning once per
    // set and fault) without a usable clue file.
    bool LoadClue(const std::string& base);
    void WarnOnce(const std::string& base, const std::string& message, const Warn& how);

    Warn warn;
    Warn warnClue;
    CountFileMemory memory;
    bool on = false;
    bool scored = false;
    games::Game game = games::Game::Scrabble;
    std::optional<CountTable> counts;
    std::string warned;  // the set and fault last told about
    std::string clue;
    std::optional<ClueOrder> clueOrder;  // of the last "&Ga zoeken" with a clue
    // The settings of the last "&Ga zoeken", and whether the list still
    // holds its lines (not narrowed since).
    std::optional<SearchSettings> lastSearch;
    bool listFromSearch = false;
    // The list holds multi-word anagrams (from a search, or narrowed since).
    bool listOfPhrases = false;
};

}  // namespace lexikorn
