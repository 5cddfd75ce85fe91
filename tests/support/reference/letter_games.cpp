// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/letter_games.h"

#include <algorithm>
#include <vector>

#include "match/match.h"

namespace lexikorn::reference {

namespace {

constexpr std::string_view kBlankLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x7F";

bool Choose(std::string& letters, std::size_t at,
            const std::function<bool(const std::string&)>& each) {
    if (at == letters.size())
        return each(letters);
    for (const char c : kBlankLetters) {
        letters[at] = c;
        if (Choose(letters, at + 1, each))
            return true;
    }
    return false;
}

// The board cut into its positions: '*', a group, or one byte.
std::vector<std::string> BoardTokens(std::string_view board) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (board[i] == '[' || board[i] == '{') {
            const std::size_t close = board.find(board[i] == '[' ? ']' : '}', i);
            tokens.emplace_back(board.substr(i, close - i + 1));
            i = close;
        } else {
            tokens.emplace_back(1, board[i]);
        }
    }
    return tokens;
}

bool IsFixed(const std::string& token) {
    return token.size() == 1 &&
           std::string_view(".?/\\'%_&$^*").find(token[0]) == std::string_view::npos;
}

// The star-free boards: each '*' as some run of '.', lengths adding up to
// `length` positions in all.
void EachStarFreeBoard(const std::vector<std::string>& tokens, std::size_t at, std::size_t left,
                       std::vector<std::string>& laid,
                       const std::function<void(const std::vector<std::string>&)>& each) {
    if (at == tokens.size()) {
        if (left == 0)
            each(laid);
        return;
    }
    if (tokens[at] != "*") {
        if (left == 0)
            return;
        laid.push_back(tokens[at]);
        EachStarFreeBoard(tokens, at + 1, left - 1, laid, each);
        laid.pop_back();
        return;
    }
    for (std::size_t run = 0; run <= left; ++run) {
        for (std::size_t i = 0; i < run; ++i)
            laid.emplace_back("*.");  // '.' that a star laid: an open square
        EachStarFreeBoard(tokens, at + 1, left - run, laid, each);
        laid.resize(laid.size() - run);
    }
}

}  // namespace

bool EachBlankChoice(std::size_t blanks, const std::function<bool(const std::string&)>& each) {
    std::string letters(blanks, 'A');
    return Choose(letters, 0, each);
}

std::string WithBlanks(std::string_view pattern, bool anagram, std::string_view letters) {
    std::string written(pattern);
    const std::size_t end = anagram ? std::min(written.find('-'), written.size()) : written.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < end && next < letters.size(); ++i) {
        if (written[i] == '?')
            written[i] = letters[next++];
    }
    return written;
}

bool PoolFitsWithBlanks(SearchType type, std::string_view word, std::string_view pattern,
                        int anagramMinusCount) {
    const bool anagram = type == SearchType::Anagram;
    const std::string_view pool = anagram ? pattern.substr(0, pattern.find('-')) : pattern;
    const auto blanks = static_cast<std::size_t>(std::count(pool.begin(), pool.end(), '?'));
    MatchContext context;
    context.anagramMinusCount = anagramMinusCount;
    return EachBlankChoice(blanks, [&](const std::string& letters) {
        MatchState state;
        MatchWord(state, context, type, WithBlanks(pattern, anagram, letters), word);
        return state.matched == 1;
    });
}

bool RackFits(std::string_view word, std::string_view board, std::string_view rack,
              std::string_view slashSet, std::string_view backslashSet) {
    const std::vector<std::string> tokens = BoardTokens(board);
    const auto blanks = static_cast<std::size_t>(std::count(rack.begin(), rack.end(), '?'));
    std::string plainRack;
    for (const char c : rack) {
        if (c != '?')
            plainRack += c;
    }
    MatchContext context;
    context.slashSet = slashSet;
    context.backslashSet = backslashSet;
    return EachBlankChoice(blanks, [&](const std::string& letters) {
        std::string hand = plainRack + letters;
        std::sort(hand.begin(), hand.end());
        bool fits = false;
        std::vector<std::string> laid;
        EachStarFreeBoard(tokens, 0, word.size(), laid, [&](const std::vector<std::string>& free) {
            if (fits)
                return;
            std::string pattern;
            std::string open;
            for (std::size_t i = 0; i < free.size(); ++i) {
                pattern += free[i] == "*." ? "." : free[i];
                if (!IsFixed(free[i]))
                    open += word[i];
            }
            MatchState state;
            MatchWord(state, context, SearchType::Sequence, pattern, word);
            if (state.matched != 1 || open.empty())
                return;
            std::sort(open.begin(), open.end());
            fits = std::includes(hand.begin(), hand.end(), open.begin(), open.end());
        });
        return fits;
    });
}

}  // namespace lexikorn::reference
