// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/memory_window_services.h"

#include <algorithm>

namespace lexikorn {

namespace {

char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool FoldedLess(std::string_view left, std::string_view right) {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) {
                                            return static_cast<unsigned char>(FoldCase(a)) <
                                                   static_cast<unsigned char>(FoldCase(b));
                                        });
}

bool StartsWithFolded(std::string_view entry, std::string_view prefix) {
    if (entry.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(entry[i]) != FoldCase(prefix[i]))
            return false;
    }
    return true;
}

}  // namespace

void MemoryWindowServices::AppendLine(std::string_view line) {
    lines.emplace_back(line);
}

void MemoryWindowServices::ClearLines() {
    lines.clear();
    selected.clear();
}

int MemoryWindowServices::LineCount() const {
    return static_cast<int>(lines.size());
}

std::string MemoryWindowServices::LineText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size())
        return {};
    return lines[static_cast<std::size_t>(index)];
}

void MemoryWindowServices::DeleteFirstLines(int count) {
    if (count <= 0)
        return;
    const auto removed = std::min(lines.size(), static_cast<std::size_t>(count));
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(removed));
    // The selection follows its lines up; selected lines that went, go.
    std::vector<int> kept;
    for (int index : selected) {
        if (index >= count)
            kept.push_back(index - count);
    }
    selected = std::move(kept);
}

std::vector<int> MemoryWindowServices::SelectedIndices() const {
    return selected;
}

int MemoryWindowServices::FindHistoryPrefix(std::string_view text) const {
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (StartsWithFolded(history[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

void MemoryWindowServices::AddHistory(std::string_view text) {
    const auto at = std::upper_bound(
        history.begin(), history.end(), text,
        [](std::string_view value, const std::string& entry) { return FoldedLess(value, entry); });
    history.emplace(at, text);
}

void MemoryWindowServices::SetProgressRange(int low, int high) {
    progressLow = low;
    progressHigh = high;
}

void MemoryWindowServices::SetProgressPosition(int position) {
    progressPosition = position;
    progressPositions.push_back(position);
}

void MemoryWindowServices::SetTitle(std::string_view text) {
    title = text;
    titles.emplace_back(text);
}

void MemoryWindowServices::ShowMessage(std::string_view text, std::string_view caption,
                                       MessageIcon icon) {
    messages.push_back(Message{std::string(text), std::string(caption), icon});
}

void MemoryWindowServices::PumpMessages() {
    ++pumpCount;
    if (onPump)
        onPump();
}

}  // namespace lexikorn
