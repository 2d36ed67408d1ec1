/*
 * Draws one record page on a device context: header lines, error curves, a data table, the
 * verifier block and a PASS or FAIL stamp. DrawRecordPage takes the device size, has GridOf divide
 * it into hundredths, and places nearly everything through that grid. Order matters, because
 * Rectangle fills its inside with the current brush and would cover anything drawn there earlier.
 * Fonts and pens are local objects, so each must be deselected from the context before it is
 * destroyed.
 */
#include "printinfo/record_page.h"

#include "platform/ui/gdi.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace printinfo {

namespace record_page {

constexpr BYTE kStrokePrecision = 3;   // OUT_STROKE_PRECIS
constexpr BYTE kStrokeClip = 2;        // CLIP_STROKE_PRECIS
constexpr BYTE kDraftQuality = 1;      // DRAFT_QUALITY
constexpr BYTE kSwissVariable = 0x22;  // VARIABLE_PITCH | FF_SWISS
// COLORREF is laid out as 0x00BBGGRR, so this value is blue, the next green, and 0x0000FF red.
constexpr COLORREF kUpCurve = 0xFF0000;
constexpr COLORREF kDownCurve = 0x00FF00;
constexpr COLORREF kStampRed = 0x0000FF;
constexpr int kCurveWidth = 10;
constexpr int kStampWidth = 26;
constexpr std::size_t kCellChars = 10;

void MakeFont(CFont& font, CDC& dc, int points, int weight, const char* face) {
    // Points become pixels at 72 points to the inch; adding 36 rounds to the nearest pixel. At 600
    // dpi, 14 points give (8400 + 36) / 72 = 117, where plain truncation would give 116. The
    // positive height asks GDI for a cell height, not a character height.
    const int height = static_cast<int>((static_cast<long long>(points) * dc.GetDeviceCaps(LOGPIXELSY) + 36) / 72);
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, kStrokePrecision, kStrokeClip, kDraftQuality,
                    kSwissVariable, face);
}

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

std::string Printf2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The first `n` characters (UTF-8 code points) of `text`.
std::string FirstChars(const std::string& text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Bytes of the form 10xxxxxx continue a character, so only other bytes are counted. The
        // cut falls on the first byte of character n + 1 and never splits a character.
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
            if (chars == n) return text.substr(0, k);
            ++chars;
        }
    }
    return text;
}

void DrawCurve(CDC& dc, const PageGrid& g, const RecordPage& page, bool down) {
    CPen pen(PS_SOLID, kCurveWidth, down ? kDownCurve : kUpCurve);
    CPen* old = dc.SelectObject(&pen);
    // The legend is needed only when two curves share the chart. Its sample line is drawn with the
    // curve's own pen, so the pen has to be selected first.
    if (page.travel == kTravelBoth) {
        if (down) {
            dc.TextOut(g.X(77), g.Y(56), "Down Travel Error Curve");
            Line(dc, g.X(85), g.Y(58), g.X(94), g.Y(58));
        } else {
            dc.TextOut(g.X(47), g.Y(56), "Up Travel Error Curve");
            Line(dc, g.X(55), g.Y(58), g.X(64), g.Y(58));
        }
    }
    const ValidatedPoints& p = page.points;
    // Only 3, 5 or 6 points are plotted: a count of 4 or 5 gives 5, and anything below 4 gives 3.
    // The point arrays must therefore be readable up to these sizes, even where the count is
    // smaller.
    const int n = p.count >= 6 ? 6 : p.count > 3 ? 5 : 3;
    std::vector<POINT> points;
    for (int k = 0; k < n; ++k) {
        // The cap keeps the curve on the chart: 110 percent maps to 110 / 100 * 60 + 22 = 88, the
        // right end of the horizontal axis.
        const double percent = std::min(p.percent[k], 110.0);
        const CurvePoint c = CurvePointAt(g, percent, down ? p.downPlot[k] : p.upPlot[k], p.accuracy);
        points.push_back(POINT{c.x, c.y});
    }
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    // Deselect the pen before its destructor runs at the end of this function.
    dc.SelectObject(old);
}

void DrawTableFrame(CDC& dc, const PageGrid& g, const RecordPage& page) {
    // The table is laid out in the truncated units U and V, not through X() and Y().
    // DrawTableValues uses the same units, and the two must change together or the text drifts out
    // of its cells.
    const int U = g.U;
    const int V = g.V;
    dc.TextOut(8 * U, 59 * V, "Data Record: (Unit: " + page.rangeUnit + ")");
    if (page.travel == kTravelBoth) {
        dc.Rectangle(3 * U, 61 * V, 99 * U, 82 * V);
        // Six lines from 64 to 79 split the height of 61 to 82 into a header row and six data rows
        // of three units each.
        for (int y = 64; y <= 79; y += 3) Line(dc, 3 * U, y * V, 99 * U, y * V);
        for (int x = 11; x <= 88; x += 11) Line(dc, x * U, 61 * V, x * U, 82 * V);
        const std::array<std::pair<int, const char*>, 9> headers{{{4, "%"}, {13, "Actual P"}, {24, "Up Travel"},
                                                                  {35, "Dn Travel"}, {46, "Theory mA"}, {57, "Up mA"},
                                                                  {68, "Down mA"}, {79, "Up Error"}, {90, "Dn Error"}}};
        for (const auto& [x, text] : headers) dc.TextOut(x * U, 62 * V, text);
        return;
    }
    const bool down = page.travel == kTravelDown;
    dc.Rectangle(12 * U, 61 * V, 90 * U, 82 * V);
    for (int y = 64; y <= 79; y += 3) Line(dc, 12 * U, y * V, 90 * U, y * V);
    for (int x = 25; x <= 77; x += 13) Line(dc, x * U, 61 * V, x * U, 82 * V);
    const std::array<std::pair<int, const char*>, 6> headers{{{15, "%"}, {28, "Actual P"},
                                                              {41, down ? "Dn Travel" : "Up Travel"},
                                                              {54, "Theory mA"}, {65, down ? "Down mA" : "Up mA"},
                                                              {80, "Error%"}}};
    for (const auto& [x, text] : headers) dc.TextOut(x * U, 62 * V, text);
}

void DrawTableValues(CDC& dc, const PageGrid& g, const RecordPage& page) {
    const int U = g.U;
    const int V = g.V;
    // Entry c of columns names the cell column to print and entry c of xs its left edge, so both
    // lists must keep the same length and order.
    std::vector<int> columns;
    std::vector<int> xs;
    if (page.travel == kTravelBoth) {
        columns = {kColPercent, kColActual, kColUpPressure, kColDownPressure, kColTheory,
                   kColUpMa,    kColDownMa, kColUpError,    kColDownError};
        xs = {5 * U - 10, 13 * U, 24 * U, 35 * U, 46 * U, 57 * U, 68 * U, 79 * U, 90 * U};
    } else {
        const bool down = page.travel == kTravelDown;
        columns = {kColPercent, kColActual, down ? kColDownPressure : kColUpPressure, kColTheory,
                   down ? kColDownMa : kColUpMa, down ? kColDownError : kColUpError};
        xs = {14 * U - 10, 27 * U, 40 * U, 53 * U, 66 * U, 79 * U};
    }
    // Row k starts at 65 + 3k units, one unit below its upper line: row 0 at 65, row 5 at 80. Cell
    // text is cut to kCellChars characters to limit how far it runs to the right.
    for (int k = 0; k < std::min(page.count, kMaxPoints); ++k)
        for (std::size_t c = 0; c < columns.size(); ++c)
            dc.TextOut(xs[c], 65 * V + k * 3 * V, FirstChars(page.cells[columns[c]][k], kCellChars));
}

}  // namespace record_page

LocalDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 becomes
    // 2025 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string HysteresisLine(double hysteresis, const std::string& unit) {
    char value[64];
    // The format gives six decimals and a trailing space that separates the number from the unit,
    // as in "0.500000 kPa".
    std::snprintf(value, sizeof value, "%f ", hysteresis);
    return std::string("Hysteresis:           ") + value + unit;
}

int PageGrid::X(double k) const { return static_cast<int>(std::trunc(k * ux)); }
int PageGrid::Y(double k) const { return static_cast<int>(std::trunc(k * uy)); }

PageGrid GridOf(int width, int height) {
    PageGrid g;
    g.ux = static_cast<float>(width) / 100.0f;
    g.uy = static_cast<float>(height) / 100.0f;
    g.U = static_cast<int>(std::trunc(g.ux));
    g.V = static_cast<int>(std::trunc(g.uy));
    return g;
}

// Maps 0 to 100 percent onto grid columns 22 to 82, and the ratio onto rows around the zero line
// at 45. A ratio of 1 lands on row 37 and -1 on row 53, the outermost ticks that DrawRecordPage
// puts on the vertical axis.
CurvePoint CurvePointAt(const PageGrid& g, double percent, float plot, float accuracy) {
    const double r = CurveRatio(plot, accuracy);
    return {static_cast<int>(std::trunc((percent / 100.0 * 60.0 + 22.0) * g.ux)),
            static_cast<int>(std::trunc(45.0 * g.uy - r * 8.0 * g.uy))};
}

void DrawRecordPage(CDC& dc, const RecordPage& page) {
    using namespace record_page;
    const int W = dc.GetDeviceCaps(HORZRES);
    const int H = dc.GetDeviceCaps(VERTRES);
    const PageGrid g = GridOf(W, H);
    // Transparent text leaves the lines under it visible instead of painting a background box over
    // them.
    dc.SetBkMode(TRANSPARENT);

    dc.Rectangle(50, 50, W - 30, H - 20);
    CFont titleFont, bodyFont, verdictFont;
    MakeFont(titleFont, dc, 14, FW_NORMAL, "黑体");
    MakeFont(bodyFont, dc, 10, FW_BOLD, "宋体");
    MakeFont(verdictFont, dc, 16, FW_BOLD, "宋体");
    // Keep the font the context came with; it is selected again at the end, so that none of the
    // three local fonts is still in use when destroyed.
    CFont* original = dc.SelectObject(&titleFont);
    Line(dc, 40, H - 18, W - 20, H - 18);
    Line(dc, 40, H - 16, W - 20, H - 16);
    RECT titleBox{50, g.Y(2.6), W - 30, H - 20};
    dc.DrawText(page.lines.title, &titleBox, DT_CENTER | DT_SINGLELINE);
    dc.SelectObject(&bodyFont);

    Line(dc, g.X(8), g.Y(5), g.X(92), g.Y(5));
    const int left = g.X(10);
    dc.TextOut(left, g.Y(6), page.lines.company);
    dc.TextOut(left, g.Y(8), page.lines.model);
    dc.TextOut(left, g.Y(10), page.lines.accuracy);
    dc.TextOut(left, g.Y(12), page.lines.temperature);
    dc.TextOut(left, g.Y(14), page.lines.humidity);
    dc.TextOut(left, g.Y(16), page.lines.insulation);
    // Hysteresis compares the up and down readings, so it needs both travels; otherwise row 18
    // stays blank.
    if (page.travel == kTravelBoth) {
        const double h = Hysteresis(page.cells[kColUpPressure], page.cells[kColDownPressure], page.count);
        dc.TextOut(left, g.Y(18), HysteresisLine(h, page.rangeUnit));
    }
    Line(dc, g.X(8), g.Y(20), g.X(92), g.Y(20));
    dc.TextOut(left, g.Y(21), "Product SN:           " + page.productSn);
    dc.TextOut(left, g.Y(23), "Sensor Limit:         " + page.sensorLimit);
    dc.TextOut(left, g.Y(25), "Transmitter Range:    " + page.range);
    dc.TextOut(left, g.Y(27), "Transfer Function:    " + page.transferFunction);
    dc.TextOut(left, g.Y(29), "PV Damp:              " + page.damping);

    dc.TextOut(g.X(8), g.Y(33), "Error Curve:");
    Line(dc, g.X(22), g.Y(36), g.X(22), g.Y(54));
    for (const int y : {37, 41, 49, 53}) Line(dc, g.X(21), g.Y(y), g.X(22), g.Y(y));
    Line(dc, g.X(21), g.Y(45), g.X(88), g.Y(45));
    const double accuracy = page.points.accuracy;
    dc.TextOut(g.X(15), g.Y(36), Printf2(accuracy));
    dc.TextOut(g.X(15), g.Y(40), Printf2(accuracy * 0.5));
    dc.TextOut(g.X(15), g.Y(44), "0.0");
    dc.TextOut(g.X(14), g.Y(48), Printf2(-accuracy * 0.5));
    dc.TextOut(g.X(14), g.Y(52), Printf2(-accuracy));
    // Tick columns follow the formula in CurvePointAt: 25 percent gives 25 * 0.6 + 22 = 37. Change
    // both together.
    const std::array<std::pair<int, const char*>, 4> ticks{{{37, "25"}, {52, "50"}, {67, "75"}, {82, "100"}}};
    for (const auto& [x, text] : ticks) {
        Line(dc, g.X(x), g.Y(44), g.X(x), g.Y(46));
        dc.TextOut(g.X(x - 1), g.Y(47), text);
    }
    if (page.travel == kTravelUp || page.travel == kTravelBoth) DrawCurve(dc, g, page, false);
    if (page.travel == kTravelDown || page.travel == kTravelBoth) DrawCurve(dc, g, page, true);

    DrawTableFrame(dc, g, page);
    DrawTableValues(dc, g, page);

    dc.TextOut(g.X(55), g.Y(87), page.lines.verifier);
    dc.TextOut(g.X(55), g.Y(90), page.lines.verifierNr);
    char date[80];
    std::snprintf(date, sizeof date, "Verify Date:%d-%02d-%02d %02d:%02d", page.now.year, page.now.month, page.now.day,
                  page.now.hour, page.now.minute);
    dc.TextOut(g.X(55), g.Y(93), date);
    dc.TextOut(g.X(47), g.Y(97), "Page 1");

    CPen stampPen(PS_SOLID, kStampWidth, kStampRed);
    CPen* oldPen = dc.SelectObject(&stampPen);
    // The fifth point repeats the first, because Polyline does not close the figure itself.
    const POINT stamp[] = {{g.X(23), g.Y(87)}, {g.X(15), g.Y(90)}, {g.X(23), g.Y(93)}, {g.X(31), g.Y(90)},
                           {g.X(23), g.Y(87)}};
    dc.Polyline(stamp, 5);
    dc.SelectObject(oldPen);

    dc.SelectObject(&verdictFont);
    const COLORREF oldColor = dc.SetTextColor(RGB(255, 0, 0));
    // The verdict uses its own accuracy value, verdictAccuracy, and not the one that scales the
    // chart. Both error columns are passed whatever the travel.
    const bool pass = Passes(page.verdictAccuracy, page.cells[kColUpError], page.cells[kColDownError]);
    dc.TextOut(g.X(20), g.Y(89), pass ? "PASS" : "FAIL");
    dc.SetTextColor(oldColor);
    dc.SelectObject(original);
}

}  // namespace printinfo
