// SPDX-License-Identifier: GPL-3.0-or-later
// The letter values and tile counts of the Dutch editions of two letter
// games, and the score of a result line by them.
//
// Contract:
// - Neither game has an IJ tile: IJ is laid as an I and a J and scores as
//   both. The IJ square of "IJ-vak" (kIjSquareByte) scores I plus J.
// - A blank scores 0. In a result line the letters that blanks stood for
//   follow the word as a tail " ?LETTERS" (blank_pool.h); LineScore takes
//   their values off again.
// - Letters with a diacritic score as their plain letter (É as E); any other
//   character scores 0. Small letters score as capitals.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace lexikorn::games {

enum class Game { Scrabble, Wordfeud };

// "scrabble" or "wordfeud", in any letter case.
std::optional<Game> GameNamed(std::string_view name);
std::string_view GameName(Game game);

struct Tile {
    char letter;  // 'A' to 'Z'
    int value;
    int count;  // tiles of this letter in the bag
};

// The 26 letters A to Z in order, each with its value and count.
std::span<const Tile, 26> Tiles(Game game);
// The blank tiles in the bag (each scores 0).
int BlankTiles(Game game);

// The value of one character of a word: A to Z and a to z, their letters
// with diacritics in Windows-1252, and the IJ square; 0 for anything else.
int LetterValue(Game game, char c);

// Every letter of `word` counted.
int WordScore(Game game, std::string_view word);

// The score of a result line as the lists show it: a length prefix ("%2d. ")
// is passed over; the line's letters count up to where its tails begin (a
// TAB, " - " or " + "), less the letters of a blank tail " ?..." directly
// behind the word. A line of several words (a multi-word anagram) counts all
// of them.
int LineScore(Game game, std::string_view line);

}  // namespace lexikorn::games
