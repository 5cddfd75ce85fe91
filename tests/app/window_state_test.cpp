// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps between starts: each control changed in one run is
// back in the next; a damaged or foreign state file is passed by with a note.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "fixture.h"
#include "window_run.h"
#include "window_state.h"
#include "word_search_dlg.h"

using lexikorn::CWordSearchDlg;
namespace fixture = lexikorn::testing;
using fixture::Home;
using fixture::Run;

namespace {

// What stderr receives while it lives.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        saved = dup(fileno(stderr));
        std::FILE* file = std::fopen(path.File("stderr").c_str(), "w");
        dup2(fileno(file), fileno(stderr));
        std::fclose(file);
    }
    ~StderrCapture() { Restore(); }
    QString Text() {
        Restore();
        return QString::fromLocal8Bit(fixture::ReadBytes(path.Path() / "stderr"));
    }

  private:
    void Restore() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, fileno(stderr));
        close(saved);
        saved = -1;
    }
    fixture::TempDir path;
    int saved = -1;
};

using Step = std::function<void(Run&)>;
using Check = std::function<bool(Run&)>;

}  // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Check)

class WindowStateTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsComeBack_data();
    void controlsComeBack();
    void historyKeepsTheLastTwenty();
    void sizeAndPlaceComeBack();
    void badStateFilesArePassedBy_data();
    void badStateFilesArePassedBy();
    void nothingKeptWithoutAPath();
};

void WindowStateTest::controlsComeBack_data() {
    QTest::addColumn<Step>("change");
    QTest::addColumn<Check>("kept");
    QTest::addColumn<bool>("byEinde");  // else by closing the window
    const auto click = [](const char* name) {
        return Step([name](Run& r) { r.Get(name)->click(); });
    };
    const auto checked = [](const char* name) {
        return Check([name](Run& r) { return r.Get<QAbstractButton>(name)->isChecked(); });
    };
    QTest::newRow("type") << click("1030") << checked("1030") << true;
    QTest::newRow("maximum") << click("1136") << checked("1136") << false;
    QTest::newRow("lengths") << Step([](Run& r) {
        r.Get("1014")->click();
        r.Get("1002")->click();
    }) << Check([](Run& r) {
        return r.Get("1002")->isChecked() && !r.Get("1001")->isChecked() &&
               !r.Get("1028")->isChecked();
    }) << true;
    QTest::newRow("source") << click("1150") << Check([](Run& r) {
        return r.Get("1150")->isChecked() && !r.Get("1151")->isChecked() &&
               r.dlg->windowTitle() == QStringLiteral("Lexikorn - eng");
    }) << false;
    QTest::newRow("Klein") << click("1155") << Check([](Run& r) {
        return r.Get("1155")->text() == QStringLiteral("K&lein") &&
               !r.dlg->Session().Settings().upperCaseOutput;
    }) << true;
    QTest::newRow("Met lengte") << click("1163") << checked("1163") << true;
    QTest::newRow("IJ één letter")
        << click("1165") << Check([](Run& r) { return !r.Get<QCheckBox>("1165")->isChecked(); })
        << false;
    QTest::newRow("IJ-vak") << click("1170") << Check([](Run& r) {
        return r.Get("1170")->isChecked() && r.dlg->windowTitle().endsWith("(IJ in één vakje)");
    }) << true;
    QTest::newRow("ranking") << Step([](Run& r) { r.dlg->RankAction()->trigger(); })
                             << Check([](Run& r) { return r.dlg->RankAction()->isChecked(); })
                             << true;
    QTest::newRow("Anagram in woorden")
        << Step([](Run& r) { r.Get<QSpinBox>("spinWoorden")->setValue(3); })
        << Check([](Run& r) { return r.Get<QSpinBox>("spinWoorden")->value() == 3; }) << false;
    QTest::newRow("Anagram-2") << Step([](Run& r) {
        r.Get("1033")->click();
        r.Get("1033")->click();
    }) << Check([](Run& r) {
        return r.Get("1033")->isChecked() && r.Get("1033")->text() == QStringLiteral("Anagram-2") &&
               r.dlg->Session().Settings().anagramMinusCount == 2;
    }) << true;
    QTest::newRow("letter sets") << Step([](Run& r) {
        r.Get<QLineEdit>("1168")->setText("AEIOUY");
        r.Get<QLineEdit>("1169")->setText("");
    }) << Check([](Run& r) {
        return r.Get<QLineEdit>("1168")->text() == QStringLiteral("AEIOUY") &&
               r.Get<QLineEdit>("1169")->text().isEmpty();
    }) << false;
}

void WindowStateTest::controlsComeBack() {
    QFETCH(Step, change);
    QFETCH(Check, kept);
    QFETCH(bool, byEinde);
    Home home;
    {
        Run first(home);
        QVERIFY(!kept(first));
        change(first);
        QVERIFY(kept(first));
        if (byEinde)
            first.Get("1")->click();
        else
            first.dlg->close();
        QVERIFY(!first.dlg->isVisible());
    }
    QVERIFY(QFile::exists(home.StatePath()));
    Run second(home);
    QVERIFY(kept(second));
    QVERIFY(second.prompts.messages.isEmpty());
}

void WindowStateTest::historyKeepsTheLastTwenty() {
    Home home;
    {
        Run first(home);
        for (int i = 1; i <= 24; ++i)
            first.Search(QStringLiteral("H%1*").arg(i));
        // Used again: first once more.
        first.Search(QStringLiteral("h3*"));
        first.dlg->close();
    }
    Run second(home);
    const QStringList kept = second.dlg->CaptureState().history;
    QCOMPARE(kept.size(), 20);
    QCOMPARE(kept.first(), QStringLiteral("H3*"));
    QCOMPARE(kept[1], QStringLiteral("H24*"));
    QCOMPARE(kept.last(), QStringLiteral("H6*"));
    auto* box = second.Get<QComboBox>("1101");
    QCOMPARE(box->count(), 20);
    // The box's list stays sorted, its text empty.
    QCOMPARE(box->itemText(0), QStringLiteral("H10*"));
    QVERIFY(box->currentText().isEmpty());
}

void WindowStateTest::sizeAndPlaceComeBack() {
    Home home;
    QRect kept;
    {
        Run first(home);
        QVERIFY(QTest::qWaitForWindowExposed(first.dlg.get()));
        first.dlg->setGeometry(QRect(QPoint(100, 80), first.dlg->minimumSize() + QSize(150, 90)));
        kept = first.dlg->geometry();
        first.dlg->close();
    }
    Run second(home);
    QCOMPARE(second.dlg->geometry(), kept);
}

void WindowStateTest::badStateFilesArePassedBy_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("note");
    QTest::newRow("foreign") << QByteArray("[General]\nwindowState=@ByteArray(AAAA)\n")
                             << QStringLiteral("geen vensterstand van Lexikorn");
    QTest::newRow("bytes") << QByteArray("\x00\xff\xfe\x01[[[\n=\n", 10)
                           << QStringLiteral("geen vensterstand van Lexikorn");
    QTest::newRow("unknown type") << QByteArray("[Lexikorn]\nFormat=1\n[Controls]\nType=Rijm\n")
                                  << QStringLiteral("beschadigd (Type=Rijm)");
    QTest::newRow("bad number")
        << QByteArray("[Lexikorn]\nFormat=1\n[Controls]\nType=Anagram\nAnagramWords=40\n")
        << QStringLiteral("beschadigd (AnagramWords=40)");
    QTest::newRow("bad geometry") << QByteArray(
                                         "[Lexikorn]\nFormat=1\n[Window]\nGeometry=10,10,-5,x\n")
                                  << QStringLiteral("beschadigd (Geometry=10,10,-5,x)");
    QTest::newRow("bad length") << QByteArray("[Lexikorn]\nFormat=1\n[Controls]\nLengths=3,1\n")
                                << QStringLiteral("beschadigd (Lengths=3,1)");
    QTest::newRow("later format") << QByteArray("[Lexikorn]\nFormat=2\n[Controls]\nType=Som\n")
                                  << QStringLiteral("geen vensterstand van Lexikorn");
    QTest::newRow("folder") << QByteArray() << QStringLiteral("niet te lezen");
}

void WindowStateTest::badStateFilesArePassedBy() {
    QFETCH(QByteArray, content);
    QFETCH(QString, note);
    Home home;
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(home.StatePath()));
    } else {
        fixture::WriteBytes(home.StatePath().toStdString(), content.toStdString());
    }
    StderrCapture captured;
    Run run(home);
    const QString said = captured.Text();
    QVERIFY2(said.contains(note), qPrintable(said));
    QVERIFY2(said.contains(home.StatePath()), qPrintable(said));
    // Started as on a first run.
    QVERIFY(run.Get("1029")->isChecked());
    QVERIFY(run.Get("1134")->isChecked());
    QVERIFY(run.Get("1151")->isChecked());
    QVERIFY(run.prompts.messages.isEmpty());
    run.Search("HUIS");
    QCOMPARE(run.dlg->findChild<QListWidget*>("1105")->count(), 2);
}

void WindowStateTest::nothingKeptWithoutAPath() {
    Home home;
    {
        fixture::RecordingPrompts prompts;
        CWordSearchDlg dlg(prompts);
        dlg.SetSettingsPath(QString::fromStdString(home.dir.File("lexikorn.ini")));
        dlg.show();
        dlg.findChild<QPushButton*>("1030")->click();
        dlg.close();
    }
    QVERIFY(!QFile::exists(home.StatePath()));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test touches the user's own configuration.
    fixture::TempDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(config.Path().string())));
    QApplication app(argc, argv);
    WindowStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_state_test.moc"
