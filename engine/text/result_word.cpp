// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/result_word.h"

namespace lexikorn {

std::string_view ResultWord(std::string_view line) {
    // "Met lengte": "%2d. " in front.
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    std::size_t digits = start;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits > start && digits + 1 < line.size() && line[digits] == '.' &&
        line[digits + 1] == ' ')
        line.remove_prefix(digits + 2);
    // Left-over letters follow " - " or " + ".
    for (std::size_t blank = line.find(' '); blank != std::string_view::npos;
         blank = line.find(' ', blank + 1)) {
        if (blank + 2 < line.size() && (line[blank + 1] == '-' || line[blank + 1] == '+') &&
            line[blank + 2] == ' ')
            return line.substr(0, blank);
    }
    return line;
}

}  // namespace lexikorn
