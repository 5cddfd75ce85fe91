// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace lexikorn {

namespace {

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(StatusAnnouncer::staticMetaObject.className()))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr ? new QAccessibleWidget(widget, QAccessible::Notification) : nullptr;
}

}  // namespace

StatusAnnouncer::StatusAnnouncer(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncerFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("statusAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, or screen readers pass it by; one pixel in the window's corner,
    // clear of every control.
    setGeometry(0, 0, 1, 1);
    setAccessibleName(QStringLiteral("Status"));
    // An interface made while the base class was being constructed knows
    // nothing of the role: let the factory make it again.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
    if (made != nullptr && made->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void StatusAnnouncer::Announce(const QString& text) {
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace lexikorn
