// SPDX-License-Identifier: GPL-3.0-or-later
// The column layout of "Print", against a surface that a printer, a PDF
// writer or a test recorder implements. Positions are in device units; the
// layout's distances are given for 300 dots per inch and scaled to the
// surface's resolution, so that a page looks the same on any printer.
#pragma once

#include <string>
#include <string_view>

#include "services/window_services.h"

namespace lexikorn {

struct LocalTime {
    int year = 0;   // four digits
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

class PrintSurface {
  public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    virtual ~PrintSurface() = default;
    // Width and height of the printable area.
    virtual Size PageSize() const = 0;
    // Device units per inch across (width) and down (height).
    virtual Size DotsPerInch() const = 0;
    virtual Size MeasureText(std::string_view text) const = 0;
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // False when the job cannot be started; nothing is printed then.
    virtual bool StartJob(std::string_view documentName) = 0;
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    virtual void EndJob() = 0;
    virtual LocalTime Now() const = 0;
};

enum class PrintOutcome {
    NothingToPrint,  // no result line: no dialog, nothing printed
    Printed,
    JobFailed,  // the surface refused to start the job
};

// "ZOEK Uit %s op %d-%d-%d %2d:%02d:%02d, pagina %d"
std::string PageHeader(std::string_view base, const LocalTime& time, int page);

// Lays out every result line (the status line is not printed) in columns with
// a header on each page. The caller has already asked the user for a printer.
// The columns start no higher than one header height below the header's top,
// so that the two never overlap, whatever the font.
PrintOutcome PrintResults(const WindowServices& services, std::string_view currentBase,
                          PrintSurface& surface);

}  // namespace lexikorn
