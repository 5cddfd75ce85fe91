// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, driven through its controls by objectName, with every modal
// question answered by a double. Runs on the offscreen platform.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "button_groups.h"
#include "clue/clue_file.h"
#include "dialog_template.h"
#include "fixture.h"
#include "rank/count_table.h"
#include "word_search_dlg.h"

using lexikorn::CWordSearchDlg;
using lexikorn::Prompts;
namespace fixture = lexikorn::testing;

namespace {

// Records what the window asks and answers from fields that the test has filled in. An unset
// answer means that the user cancelled. Answers are not used up: they hold for all later calls
// until the test changes them, and the recorded calls pile up in order.
class FakePrompts : public Prompts {
  public:
    struct Message {
        QString text;
        QString caption;
        Icon icon;
    };

    // Returns at once, so a message never blocks the test. The window sees the same as after a
    // user's confirmation, and the test inspects the text, caption and icon afterwards.
    void ShowMessage(QWidget*, const QString& text, const QString& caption, Icon icon) override {
        messages.push_back({text, caption, icon});
    }
    std::optional<QString> GetOpenFileName(QWidget*, const QString& initialPath,
                                           const QStringList& filters,
                                           const QString& defaultSuffix) override {
        // The call is recorded before the answer is given, so a cancelled dialog is counted too.
        openCalls.push_back({initialPath, filters, defaultSuffix});
        return openAnswer;
    }
    std::optional<QString> GetSaveFileName(QWidget*, const QString& proposedPath,
                                           const QStringList& filters,
                                           const QString& defaultSuffix) override {
        saveCalls.push_back({proposedPath, filters, defaultSuffix});
        return saveAnswer;
    }
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) override {
        // The font offered to the dialog is kept apart from the answer, because a test may want to
        // check what the dialog would have opened on. A callback in fontDialog takes precedence
        // over fontAnswer, so it must be cleared before fontAnswer has any effect.
        fontAsked = current;
        if (fontDialog)
            return fontDialog(parent, current);
        return fontAnswer;
    }
    bool ChoosePrinter(QWidget*, QPrinter& printer) override {
        ++printerCalls;
        // The callback gets the window's own printer and may set it up, for example to write a PDF
        // file. Without a callback the answer is false, which stands for a cancelled dialog.
        return printerAnswer ? printerAnswer(printer) : false;
    }

    // Used for opening and for saving alike: "path" is the initial path in the one case and the
    // proposed path in the other.
    struct FileCall {
        QString path;
        QStringList filters;
        QString suffix;
    };
    std::vector<Message> messages;
    std::vector<FileCall> openCalls;
    std::vector<FileCall> saveCalls;
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    std::optional<QFont> fontAnswer;
    std::optional<QFont> fontAsked;
    std::function<std::optional<QFont>(QWidget*, const QFont&)> fontDialog;
    std::function<bool(QPrinter&)> printerAnswer;
    int printerCalls = 0;
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// One window on a word-file set of its own; "lexikorn.ini" names it as
// source 1 ("ned") and a second, empty set as source 2 ("eng").
struct Window {
    // An empty "ini" gives the default settings text, and "writeIni" as false leaves the settings
    // file out altogether. The files are in place before the dialog is made, and the settings path
    // is set before the window shows. Messages about the settings are therefore in "prompts" as
    // soon as the constructor returns.
    explicit Window(const std::string& ini = {}, bool writeIni = true) {
        base = dir.File("WRD");
        // The words of a length are not in alphabetical order, so a result in the files' order can
        // be told from a sorted one. The last word of four letters ends in the single byte C9,
        // which the window shows as "É".
        fixture::WriteWordFileSet(base, {
                                            {3, {"DAK", "AAP", "IJS"}},
                                            {4, {"HUIS", "BOOM", "RAAM", "CAF\xC9"}},
                                            {5, {"KAMER"}},
                                            {12, {"KAMERPLANTEN"}},
                                        });
        if (writeIni) {
            fixture::WriteBytes(dir.Path() / "lexikorn.ini",
                                ini.empty()
                                    ? "[bestand]\nned=" + base + "\neng=" + dir.File("ENG") +
                                          "\n[font]\nface=DejaVu Sans Mono\n"
                                    : ini);
        }
        dlg = std::make_unique<CWordSearchDlg>(prompts);
        dlg->SetSettingsPath(Q(dir.File("lexikorn.ini")));
        dlg->show();
    }

    template <typename T = QWidget>
    T* Get(int id) const {
        // The controls carry their template number as object name. A control that is absent or of
        // another type aborts the run, so the callers need no null check.
        T* widget = dlg->findChild<T*>(QString::number(id));
        if (widget == nullptr)
            qFatal("control %d missing", id);
        return widget;
    }
    QPushButton* Button(int id) const { return Get<QPushButton>(id); }
    QComboBox* Pattern() const { return Get<QComboBox>(1101); }
    QListWidget* List() const { return Get<QListWidget>(1105); }

    QStringList Lines() const {
        // The status line, such as "Totaal: 3", is an item of the list too and comes last. The
        // expected lists in the tests therefore have one line more than there are words.
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    void Search(const QString& pattern) {
        // Puts the text in the edit without touching the history list and presses "Ga zoeken". The
        // click runs the whole search before it returns, so the result can be read on the next
        // line.
        Pattern()->setEditText(pattern);
        Button(1100)->click();
    }

    fixture::TempDir dir;
    std::string base;
    FakePrompts prompts;
    // Declared last and therefore destroyed first, while the prompts it was given and the folder
    // with its files still exist.
    std::unique_ptr<CWordSearchDlg> dlg;
};

// Length 2 to 19 and its check box.
int LengthButton(int length) {
    // The numbers run in two stretches: 2 to 5 give 1000 to 1003, and 6 to 19 give 1015 to 1028.
    // The numbers 1013 and 1014, which lie in the gap, belong to the buttons for all lengths and
    // for none.
    return length <= 5 ? 998 + length : 1009 + length;
}

// The search types form one exclusive group, and so do the maxima in the line below: exactly one
// button of each is pressed at a time. A new button in either group must be added here, or the
// checks on exclusiveness pass it by.
const int kTypeIds[] = {1029, 1108, 1030, 1033, 1119, 1031, 1120, 1032, 1121, 1122};
const int kMaxIds[] = {1134, 1135, 1136, 1137};

QString AccessibleName(QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

bool HasFocus(QWidget* widget) {
    // A compound control such as the combo box hands the focus to the edit inside it, so a focused
    // descendant counts as well. With no focus anywhere the answer is false.
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

}  // namespace

class WordSearchDlgTest : public QObject {
    Q_OBJECT

  private slots:
    void initialState();
    void layoutFromTemplate();
    void tabOrderAndNames();
    void screenReadersFindEveryName();
    void everyWayOfPressingIsAClick_data();
    void everyWayOfPressingIsAClick();
    void everyCheckableButtonAlike();
    void pressingFromOutsideKeepsSearchesInStep();
    void tabStopsStayTheTemplates();
    void noControlOverlapsAnother();
    void resizeGrowsTheListAndKeepsTheOrder();
    void ijSquareSwitch();
    void pressedButtonsStandOut_data();
    void pressedButtonsStandOut();
    void letterBoxesShowTheirFirstLetter();
    void filterLettersAreLimited();
    void anagramWordsControlIsReachable();
    void anagramWordsFindsMultiWordAnagrams();
    void anagramWordsRefusals();
    void anagramWordsMaximumAndInterrupt();
    void escapeAndF2FocusThePatternBox();
    void enterRunsTheSearch();
    void typedLettersBecomeCapitals();
    void selectAllAndNone();
    void anagramMinusCaptionCycles();
    void searchEndToEnd_data();
    void searchEndToEnd();
    void listKeepsTheBytes();
    void searchWithinAndRestore();
    void rankByUse();
    void rankByUseWithoutCounts();
    void letterGames();
    void clueOrdersTheList();
    void patternHistory();
    void interruptDuringLongScan();
    void closingDuringScanInterruptsFirst();
    void commandsRefusedDuringScan();
    void tooLongPatternKeepsTheWindow();
    void settingsFileMissing();
    void settingsSectionMissing();
    void sourceButtonsAndTitle();
    void chooseFile();
    void copy();
    void writeResult();
    void writeResultFailureIsReported();
    void print();
    void printJobFailureIsReported();
    void chooseFont();
    void help();
    void fontDialogOpensOnTheListsFont();
    void groupsByKeyboard_data();
    void groupsByKeyboard();
    void groupsTellTheirContext();
    void searchOutcomeIsAnnounced();
};

void WordSearchDlgTest::initialState() {
    Window w;
    QVERIFY(w.prompts.messages.empty());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn"));
    QCOMPARE(w.Pattern()->currentText(), QString());
    for (int length = 2; length <= 19; ++length) {
        QVERIFY2(w.Button(LengthButton(length))->isChecked(), qPrintable(QString::number(length)));
    }
    for (int id : kTypeIds)
        QCOMPARE(w.Button(id)->isChecked(), id == 1029);
    for (int id : kMaxIds)
        QCOMPARE(w.Button(id)->isChecked(), id == 1134);
    QCOMPARE(w.Get<QLineEdit>(1161)->text(), QString());
    QCOMPARE(w.Get<QLineEdit>(1162)->text(), QString());
    QCOMPARE(w.Get<QLineEdit>(1168)->text(), QStringLiteral("AEIOU"));
    QCOMPARE(w.Get<QLineEdit>(1169)->text(), QStringLiteral("BCDFGHJKLMNPQRSTVWXZ"));
    QVERIFY(!w.Get<QCheckBox>(1163)->isChecked());
    QVERIFY(w.Get<QCheckBox>(1165)->isChecked());
    QCOMPARE(w.Button(1155)->text(), QStringLiteral("&Hoofd"));
    QCOMPARE(w.Button(1033)->text(), QStringLiteral("Anagram-1"));
    // The version the programs tell with --version.
    QCOMPARE(w.dlg->findChild<QLabel*>(QStringLiteral("labelVersie"))->text().section('\n', 0, 0),
             QStringLiteral("Versie " LEXIKORN_VERSION));
    QCOMPARE(w.List()->count(), 0);
    QCOMPARE(w.List()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!w.List()->isSortingEnabled());
    QVERIFY(w.Button(1151)->isChecked());
    for (int id : {1150, 1159, 1160})
        QVERIFY(!w.Button(id)->isChecked());
    QCOMPARE(w.Button(1151)->text(), QStringLiteral("ned"));
    QCOMPARE(w.Button(1150)->text(), QStringLiteral("eng"));
    QCOMPARE(w.Button(1159)->text(), QStringLiteral("Woorden(3)"));
    QCOMPARE(w.Button(1160)->text(), QStringLiteral("Woorden(4)"));
    QCOMPARE(w.dlg->Session().Settings().base, w.base);
    QCOMPARE(w.dlg->ListFont().pixelSize(), 17);
    QCOMPARE(w.dlg->ListFont().family(), QStringLiteral("DejaVu Sans Mono"));
    for (QWidget* widget : {static_cast<QWidget*>(w.List()), static_cast<QWidget*>(w.Pattern())}) {
        QCOMPARE(widget->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(widget->font().pixelSize(), 17);
    }
    QVERIFY(w.Button(1100)->isDefault());
    QVERIFY(w.Get<QProgressBar>(1142)->maximum() == 100);
    QVERIFY(!w.Get(1154)->isVisible());
    QVERIFY(!w.Get(1164)->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    QVERIFY(HasFocus(w.Pattern()));
}

void WordSearchDlgTest::layoutFromTemplate() {
    Window w;
    const QFont font = lexikorn::DialogFont();
    struct Case {
        int id, x, y, width, height;
    };
    const Case cases[] = {
        {1105, 113, 83, 269, 229}, {1100, 402, 9, 65, 15},  {1000, 16, 17, 20, 10},
        {1028, 64, 92, 23, 10},    {1029, 14, 186, 38, 13}, {1142, 115, 55, 209, 10},
        {1166, 440, 43, 27, 11},   {1169, 26, 302, 67, 12}, {1, 402, 254, 65, 15},
    };
    for (const Case& c : cases) {
        QCOMPARE(w.Get(c.id)->geometry(),
                 lexikorn::DialogUnitRect(font, c.x, c.y, c.width, c.height));
    }
    // The pattern box keeps its place and width; its height is that of one line.
    const QRect pattern = lexikorn::DialogUnitRect(font, 115, 20, 268, 115);
    QCOMPARE(w.Pattern()->geometry().topLeft(), pattern.topLeft());
    QCOMPARE(w.Pattern()->width(), pattern.width());
    // A row below the template's frames holds "Anagram in woorden"; the
    // list gives a row to "Omschrijving:" above it.
    QCOMPARE(w.dlg->size(), lexikorn::DialogUnitRect(font, 0, 0, 477, 341).size());
    QCOMPARE(w.Get(1172)->geometry(), lexikorn::DialogUnitRect(font, 165, 68, 218, 12));
    // That is the smallest size; the window grows from there.
    QCOMPARE(w.dlg->minimumSize(), w.dlg->size());
    QVERIFY(w.dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void WordSearchDlgTest::tabOrderAndNames() {
    Window w;
    const QStringList expected = {
        "1101", "1172", "1155", "1153", "1156", "1158", "1105", "1171", "1174", "1100",
        "1152", "1104", "1151", "1150", "1138", "1145", "1148", "1147", "1",    "1159",
        "1160", "1173", "1161", "1162", "1163", "1165", "1170", "1166", "1168", "1169",
    };
    QStringList order;
    QWidget* start = w.Pattern();
    QWidget* widget = start;
    do {
        bool numbered = false;
        widget->objectName().toInt(&numbered);
        if (numbered && widget->parentWidget() == w.dlg.get() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != start && order.size() < 100);
    QCOMPARE(order, expected);

    // Every control carries a name for tools and screen readers: what the
    // accessibility interface reports, an edit's name coming from its label.
    for (QWidget* child : w.dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
        QVERIFY2(!AccessibleName(child).isEmpty(), qPrintable(child->objectName()));
    }
    QCOMPARE(w.Pattern()->accessibleName(), QStringLiteral("Zoekpatroon"));
    QCOMPARE(w.Button(1100)->accessibleName(), QStringLiteral("Ga zoeken"));
    QCOMPARE(w.Get<QCheckBox>(1165)->accessibleName(), QStringLiteral("IJ één letter"));
    QCOMPARE(w.Button(1151)->accessibleName(), QStringLiteral("ned"));
    QCOMPARE(w.Get(1172)->accessibleName(), QStringLiteral("Omschrijving"));
}

void WordSearchDlgTest::screenReadersFindEveryName() {
    Window w;
    w.Search("....");
    QCOMPARE(AccessibleName(w.Get(1142)), QStringLiteral("Voortgang"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.List());
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Resultaat"));
    // The list's items are the result lines.
    QStringList items;
    for (int i = 0; i < list->childCount(); ++i) {
        const QString name = list->child(i)->text(QAccessible::Name);
        if (!name.isEmpty())
            items << name;
    }
    QCOMPARE(items, w.Lines());

    // However the platform names an editable combo box (by its text), what it
    // is stays said: in its description and in the name of the edit inside.
    w.Pattern()->setEditText("HUIS");
    QAccessibleInterface* pattern = QAccessible::queryAccessibleInterface(w.Pattern());
    QCOMPARE(pattern->text(QAccessible::Description), QStringLiteral("Zoekpatroon"));
    QCOMPARE(AccessibleName(w.Pattern()->lineEdit()), QStringLiteral("Zoekpatroon"));

    // The letter boxes are named by their labels, and tied to them.
    const std::pair<int, const char*> labelled[] = {
        {1161, "Met:"}, {1162, "Zonder:"}, {1168, "Set voor /"}, {1169, "Set voor \\"}};
    const char* labels[] = {"labelMet", "labelZonder", "labelSlash", "labelBackslash"};
    for (std::size_t i = 0; i < std::size(labelled); ++i) {
        const auto& [id, name] = labelled[i];
        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(w.Get(id));
        QCOMPARE(edit->text(QAccessible::Name), QString::fromUtf8(name));
        const auto relations = edit->relations(QAccessible::Label);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations[0].first->object(), w.dlg->findChild<QLabel*>(labels[i]));
        // A reader that names an edit by its label hears the name, not "/".
        QCOMPARE(relations[0].first->text(QAccessible::Name).remove(QLatin1Char(':')),
                 QString::fromUtf8(name).remove(QLatin1Char(':')));
    }
}

void WordSearchDlgTest::escapeAndF2FocusThePatternBox() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    struct Case {
        int focusId;
        Qt::Key key;
    };
    const Case cases[] = {{1105, Qt::Key_Escape},
                          {1161, Qt::Key_Escape},
                          {1100, Qt::Key_Escape},
                          {1105, Qt::Key_F2},
                          {1169, Qt::Key_F2}};
    // By default Escape closes a QDialog. Here it must only move the focus, from an edit, a list
    // and a button alike, so the window is checked to be still visible after each key.
    for (const Case& c : cases) {
        QWidget* target = w.Get(c.focusId);
        target->setFocus();
        QVERIFY(HasFocus(target));
        QTest::keyClick(target, c.key);
        QVERIFY2(HasFocus(w.Pattern()), qPrintable(QString::number(c.focusId)));
        QVERIFY(w.dlg->isVisible());
    }
    // Neither accepted nor rejected: a rejecting Escape would leave the same 0, which is why the
    // visibility is checked in the loop as well.
    QCOMPARE(w.dlg->result(), 0);
}

void WordSearchDlgTest::enterRunsTheSearch() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    w.Pattern()->setFocus();
    QTest::keyClicks(w.Pattern()->lineEdit(), "huis");
    QTest::keyClick(w.Pattern(), Qt::Key_Return);
    QCOMPARE(w.Lines(), QStringList({"HUIS", "Totaal: 1"}));
    QVERIFY(w.dlg->isVisible());
    // The mnemonics of the button texts: one letter each, none twice.
    // (Synthetic keys do not reach shortcuts on the offscreen platform.)
    const std::pair<int, const char*> mnemonics[] = {
        {1100, "Alt+G"}, {1152, "Alt+D"}, {1104, "Alt+K"}, {1138, "Alt+C"}, {1145, "Alt+U"},
        {1148, "Alt+F"}, {1147, "Alt+O"}, {1170, "Alt+I"}, {1155, "Alt+H"}, {1153, "Alt+P"},
        {1156, "Alt+R"}, {1158, "Alt+S"}, {1166, "Alt+V"}, {1, "Alt+N"},    {1163, "Alt+E"},
        {1165, "Alt+J"}, {1171, "Alt+B"},
    };
    for (const auto& [id, keys] : mnemonics) {
        QCOMPARE(QKeySequence::mnemonic(w.Get<QAbstractButton>(id)->text()), QKeySequence(keys));
    }
    // Every letter the window answers to, from buttons, frames and labels,
    // in either state of "Hoofd"/"Klein": none twice.
    const auto clashes = [&w] {
        QStringList all;
        for (QWidget* child :
             w.dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                text = button->text();
            else if (auto* frame = qobject_cast<QGroupBox*>(child))
                text = frame->title();
            else if (auto* label = qobject_cast<QLabel*>(child))
                text = label->text();
            const QKeySequence keys = QKeySequence::mnemonic(text);
            if (!keys.isEmpty() && child->isVisible())
                all << keys.toString();
        }
        return all.size() - QSet<QString>(all.begin(), all.end()).size();
    };
    QCOMPARE(clashes(), 0);
    w.Button(1155)->click();
    QCOMPARE(QKeySequence::mnemonic(w.Button(1155)->text()), QKeySequence("Alt+L"));
    QCOMPARE(clashes(), 0);
    // A button without a letter of its own is a choice in a frame that has one.
    for (QAbstractButton* button : w.dlg->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !QKeySequence::mnemonic(button->text()).isEmpty())
            continue;
        const QGroupBox* frame = lexikorn::GroupOf(button);
        QVERIFY2(frame != nullptr && !QKeySequence::mnemonic(frame->title()).isEmpty(),
                 qPrintable(button->objectName()));
    }
}

void WordSearchDlgTest::typedLettersBecomeCapitals() {
    Window w;
    for (int id : {1161, 1162, 1168, 1169}) {
        auto* edit = w.Get<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, "ab");
        // The accented letter is sent as the text of an event without a key code of its own. The
        // capital has to be made from the text, and outside the ASCII range.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("é"),
                            Qt::NoModifier);
        QCOMPARE(edit->text(), QStringLiteral("ABÉ"));
    }
    // The pattern box is editable through an inner line edit, and the conversion must work there
    // as in the plain edits.
    QTest::keyClicks(w.Pattern()->lineEdit(), "kamer");
    QCOMPARE(w.Pattern()->currentText(), QStringLiteral("KAMER"));
}

void WordSearchDlgTest::selectAllAndNone() {
    Window w;
    w.Button(1014)->click();
    for (int length = 2; length <= 19; ++length)
        QVERIFY(!w.Button(LengthButton(length))->isChecked());
    // After "Geen" a length can be pressed by itself. For length 7 this is control 1016.
    w.Button(LengthButton(7))->click();
    QVERIFY(w.Button(LengthButton(7))->isChecked());
    w.Button(1013)->click();
    for (int length = 2; length <= 19; ++length)
        QVERIFY(w.Button(LengthButton(length))->isChecked());
    // A type button changes nothing but the type.
    w.Button(1030)->click();
    for (int id : kTypeIds)
        QCOMPARE(w.Button(id)->isChecked(), id == 1030);
    QVERIFY(w.Button(1134)->isChecked());
}

void WordSearchDlgTest::anagramMinusCaptionCycles() {
    Window w;
    for (const char* caption : {"Anagram-1", "Anagram-2", "Anagram-3", "Anagram-1"}) {
        w.Button(1033)->click();
        QCOMPARE(w.Button(1033)->text(), QString::fromLatin1(caption));
        QVERIFY(w.Button(1033)->isChecked());
    }
    QCOMPARE(w.dlg->Session().Settings().anagramMinusCount, 1);
    // A completed search of another type starts the count afresh.
    w.Button(1029)->click();
    w.Search("HUIS");
    QCOMPARE(w.Lines().last(), QStringLiteral("Totaal: 1"));
    QCOMPARE(w.dlg->Session().Settings().anagramMinusCount, 0);
    w.Button(1033)->click();
    QCOMPARE(w.Button(1033)->text(), QStringLiteral("Anagram-1"));
}

void WordSearchDlgTest::searchEndToEnd_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("keepIJ");
    QTest::addColumn<QStringList>("expected");
    // The word set also has "CAFÉ", but four dots do not find it, since a dot does not match the
    // accented letter. The results come in the order of the file.
    QTest::newRow("plain") << "...." << false << false << false
                           << QStringList{"HUIS", "BOOM", "RAAM", "Totaal: 3"};
    QTest::newRow("met lengte, klein")
        << "...." << true << true << false
        << QStringList{" 4. huis", " 4. boom", " 4. raam", "Totaal: 3"};
    // The matcher stops at the accented letter; the line keeps it.
    QTest::newRow("accented, klein")
        << "CAF*" << true << true << false << QStringList{" 4. cafÉ", "Totaal: 1"};
    // With "IJ één letter" on, which is the state at the start, "IJS" does not count as a word of
    // three letters and is left out. Clearing the box in the next row brings it back.
    QTest::newRow("IJ left out") << "..." << false << false << false
                                 << QStringList{"DAK", "AAP", "Totaal: 2"};
    QTest::newRow("IJ kept") << "..." << false << false << true
                             << QStringList{"DAK", "AAP", "IJS", "Totaal: 3"};
    // The number is right-aligned in two positions, so the line for length 5 starts with a space
    // and that for length 12 does not.
    QTest::newRow("two digits") << "KAMER*" << true << false << false
                                << QStringList{" 5. KAMER", "12. KAMERPLANTEN", "Totaal: 2"};
}

void WordSearchDlgTest::searchEndToEnd() {
    QFETCH(QString, pattern);
    QFETCH(bool, withLength);
    QFETCH(bool, small);
    QFETCH(bool, keepIJ);
    QFETCH(QStringList, expected);
    Window w;
    if (withLength)
        w.Get<QCheckBox>(1163)->click();
    if (small)
        w.Button(1155)->click();
    if (keepIJ)
        w.Get<QCheckBox>(1165)->click();
    QCOMPARE(w.Get<QCheckBox>(1163)->isChecked(), withLength);
    QCOMPARE(w.Button(1155)->text(), small ? QStringLiteral("K&lein") : QStringLiteral("&Hoofd"));
    QCOMPARE(w.Get<QCheckBox>(1165)->isChecked(), !keepIJ);
    w.Search(pattern);
    QCOMPARE(w.Lines(), expected);
    QCOMPARE(w.Get<QProgressBar>(1142)->value(), 100);
    // The set by its name, not its path (nor the path of a file read).
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - ned"));
    QVERIFY(w.prompts.messages.empty());
}

void WordSearchDlgTest::listKeepsTheBytes() {
    Window w;
    w.Search("CAF*");
    QCOMPARE(w.Lines(), QStringList({"CAFÉ", "Totaal: 1"}));
    // Each item keeps the word's bytes as read from the file under Qt::UserRole, next to the
    // decoded text on display. Commands that work on the result must use those bytes, or letters
    // outside ASCII would be altered on the way.
    QCOMPARE(w.List()->item(0)->data(Qt::UserRole).toByteArray(), QByteArray("CAF\xC9"));
    // Sorting, searching within and writing see the bytes, not the display.
    w.Button(1158)->click();
    w.Pattern()->setEditText(QStringLiteral("CAF*"));
    w.Button(1152)->click();
    QCOMPARE(w.Lines(), QStringList({"CAFÉ", "Doorzoeken gevonden: 1."}));
    QCOMPARE(w.List()->item(0)->data(Qt::UserRole).toByteArray(), QByteArray("CAF\xC9"));
    w.prompts.saveAnswer = Q(w.dir.File("cafe.txt"));
    w.Button(1138)->click();
    // The word comes out with its single byte C9 and a CR LF line end. The status line is not
    // written.
    QCOMPARE(fixture::ReadBytes(w.dir.Path() / "cafe.txt"), std::string("CAF\xC9\r\n"));
}

void WordSearchDlgTest::searchWithinAndRestore() {
    Window w;
    w.Search("....");
    w.Pattern()->setEditText("B...");
    w.Button(1152)->click();
    QCOMPARE(w.Lines(), QStringList({"BOOM", "Doorzoeken gevonden: 1."}));
    // "Vorige" brings back the lines from before the search within, in their old order, and
    // replaces the status line by the number of lines restored.
    w.Button(1166)->click();
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "3 regels hersteld"}));
    w.Button(1158)->click();
    QCOMPARE(w.Lines(), QStringList({"BOOM", "HUIS", "RAAM", "3 regels hersteld"}));
    // Sorting alternates: the first press sorts upwards and the second downwards. The status line
    // takes no part and stays at the end.
    w.Button(1158)->click();
    QCOMPARE(w.Lines(), QStringList({"RAAM", "HUIS", "BOOM", "3 regels hersteld"}));
}

// The window's "Op gebruik sorteren", reached as a screen reader reaches it:
// the result list's context menu, through the accessible interface.
namespace {

// Opens the list's context menu and presses `name` in it through the
// menu's accessible interface; false when there was no such item.
bool PressInContextMenu(QListWidget* list, const QString& name) {
    bool pressed = false;
    // The menu holds up the event that opens it until it closes, so the work on it is queued
    // beforehand and runs inside the menu's own event loop. By the time the function returns,
    // "pressed" has its value.
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The menu is not handed out by the window, so it is looked for among the visible
            // top-level widgets.
            if (auto* candidate = qobject_cast<QMenu*>(widget); candidate && candidate->isVisible())
                menu = candidate;
        }
        if (menu == nullptr)
            return;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* item = accessible->child(i);
            if (item->text(QAccessible::Name) == name && item->actionInterface() != nullptr) {
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                pressed = true;
            }
        }
        // Whatever happened, the menu must not wait for a user.
        if (menu->isVisible())
            menu->close();
    });
    const QPoint at(5, 5);
    // The keyboard as reason imitates the menu key. The position is given both in the list's own
    // coordinates and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, list->mapToGlobal(at));
    QApplication::sendEvent(list, &event);
    return pressed;
}

}  // namespace

// "Letterbak:", blanks in the letter pools, "Op punten sorteren" and the
// fifth source, by mouse and keyboard.
void WordSearchDlgTest::letterGames() {
    fixture::TempDir spel;
    const std::string spelBase = spel.File("SPEL");
    fixture::WriteWordFileSet(
        spelBase, {{5, {"LASTE", "AARLE", "BAKKE", "QUIZT"}}, {6, {"BERGEN", "GRENEN"}}});
    Window w("[bestand]\nned=/nergens/WRD\neng=/nergens/ENG\nc=\nd=\nspel=" + spelBase +
             "\n[spel]\ntelling=wordfeud\n");
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // The fifth source: a button of its own in the frame of the sources.
    QPushButton* fifth = w.Button(1173);
    QCOMPARE(fifth->text(), QStringLiteral("spel"));
    QVERIFY(fifth->isEnabled());
    fifth->click();
    QVERIFY(fifth->isChecked());

    // The rack: named, in capitals as typed, reached by Alt+X.
    auto* rack = w.Get<QLineEdit>(1174);
    QCOMPARE(AccessibleName(rack), QStringLiteral("Letterbak"));
    // (Synthetic keys do not reach shortcuts on the offscreen platform: the
    // shortcut is found and set off as the key would.)
    QShortcut* rackKey = nullptr;
    for (QShortcut* shortcut : w.dlg->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_X))
            rackKey = shortcut;
    }
    QVERIFY(rackKey != nullptr);
    w.Pattern()->setFocus();
    emit rackKey->activated();
    QVERIFY(HasFocus(rack));
    QTest::keyClicks(rack, "rtslne?");
    QCOMPARE(rack->text(), QStringLiteral("RTSLNE?"));
    w.Search("?A??E");
    QCOMPARE(w.Lines(), QStringList({"LASTE", "AARLE ?A", "Totaal: 2"}));

    // A rack with another character is refused, the list left as it was.
    rack->setText(QStringLiteral("AB1"));
    w.Search("?A??E");
    QCOMPARE(w.prompts.messages.size(), 1u);
    QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Letterbak"));
    QCOMPARE(w.Lines(), QStringList({"LASTE", "AARLE ?A", "Totaal: 2"}));
    rack->clear();

    // A blank in Anagram shows its letter.
    w.Button(1030)->click();
    w.Search("REGEN?");
    QCOMPARE(w.Lines(), QStringList({"BERGEN ?B", "GRENEN ?N", "Totaal: 2"}));

    // By score in the game of the settings file (Wordfeud), from the list's
    // menu; the search again, the best word first.
    w.Button(1029)->click();
    w.Search(".....");
    QCOMPARE(w.Lines().first(), QStringLiteral("LASTE"));
    QAction* score = w.dlg->ScoreAction();
    QCOMPARE(score->objectName(), QStringLiteral("scoreByPoints"));
    QCOMPARE(score->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QVERIFY(w.List()->actions().contains(score));
    QVERIFY(PressInContextMenu(w.List(), QStringLiteral("Op punten sorteren")));
    QVERIFY(score->isChecked());
    QCOMPARE(w.Lines(), QStringList({"QUIZT", "BAKKE", "LASTE", "AARLE", "Totaal: 4"}));
    // One order at a time: ranking by use turns it off.
    w.dlg->OnRankByUse(true);
    QVERIFY(!score->isChecked());
}

void WordSearchDlgTest::rankByUse() {
    Window w;
    // 150 words of four letters; the common ones stand last, beyond the
    // maximum of 100.
    std::vector<std::string> words;
    // Ten first letters times fifteen second letters make 150 words, from "BARS" to "KORS". "KARS"
    // is the 136th and "KORS" the 150th, so a search that stops at 100 reaches neither.
    for (char a = 'B'; a <= 'K'; ++a) {
        for (char b = 'A'; b <= 'O'; ++b)
            words.push_back(std::string{a, b, 'R', 'S'});
    }
    fixture::WriteWordFileSet(w.base, {{4, words}});
    std::string error;
    // Three words have a count and the other 147 have none. The highest count is given neither
    // first nor last, so the ranking cannot come from the order of this list.
    QVERIFY(lexikorn::WriteCountFile(w.base, {{"KORS", 9}, {"KARS", 30}, {"BARS", 3}}, error));

    // "Rank by use" is still off, so the search takes the first 100 words it meets, starting with
    // "BARS".
    w.Search("????");
    QCOMPARE(w.List()->item(0)->text(), QStringLiteral("BARS"));
    QCOMPARE(w.Lines().last(), QStringLiteral("Maximum: 100"));

    QAction* rank = w.dlg->RankAction();
    QCOMPARE(rank->objectName(), QStringLiteral("rankByUse"));
    QVERIFY(w.List()->actions().contains(rank));
    QCOMPARE(rank->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QVERIFY(!AccessibleName(w.List()).isEmpty());
    QVERIFY(QAccessible::queryAccessibleInterface(w.List())
                ->text(QAccessible::Description)
                .contains(QStringLiteral("Ctrl+G")));

    // Ranked, the list of 100 holds the most common words of all 150.
    QVERIFY(PressInContextMenu(w.List(), QStringLiteral("Op gebruik sorteren")));
    QVERIFY(rank->isChecked());
    QStringList lines = w.Lines();
    QCOMPARE(lines.size(), 101);
    // "KARS" with 30, "KORS" with 9 and "BARS" with 3 lead. The words without a count follow in
    // the order of the file, starting with "BBRS". The maximum is thus applied after ranking and
    // not before.
    QCOMPARE(lines.mid(0, 4), QStringList({"KARS", "KORS", "BARS", "BBRS"}));
    QCOMPARE(lines.last(), QStringLiteral("Maximum: 100"));

    // The buttons do what they did: "Sorteer" sorts, "Vorige" restores the
    // ranked list; a new search is ranked while the action is on.
    w.Button(1158)->click();
    QCOMPARE(w.List()->item(0)->text(), QStringLiteral("BARS"));
    w.Button(1166)->click();
    QCOMPARE(w.List()->item(0)->text(), QStringLiteral("KARS"));
    w.Search("K???");
    // The fifteen words on "K" are ranked as well: the two with counts first, then "KBRS" as the
    // first without one.
    QCOMPARE(w.Lines().mid(0, 3), QStringList({"KARS", "KORS", "KBRS"}));
    QCOMPARE(w.Lines().last(), QStringLiteral("Totaal: 15"));

    // "&Doorzoeken" keeps the ranked order.
    w.Pattern()->setEditText(QStringLiteral("?O??"));
    w.Button(1152)->click();
    QCOMPARE(w.Lines(), QStringList({"KORS", "Doorzoeken gevonden: 1."}));

    // Ctrl+G anywhere in the window turns it off: the search is found again
    // in the files' order.
    w.Search("????");
    w.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // The focus is in the pattern box and not in the list that owns the action, so this shows that
    // the shortcut is valid for the whole window.
    QTest::keyClick(w.Pattern(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!rank->isChecked());
    // Turning it off runs the search again, because the ranked list holds other words than the
    // first 100 of the file.
    QCOMPARE(w.List()->item(0)->text(), QStringLiteral("BARS"));
    QCOMPARE(w.List()->item(1)->text(), QStringLiteral("BBRS"));
    QVERIFY(w.prompts.messages.empty());
}

void WordSearchDlgTest::rankByUseWithoutCounts() {
    Window w;
    w.Search("....");
    w.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    QTest::keyClick(w.List(), Qt::Key_G, Qt::ControlModifier);
    // The action stays on although there is nothing to rank by. A count file that appears later
    // can then take effect without another press.
    QVERIFY(w.dlg->RankAction()->isChecked());
    // Said once, and the list stays as the files give it.
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "Totaal: 3"}));
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QVERIFY(w.prompts.messages[0].text.contains(QStringLiteral("niet op gebruik gesorteerd")));
    w.Search("....");
    // The second search meets the same lack of counts and adds no message.
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "Totaal: 3"}));

    // A damaged count file is said anew, and also leaves the list unranked.
    fixture::WriteBytes(w.base + "TEL.DAT", "LEXIKORN-TELLINGEN 1\n");
    w.Search("....");
    QCOMPARE(w.prompts.messages.size(), std::size_t{2});
    QVERIFY(w.prompts.messages[1].text.contains(QStringLiteral("beschadigd")));
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "Totaal: 3"}));
}

void WordSearchDlgTest::clueOrdersTheList() {
    Window w;
    // "hout" names a synset whose kind is BOOM and whose English word is
    // WOOD, which the set lacks.
    lexikorn::ClueData data;
    for (const char* word : {"BOOM", "HOUT", "WOOD"})
        data.words.push_back({word, 0, {}});
    data.words[0].flags = lexikorn::kClueInSet;
    data.words[1].senses = {0};
    data.words[2].flags = lexikorn::kClueEnglish;
    data.synsets = {
        {{1}, {2}, {1u << 4 | static_cast<std::uint32_t>(lexikorn::ClueLink::Narrower)}},
        {{0}, {}, {}}};
    std::string error;
    QVERIFY(lexikorn::WriteClueFile(w.base, data, error));

    auto* clue = w.Get<QLineEdit>(1172);
    QCOMPARE(clue->accessibleName(), QStringLiteral("Omschrijving"));
    QVERIFY(clue->toolTip().contains(QStringLiteral("Alt+Y")));
    auto* label = w.dlg->findChild<QLabel*>(QStringLiteral("labelOmschrijving"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QStringLiteral("Omschrijving:"));
    QCOMPARE(label->buddy(), clue);

    // Empty: the list as before, no relations.
    w.Search("....");
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "Totaal: 3"}));
    QVERIFY(w.List()->item(1)->toolTip().isEmpty());

    // A clue: the related words first, each telling how it relates.
    clue->setText(QStringLiteral("Hout"));
    w.Search("....");
    QCOMPARE(w.Lines(), QStringList({"BOOM", "WOOD", "HUIS", "RAAM", "Totaal: 4"}));
    QCOMPARE(w.List()->item(0)->toolTip(), QStringLiteral("Omschrijving: soort"));
    QCOMPARE(w.List()->item(1)->data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Omschrijving: Engels"));
    QVERIFY(w.List()->item(2)->toolTip().isEmpty());
    // The maximum counts the order's first lines; Met: holds for every line.
    w.Button(1134)->click();
    w.Get<QLineEdit>(1161)->setText(QStringLiteral("W"));
    w.Search("....");
    QCOMPARE(w.Lines(), QStringList({"WOOD", "Totaal: 1"}));
    w.Get<QLineEdit>(1161)->clear();

    // Without a usable clue file: said once, and the list as without a clue.
    QVERIFY(std::filesystem::remove(lexikorn::ClueFileName(w.base)));
    w.Search("....");
    QCOMPARE(w.Lines(), QStringList({"HUIS", "BOOM", "RAAM", "Totaal: 3"}));
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QVERIFY(w.prompts.messages[0].text.contains(QStringLiteral("omschrijving")));
    w.Search("....");
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QVERIFY(w.List()->item(0)->toolTip().isEmpty());
}

void WordSearchDlgTest::patternHistory() {
    Window w;
    QComboBox* box = w.Pattern();
    const auto entries = [box] {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    w.Search("huis");
    QCOMPARE(entries(), QStringList({"HUIS"}));
    QCOMPARE(box->currentText(), QStringLiteral("HUIS"));
    // A beginning of an entry is found: nothing is added.
    w.Search("HU");
    QCOMPARE(entries(), QStringList({"HUIS"}));
    QCOMPARE(box->currentText(), QStringLiteral("HU"));
    w.Search("BOOM");
    w.Search("RAAM");
    QCOMPARE(entries(), QStringList({"BOOM", "HUIS", "RAAM"}));
    QCOMPARE(box->currentText(), QStringLiteral("RAAM"));
    // An enumeration enters the history expanded, while the box keeps what was typed.
    w.Search("2+2");
    QCOMPARE(entries(), QStringList({"..@..", "BOOM", "HUIS", "RAAM"}));
    QCOMPARE(box->currentText(), QStringLiteral("2+2"));
    // A refused pattern does not enter it.
    w.Search("[AB");
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Patroon fout"));
    // The refused pattern, then why, as the command line says it.
    QCOMPARE(w.prompts.messages[0].text, QStringLiteral("[AB\neen [ zonder ] erna"));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Warning);
    QCOMPARE(entries().size(), 4);
}

namespace {

// A word file long enough for the scan to pump: 30000 words of 6 letters, the
// pattern word near the start and near the end.
void WriteLongFile(const Window& w) {
    // The first match is word 6 and the second is word 25001 of the file. An interrupt that
    // arrives in between leaves exactly one result, which is how the tests see that the scan was
    // cut short.
    std::vector<std::string> words(30000, "XXXXXX");
    words[5] = "ABCDEF";
    words[25000] = "ABCDEF";
    fixture::WriteWordFileSet(w.base, {{6, words}});
}

}  // namespace

void WordSearchDlgTest::interruptDuringLongScan() {
    Window w;
    WriteLongFile(w);
    // The click waits in the queue until the scan lets it through.
    QTimer::singleShot(0, w.Button(1147), &QPushButton::click);
    w.Search("ABCDEF");
    QCOMPARE(w.Lines(), QStringList({"ABCDEF", "Onderbroken: 1e"}));
    QVERIFY(w.Get<QProgressBar>(1142)->value() < 100);
    // Without an interrupt the same search finds both.
    w.Search("ABCDEF");
    QCOMPARE(w.Lines(), QStringList({"ABCDEF", "ABCDEF", "Totaal: 2"}));
}

void WordSearchDlgTest::closingDuringScanInterruptsFirst() {
    Window w;
    WriteLongFile(w);
    // The window may not vanish under a running scan. The close request first ends the scan, which
    // still writes its status line, and the window then closes as rejected.
    QTimer::singleShot(0, w.dlg.get(), &QWidget::close);
    w.Search("ABCDEF");
    QCOMPARE(w.Lines(), QStringList({"ABCDEF", "Onderbroken: 1e"}));
    QVERIFY(!w.dlg->isVisible());
    QCOMPARE(w.dlg->result(), int(QDialog::Rejected));
}

void WordSearchDlgTest::commandsRefusedDuringScan() {
    Window w;
    w.Search("....");
    WriteLongFile(w);
    w.Pattern()->setEditText("ABCDEF");
    // Queued: a restore, a sort, a second search and a source switch, then the interrupt.
    QTimer::singleShot(0, w.Button(1166), &QPushButton::click);
    QTimer::singleShot(0, w.Button(1158), &QPushButton::click);
    QTimer::singleShot(0, w.Button(1100), &QPushButton::click);
    QTimer::singleShot(0, w.Button(1150), &QPushButton::click);
    QTimer::singleShot(0, w.Button(1147), &QPushButton::click);
    w.Button(1100)->click();
    QCOMPARE(w.Lines(), QStringList({"ABCDEF", "Onderbroken: 1e"}));
    QCOMPARE(w.dlg->Session().Settings().base, w.base);
    QVERIFY(w.Button(1151)->isChecked());
    QVERIFY(!w.Button(1150)->isChecked());
}

void WordSearchDlgTest::tooLongPatternKeepsTheWindow() {
    Window w;
    w.Pattern()->setEditText(QString(300, QLatin1Char('A')));
    w.Button(1)->click();
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.prompts.messages[0].text, QStringLiteral("Typ niet meer dan 299 tekens."));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Warning);
    QVERIFY(w.dlg->isVisible());
    // A search is refused the same way and leaves the list alone.
    w.Button(1100)->click();
    QCOMPARE(w.prompts.messages.size(), std::size_t{2});
    QCOMPARE(w.List()->count(), 0);
    w.Pattern()->setEditText(QString(299, QLatin1Char('A')));
    w.Button(1)->click();
    QVERIFY(!w.dlg->isVisible());
    QCOMPARE(w.dlg->result(), int(QDialog::Accepted));
}

void WordSearchDlgTest::settingsFileMissing() {
    Window w({}, false);
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    const auto& message = w.prompts.messages[0];
    QCOMPARE(message.caption, QStringLiteral("Oei"));
    QCOMPARE(message.icon, Prompts::Icon::None);
    QCOMPARE(message.text, Q(w.dir.File("lexikorn.ini")) +
                               " niet gevonden\nMaak 'm in programmadirectory:\t\t\t          \n"
                               "[bestand]\nned=naam_woordbestand\neng=name_word_file");
    QCOMPARE(w.Button(1151)->text(), QStringLiteral("Woorden(1)"));
    QCOMPARE(w.Button(1160)->text(), QStringLiteral("Woorden(4)"));
    QCOMPARE(w.dlg->Session().Settings().base, std::string("C:\\WOORDEN\\WRD"));
    QCOMPARE(w.dlg->ListFont().family(), QFont(QStringLiteral("Fixedsys")).family());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn"));
    w.Button(1150)->click();
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - Woorden(2)"));
}

void WordSearchDlgTest::settingsSectionMissing() {
    Window w("[font]\nface=DejaVu Serif\n");
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.prompts.messages[0].text,
             QStringLiteral("Rubriek [bestand] niet in ") + Q(w.dir.File("lexikorn.ini")));
    QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Oei"));
    QCOMPARE(w.dlg->ListFont().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(w.dlg->Session().Settings().base.empty());
    w.Search("HUIS");
    QCOMPARE(w.prompts.messages.size(), std::size_t{2});
    QCOMPARE(w.prompts.messages[1].text, QStringLiteral("Specificeer woordbestand"));
    QCOMPARE(w.prompts.messages[1].caption, QStringLiteral("Fout"));
    QCOMPARE(w.prompts.messages[1].icon, Prompts::Icon::Warning);
}

void WordSearchDlgTest::sourceButtonsAndTitle() {
    Window w;
    w.Button(1150)->click();
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - eng"));
    QCOMPARE(w.dlg->Session().Settings().base, w.dir.File("ENG"));
    // A pressed button is pressed only by the program: a second click keeps it.
    w.Button(1150)->click();
    QVERIFY(w.Button(1150)->isChecked());
    for (int id : {1151, 1159, 1160})
        QVERIFY(!w.Button(id)->isChecked());
    // Source 3 has no key: its button cannot be chosen, and says why.
    for (int id : {1159, 1160}) {
        QVERIFY(!w.Button(id)->isEnabled());
        QVERIFY(w.Button(id)->toolTip().contains(QStringLiteral("Geen woordbestand")));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(w.Button(id))->text(QAccessible::Description),
            w.Button(id)->toolTip());
    }
    QVERIFY(w.Button(1151)->isEnabled() && w.Button(1151)->toolTip().isEmpty());
    w.Button(1159)->setChecked(true);
    QVERIFY(!w.Button(1159)->isChecked());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - eng"));
    QCOMPARE(w.dlg->Session().Settings().base, w.dir.File("ENG"));
    w.Button(1151)->click();
    w.Search("HUIS");
    QCOMPARE(w.Lines(), QStringList({"HUIS", "Totaal: 1"}));
}

void WordSearchDlgTest::chooseFile() {
    Window w;
    fixture::WriteWordFileSet(w.dir.File("NL"), {{4, {"ROOS"}}});
    // Cancelled: everything stays as it was.
    w.Button(1104)->click();
    QCOMPARE(w.prompts.openCalls.size(), std::size_t{1});
    QCOMPARE(w.prompts.openCalls[0].path, Q(w.base));
    QCOMPARE(w.prompts.openCalls[0].filters,
             QStringList({"woordbestand (*.doc)", "Alle bestanden (*.*)"}));
    QCOMPARE(w.prompts.openCalls[0].suffix, QStringLiteral("doc"));
    QCOMPARE(w.dlg->Session().Settings().base, w.base);
    QVERIFY(w.Button(1151)->isChecked());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn"));

    w.prompts.openAnswer = Q(w.dir.File("NL12.DOC"));
    w.Button(1104)->click();
    QCOMPARE(w.dlg->Session().Settings().base, w.dir.File("NL"));
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - NL"));
    for (int id : {1151, 1150, 1159, 1160})
        QVERIFY(!w.Button(id)->isChecked());
    w.Search("....");
    QCOMPARE(w.Lines(), QStringList({"ROOS", "Totaal: 1"}));
}

void WordSearchDlgTest::copy() {
    Window w;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("earlier");
    // Nothing selected: nothing copied.
    w.Search("....");
    w.Button(1153)->click();
    QCOMPARE(clipboard->text(), QStringLiteral("earlier"));

    w.Pattern()->setEditText("TYPED");
    w.Button(1030)->click();
    // The items are selected in reverse order, and the copied text must still follow the order of
    // the list. With several lines each one ends in a line feed, the last included.
    w.List()->item(2)->setSelected(true);
    w.List()->item(0)->setSelected(true);
    w.Button(1153)->click();
    QCOMPARE(clipboard->text(), QStringLiteral("HUIS\nRAAM\n"));
    // What the user typed or clicked since the search stays.
    QCOMPARE(w.Pattern()->currentText(), QStringLiteral("TYPED"));
    QVERIFY(w.Button(1030)->isChecked());

    // One line: no line feed. Ctrl+C in the list runs "Kopieer".
    w.List()->clearSelection();
    // Item 3 is the status line. It can be selected and copied like a word, although it is left
    // out when the result is written to a file.
    w.List()->item(3)->setSelected(true);
    // The shortcut is tested from inside the list, which handles keys of its own, so the list must
    // have the focus first.
    w.List()->setFocus();
    QTest::keyClick(w.List(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("Totaal: 3"));
}

void WordSearchDlgTest::writeResult() {
    Window w;
    w.Search("....");
    const QString path = Q(w.dir.File("uit.txt"));
    w.prompts.saveAnswer = path;
    w.Button(1138)->click();
    QCOMPARE(w.prompts.saveCalls.size(), std::size_t{1});
    // Nothing was written before, so no name is proposed.
    QCOMPARE(w.prompts.saveCalls[0].path, QString());
    QCOMPARE(w.prompts.saveCalls[0].filters,
             QStringList({"tekstbestand (*.txt)", "Alle bestanden (*.*)"}));
    QCOMPARE(w.prompts.saveCalls[0].suffix, QStringLiteral("txt"));
    // Lines end in CR LF and the status line is left out.
    QCOMPARE(fixture::ReadBytes(w.dir.Path() / "uit.txt"), std::string("HUIS\r\nBOOM\r\nRAAM\r\n"));
    QVERIFY(w.prompts.messages.empty());

    // The next dialog proposes the file written; a cancel forgets it.
    w.prompts.saveAnswer.reset();
    w.Button(1138)->click();
    QCOMPARE(w.prompts.saveCalls[1].path, path);
    QCOMPARE(w.dlg->ResultFileName(), QString());
    w.Button(1138)->click();
    QCOMPARE(w.prompts.saveCalls[2].path, QString());
}

void WordSearchDlgTest::writeResultFailureIsReported() {
    Window w;
    w.Search("....");
    // The folder in this path was not made, so the file cannot be opened for writing. The message
    // has to name the path for the user to see what went wrong.
    w.prompts.saveAnswer = Q(w.dir.File("geen-map/uit.txt"));
    w.Button(1138)->click();
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Fout"));
    QVERIFY(w.prompts.messages[0].text.contains(*w.prompts.saveAnswer));
}

void WordSearchDlgTest::print() {
    Window w;
    // Nothing to print: no dialog.
    w.Button(1156)->click();
    QCOMPARE(w.prompts.printerCalls, 0);
    w.Search("...");  // DAK, AAP and the status line
    const QString pdf = Q(w.dir.File("uit.pdf"));
    QString docName;
    // Runs in place of the print dialog. The document name is read here, which shows that the
    // window sets it before asking, and the output is sent to a PDF file, so no real printer is
    // needed.
    w.prompts.printerAnswer = [&](QPrinter& printer) {
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    w.Button(1156)->click();
    QCOMPARE(w.prompts.printerCalls, 1);
    QCOMPARE(docName, QStringLiteral("Woordenzoekprogramma"));
    QVERIFY(w.prompts.messages.empty());
    const std::string bytes = fixture::ReadBytes(w.dir.Path() / "uit.pdf");
    // A PDF file starts with these four characters, so a file was really produced and not just
    // opened.
    QVERIFY(bytes.rfind("%PDF", 0) == 0);
    // The document's title is written in UTF-16, high byte first.
    QByteArray title;
    // The name has only ASCII letters, so each one is a zero byte followed by the letter itself.
    for (QChar c : QStringLiteral("Woordenzoekprogramma"))
        title.append('\0').append(char(c.unicode()));
    QVERIFY(QByteArray::fromStdString(bytes).contains(title));
    // Cancelled: nothing.
    w.prompts.printerAnswer = [](QPrinter&) { return false; };
    // A cancelled dialog is counted as asked, but must be treated as a choice and not reported as
    // an error.
    w.Button(1156)->click();
    QCOMPARE(w.prompts.printerCalls, 2);
    QVERIFY(w.prompts.messages.empty());
}

void WordSearchDlgTest::printJobFailureIsReported() {
    Window w;
    w.Search("...");
    w.prompts.printerAnswer = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The dialog is confirmed, but the output folder does not exist, so the failure comes only
        // when the job begins. It must be reported then and not be lost.
        printer.setOutputFileName(Q(w.dir.File("geen-map/uit.pdf")));
        return true;
    };
    w.Button(1156)->click();
    QCOMPARE(w.prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Fout"));
}

void WordSearchDlgTest::chooseFont() {
    Window w;
    w.Button(1148)->click();  // cancelled
    QCOMPARE(w.dlg->ListFont().family(), QStringLiteral("DejaVu Sans Mono"));
    w.prompts.fontAnswer = QFont(QStringLiteral("DejaVu Serif"), 14);
    // The answer is used for the list and for the pattern box together, so pattern and results
    // stay in the same letters, with the size taken in points.
    w.Button(1148)->click();
    QCOMPARE(w.List()->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w.Pattern()->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w.Pattern()->font().pointSize(), 14);
}

void WordSearchDlgTest::help() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // A help file that cannot be found still opens the help window, which then names the file, so
    // F1 does not seem dead.
    w.dlg->SetHelpPath(Q(w.dir.File("ontbreekt.html")));
    QTest::keyClick(w.List(), Qt::Key_F1);
    QVERIFY(w.dlg->HelpWindow() != nullptr);
    QVERIFY(w.dlg->HelpWindow()->isVisible());
    auto* browser = w.dlg->HelpWindow()->findChild<QTextBrowser*>("helpBrowser");
    QVERIFY(browser != nullptr);
    QVERIFY(browser->toPlainText().contains("niet gevonden"));
    QVERIFY(browser->toPlainText().contains("ontbreekt.html"));

    fixture::WriteBytes(w.dir.Path() / "hulp.html",
                        "<html><body><h1>Zoektypen</h1><p>Volgorde</p></body></html>");
    w.dlg->SetHelpPath(Q(w.dir.File("hulp.html")));
    // The button works on the window already made: the same browser object shows the new file. The
    // path is looked at on each request and not only on the first.
    w.Button(1145)->click();
    QVERIFY(browser->toPlainText().contains("Zoektypen"));
    QVERIFY(w.dlg->isVisible());
}

namespace {

// What a press may change: every checkable button's state, the captions and
// the title that follow it, and the switches behind them. The window's own
// folder reads "<dir>", so that two windows compare.
QStringList WindowState(const Window& w) {
    QStringList state;
    for (QAbstractButton* button : w.dlg->findChildren<QAbstractButton*>()) {
        if (button->isCheckable())
            state << button->objectName() + (button->isChecked() ? "+" : "-");
    }
    state.sort();
    const auto& session = w.dlg->Session();
    state << "title " + w.dlg->windowTitle() << "1033 " + w.Button(1033)->text()
          << "1155 " + w.Button(1155)->text()
          << QStringLiteral("withLength %1").arg(session.Settings().withLength)
          << QStringLiteral("ij %1").arg(session.Settings().ijAsOneLetter)
          << QStringLiteral("square %1").arg(session.Settings().ijSquare)
          << QStringLiteral("count %1").arg(session.Settings().anagramMinusCount)
          << "base " + Q(session.Settings().base);
    state.replaceInStrings(Q(w.dir.Path().string()), QStringLiteral("<dir>"));
    return state;
}

// Tells how many of these buttons are pressed. For an exclusive group the answer has to be 1,
// which catches both a group with none pressed and one with two.
int CheckedAmong(const Window& w, std::initializer_list<int> ids) {
    int checked = 0;
    for (int id : ids)
        checked += w.Button(id)->isChecked() ? 1 : 0;
    return checked;
}

void DoAccessibleAction(QWidget* control, const QString& action) {
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(control)->actionInterface();
    QVERIFY(actions != nullptr);
    // A checkable button offers Toggle; Press works on every button.
    if (action != QAccessibleActionInterface::pressAction())
        QVERIFY2(actions->actionNames().contains(action), qPrintable(control->objectName()));
    // Goes the way assistive software goes and does not call click() directly. The action may
    // therefore reach the button without a mouse or key event.
    actions->doAction(action);
}

// Presses control `id` the way `way` says.
void PressBy(Window& w, int id, const QString& way) {
    // The ways differ in what they send: mouse and space end in a click, while toggle() and
    // setChecked() only change the state. The window has to bring both to the same result. An
    // unknown name fails the test, so a typing error in a table does not pass unnoticed.
    auto* button = w.Get<QAbstractButton>(id);
    if (way == "mouse") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (way == "space") {
        QTest::keyClick(button, Qt::Key_Space);
    } else if (way == "Press") {
        // The press is shown for a moment before it clicks.
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        DoAccessibleAction(button, QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicks.size(), 1);
    } else if (way == "Toggle") {
        DoAccessibleAction(button, QAccessibleActionInterface::toggleAction());
    } else if (way == "toggle()") {
        button->toggle();
    } else if (way == "setChecked") {
        // Asks for the opposite of the present state, so the call is a change in every case. On a
        // pressed button of an exclusive group this is an attempt to release it.
        button->setChecked(!button->isChecked());
    } else {
        QFAIL(qPrintable(way));
    }
}

}  // namespace

void WordSearchDlgTest::everyWayOfPressingIsAClick_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("expected");  // lines of the state after a click
    struct Control {
        int id;
        const char* name;
        QStringList expected;
    };
    const Control checkable[] = {
        {1163, "Met lengte", {"1163+", "withLength 1"}},
        {1165, "IJ een letter", {"1165-", "ij 0"}},
        {1170, "IJ-vak", {"1170+", "square 1", "title Lexikorn - ned (IJ in \u00e9\u00e9n vakje)"}},
        {1150, "eng", {"1150+", "1151-", "title Lexikorn - eng", "base <dir>/ENG"}},
        {1151, "ned again", {"1151+", "1150-", "title Lexikorn - ned", "base <dir>/WRD"}},
        {1171, "Op gebruik", {"1171+"}},
        {1033, "Anagram-1", {"1033+", "1029-", "1033 Anagram-1", "count 1"}},
        {1029, "Volgorde again", {"1029+", "1033-", "count 0"}},
        {1108, "Frequentie", {"1108+", "1029-"}},
        {1135, "500", {"1135+", "1134-"}},
        {1134, "100 again", {"1134+", "1135-"}},
        {1000, "length 2", {"1000-", "1001+"}},
    };
    for (const Control& c : checkable) {
        for (const char* way : {"mouse", "space", "Press", "Toggle", "toggle()", "setChecked"}) {
            QTest::addRow("%s, %s", c.name, way) << c.id << QString::fromLatin1(way) << c.expected;
        }
    }
    const Control commands[] = {
        {1155, "Hoofd", {"1155 K&lein"}},
        {1014, "Geen", {"1000-", "1028-"}},
    };
    for (const Control& c : commands) {
        for (const char* way : {"mouse", "space", "Press"}) {
            QTest::addRow("%s, %s", c.name, way) << c.id << QString::fromLatin1(way) << c.expected;
        }
    }
}

void WordSearchDlgTest::everyWayOfPressingIsAClick() {
    QFETCH(int, id);
    QFETCH(QString, way);
    QFETCH(QStringList, expected);
    // The first window gets a real mouse click and serves as the measure. The expected lines are
    // checked on it, so that two windows which both did nothing cannot pass as equal.
    Window reference;
    QTest::mouseClick(reference.Get<QAbstractButton>(id), Qt::LeftButton);
    const QStringList clicked = WindowState(reference);
    for (const QString& line : expected)
        QVERIFY2(clicked.contains(line), qPrintable(line));

    Window w;
    PressBy(w, id, way);
    // The whole state is compared and not just the pressed control, so side effects elsewhere in
    // the window are found too.
    QCOMPARE(WindowState(w), clicked);
    QCOMPARE(CheckedAmong(w, {1029, 1108, 1030, 1033, 1119, 1031, 1120, 1032, 1121, 1122}), 1);
    QCOMPARE(CheckedAmong(w, {1134, 1135, 1136, 1137}), 1);
    QCOMPARE(CheckedAmong(w, {1151, 1150, 1159, 1160}), 1);
}

void WordSearchDlgTest::everyCheckableButtonAlike() {
    // One window per way of pressing; each goes through every checkable
    // button twice, and after every press all windows look the same.
    const QStringList ways = {"mouse", "Press", "Toggle", "toggle()", "setChecked"};
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < ways.size(); ++i)
        windows.push_back(std::make_unique<Window>());
    QList<int> ids;
    // A disabled button (a source without a set) is pressed no way at all.
    for (QAbstractButton* button : windows[0]->dlg->findChildren<QAbstractButton*>()) {
        if (button->isCheckable() && button->isEnabled())
            ids << button->objectName().toInt();
    }
    // Lengths, types, maxima, the two sources with a set, the switches and
    // ranking by use.
    QCOMPARE(ids.size(), 18 + 10 + 4 + 2 + 3 + 1);
    std::sort(ids.begin(), ids.end());
    for (int round = 0; round < 2; ++round) {
        for (int id : ids) {
            for (int i = 0; i < ways.size(); ++i)
                PressBy(*windows[i], id, ways[i]);
            const QStringList clicked = WindowState(*windows[0]);
            for (int i = 1; i < ways.size(); ++i) {
                QVERIFY2(WindowState(*windows[i]) == clicked,
                         qPrintable(QStringLiteral("%1 by %2").arg(id).arg(ways[i])));
            }
        }
    }
}

void WordSearchDlgTest::pressingFromOutsideKeepsSearchesInStep() {
    Window w;
    auto* withLength = w.Get<QCheckBox>(1163);
    DoAccessibleAction(withLength, QAccessibleActionInterface::toggleAction());
    QVERIFY(withLength->isChecked());
    w.Search("HUIS");
    QCOMPARE(w.Lines(), QStringList({" 4. HUIS", "Totaal: 1"}));

    // The English set has no files: a search over it finds nothing.
    DoAccessibleAction(w.Button(1150), QAccessibleActionInterface::toggleAction());
    QVERIFY(w.Button(1150)->isChecked());
    QVERIFY(!w.Button(1151)->isChecked());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - eng"));
    w.Search("HUIS");
    QCOMPARE(w.Lines(), QStringList({"Totaal: 0"}));
    w.Button(1151)->setChecked(true);
    QVERIFY(!w.Button(1150)->isChecked());
    w.Search("HUIS");
    QCOMPARE(w.Lines(), QStringList({" 4. HUIS", "Totaal: 1"}));

    // Anagram-1 counts on, whichever way it is pressed.
    w.Button(1033)->setChecked(true);
    QCOMPARE(w.Button(1033)->text(), QStringLiteral("Anagram-1"));
    DoAccessibleAction(w.Button(1033), QAccessibleActionInterface::toggleAction());
    QCOMPARE(w.Button(1033)->text(), QStringLiteral("Anagram-2"));
    QTest::mouseClick(w.Button(1033), Qt::LeftButton);
    QCOMPARE(w.Button(1033)->text(), QStringLiteral("Anagram-3"));
    QCOMPARE(w.dlg->Session().Settings().anagramMinusCount, 3);
    QVERIFY(!w.Button(1029)->isChecked());
}

namespace {

// The direct child of the dialog that holds `widget` (the combo box for its edit).
QString ControlName(QWidget* dialog, QWidget* widget) {
    // Climbs from the widget to its ancestor directly under the dialog. If there is no focus
    // widget, or it does not lie under the dialog, the answer is "(none)".
    while (widget != nullptr && widget->parentWidget() != dialog)
        widget = widget->parentWidget();
    return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
}

}  // namespace

void WordSearchDlgTest::tabStopsStayTheTemplates() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // Sources 3 to 5, without a set, are disabled: no stops.
    const QStringList stops = {
        "1172", "1155", "1153", "1156", "1158", "1105", "1171",        "1174", "1100", "1152",
        "1104", "1151", "1150", "1138", "1145", "1148", "1147",        "1",    "1161", "1162",
        "1163", "1165", "1170", "1166", "1168", "1169", "spinWoorden", "1101",
    };
    const auto tabRound = [&](Qt::KeyboardModifiers modifiers) {
        w.Pattern()->setFocus();
        QStringList visited;
        for (int i = 0; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited << ControlName(w.dlg.get(), QApplication::focusWidget());
        }
        return visited;
    };
    QStringList backwards(stops.rbegin() + 1, stops.rend());
    backwards << "1101";
    QCOMPARE(tabRound(Qt::NoModifier), stops);
    QCOMPARE(tabRound(Qt::ShiftModifier), backwards);
    // Buttons clicked with the mouse may take the focus, but never become stops.
    for (int id : {1108, 1135, 1000, 1033, 1150}) {
        QTest::mouseClick(w.Button(id), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w.Button(id));
    }
    QCOMPARE(tabRound(Qt::NoModifier), stops);
    QCOMPARE(tabRound(Qt::ShiftModifier), backwards);
}

void WordSearchDlgTest::ijSquareSwitch() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // The set's IJ sibling, as import writes it: IJ as one byte, filed by squares.
    fixture::WriteWordFileSet(w.base + "-IJ", {{2, {"\x7FS"}},
                                               {4, {"HUIS"}},
                                               {5,
                                                {"ALT\x7F"
                                                 "D",
                                                 "KAMER"}}});
    fixture::WriteWordFileSet(w.base, {{6, {"ALTIJD"}}});
    auto* square = w.Button(1170);
    QCOMPARE(AccessibleName(square), QStringLiteral("IJ in één vakje"));
    QVERIFY(!square->isChecked());
    w.Search("ALT?D");
    QCOMPARE(w.Lines(), QStringList({"Totaal: 0"}));

    DoAccessibleAction(square, QAccessibleActionInterface::toggleAction());
    QVERIFY(square->isChecked());
    QVERIFY(w.dlg->windowTitle().endsWith(QStringLiteral(" (IJ in één vakje)")));
    w.Search("ALT?D");
    QCOMPARE(w.Lines(), QStringList({"ALTIJD", "Totaal: 1"}));
    // "IJ één letter" stays on and leaves nothing out in this mode.
    QVERIFY(w.Get<QCheckBox>(1165)->isChecked());
    w.Button(1155)->click();  // "Klein"
    w.Search("ij?");
    QCOMPARE(w.Lines(), QStringList({"ijs", "Totaal: 1"}));
    w.Pattern()->setEditText("??");
    w.Button(1152)->click();  // "&Doorzoeken" with the square
    QCOMPARE(w.Lines(), QStringList({"ijs", "Doorzoeken gevonden: 1."}));

    // Off again from the keyboard (a tab stop, pressed with Space; Alt+I is
    // its mnemonic); the plain set and the IJ rule are back.
    square->setFocus();
    QTest::keyClick(square, Qt::Key_Space);
    QVERIFY(!square->isChecked());
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("Lexikorn - ned"));
    w.Search("ALT??D");
    QCOMPARE(w.Lines(), QStringList({"Totaal: 0"}));

    // The settings file may start the window with the square.
    Window started("[bestand]\nned=WRD\n[zoeken]\nijvak=ja\n");
    QVERIFY(started.Button(1170)->isChecked());
    QVERIFY(started.dlg->windowTitle().endsWith(QStringLiteral(" (IJ in één vakje)")));
}

void WordSearchDlgTest::noControlOverlapsAnother() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    w.Search("HUIS*");
    const auto check = [&] {
        QList<QWidget*> controls;
        QList<QGroupBox*> groups;
        for (QWidget* child :
             w.dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            if (auto* group = qobject_cast<QGroupBox*>(child)) {
                groups << group;
            } else {
                controls << child;
            }
        }
        for (QWidget* control : controls) {
            const QString name = control->objectName();
            QVERIFY2(w.dlg->rect().contains(control->geometry()), qPrintable(name));
            for (QWidget* other : controls) {
                QVERIFY2(other == control || !control->geometry().intersects(other->geometry()),
                         qPrintable(name + " / " + other->objectName()));
            }
            // Inside a group's frame, below its caption, or clear of it.
            for (QGroupBox* group : groups) {
                const QRect inside = group->contentsRect().translated(group->pos());
                QVERIFY2(!control->geometry().intersects(group->geometry()) ||
                             inside.contains(control->geometry()),
                         qPrintable(name + " / " + group->objectName()));
            }
        }
        // The pattern box shows a whole line of its font.
        QVERIFY(w.Pattern()->lineEdit()->height() >= w.Pattern()->fontMetrics().height());
    };
    check();
    QVERIFY(w.Pattern()->height() > lexikorn::DialogUnitRect(w.dlg->font(), 0, 0, 0, 12).height());
    // A larger list font grows the pattern box no further than its room.
    w.prompts.fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 40);
    w.Button(1148)->click();
    check();
    // Nor does a larger window make any control run into another.
    w.dlg->resize(w.dlg->size() + QSize(420, 260));
    check();
}

void WordSearchDlgTest::resizeGrowsTheListAndKeepsTheOrder() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    const auto places = [&w] {
        std::vector<std::pair<QWidget*, QRect>> all;
        for (QWidget* child :
             w.dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && qobject_cast<QGroupBox*>(child) == nullptr)
                all.emplace_back(child, child->geometry());
        }
        return all;
    };
    const auto before = places();
    const QRect listBefore = w.List()->geometry();
    const QSize smallest = w.dlg->size();
    QCOMPARE(w.dlg->minimumSize(), smallest);
    const QSize extra(300, 200);
    w.dlg->resize(smallest + extra);
    QCOMPARE(w.dlg->size(), smallest + extra);
    const auto after = places();
    QCOMPARE(after.size(), before.size());
    // The list takes all the room: more lines and wider ones.
    QCOMPARE(w.List()->geometry().size(), listBefore.size() + extra);
    // Every control keeps its size but for the ones that grow with the list,
    // and every two controls stand as they stood: left of, above.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& [control, was] = before[i];
        const QRect now = after[i].second;
        const QString name = control->objectName();
        if (name != "1105" && name != "1101" && name != "1142" && name != "statusLine" &&
            name != "1172")
            QVERIFY2(now.size() == was.size(), qPrintable(name));
        for (std::size_t j = 0; j < before.size(); ++j) {
            const QRect otherWas = before[j].second;
            const QRect otherNow = after[j].second;
            const QString pair = name + " / " + before[j].first->objectName();
            if (was.right() < otherWas.left())
                QVERIFY2(now.right() < otherNow.left(), qPrintable(pair));
            if (was.bottom() < otherWas.top())
                QVERIFY2(now.bottom() < otherNow.top(), qPrintable(pair));
        }
    }
    // Back to the smallest size: the template's places again.
    w.dlg->resize(smallest);
    const auto again = places();
    for (std::size_t i = 0; i < before.size(); ++i)
        QCOMPARE(again[i].second, before[i].second);
}

void WordSearchDlgTest::pressedButtonsStandOut_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::palette();
    // Light, mid and dark shades derived from the button colour, as a theme would.
    QPalette dark(QColor(60, 60, 64), QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(38, 110, 190));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QTest::newRow("dark") << dark;
}

void WordSearchDlgTest::pressedButtonsStandOut() {
    QFETCH(QPalette, palette);
    Window w;
    // Set on the dialog after construction, so the buttons must take their colours from the
    // palette in use and not from one read at the start.
    w.dlg->setPalette(palette);
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    const QImage shot = w.dlg->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The mean colour of a strip inside a button, left of its caption.
    const auto fill = [&](int id) {
        const QRect button = w.Button(id)->geometry();
        // Three pixels wide, three in from the left and four away from the top and bottom. This
        // stays clear of the frame and of the caption, and the mean evens out a gradient.
        const QRect strip(button.left() + 3, button.top() + 4, 3, button.height() - 8);
        long red = 0, green = 0, blue = 0, count = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = shot.pixelColor(QPoint(x, y) * ratio);
                red += c.red();
                green += c.green();
                blue += c.blue();
                ++count;
            }
        }
        return QColor(int(red / count), int(green / count), int(blue / count));
    };
    // The sum of the differences in red, green and blue, which runs from 0 for equal colours to
    // 765 for black against white.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor button = palette.color(QPalette::Button);
    // Pressed and released type, maximum, length and source buttons.
    const std::pair<int, int> pairs[] = {{1029, 1030}, {1134, 1135}, {1151, 1150}};
    for (const auto& [pressedId, releasedId] : pairs) {
        const QColor pressed = fill(pressedId);
        const QColor released = fill(releasedId);
        const QString colours = pressed.name() + " / " + released.name();
        // Pressed and released must be well apart, not merely different. The two checks below add
        // the direction: the pressed button leans to the highlight colour and the released one to
        // the button colour, so the roles cannot be swapped.
        QVERIFY2(distance(pressed, released) > 120, qPrintable(colours));
        QVERIFY2(distance(pressed, highlight) < distance(pressed, button), qPrintable(colours));
        QVERIFY2(distance(released, button) < distance(released, highlight), qPrintable(colours));
    }
    w.Button(1014)->click();  // all lengths released
    const QImage released = w.dlg->grab().toImage();
    const QRect length = w.Button(1000)->geometry();
    // Compares pictures of the same length button before and after its release. The rectangles are
    // scaled to device pixels, since they are cut from the grabbed images.
    QVERIFY(shot.copy(QRect(length.topLeft() * ratio, length.size() * ratio)) !=
            released.copy(QRect(length.topLeft() * ratio, length.size() * ratio)));
}

void WordSearchDlgTest::letterBoxesShowTheirFirstLetter() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    for (int id : {1168, 1169}) {
        QWidget* box = w.Get(id);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(box)->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->cursorPosition(), 0);
        const QRect shown(box->mapToGlobal(QPoint(0, 0)), box->size());
        // The rectangle of a character is given in screen coordinates, so the box is brought to
        // the screen as well. The centre is used, because a letter may touch the edge of its box.
        QVERIFY2(shown.contains(text->characterRect(0).center()), qPrintable(box->objectName()));
    }
    // The backslash set is longer than its box: its end is out of view.
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(w.Get(1169))->textInterface();
    const QRect shown(w.Get(1169)->mapToGlobal(QPoint(0, 0)), w.Get(1169)->size());
    // Without this the checks above would prove little: if the whole set fitted, the first letter
    // would be in view wherever the cursor stood.
    QVERIFY(!shown.contains(text->characterRect(text->characterCount() - 1).center()));
}

void WordSearchDlgTest::filterLettersAreLimited() {
    Window w;
    for (int id : {1161, 1162}) {
        auto* edit = w.Get<QLineEdit>(id);
        // Text set by the program is cut at 299 characters, and a further key adds nothing. The
        // edits enforce the same length that the pattern allows, so the search never gets a longer
        // filter.
        edit->setText(QString(400, QLatin1Char('E')));
        QCOMPARE(edit->text().size(), 299);
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(edit->text().size(), 299);
        edit->clear();
    }
    w.Get<QLineEdit>(1161)->setText(QString(299, QLatin1Char('E')));
    w.Search("....");
    // A filter of full length is valid. It simply leaves no word, so the result is an empty total
    // and no warning.
    QCOMPARE(w.Lines(), QStringList({"Totaal: 0"}));
    QVERIFY(w.prompts.messages.empty());
}

namespace {

QSpinBox* AnagramWords(const Window& w) {
    // This control is not in the template and has a name in place of a number, so Window::Get
    // cannot find it.
    return w.dlg->findChild<QSpinBox*>(QStringLiteral("spinWoorden"));
}

// "woorden" set as a screen reader sets it.
void SetAnagramWords(const Window& w, int words) {
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(AnagramWords(w));
    // The value goes through the accessible interface, and the control's own range still holds:
    // asking for 9 leaves it at 6.
    spin->valueInterface()->setCurrentValue(words);
}

// Words of two and three letters of A to H, all of them: a sixteen-letter
// phrase of those letters has a great many anagrams of six words.
void WriteManyShortWords(const Window& w) {
    // This gives 64 words of two letters and 512 of three. The lengths 4, 5 and 12 are written
    // empty, because the window's own set has files for them, and writing a set leaves the files
    // of other lengths in place.
    std::vector<std::string> two;
    std::vector<std::string> three;
    for (char a = 'A'; a <= 'H'; ++a) {
        for (char b = 'A'; b <= 'H'; ++b) {
            two.push_back({a, b});
            for (char c = 'A'; c <= 'H'; ++c)
                three.push_back({a, b, c});
        }
    }
    fixture::WriteWordFileSet(w.base, {{2, two}, {3, three}, {4, {}}, {5, {}}, {12, {}}});
}

}  // namespace

void WordSearchDlgTest::anagramWordsControlIsReachable() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    QSpinBox* spin = AnagramWords(w);
    QVERIFY(spin != nullptr);
    QCOMPARE(spin->value(), 1);
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 6);
    QCOMPARE(AccessibleName(spin), QStringLiteral("Anagram in woorden"));
    // Its label names it, shows all its text, and its mnemonic leads to it.
    auto* label = w.dlg->findChild<QLabel*>(QStringLiteral("labelWoorden"));
    QCOMPARE(label->buddy(), spin);
    // The label's wish for width must fit in the width it got, or part of its text would be cut
    // off.
    QVERIFY(label->sizeHint().width() <= label->width());
    // Sent to the window and not to the spin box: the letter in the label has to bring the focus
    // there by way of the buddy.
    QTest::keyClick(w.dlg.get(), Qt::Key_W, Qt::AltModifier);
    QVERIFY(HasFocus(spin));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(spin->value(), 2);
    SetAnagramWords(w, 6);
    QCOMPARE(spin->value(), 6);
    SetAnagramWords(w, 9);
    QCOMPARE(spin->value(), 6);
}

void WordSearchDlgTest::anagramWordsFindsMultiWordAnagrams() {
    Window w;
    // "TAAL" and "LAAT" are anagrams of each other, so each phrase has at least two solutions.
    // "NEDERL" fits into the fifteen letters too, but no word covers the nine that remain.
    fixture::WriteWordFileSet(
        w.base, {{4, {"TAAL", "LAAT", "HUIS"}}, {6, {"NEDERL"}}, {11, {"NEDERLANDSE"}}});
    w.Button(1030)->click();
    // From here "Anagram" looks for lines of at most two words that use all the letters together.
    SetAnagramWords(w, 2);
    struct Case {
        QString pattern;
        QString with;
        QStringList lines;
    };
    const Case cases[] = {
        {"NEDERLANDSE TAAL", "", {"LAAT NEDERLANDSE", "NEDERLANDSE TAAL", "Totaal: 2"}},
        {"nederlandsetaal", "", {"LAAT NEDERLANDSE", "NEDERLANDSE TAAL", "Totaal: 2"}},
        // An enumeration: the words of those lengths, in its order.
        {"NEDERLANDSETAAL 11,4", "", {"NEDERLANDSE LAAT", "NEDERLANDSE TAAL", "Totaal: 2"}},
        {"NEDERLANDSETAAL 4+11", "", {"LAAT NEDERLANDSE", "TAAL NEDERLANDSE", "Totaal: 2"}},
        {"NEDERLANDSETAAL 5,10", "", {"Totaal: 0"}},
        // "Met:" is a word that every line holds.
        {"NEDERLANDSE TAAL", "TAAL", {"NEDERLANDSE TAAL", "Totaal: 1"}},
        {"HUISTAAL", "", {"HUIS LAAT", "HUIS TAAL", "Totaal: 2"}},
    };
    for (const Case& c : cases) {
        // The filter is set for each case, an empty one included, so a word from the case before
        // does not linger.
        w.Get<QLineEdit>(1161)->setText(c.with);
        w.Search(c.pattern);
        QCOMPARE(w.Lines(), c.lines);
    }
    QVERIFY(w.prompts.messages.empty());
    QCOMPARE(w.Get<QProgressBar>(1142)->value(), 100);
    // The output switches and "Vorige" work on these lines as on any.
    w.Get<QLineEdit>(1161)->clear();
    w.Button(1155)->click();  // "Klein"
    w.Get<QCheckBox>(1163)->click();
    w.Search("NEDERLANDSE TAAL");
    // The length is that of the letters together, 11 and 4, without the space between the words.
    QCOMPARE(w.Lines(), QStringList({"15. laat nederlandse", "15. nederlandse taal", "Totaal: 2"}));
    // At 1 "Anagram" is the search it always was.
    SetAnagramWords(w, 1);
    w.Button(1155)->click();
    w.Get<QCheckBox>(1163)->click();
    w.Search("TAAL");
    // At 1 the search takes single words. The two anagrams of four letters come first, then
    // "KAMERPLANTEN", which contains the four letters and is shown with a dash behind it, and then
    // the status line.
    QCOMPARE(w.Lines().size(), 4);
    QCOMPARE(w.Lines().mid(0, 2), QStringList({"TAAL", "LAAT"}));
    QVERIFY(w.Lines()[2].startsWith(QStringLiteral("KAMERPLANTEN - ")));
}

void WordSearchDlgTest::anagramWordsRefusals() {
    Window w;
    w.Button(1030)->click();
    SetAnagramWords(w, 3);
    struct Case {
        QString pattern;
        QString with;
        QString part;  // of the message
    };
    // The cases cover the pattern, its enumeration of lengths and the "Met:" box. In "DAKAAP 2,2"
    // the lengths make 4 where there are 6 letters, and in "DAKAAP 2,4" the word "DAK" has a
    // length that is not listed.
    const Case cases[] = {
        {"DAK1", "", "alleen letters"},
        {"D*K", "", "alleen letters"},
        {"", "", "geen letters"},
        {"DAKAAP 2,2", "", "opsomming telt niet"},
        {"DAKAAP 0,6", "", "woordlengtes van 1 of meer"},
        {"DAKAAP 1,1,1,1,1,1,0", "", "woordlengtes"},
        {"DAKAAP", "HUIS", "zitten niet allemaal in"},
        {"DAKAAP", "D1", "geen woord van letters"},
        {"DAKAAP 2,4", "DAK", "geen lengte uit de opsomming"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so exactly one message must come from this search.
        w.prompts.messages.clear();
        w.Get<QLineEdit>(1161)->setText(c.with);
        w.Search(c.pattern);
        QCOMPARE(w.prompts.messages.size(), std::size_t{1});
        QCOMPARE(w.prompts.messages[0].caption, QStringLiteral("Patroon fout"));
        QVERIFY2(w.prompts.messages[0].text.contains(c.part),
                 qPrintable(w.prompts.messages[0].text));
        // A refused query leaves the list empty, without even a status line.
        QVERIFY(w.Lines().isEmpty());
    }
    // A good query after them runs as usual.
    w.Get<QLineEdit>(1161)->clear();
    w.Search("AAPDAK");
    // The control stands at 3 and the line has two words, so the number is an upper limit and not
    // an exact count.
    QCOMPARE(w.Lines(), QStringList({"AAP DAK", "Totaal: 1"}));
}

void WordSearchDlgTest::anagramWordsMaximumAndInterrupt() {
    Window w;
    WriteManyShortWords(w);
    w.Button(1030)->click();
    SetAnagramWords(w, 6);
    // Words of two and three letters only: six of them at least for sixteen letters.
    w.Button(1014)->click();
    w.Button(LengthButton(2))->click();
    w.Button(LengthButton(3))->click();
    // The maximum stops the walk.
    w.Search("ABCDEFGH ABCDEFGH");
    QCOMPARE(w.Lines().size(), 101);
    QCOMPARE(w.Lines().last(), QStringLiteral("Maximum: 100"));
    QCOMPARE(w.Lines().first(), QStringLiteral("AA BB CCD DEE FFG GHH"));

    // "&Onderbreek", pressed while lines come, stops the walk where it is.
    w.Button(1137)->click();  // 15000
    QTimer poll;
    bool pressed = false;
    // Unlike a single click in the queue, the poll waits for the first line before it presses. An
    // interrupt that came sooner would end the walk with an empty list. The flag keeps it to one
    // press.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed && w.List()->count() > 0) {
            pressed = true;
            w.Button(1147)->click();
        }
    });
    poll.start(0);
    w.Search("ABCDEFGH ABCDEFGH");
    poll.stop();
    QVERIFY(pressed);
    // The first line shows at once; the press then ends the walk.
    QCOMPARE(w.Lines(), QStringList({"AA BB CCD DEE FFG GHH", "Onderbroken: 1e"}));

    // With all lengths, five long words might do: the walk goes on a long
    // time without a line, and still answers.
    w.Button(1013)->click();
    // Here no line is expected, so one queued click is enough. It shows that the walk handles
    // events while it is finding nothing, too.
    QTimer::singleShot(0, w.Button(1147), &QPushButton::click);
    w.Search("ABCDEFGH ABCDEFGH");
    QCOMPARE(w.Lines(), QStringList({"Onderbroken: 0e"}));
    QVERIFY(w.Get<QProgressBar>(1142)->value() < 100);
}

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value given from outside is respected, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test touches the user's own profile.
    fixture::TempDir config;
    // Also set before the application object, and the folder is a local of main(), so it exists
    // until all tests have finished.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Q(config.Path().string())));
    QApplication app(argc, argv);
    WordSearchDlgTest test;
    // The result is the number of failed tests, so the process ends with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "word_search_dlg_test.moc"

namespace {

// Sends `keys` ("Alt+Z Down Space") one by one to whatever has the focus, as
// a keyboard does.
void TypeKeys(const QString& keys) {
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeySequence sequence(token);
        // One token is one key with its modifiers, such as "Alt+Z". A token that Qt would read as
        // several keys in sequence is an error in the table.
        QVERIFY2(sequence.count() == 1, qPrintable(token));
        const QKeyCombination combination = sequence[0];
        // Asked anew for each token, because the key before it may have moved the focus, as the
        // arrows do in these tests.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr, qPrintable(token));
        QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
    }
}

}  // namespace

void WordSearchDlgTest::groupsByKeyboard_data() {
    QTest::addColumn<int>("start");  // the control with the focus first; 0: the pattern box
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("focused");        // after the keys
    QTest::addColumn<QStringList>("state");  // lines of WindowState after the keys
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("lines");  // the search's outcome, typed and run by keys

    QTest::newRow("type: mnemonic, down, space")
        << 0 << "Alt+Z Down Space" << 1030 << QStringList{"1030+", "1029-"} << "SIUH"
        << QStringList{"HUIS", "Totaal: 1"};
    QTest::newRow("type: a grid") << 0 << "Alt+Z Right Down Down Left Up" << 1030
                                  << QStringList{"1029+"} << "" << QStringList{};
    QTest::newRow("type: Anagram-1 counts on by Space")
        << 0 << "Alt+Z Right Down Space Space" << 1033
        << QStringList{"1033+", "1033 Anagram-2", "count 2"} << "" << QStringList{};
    QTest::newRow("type: the edge holds the focus")
        << 0 << "Alt+Z Up Left" << 1029 << QStringList{"1029+"} << "" << QStringList{};
    QTest::newRow("maximum: a row") << 0 << "Alt+M Right Right Space" << 1136
                                    << QStringList{"1136+", "1134-"} << "" << QStringList{};
    QTest::newRow("maximum: on to the commands of the row")
        << 0 << "Alt+M Right Right Right Right" << 1155 << QStringList{"1134+"} << ""
        << QStringList{};
    QTest::newRow("maximum: from Hoofd back to the maxima")
        << 1155 << "Left Left Space" << 1136 << QStringList{"1136+"} << "" << QStringList{};
    QTest::newRow("lengths: Geen, then one length")
        << 0 << "Alt+T Down Down Down Down Down Down Right Space Up Left Left Up Up Space" << 1003
        << QStringList{"1003+", "1002-", "1028-"} << "....." << QStringList{"KAMER", "Totaal: 1"};
    QTest::newRow("lengths: a length off by Space")
        << 0 << "Alt+T Down Down Space" << 1002 << QStringList{"1002-", "1001+"} << "...."
        << QStringList{"Totaal: 0"};
    // Top to bottom, left to right: "8" stands in the first row.
    QTest::newRow("lengths: entered at the first pressed")
        << 0 << "Alt+T Space Alt+T" << 1017 << QStringList{"1000-", "1017+"} << "" << QStringList{};
    QTest::newRow("lengths: Geen, then Alle")
        << 0 << "Alt+T Down Down Down Down Down Down Right Space Left Space" << 1013
        << QStringList{"1000+", "1028+"} << "...."
        << QStringList{"HUIS", "BOOM", "RAAM", "Totaal: 3"};
    QTest::newRow("source: a column")
        << 1104 << "Down Down Space" << 1150 << QStringList{"1150+", "1151-"} << "HUIS"
        << QStringList{"Totaal: 0"};
    // Sources 3 and 4 have no set: the column ends at source 2.
    QTest::newRow("source: up again") << 1151 << "Down Down Up Down Space" << 1150
                                      << QStringList{"1150+", "1151-"} << "" << QStringList{};
}

void WordSearchDlgTest::groupsByKeyboard() {
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(int, focused);
    QFETCH(QStringList, state);
    QFETCH(QString, pattern);
    QFETCH(QStringList, lines);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // The focus comes as if by Tab, which is how a keyboard user would arrive at this control.
    if (start != 0)
        w.Get(start)->setFocus(Qt::TabFocusReason);
    QVERIFY(HasFocus(start == 0 ? w.Pattern() : w.Get(start)));
    TypeKeys(keys);
    QCOMPARE(ControlName(w.dlg.get(), QApplication::focusWidget()), QString::number(focused));
    const QStringList now = WindowState(w);
    for (const QString& line : state)
        QVERIFY2(now.contains(line), qPrintable(line + " in " + now.join(", ")));
    // Rows without expected lines stop here, because they are about the focus and the state only.
    if (lines.isEmpty())
        return;
    // The search itself by keys too: F2, the pattern, Enter.
    TypeKeys("F2");
    // The focus widget is asked again after F2, so the pattern is typed where that key has really
    // led.
    QTest::keyClicks(QApplication::focusWidget(), pattern);
    TypeKeys("Return");
    QCOMPARE(w.Lines(), lines);
}

void WordSearchDlgTest::groupsTellTheirContext() {
    Window w;
    struct Case {
        int id;
        const char* name;
        const char* description;
        QAccessible::Role role;
    };
    // A button in a group is described by the group's caption and its own, as in "Zoektype:
    // Anagram". The role tells how it behaves: lengths are check boxes, exclusive choices are
    // radio buttons, commands are plain buttons. "Ga zoeken" is in no group and has no
    // description.
    const Case cases[] = {
        {1003, "5", "Aantal tekens: 5", QAccessible::CheckBox},
        {1028, "19+", "Aantal tekens: 19+", QAccessible::CheckBox},
        {1014, "Geen", "Aantal tekens: Geen", QAccessible::Button},
        {1135, "500", "Maximum aantal resultaten: 500", QAccessible::RadioButton},
        {1030, "Anagram", "Zoektype: Anagram", QAccessible::RadioButton},
        {1033, "Anagram-1", "Zoektype: Anagram-1", QAccessible::RadioButton},
        {1150, "eng", "Woordbestand: eng", QAccessible::RadioButton},
        {1100, "Ga zoeken", "", QAccessible::Button},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.Get(c.id));
        QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(c.name));
        QCOMPARE(button->text(QAccessible::Description), QString::fromUtf8(c.description));
        QCOMPARE(button->role(), c.role);
    }
    // The description follows the name; a choice reports its state.
    w.Button(1033)->click();
    w.Button(1033)->click();
    QAccessibleInterface* minus = QAccessible::queryAccessibleInterface(w.Button(1033));
    QCOMPARE(minus->text(QAccessible::Description), QStringLiteral("Zoektype: Anagram-2"));
    QVERIFY(minus->state().checkable);
    QVERIFY(minus->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(w.Button(1029))->state().checked);
    // The look stays that of a push button.
    QVERIFY(qobject_cast<QPushButton*>(w.Get(1033)) != nullptr);

    // The group captions keep their names without the mnemonic's mark.
    QCOMPARE(AccessibleName(w.dlg->findChild<QGroupBox*>("groupAantalTekens")),
             QStringLiteral("Aantal tekens"));
    QCOMPARE(AccessibleName(w.dlg->findChild<QGroupBox*>("groupZoektype")),
             QStringLiteral("Zoektype"));
    // The version label is named by what it says.
    auto* version = w.dlg->findChild<QLabel*>("labelVersie");
    QCOMPARE(AccessibleName(version), version->text());
}

void WordSearchDlgTest::searchOutcomeIsAnnounced() {
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    // The status line goes to a notification, which screen readers read out
    // when it is reported shown; it is on screen, so that they do not pass it by.
    auto* announcer = w.dlg->findChild<QWidget*>("statusAnnouncer");
    QVERIFY(announcer != nullptr);
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QVERIFY(!notification->state().invisible);
    QVERIFY(!notification->state().focusable);

    w.Pattern()->setFocus();
    QTest::keyClicks(w.Pattern(), "HUIS");
    QTest::keyClick(w.Pattern(), Qt::Key_Return);
    // The search is started by keys from the pattern box, so the focus check after the
    // announcement starts from a known place.
    QCOMPARE(w.Lines(), QStringList({"HUIS", "Totaal: 1"}));
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
             QStringLiteral("Totaal: 1"));
    // The focus stays where the user was.
    QVERIFY(HasFocus(w.Pattern()));

    w.Pattern()->setEditText("....");
    w.Button(1152)->click();  // within
    // A search within has a status line of its own wording, which must replace the earlier
    // announcement.
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
             QStringLiteral("Doorzoeken gevonden: 1."));
    w.Button(1134)->click();
    w.Search("....");
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
             w.Lines().last());
}

void WordSearchDlgTest::fontDialogOpensOnTheListsFont() {
    // A face that is not installed: the list shows a stand-in.
    Window w("[bestand]\nned=WRD\n[font]\nface=Fixedsys\n");
    // QFontInfo tells the font that is really drawn, whereas QFont repeats the one asked for. The
    // difference between them is what this test is about.
    const QFontInfo shown(w.List()->font());
    QVERIFY(shown.family() != QStringLiteral("Fixedsys"));

    // The dialog of this platform, opened and answered as a user would:
    // only the size changed, to 20.
    QFont opened;
    w.prompts.fontDialog = [&](QWidget* parent, const QFont& current) {
        // Queued before the real dialog opens, so it runs in that dialog's event loop and can
        // answer it. The outer lambda then waits in ChooseFont until accept() is called.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            opened = dialog->currentFont();
            // The size box is the one that takes numbers only.
            QLineEdit* sizeEdit = nullptr;
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (!edit->isReadOnly() && edit->validator() != nullptr)
                    sizeEdit = edit;
            }
            QVERIFY(sizeEdit != nullptr);
            sizeEdit->setText(QStringLiteral("20"));
            dialog->accept();
        });
        return lexikorn::QtPrompts().ChooseFont(parent, current);
    };
    w.Button(1148)->click();
    QCOMPARE(opened.family(), shown.family());
    // The dialog takes whole points, while the shown font may have a fraction, so the expected
    // size is rounded.
    QCOMPARE(opened.pointSize(), qRound(shown.pointSizeF()));
    // Only the size was changed, so the family must be the one that was visible before and not the
    // name from the settings file.
    QCOMPARE(QFontInfo(w.List()->font()).family(), shown.family());
    QCOMPARE(w.List()->font().pointSize(), 20);
    QCOMPARE(w.dlg->ListFont().pointSize(), 20);

    // What the dialog is given, however it is answered; confirmed as
    // given, the list keeps its font to the pixel.
    w.prompts.fontDialog = nullptr;
    const QFont before = w.List()->font();
    // The answer equals what the window offers, as when a user confirms without touching anything.
    // The window must recognise this and keep its own font, or each visit to the dialog could
    // shift the size a little by rounding.
    w.prompts.fontAnswer = lexikorn::FontAsShown(before);
    w.Button(1148)->click();
    QCOMPARE(w.prompts.fontAsked->family(), shown.family());
    QCOMPARE(w.prompts.fontAsked->pointSize(), 20);
    QCOMPARE(w.List()->font(), before);
}
