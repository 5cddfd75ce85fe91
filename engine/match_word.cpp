#include "match.h"

namespace lexikorn {

namespace {

std::string_view UpToNul(std::string_view text) {
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

void MatchWord(MatchState& state, const MatchContext& context, SearchType type,
               std::string_view pattern, std::string_view word) {
    state.matched = 0;
    state.ampLetter = 0;
    state.dollarLetter = 0;
    state.caretLetter = 0;
    word = UpToNul(word);
    pattern = UpToNul(pattern);

    switch (type) {
        case SearchType::Sequence:
            if (!pattern.empty() && pattern.front() == '-') {
                MatchSequence(state, context, word, pattern.substr(1));
                state.matched = state.matched ? 0 : 1;
            } else {
                MatchSequence(state, context, word, pattern);
            }
            break;
        case SearchType::Anagram:
            MatchAnagram(state, word, pattern);
            break;
        case SearchType::Set:
            MatchSet(state, word, pattern);
            break;
        case SearchType::Subset:
            MatchSubset(state, word, pattern);
            break;
        case SearchType::Frequency:
            MatchFrequency(state, word, pattern);
            break;
        case SearchType::Stack:
            MatchStack(state, word, pattern);
            break;
        case SearchType::Product:
            MatchProduct(state, word, context.numericTarget);
            break;
        case SearchType::Sum:
            MatchSum(state, word, context.numericTarget);
            break;
        case SearchType::AnagramMinus:
            MatchAnagramMinus(state, word, pattern, context.anagramMinusCount);
            break;
        case SearchType::Telephone:
            MatchTelephone(state, word, pattern);
            break;
    }
}

}  // namespace lexikorn
