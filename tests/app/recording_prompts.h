// SPDX-License-Identifier: GPL-3.0-or-later
// A Prompts that records the messages instead of showing them and declines
// every other question, for window tests that must never block.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

#include "prompts.h"

namespace lexikorn::testing {

class RecordingPrompts : public Prompts {
  public:
    void ShowMessage(QWidget*, const QString& text, const QString&, Icon) override {
        messages.append(text);
    }
    std::optional<QString> GetOpenFileName(QWidget*, const QString&, const QStringList&,
                                           const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> GetSaveFileName(QWidget*, const QString&, const QStringList&,
                                           const QString&) override {
        return std::nullopt;
    }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }

    QStringList messages;
};

}  // namespace lexikorn::testing
