// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the result list: what the list holds (its status line, or a
// note when a command had nothing to act on), the order in force and whether
// the list is ranked by use. Always in view, however long the list.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace lexikorn {

class StatusLine : public QFrame {
    Q_OBJECT

  public:
    explicit StatusLine(QWidget* parent);

    // The list's status line ("Totaal: 12") or a note ("Niets geselecteerd").
    void SetStatus(const QString& text);
    // The order the list stands in ("Oplopend", ...); empty: as found.
    void SetOrder(const QString& order);
    void SetRanked(bool ranked);

    QString Status() const;
    QString Order() const;
    // Every part shown, in order, as one text.
    QString Text() const;

  private:
    void UpdateName();

    QLabel* status = nullptr;
    QLabel* order = nullptr;
    QLabel* ranked = nullptr;
};

}  // namespace lexikorn
