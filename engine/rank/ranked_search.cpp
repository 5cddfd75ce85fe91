// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/ranked_search.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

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

RankedLines::RankedLines(games::Game game, std::size_t most)
    : counts(nullptr), game(game), most(most) {}

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void RankedLines::Collect(std::string_view line, std::uint64_t count) {
    const std::size_t need = line.size() + 2;  // the flag byte and a line end
    if (blocks.empty() || blocks.back().size - blocks.back().used < need) {
        Block block;
        block.size = std::max(kBlockBytes, need);
        block.bytes.reset(new char[block.size]);
        blocks.push_back(std::move(block));
    }
    Block& block = blocks.back();
    const std::uint64_t at = (std::uint64_t{blocks.size() - 1} << 32) | block.used;
    char* const to = block.bytes.get() + block.used;
    to[0] = count > 0 ? 1 : 0;
    std::memcpy(to + 1, line.data(), line.size());
    to[1 + line.size()] = '\n';
    block.used += need;
    if (count > 0)
        counted.push_back({count, at});
}

std::string_view RankedLines::CollectedAt(std::uint64_t at) const {
    const Block& block = blocks[at >> 32];
    const char* const start = block.bytes.get() + (at & 0xFFFFFFFFULL) + 1;
    const char* const end = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(block.bytes.get() + block.used - start)));
    return {start, static_cast<std::size_t>(end - start)};
}

void RankedLines::BecomeHeap() {
    // Full: from now on a new line takes the place of the worst kept one.
    lines.clear();
    lines.reserve(most);
    std::uint64_t order = 0;
    std::size_t next = 0;  // the next counted line, in the order they came
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        for (std::size_t at = 0; at < block.used;) {
            const std::uint64_t place = (std::uint64_t{b} << 32) | at;
            const std::string_view text = CollectedAt(place);
            std::uint64_t count = 0;
            if (block.bytes[at] != 0)
                count = counted[next++].count;
            lines.push_back({std::string(text), count, order++});
            at += text.size() + 2;
        }
    }
    blocks.clear();
    counted.clear();
    std::make_heap(lines.begin(), lines.end(), Before);
    heap = true;
}

void RankedLines::Add(std::string_view line, std::uint64_t count) {
    const std::uint64_t order = offered++;
    if (most == 0)
        return;
    if (!heap) {
        if (order < most) {
            Collect(line, count);
            return;
        }
        BecomeHeap();
    }
    // The newcomer comes after every kept line of its count, so it displaces
    // the worst only with a higher count.
    if (count <= lines.front().count)
        return;
    std::pop_heap(lines.begin(), lines.end(), Before);
    Line& slot = lines.back();
    slot.text.assign(line);
    slot.count = count;
    slot.order = order;
    std::push_heap(lines.begin(), lines.end(), Before);
}

void RankedLines::AddAll(std::span<const std::string_view> all) {
    if (counts == nullptr) {
        for (const std::string_view line : all)
            Add(line, Count(line));
        return;
    }
    // A long search that keeps few lines: from some way past the first
    // lines on, only words of high counts come in, and a table of those
    // alone is looked up much faster than the whole one.
    constexpr std::uint64_t kAboveAfter = 16384;
    if (heap && !above && offered >= most + kAboveAfter && lines.front().count > 0 &&
        most * 8 < counts->Size()) {
        above = counts->CountsAbove(lines.front().count);
    }
    if (above) {
        for (const std::string_view line : all)
            Add(line, above->CountOfLine(line));
        return;
    }
    lineCounts.resize(all.size());
    counts->CountLines(all, lineCounts);
    for (std::size_t i = 0; i < all.size(); ++i)
        Add(all[i], lineCounts[i]);
}

void RankedLines::TakeEach(
    const std::function<void(std::string_view text, std::uint64_t count)>& take) {
    if (heap) {
        std::vector<Line> taken = std::move(lines);
        lines.clear();
        heap = false;
        above.reset();
        std::sort(taken.begin(), taken.end(), Before);
        for (const Line& line : taken)
            take(line.text, line.count);
        return;
    }
    // The counted lines by count, then every other line as it came.
    std::vector<Counted> ranked = std::move(counted);
    counted.clear();
    std::sort(ranked.begin(), ranked.end(), [](const Counted& a, const Counted& b) {
        return a.count != b.count ? a.count > b.count : a.at < b.at;
    });
    for (const Counted& line : ranked)
        take(CollectedAt(line.at), line.count);
    for (const Block& block : blocks) {
        const char* at = block.bytes.get();
        const char* const end = at + block.used;
        while (at < end) {
            const char* const lineEnd = static_cast<const char*>(
                std::memchr(at + 1, '\n', static_cast<std::size_t>(end - at - 1)));
            if (*at == 0)
                take({at + 1, static_cast<std::size_t>(lineEnd - at - 1)}, 0);
            at = lineEnd + 1;
        }
    }
    blocks.clear();
}

std::vector<RankedLines::Line> RankedLines::Take() {
    std::vector<Line> taken;
    std::uint64_t order = 0;
    TakeEach([&](std::string_view text, std::uint64_t count) {
        taken.push_back({std::string(text), count, order++});
    });
    return taken;
}

void RankingServices::Rank(std::string_view line) {
    if (!order) {
        ranked.Add(line);
        return;
    }
    if (!order->keep || order->keep(line))
        ranked.Add(line, order->key(line, ranked.Count(line)));
}

void RankingServices::Release(std::string_view line) {
    if (rank) {
        Rank(line);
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

void RankingServices::AppendLines(std::string_view text, std::span<const std::size_t> ends) {
    if (ends.empty())
        return;
    // As AppendLine for each, without holding each line on its way.
    if (holding)
        Release(held);
    std::size_t start = 0;
    if (rank && !order) {
        lines.clear();
        for (const std::size_t end : ends.first(ends.size() - 1)) {
            lines.push_back(text.substr(start, end - 1 - start));
            start = end;
        }
        ranked.AddAll(lines);
    } else {
        for (const std::size_t end : ends.first(ends.size() - 1)) {
            Release(text.substr(start, end - 1 - start));
            start = end;
        }
    }
    held.assign(text.substr(start, ends.back() - 1 - start));
    holding = true;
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

std::size_t RankingServices::Finish(bool within, std::vector<std::string>* listed) {
    if (!rank) {
        if (holding)
            target.AppendLine(held);
        holding = false;
        return 0;
    }
    const bool cut = ranked.Cut();
    std::size_t appended = 0;
    ranked.TakeEach([&](std::string_view text, std::uint64_t count) {
        if (!order) {
            target.AppendLine(Shown(text, count));
        } else {
            // The key ranked the line; the count is what a reader is shown.
            std::string line(Shown(text, ranked.Count(text)));
            if (order->note) {
                line += '\t';
                line += order->note(text);
            }
            target.AppendLine(line);
        }
        if (listed != nullptr)
            listed->emplace_back(text);
        ++appended;
    });
    if (holding)
        target.AppendLine(RankedStatus(held, appended, cut, within));
    holding = false;
    return appended;
}

std::string RankedStatus(std::string_view status, std::size_t listed, bool cut, bool within) {
    // Stopped early, the list holds the best lines found until then.
    const bool interrupted = status.starts_with("Onderbroken") ||
                             status.starts_with("Doorzoeken onderbroken") ||
                             status.starts_with("Tijdslimiet");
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
                least = std::min(least,
                                 counts.Count(std::string_view(words).substr(start, end - start)));
            start = end + 1;
        }
        ranked.Add(line, least == UINT64_MAX ? 0 : least);
    }
    const std::string status = services.LineText(total - 1);
    services.ClearLines();
    ranked.TakeEach([&](std::string_view text, std::uint64_t) { services.AppendLine(text); });
    services.AppendLine(status);
}

void ScoreListInPlace(WindowServices& services, games::Game game) {
    const int total = services.LineCount();
    if (total <= 2)
        return;  // one result line or none: nothing to order
    RankedLines scored(game, static_cast<std::size_t>(total));
    for (int i = 0; i < total - 1; ++i)
        scored.Add(services.LineText(i));
    const std::string status = services.LineText(total - 1);
    services.ClearLines();
    scored.TakeEach([&](std::string_view text, std::uint64_t) { services.AppendLine(text); });
    services.AppendLine(status);
}

SearchOutcome SearchSession::OnSearchRanked(const SearchSettings& given, const CountTable* counts,
                                            RankedSearchShape shape) {
    SearchingScope busy(searching);
    settings = given;
    savedResults.clear();
    sortState = 0;
    scanState = ScanState{};

    // Ranked, the scan takes every fitting word and the list keeps the most
    // common; the most common words may stand anywhere.
    const bool rank =
        shape.score.has_value() || (shape.rank && (counts != nullptr || shape.prepare));
    const auto most = static_cast<std::size_t>(std::max(0, given.maxResults));
    std::optional<RankingServices> ranked;
    if (shape.score)
        ranked.emplace(services, *shape.score, most, shape.showScores);
    else
        ranked.emplace(services, counts, most, rank, shape.showCounts);
    RankingServices& ranking = *ranked;
    if (shape.prepare)
        shape.prepare(ranking);
    ScanConfig innerConfig = config;
    innerConfig.keepSavedResults = false;
    // The inner search runs with these settings whole, so that nothing the
    // user chose is lost on the way (the IJ square among them).
    SearchSession inner(ranking, innerConfig);
    // "&Onderbreek" reaches this session from the window's pump.
    ranking.afterPump = [&] {
        if (scanState.timedOut)
            inner.OnTimeLimit();
        else if (scanState.stopRequested)
            inner.OnInterrupt();
    };
    SearchSettings every = given;
    if (rank)
        every.maxResults = INT_MAX;
    const SearchOutcome outcome = inner.OnSearch(every);

    settings = inner.settings;
    settings.maxResults = given.maxResults;
    openedWordFiles = inner.openedWordFiles;
    unopenedWordFiles = std::move(inner.unopenedWordFiles);
    refusalReason = inner.refusalReason;
    patternNote = inner.patternNote;
    scanState = inner.scanState;
    if (outcome != SearchOutcome::Completed)
        return outcome;
    if (shape.beforeFinish)
        shape.beforeFinish(ranking, every);
    std::vector<std::string> listed;
    scanState.resultCount =
        static_cast<int>(ranking.Finish(false, config.keepSavedResults ? &listed : nullptr));
    if (config.keepSavedResults)
        savedResults = std::move(listed);
    return outcome;
}

}  // namespace lexikorn
