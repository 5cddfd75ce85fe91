// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a word file as a C text-mode stream read with fgets into 300
// bytes would give them, done the slow and obvious way: CR LF becomes LF, 0x1A
// ends the data, pieces of at most 299 characters, the newline at the end of a
// piece removed. The reference for the fast reader, in tests and fuzzing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexikorn::testing {

inline std::vector<std::string> TextModeWords(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1A')
            break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string piece;
        while (at < text.size() && piece.size() < 299) {
            piece += text[at++];
            if (piece.back() == '\n')
                break;
        }
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        words.push_back(piece);
    }
    return words;
}

}  // namespace lexikorn::testing
