// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the text heads of the program's own data files (count files, clue
// files): a line at a time, numbers in full.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace lexikorn {

// The next line of `text` from `at` (without its LF); false at the end, and
// for a last line without LF: every line of these files ends in one.
inline bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size())
        return false;
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos)
        return false;
    line = text.substr(at, newline - at);
    at = newline + 1;
    return true;
}

// The whole of `text` as a number in `base`; false for anything else
// (empty, a sign where none fits, other characters, too big).
template <class Number>
bool ReadNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace lexikorn
