// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_line.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lexikorn {

namespace {

QLabel* MakePart(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    status = MakePart("statusText", this);
    order = MakePart("statusOrder", this);
    ranked = MakePart("statusRank", this);
    ranked->setText(QStringLiteral("Op gebruik"));
    ranked->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(12);
    layout->addWidget(status, 1);
    layout->addWidget(order);
    layout->addWidget(ranked);
    UpdateName();
}

void StatusLine::SetStatus(const QString& text) {
    status->setText(text);
    UpdateName();
}

void StatusLine::SetOrder(const QString& text) {
    order->setText(text);
    order->setVisible(!text.isEmpty());
    UpdateName();
}

void StatusLine::SetRanked(bool on) {
    ranked->setVisible(on);
    UpdateName();
}

QString StatusLine::Status() const {
    return status->text();
}

QString StatusLine::Order() const {
    return order->text();
}

QString StatusLine::Text() const {
    QStringList parts;
    for (const QLabel* part : {status, order, ranked}) {
        if (!part->isHidden() && !part->text().isEmpty())
            parts << part->text();
    }
    return parts.join(QStringLiteral(" · "));
}

void StatusLine::UpdateName() {
    // Read as one line by a screen reader that lands on it.
    const QString text = Text();
    setAccessibleName(text.isEmpty() ? QStringLiteral("Statusregel") : text);
}

}  // namespace lexikorn
