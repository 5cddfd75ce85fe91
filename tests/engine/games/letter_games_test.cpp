// SPDX-License-Identifier: GPL-3.0-or-later
// Blank tiles, scores and racks: worked examples, and the matchers held to
// the brute-force yardsticks of reference/letter_games.h over random
// patterns and racks, on a small word list and on the Dutch one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "games/blank_pool.h"
#include "games/letter_values.h"
#include "games/rack.h"
#include "match/match.h"
#include "reference/letter_games.h"

namespace lexikorn {
namespace {

using games::Game;

TEST(LetterValues, TablesHoldTheWholeBag) {
    struct Case {
        Game game;
        int letters;
    };
    for (const Case& c : {Case{Game::Scrabble, 100}, Case{Game::Wordfeud, 102}}) {
        int total = 0;
        char expected = 'A';
        for (const games::Tile& tile : games::Tiles(c.game)) {
            EXPECT_EQ(tile.letter, expected++);
            EXPECT_GE(tile.value, 1);
            total += tile.count;
        }
        EXPECT_EQ(total, c.letters) << games::GameName(c.game);
        EXPECT_EQ(games::BlankTiles(c.game), 2);
    }
}

TEST(LetterValues, LineScores) {
    struct Case {
        Game game;
        std::string line;
        int score;
    };
    const Case cases[] = {
        {Game::Scrabble, "QUIZ", 10 + 4 + 1 + 4},
        {Game::Wordfeud, "QUIZ", 10 + 2 + 2 + 5},
        {Game::Scrabble, "quiz", 19},
        // The blank's letter scores nothing, wherever it stands.
        {Game::Scrabble, "QUIZ ?Z", 15},
        {Game::Wordfeud, "BERGEN ?B", 1 + 2 + 3 + 1 + 1},
        // Tails of rest letters and counts do not score.
        {Game::Scrabble, "REGENTEN ?T - EN", 2 + 1 + 3 + 1 + 1 + 2 + 1 + 1 - 2},
        {Game::Scrabble, "AN ?A + REGE", 1},
        {Game::Scrabble, "HUIS\t812", 4 + 4 + 1 + 2},
        {Game::Scrabble, " 4. HUIS", 11},
        // IJ is an I and a J in both games; so is the IJ square.
        {Game::Wordfeud, "IJS", 2 + 4 + 2},
        {Game::Wordfeud, "\x7FS", 8},
        {Game::Scrabble, "CAF\xC9", 5 + 1 + 4 + 1},
        // A multi-word anagram counts all its words.
        {Game::Scrabble, "DE AAP", 2 + 1 + 1 + 1 + 3},
        {Game::Scrabble, "", 0},
        {Game::Scrabble, "A-B.", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(games::LineScore(c.game, c.line), c.score) << c.line;
}

TEST(LetterValues, GameNames) {
    EXPECT_EQ(games::GameNamed("Scrabble"), Game::Scrabble);
    EXPECT_EQ(games::GameNamed("WORDFEUD"), Game::Wordfeud);
    EXPECT_EQ(games::GameNamed("monopoly"), std::nullopt);
    EXPECT_EQ(games::GameNamed(""), std::nullopt);
}

struct Shown {
    bool matched;
    std::string blanks;
    std::string rest;
    std::string extra = {};
};

Shown Match(SearchType type, std::string_view pattern, std::string_view word, int minus = 0) {
    MatchState state;
    MatchContext context;
    context.anagramMinusCount = minus;
    MatchWord(state, context, type, pattern, word);
    if (!state.matched)
        return {false, "", ""};
    return {true, std::string(state.blankLetters.View()), std::string(state.restLetters.View()),
            type == SearchType::AnagramMinus ? std::string(state.extraLetters.View()) : ""};
}

TEST(Blanks, WorkedExamples) {
    struct Case {
        SearchType type;
        std::string pattern;
        std::string word;
        int minus;
        Shown shown;
    };
    const auto A = SearchType::Anagram;
    const auto S = SearchType::Subset;
    const Case cases[] = {
        {A, "REGEN?", "BERGEN", 0, {true, "B", ""}},
        {A, "REGEN?", "GRENEN", 0, {true, "N", ""}},
        // The blank takes the word's first spare letter; the rest follow.
        {A, "REGEN?", "REGENTEN", 0, {true, "T", "EN"}},
        {A, "REGEN??", "REGEN", 0, {false, "", ""}},
        {A, "??", "AB", 0, {true, "AB", ""}},
        // With a '-' every letter named is used up: a blank may take the
        // spare copies of a named letter, or a letter not named at all.
        {A, "RAT?-", "TAAR", 0, {true, "A", ""}},
        {A, "RAT?-", "TAART", 0, {false, "", ""}},
        {A, "RAT?-", "TREAT", 0, {true, "T", "E"}},
        // A blank may even be a letter after the '-': then the word holds
        // it as often as the blanks say.
        {A, "RAT?-N", "TRAIN", 0, {true, "N", "I"}},
        {A, "RAT?-N", "TRANEN", 0, {false, "", ""}},
        {A, "RAT?-N", "TRAP", 0, {true, "P", ""}},
        {A, "RA?\?-", "TAART", 0, {false, "", ""}},
        {S, "REGEN?", "AN", 0, {true, "A", "REGE"}},
        {S, "REGEN??", "REGEN", 0, {true, "", "??"}},
        {S, "REGEN?", "BERG", 0, {true, "B", "EN"}},
        {S, "REGEN?", "BERGT", 0, {false, "", ""}},
        {SearchType::Set, "AB?", "BANAAN", 0, {true, "N", ""}},
        {SearchType::Set, "AB?", "BAND", 0, {false, "", ""}},
        {SearchType::AnagramMinus, "HOUS?", "MOUSE", 1, {true, "M", "E", "H"}},
        // A blank may be the letter that is missing.
        {SearchType::AnagramMinus, "HOUS?", "HOUSE", 1, {true, "", "E", "?"}},
        {SearchType::AnagramMinus, "HOUS?", "MOUST", 1, {true, "M", "T", "H"}},
        {SearchType::AnagramMinus, "HOUS?", "MAIST", 1, {false, "", ""}},
        {SearchType::AnagramMinus, "HOUS?", "MOUST", 2, {true, "", "MT", "H?"}},
        // A blank may stand for the IJ square of "IJ-vak".
        {A, "S?", "\x7FS", 0, {true, "\x7F", ""}},
        {S, "?S", "\x7FS", 0, {true, "\x7F", ""}},
        // A blank is no digit, hyphen or accented letter.
        {S, "A?", "A-", 0, {false, "", ""}},
    };
    for (const Case& c : cases) {
        const Shown got = Match(c.type, c.pattern, c.word, c.minus);
        SCOPED_TRACE(c.pattern + " " + c.word);
        EXPECT_EQ(got.matched, c.shown.matched);
        EXPECT_EQ(got.blanks, c.shown.blanks);
        EXPECT_EQ(got.rest, c.shown.rest);
        EXPECT_EQ(got.extra, c.shown.extra);
    }
}

TEST(Rack, WorkedExamples) {
    struct Case {
        std::string board;
        std::string rack;
        std::string word;
        bool fits;
        std::string blanks;
    };
    const Case cases[] = {
        {"?A??E", "RTSLNE?", "LASTE", true, ""},
        {"?A??E", "RTSLNE?", "AARLE", true, "A"},
        {"?A??E", "RTSLNE", "AARLE", false, ""},
        {"?A??E", "RTSLNE?", "BAKKE", false, ""},
        {"*EN", "RTS", "TEN", true, ""},
        {"*EN", "RTS", "STREN", true, ""},
        {"*EN", "RTS", "STEREN", false, ""},
        {"*EN", "RTS??", "STEREN", true, "E"},
        // No letter of the rack laid: the word is all board.
        {"*EN", "RTS", "EN", false, ""},
        {"HUIS", "RTS", "HUIS", false, ""},
        // A group is an open square too.
        {"..[AE]..", "BKLNA", "BLANK", true, ""},
        {"..[AE]..", "BKLN", "BLANK", false, ""},
        {"..[AE]..", "BKLNI", "BLINK", false, ""},
        {"/..", "AKT", "AKT", true, ""},
        {"/..", "BKT", "BKT", false, ""},
        {"*A*", "PP", "PAP", true, ""},
        {"*A*", "P", "PAP", false, ""},
        {"*A*", "P?", "PAP", true, "P"},
        // '@' is the blank of an entry of more words, on the board.
        {"?@?", "AB", "A B", true, ""},
        {"?@?", "AB", "AAB", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board + " " + c.rack + " " + c.word);
        games::Letters<300> blanks;
        const bool fits = games::FitRack(c.word, ReadSequencePattern(c.board), c.rack,
                                         {"AEIOU", "BCDFGHJKLMNPQRSTVWXZ"}, blanks);
        EXPECT_EQ(fits, c.fits);
        EXPECT_EQ(reference::RackFits(c.word, c.board, c.rack), c.fits);
        if (fits) {
            EXPECT_EQ(blanks.View(), c.blanks);
        }
    }
    EXPECT_TRUE(games::RackIsValid("RTSLNE?"));
    EXPECT_FALSE(games::RackIsValid(""));
    EXPECT_FALSE(games::RackIsValid("AB1"));
    EXPECT_FALSE(games::RackIsValid("A B"));
}

// The letters shown for the blanks, written into the pattern, make the plain
// matcher take the word with the same rest letters.
void ExpectShownBlanksFit(SearchType type, const std::string& pattern, const std::string& word,
                          int minus, const Shown& got) {
    const bool anagram = type == SearchType::Anagram;
    MatchContext context;
    context.anagramMinusCount = minus;
    MatchState plain;
    if (type == SearchType::AnagramMinus) {
        // The blanks that found nothing stand for a letter the word lacks.
        char absent = 'A';
        while (word.find(absent) != std::string::npos && absent < 'Z')
            ++absent;
        std::string letters = got.blanks;
        letters.resize(static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '?')),
                       absent);
        MatchWord(plain, context, type, reference::WithBlanks(pattern, false, letters), word);
        ASSERT_EQ(plain.matched, 1);
        EXPECT_EQ(plain.restLetters.View(), got.rest);
        return;
    }
    MatchWord(plain, context, type, reference::WithBlanks(pattern, anagram, got.blanks), word);
    ASSERT_EQ(plain.matched, 1);
    if (type != SearchType::Set) {
        EXPECT_EQ(plain.restLetters.View(), got.rest);
    }
}

std::vector<std::string> SmallWordList() {
    return {"AAP",   "AARDE", "BERGEN", "GRENEN", "REGEN",  "REGENTEN", "TAART",  "TRAIN",
            "TRAP",  "HUIS",  "HUISJE", "KAAS",   "BANAAN", "NAAN",     "EEN",    "NEE",
            "ZEE",   "QUIZ",  "IJS",    "\x7FS",  "JIJ",    "GENRE",    "ENGERD", "ERGENS",
            "LASTE", "AARLE", "STREN",  "TEN",    "PAP",    "BLANK",    "A-B",    "AB",
            "ABBA",  "RAAR",  "ROER",   "ROEREN", "MOUSE",  "HOUSE",    "ZEEEN",  "XYLOFOON"};
}

std::string RandomPattern(std::mt19937& random, const std::vector<std::string>& words, int blanks,
                          bool dash) {
    // Mostly letters of a real word, so that patterns fit now and then.
    std::string pattern = words[random() % words.size()];
    std::shuffle(pattern.begin(), pattern.end(), random);
    pattern.resize(std::min<std::size_t>(pattern.size(), 1 + random() % 6));
    for (int i = 0; i < blanks; ++i)
        pattern.insert(random() % (pattern.size() + 1), 1, '?');
    if (dash) {
        pattern += '-';
        if (random() % 2 == 0)
            pattern += static_cast<char>('A' + random() % 26);
    }
    return pattern;
}

void HoldBlanksToReference(const std::vector<std::string>& words, int patterns,
                           std::size_t wordsPerPattern, unsigned seed) {
    std::mt19937 random(seed);
    const SearchType types[] = {SearchType::Anagram, SearchType::Subset, SearchType::Set,
                                SearchType::AnagramMinus};
    // The comparison means little unless words fit now and then.
    int fitted = 0;
    for (int p = 0; p < patterns; ++p) {
        const SearchType type = types[p % 4];
        const int blanks = 1 + static_cast<int>(random() % 2);
        const bool dash = type == SearchType::Anagram && random() % 3 == 0;
        const std::string pattern = RandomPattern(random, words, blanks, dash);
        const int minus = type == SearchType::AnagramMinus ? 1 + static_cast<int>(random() % 3) : 0;
        for (std::size_t w = 0; w < wordsPerPattern; ++w) {
            const std::string& word = wordsPerPattern >= words.size()
                                          ? words[w % words.size()]
                                          : words[random() % words.size()];
            SCOPED_TRACE(pattern + " " + word + " " + std::to_string(minus));
            const Shown got = Match(type, pattern, word, minus);
            EXPECT_EQ(got.matched, reference::PoolFitsWithBlanks(type, word, pattern, minus));
            if (got.matched) {
                ++fitted;
                ExpectShownBlanksFit(type, pattern, word, minus, got);
            }
        }
    }
    EXPECT_GT(fitted, patterns / 4);
}

TEST(Blanks, AgreeWithEveryPlacementOnASmallList) {
    const std::vector<std::string> words = SmallWordList();
    HoldBlanksToReference(words, 400, words.size(), 33);
}

std::string RandomBoard(std::mt19937& random, const std::string& word) {
    // A word of the list with some squares opened and a star or two.
    std::string board;
    for (const char c : word) {
        switch (random() % 6) {
            case 0:
            case 1:
                board += '?';
                break;
            case 2:
                board += '[';
                board += c;
                board += static_cast<char>('A' + random() % 26);
                board += ']';
                break;
            default:
                board += c;
        }
    }
    if (random() % 2 == 0)
        board.insert(random() % (board.size() + 1), "*");
    return board;
}

void HoldRacksToReference(const std::vector<std::string>& words, int boards,
                          std::size_t wordsPerBoard, unsigned seed) {
    std::mt19937 random(seed);
    int fitted = 0;
    for (int b = 0; b < boards; ++b) {
        const std::string& source = words[random() % words.size()];
        const std::string board = RandomBoard(random, source);
        // Half the racks hold the board's own word, some letters of it as
        // blanks, so that it fits now and then; the others are letters of
        // another word.
        std::string rack;
        if (b % 2 == 0) {
            // At most two blanks: the yardstick tries 27 letters for each.
            int blanks = 0;
            for (const char c : source) {
                const bool blank = blanks < 2 && random() % 4 == 0;
                blanks += blank ? 1 : 0;
                rack += blank ? '?' : c;
            }
        } else {
            const std::string& other = words[random() % words.size()];
            for (std::size_t i = 0; i < 1 + random() % 6; ++i)
                rack += other[random() % other.size()];
        }
        if (std::count(rack.begin(), rack.end(), '?') < 2)
            rack.append(random() % 2, '?');
        if (!games::RackIsValid(rack))
            continue;
        std::vector<std::string> tried = {source};
        for (std::size_t w = 0; w < wordsPerBoard; ++w)
            tried.push_back(wordsPerBoard >= words.size() ? words[w % words.size()]
                                                          : words[random() % words.size()]);
        for (const std::string& word : tried) {
            MatchState board0;
            MatchWord(board0, MatchContext{}, SearchType::Sequence, board, word);
            SCOPED_TRACE(board + " " + rack + " " + word);
            games::Letters<300> blanks;
            const bool fits =
                board0.matched == 1 && games::FitRack(word, ReadSequencePattern(board), rack,
                                                      {"AEIOU", "BCDFGHJKLMNPQRSTVWXZ"}, blanks);
            EXPECT_EQ(fits, reference::RackFits(word, board, rack));
            if (!fits)
                continue;
            ++fitted;
            // The rack less the blanks, and the blanks' letters, hold the word.
            std::string hand;
            for (const char c : rack) {
                if (c != '?')
                    hand += c;
            }
            hand += blanks.View();
            EXPECT_TRUE(reference::RackFits(word, board, hand));
        }
    }
    EXPECT_GT(fitted, boards / 10);
}

TEST(Rack, AgreesWithEveryPlacementOnASmallList) {
    const std::vector<std::string> words = SmallWordList();
    HoldRacksToReference(words, 300, words.size(), 34);
}

// The Dutch word list, as the Dutch set holds it: in capitals, letters A to
// Z only (accented words left out here); empty when it is not installed.
std::vector<std::string> DutchWords() {
    std::vector<std::string> words;
    std::ifstream in("/usr/share/dict/dutch");
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2 || line.size() > 12)
            continue;
        std::string word;
        for (const char c : line) {
            if (c >= 'a' && c <= 'z')
                word += static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                word += c;
            else
                break;
        }
        if (word.size() == line.size())
            words.push_back(word);
    }
    return words;
}

TEST(Blanks, AgreeWithEveryPlacementOnTheDutchList) {
    const std::vector<std::string> words = DutchWords();
    if (words.empty())
        GTEST_SKIP() << "no /usr/share/dict/dutch";
    HoldBlanksToReference(words, 120, 300, 35);
    HoldRacksToReference(words, 60, 300, 36);
}

}  // namespace
}  // namespace lexikorn
