// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric and keypad matchers: Product, Sum and Telephone.
//
// All three look at the word up to its first blank, control character or byte
// 0x80 and above. Product and Sum compute in unsigned 64-bit arithmetic, so
// that overflow wraps modulo 2^64 as intended instead of being undefined.
#include <cstdint>
#include <string_view>

#include "match/match.h"

namespace lexikorn {

namespace {

std::string_view Examined(std::string_view word) {
    std::size_t end = 0;
    while (end < word.size()) {
        const auto byte = static_cast<unsigned char>(word[end]);
        if (byte <= 0x20 || byte >= 0x80)
            break;
        ++end;
    }
    return word.substr(0, end);
}

// A character's code minus 64 (A = 1 .. Z = 26; digits are negative), as the
// two's complement bit pattern that wrapping arithmetic needs.
std::uint64_t LetterValue(char c) {
    const std::int64_t value = static_cast<std::int64_t>(static_cast<unsigned char>(c)) - 64;
    return static_cast<std::uint64_t>(value);
}

}  // namespace

void MatchProduct(MatchState& state, std::string_view word, std::int64_t numericTarget) {
    // Two products side by side halve the chain of dependent multiplications;
    // arithmetic modulo 2^64 gives the same value in any order.
    const std::string_view letters = Examined(word);
    std::uint64_t even = 1;
    std::uint64_t odd = 1;
    std::size_t k = 0;
    for (; k + 1 < letters.size(); k += 2) {
        even *= LetterValue(letters[k]);
        odd *= LetterValue(letters[k + 1]);
    }
    if (k < letters.size())
        even *= LetterValue(letters[k]);
    if (even * odd == static_cast<std::uint64_t>(numericTarget))
        state.matched = 1;
}

void MatchSum(MatchState& state, std::string_view word, std::int64_t numericTarget) {
    std::uint64_t value = 0;
    for (char c : Examined(word))
        value += LetterValue(c);
    if (value == static_cast<std::uint64_t>(numericTarget))
        state.matched = 1;
}

void MatchTelephone(MatchState& state, std::string_view word, std::string_view pattern) {
    const auto nul = pattern.find('\0');
    if (nul != std::string_view::npos)
        pattern = pattern.substr(0, nul);

    const std::string_view letters = Examined(word);
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const char c = letters[k];
        if (c < 'A' || c > 'Z')
            return;
        // A word longer than the pattern runs into its end, which is no digit.
        if (k >= pattern.size())
            return;
        const int digit = pattern[k] - '0';
        if (KeypadDigits[static_cast<std::size_t>(c - 'A')] != digit)
            return;
    }
    state.matched = 1;
}

}  // namespace lexikorn
