// SPDX-License-Identifier: GPL-3.0-or-later
// "&Doorzoeken": re-matching the lines of the result list.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scan/search_session.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// The result list is pumped once every 200 lines.
constexpr int kLinesBetweenPumps = 200;

// "%2d. " in front of a line: its first full stop at 0 to 3 and a digit at 1.
// Returns where the text behind the prefix starts, or 0 without a prefix.
std::size_t LengthPrefixEnd(std::string_view line) {
    const std::size_t dot = line.find('.');
    if (dot == std::string_view::npos || dot > 3)
        return 0;
    if (line.size() < 2 || line[1] < '0' || line[1] > '9')
        return 0;
    // The full stop and the blank behind it go with the prefix.
    return std::min(dot + 2, line.size());
}

}  // namespace

SearchOutcome SearchSession::OnSearchWithin(const SearchSettings& options) {
    SearchingScope busy(searching);

    sortState = 0;
    const int oldCount = services.LineCount() - 1;
    if (!BeginSearchWithin(options))
        return SearchOutcome::PatternRefused;

    // New lines go behind the old status line, so the old lines keep their
    // indices while they are read.
    for (int i = 0; i < oldCount; ++i) {
        if (scanState.stopRequested)
            break;
        if (i > 0 && i % kLinesBetweenPumps == 0) {
            services.SetProgressPosition(
                static_cast<int>(static_cast<std::int64_t>(i) * 100 / oldCount));
            services.PumpMessages();
        }
        SearchWithinLine(services.LineText(i));
    }

    FinishSearchWithin(services.LineCount() - oldCount - 1);
    if (oldCount >= 0)
        services.DeleteFirstLines(oldCount + 1);
    return SearchOutcome::Completed;
}

bool SearchSession::BeginSearchWithin(const SearchSettings& given) {
    settings = given;
    const SearchSettings& options = PrepareIjSquares(given, squaredSettings);
    sortState = 0;
    // Typed as it stands: an enumeration such as 3+4 is not expanded here. The
    // length range is not used: every old line is examined.
    withinRequest = SearchRequest{};
    if (!GatherRequest(options, false, withinRequest))
        return false;
    withinFilter.emplace(options);

    scanState.userInterrupted = 0;
    scanState.timedOut = 0;
    scanState.stopRequested = 0;
    scanState.resultCount = 0;
    services.SetProgressRange(0, 100);
    services.SetProgressPosition(0);
    return true;
}

void SearchSession::SearchWithinLine(std::string_view line) {
    const SearchSettings& options = squares ? squaredSettings : settings;
    const SearchRequest& request = withinRequest;
    // The whole line, however long; like a word it ends at a NUL byte.
    if (const void* nul = std::memchr(line.data(), '\0', line.size()))
        line =
            line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
    line.remove_prefix(LengthPrefixEnd(line));
    // The square's byte in a line would read as IJ: such a line (no search
    // lists one) is passed over, as import leaves it out of the IJ sibling.
    if (squares && std::memchr(line.data(), kIjSquare, line.size()) != nullptr)
        return;
    lineBuffer.assign(line);
    UpperCase(lineBuffer);
    if (squares)
        ToIjSquares(lineBuffer);

    // A rack is for a search of the set only: within results it has no board.
    const MatchContext context{options.slashSet,
                               options.backslashSet,
                               request.numericTarget,
                               request.anagramMinusCount,
                               {}};
    if (request.reverseWords) {
        turnedLine.assign(lineBuffer.rbegin(), lineBuffer.rend());
        MatchWord(matchState, context, request.type, request.pattern, turnedLine);
    } else {
        MatchWord(matchState, context, request.type, request.pattern, lineBuffer);
    }
    if (!matchState.matched)
        return;
    // Whatever decoration the line carries is part of its text here.
    if ((*withinFilter)(lineBuffer)) {
        if (!settings.upperCaseOutput)
            LowerCase(lineBuffer);
        AddResult(lineBuffer, static_cast<int>(lineBuffer.size()), false);
    }
    if (scanState.resultCount >= request.maxResults)
        scanState.stopRequested = 1;
}

void SearchSession::FinishSearchWithin(int appended) {
    char status[64];
    if (!scanState.stopRequested) {
        std::snprintf(status, sizeof status, "Doorzoeken gevonden: %d.", appended);
        services.SetProgressPosition(100);
    } else if (scanState.timedOut) {
        std::snprintf(status, sizeof status, "Tijdslimiet: %d", appended);
    } else if (scanState.userInterrupted) {
        std::snprintf(status, sizeof status, "Doorzoeken onderbroken na: %de.", appended);
    } else {
        std::snprintf(status, sizeof status, "Doorzoeken maximum bereikt: %d.", appended);
    }
    services.AppendLine(status);
}

}  // namespace lexikorn
