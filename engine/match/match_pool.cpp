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

#include "match/match.h"
#include "pattern/decimal_reading.h"
#include "quick/match_clean.h"
#include "quick/simd.h"

namespace lexikorn {

namespace {

constexpr std::size_t kCopySize = 300;  // 299 characters and the NUL
// Overwrites a used letter; words and patterns never hold this byte.
constexpr char kConsumed = '\x01';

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

// Lanes of eight bits, one per different letter of `letters` (sixteen at
// most), for counting letters side by side in two 64-bit words: each
// letter's step into its lane (`lowSteps` for lanes 0 to 7, `highSteps` for
// 8 to 15) and every lane's count. False, with nothing filled, when the
// letters need more lanes or a count of 128 or more.
bool FillLanes(std::string_view letters, std::array<std::uint64_t, 256>& lowSteps,
               std::array<std::uint64_t, 256>& highSteps, std::uint64_t& lowCounts,
               std::uint64_t& highCounts) {
    std::array<int, 256> lane;
    lane.fill(-1);
    std::array<std::uint64_t, 16> counts{};
    int lanes = 0;
    for (const char c : letters) {
        int& at = lane[static_cast<unsigned char>(c)];
        if (at < 0) {
            if (lanes == 16)
                return false;
            at = lanes++;
        }
        ++counts[static_cast<std::size_t>(at)];
    }
    for (const std::uint64_t count : counts) {
        if (count >= 128)
            return false;
    }
    for (int byte = 0; byte < 256; ++byte) {
        const int at = lane[static_cast<std::size_t>(byte)];
        if (at < 0)
            continue;
        const std::uint64_t step = std::uint64_t{1} << (8 * (at % 8));
        (at < 8 ? lowSteps : highSteps)[static_cast<std::size_t>(byte)] = step;
    }
    for (int at = 0; at < lanes; ++at) {
        const std::uint64_t count = counts[static_cast<std::size_t>(at)];
        (at < 8 ? lowCounts : highCounts) |= count << (8 * (at % 8));
    }
    return true;
}

}  // namespace

void MatchAnagramClean(MatchState& state, std::string_view word, std::string_view pattern) {
    state.restLetters.Clear();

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
    const ByteSet members(pattern);
    for (char c : LeadingLetters(word)) {
        if (!members.Holds(c))
            return;
    }
    state.matched = 1;
}

void MatchSubsetClean(MatchState& state, std::string_view word, std::string_view pattern) {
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

FrequencyQuickTest::FrequencyQuickTest(std::string_view pattern) : pattern(pattern) {
    never = pattern.size() >= kCopySize;  // the matcher's copy cannot hold it
    std::array<std::size_t, 10> needed{};
    for (const char c : pattern) {
        if (c == '*') {
            star = true;
        } else if (c >= '1' && c <= '9') {
            ++needed[static_cast<std::size_t>(c - '0')];
            sum += static_cast<std::size_t>(c - '0');
        } else if (c != '0') {
            never = true;  // stays unused
        }
    }
    for (std::size_t d = 1; d <= 9; ++d) {
        const std::size_t lane = d - 1;
        const std::uint64_t one = std::uint64_t{1} << (16 * (lane % 4));
        steps[d][lane / 4] = one;
        // Under kCopySize digits: the need fits its lane below the top bit.
        needs[lane / 4] += d * needed[d] * one;
    }
    for (std::size_t d = 1; d <= 9; ++d) {
        if (needed[d] == 0)
            continue;
        Check& check = checks[checkCount++];
        check.letters = needed[d];
        check.below.fill(static_cast<char>(d - 1));
        check.at.fill(static_cast<char>(d));
    }
}

FrequencyQuickTest::Profile FrequencyQuickTest::LongProfile(std::string_view letters) const {
    std::array<std::size_t, 256> letterCounts{};
    for (const char c : letters)
        ++letterCounts[static_cast<unsigned char>(c)];
    // At most 96 different letters: d times their number fits a lane.
    Profile positions{};
    for (const std::size_t count : letterCounts) {
        const auto& step = steps[std::min<std::size_t>(count, 10)];
        for (std::size_t k = 0; k < kLanes; ++k)
            positions[k] += count * step[k];
    }
    return positions;
}

bool FrequencyQuickTest::InOrder(std::string_view word) const {
    MatchState state;
    MatchFrequencyClean(state, word, pattern);
    return state.matched == 1;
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

SetQuickTest::SetQuickTest(std::string_view pattern) : members(pattern) {
    const ByteSet members(pattern);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        kinds[static_cast<std::size_t>(byte)] = !IsAboveSpace(c)   ? kEnd
                                                : members.Holds(c) ? kMember
                                                                   : kStranger;
    }
}

StackQuickTest::StackQuickTest(std::string_view pattern) : members(pattern) {
    // As MatchStackClean reads it.
    std::size_t lettersEnd = 0;
    while (lettersEnd < pattern.size() && IsAboveSpace(pattern[lettersEnd]))
        ++lettersEnd;
    const int needed = ReadInteger(pattern.substr(lettersEnd)).value;
    runNeeded = needed > 0 ? static_cast<std::size_t>(needed) : 0;
    const ByteSet members(pattern);
    for (int byte = 0; byte < 256; ++byte) {
        runMasks[static_cast<std::size_t>(byte)] =
            members.Holds(static_cast<char>(byte)) ? ~std::size_t{0} : 0;
    }
}

SubsetQuickTest::SubsetQuickTest(std::string_view pattern) {
    // As MatchSubsetClean reads it: only bytes 0x21 to 0x7F are letters.
    for (int byte = 0; byte < 256; ++byte) {
        kinds[static_cast<std::size_t>(byte)] =
            IsAboveSpace(static_cast<char>(byte)) ? kStranger : kEnd;
    }
    for (const char c : pattern) {
        if (!IsAboveSpace(c))
            continue;
        kinds[static_cast<unsigned char>(c)] = kMember;
        letters += c;
    }
    counted = FillLanes(letters, lowSteps, highSteps, lowHave, highHave);
    exact = counted && pattern.size() < kCopySize;
    if (counted)
        return;
    // More than sixteen different letters (or a letter 128 times or more).
    std::array<int, 256> lane;
    lane.fill(-1);
    std::array<int, 96> counts{};
    std::size_t lanes = 0;
    for (const char c : letters) {
        int& at = lane[static_cast<unsigned char>(c)];
        if (at < 0)
            at = static_cast<int>(lanes++);
        if (++counts[static_cast<std::size_t>(at)] >= 128)
            return;  // only the letters are checked
    }
    lowSteps.fill(0);
    highSteps.fill(0);
    std::array<std::uint64_t, 256>* const fourSteps[4] = {&lowSteps, &highSteps, &thirdSteps,
                                                          &fourthSteps};
    for (int byte = 0; byte < 256; ++byte) {
        const int at = lane[static_cast<std::size_t>(byte)];
        if (at < 0)
            continue;
        const std::uint64_t step = std::uint64_t{1} << (8 * (at % 8));
        wideWord[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(at / 8);
        wideSteps[static_cast<std::size_t>(byte)] = step;
        if (at < 32)
            (*fourSteps[at / 8])[static_cast<std::size_t>(byte)] = step;
        wideHave[static_cast<std::size_t>(at / 8)] |=
            static_cast<std::uint64_t>(counts[static_cast<std::size_t>(at)]) << (8 * (at % 8));
    }
    wideWords = (lanes + 7) / 8;
    exact = pattern.size() < kCopySize;
    once = lanes == letters.size() && lanes <= 64;
    if (once) {
        for (int byte = 0; byte < 256; ++byte) {
            const int at = lane[static_cast<std::size_t>(byte)];
            if (at >= 0)
                onceBits[static_cast<std::size_t>(byte)] = std::uint64_t{1} << at;
        }
    }
}

AnagramQuickTest::AnagramQuickTest(std::string_view pattern)
    : letters(pattern.substr(0, pattern.find('-'))), patternBytesList(pattern) {
    const std::string_view required = pattern.substr(0, pattern.find('-'));
    requiredLetters = required.size();
    if (!FillLanes(required, lowSteps, highSteps, lowNeeds, highNeeds))
        return;
    // The short-word test counts the same letters in the order ByteList
    // keeps them, which is the order of the lanes.
    for (std::size_t i = 0; i < letters.count; ++i) {
        needs[i] = static_cast<unsigned>(((i < 8 ? lowNeeds : highNeeds) >> (8 * (i % 8))) & 0xFF);
        repeated = repeated || needs[i] > 1;
    }
    for (std::size_t i = 0; i < letterBits.size(); ++i)
        letterBits[i].fill(static_cast<char>(i < letters.count ? 1u << i : 1u));
    // The used-up mark of the matcher's copy is never taken nor found.
    direct = letters.count <= 8 && pattern.find(kConsumed) == std::string_view::npos;
    dash = pattern.find('-') != std::string_view::npos;
    if (dash) {
        for (const char c : pattern)
            excluded[static_cast<unsigned char>(c)] = true;
    }
    counted = true;
}

#if LEXIKORN_SSE2
bool AnagramQuickTest::HoldsManyLetters(const quick::Block& block, std::size_t size) const {
    // Byte j gets bit i when it is letter i; or-ed over the word, every
    // letter's bit must be there.
    if (Seen(block, size) != quick::FirstBits(letters.count))
        return false;
    if (!repeated && !dash)
        return true;
    // The letters needed more than once, counted (the machine may lack a
    // bit count): at least needs[i] bits; behind a '-', exactly as many.
    for (std::size_t i = 0; i < letters.count; ++i) {
        if (needs[i] < 2 && !dash)
            continue;
        unsigned left = Copies(block, i, size);
        for (unsigned k = 1; k < needs[i]; ++k)
            left &= left - 1;
        if (left == 0 || (dash && (left & (left - 1)) != 0))
            return false;
    }
    return true;
}
#endif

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
