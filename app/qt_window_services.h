// SPDX-License-Identifier: GPL-3.0-or-later
// The window services on the real widgets of the main dialog.
//
// Every result line keeps the Windows-1252 bytes that the engine gave it in a
// data role; only what the list shows is converted. Sorting, writing, copying
// and searching within therefore see the same bytes, whatever the display
// makes of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QtGlobal>

#include "prompts.h"
#include "services/window_services.h"

class QComboBox;
class QListWidget;
class QProgressBar;
class QWidget;

namespace lexikorn {

class QtWindowServices : public WindowServices {
  public:
    // The role of a list item (and of a history entry) that holds its bytes.
    static constexpr int kBytesRole = Qt::UserRole;

    // All widgets belong to `window` and outlive this object.
    QtWindowServices(QWidget& window, QListWidget& list, QComboBox& history, QProgressBar& progress,
                     Prompts& prompts);

    void AppendLine(std::string_view line) override;
    void ClearLines() override;
    int LineCount() const override;
    std::string LineText(int index) const override;
    void DeleteFirstLines(int count) override;
    std::vector<int> SelectedIndices() const override;

    int FindHistoryPrefix(std::string_view text) const override;
    // Inserts at its sorted place (letter case ignored); the text being edited
    // in the box stays as it is.
    void AddHistory(std::string_view text) override;

    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void SetTitle(std::string_view title) override;
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    // QCoreApplication::processEvents(); inside a batch the list repaints here.
    void PumpMessages() override;

    // Gives a message a second line: what `detail` returns for its text and
    // caption (empty: none), such as the reason of a refused pattern.
    using MessageDetail =
        std::function<std::string(std::string_view text, std::string_view caption)>;
    void SetMessageDetail(MessageDetail detail) { messageDetail = std::move(detail); }

    // Between BeginBatch and EndBatch the list does not repaint per line, so
    // that thousands of lines go in quickly. Batches do not nest.
    void BeginBatch();
    void EndBatch();

  private:
    QWidget& window;
    QListWidget& list;
    QComboBox& history;
    QProgressBar& progress;
    Prompts& prompts;
    bool inBatch = false;
    MessageDetail messageDetail;
};

}  // namespace lexikorn
