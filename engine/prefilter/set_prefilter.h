// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Set search: whether every leading letter of the word
// (up to its first byte that is not 0x21 to 0x7F) is one of the pattern's
// bytes. It answers "fits", exactly as MatchSetClean does (kConfirms), so the
// scan needs no matcher. Padded tests a word under 32 bytes in a few
// compares when the pattern has at most sixteen different bytes; other
// words and patterns go through the table, one look-up per letter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "prefilter/letter_counts.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class SetPrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    explicit SetPrefilter(std::string_view pattern)
        : kinds(bytes::LetterKinds(pattern)), members(pattern) {}
    bool operator()(std::string_view word) const {
        for (char c : word) {
            const std::uint8_t kind = kinds[static_cast<unsigned char>(c)];
            if (kind != bytes::kMember)
                return kind == bytes::kEnd;
        }
        return true;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && members.fits) {
            // Every byte before the first that is no letter must be a member.
            const bytes::Block block(word.data());
            const unsigned leading =
                bytes::FirstBits(bytes::LeadingLetterCount(block, word.size()));
            return (leading & ~bytes::MemberBits(block, members, word.size())) == 0;
        }
#endif
        return (*this)(word);
    }

  private:
    std::array<std::uint8_t, 256> kinds{};
    bytes::ByteList members;
};

}  // namespace lexikorn
