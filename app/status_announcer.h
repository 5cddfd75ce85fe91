// SPDX-License-Identifier: GPL-3.0-or-later
// Tells assistive technology of a text without moving the focus: the outcome
// of a search, which lands in a list the user is not in.
//
// The announcer is a one-pixel, unpainted child of its window with the
// notification role. Announce() makes the text its accessible name and
// reports it as newly shown, which screen readers read out for notifications
// (over AT-SPI: "object:state-changed:showing" with the role "notification").
#pragma once

#include <QWidget>

namespace lexikorn {

class StatusAnnouncer : public QWidget {
    Q_OBJECT

  public:
    explicit StatusAnnouncer(QWidget* parent);

    void Announce(const QString& text);
};

}  // namespace lexikorn
