// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/pool.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn::reference {

PoolOutcome Anagram(std::string word, std::string_view pattern) {
    if (word.size() >= 300)
        return {};
    std::vector<bool> used(word.size(), false);
    for (char c : pattern) {
        bool found = false;
        for (std::size_t i = 0; i < word.size() && !found; ++i) {
            if (!used[i] && word[i] == c && c != '\x01') {
                used[i] = true;
                found = true;
            }
        }
        if (!found)
            return {};
    }
    PoolOutcome outcome{true, ""};
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (!used[i] && byte >= 0x21 && byte <= 0x7F)
            outcome.rest += word[i];
    }
    return outcome;
}

PoolOutcome Subset(std::string_view word, std::string_view pattern) {
    if (pattern.size() >= 300)
        return {};
    std::vector<bool> used(pattern.size(), false);
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7F)
            break;
        bool found = false;
        for (std::size_t i = 0; i < pattern.size() && !found; ++i) {
            if (!used[i] && pattern[i] == c) {
                used[i] = true;
                found = true;
            }
        }
        if (!found)
            return {};
    }
    PoolOutcome outcome{true, ""};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pattern[i]);
        if (!used[i] && byte >= 0x21 && byte <= 0x7F)
            outcome.rest += pattern[i];
    }
    return outcome;
}

}  // namespace lexikorn::reference
