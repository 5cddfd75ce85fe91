// SPDX-License-Identifier: GPL-3.0-or-later
// The print surface on a QPrinter: device pixels at the printer's resolution,
// the printer's default font.
#pragma once

#include <QPainter>
#include <QPrinter>

#include "print_layout.h"

namespace lexikorn {

class PrinterSurface : public PrintSurface {
  public:
    explicit PrinterSurface(QPrinter& printer) : printer(printer) {}

    Size PageSize() const override;
    Size DotsPerInch() const override;
    Size MeasureText(std::string_view text) const override;
    // `y` is the top of the text, as the layout measures it.
    void DrawText(int x, int y, std::string_view text) override;
    bool StartJob(std::string_view documentName) override;
    void StartPage() override;
    void EndPage() override;
    void EndJob() override;
    LocalTime Now() const override;

  private:
    QFontMetrics Metrics() const;

    QPrinter& printer;
    QPainter painter;
    int pagesStarted = 0;
};

}  // namespace lexikorn
