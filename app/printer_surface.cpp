// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer_surface.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>

#include "text/cp1252.h"

namespace lexikorn {

namespace {

// Prints Windows-1252 text on a QPrinter through one painter, which is active between StartJob and
// EndJob. StartJob also resets the page count that StartPage relies on, so it has to come first.
// Text drawn without an active job is dropped, while measuring works at any time.
QString FromCp1252(std::string_view bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

}  // namespace

PrintSurface::Size PrinterSurface::PageSize() const {
    return {printer.width(), printer.height()};
}

PrintSurface::Size PrinterSurface::DotsPerInch() const {
    return {printer.logicalDpiX(), printer.logicalDpiY()};
}

PrintSurface::Size PrinterSurface::MeasureText(std::string_view text) const {
    const QFontMetrics metrics = Metrics();
    return {metrics.horizontalAdvance(FromCp1252(text)), metrics.height()};
}

void PrinterSurface::DrawText(int x, int y, std::string_view text) {
    if (!painter.isActive())
        return;
    // QPainter places text by its baseline, so the ascent is added: a top of 100 and an ascent of
    // 12 draw at 112.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), FromCp1252(text));
}

bool PrinterSurface::StartJob(std::string_view documentName) {
    printer.setDocName(FromCp1252(documentName));
    pagesStarted = 0;
    return painter.begin(&printer);
}

void PrinterSurface::StartPage() {
    // The painter's start is the first page's start.
    if (pagesStarted++ > 0 && painter.isActive())
        printer.newPage();
}

void PrinterSurface::EndPage() {}

void PrinterSurface::EndJob() {
    if (painter.isActive())
        painter.end();
}

LocalTime PrinterSurface::Now() const {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(),  now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second()};
}

QFontMetrics PrinterSurface::Metrics() const {
    if (painter.isActive())
        return painter.fontMetrics();
    // Before a job there is no painter to ask; binding the font to the printer gives metrics at
    // its resolution, not the screen's.
    return QFontMetrics(QFont(QGuiApplication::font(), &printer));
}

}  // namespace lexikorn
