// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/decimal_reading.h"

#include <climits>

namespace lexikorn {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsCWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

NumberStart SkipSpaceAndSign(std::string_view text, std::size_t start) {
    std::size_t i = start;
    while (i < text.size() && IsCWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return {i, negative};
}

IntegerReading ReadInteger(std::string_view text, std::size_t start) {
    const NumberStart number = SkipSpaceAndSign(text, start);
    std::size_t i = number.digits;
    if (i >= text.size() || !IsDigit(text[i]))
        return {0, start};
    long long magnitude = 0;
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    while (i < text.size() && IsDigit(text[i])) {
        if (magnitude < kLimit)
            magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    if (magnitude > kLimit)
        magnitude = kLimit;
    // -kLimit is INT_MIN; +kLimit is one past INT_MAX.
    const long long value = number.negative ? -magnitude : magnitude;
    return {value > INT_MAX ? INT_MAX : static_cast<int>(value), i};
}

}  // namespace lexikorn
