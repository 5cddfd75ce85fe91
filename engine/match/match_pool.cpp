// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-pool matchers: Anagram, AnagramMinus, Set, Subset, Frequency and
// Stack.
//
// Letters are used up by overwriting them in a private copy on the stack, so a
// call allocates nothing. Words and patterns hold at most 299 characters; a
// longer text does not fit the copy and then fits no pattern, rather than being
// judged on a cut-off part.
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "games/blank_pool.h"
#include "match/match.h"
#include "match/match_pool.h"
#include "pattern/decimal_reading.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

using pool::kConsumed;
using pool::kCopySize;

std::string_view UpToNul(std::string_view text) {
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Bytes 0x21 to 0x7F: what counts as a letter here. Bytes 0x80 and above count
// as blanks, like the control characters.
bool IsAboveSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 && byte <= 0x7F;
}

// A working copy of a word or pattern from which letters are used up.
class LetterPool {
  public:
    // False when the text is longer than the copy can hold.
    bool Assign(std::string_view text) {
        if (text.size() >= kCopySize)
            return false;
        std::memcpy(letters, text.data(), text.size());
        letters[text.size()] = '\0';
        size = text.size();
        return true;
    }

    // Uses up the first unused occurrence of c; false when there is none.
    bool Consume(char c) {
        if (c == kConsumed)
            return false;
        for (std::size_t i = 0; i < size; ++i) {
            if (letters[i] == c) {
                letters[i] = kConsumed;
                return true;
            }
        }
        return false;
    }

    bool Holds(char c) const { return c != kConsumed && std::memchr(letters, c, size) != nullptr; }

    // The unused letters, in their original order; blanks, control characters
    // and bytes 0x80 and above are left out.
    void AppendUnused(FixedText<300>& out) const {
        for (std::size_t i = 0; i < size; ++i) {
            if (IsAboveSpace(letters[i]))
                out.Append(letters[i]);
        }
    }

    char* Data() { return letters; }
    std::size_t Size() const { return size; }

  private:
    char letters[kCopySize];
    std::size_t size = 0;
};

// The part of a word that Set and Subset look at: up to its first blank,
// control character or byte 0x80 and above.
std::string_view LeadingLetters(std::string_view word) {
    std::size_t end = 0;
    while (end < word.size() && IsAboveSpace(word[end]))
        ++end;
    return word.substr(0, end);
}

// One bit per byte value modulo 64: a cheap first test, before letters are
// used up one by one, that a text holds every byte of another at all.
std::uint64_t ByteBits(std::string_view text) {
    std::uint64_t bits = 0;
    for (char c : text)
        bits |= std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
    return bits;
}

bool MayHoldAllOf(std::string_view text, std::string_view needed) {
    return (ByteBits(needed) & ~ByteBits(text)) == 0;
}

// The bytes of a text as a set: one lookup per letter of a word instead of a
// search through the pattern.
class ByteSet {
  public:
    explicit ByteSet(std::string_view text) {
        for (char c : text)
            bits[static_cast<unsigned char>(c) >> 6] |= std::uint64_t{1} << (c & 63);
    }
    bool Holds(char c) const {
        return (bits[static_cast<unsigned char>(c) >> 6] >> (c & 63) & 1) != 0;
    }

  private:
    std::uint64_t bits[4] = {};
};

static_assert(games::kIjSquareByte == kIjSquare, "a blank may stand for the IJ square");

// The outcome of a pool pattern with blanks, as the plain matcher leaves it.
void TakeFit(MatchState& state, const games::PoolFit& fit, bool extra) {
    state.restLetters.Clear();
    state.restLetters.Append(fit.rest.View());
    state.blankLetters.Clear();
    state.blankLetters.Append(fit.blanks.View());
    if (extra) {
        state.extraLetters.Clear();
        state.extraLetters.Append(fit.extra.View());
    }
    state.matched = 1;
}

}  // namespace

void MatchAnagramClean(MatchState& state, std::string_view word, std::string_view pattern) {
    state.restLetters.Clear();
    if (games::HoldsBlank(pattern, true)) {
        games::PoolFit fit;
        if (games::FitAnagram(word, pattern, fit))
            TakeFit(state, fit, false);
        return;
    }

    const auto dash = pattern.find('-');
    if (!MayHoldAllOf(word, pattern.substr(0, dash)))
        return;
    if (dash == std::string_view::npos) {
        // Each pattern letter uses up the first unused copy in the word, so
        // the copies used are the first ones of each letter: counted in one
        // pass over the word instead of a search per pattern letter.
        if (word.size() >= kCopySize)
            return;
        std::array<std::uint16_t, 256> needed{};
        for (char c : pattern) {
            if (c == kConsumed)
                return;
            ++needed[static_cast<unsigned char>(c)];
        }
        std::size_t missing = pattern.size();
        char rest[kCopySize];
        std::size_t restSize = 0;
        for (char c : word) {
            std::uint16_t& need = needed[static_cast<unsigned char>(c)];
            if (need > 0) {
                --need;
                --missing;
            } else if (IsAboveSpace(c)) {
                rest[restSize++] = c;
            }
        }
        if (missing != 0)
            return;
        state.restLetters.Append(std::string_view(rest, restSize));
        state.matched = 1;
        return;
    }
    LetterPool pool;
    if (!pool.Assign(word))
        return;

    for (char c : pattern.substr(0, dash)) {
        if (!pool.Consume(c))
            return;
    }
    if (dash != std::string_view::npos) {
        // The excluded letters, the required ones (no extra copy of them) and
        // the '-' itself must all be gone from the word.
        for (char c : pattern) {
            if (pool.Holds(c))
                return;
        }
    }

    pool.AppendUnused(state.restLetters);
    state.matched = 1;
}

void MatchAnagramMinusClean(MatchState& state, std::string_view word, std::string_view pattern,
                            int anagramMinusCount) {
    if (games::HoldsBlank(pattern, false)) {
        games::PoolFit fit;
        if (games::FitAnagramMinus(word, pattern, anagramMinusCount, fit))
            TakeFit(state, fit, true);
        return;
    }
    LetterPool pool;
    if (!pool.Assign(word))
        return;

    // The pattern letters that the word lacks; kept aside so that
    // extraLetters changes only on a match.
    FixedText<12> missing;
    int missingCount = 0;
    for (char c : pattern) {
        if (pool.Consume(c))
            continue;
        if (missingCount >= anagramMinusCount)
            return;
        missing.Append(c);
        ++missingCount;
    }
    if (missingCount != anagramMinusCount)
        return;

    state.restLetters.Clear();
    pool.AppendUnused(state.restLetters);
    state.extraLetters = missing;
    state.matched = 1;
}

void MatchSetClean(MatchState& state, std::string_view word, std::string_view pattern) {
    if (games::HoldsBlank(pattern, false)) {
        games::PoolFit fit;
        if (games::FitSet(LeadingLetters(word), pattern, fit))
            TakeFit(state, fit, false);
        return;
    }
    const ByteSet members(pattern);
    for (char c : LeadingLetters(word)) {
        if (!members.Holds(c))
            return;
    }
    state.matched = 1;
}

void MatchSubsetClean(MatchState& state, std::string_view word, std::string_view pattern) {
    if (games::HoldsBlank(pattern, false)) {
        games::PoolFit fit;
        if (games::FitSubset(LeadingLetters(word), pattern, fit))
            TakeFit(state, fit, false);
        return;
    }
    if (!MayHoldAllOf(pattern, LeadingLetters(word)))
        return;
    LetterPool pool;
    if (!pool.Assign(pattern))
        return;
    for (char c : LeadingLetters(word)) {
        if (!pool.Consume(c))
            return;
    }

    state.restLetters.Clear();
    pool.AppendUnused(state.restLetters);
    state.matched = 1;
}

void MatchFrequencyClean(MatchState& state, std::string_view word, std::string_view pattern) {
    LetterPool pool;
    if (!pool.Assign(pattern))
        return;
    char* digits = pool.Data();
    const std::size_t digitCount = pool.Size();
    const bool hasStar = pattern.find('*') != std::string_view::npos;

    // Here a space counts like a letter; control characters and bytes 0x80
    // and above end the word.
    std::size_t end = 0;
    while (end < word.size()) {
        const auto byte = static_cast<unsigned char>(word[end]);
        if (byte < 0x20 || byte >= 0x80)
            break;
        ++end;
    }
    const std::string_view examined = word.substr(0, end);

    // Wider than a byte, so that a character seen 256 times cannot pass for
    // one seen 0 times.
    std::size_t counts[256] = {};
    for (char c : examined)
        ++counts[static_cast<unsigned char>(c)];

    for (char c : examined) {
        std::size_t& count = counts[static_cast<unsigned char>(c)];
        if (count == 0)
            continue;
        char* found = nullptr;
        if (count <= 9) {
            found =
                static_cast<char*>(std::memchr(digits, static_cast<char>('0' + count), digitCount));
        }
        if (found != nullptr) {
            *found = '0';
            count = 0;
        } else if (!hasStar) {
            break;
        }
    }

    for (std::size_t i = 0; i < digitCount; ++i) {
        if (digits[i] != '*' && digits[i] != '0')
            return;
    }
    state.matched = 1;
}

void MatchStackClean(MatchState& state, std::string_view word, std::string_view pattern) {
    // The run length follows the member letters after a blank.
    std::size_t lettersEnd = 0;
    while (lettersEnd < pattern.size() && IsAboveSpace(pattern[lettersEnd]))
        ++lettersEnd;
    const int runNeeded = ReadInteger(pattern.substr(lettersEnd)).value;

    // Every character of the pattern is a member, its blank and the digits of
    // the run length included.
    // Members and other letters alternate unpredictably in real words: the
    // loop branches only where a long enough run ends.
    const ByteSet members(pattern);
    int run = 0;
    for (char c : word) {
        const int member = members.Holds(c) ? 1 : 0;
        if ((run >= runNeeded) & (member == 0))
            break;
        run = (run + (run < INT_MAX ? 1 : 0)) * member;
    }
    if (run >= runNeeded)
        state.matched = 1;
}

void MatchAnagram(MatchState& state, std::string_view word, std::string_view pattern) {
    MatchAnagramClean(state, UpToNul(word), UpToNul(pattern));
}

void MatchAnagramMinus(MatchState& state, std::string_view word, std::string_view pattern,
                       int anagramMinusCount) {
    MatchAnagramMinusClean(state, UpToNul(word), UpToNul(pattern), anagramMinusCount);
}

void MatchSet(MatchState& state, std::string_view word, std::string_view pattern) {
    MatchSetClean(state, UpToNul(word), UpToNul(pattern));
}

void MatchSubset(MatchState& state, std::string_view word, std::string_view pattern) {
    MatchSubsetClean(state, UpToNul(word), UpToNul(pattern));
}

void MatchFrequency(MatchState& state, std::string_view word, std::string_view pattern) {
    MatchFrequencyClean(state, UpToNul(word), UpToNul(pattern));
}

void MatchStack(MatchState& state, std::string_view word, std::string_view pattern) {
    MatchStackClean(state, UpToNul(word), UpToNul(pattern));
}

}  // namespace lexikorn
