// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine and the result commands need of the main window.
//
// The window implements this on real widgets; MemoryWindowServices keeps
// everything in memory for the command line and the tests. All text is 8-bit
// Windows-1252; a line of the result list is handed over and fetched whole.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn {

enum class MessageIcon { None, Warning, Information, Error };

class WindowServices {
  public:
    virtual ~WindowServices() = default;

    // Result list box: never sorts; lines stay in the order appended.
    virtual void AppendLine(std::string_view line) = 0;
    // Appends the lines of `block` in order, as AppendLine would one by one:
    // line i ends in the newline in front of ends[i] (a line itself may hold
    // a newline byte).
    virtual void AppendLines(std::string_view block, std::span<const std::size_t> ends) {
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            AppendLine(block.substr(start, end - 1 - start));
            start = end;
        }
    }
    virtual void ClearLines() = 0;
    virtual int LineCount() const = 0;
    virtual std::string LineText(int index) const = 0;
    // Deletes the first `count` lines; the others move up.
    virtual void DeleteFirstLines(int count) = 0;
    // Indices of the selected lines, ascending.
    virtual std::vector<int> SelectedIndices() const = 0;

    // Pattern history: index of the first entry that begins with `text`,
    // compared without regard to letter case; -1 when there is none.
    virtual int FindHistoryPrefix(std::string_view text) const = 0;
    // Adds an entry; the history keeps its entries sorted.
    virtual void AddHistory(std::string_view text) = 0;

    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressPosition(int position) = 0;

    virtual void SetTitle(std::string_view title) = 0;

    // Modal: returns once the user has closed it.
    virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

    // Handles whatever input is waiting, without blocking. A command handled
    // here (such as "&Onderbreek") runs to its end before this returns.
    virtual void PumpMessages() = 0;
};

}  // namespace lexikorn
