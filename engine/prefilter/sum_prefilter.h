// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Sum search: the sum of the values of the word's
// leading letters (up to its first byte that is not 0x21 to 0x7F), each its
// code minus 64, modulo 2^64, against the target. It answers "fits",
// exactly as the matcher (kConfirms). Padded adds the codes of a word under
// 32 bytes with two sums of absolute differences and takes 64 per letter
// off once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prefilter/letter_counts.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class SumPrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    explicit SumPrefilter(std::int64_t target) : target(static_cast<std::uint64_t>(target)) {}
    bool operator()(std::string_view word) const {
        std::uint64_t value = 0;
        for (char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            if (!bytes::IsLetter(byte))
                break;
            value += byte - std::uint64_t{64};
        }
        return value == target;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32) {
            const bytes::Block block(word.data());
            const std::size_t count = bytes::LeadingLetterCount(block, word.size());
            const __m128i zero = _mm_setzero_si128();
            __m128i sums =
                _mm_sad_epu8(_mm_and_si128(block.low, bytes::FirstBytes(count, 0)), zero);
            if (count > 16) {
                sums = _mm_add_epi64(
                    sums,
                    _mm_sad_epu8(_mm_and_si128(block.high, bytes::FirstBytes(count, 16)), zero));
            }
            const auto codes = static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                               static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
            return codes - 64 * std::uint64_t{count} == target;
        }
#endif
        return (*this)(word);
    }

  private:
    std::uint64_t target;
};

}  // namespace lexikorn
