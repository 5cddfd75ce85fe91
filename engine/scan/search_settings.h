// SPDX-License-Identifier: GPL-3.0-or-later
// What a search reads, as one value: the window's boxes and switches after
// its data exchange, and the word-file set. A search takes it whole, so a
// search run for another (a ranked one) runs with every setting there is.
#pragma once

#include <functional>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "games/letter_values.h"
#include "pattern/search_request.h"

namespace lexikorn {

class RankingServices;

class ThreadPlacement;

struct SearchSettings {
    // The boxes. Letter texts are upper case, as the boxes make them.
    std::string patternText;  // as typed (at most 299 characters)
    SearchType type = SearchType::Sequence;
    int maxResults = 100;
    std::string withLetters;     // "Met:"
    std::string withoutLetters;  // "Zonder:"
    std::string slashSet = "AEIOU";
    std::string backslashSet = "BCDFGHJKLMNPQRSTVWXZ";
    // lengthSelected[n] for the word lengths n = 2 to 19; 0 and 1 unused.
    std::array<bool, 20> lengthSelected{};
    // The pattern is matched against each word read backwards; the line
    // shows the word as it stands.
    bool reverse = false;
    // "&Ga zoeken" only: only words whose reversal is also an entry of the set.
    bool reversible = false;
    // "Letterbak:", Volgorde only: the pattern is the board and the letters of
    // its open squares come from this rack (capitals, '?' a blank); empty:
    // no rack.
    std::string rack;

    // The word-file set; empty: none chosen.
    std::string base;
    // The switches, kept from search to search.
    bool upperCaseOutput = true;
    bool withLength = false;
    bool ijAsOneLetter = true;
    // IJ in one square: the letter types search the set's sibling with IJ as
    // one letter (text/ij_square.h), and "IJ één letter" leaves nothing out.
    bool ijSquare = false;
    // "Anagram-1" to "Anagram-3": how many letters are left over (0: not chosen).
    int anagramMinusCount = 0;
    // The n of "Product" and "Som", kept from the last pattern that gave one.
    std::int64_t numericTarget = 0;
};

// The boxes of `boxes` with the set and the switches of `current`: the same
// search again after the switches changed (ranking switched on).
inline SearchSettings SameBoxes(const SearchSettings& boxes, const SearchSettings& current) {
    SearchSettings again = current;
    again.patternText = boxes.patternText;
    again.type = boxes.type;
    again.maxResults = boxes.maxResults;
    again.withLetters = boxes.withLetters;
    again.withoutLetters = boxes.withoutLetters;
    again.slashSet = boxes.slashSet;
    again.backslashSet = boxes.backslashSet;
    again.lengthSelected = boxes.lengthSelected;
    again.reverse = boxes.reverse;
    again.reversible = boxes.reversible;
    again.rack = boxes.rack;
    return again;
}

// How a session runs its scans, fixed when it is made; the command line and
// the tests choose it.
struct ScanConfig {
    // Threads that examine the words of a search side by side, each its own
    // stretch of the word files, the calling thread among them; the list
    // comes out in the same order as from one. At 1 the words are examined on
    // the calling thread and the window is pumped with every 10001st line;
    // above 1 (a list that only grows, such as the command line's), the
    // calling thread lists the lines and pumps once per stretch listed.
    int threads = 1;
    // Bytes of a word file that a thread takes at a time, and the most bytes
    // of list lines it holds before it waits for the list to take them.
    std::int64_t stretchBytes = std::int64_t{1024} * 1024;
    // Below 2 * threads stretches, a Volgorde search whose first bytes say
    // that it takes longer than this still gets threads, with stretches of
    // down to a sixteenth of stretchBytes, four a thread.
    std::chrono::nanoseconds threadsPayAfter = std::chrono::milliseconds{20};
    // Where the threads above one run; null: where the system puts them.
    ThreadPlacement* placement = nullptr;
    std::int64_t partBytes = std::int64_t{256} * 1024;
    // The lines kept for "Vorige". The command line streams huge results and
    // has no "Vorige": it turns this off.
    bool keepSavedResults = true;
};

// What a ranked search lists: by default the most common lines first; with
// `rank` false the lines in the order found (for `showCounts` alone, or
// without counts). `showCounts`: each line followed by a TAB and its count.
struct RankedSearchShape {
    bool rank = true;
    bool showCounts = false;
    // Ranked by the score of each line in this game instead (best first);
    // no counts needed. `showScores`: each line with its score after a TAB.
    std::optional<games::Game> score = {};
    bool showScores = true;
    // Ordered by more than use (a clue): called on the ranking before the
    // first line, and before it is finished with the settings searched (for
    // lines of words the set lacks). With `prepare` the lines are ranked
    // without counts too.
    std::function<void(RankingServices&)> prepare = {};
    std::function<void(RankingServices&, const SearchSettings&)> beforeFinish = {};
};

}  // namespace lexikorn
