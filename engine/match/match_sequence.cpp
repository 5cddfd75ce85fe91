// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <memory>
#include <string>

#include "match/match.h"
#include "match/sequence_program.h"
#include "pattern/sequence_pattern.h"

namespace lexikorn {

namespace {

std::size_t PatternEnd(std::string_view pattern) {
    const std::size_t nul = pattern.find('\0');
    return nul == std::string_view::npos ? pattern.size() : nul;
}

}  // namespace

void MatchSequence(MatchState& state, const MatchContext& context, std::string_view word,
                   std::string_view pattern) {
    if (state.matched == 1)
        return;
    pattern = pattern.substr(0, PatternEnd(pattern));
    // The program of the running search; made again only when another
    // pattern or other letter sets come along.
    struct Cached {
        std::string pattern;
        std::string slashSet;
        std::string backslashSet;
        bool negated = false;
        std::unique_ptr<SequenceProgram> program;
    };
    thread_local Cached cached;
    if (cached.program == nullptr || pattern != cached.pattern ||
        context.slashSet != cached.slashSet || context.backslashSet != cached.backslashSet) {
        cached.pattern.assign(pattern);
        cached.slashSet.assign(context.slashSet);
        cached.backslashSet.assign(context.backslashSet);
        const SequencePattern read = ReadSequencePattern(pattern);
        cached.negated = read.negated;
        cached.program = std::make_unique<SequenceProgram>(read, context);
    }
    if (cached.program->Matches(word, &state) != cached.negated)
        state.matched = 1;
}

}  // namespace lexikorn
