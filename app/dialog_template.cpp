#include "dialog_template.h"

#include <QFontMetrics>

namespace lexikorn {

namespace {

// The average width of the 52 letters, as the Windows dialog manager measures it.
int AverageCharWidth(const QFontMetrics& metrics) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

}  // namespace

QRect DialogUnitRect(const QFont& dialogFont, int x, int y, int w, int h) {
    const QFontMetrics metrics(dialogFont);
    const int baseX = AverageCharWidth(metrics);
    const int baseY = metrics.height();
    return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
}

QFont DialogFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

}  // namespace lexikorn
