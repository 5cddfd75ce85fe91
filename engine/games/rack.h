// SPDX-License-Identifier: GPL-3.0-or-later
// A rack against the board: a Volgorde pattern whose fixed letters lie on the
// board and whose open squares are filled from the rack.
//
// Contract:
// - The board is a Volgorde pattern (read: pattern/sequence_pattern.h)
//   without a negation. Its
//   open squares are every position that is not one fixed byte: '.', '?',
//   '/', '\', a group, a variable, and each letter a '*' takes. '@' is a
//   blank on the board, not a square.
// - The word fits when some way of laying it on the board puts on the open
//   squares only letters of the rack, each at most as often as it stands
//   there, a '?' on the rack (a blank) standing for any letter, and puts at
//   least one letter of the rack down. The first such way is taken, each '*'
//   taking as few letters as it can; a rack letter is used before a blank.
// - `blanks` receives the letters the blanks became, in word order.
#pragma once

#include <string_view>

#include "games/blank_pool.h"
#include "pattern/sequence_pattern.h"

namespace lexikorn::games {

struct BoardSets {
    std::string_view slashSet;
    std::string_view backslashSet;
};

// True when the rack holds only the letters A to Z and '?', and at least one.
bool RackIsValid(std::string_view rack);

bool FitRack(std::string_view word, const SequencePattern& board, std::string_view rack,
             const BoardSets& sets, Letters<300>& blanks);

}  // namespace lexikorn::games
