// SPDX-License-Identifier: GPL-3.0-or-later
// Lexikorn, the desktop word finder: the tip of the day, then the search window.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "word_search_app.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif
#ifndef LEXIKORN_WINDOW_CLASS
#define LEXIKORN_WINDOW_CLASS "lexikorn"
#endif

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("lexikorn %s\n", LEXIKORN_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
    }

    QApplication application(argc, argv);
    // Message boxes without a caption of their own are titled with the
    // program's name; on X11 it is also the window's class, which the menu
    // entry names (StartupWMClass) so that the desktop ties the two.
    QApplication::setApplicationName(QStringLiteral(LEXIKORN_WINDOW_CLASS));
    QApplication::setApplicationVersion(QStringLiteral(LEXIKORN_VERSION));
    // Ties the window to its menu entry (and its icon) on the desktop.
    QApplication::setDesktopFileName(QStringLiteral("nl.lexikorn.lexikorn"));
    QApplication::setWindowIcon(lexikorn::ApplicationIcon());
    lexikorn::InstallDutchTranslation(application);
    lexikorn::MoveOldProfile();

    lexikorn::CWordSearchApp app;
    app.InitInstance(QApplication::arguments());
    return 0;
}
