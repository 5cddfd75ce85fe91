// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "line_sort.h"

namespace lexikorn {

namespace {

template <typename Offset>
class ListSorter {
  public:
    ListSorter(char* data, std::size_t size, const ListSortOrder& order, LineOutput& out)
        : data(data), end(data + size), order(order), out(out) {
        std::size_t lines = 0;
        for (const char* at = data; at < end; at += LineFrom(at).size() + 1)
            ++lines;
        // The status line, the last one, stays last.
        status = end;
        if (lines > 0) {
            status = end - 1;
            while (status > data && status[-1] != '\n')
                --status;
        }
        resultCount = lines == 0 ? 0 : lines - 1;
    }

    void Sort() {
        if (resultCount <= 1) {
            for (const char* at = data; at < status; at += LineFrom(at).size() + 1)
                WriteLine(LineFrom(at));
        } else if (order.rank) {
            SortByCount();
        } else {
            if (Backwards()) {
                for (char* at = data; at < status; at += LineFrom(at).size() + 1)
                    std::reverse(at, at + LineFrom(at).size());
            }
            if (SortRuns())
                MergeRuns();
        }
        if (status < end)
            out.Write(LineFrom(status));
    }

  private:
    bool Backwards() const { return order.sortState == 2 || order.sortState == 3; }
    bool Descending() const { return order.sortState % 2 == 1; }

    std::string_view LineFrom(const char* from) const {
        return std::string_view(
            from, static_cast<std::size_t>(
                      static_cast<const char*>(std::memchr(from, '\n', end - from)) - from));
    }

    // A line's count, or its score in the game.
    std::uint64_t Weight(std::string_view line) const {
        if (order.game)
            return static_cast<std::uint64_t>(games::LineScore(*order.game, line));
        return order.counts ? order.counts->CountOfLine(line) : 0;
    }

    // A result line as it was read, with its count after a TAB for --show-counts.
    void WriteLine(std::string_view line) {
        if (!order.showCounts) {
            out.Write(line);
            return;
        }
        counted.assign(line);
        counted += '\t';
        counted += std::to_string(Weight(line));
        out.Write(counted);
    }
    // A sorted line, turned back the right way round when it was sorted backwards.
    void WriteResult(std::string_view line) {
        if (!Backwards()) {
            WriteLine(line);
            return;
        }
        turned.assign(line.rbegin(), line.rend());
        WriteLine(turned);
    }

    void SortByCount() {
        // By count, highest first; equal counts keep the order they came in.
        std::vector<std::pair<std::uint64_t, Offset>> byUse;
        byUse.reserve(resultCount);
        for (const char* at = data; at < status; at += LineFrom(at).size() + 1) {
            byUse.emplace_back(Weight(LineFrom(at)), static_cast<Offset>(at - data));
        }
        std::stable_sort(byUse.begin(), byUse.end(),
                         [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [count, start] : byUse)
            WriteLine(LineFrom(data + start));
    }

    // Sorts the result lines in runs, each put in order where it stands and in
    // the order of the output, for the merge to take from its front. False
    // when the list was one run, which then went straight out.
    bool SortRuns() {
        const auto size = static_cast<std::size_t>(end - data);
        const std::size_t budget = std::max<std::size_t>(size / 8, std::size_t{1} << 20);
        const bool oneRun = resultCount * sizeof(Offset) <= size / 2;
        std::vector<Offset> starts;
        starts.reserve(oneRun ? resultCount : budget / sizeof(Offset) + 1);
        std::string scratch;
        for (const char* from = data; from < status;) {
            starts.clear();
            const char* at = from;
            while (at < status && (oneRun || (starts.size() * sizeof(Offset) < budget &&
                                              static_cast<std::size_t>(at - from) < budget))) {
                starts.push_back(static_cast<Offset>(at - data));
                at += LineFrom(at).size() + 1;
            }
            SortLineStarts(data, std::span<Offset>(starts));
            if (from == data && at == status) {
                for (std::size_t i = 0; i < starts.size(); ++i)
                    WriteResult(LineFrom(data + starts[Descending() ? starts.size() - 1 - i : i]));
                return false;
            }
            if (Descending())
                std::reverse(starts.begin(), starts.end());
            scratch.clear();
            for (const Offset start : starts) {
                scratch.append(LineFrom(data + start));
                scratch += '\n';
            }
            std::memcpy(data + (from - data), scratch.data(), scratch.size());
            runs.emplace_back(from, at);
            from = at;
        }
        return true;
    }

    void MergeRuns() {
        // The run whose next line comes first on top.
        auto later = [&](std::size_t a, std::size_t b) {
            const int order = LineFrom(runs[a].first).compare(LineFrom(runs[b].first));
            return Descending() ? order < 0 : order > 0;
        };
        std::vector<std::size_t> heap;
        for (std::size_t run = 0; run < runs.size(); ++run)
            heap.push_back(run);
        std::make_heap(heap.begin(), heap.end(), later);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const std::size_t run = heap.back();
            const std::string_view line = LineFrom(runs[run].first);
            WriteResult(line);
            runs[run].first += line.size() + 1;
            if (runs[run].first < runs[run].second)
                std::push_heap(heap.begin(), heap.end(), later);
            else
                heap.pop_back();
        }
    }

    char* const data;
    const char* const end;
    const ListSortOrder& order;
    LineOutput& out;
    const char* status = nullptr;
    std::size_t resultCount = 0;
    std::vector<std::pair<const char*, const char*>> runs;  // each from its next line to its end
    std::string turned;
    std::string counted;
};

}  // namespace

void SortResultList(char* data, std::size_t size, const ListSortOrder& order, LineOutput& out) {
    if (size < UINT32_MAX)
        ListSorter<std::uint32_t>(data, size, order, out).Sort();
    else
        ListSorter<std::uint64_t>(data, size, order, out).Sort();
}

}  // namespace lexikorn
