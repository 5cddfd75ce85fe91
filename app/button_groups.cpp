// SPDX-License-Identifier: GPL-3.0-or-later
#include "button_groups.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace lexikorn {

namespace {

// Lets the keyboard and screen readers treat buttons framed by a group box as one group.
// Membership is worked out from geometry on every call: GroupOf finds a control's box, and
// GroupButtons, GroupEntry and GroupNeighbour build on it, so a button that is moved, hidden or
// disabled counts differently at the next call. ButtonGroupKeys filters the application's events
// and turns arrows and caption shortcuts into focus changes through those queries. The
// accessibility half shares state through dynamic properties, which the setters write and the
// factory and its interface read.
constexpr const char* contextProperty = "lexikornAccessibleContext";
constexpr const char* choiceProperty = "lexikornChoiceOfOne";
constexpr const char* windowProperty = "lexikornGroupButtons";

// Tops are compared exactly, so a button at (50, 10) sorts before one at (0, 11); x decides only
// between equal tops.
bool ReadingOrder(const QWidget* a, const QWidget* b) {
    const QPoint pa = a->geometry().topLeft();
    const QPoint pb = b->geometry().topLeft();
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
}

// A push button or check box as a screen reader should hear it: the role of a
// choice of one where marked, and its group's context in the description.
// The rest is what Qt says of any button.
class GroupButtonAccessible : public QAccessibleWidget {
  public:
    explicit GroupButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button) {}

    QAccessible::Role role() const override {
        // The mark is tested before checkability, because a marked button is usually checkable too
        // and would otherwise be reported as a check box. An unset property converts to false.
        if (button()->property(choiceProperty).toBool())
            return QAccessible::RadioButton;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name: {
                QString name = widget()->accessibleName();
                // An accessible name set on the widget wins over the caption, whose mnemonic sign
                // must not be read out: "&Zoeken" becomes "Zoeken".
                if (name.isEmpty())
                    name = QString(button()->text()).remove(QLatin1Char('&'));
                return name;
            }
            case QAccessible::Description: {
                const QString own = widget()->accessibleDescription();
                const QString context = widget()->property(contextProperty).toString();
                // A description set on the button itself takes precedence over the context. The
                // name comes from the Name case above, so an accessible name is honoured here too.
                if (own.isEmpty() && !context.isEmpty())
                    return context + QStringLiteral(": ") + text(QAccessible::Name);
                return QAccessibleWidget::text(kind);
            }
            case QAccessible::Accelerator:
                // The key comes from the caption's mnemonic, "&Zoeken" giving Alt+Z; a caption
                // without one gives an empty string.
                return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        // The base class knows only the general widget state, so the button's own flags are added
        // on top of it.
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        state.pressed = b->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(b))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers neither action, in step with doAction, which ignores requests
        // on it.
        if (widget()->isEnabled()) {
            if (button()->isCheckable())
                names << toggleAction();
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction()) {
            // The click follows after a short visible press, so this call returns before the
            // button's handlers run, even if one of them opens a modal dialog.
            button()->animateClick();
        } else if (action == toggleAction()) {
            // Toggling changes the checked state and emits toggled, but not clicked.
            button()->toggle();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    // The cast holds because the constructor takes nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Interfaces are made as a button is constructed, before it can be marked:
// every push button of a marked window gets one, and reads its marks live.
QAccessibleInterface* GroupButtonFactory(const QString& /*className*/, QObject* object) {
    auto* button = qobject_cast<QPushButton*>(object);
    // Only the direct parent is asked for the mark, so a button inside a nested container is not
    // covered. Returning null leaves the object to Qt's other factories.
    if (button == nullptr || button->parentWidget() == nullptr ||
        !button->parentWidget()->property(windowProperty).toBool()) {
        return nullptr;
    }
    return new GroupButtonAccessible(button);
}

}  // namespace

// Both rectangles are in the common parent's coordinates, which is why only direct children of
// that parent are compared. With nested boxes of 200 x 100 and 80 x 40 around a control, areas
// 20000 and 3200, the inner one wins; on equal areas the first one found stays.
QGroupBox* GroupOf(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return nullptr;
    QGroupBox* best = nullptr;
    long long bestArea = std::numeric_limits<long long>::max();
    for (QGroupBox* group :
         parent->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (group == control || !group->geometry().contains(control->geometry()))
            continue;
        // Widened before multiplying, so that the product cannot overflow an int.
        const long long area = static_cast<long long>(group->width()) * group->height();
        if (area < bestArea) {
            best = group;
            bestArea = area;
        }
    }
    return best;
}

QList<QAbstractButton*> GroupButtons(const QGroupBox* group) {
    QList<QAbstractButton*> buttons;
    const QWidget* parent = group->parentWidget();
    if (parent == nullptr)
        return buttons;
    for (QAbstractButton* button :
         parent->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo gives the same answer before the window is shown, when isVisible would still
        // be false. Comparing GroupOf keeps out buttons that belong to a smaller box nested in
        // this one.
        if (button->isVisibleTo(parent) && button->isEnabled() && GroupOf(button) == group)
            buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), ReadingOrder);
    return buttons;
}

QAbstractButton* GroupEntry(const QGroupBox* group) {
    const QList<QAbstractButton*> buttons = GroupButtons(group);
    for (QAbstractButton* button : buttons) {
        // The list is in reading order, so if several buttons are checked the topmost, then
        // leftmost, is taken.
        if (button->isChecked())
            return button;
    }
    return buttons.isEmpty() ? nullptr : buttons.first();
}

QAbstractButton* GroupNeighbour(const QAbstractButton* from, int key) {
    const QGroupBox* group = GroupOf(from);
    if (group == nullptr)
        return nullptr;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    // Any key other than the four arrows would act as Down here; eventFilter lets only arrows
    // through.
    const int sign = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    const QRect origin = from->geometry();
    QAbstractButton* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    int bestSideways = std::numeric_limits<int>::max();
    for (QAbstractButton* button : GroupButtons(group)) {
        if (button == from)
            continue;
        const QRect rect = button->geometry();
        // Only buttons that share the row (or the column) count: the keys
        // follow the lines of the layout, never across them.
        const bool inLine = horizontal
                                ? rect.top() <= origin.bottom() && rect.bottom() >= origin.top()
                                : rect.left() <= origin.right() && rect.right() >= origin.left();
        const QPoint delta = rect.center() - origin.center();
        // The sign makes the distance positive in the direction of the key: for Left, a centre 40
        // pixels to the left has delta -40 and is 40 ahead. Zero or less means beside or behind,
        // and is skipped.
        const int ahead = sign * (horizontal ? delta.x() : delta.y());
        if (!inLine || ahead <= 0)
            continue;
        const int sideways = std::abs(horizontal ? delta.y() : delta.x());
        // The nearest along the key's axis wins, and the sideways offset breaks ties. With centres
        // 40 and 80 ahead, the one at 40 is taken.
        if (ahead < bestDistance || (ahead == bestDistance && sideways < bestSideways)) {
            best = button;
            bestDistance = ahead;
            bestSideways = sideways;
        }
    }
    return best;
}

ButtonGroupKeys::ButtonGroupKeys(QWidget& window) : QObject(&window), window(window) {
    // The filter sits on the application, so buttons added later need no registration; in return
    // it sees events of other windows too, and eventFilter has to check the window.
    qApp->installEventFilter(this);
}

// The application object may already be gone when the window is destroyed, and then there is no
// filter left to remove.
ButtonGroupKeys::~ButtonGroupKeys() {
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

bool ButtonGroupKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* group = qobject_cast<QGroupBox*>(watched);
        if (group == nullptr || group->window() != &window)
            return false;
        // Consuming the shortcut keeps the box from handling it itself, which would look for a
        // focus target among its children, while these buttons are its siblings. With no entry the
        // box gets the event as usual.
        if (QAbstractButton* entry = GroupEntry(group)) {
            entry->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || button->window() != &window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the numeric keypad carry KeypadModifier and must still count; with Shift, Ctrl or
    // Alt the key goes on to the button.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
        key->key() != Qt::Key_Down) {
        return false;
    }
    if (GroupOf(button) == nullptr)
        return false;
    // At the group's edge the focus stays: an arrow never leaves the group.
    if (QAbstractButton* next = GroupNeighbour(button, key->key()))
        next->setFocus(Qt::TabFocusReason);
    // Consumed even when there is no neighbour, since QAbstractButton would otherwise move the
    // focus by its own arrow-key rules.
    return true;
}

void SetButtonContext(QAbstractButton* button, const QString& context) {
    button->setProperty(contextProperty, context);
}

void SetChoiceOfOne(QAbstractButton* button) {
    button->setProperty(choiceProperty, true);
}

void UseButtonAccessibility(QWidget& window) {
    // Factories are registered for the whole process, so the static initialiser does it once
    // however many windows call this; the property set below limits the effect to marked windows.
    static const bool installed = [] {
        QAccessible::installFactory(GroupButtonFactory);
        return true;
    }();
    (void)installed;
    window.setProperty(windowProperty, true);
}

}  // namespace lexikorn
