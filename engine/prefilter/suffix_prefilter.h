// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Sequence search whose pattern is '*' followed by
// letters and digits only: whether the word (up to its first end byte, a
// byte whose signed value is below 0x20) ends with those characters. It
// answers "fits", exactly as the Sequence matcher (kConfirms); Applies tells
// whether a pattern has that form.
#pragma once

#include <cstddef>
#include <string_view>

#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class SuffixPrefilter {
  public:
    static constexpr bool kConfirms = true;
    // A probe stops only where the word nearly always ends with the suffix.
    static constexpr bool kSkipsLines = false;

    static bool Applies(std::string_view pattern) {
        if (pattern.size() < 2 || pattern.front() != '*')
            return false;
        for (char c : pattern.substr(1)) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    }

    explicit SuffixPrefilter(std::string_view pattern) : suffix(pattern.substr(1)) {}
    bool operator()(std::string_view word) const {
        return EndsWithSuffix(word.data(), bytes::EndOfWord(word));
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32)
            return EndsWithSuffix(word.data(), bytes::EndOfShortWord(word));
#endif
        return (*this)(word);
    }

  private:
    bool EndsWithSuffix(const char* word, std::size_t end) const {
        if (end < suffix.size())
            return false;
        const char* at = word + (end - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            if (at[i] != suffix[i])
                return false;
        }
        return true;
    }

    std::string_view suffix;  // points into the pattern, which outlives the test
};

}  // namespace lexikorn
