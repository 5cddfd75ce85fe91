// SPDX-License-Identifier: GPL-3.0-or-later
// The Tip of the Day and the start-up's offer of it: the rotation through
// "tips.txt", the profile's "Tip" section and the command-line switches.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_locations.h"
#include "fixture.h"
#include "prompts.h"
#include "recording_prompts.h"
#include "settings_file.h"
#include "tip_dlg.h"
#include "word_search_app.h"

using lexikorn::CTipDlg;
using lexikorn::CWordSearchApp;
using lexikorn::Prompts;
using lexikorn::testing::RecordingPrompts;
namespace fixture = lexikorn::testing;

namespace {

// A comment, an empty line and an indented line before the two tips.
const std::string twoTips = "; a comment\r\n\r\n  indented, not a tip\r\nTip A\r\nTip B\r\n";
const long long afterTipA =
    std::string("; a comment\r\n\r\n  indented, not a tip\r\nTip A\r\n").size();

template <typename T>
T* Control(QWidget& dialog, const char* id) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(id));
    if (control == nullptr)
        qFatal("control %s not found", id);
    return control;
}

}  // namespace

class TipDlgTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<fixture::TempDir> configDir;
    std::unique_ptr<fixture::TempDir> workDir;
    std::unique_ptr<fixture::TempDir> dataDir;
    QString previousDir;
    RecordingPrompts prompts;

    void WriteTips(const std::string& bytes) {
        fixture::WriteBytes(workDir->Path() / "tips.txt", bytes);
    }
    QVariant ProfileValue(const QString& key) {
        QSettings profile(lexikorn::ApplicationProfilePath(), QSettings::IniFormat);
        return profile.value(key);
    }
    void SetProfile(const QString& key, const QVariant& value) {
        QSettings profile(lexikorn::ApplicationProfilePath(), QSettings::IniFormat);
        profile.setValue(key, value);
    }
    // The time stamp the dialog compares with, taken the way it takes it.
    std::string CurrentStamp() {
        std::FILE* file = std::fopen((workDir->Path() / "tips.txt").c_str(), "rb");
        if (file == nullptr)
            return {};
        std::string stamp = lexikorn::FileTimeStamp(file);
        std::fclose(file);
        return stamp;
    }
    std::string TipOfOneRun() {
        CTipDlg dlg(prompts);
        return dlg.TipText();
    }

  private slots:
    void init() {
        // A fresh profile and a fresh current directory for every test.
        configDir = std::make_unique<fixture::TempDir>();
        workDir = std::make_unique<fixture::TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configDir->Path().string()));
        // No tips but those the test writes.
        dataDir = std::make_unique<fixture::TempDir>();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataDir->Path().string()));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(dataDir->File("system")));
        previousDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(workDir->Path().string()));
        prompts.messages.clear();
    }

    void cleanup() {
        QDir::setCurrent(previousDir);
        workDir.reset();
        configDir.reset();
        dataDir.reset();
    }

    void profileLivesUnderXdgConfigHome() {
        QCOMPARE(lexikorn::ApplicationProfilePath(),
                 QString::fromStdString(configDir->Path().string()) +
                     QStringLiteral("/lexikorn/profile.ini"));
    }

    void firstRunShowsFirstTipCheckedAndStoresItsState() {
        WriteTips(twoTips);
        {
            CTipDlg dlg(prompts);
            QVERIFY(dlg.ShowAtStartup());
            QCOMPARE(dlg.TipText(), std::string("Tip A\n"));
            QVERIFY(Control<QCheckBox>(dlg, "1001")->isChecked());
            QCOMPARE(Control<QLabel>(dlg, "1004")->text(), QStringLiteral("Tip A\n"));
            QVERIFY(Control<QPushButton>(dlg, "1002")->isEnabled());
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Tip van de dag"));
        }
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), afterTipA);
        QCOMPARE(ProfileValue("Tip/TimeStamp").toString().toStdString(), CurrentStamp());
        QVERIFY(!ProfileValue("Tip/StartUp").isValid());
        QVERIFY(prompts.messages.isEmpty());
    }

    void nextTipSkipsCommentsAndWrapsAtTheEnd() {
        WriteTips(twoTips);
        CTipDlg dlg(prompts);
        auto* next = Control<QPushButton>(dlg, "1002");
        auto* tip = Control<QLabel>(dlg, "1004");
        QCOMPARE(dlg.TipText(), std::string("Tip A\n"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(dlg.TipText(), std::string("Tip B\n"));
        QCOMPARE(tip->text(), QStringLiteral("Tip B\n"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(dlg.TipText(), std::string("Tip A\n"));
    }

    void eachStartShowsTheNextTip() {
        WriteTips(twoTips);
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
        QCOMPARE(TipOfOneRun(), std::string("Tip B\n"));
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
    }

    void linesAreReadAsTheTipsFileFormatSays_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("tips");  // the first tips in order

        QTest::newRow("LF line ends") << QByteArray("A\nB\n") << QStringList{"A\n", "B\n", "A\n"};
        QTest::newRow("last line without line end")
            << QByteArray("A\r\nB") << QStringList{"A\n", "B", "A\n"};
        QTest::newRow("tab, space and semicolon lines skipped")
            << QByteArray("\tT\n S\n;C\nA\n\n\nB\n") << QStringList{"A\n", "B\n", "A\n"};
        QTest::newRow("a lone carriage return stays")
            << QByteArray("A\rB\n") << QStringList{"A\rB\n", "A\rB\n"};
        // 1500 characters: 999 as one tip, the rest as the next line.
        QTest::newRow("long line in pieces")
            << QByteArray(999, 'x') + QByteArray(501, 'y') + "\nZ\n"
            << QStringList{QString(999, 'x'), QString(501, 'y') + "\n", "Z\n"};
        QTest::newRow("second piece of a long line skipped when it starts with a blank")
            << QByteArray(999, 'x') + QByteArray(" rest\nZ\n")
            << QStringList{QString(999, 'x'), "Z\n", QString(999, 'x')};
    }
    void linesAreReadAsTheTipsFileFormatSays() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, tips);
        WriteTips(file.toStdString());
        CTipDlg dlg(prompts);
        for (qsizetype i = 0; i < tips.size(); ++i) {
            if (i > 0)
                dlg.OnNextTip();
            QCOMPARE(QString::fromStdString(dlg.TipText()), tips[i]);
        }
    }

    void tipsAreReadAsWindows1252() {
        WriteTips("Zoek op \xE9\xE9n letter\r\n");
        CTipDlg dlg(prompts);
        QCOMPARE(Control<QLabel>(dlg, "1004")->text(), QStringLiteral("Zoek op één letter\n"));
    }

    void fileWithoutTipLineEndsAfterOnePass_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("storedPosition");
        QTest::newRow("empty file") << QByteArray() << 0;
        QTest::newRow("only comments and blank lines")
            << QByteArray("; one\n\n  two\n\tthree\n") << 0;
        QTest::newRow("starting in the middle") << QByteArray("; one\n\n  two\n\tthree\n") << 8;
    }
    void fileWithoutTipLineEndsAfterOnePass() {
        QFETCH(QByteArray, file);
        QFETCH(int, storedPosition);
        WriteTips(file.toStdString());
        SetProfile("Tip/TimeStamp", QString::fromStdString(CurrentStamp()));
        SetProfile("Tip/FilePos", storedPosition);
        CTipDlg dlg(prompts);
        QCOMPARE(dlg.TipText(), std::string());
        dlg.OnNextTip();
        QCOMPARE(dlg.TipText(), std::string());
        QVERIFY(prompts.messages.isEmpty());
    }

    void missingTipsFileIsTheTipAndStoresNothingAboutIt() {
        SetProfile("Tip/FilePos", 7);
        {
            CTipDlg dlg(prompts);
            QCOMPARE(dlg.TipText(),
                     std::string("Het tipsbestand tips.txt is niet gevonden: het hoort bij "
                                 "het programma te staan."));
            QCOMPARE(Control<QLabel>(dlg, "1004")->text(),
                     QStringLiteral("Het tipsbestand tips.txt is niet gevonden: het hoort bij "
                                    "het programma te staan."));
            QVERIFY(!Control<QPushButton>(dlg, "1002")->isEnabled());
            dlg.OnNextTip();
            QCOMPARE(dlg.TipText(),
                     std::string("Het tipsbestand tips.txt is niet gevonden: het hoort bij "
                                 "het programma te staan."));
        }
        QCOMPARE(ProfileValue("Tip/FilePos").toInt(), 7);
        QVERIFY(!ProfileValue("Tip/TimeStamp").isValid());
    }

    void changedTimeStampRestartsAtTheTop() {
        WriteTips(twoTips);
        SetProfile("Tip/TimeStamp", QStringLiteral("Mon Jan  1 00:00:00 2001"));
        SetProfile("Tip/FilePos", afterTipA);
        CTipDlg dlg(prompts);
        QCOMPARE(dlg.TipText(), std::string("Tip A\n"));
        QCOMPARE(ProfileValue("Tip/TimeStamp").toString().toStdString(), CurrentStamp());
    }

    void unchangedTimeStampKeepsThePosition() {
        WriteTips(twoTips);
        SetProfile("Tip/TimeStamp", QString::fromStdString(CurrentStamp()));
        SetProfile("Tip/FilePos", afterTipA);
        QCOMPARE(TipOfOneRun(), std::string("Tip B\n"));
    }

    // An upgrade or reinstall puts a new file in place: a new time stamp,
    // perhaps the same text.
    void newTimeStampKeepsThePositionOnlyForTheSameText_data() {
        QTest::addColumn<QByteArray>("newText");
        QTest::addColumn<bool>("hashKept");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray same = QByteArray::fromStdString(twoTips);
        QTest::newRow("same text") << same << true << QByteArray("Tip B\n");
        QTest::newRow("changed text") << same + "Tip C\r\n" << true << QByteArray("Tip A\n");
        QTest::newRow("profile kept without a hash") << same << false << QByteArray("Tip A\n");
    }

    void newTimeStampKeepsThePositionOnlyForTheSameText() {
        QFETCH(QByteArray, newText);
        QFETCH(bool, hashKept);
        QFETCH(QByteArray, expected);
        WriteTips(twoTips);
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), afterTipA);
        if (!hashKept) {
            QSettings profile(lexikorn::ApplicationProfilePath(), QSettings::IniFormat);
            profile.remove(QStringLiteral("Tip/TextHash"));
        }
        std::filesystem::remove(workDir->Path() / "tips.txt");
        WriteTips(newText.toStdString());
        SetProfile("Tip/TimeStamp", QStringLiteral("Mon Jan  1 00:00:00 2001"));
        QCOMPARE(TipOfOneRun(), expected.toStdString());
        QCOMPARE(ProfileValue("Tip/TimeStamp").toString().toStdString(), CurrentStamp());
    }

    void positionBeyondTheEndGivesTheFirstTip() {
        WriteTips(twoTips);
        SetProfile("Tip/TimeStamp", QString::fromStdString(CurrentStamp()));
        SetProfile("Tip/FilePos", 100000);
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void negativePositionIsTroubleAndLeavesTheFileAtItsStart() {
        WriteTips(twoTips);
        SetProfile("Tip/TimeStamp", QString::fromStdString(CurrentStamp()));
        SetProfile("Tip/FilePos", -5);
        CTipDlg dlg(prompts);
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Het tipsbestand tips.txt is niet goed te lezen.")});
        QCOMPARE(dlg.TipText(), std::string());
        dlg.OnNextTip();
        QCOMPARE(dlg.TipText(), std::string("Tip A\n"));
    }

    void closeStoresTheCheckBox() {
        WriteTips(twoTips);
        {
            CTipDlg dlg(prompts);
            dlg.show();
            QTest::mouseClick(Control<QCheckBox>(dlg, "1001"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(dlg, "1"), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 1);
        CTipDlg next(prompts);
        QVERIFY(!next.ShowAtStartup());
        QVERIFY(!Control<QCheckBox>(next, "1001")->isChecked());
    }

    void closeWithTheBoxCheckedStoresZero() {
        WriteTips(twoTips);
        SetProfile("Tip/StartUp", 1);
        {
            CTipDlg dlg(prompts);
            QVERIFY(!dlg.ShowAtStartup());
            dlg.show();
            QTest::mouseClick(Control<QCheckBox>(dlg, "1001"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(dlg, "1"), Qt::LeftButton);
        }
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 0);
    }

    void escapeStoresNothing() {
        WriteTips(twoTips);
        {
            CTipDlg dlg(prompts);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::mouseClick(Control<QCheckBox>(dlg, "1001"), Qt::LeftButton);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 0);
    }

    void nextTipKeepsTheCheckBoxAsTheUserSetIt() {
        WriteTips(twoTips);
        {
            CTipDlg dlg(prompts);
            dlg.show();
            auto* box = Control<QCheckBox>(dlg, "1001");
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(dlg, "1002"), Qt::LeftButton);
            QVERIFY(!box->isChecked());
            QCOMPARE(dlg.TipText(), std::string("Tip B\n"));
            QTest::mouseClick(Control<QPushButton>(dlg, "1"), Qt::LeftButton);
        }
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 1);
    }

    void destructionStoresThePositionAfterTheTipShownLast() {
        WriteTips(twoTips);
        {
            CTipDlg dlg(prompts);
            dlg.OnNextTip();  // Tip B, the file's last line
        }
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), qlonglong(twoTips.size()));
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
    }

    void pictureAreaShowsTheBulbOnWhite() {
        WriteTips(twoTips);
        CTipDlg dlg(prompts);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage shot = dlg.grab().toImage();
        const QRect area = Control<QWidget>(dlg, "1000")->geometry();
        const QRect tip = Control<QWidget>(dlg, "1004")->geometry();
        const qreal ratio = shot.devicePixelRatio();
        auto pixel = [&](QPoint p) { return QColor(shot.pixel(p * ratio)); };
        // The middle of the bulb's glass is yellow; the area right of the tip
        // text, below the heading, is white.
        QCOMPARE(pixel(area.topLeft() + QPoint(20, 22)), QColor(255, 255, 0));
        QCOMPARE(pixel(QPoint(tip.right() + 3, tip.top() + 5)), QColor(Qt::white));
    }

    void controlsCarryAccessibleNames() {
        WriteTips(twoTips);
        CTipDlg dlg(prompts);
        // What a screen reader reads: the accessible name, or a label's text.
        for (const char* id : {"1000", "1001", "1002", "1", "1004"}) {
            QAccessibleInterface* control =
                QAccessible::queryAccessibleInterface(Control<QWidget>(dlg, id));
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(), id);
        }
        QCOMPARE(Control<QPushButton>(dlg, "1")->text(), QStringLiteral("&Sluiten"));
        QVERIFY(Control<QPushButton>(dlg, "1")->isDefault());
        QCOMPARE(Control<QPushButton>(dlg, "1002")->text(), QStringLiteral("&Volgende tip"));
        QCOMPARE(Control<QCheckBox>(dlg, "1001")->text(), QStringLiteral("&Toon tips bij start"));
    }

    void screenReadersReadTheTipAndTheHeading() {
        WriteTips(twoTips);
        CTipDlg dlg(prompts);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QAccessibleInterface* tip =
            QAccessible::queryAccessibleInterface(Control<QLabel>(dlg, "1004"));
        QCOMPARE(tip->text(QAccessible::Name).trimmed(), QStringLiteral("Tip A"));
        QAccessibleInterface* next =
            QAccessible::queryAccessibleInterface(Control<QPushButton>(dlg, "1002"));
        QVERIFY(next->actionInterface() != nullptr);
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(dlg.TipText(), std::string("Tip B\n"));
        QCOMPARE(tip->text(QAccessible::Name).trimmed(), QStringLiteral("Tip B"));
        QTest::mouseClick(Control<QPushButton>(dlg, "1002"), Qt::LeftButton);
        QCOMPARE(tip->text(QAccessible::Name).trimmed(), QStringLiteral("Tip A"));
        // The new tip is read out, the focus staying on the button: the
        // window's notification carries the tip alone.
        auto* announcer = dlg.findChild<QWidget*>("statusAnnouncer");
        QVERIFY(announcer != nullptr);
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(notification->role(), QAccessible::Notification);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("Tip A"));

        // The heading is one of the dialog's texts, not only pixels.
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&dlg);
        QStringList texts;
        for (int i = 0; i < dialog->childCount(); ++i) {
            QAccessibleInterface* child = dialog->child(i);
            if (child->role() == QAccessible::StaticText && !child->state().invisible)
                texts << child->text(QAccessible::Name).trimmed();
        }
        QVERIFY2(texts.contains(QStringLiteral("Wist u dat...")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Tip A")));
    }

    void tipIsNamedWithoutItsLineBreak() {
        WriteTips("Tip A\r\nTip B\nTip C");
        CTipDlg dlg(prompts);
        QAccessibleInterface* tip =
            QAccessible::queryAccessibleInterface(Control<QLabel>(dlg, "1004"));
        for (const char* expected : {"Tip A", "Tip B", "Tip C", "Tip A"}) {
            QCOMPARE(tip->text(QAccessible::Name), QString::fromLatin1(expected));
            Control<QPushButton>(dlg, "1002")->click();
        }
    }

    void frameStandsOutInEveryPalette_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::palette();
        QPalette dark(QColor(60, 60, 64), QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QTest::newRow("dark") << dark;
    }

    void frameStandsOutInEveryPalette() {
        QFETCH(QPalette, palette);
        WriteTips(twoTips);
        CTipDlg dlg(prompts);
        dlg.setPalette(palette);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage image = dlg.grab().toImage();
        const QRect frame = Control<QWidget>(dlg, "tipFrame")->geometry();
        const QColor line = image.pixelColor(frame.left(), frame.center().y());
        QCOMPARE(line, palette.color(QPalette::WindowText));
        QVERIFY(line != palette.color(QPalette::Window));
    }

    void ctimeLayout() {
        const QByteArray previousTz = qgetenv("TZ");
        qputenv("TZ", "UTC");
        tzset();
        QCOMPARE(lexikorn::CtimeText(1265360707), std::string("Fri Feb  5 09:05:07 2010"));
        QCOMPARE(lexikorn::CtimeText(1265360707 + 10 * 86400),
                 std::string("Mon Feb 15 09:05:07 2010"));
        if (previousTz.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", previousTz);
        }
        tzset();
    }

    void switchesSuppressTheTip_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("showSplash");
        QTest::newRow("none") << QStringList{"lexikorn"} << true;
        QTest::newRow("/Embedding") << QStringList{"lexikorn", "/Embedding"} << false;
        QTest::newRow("-automation") << QStringList{"lexikorn", "-automation"} << false;
        QTest::newRow("/AUTOMATION after a file")
            << QStringList{"lexikorn", "woorden.doc", "/AUTOMATION"} << false;
        QTest::newRow("-eMbEdDiNg") << QStringList{"lexikorn", "-eMbEdDiNg"} << false;
        QTest::newRow("a file name") << QStringList{"lexikorn", "woorden.doc"} << true;
        QTest::newRow("without / or -") << QStringList{"lexikorn", "Embedding"} << true;
        QTest::newRow("a longer switch") << QStringList{"lexikorn", "/Embeddings"} << true;
        QTest::newRow("another switch") << QStringList{"lexikorn", "/dde"} << true;
        QTest::newRow("program name itself") << QStringList{"/Embedding"} << true;
    }
    void switchesSuppressTheTip() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, showSplash);
        QCOMPARE(lexikorn::ShowSplash(arguments), showSplash);
    }

    void showTipAtStartWithASwitchLeavesEverythingAlone() {
        WriteTips(twoTips);
        CWordSearchApp app(prompts);
        app.ShowTipAtStart({"lexikorn", "-Embedding"});
        QVERIFY(!QFile::exists(lexikorn::ApplicationProfilePath()));
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
    }

    void showTipAtStartShowsTheDialogModally() {
        WriteTips(twoTips);
        QString shownTip;
        // Answers the modal dialog once it runs: unchecks the box and closes.
        QTimer::singleShot(0, this, [&shownTip] {
            auto* dlg = qobject_cast<CTipDlg*>(QApplication::activeModalWidget());
            if (dlg == nullptr)
                return;
            shownTip = dlg->findChild<QLabel*>("1004")->text();
            dlg->findChild<QCheckBox*>("1001")->click();
            dlg->findChild<QPushButton*>("1")->click();
        });
        CWordSearchApp app(prompts);
        app.ShowTipAtStart({"lexikorn", "woorden.doc"});
        QCoreApplication::processEvents();
        QCOMPARE(shownTip, QStringLiteral("Tip A\n"));
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 1);
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), afterTipA);
    }

    void tipsTurnedOffStillMoveOnByOneTipPerStart() {
        WriteTips(twoTips);
        SetProfile("Tip/StartUp", 1);
        bool shown = false;
        QTimer::singleShot(0, this, [&shown] {
            if (QApplication::activeModalWidget() == nullptr)
                return;
            shown = true;
            QApplication::activeModalWidget()->close();
        });
        CWordSearchApp app(prompts);
        app.ShowTipAtStart({"lexikorn"});
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), afterTipA);
        QCOMPARE(ProfileValue("Tip/TimeStamp").toString().toStdString(), CurrentStamp());
        app.ShowTipAtStart({"lexikorn"});
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), qlonglong(twoTips.size()));
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 1);
    }

    void tipsFromTheDataFolderWhenNoneInTheCurrentDirectory() {
        fixture::WriteBytes(dataDir->Path() / "lexikorn/tips.txt", "Tip uit de datamap\n");
        QCOMPARE(lexikorn::TipsFilePath(),
                 QString::fromStdString(dataDir->File("lexikorn/tips.txt")));
        QCOMPARE(TipOfOneRun(), std::string("Tip uit de datamap\n"));
        WriteTips(twoTips);  // the current directory comes first
        QCOMPARE(lexikorn::TipsFilePath(), QStringLiteral("tips.txt"));
        // Both files may carry the same time stamp: start from a fresh profile.
        QFile::remove(lexikorn::ApplicationProfilePath());
        QCOMPARE(TipOfOneRun(), std::string("Tip A\n"));
    }

    // The user's settings file and the profile share a folder: the tip's
    // state goes into the profile, and the settings file keeps every byte.
    void settingsFileAndProfileStayApart() {
        const std::string settingsText = "[bestand]\nned=/woorden/ned/WRD\n";
        const std::filesystem::path settingsFile = configDir->Path() / "lexikorn/lexikorn.ini";
        fixture::WriteBytes(settingsFile, settingsText);
        QCOMPARE(lexikorn::FindSettingsFile(workDir->Path().string()), settingsFile.string());
        QVERIFY(lexikorn::ApplicationProfilePath() !=
                QString::fromStdString(settingsFile.string()));

        WriteTips(twoTips);
        CWordSearchApp app(prompts);
        SetProfile(QStringLiteral("Tip/StartUp"), 1);  // tips off: nothing modal
        app.ShowTipAtStart({"lexikorn"});
        app.ShowTipAtStart({"lexikorn"});

        QCOMPARE(fixture::ReadBytes(settingsFile), settingsText);
        QCOMPARE(ProfileValue("Tip/StartUp").toInt(), 1);
        QVERIFY(ProfileValue("Tip/FilePos").isValid());
        const lexikorn::Settings settings = lexikorn::LoadSettings(settingsFile.string());
        QCOMPARE(settings.message, std::string());
        QCOMPARE(settings.sources[0].path, std::string("/woorden/ned/WRD"));
    }

    void oldProfileMovesToItsNewName() {
        const std::filesystem::path old = configDir->Path() / "lexikorn/lexikorn.ini";
        fixture::WriteBytes(old, "[Tip]\nFilePos=5\n");
        lexikorn::MoveOldProfile();
        QVERIFY(!std::filesystem::exists(old));
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), 5);

        // A settings file of that name stays where it is, and so does an
        // old profile when a new one exists.
        const std::string settingsText = "[bestand]\nned=/n\n[Tip]\nFilePos=7\n";
        fixture::WriteBytes(old, settingsText);
        QFile::remove(lexikorn::ApplicationProfilePath());
        lexikorn::MoveOldProfile();
        QCOMPARE(fixture::ReadBytes(old), settingsText);
        QVERIFY(!QFile::exists(lexikorn::ApplicationProfilePath()));
        fixture::WriteBytes(old, "[Tip]\nFilePos=9\n");
        SetProfile(QStringLiteral("Tip/FilePos"), 3);
        lexikorn::MoveOldProfile();
        QVERIFY(std::filesystem::exists(old));
        QCOMPARE(ProfileValue("Tip/FilePos").toLongLong(), 3);
    }

    // Last: the translation stays installed for the rest of the run.
    void dutchTranslationNamesTheStandardButtons() {
        if (!lexikorn::InstallDutchTranslation(*QCoreApplication::instance()))
            QSKIP("Qt's Dutch translation (qt6-translations-l10n) is not installed");
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuleren"));
        QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Openen"));
    }
};

QTEST_MAIN(TipDlgTest)
#include "tip_dlg_test.moc"
