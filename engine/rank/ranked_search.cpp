// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/ranked_search.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "pattern/search_request.h"
#include "scan/search_session.h"

namespace lexikorn {

namespace {

// True when `a` goes before `b` in a ranked list.
bool Before(const RankedLines::Line& a, const RankedLines::Line& b) {
    return a.count != b.count ? a.count > b.count : a.order < b.order;
}

}  // namespace

RankedLines::RankedLines(const CountTable* counts, std::size_t most) : counts(counts), most(most) {}

std::uint64_t RankedLines::Count(std::string_view line) const {
    if (counts == nullptr)
        return 0;
    return counts->Count(RankWord(line));
}

void RankedLines::Add(std::string_view line, std::uint64_t count) {
    const std::uint64_t order = offered++;
    if (most == 0)
        return;
    if (lines.size() < most) {
        lines.push_back({std::string(line), count, order});
        if (lines.size() == most)
            std::make_heap(lines.begin(), lines.end(), Before);
        return;
    }
    // Full: the newcomer comes after every kept line of its count, so it
    // displaces the worst only with a higher count.
    if (count <= lines.front().count)
        return;
    std::pop_heap(lines.begin(), lines.end(), Before);
    Line& slot = lines.back();
    slot.text.assign(line);
    slot.count = count;
    slot.order = order;
    std::push_heap(lines.begin(), lines.end(), Before);
}

std::vector<RankedLines::Line> RankedLines::Take() {
    std::vector<Line> taken = std::move(lines);
    lines.clear();
    std::sort(taken.begin(), taken.end(), Before);
    return taken;
}

void RankingServices::Release(std::string_view line) {
    if (rank) {
        ranked.Add(line);
        return;
    }
    ++passed;
    target.AppendLine(Shown(line, showCounts ? ranked.Count(line) : 0));
}

std::string_view RankingServices::Shown(std::string_view line, std::uint64_t count) {
    if (!showCounts)
        return line;
    shown.assign(line);
    shown += '\t';
    shown += std::to_string(count);
    return shown;
}

void RankingServices::AppendLine(std::string_view line) {
    if (holding)
        Release(held);
    held.assign(line);
    holding = true;
}

void RankingServices::AppendLines(std::string_view block, std::span<const std::size_t> ends) {
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        AppendLine(block.substr(start, end - 1 - start));
        start = end;
    }
}

void RankingServices::ClearLines() {
    target.ClearLines();
}

static int LineCountOf(std::uint64_t offered, bool holding) {
    const std::uint64_t count = offered + (holding ? 1 : 0);
    return count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

int RankingServices::LineCount() const {
    return LineCountOf(rank ? ranked.Offered() : passed, holding);
}

void RankingServices::PumpMessages() {
    target.PumpMessages();
    if (afterPump)
        afterPump();
}

std::vector<std::string> RankingServices::Finish(bool within) {
    if (!rank) {
        if (holding)
            target.AppendLine(held);
        holding = false;
        return {};
    }
    const bool cut = ranked.Cut();
    std::vector<RankedLines::Line> best = ranked.Take();
    std::vector<std::string> listed;
    listed.reserve(best.size());
    for (RankedLines::Line& line : best) {
        target.AppendLine(Shown(line.text, line.count));
        listed.push_back(std::move(line.text));
    }
    if (holding)
        target.AppendLine(RankedStatus(held, listed.size(), cut, within));
    holding = false;
    return listed;
}

std::string RankedStatus(std::string_view status, std::size_t listed, bool cut, bool within) {
    const bool interrupted =
        status.starts_with("Onderbroken") || status.starts_with("Doorzoeken onderbroken");
    if (cut && !interrupted) {
        if (within)
            return "Doorzoeken maximum bereikt: " + std::to_string(listed) + ".";
        // What follows the number ("n = ..." of Product, Som, Telefoon) stays.
        const std::size_t comma = status.find(',');
        return "Maximum: " + std::to_string(listed) +
               std::string(comma == std::string_view::npos ? std::string_view{}
                                                           : status.substr(comma));
    }
    const std::size_t first = status.find_first_of("0123456789");
    if (first == std::string_view::npos)
        return std::string(status);
    std::size_t last = first;
    while (last < status.size() && status[last] >= '0' && status[last] <= '9')
        ++last;
    return std::string(status.substr(0, first)) + std::to_string(listed) +
           std::string(status.substr(last));
}

void RankListInPlace(WindowServices& services, const CountTable& counts, bool phrases) {
    const int total = services.LineCount();
    if (total <= 2)
        return;  // one result line or none: nothing to order
    RankedLines ranked(&counts, static_cast<std::size_t>(total));
    for (int i = 0; i < total - 1; ++i) {
        const std::string line = services.LineText(i);
        if (!phrases) {
            ranked.Add(line);
            continue;
        }
        // A phrase is as common as its least common word.
        const std::string words = RankWord(line);
        std::uint64_t least = UINT64_MAX;
        for (std::size_t start = 0; start <= words.size();) {
            std::size_t end = words.find(' ', start);
            if (end == std::string::npos)
                end = words.size();
            if (end > start)
                least = std::min(least, counts.Count(std::string_view(words).substr(start, end - start)));
            start = end + 1;
        }
        ranked.Add(line, least == UINT64_MAX ? 0 : least);
    }
    const std::string status = services.LineText(total - 1);
    services.ClearLines();
    for (const RankedLines::Line& line : ranked.Take())
        services.AppendLine(line.text);
    services.AppendLine(status);
}

SearchOutcome SearchSession::OnSearchRanked(const SearchOptions& options,
                                            const CountTable& counts) {
    SearchingScope busy(searching);
    savedResults.clear();
    sortState = 0;
    scanState = ScanState{};

    // The scan takes every fitting word; the list keeps the most common.
    const auto most = static_cast<std::size_t>(std::max(0, options.maxResults));
    RankingServices ranking(services, &counts, most);
    SearchSession inner(ranking);
    inner.currentBase = currentBase;
    inner.upperCaseOutput = upperCaseOutput;
    inner.withLength = withLength;
    inner.ijAsOneLetter = ijAsOneLetter;
    inner.anagramMinusCount = anagramMinusCount;
    inner.numericTarget = numericTarget;
    inner.keepSavedResults = false;
    inner.scanThreads = scanThreads;
    inner.scanStretchBytes = scanStretchBytes;
    inner.scanPartBytes = scanPartBytes;
    // "&Onderbreek" reaches this session from the window's pump.
    ranking.afterPump = [&] {
        if (scanState.stopRequested)
            inner.OnInterrupt();
    };
    SearchOptions every = options;
    every.maxResults = INT_MAX;
    const SearchOutcome outcome = inner.OnSearch(every);

    numericTarget = inner.numericTarget;
    anagramMinusCount = inner.anagramMinusCount;
    openedWordFiles = inner.openedWordFiles;
    unopenedWordFiles = std::move(inner.unopenedWordFiles);
    scanState = inner.scanState;
    if (outcome != SearchOutcome::Completed)
        return outcome;
    std::vector<std::string> listed = ranking.Finish(false);
    scanState.resultCount = static_cast<int>(listed.size());
    if (keepSavedResults)
        savedResults = std::move(listed);
    return outcome;
}

}  // namespace lexikorn
