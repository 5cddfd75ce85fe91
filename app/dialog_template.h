// Dialogs built from a table of controls laid out in dialog units, converted to
// pixels from the dialog font: x * average character width / 4, y * character
// height / 8.
#pragma once

#include <QFont>
#include <QRect>

namespace lexikorn {

// The pixel rectangle of a control placed at (x, y) with size (w, h) in dialog units.
QRect DialogUnitRect(const QFont& dialogFont, int x, int y, int w, int h);

// The dialogs' font: the desktop's default sans-serif face at 8 points.
QFont DialogFont();

}  // namespace lexikorn
