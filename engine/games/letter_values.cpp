// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/letter_values.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "games/blank_pool.h"

namespace lexikorn::games {

namespace {

// Dutch Scrabble since 1998 (no IJ tile): 100 letters and 2 blanks.
constexpr std::array<Tile, 26> kScrabble{{
    {'A', 1, 6}, {'B', 3, 2}, {'C', 5, 2},  {'D', 2, 5}, {'E', 1, 18}, {'F', 4, 2}, {'G', 3, 3},
    {'H', 4, 2}, {'I', 1, 4}, {'J', 4, 2},  {'K', 3, 3}, {'L', 3, 3},  {'M', 3, 3}, {'N', 1, 10},
    {'O', 1, 6}, {'P', 3, 2}, {'Q', 10, 1}, {'R', 2, 5}, {'S', 2, 5},  {'T', 2, 5}, {'U', 4, 3},
    {'V', 4, 2}, {'W', 5, 2}, {'X', 8, 1},  {'Y', 8, 1}, {'Z', 4, 2},
}};

// Dutch Wordfeud (no IJ tile): 102 letters and 2 blanks.
constexpr std::array<Tile, 26> kWordfeud{{
    {'A', 1, 7}, {'B', 4, 2}, {'C', 5, 2},  {'D', 2, 5}, {'E', 1, 18}, {'F', 4, 2}, {'G', 3, 3},
    {'H', 4, 2}, {'I', 2, 4}, {'J', 4, 2},  {'K', 3, 3}, {'L', 3, 3},  {'M', 3, 3}, {'N', 1, 11},
    {'O', 1, 6}, {'P', 4, 2}, {'Q', 10, 1}, {'R', 2, 5}, {'S', 2, 5},  {'T', 2, 5}, {'U', 2, 3},
    {'V', 4, 2}, {'W', 5, 2}, {'X', 8, 1},  {'Y', 8, 1}, {'Z', 5, 2},
}};

// The plain capital of a Windows-1252 letter with a diacritic, or 0.
char PlainLetter(unsigned char byte) {
    // 0xC0 to 0xFF, small letters 0x20 above their capitals.
    static constexpr char kPlain[32] = {'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E',
                                        'E', 'I', 'I', 'I', 'I', 0,   'N', 'O', 'O', 'O', 'O',
                                        'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 0,   0};
    if (byte < 0xC0)
        return byte == 0x9F ? 'Y' : 0;
    return kPlain[(byte - 0xC0) & 0x1F];
}

// "%2d. " in front of a line, as "Met lengte" writes it.
std::size_t LengthPrefixEnd(std::string_view line) {
    const std::size_t dot = line.substr(0, 4).find(". ");
    if (dot == std::string_view::npos || dot == 0 || dot > 2)
        return 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (line[i] != ' ' && (line[i] < '0' || line[i] > '9'))
            return 0;
    }
    return dot + 2;
}

}  // namespace

std::optional<Game> GameNamed(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "scrabble")
        return Game::Scrabble;
    if (lower == "wordfeud")
        return Game::Wordfeud;
    return std::nullopt;
}

std::string_view GameName(Game game) {
    return game == Game::Scrabble ? "scrabble" : "wordfeud";
}

std::span<const Tile, 26> Tiles(Game game) {
    return game == Game::Scrabble ? std::span<const Tile, 26>(kScrabble)
                                  : std::span<const Tile, 26>(kWordfeud);
}

int BlankTiles(Game /*game*/) {
    return 2;
}

int LetterValue(Game game, char c) {
    const auto byte = static_cast<unsigned char>(c);
    const auto& tiles = game == Game::Scrabble ? kScrabble : kWordfeud;
    if (c == kIjSquareByte)
        return tiles['I' - 'A'].value + tiles['J' - 'A'].value;
    char letter = 0;
    if (c >= 'A' && c <= 'Z')
        letter = c;
    else if (c >= 'a' && c <= 'z')
        letter = static_cast<char>(c - 'a' + 'A');
    else if (byte >= 0x80)
        letter = PlainLetter(byte);
    return letter == 0 ? 0 : tiles[static_cast<std::size_t>(letter - 'A')].value;
}

namespace {

// Every byte's value in a game, made once: a line is scored by one look-up a
// character.
using ValueTable = std::array<std::uint8_t, 256>;

ValueTable MakeValueTable(Game game) {
    ValueTable table{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<std::uint8_t>(LetterValue(game, static_cast<char>(byte)));
    return table;
}

const ValueTable& Values(Game game) {
    static const ValueTable scrabble = MakeValueTable(Game::Scrabble);
    static const ValueTable wordfeud = MakeValueTable(Game::Wordfeud);
    return game == Game::Scrabble ? scrabble : wordfeud;
}

int SumOf(const ValueTable& values, std::string_view text) {
    int score = 0;
    for (const char c : text)
        score += values[static_cast<unsigned char>(c)];
    return score;
}

}  // namespace

int WordScore(Game game, std::string_view word) {
    return SumOf(Values(game), word);
}

int LineScore(Game game, std::string_view line) {
    const ValueTable& values = Values(game);
    line.remove_prefix(LengthPrefixEnd(line));
    // One pass: the letters count up to the first tail; a blank tail right
    // behind the word takes its letters' values off again.
    int score = 0;
    std::size_t blankTail = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t')
            break;
        if (c == ' ' && i + 1 < line.size()) {
            const char next = line[i + 1];
            if ((next == '-' || next == '+') && i + 2 < line.size() && line[i + 2] == ' ')
                break;
            if (next == '?') {
                blankTail = i + 2;
                break;
            }
        }
        score += values[static_cast<unsigned char>(c)];
    }
    if (blankTail == std::string_view::npos)
        return score;
    // The tail's letters, up to where the next tail begins.
    std::size_t end = blankTail;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    return score - SumOf(values, line.substr(blankTail, end - blankTail));
}

}  // namespace lexikorn::games
