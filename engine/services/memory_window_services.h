// SPDX-License-Identifier: GPL-3.0-or-later
// Window services kept in memory: the command line's result list, and the
// tests' window. Everything shown is recorded so that it can be read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/window_services.h"

namespace lexikorn {

class MemoryWindowServices : public WindowServices {
  public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    void AppendLine(std::string_view line) override;
    void ClearLines() override;
    int LineCount() const override;
    std::string LineText(int index) const override;
    void DeleteFirstLines(int count) override;
    std::vector<int> SelectedIndices() const override;
    int FindHistoryPrefix(std::string_view text) const override;
    void AddHistory(std::string_view text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void SetTitle(std::string_view title) override;
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void PumpMessages() override;

    std::vector<std::string> lines;
    std::vector<int> selected;         // kept ascending by the caller
    std::vector<std::string> history;  // sorted
    int progressLow = 0;
    int progressHigh = 100;
    int progressPosition = 0;
    std::vector<int> progressPositions;  // every position set, in order
    std::string title;
    std::vector<std::string> titles;  // every title set, in order
    std::vector<Message> messages;
    int pumpCount = 0;
    // Runs inside PumpMessages, as a queued command would (tests press
    // "&Onderbreek" from here).
    std::function<void()> onPump;
};

}  // namespace lexikorn
