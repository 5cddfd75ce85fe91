// SPDX-License-Identifier: GPL-3.0-or-later
// A word as the scan hands it to a prefilter: its bytes up to the first NUL,
// with 32 readable bytes of rubbish ('E') behind them that the prefilters may
// read in one go but must not let count.
#pragma once

#include <string>
#include <string_view>

namespace lexikorn::reference {

// The part of a word or pattern that the matchers look at: up to its first NUL.
inline std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

struct PaddedWord {
    explicit PaddedWord(std::string_view word) : bytes(word) {
        bytes.append(32, 'E');
        view = std::string_view(bytes.data(), word.size());
    }
    std::string bytes;
    std::string_view view;
};

}  // namespace lexikorn::reference
