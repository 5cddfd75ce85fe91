// SPDX-License-Identifier: GPL-3.0-or-later
// The way along the pattern for a word of under 64 bytes: one bit per place
// in the word, each capture choosing its letter among those standing at the
// places reached.
//
// Bound, for a word of n < 64 bytes and a pattern of K positions: one step
// of a few machine words per position and per choice of letters, and at
// most three letters are chosen, each among the n places reached, so
// O(n^3 * K) time at worst, never exponential; memory O(256 + K) machine
// words, kept with the program and reused by every word. Longer words go to
// the shift-and run.
//
// Held to the reference matcher (tests/support/reference/sequence.h) by
// tests/engine/match/match_sequence_diff_test.cpp (random patterns on words
// of under 64 bytes, words around 64 bytes, words of few repeats) and
// tests/engine/prefilter/variables_test.cpp (with the
// prefilter in front).
#include <bit>

#include "match/sequence_bytes.h"
#include "match/sequence_program.h"

namespace lexikorn {

using sequence::HasBits;
using sequence::IsEndByte;
using sequence::ShortWordLength;

template <bool choose>
bool SequenceProgram::Follow(std::size_t from, std::uint64_t reached) {
    for (std::size_t i = from; i < positions; ++i) {
        const Step& step = steps[i];
        // A '*' in front: every place from the first one reached on.
        const std::uint64_t starred = reachable & (reached | (std::uint64_t{0} - reached));
        reached = step.star ? starred : reached;
        if (choose && step.capture)
            return ChooseAt(i, reached);
        reached = (reached & sources[step.source]) << 1;
        if (reached == 0)
            return false;
    }
    if (endsInStar)
        return true;  // the final '*' takes the rest of the word
    return ((reached >> wordLength) & 1) != 0;
}

bool SequenceProgram::ChooseAt(std::size_t at, std::uint64_t reached) {
    const Step& step = steps[at];
    // Cut short when no choice of the letters still to choose gets the word
    // through.
    if (anyChosen && !Follow<false>(at, reached))
        return false;
    // A way on for each letter at a place reached from which the rest of the
    // pattern still fits and after which the letter occurs as often as the
    // tests need; in the order the letters first stand there.
    if (wordLength < step.rest)
        return false;
    std::uint64_t candidates =
        reached & laterPlaces[step.later] & ((std::uint64_t{2} << (wordLength - step.rest)) - 1);
    for (unsigned others = step.differs; others != 0; others &= others - 1)
        candidates &= ~knownPlaces[std::countr_zero(others)];
    const int placed = placedLetter[step.slot];
    if (placed != kUnknown)
        candidates &= placesOf[placed];
    std::uint64_t& source = sources[step.source];
    std::uint64_t& known = knownPlaces[step.slot];
    const std::uint64_t knownBefore = known;
    while (candidates != 0) {
        const auto c = static_cast<unsigned char>(shortWord[std::countr_zero(candidates)]);
        const std::uint64_t places = placesOf[c];
        candidates &= ~places;
        letterOf[step.slot] = c;
        source = places;
        known = places;
        anyChosen = anyChosen || placed == kUnknown;
        if (Follow<true>(at + 1, (reached & places) << 1))
            return true;
    }
    letterOf[step.slot] = placed;
    known = knownBefore;
    source = placed == kUnknown ? placesBefore : knownBefore;
    return false;
}

// In line: MatchesShortWord runs for every word of under 64 bytes, and a
// call would reload the program's fields.
[[gnu::always_inline]] inline void SequenceProgram::MarkShortWord(std::string_view text) {
    // The places of each byte, and the places after which the same byte
    // occurs k more times (k up to what a capture's tests need): a place
    // gets one more each time its byte comes again. One loop per count of
    // the common kinds, as it runs for every word.
    const std::size_t n = text.size();
    std::uint64_t bit = 1;
    if (maxLater <= 1) {
        std::uint64_t once = 0;
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            once |= before;
            places = before | bit;
        }
        laterPlaces[1] = once;
    } else if (maxLater == 2) {
        // The common counts in registers.
        std::uint64_t once = 0;
        std::uint64_t twice = 0;
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            twice |= before & once;
            once |= before;
            places = before | bit;
        }
        laterPlaces[1] = once;
        laterPlaces[2] = twice;
    } else {
        std::fill(laterPlaces + 1, laterPlaces + 1 + maxLater, std::uint64_t{0});
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            for (int k = maxLater; k > 1; --k)
                laterPlaces[k] |= before & laterPlaces[k - 1];
            laterPlaces[1] |= before;
            places = before | bit;
        }
    }
    placesBefore = (std::uint64_t{1} << n) - 1;
    laterPlaces[0] = placesBefore;
}

[[gnu::always_inline]] inline bool SequenceProgram::ApartLettersOccur() const {
    // Letters that must all differ need that many different letters, each
    // often enough: one last place with apartNeed - 1 after it per letter.
    // Asked before the rest is set up, as it refuses many words.
    return apartNeed == 0 || (apartNeed < static_cast<std::uint32_t>(kMaxLater) &&
                              HasBits(laterPlaces[apartNeed - 1] & ~laterPlaces[apartNeed],
                                      static_cast<int>(order.size())));
}

[[gnu::always_inline]] inline bool SequenceProgram::PrepareSources(std::string_view text) {
    const std::size_t n = text.size();
    shortWord = text;
    wordLength = n;
    reachable = placesBefore | (std::uint64_t{1} << n);
    for (std::size_t f = 0; f < fixedSets.size(); ++f) {
        const FixedSet& set = fixedSets[f];
        std::uint64_t mask = 0;
        for (std::size_t k = set.begin; k < set.end; ++k)
            mask |= placesOf[fixedBytes[k]];
        sources[f] = set.others ? placesBefore & ~mask : mask;
    }
    sources[fixedSets.size()] = placesBefore;
    // A letter known from its place in the word is the only choice; the
    // others take any byte until chosen.
    const std::size_t slots = slotVar.size();
    for (std::size_t s = 0; s < slots; ++s) {
        placedLetter[s] = kUnknown;
        letterOf[s] = kUnknown;
        knownPlaces[s] = 0;
        sources[fixedSets.size() + 1 + s] = placesBefore;
    }
    bool anyPlaced = false;
    if (n >= positions) {
        for (std::size_t s : placedSlots) {
            const std::size_t place = slotPlace[s];
            const auto placed =
                static_cast<unsigned char>(text[place < firstStar ? place : n - positions + place]);
            placedLetter[s] = placed;
            letterOf[s] = placed;
            knownPlaces[s] = placesOf[placed];
            sources[fixedSets.size() + 1 + s] = placesOf[placed];
            anyPlaced = true;
        }
    }
    return anyPlaced;
}

int SequenceProgram::MatchesShortWord(std::string_view text, MatchState* letters) {
    const std::size_t n = ShortWordLength(text);
    if (n == 64)
        return -1;  // too long for a machine word of places: the other way
    if (n < positions)
        return 0;  // every position takes a byte
    text = text.substr(0, n);
    MarkShortWord(text);
    bool fits = ApartLettersOccur();
    if (fits) {
        const bool anyPlaced = PrepareSources(text);
        fits = !((looseFirst && !fewBytesFixed) || anyPlaced) || Follow<false>(0, 1);
        anyChosen = false;
        fits = fits && Follow<true>(0, 1);
        if (fits && letters != nullptr)
            ReportShortWordLetters(text, *letters);
    }
    for (std::size_t p = 0; p < n; ++p)
        placesOf[static_cast<unsigned char>(text[p])] = 0;
    return fits ? 1 : 0;
}

void SequenceProgram::ReportShortWordLetters(std::string_view text, MatchState& letters) {
    present.clear();
    for (std::size_t p = 0; p < text.size(); ++p) {
        const auto c = static_cast<unsigned char>(text[p]);
        if ((placesOf[c] & ((std::uint64_t{1} << p) - 1)) == 0)
            present.push_back(c);
    }
    for (std::size_t s = 0; s < slotVar.size(); ++s)
        values[s] = letterOf[s];
    ReportLetters(text, letters);
}

}  // namespace lexikorn
