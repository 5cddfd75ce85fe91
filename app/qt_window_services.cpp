// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_window_services.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QWidget>

#include "text/cp1252.h"

namespace lexikorn {

namespace {

// Carries out a word search's window requests on Qt widgets, converting its Windows-1252 bytes to
// QString on the way in. List lines and history entries keep their original bytes as item data
// beside the text shown, and LineText reads those back. Between BeginBatch and EndBatch the list
// does not repaint, except while ShowMessage or PumpMessages lets events run.
QString FromCp1252(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

Prompts::Icon PromptIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return Prompts::Icon::None;
        case MessageIcon::Warning:
            return Prompts::Icon::Warning;
        case MessageIcon::Information:
            return Prompts::Icon::Information;
        case MessageIcon::Error:
            return Prompts::Icon::Critical;
    }
    // Reached only by a value outside the enumerators, for which no icon is shown.
    return Prompts::Icon::None;
}

}  // namespace

// Everything is held by reference, so the widgets and the prompts have to outlive this object.
QtWindowServices::QtWindowServices(QWidget& window, QListWidget& list, QComboBox& history,
                                   QProgressBar& progress, Prompts& prompts)
    : window(window), list(list), history(history), progress(progress), prompts(prompts) {}

void QtWindowServices::AppendLine(std::string_view line) {
    auto* item = new QListWidgetItem(FromCp1252(line));
    // The exact bytes are kept, so that LineText needs no conversion back from the displayed text.
    item->setData(kBytesRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    list.addItem(item);
}

void QtWindowServices::ClearLines() {
    list.clear();
}

int QtWindowServices::LineCount() const {
    return list.count();
}

std::string QtWindowServices::LineText(int index) const {
    const QListWidgetItem* item = list.item(index);
    // item() gives null for an index outside the list, which reads as an empty line.
    if (item == nullptr)
        return {};
    return item->data(kBytesRole).toByteArray().toStdString();
}

void QtWindowServices::DeleteFirstLines(int count) {
    // Clamped to what is there: 500 asked of a list of 300 removes 300, and zero or less removes
    // nothing.
    count = std::min(count, list.count());
    // One removal of the whole block: taking the items one by one would shift
    // the rest of the list each time.
    if (count > 0)
        list.model()->removeRows(0, count);
}

std::vector<int> QtWindowServices::SelectedIndices() const {
    std::vector<int> indices;
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    indices.reserve(static_cast<std::size_t>(rows.size()));
    for (const QModelIndex& row : rows)
        indices.push_back(row.row());
    // The selection model reports rows in the order of its selection ranges, not from top to
    // bottom.
    std::sort(indices.begin(), indices.end());
    return indices;
}

int QtWindowServices::FindHistoryPrefix(std::string_view text) const {
    const QString prefix = FromCp1252(text);
    for (int i = 0; i < history.count(); ++i) {
        // Case is ignored and the first match from the top wins, so an empty text matches entry 0
        // of a history that is not empty.
        if (history.itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void QtWindowServices::AddHistory(std::string_view text) {
    const QString entry = FromCp1252(text);
    int position = 0;
    // Keeps the entries sorted without regard to case. The <= puts a new entry behind its equals:
    // "Boom" goes to position 2 in "appel", "boom", and duplicates are kept.
    while (position < history.count() &&
           QString::compare(history.itemText(position), entry, Qt::CaseInsensitive) <= 0) {
        ++position;
    }
    // A combo box makes its first entry current, which would replace what the
    // user typed; the history only grows behind the user's back.
    QLineEdit* edit = history.lineEdit();
    // Text and cursor have to be read before the insertion, which may change both.
    const QString typed = history.currentText();
    const int cursor = edit != nullptr ? edit->cursorPosition() : 0;
    history.insertItem(position, entry,
                       QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (edit != nullptr && edit->text() != typed) {
        // setText moves the cursor to the end, so its position is put back afterwards.
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
}

void QtWindowServices::SetProgressRange(int low, int high) {
    progress.setRange(low, high);
}

void QtWindowServices::SetProgressPosition(int position) {
    progress.setValue(position);
}

void QtWindowServices::SetTitle(std::string_view /*title*/) {
    // The window names its word-file set itself, by the set's name: the
    // engine's title, with the path of the file being read, is left out, as
    // a screen reader would read the whole path at every search.
}

void QtWindowServices::ShowMessage(std::string_view text, std::string_view caption,
                                   MessageIcon icon) {
    // The list behind the message box must paint while the box is up.
    if (inBatch)
        list.setUpdatesEnabled(true);
    std::string shown(text);
    if (messageDetail) {
        const std::string detail = messageDetail(text, caption);
        if (!detail.empty() && shown.find(detail) == std::string::npos)
            shown += '\n' + detail;
    }
    prompts.ShowMessage(&window, FromCp1252(shown), FromCp1252(caption), PromptIcon(icon));
    if (inBatch)
        list.setUpdatesEnabled(false);
}

void QtWindowServices::PumpMessages() {
    if (inBatch)
        list.setUpdatesEnabled(true);
    // Runs the handlers of pending input as well as repaints, so other methods here may be called
    // before this returns.
    QCoreApplication::processEvents();
    if (inBatch)
        list.setUpdatesEnabled(false);
}

void QtWindowServices::BeginBatch() {
    // A plain flag, not a counter: the first EndBatch ends the batch however often it was begun.
    inBatch = true;
    list.setUpdatesEnabled(false);
}

void QtWindowServices::EndBatch() {
    inBatch = false;
    list.setUpdatesEnabled(true);
}

}  // namespace lexikorn
