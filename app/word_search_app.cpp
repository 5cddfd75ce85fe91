// SPDX-License-Identifier: GPL-3.0-or-later
#include "word_search_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <optional>

#include "file_locations.h"
#include "settings_file.h"
#include "tip_dlg.h"
#include "word_search_dlg.h"

// The resources sit in a static library: naming their initialiser here keeps
// the linker from dropping them. Must stand outside any namespace.
static void InitLexikornResources() {
    Q_INIT_RESOURCE(lexikorn);
}

namespace lexikorn {

void EnsureResources() {
    static const bool loaded = (InitLexikornResources(), true);
    (void)loaded;
}

namespace {

QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative or empty value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/lexikorn");
}

QString FromFileName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToFileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

QString ApplicationProfilePath() {
    return ConfigFolder() + QStringLiteral("/profile.ini");
}

void MoveOldProfile() {
    const QString profile = ApplicationProfilePath();
    const QString old = ConfigFolder() + QStringLiteral("/lexikorn.ini");
    if (QFile::exists(profile) || !QFile::exists(old))
        return;
    const std::optional<IniFile> ini = IniFile::Load(ToFileName(old));
    if (ini && ini->HasSection("Tip") && !ini->HasSection("bestand"))
        QFile::rename(old, profile);
}

QStringList SettingsFilePaths() {
    QStringList paths;
    for (const std::string& path :
         SettingsFileCandidates(ToFileName(QCoreApplication::applicationDirPath()),
                                SearchFolders::FromEnvironment())) {
        paths.append(FromFileName(path));
    }
    return paths;
}

QString TipsFilePath() {
    // Beside the program after the current directory: a build folder's
    // program started from elsewhere still finds the tips copied beside it.
    return FromFileName(
        FindDataFile({"", ToFileName(QCoreApplication::applicationDirPath())}, "tips.txt"));
}

QString HelpDocumentPath() {
    return FromFileName(
        FindDataFile({ToFileName(QCoreApplication::applicationDirPath())}, "lexikorn-help.html"));
}

bool InstallDutchTranslation(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon ApplicationIcon() {
    EnsureResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/lexikorn/lexikorn-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

bool ShowSplash(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('/')) && !argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QString flag = argument.mid(1);
        if (flag.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
            flag.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

CWordSearchApp::CWordSearchApp() : prompts(qtPrompts) {}

CWordSearchApp::CWordSearchApp(Prompts& prompts) : prompts(prompts) {}

bool CWordSearchApp::InitInstance(const QStringList& arguments) {
    ShowTipAtStart(arguments);

    CWordSearchDlg dlg(prompts);
    dlg.SetStatePath(WindowStatePath());
    dlg.exec();
    return false;
}

void CWordSearchApp::ShowTipAtStart(const QStringList& arguments) {
    if (!ShowSplash(arguments))
        return;

    // Constructed even when the tips are turned off: the stored position still
    // moves on by one tip per start.
    CTipDlg dlg(prompts);
    if (dlg.ShowAtStartup())
        dlg.exec();
}

}  // namespace lexikorn
