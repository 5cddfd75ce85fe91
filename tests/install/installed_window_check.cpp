// SPDX-License-Identifier: GPL-3.0-or-later
// The window's start against an installed tree: run by install_test.sh from an
// empty folder, with HOME and the XDG variables pointing into the staging
// folder and LEXIKORN_PREFIX naming the prefix installed there. Built away
// from the programs' folder, so that nothing beside it is found first.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <string>

#include "recording_prompts.h"
#include "tip_dlg.h"
#include "word_search_app.h"
#include "word_search_dlg.h"

using lexikorn::testing::RecordingPrompts;

namespace {

QString Installed(const char* path) {
    return qEnvironmentVariable("LEXIKORN_PREFIX") + QLatin1Char('/') + QLatin1String(path);
}

// The first tip of a tips file as the dialog reads it: the first line that
// is neither empty, indented nor a comment.
std::string FirstTip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.isEmpty() && !QByteArray(" \t\n;").contains(line.front()))
            return line.toStdString();
    }
    return {};
}

}  // namespace

class InstalledWindowCheck : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(!qEnvironmentVariable("LEXIKORN_PREFIX").isEmpty()); }

    void dialogsSpeakDutch() {
        QVERIFY2(lexikorn::InstallDutchTranslation(*QCoreApplication::instance()),
                 "Qt's Dutch translation is missing: apt install qt6-translations-l10n");
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuleren"));
    }

    void firstTipOfTheInstalledFile() {
        const QString tips = Installed("share/lexikorn/tips.txt");
        QCOMPARE(lexikorn::TipsFilePath(), tips);
        RecordingPrompts prompts;
        lexikorn::CTipDlg dlg(prompts);
        QVERIFY(dlg.ShowAtStartup());
        QCOMPARE(dlg.TipText(), FirstTip(tips));
        QVERIFY(!dlg.TipText().empty());
        QVERIFY(prompts.messages.isEmpty());
    }

    void windowFindsTheSystemSettingsAndTheHelp() {
        RecordingPrompts prompts;
        lexikorn::CWordSearchDlg dlg(prompts);
        dlg.OnInitDialog();
        QCOMPARE(prompts.messages, QStringList());
        QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("1151"))->text(),
                 QStringLiteral("ned"));
        QCOMPARE(QString::fromStdString(dlg.Session().Settings().base),
                 Installed("share/lexikorn/ned/WRD"));

        dlg.ShowHelp();
        const auto* browser = dlg.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        QVERIFY(browser != nullptr);
        QCOMPARE(browser->source().toLocalFile(), Installed("share/lexikorn/lexikorn-help.html"));
    }

    // A user's own file with only a font adds to the system's, section by section.
    void usersFontKeepsTheSystemsSets() {
        const QString folder =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/lexikorn");
        QVERIFY(QDir().mkpath(folder));
        QFile user(folder + QStringLiteral("/lexikorn.ini"));
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("[font]\nface=DejaVu Serif\n");
        user.close();
        RecordingPrompts prompts;
        lexikorn::CWordSearchDlg dlg(prompts);
        dlg.OnInitDialog();
        QVERIFY(user.remove());
        QCOMPARE(prompts.messages, QStringList());
        QCOMPARE(dlg.ListFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(QString::fromStdString(dlg.Session().Settings().base),
                 Installed("share/lexikorn/ned/WRD"));
    }
};

QTEST_MAIN(InstalledWindowCheck)
#include "installed_window_check.moc"
