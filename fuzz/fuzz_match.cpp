// SPDX-License-Identifier: GPL-3.0-or-later
// ParsePattern followed by MatchWord, for every search type; for the types
// with a prefilter in front of the matcher, the prefilter must never
// refuse a word the matcher takes, must agree with it where it claims to,
// and Anagram's own matching must give the matcher's left-over letters.
// Sequence: the letter variables' prefilter likewise, and MatchWord must
// answer as the plain recursive matcher of the reference, letter variables,
// letter sets and negation included.
//
// Input: byte 0 picks the search type, byte 1 the AnagramMinus count,
// whether the pattern is expanded as an enumeration (a new search) or not (a
// search within results), and whether '/' and '\\' take other letter sets
// than the usual ones (which also makes MatchSequence build its program
// again); then the pattern up to the first newline, then one word per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "games/blank_pool.h"
#include "match/match.h"
#include "match/sequence_program.h"
#include "pattern/search_request.h"
#include "prefilter/anagram_prefilter.h"
#include "prefilter/blank_prefilter.h"
#include "prefilter/frequency_prefilter.h"
#include "prefilter/sequence_prefilter.h"
#include "prefilter/subset_prefilter.h"
#include "reference/padded_word.h"
#include "reference/sequence.h"

using namespace lexikorn;

namespace {

using reference::PaddedWord;
using reference::UpToNul;

constexpr std::size_t kReferenceLongestWord = 64;

template <class Quick>
void CheckPrefilter(const Quick& quick, std::string_view word, const MatchState& state) {
    const PaddedWord padded(UpToNul(word));
    const bool plain = quick(padded.view);
    const bool inOneGo = quick.Padded(padded.view);
    if (state.matched && (!plain || !inOneGo))
        std::abort();
    if (Quick::kConfirms && (plain != (state.matched != 0) || inOneGo != (state.matched != 0)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto type = static_cast<SearchType>(data[0] % 10);
    const int anagramMinusCount = 1 + (data[1] & 3) % 3;
    const bool newSearch = (data[1] & 4) != 0;
    const bool otherSets = (data[1] & 8) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::size_t newline = rest.find('\n');
    std::string pattern(rest.substr(0, newline));
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    // The pattern box takes at most 299 characters.
    if (pattern.size() > static_cast<std::size_t>(kMaxPatternChars))
        return 0;

    UpperCase(pattern);
    if (newSearch && type == SearchType::Sequence)
        ExpandEnumeration(pattern);
    MatchContext context;
    context.anagramMinusCount = anagramMinusCount;
    if (otherSets) {
        // Overlapping, one empty: a letter may be in both sets or in none.
        context.slashSet = "AEIOUY";
        context.backslashSet = "";
    }
    const ParseResult result = ParsePattern(pattern, type, context.numericTarget);
    if (!result.valid)
        return 0;
    if (result.minLength < kMinWordLength || result.minLength > result.maxLength ||
        result.maxLength > kMaxWordLength) {
        std::abort();
    }

    const std::string_view clean = UpToNul(pattern);
    // With blank tiles the scan takes the prefilters of blank_prefilter.h.
    const bool blankAnagram = games::HoldsBlank(clean, true);
    const bool blankSubset = games::HoldsBlank(clean, false);
    const AnagramPrefilter anagram(blankAnagram ? RequiredLetters(clean) : std::string(clean));
    const SubsetPrefilter subset(clean);
    const BlankSubsetPrefilter blankSubsetFilter(clean);
    const FrequencyPrefilter frequency(clean);
    const VariablesPrefilter equalities(ReadSequencePattern(clean));
    MatchState state;
    for (;;) {
        const std::size_t end = rest.find('\n');
        const std::string_view word = rest.substr(0, end);
        MatchWord(state, context, type, pattern, word);
        if (type == SearchType::Anagram && blankAnagram) {
            CheckPrefilter(Unconfirmed<AnagramPrefilter>{anagram}, word, state);
        } else if (type == SearchType::Anagram) {
            CheckPrefilter(anagram, word, state);
            MatchState direct;
            const PaddedWord padded(UpToNul(word));
            if (anagram.Match(direct, padded.view) &&
                (direct.matched != state.matched ||
                 (state.matched && direct.restLetters.View() != state.restLetters.View()))) {
                std::abort();
            }
        } else if (type == SearchType::Subset && blankSubset) {
            CheckPrefilter(blankSubsetFilter, word, state);
        } else if (type == SearchType::Subset) {
            CheckPrefilter(subset, word, state);
        } else if (type == SearchType::Frequency) {
            CheckPrefilter(frequency, word, state);
        } else if (type == SearchType::Sequence && (equalities.Applies() || equalities.Exact())) {
            const PaddedWord padded(UpToNul(word));
            const bool mayFit = equalities.MayFit(padded.view);
            const bool inOneGo = equalities.Padded(padded.view);
            if (state.matched && (!mayFit || !inOneGo))
                std::abort();
            const std::size_t end = bytes::EndOfWord(padded.view);
            if (equalities.Exact() && end < VariablesPrefilter::kExactBelow &&
                (mayFit != (state.matched != 0) || inOneGo != (state.matched != 0)))
                std::abort();
        }
        // The reference tries every split at every '*' and remembers only the
        // states that failed: words beyond puzzle length would take it too
        // long, and the engine reads them no differently.
        if (type == SearchType::Sequence && UpToNul(word).size() <= kReferenceLongestWord &&
            reference::SequenceMatchesRemembering(context, clean, word) != (state.matched != 0)) {
            std::abort();
        }
        if (state.matched != 0 && state.matched != 1)
            std::abort();
        if (state.restLetters.View().size() > 299 || state.extraLetters.View().size() > 11) {
            std::abort();
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
