// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/rack.h"
#include "match/letter_pattern.h"
#include "match/match.h"
#include "match/match_pool.h"
#include "pattern/sequence_pattern.h"

namespace lexikorn {

namespace {

std::string_view UpToNul(std::string_view text) {
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

void MatchRack(MatchState& state, const MatchContext& context, std::string_view word,
               std::string_view pattern) {
    // The board of the running search, read again only for another one.
    thread_local std::string boardText;
    thread_local SequencePattern board;
    if (pattern != boardText) {
        boardText.assign(pattern);
        board = ReadSequencePattern(pattern);
    }
    games::Letters<300> blanks;
    state.matched =
        games::FitRack(word, board, context.rack, {context.slashSet, context.backslashSet}, blanks)
            ? 1
            : 0;
    state.blankLetters.Clear();
    state.blankLetters.Append(blanks.View());
}

void MatchWord(MatchState& state, const MatchContext& context, SearchType type,
               std::string_view pattern, std::string_view word) {
    MatchCleanWord(state, context, type, UpToNul(pattern), UpToNul(word));
}

void MatchCleanWord(MatchState& state, const MatchContext& context, SearchType type,
                    std::string_view pattern, std::string_view word) {
    state.matched = 0;
    state.ampLetter = 0;
    state.dollarLetter = 0;
    state.caretLetter = 0;

    switch (type) {
        case SearchType::Sequence:
            MatchSequence(state, context, word, pattern);
            if (state.matched && !context.rack.empty())
                MatchRack(state, context, word, pattern);
            break;
        case SearchType::Anagram:
            MatchAnagramClean(state, word, pattern);
            break;
        case SearchType::Set:
            MatchSetClean(state, word, pattern);
            break;
        case SearchType::Subset:
            MatchSubsetClean(state, word, pattern);
            break;
        case SearchType::Frequency:
            MatchFrequencyClean(state, word, pattern);
            break;
        case SearchType::Stack:
            MatchStackClean(state, word, pattern);
            break;
        case SearchType::Product:
            MatchProduct(state, word, context.numericTarget);
            break;
        case SearchType::Sum:
            MatchSum(state, word, context.numericTarget);
            break;
        case SearchType::AnagramMinus:
            MatchAnagramMinusClean(state, word, pattern, context.anagramMinusCount);
            break;
        case SearchType::Telephone:
            MatchTelephone(state, word, pattern);
            break;
        case SearchType::LetterPattern:
            MatchLetterPattern(state, word, pattern);
            break;
    }
}

}  // namespace lexikorn
