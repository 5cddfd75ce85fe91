#include "word_search_app.h"

#include <QDir>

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

QString ApplicationProfilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative or empty value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/lexikorn/lexikorn.ini");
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
