// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal number reading for the pattern check and the matchers (internal to
// the engine). Both read a number the way the C library's strtol does, so that
// the same pattern text gives the same number wherever it is read.
#pragma once

#include <cstddef>
#include <string_view>

namespace lexikorn {

// The white space of the C locale, as strtol and strtod skip it.
bool IsCWhiteSpace(char c);

// Where a number's digits would begin: past leading white space and an
// optional sign.
struct NumberStart {
    std::size_t digits = 0;
    bool negative = false;
};
NumberStart SkipSpaceAndSign(std::string_view text, std::size_t start);

struct IntegerReading {
    int value = 0;
    std::size_t end = 0;  // position after the number, or `start` when none was read
};

// Reads like strtol with a 32-bit long from `start`: leading white space, an
// optional sign, decimal digits up to the first non-digit. Values beyond the
// range of int are held at its limits; no digits give 0 and leave the position
// at `start`.
IntegerReading ReadInteger(std::string_view text, std::size_t start = 0);

}  // namespace lexikorn
