// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs built from a table of controls laid out in dialog units, converted to
// pixels from the dialog font: x * average character width / 4, y * character
// height / 8.
#pragma once

#include <QFont>
#include <QProxyStyle>
#include <QRect>

namespace lexikorn {

// The pixel rectangle of a control placed at (x, y) with size (w, h) in dialog
// units. Each edge is converted on its own, so rectangles that meet in dialog
// units meet in pixels and never overlap.
QRect DialogUnitRect(const QFont& dialogFont, int x, int y, int w, int h);

// The dialogs' font: the desktop's default sans-serif face at 8 points.
QFont DialogFont();

// `font`, or a smaller size of it, at which a template of `units` dialog units
// fits into `room` pixels: the largest such size. Never below 6 pixels; at that
// size it is returned whether it fits or not.
QFont FitDialogFont(const QFont& font, QSize units, QSize room);

// The platform style with two changes that the templates need:
// - a checked push button is drawn sunken and filled with the palette's
//   highlight colour, its text in the highlighted-text colour, so that pressed
//   or not is plain to see in light and dark palettes alike;
// - a group box's frame line runs through the middle of its caption, as the
//   templates were drawn for: the usual frame below the caption would run
//   into the top row of controls. Its contents area starts below the caption.
class TemplateStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    // A check box's square and its gap scale with the box's font: at a
    // small dialog font the platform's square would be taller than the row.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

}  // namespace lexikorn
