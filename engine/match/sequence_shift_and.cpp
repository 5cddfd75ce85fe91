// SPDX-License-Identifier: GPL-3.0-or-later
// The shift-and run over the word: all the ways through the pattern at once,
// one bit per position; with letter variables, once per choice of the
// captured letters (Choose), or once with the letters that stand at fixed
// places.
//
// Bound, for a word of n bytes and a pattern of K positions: without letter
// variables O(n * (K / 64 + 1)) time; with them, at most three letters are
// chosen (one capture per variable), each among the word's d <= min(n, 256)
// different bytes, so O(d^3 * n * (K / 64 + 1)) time at worst, never
// exponential. Memory: O(256 * (K / 64 + 1)) words of rows, built once per
// pattern, and O(n) per word.
//
// Held to the reference matcher (tests/support/reference/sequence.h) by
// tests/engine/match/match_sequence_diff_test.cpp (random patterns on short
// words, on lines around 64 bytes, on long random and repeating lines and
// on lines of 100,000 bytes) and tests/engine/prefilter/variables_test.cpp (with the
// prefilter in front).
#include <algorithm>

#include "match/sequence_bytes.h"
#include "match/sequence_program.h"

namespace lexikorn {

using sequence::HasBits;
using sequence::IsEndByte;
using sequence::ShortWordLength;

bool SequenceProgram::Accepts(const VarItem& item, unsigned char c,
                              const std::vector<int>& letters) const {
    if (item.slot < 0)
        return false;  // a test of a variable never captured
    const int own = letters[static_cast<std::size_t>(item.slot)];
    if (own != kUnknown && own != c)
        return false;
    if (item.capture)
        return true;
    for (int other : item.others) {
        if (letters[static_cast<std::size_t>(other)] == c)
            return false;
    }
    return true;
}

bool SequenceProgram::RunOne(const std::uint64_t* rows, std::string_view word) const {
    return RunOneWith(word, [rows](unsigned char c) { return rows[c]; });
}

template <class Row>
bool SequenceProgram::RunOneWith(std::string_view word, const Row& row) const {
    const std::uint64_t stars = starBits[0];
    const std::uint64_t accept = std::uint64_t{1} << positions;
    std::uint64_t state = 1;
    for (char c : word) {
        if (IsEndByte(c))
            break;
        state = ((state & row(static_cast<unsigned char>(c))) << 1) | (state & stars);
        if ((state & finalStar) != 0)
            return true;  // the rest of the word fits whatever it holds
        if (state == 0)
            return false;
    }
    return (state & accept) != 0;
}

bool SequenceProgram::Run(const std::uint64_t* rows, std::string_view word) const {
    if (words == 1)
        return RunOne(rows, word);
    // At most 300 positions after validation; longer patterns take the heap.
    std::uint64_t local[8];
    std::vector<std::uint64_t> heap;
    std::uint64_t* state = local;
    if (words > 8) {
        heap.assign(words, 0);
        state = heap.data();
    }
    std::fill(state, state + words, 0);
    state[0] = 1;
    const std::size_t lastWord = positions / 64;
    const std::uint64_t accept = std::uint64_t{1} << (positions % 64);
    for (char c : word) {
        if (IsEndByte(c))
            break;
        const std::uint64_t* row = rows + static_cast<unsigned char>(c) * words;
        std::uint64_t carry = 0;
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < words; ++k) {
            const std::uint64_t moved = state[k] & row[k];
            const std::uint64_t next = (moved << 1) | carry | (state[k] & starBits[k]);
            carry = moved >> 63;
            state[k] = next;
            any |= next;
        }
        if (endsInStar && (state[lastWord] & accept) != 0)
            return true;
        if (any == 0)
            return false;
    }
    return (state[lastWord] & accept) != 0;
}

void SequenceProgram::FillTable(const std::vector<int>& letters) {
    // A position of a variable takes either every byte, every byte but the
    // known letters of the others, or its own known letter alone.
    if (words == 1) {
        // The same per slot rather than per position and its other slots:
        // this runs for every choice of letters.
        std::uint64_t any = 0;
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] == kUnknown)
                any |= slotOwnBits[s];
        }
        for (unsigned char c : present)
            table[c] = plainTable[c] | any;
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] != kUnknown)
                table[static_cast<std::size_t>(letters[s])] |= slotOwnBits[s];
        }
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] != kUnknown)
                table[static_cast<std::size_t>(letters[s])] &= ~slotApartBits[s];
        }
        return;
    }
    std::uint64_t anyBits[8] = {};
    for (const VarItem& item : varItems) {
        if (item.slot >= 0 && letters[static_cast<std::size_t>(item.slot)] == kUnknown)
            anyBits[item.position / 64 % 8] |= std::uint64_t{1} << (item.position % 64);
    }
    for (unsigned char c : present) {
        std::uint64_t* row = &table[c * words];
        const std::uint64_t* plain = &plainTable[c * words];
        for (std::size_t k = 0; k < words; ++k)
            row[k] = plain[k] | (words <= 8 ? anyBits[k] : 0);
    }
    for (const VarItem& item : varItems) {
        if (item.slot < 0)
            continue;
        const std::size_t word = item.position / 64;
        const std::uint64_t bit = std::uint64_t{1} << (item.position % 64);
        const int own = letters[static_cast<std::size_t>(item.slot)];
        if (own == kUnknown && words > 8) {
            for (unsigned char c : present)
                table[c * words + word] |= bit;
        }
        if (own != kUnknown)
            table[static_cast<std::size_t>(own) * words + word] |= bit;
        if (item.capture)
            continue;
        for (int other : item.others) {
            const int value = letters[static_cast<std::size_t>(other)];
            if (value != kUnknown)
                table[static_cast<std::size_t>(value) * words + word] &= ~bit;
        }
    }
}

bool SequenceProgram::MatchesPlain(std::string_view word, MatchState* letters) const {
    if (!Run(plainTable.data(), word))
        return false;
    if (letters != nullptr)
        letters->ampLetter = letters->dollarLetter = letters->caretLetter = 0;
    return true;
}

bool SequenceProgram::MatchesAtFixedPlaces(std::string_view word) const {
    // Every position of a variable takes the same byte of the word on
    // every way through the pattern: test them there, then the rest.
    std::size_t n = 0;
    if (needsEnd) {
        while (n < word.size() && !IsEndByte(word[n]))
            ++n;
        if (n < positions)
            return false;
    }
    int known[kFewSlots];
    for (const FixedItem& item : fixedItems) {
        const std::size_t at = item.fromStart ? item.offset : n - item.offset;
        if (at >= word.size() || IsEndByte(word[at]))
            return false;
        const auto c = static_cast<unsigned char>(word[at]);
        if (item.capture) {
            known[item.slot] = c;
            continue;
        }
        if (item.slot < 0 || known[item.slot] != c)
            return false;
        for (int other : item.others) {
            if (other >= 0 && known[other] == c)
                return false;
        }
    }
    return Run(looseTable.data(), word);
}

bool SequenceProgram::MatchesWithPlacedLetters(std::string_view word) {
    std::size_t n = 0;
    // Every letter that counts stands at a fixed place: look them up and
    // correct the rows of the few bytes they are.
    if (needsEnd) {
        while (n < word.size() && !IsEndByte(word[n]))
            ++n;
    }
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        const std::size_t place = slotPlace[s];
        values[s] = place == kNoPlace
                        ? kUnknown
                        : static_cast<unsigned char>(
                              word[place < firstStar ? place : n - positions + place]);
    }
    std::uint64_t any = 0;
    int known[kFewSlots];
    std::uint64_t add[kFewSlots] = {};
    std::uint64_t drop[kFewSlots] = {};
    std::size_t count = 0;
    auto entry = [&](int value) -> std::size_t {
        for (std::size_t k = 0; k < count; ++k) {
            if (known[k] == value)
                return k;
        }
        known[count] = value;
        return count++;
    };
    for (const VarItem& item : varItems) {
        if (item.slot < 0)
            continue;
        const std::uint64_t bit = std::uint64_t{1} << item.position;
        const int own = values[static_cast<std::size_t>(item.slot)];
        if (own == kUnknown)
            any |= bit;
        else
            add[entry(own)] |= bit;
        if (item.capture)
            continue;
        for (int other : item.others) {
            const int value = values[static_cast<std::size_t>(other)];
            if (value != kUnknown)
                drop[entry(value)] |= bit;
        }
    }
    return RunOneWith(word, [&](unsigned char c) {
        std::uint64_t row = plainTable[c] | any;
        for (std::size_t k = 0; k < count; ++k) {
            if (known[k] == c)
                row = (row | add[k]) & ~drop[k];
        }
        return row;
    });
}

bool SequenceProgram::LettersSuffice() const {
    // Each letter still to choose needs a letter of the word often enough
    // for its capture and its tests.
    for (int slot : order) {
        const auto need = static_cast<std::uint32_t>(1 + slotTests[static_cast<std::size_t>(slot)]);
        bool some = false;
        for (unsigned char c : present)
            some = some || counts[c] >= need;
        if (!some)
            return false;
    }
    if (apartNeed > 0) {
        std::size_t different = 0;
        for (unsigned char c : present)
            different += counts[c] >= apartNeed ? 1 : 0;
        return different >= order.size();
    }
    return true;
}

bool SequenceProgram::MatchesByChoice(std::string_view word, MatchState* letters) {
    std::size_t n = 0;
    while (n < word.size() && !IsEndByte(word[n]))
        ++n;
    word = word.substr(0, n);
    present.clear();
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (counts[c]++ == 0)
            present.push_back(c);
    }
    std::fill(values.begin(), values.end(), kUnknown);
    // The loose run passed, so the word is at least as long as the positions.
    bool known = false;
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        const std::size_t place = slotPlace[s];
        if (place == kNoPlace)
            continue;
        values[s] =
            static_cast<unsigned char>(word[place < firstStar ? place : n - positions + place]);
        known = true;
    }
    bool fits = LettersSuffice();
    // Without a known letter the first check would be the loose run again.
    if (fits && !pairSlots.empty()) {
        MarkAdjacentLetters(word, true);
        fits = Choose(0, word, known);
        MarkAdjacentLetters(word, false);
    } else {
        fits = fits && Choose(0, word, known);
    }
    if (fits && letters != nullptr)
        ReportLetters(word, *letters);
    for (unsigned char c : present)
        counts[c] = 0;
    return fits;
}

void SequenceProgram::MarkAdjacentLetters(std::string_view word, bool set) {
    for (std::size_t i = 1; i < word.size(); ++i) {
        const std::size_t pair =
            PairKey(static_cast<unsigned char>(word[i - 1]), static_cast<unsigned char>(word[i]));
        if (set)
            pairSeen[pair / 64] |= std::uint64_t{1} << (pair % 64);
        else
            pairSeen[pair / 64] = 0;
        if (i < 2 || tripleSlots.empty())
            continue;
        const std::size_t triple =
            TripleKey(static_cast<unsigned char>(word[i - 2]),
                      static_cast<unsigned char>(word[i - 1]), static_cast<unsigned char>(word[i]));
        if (set)
            tripleSeen[triple / 64] |= std::uint64_t{1} << (triple % 64);
        else
            tripleSeen[triple / 64] = 0;
    }
}

bool SequenceProgram::AdjacentLettersOccur() const {
    // Positions side by side whose letters are known take those letters side
    // by side somewhere in the word. Triples first: they refuse the most.
    auto known = [&](int slot) { return values[static_cast<std::size_t>(slot)]; };
    for (const auto& slots : tripleSlots) {
        const int x = known(slots[0]);
        const int y = known(slots[1]);
        const int z = known(slots[2]);
        if (x == kUnknown || y == kUnknown || z == kUnknown)
            continue;
        const std::size_t triple =
            TripleKey(static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                      static_cast<unsigned char>(z));
        if (((tripleSeen[triple / 64] >> (triple % 64)) & 1) == 0)
            return false;  // no false refusal: a hash only lets more through
    }
    for (const auto& [a, b] : pairSlots) {
        const int x = known(a);
        const int y = known(b);
        if (x == kUnknown || y == kUnknown)
            continue;
        const std::size_t pair =
            PairKey(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
        if (((pairSeen[pair / 64] >> (pair % 64)) & 1) == 0)
            return false;
    }
    return true;
}

bool SequenceProgram::ChooseRunAtEachPlace(std::size_t level, std::string_view word) {
    // The run's first letter: take the run's letters at each place.
    std::size_t length = 1;
    while (level + length < order.size() && chainFrom[level + length] >= 0)
        ++length;
    for (std::size_t p = 0; p + length <= word.size(); ++p) {
        bool fits = true;
        for (std::size_t k = 0; k < length; ++k)
            values[static_cast<std::size_t>(order[level + k])] = kUnknown;
        for (std::size_t k = 0; k < length && fits; ++k) {
            const auto own = static_cast<std::size_t>(order[level + k]);
            const auto c = static_cast<unsigned char>(word[p + k]);
            fits = counts[c] >= static_cast<std::uint32_t>(1 + slotTests[own]);
            for (int other : slotDiffers[own])
                fits = fits && values[static_cast<std::size_t>(other)] != c;
            values[own] = c;
        }
        if (fits && Choose(level + length, word, true))
            return true;
    }
    for (std::size_t k = 0; k < length; ++k)
        values[static_cast<std::size_t>(order[level + k])] = kUnknown;
    return false;
}

bool SequenceProgram::Choose(std::size_t level, std::string_view word, bool check) {
    if (check || level == order.size()) {
        if (!pairSlots.empty() && !AdjacentLettersOccur())
            return false;
        if (check) {
            FillTable(values);
            if (!Run(table.data(), word))
                return false;
        }
    }
    if (level == order.size())
        return true;
    const auto slot = static_cast<std::size_t>(order[level]);
    // A run of captures side by side takes the letters standing side by
    // side at one of its places: while the run goes on, its next letter
    // follows the last one in the word and the pass over the word waits for
    // the run's end, so a run costs at most a pass per place of the word
    // rather than one per combination of its letters.
    const bool runGoesOn = level + 1 < order.size() && chainFrom[level + 1] >= 0;
    const int before =
        chainFrom[level] >= 0 ? values[static_cast<std::size_t>(chainFrom[level])] : kUnknown;
    if (runGoesOn && before == kUnknown)
        return ChooseRunAtEachPlace(level, word);
    for (unsigned char c : present) {
        // The capture and each of its tests take one of the word's letters.
        if (counts[c] < static_cast<std::uint32_t>(1 + slotTests[slot]))
            continue;
        if (before != kUnknown) {
            const std::size_t pair = PairKey(static_cast<unsigned char>(before), c);
            if (((pairSeen[pair / 64] >> (pair % 64)) & 1) == 0)
                continue;
        }
        bool clash = false;
        for (int other : slotDiffers[slot])
            clash = clash || values[static_cast<std::size_t>(other)] == c;
        if (clash)
            continue;
        values[slot] = c;
        if (Choose(level + 1, word, !runGoesOn))
            return true;
    }
    values[slot] = kUnknown;
    return false;
}

void SequenceProgram::ReportLetters(std::string_view word, MatchState& letters) {
    // The letter of a variable is that of its last capture. One that no test
    // compares with is free: the first of the word's letters that still lets
    // the word through.
    int last[3] = {-1, -1, -1};
    for (std::size_t s = 0; s < slotVar.size(); ++s)
        last[slotVar[s]] = static_cast<int>(s);
    int* fields[3] = {&letters.ampLetter, &letters.dollarLetter, &letters.caretLetter};
    for (int var = 0; var < 3; ++var) {
        *fields[var] = 0;
        if (last[var] < 0)
            continue;
        const auto slot = static_cast<std::size_t>(last[var]);
        if (values[slot] == kUnknown) {
            for (unsigned char c : present) {
                values[slot] = c;
                FillTable(values);
                if (Run(table.data(), word))
                    break;
            }
        }
        *fields[var] = static_cast<signed char>(values[slot]);
    }
}

}  // namespace lexikorn
