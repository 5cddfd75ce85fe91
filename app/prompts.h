// SPDX-License-Identifier: GPL-3.0-or-later
// Every modal question the window asks, behind one interface, so that tests
// answer them without a modal loop and read what was shown.
#pragma once

#include <optional>

#include <QFont>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace lexikorn {

class Prompts {
  public:
    enum class Icon { None, Warning, Information, Critical };

    virtual ~Prompts() = default;

    // A message box with an OK button; returns when the user has closed it.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             Icon icon) = 0;
    // File-open dialog; std::nullopt when cancelled. `filters` as Qt name filters.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent, const QString& initialPath,
                                                   const QStringList& filters,
                                                   const QString& defaultSuffix) = 0;
    // File-save dialog that asks before replacing a file; std::nullopt when cancelled.
    virtual std::optional<QString> GetSaveFileName(QWidget* parent, const QString& proposedPath,
                                                   const QStringList& filters,
                                                   const QString& defaultSuffix) = 0;
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) = 0;
    // The print dialog for `printer`; false when cancelled.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The font a font dialog should open on to show `font`: the face and size in
// points that `font` resolves to here. A font dialog lists installed faces by
// name: one named after a face that is not installed would open on another
// face, which a change of size alone would then choose.
QFont FontAsShown(const QFont& font);

// The real dialogs of Qt.
class QtPrompts : public Prompts {
  public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     Icon icon) override;
    std::optional<QString> GetOpenFileName(QWidget* parent, const QString& initialPath,
                                           const QStringList& filters,
                                           const QString& defaultSuffix) override;
    std::optional<QString> GetSaveFileName(QWidget* parent, const QString& proposedPath,
                                           const QStringList& filters,
                                           const QString& defaultSuffix) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
};

}  // namespace lexikorn
