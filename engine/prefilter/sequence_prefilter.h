// SPDX-License-Identifier: GPL-3.0-or-later
// The scan's prefilters for a Sequence pattern: the compiled program itself,
// which confirms, and the same with the letter variables' prefilter in front.
#pragma once

#include <cstdint>
#include <string_view>

#include "match/sequence_program.h"
#include "prefilter/variables_prefilter.h"
#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

// The scan's prefilter for a Sequence pattern (prefilter.h): exact,
// so the scan needs no matcher after it. `negated` for a pattern that
// started with '-'. Padded reads the 32 bytes from word.data().
class SequencePrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    SequencePrefilter(SequenceProgram& program, bool negated)
        : program(&program),
          negated(negated),
          isShort(program.Short()),
          chooses(program.Chooses()) {}
    bool operator()(std::string_view word) const {
        if (isShort)
            return program->MatchesShort(word, bytes::EndOfWord(word)) != negated;
        // A word the scan stops at is asked for again.
        if (chooses)
            return program->MatchesAgain(word, !negated) != negated;
        return program->Matches(word) != negated;
    }
    bool Padded(std::string_view word) const {
#if LEXIKORN_SSE2
        if (isShort && word.size() < 32)
            return program->MatchesShort(word, bytes::EndOfShortWord(word)) != negated;
#endif
        return (*this)(word);
    }

  private:
    SequenceProgram* program;
    bool negated;
    bool isShort;
    bool chooses;
};

// SequencePrefilter with VariablesPrefilter in front. Where they are Exact,
// they answer alone for a word of under 32 bytes, without choosing letters.
class GuardedSequencePrefilter {
  public:
    static constexpr bool kConfirms = true;
    static constexpr bool kSkipsLines = true;

    GuardedSequencePrefilter(const SequencePrefilter& sequenceTest,
                             const VariablesPrefilter& equalities)
        : sequenceTest(sequenceTest), equalities(equalities), exact(equalities.Exact()) {}
    bool operator()(std::string_view word) const {
        return Asked([&] { return equalities.MayFit(word); }) &&
               ((exact && bytes::EndOfWord(word) < VariablesPrefilter::kExactBelow) ||
                sequenceTest(word));
    }
    bool Padded(std::string_view word) const {
        return Asked([&] { return equalities.Padded(word); }) &&
               ((exact && word.size() < VariablesPrefilter::kExactBelow) ||
                sequenceTest.Padded(word));
    }

  private:
    // Where the equalities refuse hardly a word (long lines of many
    // letters hold equal bytes almost always), they cost more than they
    // save: then the matcher alone answers for a while, and they are
    // asked again. An exact test decides short words, so it stays.
    template <class Answer>
    bool Asked(Answer&& answer) const {
        if (exact)
            return answer();
        if (skipFor > 0) {
            --skipFor;
            return true;
        }
        const bool fits = answer();
        refused += fits ? 0 : 1;
        if (++asked == kAsked) {
            skipFor = refused * 64 < asked ? kSkipped : 0;
            asked = refused = 0;
        }
        return fits;
    }
    static constexpr std::uint32_t kAsked = 256;
    static constexpr std::uint32_t kSkipped = 4096;
    SequencePrefilter sequenceTest;
    const VariablesPrefilter& equalities;
    bool exact;
    mutable std::uint32_t asked = 0;
    mutable std::uint32_t refused = 0;
    mutable std::uint32_t skipFor = 0;
};

}  // namespace lexikorn
