// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/word_scan.h"

#include "games/blank_pool.h"

namespace lexikorn {

WordScan MakeWordScan(const SearchRequest& request, const SearchSettings& options,
                      const SearchSession& session, const ReversibleWords* reversible) {
    const std::string_view pattern = UpToNul(request.pattern);
    const bool poolType = request.type == SearchType::Anagram || request.type == SearchType::Set ||
                          request.type == SearchType::Subset ||
                          request.type == SearchType::AnagramMinus;
    const bool blankPool =
        poolType && games::HoldsBlank(pattern, request.type == SearchType::Anagram);
    const std::string_view rack =
        request.type == SearchType::Sequence ? std::string_view(options.rack) : std::string_view{};
    return WordScan{request,
                    MatchContext{options.slashSet, options.backslashSet, request.numericTarget,
                                 request.anagramMinusCount, rack},
                    pattern,
                    [&] {
                        LineProbe probe =
                            request.type == SearchType::Sequence && !request.reverseWords
                                ? SequenceLineProbe(request.sequence)
                                : LineProbe{};
                        PlanProbe(probe);
                        return probe;
                    }(),
                    ResultFilter(options),
                    reversible,
                    session.Settings().upperCaseOutput,
                    session.Settings().withLength,
                    session.Settings().ijAsOneLetter && !session.Settings().ijSquare,
                    blankPool,
                    blankPool || !rack.empty(),
                    blankPool ? RequiredLetters(pattern) : std::string{}};
}

}  // namespace lexikorn
