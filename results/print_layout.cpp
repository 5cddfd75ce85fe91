// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_layout.h"

#include <algorithm>
#include <cstdio>

namespace lexikorn {

namespace {

// At 300 dots per inch: the left margin is half an inch.
constexpr int kNominalDotsPerInch = 300;
constexpr int kLeftMargin = 150;
constexpr int kHeaderY = 75;
constexpr int kColumnTop = 150;
constexpr int kRightMargin = 75;    // the right limit is W minus this
constexpr int kBottomMargin = 300;  // the bottom limit is H minus this
constexpr int kColumnGap = 30;

// `distance` at 300 dots per inch in units of `dotsPerInch`; a surface that
// reports no resolution is taken to have the nominal one.
long long Scaled(int distance, int dotsPerInch) {
    if (dotsPerInch <= 0) {
        dotsPerInch = kNominalDotsPerInch;
    }
    return static_cast<long long>(distance) * dotsPerInch / kNominalDotsPerInch;
}

}  // namespace

std::string PageHeader(std::string_view base, const LocalTime& time, int page) {
    // The base path goes in as it is, of whatever length; only the fixed-size
    // numeric tail is formatted.
    char tail[128];
    std::snprintf(tail, sizeof tail, " op %d-%d-%d %2d:%02d:%02d, pagina %d", time.day, time.month,
                  time.year, time.hour, time.minute, time.second, page);
    std::string header = "ZOEK Uit ";
    header += base;
    header += tail;
    return header;
}

PrintOutcome PrintResults(const WindowServices& services, std::string_view currentBase,
                          PrintSurface& surface) {
    const int lineCount = services.LineCount();
    if (lineCount < 2) {
        return PrintOutcome::NothingToPrint;
    }
    const PrintSurface::Size page = surface.PageSize();
    if (!surface.StartJob("Woordenzoekprogramma")) {
        return PrintOutcome::JobFailed;
    }

    const PrintSurface::Size dotsPerInch = surface.DotsPerInch();
    const long long leftMargin = Scaled(kLeftMargin, dotsPerInch.width);
    const long long headerY = Scaled(kHeaderY, dotsPerInch.height);
    const long long columnGap = Scaled(kColumnGap, dotsPerInch.width);
    long long columnTop = Scaled(kColumnTop, dotsPerInch.height);

    // 64-bit positions: 2 * W and the running sums must not overflow for any
    // size a surface may report.
    const long long rightLimit =
        static_cast<long long>(page.width) - Scaled(kRightMargin, dotsPerInch.width);
    const long long bottomLimit =
        static_cast<long long>(page.height) - Scaled(kBottomMargin, dotsPerInch.height);
    // Beyond the right limit, so that the first line opens the first page.
    long long x = 2LL * page.width;
    long long y = columnTop;
    long long widest = 0;
    int pageNumber = 1;
    bool pageOpen = false;

    for (int index = 0; index < lineCount - 1; ++index) {
        const std::string line = services.LineText(index);
        const PrintSurface::Size size = surface.MeasureText(line);
        // `pageOpen` only matters for a surface that reports a negative width,
        // where 2 * W would not lie beyond the right limit.
        if (!pageOpen || x + size.width > rightLimit) {
            if (pageOpen) {
                surface.EndPage();
            }
            surface.StartPage();
            pageOpen = true;
            const std::string header = PageHeader(currentBase, surface.Now(), pageNumber);
            surface.DrawText(static_cast<int>(leftMargin), static_cast<int>(headerY), header);
            columnTop = std::max(columnTop, headerY + surface.MeasureText(header).height);
            ++pageNumber;
            x = leftMargin;
            y = columnTop;
            widest = 0;
        }
        surface.DrawText(static_cast<int>(x), static_cast<int>(y), line);
        y += size.height;
        if (size.width > widest) {
            widest = size.width;
        }
        if (y > bottomLimit) {
            y = columnTop;
            x += widest + columnGap;
        }
    }

    surface.EndPage();
    surface.EndJob();
    return PrintOutcome::Printed;
}

}  // namespace lexikorn
