// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Sequence search whose pattern is '*' followed by
// letters and digits only: whether the word (up to its first end byte, a
// byte whose signed value is below 0x20) ends with those characters. It
// answers "fits", exactly as the Sequence matcher (kConfirms); Applies tells
// whether a pattern has that form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "pattern/sequence_pattern.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class SuffixPrefilter {
  public:
    static constexpr bool kConfirms = true;
    // A probe stops only where the word nearly always ends with the suffix.
    static constexpr bool kSkipsLines = false;

    static bool Applies(const SequencePattern& pattern) {
        const auto& elements = pattern.elements;
        if (pattern.negated || elements.size() < 2 ||
            elements.front().kind != SequenceElement::Kind::kStar)
            return false;
        return std::all_of(elements.begin() + 1, elements.end(), [](const SequenceElement& e) {
            const char c = e.byte;
            return e.kind == SequenceElement::Kind::kByte &&
                   ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        });
    }

    explicit SuffixPrefilter(const SequencePattern& pattern) {
        for (std::size_t i = 1; i < pattern.elements.size(); ++i)
            suffix += pattern.elements[i].byte;
    }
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

    std::string suffix;
};

}  // namespace lexikorn
