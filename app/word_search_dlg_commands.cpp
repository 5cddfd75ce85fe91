// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands that leave the result list alone: the one entry of
// every button, the start, the data exchange, the switches, the word-file
// sources, the keys and the end.
#include "word_search_dlg.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "status_announcer.h"
#include "tip_dlg.h"
#include "word_search_dlg_controls.h"

namespace lexikorn {

using namespace search_dlg;

// ---------------------------------------------------------------------------
// Commands: every way of pressing a button ends in OnCommand

void CWordSearchDlg::ConnectCommands() {
    for (QAbstractButton* button :
         findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool numbered = false;
        const int id = button->objectName().toInt(&numbered);
        if (!numbered)
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this,
                    [this, id](bool checked) { OnToggledOutside(id, checked); });
        }
    }
}

void CWordSearchDlg::OnToggledOutside(int id, bool checked) {
    // A click leaves the state to OnCommand, and so do the program's own
    // changes: a change seen here came from outside (an accessibility Toggle,
    // toggle() or setChecked()).
    if (changingChecks)
        return;
    SetChecked(id, !checked);
    OnCommand(id);
}

void CWordSearchDlg::OnCommand(int id) {
    if (const int position = PositionOf(kTypeIds, id); position >= 0) {
        CheckOnly(kTypeIds, position);
        if (id == kIdAnagramMinus)
            OnAnagramMinus();
        return;
    }
    if (const int position = PositionOf(kMaxButtons, id); position >= 0) {
        CheckOnly(kMaxButtons, position);
        return;
    }
    if (const int position = PositionOf(kSourceButtons, id); position >= 0) {
        SelectSource(position + 1);
        return;
    }
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        if (id == LengthButton(length)) {
            SetChecked(id, !Control<QAbstractButton>(id)->isChecked());
            return;
        }
    }
    if (id == kIdIjSquare) {
        OnToggleIJSquare();
        return;
    }
    if (id == kIdRankByUse) {
        OnRankByUse(!ranking.On());
        return;
    }
    using Handler = void (CWordSearchDlg::*)();
    static constexpr std::pair<int, Handler> handlers[] = {
        {kIdAllLengths, &CWordSearchDlg::OnSelectAll},
        {kIdNoLengths, &CWordSearchDlg::OnSelectNone},
        {kIdSearch, &CWordSearchDlg::OnSearch},
        {kIdChooseFile, &CWordSearchDlg::OnChooseFile},
        {kIdWriteResult, &CWordSearchDlg::OnWriteResult},
        {kIdHelp, &CWordSearchDlg::ShowHelp},
        {kIdInterrupt, &CWordSearchDlg::OnInterrupt},
        {kIdFont, &CWordSearchDlg::OnChooseFont},
        {kIdSearchWithin, &CWordSearchDlg::OnSearchWithin},
        {kIdCopy, &CWordSearchDlg::OnCopy},
        {kIdCase, &CWordSearchDlg::OnToggleCase},
        {kIdPrint, &CWordSearchDlg::OnPrint},
        {kIdSort, &CWordSearchDlg::OnSort},
        {kIdWithLength, &CWordSearchDlg::OnToggleWithLength},
        {kIdFocus, &CWordSearchDlg::OnFocusPattern},
        {kIdIjOneLetter, &CWordSearchDlg::OnToggleIJ},
        {kIdRestore, &CWordSearchDlg::OnRestore},
        {kIdEnd, &CWordSearchDlg::accept},
    };
    for (const auto& [handlerId, handler] : handlers) {
        if (handlerId == id) {
            (this->*handler)();
            return;
        }
    }
}

void CWordSearchDlg::SetChecked(int id, bool checked) {
    const bool outer = changingChecks;
    changingChecks = true;
    Control<QAbstractButton>(id)->setChecked(checked);
    changingChecks = outer;
}

void CWordSearchDlg::CheckOnly(std::span<const int> ids, int position) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        SetChecked(ids[i], static_cast<int>(i) == position);
}

// ---------------------------------------------------------------------------
// Start-up

void CWordSearchDlg::setVisible(bool visible) {
    if (visible && !initialised)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void CWordSearchDlg::OnInitDialog() {
    if (initialised)
        return;
    initialised = true;

    DoDataExchange(false);

    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        const QString file = QStringLiteral(":/lexikorn/lexikorn-%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull())
        setWindowIcon(icon);

    OnSelectAll();
    CheckOnly(kTypeIds, 0);     // "Volgorde"
    CheckOnly(kMaxButtons, 0);  // "100"
    LoadSettings();

    listFont = QFont(fontFace);
    listFont.setPixelSize(17);
    listFont.setWeight(QFont::Normal);
    listFont.setItalic(false);
    listFont.setUnderline(false);
    listFont.setStrikeOut(false);
    // The classic fixed face is seldom installed; its stand-in must be fixed-pitch too.
    if (fontFace.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) == 0) {
        listFont.setStyleHint(QFont::TypeWriter);
    }
    ApplyListFont();
    OnFocusPattern();

    SetChecked(kIdIjOneLetter, session->Settings().ijAsOneLetter);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    Control<QPushButton>(kIdIjSquare)
        ->setToolTip(
            QStringLiteral("IJ telt als één letter, zoals in één vakje van een kruiswoordpuzzel"));
    std::optional<WindowState> restoredState;
    if (!statePath.isEmpty())
        restoredState = LoadWindowState(statePath);
    if (restoredState)
        ApplyState(*restoredState);
    if (session->Settings().ijSquare)
        ShowBaseInTitle();
    FitToScreen();
    PlaceNearCursor();
    if (restoredState)
        ApplyGeometry(*restoredState);
}

void CWordSearchDlg::LoadSettings() {
    std::vector<std::string> layers;
    for (const QString& path : settingsPaths)
        layers.push_back(QFile::encodeName(path).toStdString());
    const Settings settings = lexikorn::LoadSettings(layers);
    if (!settings.message.empty()) {
        // The message names the settings file by its path, as the file system spells it.
        prompts.ShowMessage(this, QString::fromLocal8Bit(settings.message.c_str()),
                            QStringLiteral("Oei"), Prompts::Icon::None);
    }
    sources = settings.sources;
    fontFace = FromCp1252(settings.fontFace);
    session->SetIjSquare(settings.ijSquare);
    session->SetBase(sources[0].path);
    SetSourcePressed(1);
    ranking.SetScoreGame(settings.scoreGame);
    for (std::size_t i = 0; i < std::size(kSourceButtons); ++i) {
        auto* button = Control<QPushButton>(kSourceButtons[i]);
        const QString caption = FromCp1252(sources[static_cast<std::size_t>(i)].caption);
        button->setText(caption);
        button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        // A source without a set cannot be chosen; the button says why.
        const bool set = !sources[static_cast<std::size_t>(i)].path.empty();
        button->setEnabled(set);
        const QString why = set ? QString()
                                : QStringLiteral(
                                      "Geen woordbestand: lexikorn.ini noemt in [bestand] geen set "
                                      "voor deze knop (de %1e sleutel)")
                                      .arg(i + 1);
        button->setToolTip(why);
        button->setAccessibleDescription(why);
    }
}

// ---------------------------------------------------------------------------
// Data exchange

bool CWordSearchDlg::DoDataExchange(bool save) {
    auto* withoutEdit = Control<QLineEdit>(kIdWithout);
    auto* withEdit = Control<QLineEdit>(kIdWith);
    auto* slashEdit = Control<QLineEdit>(kIdSlashSet);
    auto* backslashEdit = Control<QLineEdit>(kIdBackslashSet);
    if (save) {
        patternText = patternBox->currentText();
        if (patternText.toUcs4().size() > kMaxPatternLength) {
            prompts.ShowMessage(
                this, QStringLiteral("Typ niet meer dan %1 tekens.").arg(kMaxPatternLength),
                QStringLiteral("Lexikorn"), Prompts::Icon::Warning);
            OnFocusPattern();
            return false;
        }
        const auto checkedPosition = [this](std::span<const int> ids) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (Control<QAbstractButton>(ids[i])->isChecked())
                    return static_cast<int>(i);
            }
            return -1;
        };
        typeIndex = checkedPosition(kTypeIds);
        maxIndex = checkedPosition(kMaxButtons);
        withoutLetters = withoutEdit->text();
        withLetters = withEdit->text();
        slashSet = slashEdit->text();
        backslashSet = backslashEdit->text();
    } else {
        patternBox->setEditText(patternText);
        CheckOnly(kTypeIds, typeIndex);
        CheckOnly(kMaxButtons, maxIndex);
        withoutEdit->setText(withoutLetters);
        withEdit->setText(withLetters);
        slashEdit->setText(slashSet);
        backslashEdit->setText(backslashSet);
        // A box shows its text from the first letter, not scrolled to the caret.
        for (QLineEdit* edit : {withoutEdit, withEdit, slashEdit, backslashEdit})
            edit->setCursorPosition(0);
    }
    return true;
}

SearchSettings CWordSearchDlg::GatherOptions() const {
    // The switches and the set as the session keeps them, the boxes as they stand.
    SearchSettings options = session->Settings();
    options.patternText = ToCp1252(patternText);
    // The buttons themselves decide, as they stand now; none checked is Volgorde.
    options.type = SearchType::Sequence;
    for (const TypeButton& button : kTypeButtons) {
        if (Control<QAbstractButton>(button.id)->isChecked())
            options.type = button.type;
    }
    options.maxResults = 100;
    for (int i = 0; i < 4; ++i) {
        if (Control<QAbstractButton>(kMaxButtons[i])->isChecked())
            options.maxResults = kMaxValues[i];
    }
    options.withLetters = ToCp1252(withLetters);
    options.withoutLetters = ToCp1252(withoutLetters);
    options.slashSet = ToCp1252(slashSet);
    options.backslashSet = ToCp1252(backslashSet);
    options.rack =
        options.type == SearchType::Sequence ? ToCp1252(rackEdit->text()) : std::string();
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        options.lengthSelected[static_cast<std::size_t>(length)] =
            Control<QAbstractButton>(LengthButton(length))->isChecked();
    }
    return options;
}

// ---------------------------------------------------------------------------
// Switches

void CWordSearchDlg::OnInterrupt() {
    session->OnInterrupt();
}

void CWordSearchDlg::OnToggleCase() {
    session->OnToggleCase();
    auto* button = Control<QPushButton>(kIdCase);
    // Alt+H and Alt+L: no letter of "Hoofd" is free in the window.
    button->setText(session->Settings().upperCaseOutput ? QStringLiteral("&Hoofd")
                                                        : QStringLiteral("K&lein"));
    button->setAccessibleName(QString(button->text()).remove(QLatin1Char('&')));
    announcer->Announce(button->accessibleName());
}

void CWordSearchDlg::OnToggleWithLength() {
    session->OnToggleWithLength();
    SetChecked(kIdWithLength, session->Settings().withLength);
}

void CWordSearchDlg::OnToggleIJ() {
    session->OnToggleIJ();
    SetChecked(kIdIjOneLetter, session->Settings().ijAsOneLetter);
}

void CWordSearchDlg::OnToggleIJSquare() {
    // A running scan has chosen its files and read its pattern already.
    if (session->IsSearching()) {
        SetChecked(kIdIjSquare, session->Settings().ijSquare);
        return;
    }
    session->SetIjSquare(!session->Settings().ijSquare);
    SetChecked(kIdIjSquare, session->Settings().ijSquare);
    ShowBaseInTitle();
}

void CWordSearchDlg::OnAnagramMinus() {
    const int count = session->OnAnagramMinus();
    auto* button = Control<QPushButton>(kIdAnagramMinus);
    button->setText(QStringLiteral("Anagram-%1").arg(count));
    button->setAccessibleName(button->text());
}

// ---------------------------------------------------------------------------
// Word lengths, focus, font, help

void CWordSearchDlg::OnSelectAll() {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), true);
}

void CWordSearchDlg::OnSelectNone() {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetChecked(LengthButton(length), false);
}

void CWordSearchDlg::OnFocusPattern() {
    patternBox->setFocus(Qt::OtherFocusReason);
}

void CWordSearchDlg::OnChooseFont() {
    // Opened on the face the list really shows (the settings' face may have
    // a stand-in), so that a change of size alone keeps it.
    const QFont shown = FontAsShown(resultList->font());
    const std::optional<QFont> chosen = prompts.ChooseFont(this, shown);
    if (!chosen)
        return;
    // Confirmed unchanged: the list keeps its font to the pixel.
    if (*chosen == shown)
        return;
    listFont = *chosen;
    ApplyListFont();
}

void CWordSearchDlg::ShowHelp() {
    if (helpWindow == nullptr) {
        helpWindow = new QDialog(this);
        helpWindow->setObjectName(QStringLiteral("helpWindow"));
        helpWindow->setWindowTitle(QStringLiteral("Lexikorn - Hulp"));
        helpWindow->setAccessibleName(QStringLiteral("Hulp"));
        auto* layout = new QVBoxLayout(helpWindow);
        helpBrowser = new QTextBrowser(helpWindow);
        helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
        helpBrowser->setAccessibleName(QStringLiteral("Hulptekst"));
        helpBrowser->setOpenExternalLinks(true);
        layout->addWidget(helpBrowser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, helpWindow);
        buttons->setObjectName(QStringLiteral("helpButtons"));
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Sluiten"));
        // The tip of the day at any time, not only at the start.
        QPushButton* tip =
            buttons->addButton(QStringLiteral("&Tip van de dag..."), QDialogButtonBox::ActionRole);
        tip->setObjectName(QStringLiteral("helpTipButton"));
        tip->setAccessibleName(QStringLiteral("Tip van de dag"));
        connect(tip, &QPushButton::clicked, this, &CWordSearchDlg::ShowTipOfTheDay);
        connect(buttons, &QDialogButtonBox::rejected, helpWindow.data(), &QDialog::close);
        layout->addWidget(buttons);
        helpWindow->resize(720, 600);
    }
    const QFileInfo document(helpPath);
    if (document.isFile() && document.isReadable()) {
        helpBrowser->setSource(QUrl::fromLocalFile(document.absoluteFilePath()));
    } else {
        helpBrowser->setHtml(
            QStringLiteral("<h2>Hulp niet gevonden</h2><p>Het hulpdocument <b>%1</b> is niet "
                           "gevonden. Het hoort naast het programma te staan.</p>")
                .arg(helpPath.toHtmlEscaped()));
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

void CWordSearchDlg::ShowTipOfTheDay() {
    // As at the start: the next tip, and the check box that decides the starts.
    CTipDlg tip(prompts, helpWindow != nullptr ? helpWindow.data() : static_cast<QWidget*>(this));
    tip.exec();
}

// ---------------------------------------------------------------------------
// Word-file sources

void CWordSearchDlg::SetSourcePressed(int source) {
    CheckOnly(kSourceButtons, source - 1);
}

void CWordSearchDlg::SelectSource(int source) {
    if (source < 1 || source > static_cast<int>(std::size(kSourceButtons)))
        return;
    // However it was pressed: a source without a set is not chosen.
    if (!Control<QAbstractButton>(kSourceButtons[source - 1])->isEnabled())
        return;
    // The scan builds its file names from the current base as it goes.
    if (session->IsSearching())
        return;
    session->SetBase(sources[static_cast<std::size_t>(source - 1)].path);
    SetSourcePressed(source);
    ShowBaseInTitle();
}

void CWordSearchDlg::OnChooseFile() {
    if (session->IsSearching())
        return;
    const std::optional<QString> chosen = prompts.GetOpenFileName(
        this, QFile::decodeName(QByteArray::fromStdString(session->Settings().base)),
        {QStringLiteral("woordbestand (*.doc)"), QStringLiteral("Alle bestanden (*.*)")},
        QStringLiteral("doc"));
    // Cancelled: the base stays as the title and the pressed button show it.
    if (!chosen)
        return;
    session->SetBase(BaseFromWordFile(QFile::encodeName(*chosen).toStdString()));
    SetSourcePressed(0);
    ShowBaseInTitle();
}

// ---------------------------------------------------------------------------
// Keys and the end

bool CWordSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // The focus goes to the pattern box; the key itself goes on to the
        // control it was meant for, and never closes the window.
        OnFocusPattern();
        return false;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        OnFocusPattern();
        return false;
    }
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return true;
    }
    if (watched == resultList && key->key() == Qt::Key_F10 &&
        key->modifiers() == Qt::ShiftModifier) {
        // The desktop's other key for the context menu, beside the Menu key.
        const QModelIndex current = resultList->currentIndex();
        const QPoint at = current.isValid() ? resultList->visualRect(current).center()
                                            : QPoint(resultList->viewport()->width() / 2, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at,
                               resultList->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(resultList, &menu);
        return true;
    }
    if (watched == resultList && key->matches(QKeySequence::Copy)) {
        OnCopy();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CWordSearchDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CWordSearchDlg::accept() {
    if (session->IsSearching()) {
        session->OnInterrupt();
        pendingClose = PendingClose::Accept;
        return;
    }
    if (!DoDataExchange(true))
        return;
    QDialog::accept();
}

void CWordSearchDlg::reject() {
    if (session->IsSearching()) {
        session->OnInterrupt();
        pendingClose = PendingClose::Reject;
        return;
    }
    QDialog::reject();
}

}  // namespace lexikorn
