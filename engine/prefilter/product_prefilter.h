// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Product search: the product of the values of the
// word's leading letters (up to its first byte that is not 0x21 to 0x7F),
// each its code minus 64, modulo 2^64, against the target. operator()
// answers exactly as the matcher; Padded compares the product modulo 2^16
// only (eight 16-bit multiplies cover a word under 32 bytes), so it may let
// more words through: the test answers "may fit" (not kConfirms).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prefilter/letter_counts.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class ProductPrefilter {
  public:
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = true;

    explicit ProductPrefilter(std::int64_t target) : target(static_cast<std::uint64_t>(target)) {}
    bool operator()(std::string_view word) const {
        // Two products side by side, so that one multiply need not wait
        // for the one before.
        std::uint64_t even = 1;
        std::uint64_t odd = 1;
        std::size_t k = 0;
        const std::size_t size = word.size();
        for (; k + 1 < size; k += 2) {
            const auto a = static_cast<unsigned char>(word[k]);
            const auto b = static_cast<unsigned char>(word[k + 1]);
            if (!IsExamined(a) || !IsExamined(b)) {
                if (IsExamined(a))
                    even *= a - std::uint64_t{64};
                return even * odd == target;
            }
            even *= a - std::uint64_t{64};
            odd *= b - std::uint64_t{64};
        }
        if (k < size && IsExamined(static_cast<unsigned char>(word[k])))
            even *= static_cast<unsigned char>(word[k]) - std::uint64_t{64};
        return even * odd == target;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32) {
            const bytes::Block block(word.data());
            const std::size_t count = bytes::LeadingLetterCount(block, word.size());
            // Letter values in 16-bit lanes, 1 after the examined letters;
            // their product in the low 16 bits is the product modulo 2^16.
            const __m128i zero = _mm_setzero_si128();
            auto values = [&](__m128i lanes, int offset) {
                const __m128i in = bytes::FirstLanes(count, offset);
                const __m128i value = _mm_sub_epi16(lanes, _mm_set1_epi16(64));
                return _mm_or_si128(_mm_and_si128(in, value),
                                    _mm_andnot_si128(in, _mm_set1_epi16(1)));
            };
            __m128i p = _mm_mullo_epi16(values(_mm_unpacklo_epi8(block.low, zero), 0),
                                        values(_mm_unpackhi_epi8(block.low, zero), 8));
            if (count > 16) {
                p = _mm_mullo_epi16(
                    p, _mm_mullo_epi16(values(_mm_unpacklo_epi8(block.high, zero), 16),
                                       values(_mm_unpackhi_epi8(block.high, zero), 24)));
            }
            p = _mm_mullo_epi16(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 3, 2)));
            p = _mm_mullo_epi16(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 3, 0, 1)));
            p = _mm_mullo_epi16(p, _mm_shufflelo_epi16(p, _MM_SHUFFLE(2, 3, 0, 1)));
            return (static_cast<unsigned>(_mm_cvtsi128_si32(p)) & 0xFFFFu) == (target & 0xFFFFu);
        }
#endif
        return (*this)(word);
    }

  private:
    static bool IsExamined(unsigned char byte) {
        return bytes::IsLetter(byte);
    }
    std::uint64_t target;
};

}  // namespace lexikorn
