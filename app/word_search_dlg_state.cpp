// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells of itself (its title, the line under the list, what
// is read out) and the state it keeps between starts.
#include "word_search_dlg.h"

#include <algorithm>
#include <span>
#include <utility>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "qt_window_services.h"
#include "status_announcer.h"
#include "status_line.h"
#include "word_search_dlg_controls.h"

namespace lexikorn {

using namespace search_dlg;

// ---------------------------------------------------------------------------
// What the window tells of itself: its title, the status line, what is read out

void CWordSearchDlg::ShowBaseInTitle() {
    // The set by its name, never its path: a title is read out whole, and a
    // path tells the user nothing the buttons do not.
    QString title = QStringLiteral("Lexikorn - ") + CurrentSetName();
    if (session->Settings().ijSquare)
        title += QStringLiteral(" (IJ in één vakje)");
    setWindowTitle(title);
}

QString CWordSearchDlg::CurrentSetName() const {
    for (std::size_t i = 0; i < std::size(kSourceButtons); ++i) {
        if (Control<QAbstractButton>(kSourceButtons[i])->isChecked())
            return FromCp1252(sources[static_cast<std::size_t>(i)].caption)
                .remove(QLatin1Char('&'));
    }
    return BaseNameOf(session->Settings().base);
}

QString CWordSearchDlg::ListStatus() const {
    const int lines = services->LineCount();
    return lines > 0 ? FromCp1252(services->LineText(lines - 1)) : QString();
}

void CWordSearchDlg::ShowListState() {
    statusLine->SetStatus(ListStatus());
    static const char* const orders[] = {"Oplopend", "Aflopend", "Achterstevoren oplopend",
                                         "Achterstevoren aflopend"};
    QString order;
    if (orderInForce >= 0)
        order = QString::fromLatin1(orders[orderInForce]);
    else if (ranking.ScoreOn() && services->LineCount() > 0)
        order = QStringLiteral("Op punten");
    else if (!ranking.On() && services->LineCount() > 0)
        order = QStringLiteral("Ongesorteerd");
    statusLine->SetOrder(order);
    statusLine->SetRanked(ranking.On());
}

void CWordSearchDlg::AnnounceOutcome(const QString& said) {
    QAccessibleTableModelChangeEvent changed(resultList,
                                             QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&changed);
    ShowListState();
    const QString text = said.isNull() ? ListStatus() : said;
    if (!text.isEmpty())
        announcer->Announce(text);
}

void CWordSearchDlg::Note(const QString& note) {
    // Beside what the list holds, which stays in view.
    const QString status = ListStatus();
    statusLine->SetStatus(status.isEmpty() ? note : status + QStringLiteral(" \u2014 ") + note);
    announcer->Announce(note);
}

// ---------------------------------------------------------------------------
// The state kept between starts

QStringList CWordSearchDlg::HistoryEntries() const {
    QStringList entries;
    for (int i = 0; i < patternBox->count(); ++i)
        entries << patternBox->itemText(i);
    return entries;
}

void CWordSearchDlg::NoteRecentPattern(const QStringList& before) {
    // A new entry is the pattern as the history keeps it (in capitals, an
    // enumeration written out); else the typed pattern was there already.
    QString used;
    for (int i = 0; i < patternBox->count() && used.isEmpty(); ++i) {
        if (!before.contains(patternBox->itemText(i)))
            used = patternBox->itemText(i);
    }
    if (used.isEmpty()) {
        const QString typed = patternText.toUpper();
        if (before.contains(typed))
            used = typed;
    }
    if (used.isEmpty())
        return;
    recentPatterns.removeAll(used);
    recentPatterns.prepend(used);
    while (recentPatterns.size() > WindowState::kMaxHistory)
        recentPatterns.removeLast();
}

WindowState CWordSearchDlg::CaptureState() const {
    WindowState state;
    state.maximized = isMaximized();
    state.geometry = state.maximized ? normalGeometry() : geometry();
    const auto checkedPosition = [this](std::span<const int> ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (Control<QAbstractButton>(ids[i])->isChecked())
                return static_cast<int>(i);
        }
        return -1;
    };
    state.typePosition = std::max(0, checkedPosition(kTypeIds));
    state.maxPosition = std::max(0, checkedPosition(kMaxButtons));
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        state.lengths[static_cast<std::size_t>(length)] =
            Control<QAbstractButton>(LengthButton(length))->isChecked();
    }
    state.source = checkedPosition(kSourceButtons) + 1;
    if (state.source == 0)
        state.chosenBase = QFile::decodeName(QByteArray::fromStdString(session->Settings().base));
    state.upperCase = session->Settings().upperCaseOutput;
    state.withLength = session->Settings().withLength;
    state.ijAsOneLetter = session->Settings().ijAsOneLetter;
    state.ijSquare = session->Settings().ijSquare;
    state.rankByUse = ranking.On();
    state.anagramWords = anagramWords->value();
    state.anagramMinus = std::max(1, session->Settings().anagramMinusCount);
    state.slashSet = Control<QLineEdit>(kIdSlashSet)->text();
    state.backslashSet = Control<QLineEdit>(kIdBackslashSet)->text();
    state.font = listFont.toString();
    // The history in the order of use; entries the window cannot tell the
    // age of (none, today) after them.
    state.history = recentPatterns;
    return state;
}

void CWordSearchDlg::ApplyState(const WindowState& state) {
    CheckOnly(kTypeIds, state.typePosition);
    CheckOnly(kMaxButtons, state.maxPosition);
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), state.lengths[static_cast<std::size_t>(length)]);
    if (state.source >= 1) {
        SelectSource(state.source);
    } else if (!state.chosenBase.isEmpty()) {
        session->SetBase(QFile::encodeName(state.chosenBase).toStdString());
        SetSourcePressed(0);
        ShowBaseInTitle();
    }
    if (session->Settings().upperCaseOutput != state.upperCase)
        OnToggleCase();
    if (session->Settings().withLength != state.withLength)
        OnToggleWithLength();
    if (session->Settings().ijAsOneLetter != state.ijAsOneLetter)
        OnToggleIJ();
    session->SetIjSquare(state.ijSquare);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    ShowBaseInTitle();
    ranking.SetOn(state.rankByUse);
    rankAction->setChecked(ranking.On());
    SetChecked(kIdRankByUse, ranking.On());
    anagramWords->setValue(state.anagramWords);
    // The count moves on at each press of "Anagram-1"; a first press gives 1.
    if (state.anagramMinus > 1) {
        while (session->Settings().anagramMinusCount != state.anagramMinus)
            session->OnAnagramMinus();
        auto* button = Control<QPushButton>(kIdAnagramMinus);
        button->setText(QStringLiteral("Anagram-%1").arg(state.anagramMinus));
        button->setAccessibleName(button->text());
    }
    slashSet = state.slashSet;
    backslashSet = state.backslashSet;
    for (const auto& [id, text] :
         {std::pair{kIdSlashSet, slashSet}, std::pair{kIdBackslashSet, backslashSet}}) {
        Control<QLineEdit>(id)->setText(text);
        Control<QLineEdit>(id)->setCursorPosition(0);
    }
    if (QFont font; !state.font.isEmpty() && font.fromString(state.font)) {
        listFont = font;
        ApplyListFont();
    }
    // The box's list stays sorted; the order of use is kept beside it.
    for (auto entry = state.history.crbegin(); entry != state.history.crend(); ++entry) {
        if (!HistoryEntries().contains(*entry))
            services->AddHistory(ToCp1252(*entry));
    }
    recentPatterns = state.history;
}

void CWordSearchDlg::ApplyGeometry(const WindowState& state) {
    if (state.geometry.isEmpty())
        return;
    // Kept on a screen of today: a screen gone since puts it on the nearest.
    const QScreen* target = QGuiApplication::screenAt(state.geometry.center());
    if (target == nullptr)
        target = screen();
    QRect rect = state.geometry;
    if (target != nullptr) {
        const QRect area = target->availableGeometry();
        rect.setSize(rect.size().boundedTo(area.size()).expandedTo(minimumSize()));
        rect.moveLeft(std::clamp(rect.left(), area.left(),
                                 std::max(area.left(), area.right() - rect.width())));
        rect.moveTop(std::clamp(rect.top(), area.top(),
                                std::max(area.top(), area.bottom() - rect.height())));
    }
    setGeometry(
        QRect(rect.topLeft(), rect.size().expandedTo(minimumSize()).boundedTo(maximumSize())));
    if (state.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CWordSearchDlg::done(int result) {
    if (!statePath.isEmpty() && initialised)
        SaveWindowState(statePath, CaptureState());
    QDialog::done(result);
}

}  // namespace lexikorn
