// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells of its state: the line under the list after each
// command, what a screen reader is told (the notification's text), and the
// ways to reach the list's menu and the tip of the day.
#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "prompts.h"
#include "tip_dlg.h"
#include "window_run.h"

namespace fixture = lexikorn::testing;
using fixture::Home;
using fixture::Run;

namespace {

using Step = std::function<void(Run&)>;

QString Said(const Run& r) {
    auto* announcer = r.dlg->findChild<QWidget*>("statusAnnouncer");
    return QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
}

QString Shown(const Run& r, const char* part) {
    auto* label = r.dlg->findChild<QLabel*>(part);
    return label->isHidden() ? QString() : label->text();
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class WindowStatusTest : public QObject {
    Q_OBJECT

  private slots:
    void statusAfterEachCommand_data();
    void statusAfterEachCommand();
    void progressIsFullAtTheMaximum();
    void shiftF10OpensTheListsMenu();
    void tipOfTheDayFromTheHelp();
    void messageBoxShowsItsCaption();
    void refusedPatternSaysWhy();
};

void WindowStatusTest::statusAfterEachCommand_data() {
    QTest::addColumn<Step>("steps");
    QTest::addColumn<QString>("status");  // the line's first part
    QTest::addColumn<QString>("order");   // its second; empty: not shown
    QTest::addColumn<bool>("ranked");     // "Op gebruik" shown
    QTest::addColumn<QString>("said");    // the notification's text
    const auto search = [](const char* pattern) {
        return [pattern](Run& r) { r.Search(pattern); };
    };
    const auto press = [](const char* name) { return [name](Run& r) { r.Get(name)->click(); }; };
    const auto steps = [](std::initializer_list<Step> list) {
        return Step([all = std::vector<Step>(list)](Run& r) {
            for (const Step& step : all)
                step(r);
        });
    };
    QTest::newRow("search") << steps({search("....")}) << "Totaal: 2"
                            << "Ongesorteerd" << false << "Totaal: 2";
    QTest::newRow("Sorteer") << steps({search("...."), press("1158")}) << "Totaal: 2"
                             << "Oplopend" << false << "Oplopend";
    QTest::newRow("Sorteer twice")
        << steps({search("...."), press("1158"), press("1158")}) << "Totaal: 2"
        << "Aflopend" << false << "Aflopend";
    QTest::newRow("Sorteer four times")
        << steps({search("...."), press("1158"), press("1158"), press("1158"), press("1158")})
        << "Totaal: 2"
        << "Achterstevoren aflopend" << false << "Achterstevoren aflopend";
    QTest::newRow("Vorige") << steps({search("...."), press("1158"), search("HUIS"),
                                      [](Run& r) { r.Get<QComboBox>("1101")->setEditText("B*"); },
                                      press("1152"), press("1166")})
                            << "1 regels hersteld"
                            << "Ongesorteerd" << false << "1 regels hersteld";
    QTest::newRow("Klein") << steps({press("1155")}) << ""
                           << "" << false << "Klein";
    QTest::newRow("Hoofd") << steps({press("1155"), press("1155")}) << ""
                           << "" << false << "Hoofd";
    QTest::newRow("ranking on") << steps({search("...."), press("1171")}) << "Totaal: 2"
                                << "" << true << "Op gebruik sorteren aan";
    QTest::newRow("ranking off") << steps({search("...."), press("1171"), press("1171")})
                                 << "Totaal: 2"
                                 << "Ongesorteerd" << false << "Op gebruik sorteren uit";
    QTest::newRow("Kopieer, nothing selected")
        << steps({search("...."), press("1153")})
        << "Totaal: 2 \u2014 Kopieer: selecteer eerst regels"
        << "Ongesorteerd" << false << "Kopieer: selecteer eerst regels";
    QTest::newRow("Kopieer, empty list") << steps({press("1153")}) << "Kopieer: de lijst is leeg"
                                         << "" << false << "Kopieer: de lijst is leeg";
    QTest::newRow("Print, empty list") << steps({press("1156")}) << "Print: de lijst is leeg"
                                       << "" << false << "Print: de lijst is leeg";
    QTest::newRow("Sorteer, one result")
        << steps({search("HUIS"), press("1158")})
        << "Totaal: 1 \u2014 Sorteer: er is niets te sorteren"
        << "Ongesorteerd" << false << "Sorteer: er is niets te sorteren";
    QTest::newRow("Vorige, nothing found yet")
        << steps({press("1166")}) << "Vorige: er is geen zoekresultaat om terug te zetten"
        << "" << false << "Vorige: er is geen zoekresultaat om terug te zetten";
    QTest::newRow("Anagram in woorden with Volgorde")
        << steps({[](Run& r) { r.Get<QSpinBox>("spinWoorden")->setValue(2); }, search("HUIS")})
        << "Totaal: 1 \u2014 Anagram in woorden geldt alleen voor zoektype Anagram"
        << "Ongesorteerd" << false << "Anagram in woorden geldt alleen voor zoektype Anagram";
    // The same note the command line writes on stderr when nothing fits.
    QTest::newRow("a character no word holds")
        << steps({search("HU(S")})
        << "Totaal: 0 \u2014 geen woord van de set bevat (: zulke tekens zijn geen patroontekens "
           "en staan voor zichzelf"
        << "Ongesorteerd" << false
        << "geen woord van de set bevat (: zulke tekens zijn geen patroontekens en staan voor "
           "zichzelf";
}

void WindowStatusTest::statusAfterEachCommand() {
    QFETCH(Step, steps);
    QFETCH(QString, status);
    QFETCH(QString, order);
    QFETCH(bool, ranked);
    QFETCH(QString, said);
    Home home;
    Run r(home);
    steps(r);
    QCOMPARE(Shown(r, "statusText"), status);
    QCOMPARE(Shown(r, "statusOrder"), order);
    QCOMPARE(Shown(r, "statusRank"), ranked ? QStringLiteral("Op gebruik") : QString());
    QCOMPARE(Said(r), said);
    // The line is one text for a screen reader that lands on it.
    auto* line = r.dlg->findChild<QWidget*>("statusLine");
    QStringList parts;
    for (const QString& part : {status, order, ranked ? QStringLiteral("Op gebruik") : QString()})
        if (!part.isEmpty())
            parts << part;
    QCOMPARE(line->accessibleName(),
             parts.isEmpty() ? QStringLiteral("Statusregel") : parts.join(" \u00b7 "));
    // The ranking box tells the same as the line.
    QCOMPARE(r.Get<QCheckBox>("1171")->isChecked(), ranked);
    QCOMPARE(r.dlg->RankAction()->isChecked(), ranked);
    // And the status line under the list is in view, below the list.
    const QRect list = r.dlg->findChild<QWidget*>("1105")->geometry();
    QVERIFY(line->isVisible());
    QVERIFY(line->geometry().top() > list.bottom());
}

void WindowStatusTest::progressIsFullAtTheMaximum() {
    Home home;
    std::vector<std::string> words;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            words.push_back(std::string{a, b, 'A', 'A'});
    fixture::WriteWordFileSet(home.dir.File("NED"), {{4, words}, {5, {"KAMER"}}});
    Run r(home);
    r.Search("????");
    QCOMPARE(r.dlg->findChild<QListWidget*>("1105")->count(), 101);
    QCOMPARE(Shown(r, "statusText"), QStringLiteral("Maximum: 100"));
    auto* bar = r.dlg->findChild<QProgressBar*>("1142");
    QCOMPARE(bar->value(), bar->maximum());
}

void WindowStatusTest::shiftF10OpensTheListsMenu() {
    Home home;
    Run r(home);
    QVERIFY(QTest::qWaitForWindowActive(r.dlg.get()));
    r.Search("....");
    auto* list = r.dlg->findChild<QListWidget*>("1105");
    list->setFocus();
    QStringList items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions())
            items << action->text();
        menu->close();
    });
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(items, QStringList({"Op gebruik sorteren", "Op &punten sorteren"}));
}

void WindowStatusTest::tipOfTheDayFromTheHelp() {
    Home home;
    Run r(home);
    r.dlg->SetHelpPath(QString::fromStdString(home.dir.File("hulp.html")));
    r.Get("1145")->click();
    QDialog* help = r.dlg->HelpWindow();
    QVERIFY(help != nullptr);
    auto* button = help->findChild<QPushButton*>("helpTipButton");
    QVERIFY(button != nullptr);
    QCOMPARE(QKeySequence::mnemonic(button->text()), QKeySequence("Alt+T"));
    QString title;
    QTimer::singleShot(0, [&] {
        auto* tip = qobject_cast<lexikorn::CTipDlg*>(QApplication::activeModalWidget());
        if (tip == nullptr)
            return;
        title = tip->windowTitle();
        tip->reject();
    });
    button->click();
    QCOMPARE(title, QStringLiteral("Tip van de dag"));
}

void WindowStatusTest::messageBoxShowsItsCaption() {
    // A short text ("A**B") must not cut the caption of its box to "...".
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->accept();
    });
    lexikorn::QtPrompts().ShowMessage(nullptr, QStringLiteral("A**B"),
                                      QStringLiteral("Patroon fout"),
                                      lexikorn::Prompts::Icon::Warning);
    QVERIFY(needed > 0);
    // Room for the caption beside the title bar's buttons.
    QVERIFY2(width >= needed + 120, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void WindowStatusTest::refusedPatternSaysWhy() {
    Home home;
    Run r(home);
    for (const QString& pattern : {QStringLiteral("[[["), QStringLiteral("HU**S 40")}) {
        r.prompts.messages.clear();
        r.Search(pattern);
        QCOMPARE(r.prompts.messages.size(), 1);
        // The pattern, then the reason the command line gives.
        const QStringList lines = r.prompts.messages[0].split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], pattern);
        QVERIFY(!lines[1].isEmpty());
        QCOMPARE(lines[1], QString::fromLatin1(r.dlg->Session().RefusalReason().c_str()));
    }
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test touches the user's own configuration.
    fixture::TempDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(config.Path().string())));
    QApplication app(argc, argv);
    WindowStatusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_status_test.moc"
