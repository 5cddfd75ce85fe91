// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a screen of a given size and font resolution, as
// scaled desktops have them: every control must be on the screen.
//
// Run as: app_screen_fit_tests WIDTHxHEIGHT FONT_DPI [Qt Test options]. The
// offscreen platform is given one screen of that size; QT_FONT_DPI scales it
// as a desktop's scaling does (96 is 100%).
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "dialog_template.h"
#include "fixture.h"
#include "recording_prompts.h"
#include "word_search_dlg.h"

namespace fixture = lexikorn::testing;

namespace {

QSize screenSize;
int fontDpi = 96;

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

  private slots:
    void everyControlOnTheScreen();
    void fittingFont();
};

void ScreenFitTest::everyControlOnTheScreen() {
    fixture::TempDir dir;
    const std::string base = dir.File("WRD");
    fixture::WriteWordFileSet(base, {{4, {"HUIS", "BOOM"}}, {5, {"KAMER"}}});
    fixture::WriteBytes(dir.Path() / "lexikorn.ini", "[bestand]\nned=" + base + "\n");
    fixture::RecordingPrompts prompts;
    lexikorn::CWordSearchDlg dlg(prompts);
    dlg.SetSettingsPath(QString::fromStdString(dir.File("lexikorn.ini")));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(prompts.messages.isEmpty());

    const QRect area = dlg.screen()->availableGeometry();
    // Qt scales the whole screen by the font resolution: the window sees it
    // in device-independent pixels.
    const QSize scaled = screenSize * 96.0 / fontDpi;
    QVERIFY2(std::abs(area.width() - scaled.width()) <= 1 &&
                 std::abs(area.height() - scaled.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));
    QVERIFY2(area.contains(dlg.frameGeometry()), qPrintable(QStringLiteral("window %1x%2+%3+%4")
                                                                .arg(dlg.frameGeometry().width())
                                                                .arg(dlg.frameGeometry().height())
                                                                .arg(dlg.frameGeometry().x())
                                                                .arg(dlg.frameGeometry().y())));

    qInfo("screen %dx%d at %d dpi: window %dx%d (frame %dx%d), dialog font %d px", area.width(),
          area.height(), fontDpi, dlg.width(), dlg.height(), dlg.frameGeometry().width(),
          dlg.frameGeometry().height(), QFontInfo(dlg.font()).pixelSize());

    QList<QWidget*> controls;
    QList<QGroupBox*> groups;
    for (QWidget* child : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        if (auto* group = qobject_cast<QGroupBox*>(child)) {
            groups << group;
        } else {
            controls << child;
        }
    }
    QVERIFY(controls.size() > 60);
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        const QRect onScreen(dlg.mapToGlobal(control->pos()), control->size());
        QVERIFY2(dlg.rect().contains(control->geometry()), qPrintable(name));
        QVERIFY2(area.contains(onScreen), qPrintable(name));
        for (QWidget* other : controls) {
            QVERIFY2(other == control || !control->geometry().intersects(other->geometry()),
                     qPrintable(name + " / " + other->objectName()));
        }
        for (QGroupBox* group : groups) {
            const QRect inside = group->contentsRect().translated(group->pos());
            QVERIFY2(!control->geometry().intersects(group->geometry()) ||
                         inside.contains(control->geometry()),
                     qPrintable(name + " / " + group->objectName()));
        }
    }
    // The pattern box still shows a whole line.
    auto* pattern = dlg.findChild<QComboBox*>("1101");
    QVERIFY(pattern->lineEdit()->height() >= pattern->fontMetrics().height());

    // And the window works as it did.
    pattern->setEditText("....");
    dlg.findChild<QPushButton*>("1100")->click();
    auto* list = dlg.findChild<QListWidget*>("1105");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Totaal: 2"));
}

void ScreenFitTest::fittingFont() {
    // The dialog font is kept wherever the template fits at it (at 100% on
    // every screen from 1366x768 up), and made smaller only where it does not.
    fixture::RecordingPrompts prompts;
    lexikorn::CWordSearchDlg dlg(prompts);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QFont standard = lexikorn::DialogFont();
    // The template and the row of "Anagram in woorden" below it.
    const QSize full = lexikorn::DialogUnitRect(standard, 0, 0, 477, 341).size();
    const QSize room = dlg.screen()->availableGeometry().size();
    if (fontDpi == 96 && screenSize.height() >= 768) {
        QCOMPARE(dlg.font(), standard);
        QCOMPARE(dlg.size(), full);
    }
    if (full.width() > room.width() || full.height() > room.height()) {
        QCOMPARE(dlg.font().family(), standard.family());
        QVERIFY(QFontInfo(dlg.font()).pixelSize() < QFontInfo(standard).pixelSize());
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT FONT_DPI [Qt Test options]\n", argv[0]);
        return 2;
    }
    const QStringList size = QString::fromLatin1(argv[1]).split(QLatin1Char('x'));
    screenSize = QSize(size.value(0).toInt(), size.value(1).toInt());
    fontDpi = QString::fromLatin1(argv[2]).toInt();
    if (screenSize.isEmpty() || fontDpi <= 0) {
        std::fprintf(stderr, "bad screen %s or font resolution %s\n", argv[1], argv[2]);
        return 2;
    }
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(screenSize.width())
                   .arg(screenSize.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    qputenv("QT_FONT_DPI", QByteArray::number(fontDpi));

    // The first two arguments are ours; Qt Test gets the rest.
    std::vector<char*> rest = {argv[0]};
    for (int i = 3; i < argc; ++i)
        rest.push_back(argv[i]);
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    QApplication app(restCount, rest.data());
    ScreenFitTest test;
    return QTest::qExec(&test, restCount, rest.data());
}

#include "screen_fit_test.moc"
