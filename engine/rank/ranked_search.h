// SPDX-License-Identifier: GPL-3.0-or-later
// Result lines ranked by use: the highest count first; lines of equal count,
// and lines without a count, keep the order in which they came, after them.
//
// Contract:
// - RankedLines keeps at most `most` lines, the best so far, in a heap:
//   memory follows `most`, not the number of lines offered. Taking them gives
//   exactly the first `most` lines of a stable sort of all offered lines by
//   descending count.
// - RankingServices stands between a search and the window: every line the
//   search appends goes to a RankedLines instead, except the last one, which
//   is the status line. Finish then appends the ranked lines and the status
//   line, its number being the lines listed, to the window. Everything else
//   passes straight through.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "games/letter_values.h"
#include "rank/count_table.h"
#include "services/window_services.h"

namespace lexikorn {

class RankedLines {
  public:
    // `counts` may be null: every line then counts 0 and keeps its place.
    RankedLines(const CountTable* counts, std::size_t most);
    // By the score of each line in `game` (games/letter_values.h) instead of a count.
    RankedLines(games::Game game, std::size_t most);

    void Add(std::string_view line) { Add(line, Count(line)); }
    void Add(std::string_view line, std::uint64_t count);
    // Add for each of `lines`, their counts looked up together.
    void AddAll(std::span<const std::string_view> lines);
    // The count of a result line (RankWord looked up); 0 without a table.
    std::uint64_t Count(std::string_view line) const {
        if (game)
            return static_cast<std::uint64_t>(games::LineScore(*game, line));
        return counts == nullptr ? 0 : counts->CountOfLine(line);
    }

    // Keeps at most `count` lines from now on; before the first Add.
    void SetMost(std::size_t count) { most = count; }
    // Lines offered so far.
    std::uint64_t Offered() const { return offered; }
    // True when more lines were offered than are kept.
    bool Cut() const { return offered > most; }

    struct Line {
        std::string text;
        std::uint64_t count = 0;
        std::uint64_t order = 0;
    };
    // The kept lines, best first; empties the collection.
    std::vector<Line> Take();
    // The same, each line handed to `take` (its text lives until `take`
    // returns) instead of copied.
    void TakeEach(const std::function<void(std::string_view text, std::uint64_t count)>& take);

  private:
    // Until more than `most` lines came, every line is kept as it came: its
    // bytes in blocks, after a byte that tells whether it has a count, and
    // only the counted ones in a list of their own. Memory then goes mostly
    // to the lines' bytes, and ranking sorts only the counted lines.
    struct Counted {
        std::uint64_t count;
        std::uint64_t at;  // block << 32 | offset of its flag byte
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t used = 0;
        std::size_t size = 0;
    };
    void Collect(std::string_view line, std::uint64_t count);
    std::string_view CollectedAt(std::uint64_t at) const;
    void BecomeHeap();

    const CountTable* counts;
    std::optional<games::Game> game;
    std::size_t most;
    std::uint64_t offered = 0;
    std::vector<Block> blocks;
    std::vector<Counted> counted;
    bool heap = false;
    std::vector<Line> lines;  // once more than `most` came: a heap whose top is the worst
    std::vector<std::uint64_t> lineCounts;  // reused by AddAll
    // Once full for long: the words that count more than the worst kept
    // line did then, the only ones that can still come in.
    std::optional<CountTable::Above> above;
};

class RankingServices final : public WindowServices {
  public:
    // `rank` false: the lines pass in their order (for `showCounts` alone).
    // `showCounts`: each result line goes out followed by a TAB and its count.
    RankingServices(WindowServices& target, const CountTable* counts, std::size_t most,
                    bool rank = true, bool showCounts = false)
        : target(target), ranked(counts, most), rank(rank), showCounts(showCounts) {}
    // Ranked by the score of each line in `game`; with `showScores` each line
    // shown with its score after a TAB.
    RankingServices(WindowServices& target, games::Game game, std::size_t most,
                    bool showScores = true)
        : target(target), ranked(game, most), rank(true), showCounts(showScores) {}

    void AppendLine(std::string_view line) override;
    void AppendLines(std::string_view block, std::span<const std::size_t> ends) override;
    void ClearLines() override;
    int LineCount() const override;
    std::string LineText(int index) const override { return target.LineText(index); }
    void DeleteFirstLines(int count) override { target.DeleteFirstLines(count); }
    std::vector<int> SelectedIndices() const override { return target.SelectedIndices(); }
    int FindHistoryPrefix(std::string_view text) const override {
        return target.FindHistoryPrefix(text);
    }
    void AddHistory(std::string_view text) override { target.AddHistory(text); }
    void SetProgressRange(int low, int high) override { target.SetProgressRange(low, high); }
    void SetProgressPosition(int position) override { target.SetProgressPosition(position); }
    void SetTitle(std::string_view title) override { target.SetTitle(title); }
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        target.ShowMessage(text, caption, icon);
    }
    void PumpMessages() override;

    // The most lines kept when ranking; before the first line comes.
    void SetMost(std::size_t most) { ranked.SetMost(most); }

    // An order above use (an "omschrijving"): `key` gives the key a line
    // of `count` ranks by instead of its count, higher first; a line
    // `keep` refuses is not listed; `note`, when set, follows each listed
    // line after a TAB. Before the first line comes; with `rank` only.
    struct LineOrder {
        std::function<std::uint64_t(std::string_view line, std::uint64_t count)> key;
        std::function<bool(std::string_view line)> keep;
        std::function<std::string(std::string_view line)> note;
    };
    void SetOrder(LineOrder lineOrder) { order = std::move(lineOrder); }
    // A result line that comes from elsewhere than the search (before
    // Finish): ranked with the others.
    void AddLine(std::string_view line) { Rank(line); }

    // Appends the ranked lines and the status line to the window; returns
    // how many lines it appended, status line excluded, and puts them in
    // `listed` when given. `within`: the status line is one of "&Doorzoeken".
    std::size_t Finish(bool within, std::vector<std::string>* listed = nullptr);

    // Called after every pump of the window (a running search looks here
    // for an interrupt given to another session).
    std::function<void()> afterPump;

  private:
    // A result line, not the status line, leaves the hold.
    void Release(std::string_view line);
    void Rank(std::string_view line);
    // `line` as it goes out: with its count when asked.
    std::string_view Shown(std::string_view line, std::uint64_t count);

    WindowServices& target;
    RankedLines ranked;
    bool rank;
    bool showCounts;
    std::optional<LineOrder> order;
    std::uint64_t passed = 0;  // lines passed on unranked
    std::string shown;
    std::vector<std::string_view> lines;  // the lines of an AppendLines, reused
    std::string held;                     // the last line appended: the status line at the end
    bool holding = false;
};

// The status line of a ranked list: `listed` lines, cut at the maximum when
// `cut`, from the status line the search wrote for all its lines.
std::string RankedStatus(std::string_view status, std::size_t listed, bool cut, bool within);

// Ranks the result lines of the window's list in place (stable, by count);
// the status line stays last. With `phrases` each line is a multi-word
// anagram and counts as much as its least common word.
void RankListInPlace(WindowServices& services, const CountTable& counts, bool phrases = false);

// Orders the result lines of the window's list in place by their score in
// `game`, the best first (stable); the status line stays last.
void ScoreListInPlace(WindowServices& services, games::Game game);

}  // namespace lexikorn
