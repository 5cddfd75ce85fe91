// SPDX-License-Identifier: GPL-3.0-or-later
// The prefilter of a Stack search: whether the word holds a run of the
// needed length of the pattern's bytes (its letters, and also its blank and
// the digits of the length, as MatchStackClean counts them). It answers
// "fits", exactly as the matcher does (kConfirms). The run is followed with
// a mask per byte, so the loop has no branch per letter but the one that
// ends it; Padded finds the run in a word under 32 bytes with shifts of its
// member bits, when the pattern has at most sixteen different bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

class StackPrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    explicit StackPrefilter(std::string_view pattern);
    bool operator()(std::string_view word) const {
        if (runNeeded == 0)
            return true;
        std::size_t run = 0;
        for (char c : word) {
            run = (run + 1) & runMasks[static_cast<unsigned char>(c)];
            if (run >= runNeeded)
                return true;
        }
        return false;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (word.size() < 32 && members.fits) {
            if (runNeeded == 0)
                return true;
            const unsigned bits =
                bytes::MemberBits(bytes::Block(word.data()), members, word.size()) &
                bytes::FirstBits(word.size());
            // Bit i stays while bytes i to i + k are all members.
            unsigned runs = bits;
            for (std::size_t k = 1; k < runNeeded && k < 32; ++k)
                runs &= bits >> k;
            return runs != 0;
        }
#endif
        return (*this)(word);
    }

  private:
    std::array<std::size_t, 256> runMasks{};  // all ones for a member, else 0
    std::size_t runNeeded = 0;                // 0: every word has the run
    bytes::ByteList members;
};

}  // namespace lexikorn
