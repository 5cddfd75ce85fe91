// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_window.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::ListWindow;

// A page of 1000 x 1000 at 300 dots per inch: right limit 925, bottom limit
// 700. Every character is 10 units wide and every line 100 high, so a column
// holds six lines (y = 150 to 650) and the seventh opens the next column. The
// header is 75 high: it ends where the columns start.
class RecordingSurface : public PrintSurface {
  public:
    struct Draw {
        int x, y;
        std::string text;
        int page;  // 1-based, counted from StartPage calls
    };

    Size PageSize() const override { return {1000, 1000}; }
    Size DotsPerInch() const override { return {300, 300}; }
    Size MeasureText(std::string_view text) const override {
        return {10 * static_cast<int>(text.size()), text.starts_with("ZOEK Uit ") ? 75 : 100};
    }
    void DrawText(int x, int y, std::string_view text) override {
        draws.push_back({x, y, std::string(text), pages});
        events.push_back("draw");
    }
    bool StartJob(std::string_view documentName) override {
        events.push_back("startjob " + std::string(documentName));
        return acceptJob;
    }
    void StartPage() override {
        ++pages;
        events.push_back("startpage");
    }
    void EndPage() override { events.push_back("endpage"); }
    void EndJob() override { events.push_back("endjob"); }
    // The clock moves on by a second each time it is read.
    LocalTime Now() const override { return {2010, 2, 5, 9, 5, 7 + clockReads++}; }

    bool acceptJob = true;
    int pages = 0;
    mutable int clockReads = 0;
    std::vector<Draw> draws;
    std::vector<std::string> events;

    // The result lines drawn, leaving out the headers at y = 75.
    std::vector<Draw> ResultDraws() const {
        std::vector<Draw> result;
        for (const Draw& draw : draws) {
            if (draw.y != 75) {
                result.push_back(draw);
            }
        }
        return result;
    }
    std::vector<std::string> Headers() const {
        std::vector<std::string> result;
        for (const Draw& draw : draws) {
            if (draw.y == 75) {
                result.push_back(draw.text);
            }
        }
        return result;
    }
};

TEST(PageHeader, FormatsBaseDateTimeAndPage) {
    struct Case {
        LocalTime time;
        int page;
        std::string expected;
    };
    const Case cases[] = {
        {{2010, 2, 5, 9, 5, 7}, 1, "ZOEK Uit C:\\WOORDEN\\WRD op 5-2-2010  9:05:07, pagina 1"},
        {{2024, 12, 31, 23, 59, 0},
         12,
         "ZOEK Uit C:\\WOORDEN\\WRD op 31-12-2024 23:59:00, pagina 12"},
        {{2000, 1, 1, 0, 0, 9}, 2, "ZOEK Uit C:\\WOORDEN\\WRD op 1-1-2000  0:00:09, pagina 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PageHeader("C:\\WOORDEN\\WRD", c.time, c.page), c.expected);
    }
}

TEST(PageHeader, LongBaseIsKeptWhole) {
    const std::string base(400, 'B');
    EXPECT_EQ(PageHeader(base, {2010, 2, 5, 9, 5, 7}, 3),
              "ZOEK Uit " + base + " op 5-2-2010  9:05:07, pagina 3");
}

TEST(PrintResults, OneResultLine) {
    ListWindow window({"ZEBRA", "Totaal: 1"});
    RecordingSurface surface;
    EXPECT_EQ(PrintResults(window, "C:\\WOORDEN\\WRD", surface), PrintOutcome::Printed);
    EXPECT_EQ(surface.events,
              (std::vector<std::string>{"startjob Woordenzoekprogramma", "startpage", "draw",
                                        "draw", "endpage", "endjob"}));
    ASSERT_EQ(surface.draws.size(), 2u);
    EXPECT_EQ(surface.draws[0].x, 150);
    EXPECT_EQ(surface.draws[0].y, 75);
    EXPECT_EQ(surface.draws[0].text, "ZOEK Uit C:\\WOORDEN\\WRD op 5-2-2010  9:05:07, pagina 1");
    EXPECT_EQ(surface.draws[1].x, 150);
    EXPECT_EQ(surface.draws[1].y, 150);
    EXPECT_EQ(surface.draws[1].text, "ZEBRA");
}

TEST(PrintResults, NoResultLineNothingHappens) {
    for (const Lines& lines : {Lines{}, Lines{"Totaal: 0"}}) {
        SCOPED_TRACE(std::to_string(lines.size()) + " lines");
        ListWindow window(lines);
        RecordingSurface surface;
        EXPECT_EQ(PrintResults(window, "B", surface), PrintOutcome::NothingToPrint);
        EXPECT_TRUE(surface.events.empty());
    }
}

TEST(PrintResults, RefusedJobPrintsNothing) {
    ListWindow window({"ZEBRA", "Totaal: 1"});
    RecordingSurface surface;
    surface.acceptJob = false;
    EXPECT_EQ(PrintResults(window, "B", surface), PrintOutcome::JobFailed);
    EXPECT_EQ(surface.events, (std::vector<std::string>{"startjob Woordenzoekprogramma"}));
}

// Column 1: a 20-character line and five of 5 (widest 200).
// Column 2: six lines of 10 (widest on the page stays 200), x = 150 + 200 + 30.
// Column 3: six lines of 5, x = 380 + 200 + 30 = 610.
// Line 19 would start column 4 at x = 840; 840 + width must stay within 925.
Lines ThreeColumnsAndOne(int lastWidth) {
    Lines lines = {std::string(20, 'A')};
    for (int k = 0; k < 5; ++k) {
        lines.push_back(std::string(5, 'B'));
    }
    for (int k = 0; k < 6; ++k) {
        lines.push_back(std::string(10, 'C'));
    }
    for (int k = 0; k < 6; ++k) {
        lines.push_back(std::string(5, 'D'));
    }
    lines.push_back(std::string(lastWidth / 10, 'E'));
    lines.push_back("Totaal: 19");
    return lines;
}

TEST(PrintResults, ColumnsRunDownAndAcross) {
    ListWindow window(ThreeColumnsAndOne(80));
    RecordingSurface surface;
    ASSERT_EQ(PrintResults(window, "B", surface), PrintOutcome::Printed);
    const auto lines = surface.ResultDraws();
    ASSERT_EQ(lines.size(), 19u);
    const int columnX[] = {150, 380, 610};
    for (int k = 0; k < 18; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        const int column = k / 6;
        EXPECT_EQ(lines[k].x, columnX[column]);
        EXPECT_EQ(lines[k].y, 150 + 100 * (k % 6));
        EXPECT_EQ(lines[k].page, 1);
    }
    // The first column ends at y = 650: the next line would be at 750, past
    // the bottom limit of 700.
    EXPECT_EQ(lines[5].y, 650);
    EXPECT_EQ(lines[18].x, 840);
    EXPECT_EQ(lines[18].y, 150);
    EXPECT_EQ(surface.pages, 1);
    for (const auto& draw : surface.draws) {
        EXPECT_NE(draw.text, "Totaal: 19");
    }
}

TEST(PrintResults, LinePastTheRightLimitOpensANewPage) {
    struct Case {
        int lastWidth;
        int pages;
    };
    // 840 + 80 = 920 and 840 + 90 = 930 against the right limit of 925.
    const Case cases[] = {{80, 1}, {90, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.lastWidth));
        ListWindow window(ThreeColumnsAndOne(c.lastWidth));
        RecordingSurface surface;
        ASSERT_EQ(PrintResults(window, "C:\\WOORDEN\\WRD", surface), PrintOutcome::Printed);
        EXPECT_EQ(surface.pages, c.pages);
        const auto last = surface.ResultDraws().back();
        EXPECT_EQ(last.page, c.pages);
        EXPECT_EQ(last.x, c.pages == 1 ? 840 : 150);
        EXPECT_EQ(last.y, 150);
    }
}

TEST(PrintResults, EveryPageHasItsHeaderAndPagesAreNotNested) {
    ListWindow window(ThreeColumnsAndOne(90));
    RecordingSurface surface;
    ASSERT_EQ(PrintResults(window, "C:\\WOORDEN\\WRD", surface), PrintOutcome::Printed);
    // The clock is read when each page starts.
    EXPECT_EQ(surface.Headers(), (std::vector<std::string>{
                                     "ZOEK Uit C:\\WOORDEN\\WRD op 5-2-2010  9:05:07, pagina 1",
                                     "ZOEK Uit C:\\WOORDEN\\WRD op 5-2-2010  9:05:08, pagina 2"}));
    // startjob, then alternating startpage/endpage beginning with a start,
    // then endjob; nothing is drawn outside a page.
    ASSERT_GE(surface.events.size(), 2u);
    EXPECT_EQ(surface.events.front(), "startjob Woordenzoekprogramma");
    EXPECT_EQ(surface.events.back(), "endjob");
    bool inPage = false;
    for (std::size_t k = 1; k + 1 < surface.events.size(); ++k) {
        const std::string& event = surface.events[k];
        SCOPED_TRACE("event " + std::to_string(k) + ": " + event);
        if (event == "startpage") {
            EXPECT_FALSE(inPage);
            inPage = true;
        } else if (event == "endpage") {
            EXPECT_TRUE(inPage);
            inPage = false;
        } else {
            EXPECT_TRUE(inPage);
        }
    }
    EXPECT_FALSE(inPage);
}

TEST(PrintResults, WidestWidthCarriesOverColumnsButNotPages) {
    // Page 1: a line of 700 in column 1 pushes column 2 to 150 + 700 + 30 =
    // 880, where lines of 40 still fit (920 is within 925). The next column
    // would be at 880 + 700 + 30: a new page, where the widest width starts
    // again from 0.
    Lines lines = {std::string(70, 'W')};
    for (int k = 0; k < 5; ++k) {
        lines.push_back("AAAA");
    }
    for (int k = 0; k < 6; ++k) {
        lines.push_back("BBBB");
    }
    for (int k = 0; k < 7; ++k) {
        lines.push_back("CC");
    }
    lines.push_back("Totaal");
    ListWindow window(lines);
    RecordingSurface surface;
    ASSERT_EQ(PrintResults(window, "B", surface), PrintOutcome::Printed);
    const auto drawn = surface.ResultDraws();
    ASSERT_EQ(drawn.size(), 19u);
    EXPECT_EQ(drawn[6].x, 880);
    EXPECT_EQ(drawn[6].page, 1);
    EXPECT_EQ(drawn[12].x, 150);
    EXPECT_EQ(drawn[12].page, 2);
    // On page 2 the widest line so far is 20 wide: column 2 at 150 + 20 + 30.
    EXPECT_EQ(drawn[18].x, 200);
    EXPECT_EQ(drawn[18].page, 2);
}

TEST(PrintResults, LineWiderThanThePageStillGetsPrinted) {
    ListWindow window({std::string(200, 'L'), "KORT", "Totaal: 2"});
    RecordingSurface surface;
    ASSERT_EQ(PrintResults(window, "B", surface), PrintOutcome::Printed);
    const auto drawn = surface.ResultDraws();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 150);
    EXPECT_EQ(drawn[0].page, 1);
    EXPECT_EQ(drawn[1].x, 150);
    EXPECT_EQ(drawn[1].y, 250);
    EXPECT_EQ(surface.pages, 1);
}

// A surface of a given resolution whose header and lines are `lineHeight`
// high; the page is 8 by 10 inches.
class ResolutionSurface : public RecordingSurface {
  public:
    ResolutionSurface(int dotsPerInch, int lineHeight)
        : dotsPerInch(dotsPerInch), lineHeight(lineHeight) {}
    Size PageSize() const override { return {8 * dotsPerInch, 10 * dotsPerInch}; }
    Size DotsPerInch() const override { return {dotsPerInch, dotsPerInch}; }
    Size MeasureText(std::string_view text) const override {
        return {10 * static_cast<int>(text.size()), lineHeight};
    }
    int dotsPerInch;
    int lineHeight;
};

TEST(PrintResults, LayoutScalesWithTheResolutionAndClearsTheHeader) {
    struct Case {
        int dotsPerInch;
        int lineHeight;
        int left, headerY, columnTop;
    };
    const Case cases[] = {
        {300, 50, 150, 75, 150},
        // A printer of 1200 dpi: a line of text is a tenth of an inch.
        {1200, 120, 600, 300, 600},
        {600, 60, 300, 150, 300},
        // A header taller than the gap: the columns start below it.
        {300, 100, 150, 75, 175},
        {1200, 400, 600, 300, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dotsPerInch) + " dpi, lines of " +
                     std::to_string(c.lineHeight));
        ListWindow window({"AAP", "NOOT", "MIES", "Totaal: 3"});
        ResolutionSurface surface(c.dotsPerInch, c.lineHeight);
        ASSERT_EQ(PrintResults(window, "B", surface), PrintOutcome::Printed);
        ASSERT_EQ(surface.draws.size(), 4u);
        EXPECT_EQ(surface.draws[0].x, c.left);
        EXPECT_EQ(surface.draws[0].y, c.headerY);
        for (std::size_t k = 1; k < 4; ++k) {
            EXPECT_EQ(surface.draws[k].x, c.left);
            EXPECT_EQ(surface.draws[k].y, c.columnTop + static_cast<int>(k - 1) * c.lineHeight);
        }
    }
}

}  // namespace
}  // namespace lexikorn
