// SPDX-License-Identifier: GPL-3.0-or-later
// The window's making and its layout: the template's controls and the rows
// below them, placed for the dialog font and moved along as the window grows.
// What the controls do is in word_search_dlg_commands.cpp,
// word_search_dlg_search.cpp and word_search_dlg_state.cpp.
#include "word_search_dlg.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>

#include "anagrams/anagrams.h"
#include "button_groups.h"
#include "dialog_template.h"
#include "qt_window_services.h"
#include "status_announcer.h"
#include "status_line.h"
#include "word_search_app.h"
#include "word_search_dlg_controls.h"

namespace lexikorn {

using namespace search_dlg;

CWordSearchDlg::CWordSearchDlg(Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      prompts(prompts),
      ranking([this](const std::string& message) {
          this->prompts.ShowMessage(
              this,
              QString::fromLocal8Bit(message) +
                  QStringLiteral(".\nDe lijst wordt niet op gebruik gesorteerd."),
              QStringLiteral("Oei"), Prompts::Icon::Information);
      }),
      settingsPaths(SettingsFilePaths()),
      helpPath(HelpDocumentPath()) {
    setObjectName(QStringLiteral("CWordSearchDlg"));
    setWindowTitle(QStringLiteral("Lexikorn"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    const QSize templateSize = DialogUnitRect(font(), 0, 0, kTemplateWidth, kTemplateHeight).size();
    setMinimumSize(templateSize);
    resize(templateSize);

    UseButtonAccessibility(*this);
    BuildControls();
    BuildAnagramWords();
    BuildStatusRow();
    BuildClueRow();
    ranking.SetClueWarning([this](const std::string& message) {
        this->prompts.ShowMessage(
            this,
            FromCp1252(message) + QStringLiteral(".\nDe lijst staat niet in de volgorde van de "
                                                 "omschrijving."),
            QStringLiteral("Oei"), Prompts::Icon::Information);
    });
    new ButtonGroupKeys(*this);
    announcer = new StatusAnnouncer(this);
    services =
        std::make_unique<QtWindowServices>(*this, *resultList, *patternBox, *progressBar, prompts);
    session = std::make_unique<SearchSession>(*services);
    // A refused pattern's box says why, as the command line does.
    services->SetMessageDetail([this](std::string_view text, std::string_view caption) {
        if (caption != "Patroon fout" || text != ToCp1252(patternBox->currentText()))
            return std::string();
        return session->RefusalReason();
    });

    // Ranking by use is one step from the list, by mouse (its context menu)
    // and by keyboard (the shortcut works anywhere in the window).
    rankAction = new QAction(QStringLiteral("Op gebruik sorteren"), this);
    rankAction->setObjectName(QStringLiteral("rankByUse"));
    rankAction->setCheckable(true);
    rankAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    rankAction->setShortcutContext(Qt::WindowShortcut);
    rankAction->setToolTip(QStringLiteral("De meest gebruikte woorden eerst (Ctrl+G)"));
    addAction(rankAction);
    resultList->setContextMenuPolicy(Qt::ActionsContextMenu);
    resultList->addAction(rankAction);
    connect(rankAction, &QAction::triggered, this, [this](bool on) { OnRankByUse(on); });

    // Ordering by score sits beside it: the game's letter values, the best
    // word first; the two orders take turns.
    scoreAction = new QAction(QStringLiteral("Op &punten sorteren"), this);
    scoreAction->setObjectName(QStringLiteral("scoreByPoints"));
    scoreAction->setCheckable(true);
    scoreAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    scoreAction->setShortcutContext(Qt::WindowShortcut);
    scoreAction->setToolTip(
        QStringLiteral("Het woord met de meeste punten eerst, naar [spel] telling (Ctrl+T)"));
    addAction(scoreAction);
    resultList->addAction(scoreAction);
    resultList->setAccessibleDescription(
        QStringLiteral("Contextmenu of Ctrl+G: op gebruik sorteren; Ctrl+T: op punten sorteren"));
    connect(scoreAction, &QAction::triggered, this, [this](bool on) { OnScoreByPoints(on); });

    ConnectCommands();
    qApp->installEventFilter(this);
}

CWordSearchDlg::~CWordSearchDlg() {
    // qApp is null when the application object was destroyed before the dialog; there is nothing
    // to remove the filter from then.
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

// Replaces the whole list of layers with this one file. The settings are read once, at the first
// show, so a call after that has no effect on the window.
void CWordSearchDlg::SetSettingsPath(const QString& path) {
    settingsPaths = QStringList{path};
}

void CWordSearchDlg::SetSettingsPaths(const QStringList& paths) {
    settingsPaths = paths;
}

// Read again at each ShowHelp(), so this may be called at any time.
void CWordSearchDlg::SetHelpPath(const QString& path) {
    helpPath = path;
}

void CWordSearchDlg::SetStatePath(const QString& path) {
    statePath = path;
}

void CWordSearchDlg::BuildControls() {
    const QFont dialogFont = font();
    QWidget* previousTab = nullptr;
    QList<QWidget*> frames;
    QList<QWidget*> styled;
    // In template order: the order of the children, and of the Tab stops.
    for (const ControlSpec& item : TemplateControls()) {
        QWidget* widget = MakeControl(item, this);
        NameControl(item, *widget);
        widget->setGeometry(ControlRect(item, dialogFont, *widget));
        previousTab = SetFocusAndTab(item, *widget, previousTab);
        if (item.kind == Kind::GroupBox)
            frames.append(widget);
        if (DrawnWithTemplateStyle(item.kind))
            styled.append(widget);
    }
    patternBox = Control<QComboBox>(kIdPattern);
    resultList = Control<QListWidget>(kIdResultList);
    progressBar = Control<QProgressBar>(kIdProgress);
    // The frames are drawn behind the controls they frame.
    for (QWidget* frame : frames)
        frame->lower();
    UseTemplateStyle(styled);
    NameButtonGroups();
    SetLabelBuddies();
}

void CWordSearchDlg::UseTemplateStyle(const QList<QWidget*>& widgets) {
    // Made after the controls: the dialog deletes its children in the order
    // they came, so the style outlives the controls drawn with it.
    templateStyle = new TemplateStyle;
    templateStyle->setParent(this);
    for (QWidget* widget : widgets)
        widget->setStyle(templateStyle);
}

void CWordSearchDlg::NameButtonGroups() {
    // A button's number or word means little without its group: a screen
    // reader hears "Aantal tekens: 5", "Maximum aantal resultaten: 500".
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
        SetButtonContext(Control<QAbstractButton>(LengthButton(length)),
                         QStringLiteral("Aantal tekens"));
    for (int id : {kIdAllLengths, kIdNoLengths})
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Aantal tekens"));
    for (int id : kTypeIds)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Zoektype"));
    for (int id : kMaxButtons)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Maximum aantal resultaten"));
    for (int id : kSourceButtons)
        SetButtonContext(Control<QAbstractButton>(id), QStringLiteral("Woordbestand"));
}

void CWordSearchDlg::SetLabelBuddies() {
    findChild<QLabel*>(QStringLiteral("labelMet"))->setBuddy(Control<QLineEdit>(kIdWith));
    findChild<QLabel*>(QStringLiteral("labelZonder"))->setBuddy(Control<QLineEdit>(kIdWithout));
    // A screen reader names an edit by its label when it has one: a label of
    // one sign ("/") is named in full, as the edit is.
    for (const auto& [name, id] :
         {std::pair{"labelSlash", kIdSlashSet}, std::pair{"labelBackslash", kIdBackslashSet}}) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(name));
        auto* edit = Control<QLineEdit>(id);
        label->setBuddy(edit);
        label->setAccessibleName(edit->accessibleName());
    }
}

void CWordSearchDlg::BuildAnagramWords() {
    auto* label = new QLabel(QStringLiteral("Anagram in &woorden:"), this);
    label->setObjectName(QStringLiteral("labelWoorden"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFocusPolicy(Qt::NoFocus);

    anagramWords = new QSpinBox(this);
    anagramWords->setObjectName(QStringLiteral("spinWoorden"));
    anagramWords->setRange(1, kMaxAnagramWords);
    anagramWords->setValue(1);
    anagramWords->setAccessibleName(QStringLiteral("Anagram in woorden"));
    anagramWords->setAccessibleDescription(QStringLiteral(
        "1: Anagram zoekt losse woorden; 2 tot 6: Anagram zoekt anagrammen van zoveel woorden"));
    anagramWords->setToolTip(anagramWords->accessibleDescription());
    anagramWords->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(anagramWords);

    PlaceAnagramWords(QSize());
    // The last stop, as it is the lowest control of the left column.
    setTabOrder(Control<QLineEdit>(kIdBackslashSet), anagramWords);
}

void CWordSearchDlg::PlaceAnagramWords(QSize extra) {
    const QFont dialogFont = font();
    const Follow below{false, false, true, false};
    QRect box = DialogUnitRect(dialogFont, kAnagramWordsBox.x, kAnagramWordsBox.y,
                               kAnagramWordsBox.w, kAnagramWordsBox.h);
    // Its arrows need their height, which a small dialog font does not give
    // the row: it grows into the margins around the row, 2 dialog units up
    // and 4 down at most.
    const int up = DialogUnitRect(dialogFont, 0, 0, 0, 2).height();
    const int down = DialogUnitRect(dialogFont, 0, 0, 0, 4).height();
    const int grow = std::min(anagramWords->sizeHint().height() - box.height(), up + down);
    if (grow > 0)
        box.adjust(0, -std::min(grow / 2, up), 0, grow - std::min(grow / 2, up));
    // And its number its width: it grows to the left, into what the label's
    // text leaves free.
    auto* label = findChild<QLabel*>(QStringLiteral("labelWoorden"), Qt::FindDirectChildrenOnly);
    QRect labelRect = DialogUnitRect(dialogFont, kAnagramWordsLabel.x, kAnagramWordsLabel.y,
                                     kAnagramWordsLabel.w, kAnagramWordsLabel.h);
    const int textEnd = labelRect.left() + label->sizeHint().width() + 2;
    if (anagramWords->sizeHint().width() > box.width())
        box.setLeft(std::max(textEnd, box.right() + 1 - anagramWords->sizeHint().width()));
    labelRect.setRight(std::min(labelRect.right(), box.left() - 1));
    anagramWords->setGeometry(Followed(box, below, extra));
    label->setGeometry(Followed(labelRect, below, extra));
}

void CWordSearchDlg::FitToScreen() {
    // The screen under the cursor is the one PlaceNearCursor() puts the window on, so its room is
    // the one that counts. The window's own screen is taken when the cursor is on none.
    const QScreen* target = QGuiApplication::screenAt(QCursor::pos());
    if (target == nullptr)
        target = screen();
    if (target == nullptr)
        return;
    // The title bar and borders are the window manager's; before the window
    // is first shown they are unknown, so room is kept for a usual frame.
    const QMargins usualFrame(4, 32, 4, 4);
    // Before the first show geometry() and frameGeometry() are the same, which gives four margins
    // of 0; a top of 0 is below 32, and the usual frame replaces all four. A measured title bar of
    // 40 pixels would be kept, with the measured borders.
    QMargins frame(geometry().left() - frameGeometry().left(),
                   geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    if (frame.top() < usualFrame.top())
        frame = usualFrame;
    const QSize room = target->availableGeometry().marginsRemoved(frame).size();
    // Starts from DialogFont() and not from the font in use, so that a font made smaller for one
    // screen is not the starting point for the next fit.
    const QFont fitted = FitDialogFont(DialogFont(), QSize(kTemplateWidth, kTemplateHeight), room);
    if (fitted == font())
        return;
    // The new font must be in place before PlaceControls(), which measures its dialog units by
    // font().
    setFont(fitted);
    PlaceControls();
}

void CWordSearchDlg::PlaceControls() {
    const QFont dialogFont = font();
    const QSize smallest = DialogUnitRect(dialogFont, 0, 0, kTemplateWidth, kTemplateHeight).size();
    if (minimumSize() != smallest) {
        setMinimumSize(smallest);
        if (!isVisible())
            resize(smallest);
    }
    const QSize extra = (size() - smallest).expandedTo(QSize(0, 0));
    for (const ControlSpec& item : TemplateControls()) {
        const QString name =
            item.id != 0 ? QString::number(item.id) : QString::fromLatin1(item.name);
        if (auto* widget = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            widget->setGeometry(
                Followed(ControlRect(item, dialogFont, *widget), FollowOf(item), extra));
    }
    PlaceAnagramWords(extra);
    PlaceStatusRow(extra);
    PlaceClueRow(extra);
    MakeRoomForPattern();
    FitPatternBox();
}

void CWordSearchDlg::MakeRoomForPattern() {
    // The pattern box in the list's font: where the font is taller than the
    // template's line (a large font, a small or scaled screen), the rows
    // below it in the frame move down and the list gives up the room.
    patternBox->setFont(listFont);
    const int rowTop = Control<QWidget>(kIdMax100)->geometry().top();
    const int room = rowTop - patternBox->geometry().top() - 1;
    // Its frame and margins give way first, by up to 4 pixels (FitPatternBox).
    const int hint = patternBox->sizeHint().height();
    const int frame = hint - patternBox->fontMetrics().height();
    const int push = std::min(hint - std::min(frame, 4) - room, resultList->height() / 2);
    if (push <= 0)
        return;
    for (int id : {kIdMax100, kIdMax500, kIdMax1000, kIdMax15000, kIdCase, kIdCopy, kIdPrint,
                   kIdSort, kIdWithLength, kIdIjOneLetter, kIdProgress}) {
        QWidget* control = Control<QWidget>(id);
        control->move(control->pos() + QPoint(0, push));
    }
    for (QWidget* control : {static_cast<QWidget*>(clueLabel), static_cast<QWidget*>(clueBox)})
        control->move(control->pos() + QPoint(0, push));
    resultList->setGeometry(resultList->geometry().adjusted(0, push, 0, 0));
}

void CWordSearchDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (patternBox != nullptr && statusLine != nullptr)
        PlaceControls();
}

void CWordSearchDlg::BuildStatusRow() {
    statusLine = new StatusLine(this);
    // The action's switch in view, a command like the other check boxes.
    rankBox = new CommandButton<QCheckBox>(QStringLiteral("Op ge&bruik"), this);
    rankBox->setObjectName(QString::number(kIdRankByUse));
    rankBox->setAccessibleName(QStringLiteral("Op gebruik sorteren"));
    rankBox->setToolTip(QStringLiteral("De meest gebruikte woorden eerst (Alt+B, Ctrl+G)"));
    rankBox->setAccessibleDescription(rankBox->toolTip());
    rankBox->setFocusPolicy(Qt::StrongFocus);
    rankBox->setStyle(templateStyle);
    // Right after the list it orders.
    setTabOrder(Control<QWidget>(kIdResultList), rankBox);

    // The rack of a Volgorde search: its letters fill the board's open
    // squares. Every letter of its caption is another control's Alt key, so
    // Alt+X reaches it.
    rackLabel = new QLabel(QStringLiteral("Letterbak:"), this);
    rackLabel->setObjectName(QStringLiteral("labelLetterbak"));
    rackLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rackEdit = new QLineEdit(this);
    rackEdit->setObjectName(QString::number(kIdRack));
    rackEdit->setValidator(new UpperCaseValidator(rackEdit));
    rackEdit->setMaxLength(kMaxRackLength);
    rackEdit->setAccessibleName(QStringLiteral("Letterbak"));
    rackEdit->setToolTip(QStringLiteral(
        "Volgorde: de letters van je rek vullen de open vakjes van het patroon (het bord); "
        "? is een blanco (Alt+X)"));
    rackEdit->setAccessibleDescription(rackEdit->toolTip());
    rackLabel->setBuddy(rackEdit);
    auto* rackKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
    connect(rackKey, &QShortcut::activated, this, [this] {
        rackEdit->setFocus(Qt::ShortcutFocusReason);
        rackEdit->selectAll();
    });
    setTabOrder(rankBox, rackEdit);
    PlaceStatusRow(QSize());
}

void CWordSearchDlg::PlaceStatusRow(QSize extra) {
    const QFont dialogFont = font();
    statusLine->setGeometry(Followed(
        DialogUnitRect(dialogFont, kStatusLine.x, kStatusLine.y, kStatusLine.w, kStatusLine.h),
        {false, true, true, false}, extra));
    rankBox->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRankBox.x, kRankBox.y, kRankBox.w, kRankBox.h),
                 {true, false, true, false}, extra));
    rackLabel->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRackLabel.x, kRackLabel.y, kRackLabel.w, kRackLabel.h),
                 {true, false, true, false}, extra));
    rackEdit->setGeometry(
        Followed(DialogUnitRect(dialogFont, kRackBox.x, kRackBox.y, kRackBox.w, kRackBox.h),
                 {true, false, true, false}, extra));
}

void CWordSearchDlg::BuildClueRow() {
    // Every letter of "Omschrijving" answers another control already: Alt+Y
    // (the IJ of "schrijving" as it was once written) reaches the box.
    clueLabel = new QLabel(QStringLiteral("Omschrijving:"), this);
    clueLabel->setObjectName(QStringLiteral("labelOmschrijving"));
    clueBox = new QLineEdit(this);
    clueBox->setObjectName(QString::number(kIdClue));
    clueBox->setAccessibleName(QStringLiteral("Omschrijving"));
    clueBox->setToolTip(QStringLiteral(
        "De woorden die dit betekenen eerst bij Ga zoeken, de nauwst verwante eerst (Alt+Y)"));
    clueBox->setAccessibleDescription(clueBox->toolTip());
    clueBox->setMaxLength(kMaxPatternLength);
    clueBox->setClearButtonEnabled(true);
    clueLabel->setBuddy(clueBox);
    auto* reach = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Y), this);
    connect(reach, &QShortcut::activated, clueBox, [this] {
        clueBox->setFocus(Qt::ShortcutFocusReason);
        clueBox->selectAll();
    });
    // Enter in the box searches, as in the pattern box.
    connect(clueBox, &QLineEdit::returnPressed, this, [this] { OnSearch(); });
    // Right after the pattern it goes with.
    setTabOrder(patternBox, clueBox);
    PlaceClueRow(QSize());
}

void CWordSearchDlg::PlaceClueRow(QSize extra) {
    const QFont dialogFont = font();
    clueLabel->setGeometry(
        DialogUnitRect(dialogFont, kClueLabel.x, kClueLabel.y, kClueLabel.w, kClueLabel.h));
    // As wide as the list, as the pattern box is.
    clueBox->setGeometry(
        Followed(DialogUnitRect(dialogFont, kClueBox.x, kClueBox.y, kClueBox.w, kClueBox.h),
                 {false, true, false, false}, extra));
}

void CWordSearchDlg::FitPatternBox() {
    // The pattern box is as tall as its font asks, but no taller than the room
    // above the next row: the template gives it one line of the dialog font.
    QRect rect = patternBox->geometry();
    // Begins with all the space down to the bottom of the window and shrinks to the nearest
    // control that lies lower and shares some columns with the box.
    int room = height() - rect.top();
    for (QWidget* other : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isHidden() and not isVisible(): before the window is shown no child is visible yet,
        // while isHidden() is true just for those hidden on purpose. Group boxes are left out
        // because the pattern box lies inside one.
        if (other == patternBox || other->isHidden() || qobject_cast<QGroupBox*>(other) != nullptr)
            continue;
        const QRect below = other->geometry();
        if (below.top() > rect.top() && below.left() <= rect.right() &&
            below.right() >= rect.left()) {
            // One pixel stays free between the rows: a box at 40 with the next row at 74 has 74 -
            // 40 - 1 = 33 pixels.
            room = std::min(room, below.top() - rect.top() - 1);
        }
    }
    // Its frame and margins give way first; a font too tall for the room
    // itself is shown smaller here, as the list keeps it.
    QFont font = listFont;
    // What the box adds around its text, measured with the font it has now. No more than 4 pixels
    // of it are held back from the text: with a room of 33 and a frame of 10, the text may take 33
    // - 4 = 29.
    const int frame = patternBox->sizeHint().height() - patternBox->fontMetrics().height();
    const int textRoom = room - std::min(frame, 4);
    // Starts from listFont at each call, so the box regains its full font when there is room
    // again. QFontInfo gives the real pixel size even for a font set in points, where
    // QFont::pixelSize() would be -1. The stop at 6 pixels ends the loop when nothing fits.
    while (QFontMetrics(font).height() > textRoom && QFontInfo(font).pixelSize() > 6)
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
    if (font != patternBox->font())
        patternBox->setFont(font);
    // The size hint is asked again here, since the font may just have changed.
    rect.setHeight(std::min(patternBox->sizeHint().height(), room));
    patternBox->setGeometry(rect);
}

void CWordSearchDlg::ApplyListFont() {
    resultList->setFont(listFont);
    patternBox->setFont(listFont);
    // The pattern box grows or shrinks with its font; it keeps its place.
    FitPatternBox();
}

void CWordSearchDlg::PlaceNearCursor() {
    QPoint topLeft = QCursor::pos() - QPoint(width() / 2, height() / 2);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        // With a work area of 0 to 1919, a window 800 wide and the cursor at 1800, the centred
        // left edge of 1400 is pulled back to 1919 - 800 = 1119. A window wider than the area
        // would make the upper bound smaller than the lower, which std::clamp() does not allow;
        // max() lifts it, and the window starts at the left edge. The height works the same way.
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
}

}  // namespace lexikorn
