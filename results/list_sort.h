// SPDX-License-Identifier: GPL-3.0-or-later
// "Sorteer" on a result list of any length, held as one block of text (the
// command line's sort): the lines are sorted where they stand, by offsets,
// and written out in their new order.
#pragma once

#include <cstddef>
#include <optional>

#include "games/letter_values.h"
#include "line_output.h"
#include "rank/count_table.h"

namespace lexikorn {

struct ListSortOrder {
    // As "Sorteer": 0 ascending, 1 descending, 2 and 3 the same on the lines
    // read backwards (which are then written backwards).
    int sortState = 0;
    // By count, highest first, equal counts in the order they came; needs `counts`.
    bool rank = false;
    // Each result line followed by a TAB and its count (0 without `counts`).
    bool showCounts = false;
    const CountTable* counts = nullptr;
    // Instead of a count, the score of each line in this game
    // (games/letter_values.h): with `rank` best first, with `showCounts` the
    // score after the TAB.
    std::optional<games::Game> game;
};

// Writes to `out` the result lines of `data` in `order`, then the status line,
// which is the last line and stays last. `data` holds `size` bytes of lines in
// Windows-1252, each ended by one line feed; the block is reordered in place.
// As "Sorteer" does, a list with one result line or none stays as it is.
// The lines are sorted in runs where an offset a line would cost much beside
// the list itself (very short lines): then the offsets and a copy of one run
// take at most a quarter of the list's size between them.
void SortResultList(char* data, std::size_t size, const ListSortOrder& order, LineOutput& out);

}  // namespace lexikorn
