// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and screen-reader access to the buttons that a window lays out
// inside group boxes (the boxes being siblings of the buttons, framing them by
// geometry, as a dialog template places them).
//
// A button belongs to the smallest group box whose rectangle holds it. Within
// its group the arrow keys move the focus to the nearest button in that
// direction, so rows, columns and grids work from the layout alone and a new
// button joins its group by standing inside the frame. A group box whose
// caption has a mnemonic ("Aantal &tekens") takes the focus to its entry: the
// first pressed button, else the first button (top to bottom, left to right).
// Space presses the focused button, as always. Tab stops are not touched.
//
// For assistive technology a button may carry a context (ButtonContext): its
// description then reads "<context>: <name>" ("Aantal tekens: 5"), following
// the name as it changes. A button marked as a choice of one
// (SetChoiceOfOne) is reported with the radio-button role; its look and its
// behaviour stay those of the push button it is.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QGroupBox;
class QWidget;

namespace lexikorn {

// The smallest group box among `control`'s siblings whose rectangle holds
// `control`'s rectangle; null when none does.
QGroupBox* GroupOf(const QWidget* control);

// The visible, enabled buttons of `group`, top to bottom, then left to right.
QList<QAbstractButton*> GroupButtons(const QGroupBox* group);

// The button a keyboard user lands on when entering `group`; null when the
// group holds no button.
QAbstractButton* GroupEntry(const QGroupBox* group);

// The button of `from`'s group nearest to it in the direction of the arrow
// `key` (Qt::Key_Left ...); null when there is none that way.
QAbstractButton* GroupNeighbour(const QAbstractButton* from, int key);

// Moves the focus by the arrow keys within a group and into a group on its
// caption's mnemonic, for every window of the application whose root is
// `window`. Lives as a child of `window`.
class ButtonGroupKeys : public QObject {
  public:
    explicit ButtonGroupKeys(QWidget& window);
    ~ButtonGroupKeys() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window;
};

// Screen-reader context and role of a push button of a window that uses them.
void SetButtonContext(QAbstractButton* button, const QString& context);
void SetChoiceOfOne(QAbstractButton* button);
// The push buttons made as children of `window` from now on report their
// context and role. Call before making them.
void UseButtonAccessibility(QWidget& window);

}  // namespace lexikorn
