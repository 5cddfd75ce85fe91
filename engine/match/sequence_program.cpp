// SPDX-License-Identifier: GPL-3.0-or-later
// Which engine answers for a word: the shift-and run (sequence_shift_and.cpp)
// or the way along the pattern for a word of under 64 bytes
// (sequence_places.cpp).
#include "match/sequence_program.h"

#include "match/sequence_bytes.h"

namespace lexikorn {

using sequence::HasBits;
using sequence::IsEndByte;
using sequence::ShortWordLength;

bool SequenceProgram::Matches(std::string_view word, MatchState* letters) {
    if (varItems.empty())
        return MatchesPlain(word, letters);
    if (allFixed && letters == nullptr)
        return MatchesAtFixedPlaces(word);
    if (followable && anyLive) {
        // A fixed position of few bytes refuses most words in a few steps.
        if (fewBytesFixed && !Run(looseTable.data(), word))
            return false;
        const int fits = MatchesShortWord(word, letters);
        if (fits >= 0)
            return fits != 0;
    }
    if (!Run(looseTable.data(), word))
        return false;
    if (!anyLive && letters == nullptr)
        return true;  // no test compares with a letter: the loose run decides
    if (order.empty() && letters == nullptr && words == 1 && slotVar.size() <= kFewSlots)
        return MatchesWithPlacedLetters(word);
    return MatchesByChoice(word, letters);
}

bool SequenceProgram::MatchesAgain(std::string_view word, bool again) {
    if (word.data() == againData && word == againWord)
        return again;
    // The way of Matches without its other ways' set-up.
    int fits = followable && !fewBytesFixed ? MatchesShortWord(word, nullptr) : -1;
    if (fits < 0)
        fits = Matches(word) ? 1 : 0;
    const bool answer = fits != 0;
    if (answer == again) {
        againWord.assign(word);
        againData = word.data();
    }
    return answer;
}

}  // namespace lexikorn
