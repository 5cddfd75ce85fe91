// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting a result list held as one block of text, for lists too long to keep
// as one string a line (the command line sorts lists of any length).
#pragma once

#include <cstdint>
#include <span>

namespace lexikorn {

// Puts `starts`, the offsets in `text` of lines that each end at their first
// line feed, into the ascending order of those lines as CompareLines orders
// them: byte by byte, bytes as unsigned values, a line that begins another
// before it. Only the offsets move. Every line must be ended by a line feed
// inside `text`, and holds no other.
void SortLineStarts(const char* text, std::span<std::uint32_t> starts);
void SortLineStarts(const char* text, std::span<std::uint64_t> starts);

}  // namespace lexikorn
