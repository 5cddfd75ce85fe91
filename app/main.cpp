// Lexikorn, the desktop word finder: the tip of the day, then the search window.
#include <QApplication>

#include "word_search_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Message boxes without a caption of their own are titled with the program's name.
    QApplication::setApplicationName(QStringLiteral("lexikorn"));
    QApplication::setWindowIcon(lexikorn::ApplicationIcon());

    lexikorn::CWordSearchApp app;
    app.InitInstance(QApplication::arguments());
    return 0;
}
