// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_template.h"

#include <algorithm>

#include <qdrawutil.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace lexikorn {

namespace {

// The average width of the 52 letters, as the Windows dialog manager measures it.
int AverageCharWidth(const QFontMetrics& metrics) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

// Where a group box's caption stands: a little in from the left, one text line high.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionPadding = 2;
constexpr int kFrameWidth = 2;  // an etched line: dark and light

QRect CaptionRect(const QStyleOptionGroupBox& box) {
    // The width of the caption as drawn: a mnemonic's '&' takes no room.
    const int width =
        box.fontMetrics.size(Qt::TextShowMnemonic, box.text).width() + 2 * kCaptionPadding;
    return QRect(box.rect.left() + kCaptionIndent, box.rect.top(), width, box.fontMetrics.height());
}

QRect FrameRect(const QStyleOptionGroupBox& box) {
    return box.rect.adjusted(0, box.fontMetrics.height() / 2, 0, 0);
}

}  // namespace

QRect DialogUnitRect(const QFont& dialogFont, int x, int y, int w, int h) {
    const QFontMetrics metrics(dialogFont);
    const int baseX = AverageCharWidth(metrics);
    const int baseY = metrics.height();
    const int left = x * baseX / 4;
    const int top = y * baseY / 8;
    const int right = (x + w) * baseX / 4;
    const int bottom = (y + h) * baseY / 8;
    return QRect(left, top, right - left, bottom - top);
}

QFont DialogFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QFont FitDialogFont(const QFont& font, QSize units, QSize room) {
    constexpr int smallest = 6;
    const auto fits = [&](const QFont& candidate) {
        const QSize size = DialogUnitRect(candidate, 0, 0, units.width(), units.height()).size();
        return size.width() <= room.width() && size.height() <= room.height();
    };
    if (fits(font))
        return font;
    QFont smaller = font;
    for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= smallest; --pixels) {
        smaller.setPixelSize(pixels);
        if (fits(smaller))
            return smaller;
    }
    return smaller;
}

void TemplateStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button == nullptr || (element != CE_PushButtonBevel && element != CE_PushButtonLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool pressedIn = (button->state & State_On) != 0;
    QStyleOptionButton drawn(*button);
    if (pressedIn) {
        drawn.state |= State_Sunken;
        drawn.palette.setColor(QPalette::Button, button->palette.color(QPalette::Highlight));
        drawn.palette.setColor(QPalette::ButtonText,
                               button->palette.color(QPalette::HighlightedText));
    }
    painter->save();
    if (element == CE_PushButtonLabel) {
        // A caption wider than its button at a scaled font ("Frequentie" at
        // 150%) is drawn a little narrower, clear of the button's edges.
        const int room = button->rect.width() - 4 * kFrameWidth;
        const int wanted =
            button->fontMetrics.horizontalAdvance(QString(button->text).remove(QLatin1Char('&')));
        if (room > 0 && wanted > room) {
            QFont narrow = painter->font();
            narrow.setStretch(std::max(70, room * 100 / wanted));
            painter->setFont(narrow);
            drawn.fontMetrics = QFontMetrics(narrow);
        }
    }
    QProxyStyle::drawControl(element, &drawn, painter, widget);
    painter->restore();
    // The platform's focus frame is drawn in a colour near the highlight
    // and vanishes on it: a ring in the text's colour inside the edge.
    if (pressedIn && element == CE_PushButtonLabel && (button->state & State_HasFocus)) {
        painter->save();
        QPen ring(button->palette.color(QPalette::HighlightedText), 1, Qt::DashLine);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(button->rect.adjusted(3, 3, -4, -4));
        painter->restore();
    }
}

void TemplateStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || box->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    qDrawShadeRect(painter, FrameRect(*box), box->palette, true, 1, 0);
    // The caption breaks the frame's top line.
    const QRect caption = CaptionRect(*box);
    painter->fillRect(caption, box->palette.window());
    const int mnemonic = styleHint(SH_UnderlineShortcut, option, widget) != 0
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    drawItemText(painter, caption, Qt::AlignCenter | mnemonic, box->palette,
                 (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
    painter->restore();
}

int TemplateStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (widget == nullptr)
        return base;
    const QFontMetrics metrics = widget->fontMetrics();
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return std::min(base, std::max(8, metrics.height()));
        case PM_CheckBoxLabelSpacing:
            return std::min(base, std::max(2, metrics.averageCharWidth() / 2));
        default:
            return base;
    }
}

QRect TemplateStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || box->text.isEmpty())
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    switch (subControl) {
        case SC_GroupBoxFrame:
            return FrameRect(*box);
        case SC_GroupBoxLabel:
            return CaptionRect(*box);
        case SC_GroupBoxContents:
            return box->rect.adjusted(kFrameWidth, box->fontMetrics.height(), -kFrameWidth,
                                      -kFrameWidth);
        default:
            return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

}  // namespace lexikorn
