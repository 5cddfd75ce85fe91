// SPDX-License-Identifier: GPL-3.0-or-later
// The printout on a real printer surface: a PDF printer at its high
// resolution, drawn offscreen. The layout is checked on the rectangles that
// the surface itself measured for what it drew.
#include <string>
#include <vector>

#include <QApplication>
#include <QPrinter>
#include <QRect>
#include <QtTest>

#include "fixture.h"
#include "list_window.h"
#include "print_layout.h"
#include "printer_surface.h"

namespace fixture = lexikorn::testing;

namespace {

// The printer surface, noting where each text landed by its own measure.
class MeasuredSurface : public lexikorn::PrinterSurface {
  public:
    using PrinterSurface::PrinterSurface;

    void DrawText(int x, int y, std::string_view text) override {
        const Size size = MeasureText(text);
        // The rectangle is taken at the position given and sized by the surface's own MeasureText,
        // so the checks use the printer's metrics. The text is copied, as the view need not
        // outlive the call.
        drawn.push_back({std::string(text), page, QRect(x, y, size.width, size.height)});
        PrinterSurface::DrawText(x, y, text);
    }
    void StartPage() override {
        // Counted before the page is started, so the first page is 1 and 0 is left to mean "no
        // page yet".
        ++page;
        PrinterSurface::StartPage();
    }

    struct Drawn {
        std::string text;
        int page;
        QRect rect;
    };
    std::vector<Drawn> drawn;
    int page = 0;
};

}  // namespace

class PrintSurfaceTest : public QObject {
    Q_OBJECT

  private slots:
    void HeaderAndLinesStayApartAndOnThePage() {
        fixture::TempDir dir;
        std::vector<std::string> lines;
        for (int k = 0; k < 400; ++k)
            lines.push_back("WOORD" + std::to_string(k));
        lines.push_back("Totaal: 400");
        fixture::ListWindow window(lines);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.File("uit.pdf")));
        MeasuredSurface surface(printer);
        QCOMPARE(lexikorn::PrintResults(window, "/data/ned/WRD", surface),
                 lexikorn::PrintOutcome::Printed);

        const QRect page(QPoint(0, 0), QSize(printer.width(), printer.height()));
        QVERIFY2(printer.resolution() > 300, qPrintable(QString::number(printer.resolution())));
        // Half an inch from the left, whatever the resolution.
        const int halfInch = printer.logicalDpiX() / 2;
        // The window holds 401 lines, 400 words and the total, and the headers come on top of
        // them.
        QVERIFY(surface.drawn.size() > 400);
        int pageShown = 0;
        QRect header;
        bool firstOfPage = false;
        int headers = 0;
        for (const auto& drawn : surface.drawn) {
            QVERIFY2(page.contains(drawn.rect), drawn.text.c_str());
            // The list lines begin with "WOORD" or "Totaal", so this prefix cannot take one of
            // them for a header.
            if (drawn.text.starts_with("ZOEK Uit ")) {
                QCOMPARE(drawn.rect.x(), halfInch);
                header = drawn.rect;
                pageShown = drawn.page;
                firstOfPage = true;
                ++headers;
                continue;
            }
            // A text must follow a header on its own page: on page 2 with only the header of page
            // 1 seen, this compares 2 with 1 and fails. It also makes the overlap check below
            // compare rectangles of the same page.
            QCOMPARE(drawn.page, pageShown);
            QVERIFY2(!drawn.rect.intersects(header), drawn.text.c_str());
            // Only the first text after a header is held to the left margin.
            if (firstOfPage) {
                QCOMPARE(drawn.rect.x(), halfInch);
                firstOfPage = false;
            }
        }
        // A page without a header, or with two, makes these counts differ.
        QCOMPARE(headers, surface.page);
    }
};

int main(int argc, char** argv) {
    // A platform set by the caller is kept. The variable must be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintSurfaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_surface_test.moc"
