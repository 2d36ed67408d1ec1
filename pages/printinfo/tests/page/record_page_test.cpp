// The printed record drawn on an image of a fixed page size at a fixed
// clock, per travel: the border and its rules, the title box, a record line,
// the table caption and columns, the curve points at plus and minus the
// accuracy and clipped beyond it, the legends, the stamp and the verdict,
// each where the page grid puts it.
#include "printinfo/record_page.h"

#include "platform/ui/gdi.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <string>

namespace record_page_test {

using namespace printinfo;

constexpr int kW = 1000;
constexpr int kH = 1400;   // ux 10, uy 14
constexpr int kDpi = 100;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;

bool Dark(COLORREF c) { return c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

// Whether any pixel of the box is drawn dark.
bool AnyDark(const PageImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Dark(image.Pixel(x, y))) return true;
    return false;
}

RecordPage Sample(int travel) {
    RecordPage p;
    RecordValues values;
    values.fill("NULL");
    values[kFieldTitle] = "Verification record";
    values[kFieldCompany] = "ACME";
    values[kFieldAccuracy] = "0.1";
    p.lines = BuildRecordLines(values);
    p.verdictAccuracy = 0.1;
    p.productSn = "PRESSURE TRANSMITTER";
    p.range = "0.000 ~ 100.000  kPa";
    p.rangeUnit = "kPa";
    p.travel = travel;
    p.count = 3;
    p.points.accuracy = 0.1f;
    p.points.count = 3;
    p.points.percent = {0, 50, 100};
    // Up: 0, +accuracy, -accuracy; down: clipped beyond +accuracy at 0 %.
    p.points.upPlot = {0.0f, 0.1f, -0.1f};
    p.points.downPlot = {0.3f, 0.0f, 0.0f};
    const char* percents[] = {"0", "50", "100"};
    for (int k = 0; k < 3; ++k) {
        p.cells[kColPercent][k] = percents[k];
        p.cells[kColUpError][k] = "0.050";
    }
    p.cells[kColTheory][0] = "4.000000000000";   // cut to ten characters
    p.now = LocalDateTime{2026, 3, 5, 9, 7};
    return p;
}

TEST(PrintInfoRecordPage, GridOfThePartsPrinterPage) {
    const PageGrid g = GridOf(4800, 6600);
    EXPECT_EQ(g.U, 48);
    EXPECT_EQ(g.V, 66);
    EXPECT_EQ(g.Y(2.6), 171);
    EXPECT_EQ(g.X(10), 480);
    EXPECT_EQ(g.Y(6), 396);
    EXPECT_EQ(8 * g.U, 384);
    EXPECT_EQ(59 * g.V, 3894);
    // Plus and minus the accuracy on the ticks; beyond it never above 34.6 uy.
    EXPECT_EQ(CurvePointAt(g, 0, 0.1f, 0.1f).y, g.Y(37));
    EXPECT_EQ(CurvePointAt(g, 100, -0.1f, 0.1f).y, g.Y(53));
    EXPECT_EQ(CurvePointAt(g, 0, 0.3f, 0.1f).y, g.Y(34.6));
    EXPECT_EQ(CurvePointAt(g, 0, 0.0f, 0.1f).x, g.X(22));
    EXPECT_EQ(CurvePointAt(g, 100, 0.0f, 0.1f).x, g.X(82));
    EXPECT_EQ(CurvePointAt(g, 50, 0.0f, 0.0f).y, g.Y(45));
}

struct TravelCase {
    int travel;
    const char* name;
    bool up, down;
    int tableLine;       // x of a table column rule the travel has
    int notTableLine;    // and of one it has not
};

void PrintTo(const TravelCase& c, std::ostream* os) { *os << c.name; }

class PrintInfoRecordTravels : public testing::TestWithParam<TravelCase> {};

TEST_P(PrintInfoRecordTravels, AnchorsWhereTheGridPutsThem) {
    EnsureTestApplication();
    const TravelCase& c = GetParam();
    const RecordPage page = Sample(c.travel);
    const PageImage image([&](CDC& dc) { DrawRecordPage(dc, page); }, kW, kH, kDpi);
    ASSERT_TRUE(image.SavePng(uitest::OutputPath(std::string("printinfo/record_") + c.name + ".png")));
    const PageGrid g = GridOf(kW, kH);

    // Border (50, 50, W - 30, H - 20) and the two rules under it.
    EXPECT_TRUE(Dark(image.Pixel(50, 700)));
    EXPECT_TRUE(Dark(image.Pixel(kW - 31, 700)));
    EXPECT_TRUE(Dark(image.Pixel(60, 50)));
    EXPECT_TRUE(Dark(image.Pixel(45, kH - 18)));
    EXPECT_TRUE(Dark(image.Pixel(45, kH - 16)));
    EXPECT_FALSE(Dark(image.Pixel(45, kH - 17)));
    // The title centred between 50 and W - 30 from 2.6 uy down.
    EXPECT_TRUE(AnyDark(image, 420, g.Y(2.6), 600, g.Y(2.6) + 20));
    EXPECT_FALSE(AnyDark(image, 51, g.Y(2.6), 300, 49));
    EXPECT_FALSE(AnyDark(image, 51, 20, kW - 31, g.Y(2.6)));
    // The company line starts at 10 ux, 6 uy.
    EXPECT_TRUE(AnyDark(image, g.X(10), g.Y(6), g.X(10) + 150, g.Y(6) + 14));
    EXPECT_FALSE(AnyDark(image, g.X(10) - 30, g.Y(6), g.X(10), g.Y(6) + 14));
    // The hysteresis line only with both travels.
    EXPECT_EQ(AnyDark(image, g.X(10), g.Y(18), g.X(10) + 150, g.Y(18) + 14), c.travel == kTravelBoth);
    // The table caption at 8 U, 59 V, and the travel's column rules.
    EXPECT_TRUE(AnyDark(image, 8 * g.U, 59 * g.V, 8 * g.U + 100, 59 * g.V + 14));
    EXPECT_FALSE(AnyDark(image, 8 * g.U - 25, 59 * g.V, 8 * g.U, 59 * g.V + 14));
    EXPECT_TRUE(Dark(image.Pixel(c.tableLine * g.U, 81 * g.V)));
    EXPECT_FALSE(Dark(image.Pixel(c.notTableLine * g.U, 81 * g.V)));

    // Curve points: +accuracy on the tick at 37 uy, -accuracy at 53 uy, the
    // clipped error at 45 - 8 x 1.3 uy.
    const CurvePoint plus = CurvePointAt(g, 50, 0.1f, 0.1f);
    const CurvePoint minus = CurvePointAt(g, 100, -0.1f, 0.1f);
    const CurvePoint clipped = CurvePointAt(g, 0, 0.3f, 0.1f);
    EXPECT_EQ(plus.y, g.Y(37));
    EXPECT_EQ(minus.y, g.Y(53));
    EXPECT_EQ(image.Pixel(plus.x, plus.y) == kBlue, c.up);
    EXPECT_EQ(image.Pixel(minus.x, minus.y) == kBlue, c.up);
    EXPECT_EQ(image.Pixel(clipped.x, clipped.y) == kGreen, c.down);
    // Legends with both travels only.
    EXPECT_EQ(image.Pixel(g.X(60), g.Y(58)) == kBlue, c.travel == kTravelBoth);
    EXPECT_EQ(image.Pixel(g.X(90), g.Y(58)) == kGreen, c.travel == kTravelBoth);

    // The stamp's diamond and the verdict in it.
    EXPECT_EQ(image.Pixel(g.X(15), g.Y(90)), kRed);
    EXPECT_EQ(image.Pixel(g.X(23), g.Y(87)), kRed);
    EXPECT_EQ(image.Pixel(g.X(31), g.Y(90)), kRed);
    bool verdictRed = false;
    for (int y = g.Y(89); y < g.Y(89) + 20 && !verdictRed; ++y)
        for (int x = g.X(20); x < g.X(20) + 60; ++x)
            if (image.Pixel(x, y) == 0x0000FF) verdictRed = true;
    EXPECT_TRUE(verdictRed);
}

INSTANTIATE_TEST_SUITE_P(Travels, PrintInfoRecordTravels,
                         testing::Values(TravelCase{kTravelUp, "up", true, false, 25, 11},
                                         TravelCase{kTravelDown, "down", false, true, 77, 88},
                                         TravelCase{kTravelBoth, "both", true, true, 11, 25}),
                         [](const testing::TestParamInfo<TravelCase>& i) { return std::string(i.param.name); });

TEST(PrintInfoRecordPage, PrintsIntoAPdf) {
    EnsureTestApplication();
    const RecordPage page = Sample(kTravelBoth);
    const std::string path = uitest::OutputPath("printinfo/record_direct.pdf");
    EXPECT_TRUE(PrintPageToPdf([&](CDC& dc) { DrawRecordPage(dc, page); }, path));
}

}  // namespace record_page_test
