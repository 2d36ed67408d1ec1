/*
 * Draws a live trend of two curves in a child window. Values are pushed straight into data_ or
 * handed over as a staged pair through StartTimer, which OnTimer moves into the histories. Each
 * paint copies data_ into painting_ and draws scales, grid and curves from that copy. DrawScales
 * has to run before the curves, because it computes the layout_ they are placed by. The variant
 * given at construction decides whether a push repaints at once, how long a staged second value
 * waits and how the captions are worded.
 */
#include "common/trend_graph.h"

#include "common/str_printf.h"
#include "trend_paint.h"

namespace page {
namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so these constants read as
// 0xBBGGRR.
constexpr COLORREF kLeftTextColor = 0x3232FF;    // red 255, green 50, blue 50
constexpr COLORREF kRightTextColor = 0x00FF00;   // green
constexpr COLORREF kTimeTextColor = 0xFFFFFF;
constexpr COLORREF kLevelLineColor = 0x6E6E6E;   // the 0 %, 50 % and 100 % lines
constexpr COLORREF kFirstSeriesColor = 0x00FF00;
constexpr COLORREF kSecondSeriesColor = 0x3232FF;
// The width a scale label is centred in; DrawScaleLabel shortens a wider one until it fits.
constexpr int kLabelColumn = 68;

// The loop current's fixed scale.
constexpr double kCurrentLower = 4.0;
// With these bounds a first-series value of 12 lies on the middle line: (12 - 4) / 16 is 50 %.
constexpr double kCurrentUpper = 20.0;

// One character per entry, because DrawCaption sets them below each other.
const char* const kLeftChinese[3] = {"主", "变", "量"};
const char* const kRightChinese[3] = {"电", "流", "值"};

void CreateArial(CFont& font, int height, int weight) {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

}  // namespace

BEGIN_MESSAGE_MAP(C2DPushGraph, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZING()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

C2DPushGraph::C2DPushGraph(const TrendGraphVariant& variant) : variant_(variant) {
    CreateArial(labelFont_, 16, FW_THIN);
    CreateArial(timeFont_, 14, FW_THIN);
    CreateArial(captionFont_, 20, FW_NORMAL);
}

C2DPushGraph::~C2DPushGraph() {
    // The window goes first, so no paint or timer reaches a half-destroyed graph.
    DestroyWindow();
}

BOOL C2DPushGraph::CreateFromStatic(UINT id, CWnd* parent) {
    return PlaceOverStatic(*this, id, parent);
}

// The new unit and bounds show at the next paint; nothing is redrawn here.
void C2DPushGraph::SetScale(std::string_view unit, float lower, float upper) { data_.SetScale(unit, lower, upper); }

BOOL C2DPushGraph::Append(TrendSeries series, float value) {
    data_.Push(series, value);
    if (variant_.appendRepaints) Redraw();
    return TRUE;
}

// Both values are stored before the one repaint, where two single pushes would paint twice in a
// variant that repaints.
BOOL C2DPushGraph::PushBothSeries(float first, float second) {
    data_.Push(TrendSeries::First, first);
    data_.Push(TrendSeries::Second, second);
    if (variant_.appendRepaints) Redraw();
    return TRUE;
}

BOOL C2DPushGraph::PushFirstSeries(float value) { return Append(TrendSeries::First, value); }
BOOL C2DPushGraph::PushSecondSeries(float value) { return Append(TrendSeries::Second, value); }
void C2DPushGraph::ClearHistories() { data_.Clear(); }

// RDW_UPDATENOW paints before the call returns instead of waiting for the message queue. Without a
// window there is nothing to paint, and the pushed values simply stay in the histories.
void C2DPushGraph::Redraw() {
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The exchange takes staging_ from 0 to 1, and OnTimer sets it back to 0 once both values are
// stored. The result is TRUE for a dropped pair too, so it does not tell the caller which case
// occurred.
BOOL C2DPushGraph::StartTimer(float first, float second) {
    int idle = 0;
    if (!staging_.compare_exchange_strong(idle, 1)) return TRUE;   // one pair at a time: this one is dropped
    // Both values have to be in place before the timer starts, since OnTimer reads them when it
    // fires.
    pendingFirst_ = first;
    pendingSecond_ = second;
    SetTimer(kStagedFirstTimer, kStagedFirstDelayMs);
    return TRUE;
}

void C2DPushGraph::OnTimer(UINT_PTR id) {
    // A window timer repeats until it is killed, so each staged one is stopped first and acts once
    // per pair.
    if (id == kStagedFirstTimer || id == kStagedSecondTimer) KillTimer(id);
    if (id == kStagedFirstTimer) {
        const bool trimmed = data_.Push(TrendSeries::First, pendingFirst_.load());
        // A trim shifts the first curve to the left. Pushing the second value before the repaint
        // lets an equally long second history trim in the same step, so both curves keep their
        // points above each other. No second timer runs in this case, so staging ends here.
        if (variant_.alignsOnTrim && trimmed) {
            data_.Push(TrendSeries::Second, pendingSecond_.load());
            staging_ = 0;
        } else {
            SetTimer(kStagedSecondTimer, variant_.secondDelayMs);
        }
        Redraw();
    } else if (id == kStagedSecondTimer) {
        data_.Push(TrendSeries::Second, pendingSecond_.load());
        Redraw();
        staging_ = 0;
    }
    CWnd::OnTimer(id);
}

// OnPaint fills the background off screen and copies the finished picture, so erasing the window
// beforehand would only make it flicker.
BOOL C2DPushGraph::OnEraseBkgnd(CDC*) { return FALSE; }

void C2DPushGraph::OnSizing(UINT edge, RECT* rect) {
    if (CWnd* parent = GetParent()) {
        if (parent->GetStyle() & ~WS_CLIPCHILDREN) {
            restyled_ = true;
            parent->ModifyStyle(0, WS_CLIPCHILDREN);
        }
    }
    ModifyStyle(0, WS_CLIPSIBLINGS);
    CWnd::OnSizing(edge, rect);
}

void C2DPushGraph::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }

void C2DPushGraph::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The drawing methods read this member, so the curves, bounds and unit of one paint come from
    // the same moment, whatever is pushed meanwhile.
    painting_ = data_.Copy();   // the lock is let go before anything is drawn
    {
        // The picture reaches the window in the buffer's destructor, at the end of this block and
        // while dc is still open. With no context, drawing is skipped.
        OffscreenBuffer buffer(dc, client);
        if (CDC* memory = buffer.Context()) {
            memory->IntersectClipRect(client);
            memory->FillSolidRect(client, backgroundColor_);
            memory->SetBkMode(TRANSPARENT);
            DrawScales(memory, &client);
            DrawFirstSeries(memory, &client);
            DrawSecondSeries(memory, &client);
        }
    }
    if (restyled_) {
        if (CWnd* parent = GetParent()) parent->ModifyStyle(WS_CLIPCHILDREN, 0);
        ModifyStyle(WS_CLIPSIBLINGS, 0);
        restyled_ = false;
    }
}

void C2DPushGraph::DrawScales(CDC* dc, const CRect* client) {
    dc->SetTextColor(textColor_);
    // Computed anew for each paint, so a change of window size needs no handling in OnSize.
    layout_ = ComputeTrendLayout(*client);
    DrawLeftScale(dc);
    DrawGrid(dc);
    DrawTimeAxis(dc);
    DrawRightScale(dc);
}

// English also applies when no language source is set; an answer other than "EN" gives Chinese.
bool C2DPushGraph::EnglishCaptions() const {
    if (variant_.captions == TrendCaptions::AlwaysChinese) return false;
    return !language_ || language_() == "EN";
}

// The English caption takes the place of the middle character: with y0 at 100 the characters stand
// at 100, 135 and 170, and the English text at 135.
void C2DPushGraph::DrawCaption(CDC* dc, int x, int y0, const char* english, const char* const (&chinese)[3]) {
    SelectedFont caption(*dc, captionFont_);
    if (EnglishCaptions()) {
        dc->TextOut(x, y0 + 35, english);
    } else {
        for (int i = 0; i < 3; ++i) dc->TextOut(x, y0 + 35 * i, chinese[i]);
    }
}

void C2DPushGraph::DrawLeftScale(CDC* dc) {
    const TrendLine& axis = layout_.leftAxis;
    SelectedPen pen(*dc, axisColor_);
    dc->MoveTo(axis.x1, axis.y1);
    dc->LineTo(axis.x2, axis.y2);
    dc->SetTextColor(kLeftTextColor);
    // The division drops its remainder, so the last tick can stop short of the axis end.
    const int step = (axis.y2 - axis.y1) / TrendLayout::kBands;
    for (int i = 0; i <= TrendLayout::kBands; ++i) {
        const int y = axis.y1 + i * step;
        dc->MoveTo(axis.x1, y);
        dc->LineTo(axis.x1 - 10, y);
        if (i < TrendLayout::kBands) {
            for (int j = 1; j <= 4; ++j) {
                // Four short ticks cut the band into fifths: a step of 30 puts them 6, 12, 18 and
                // 24 below the long one.
                dc->MoveTo(axis.x1, y + j * (step / 5));
                dc->LineTo(axis.x1 - 5, y + j * (step / 5));
            }
        }
        if (i == 1) DrawScaleLabel(dc, 0, step + 3, FormatScaleValue(painting_.upper));
        if (i == 11) DrawScaleLabel(dc, 0, 11 * step + 3, FormatScaleValue(painting_.lower));
    }
    const int y0 = axis.y1 + 4 * step - 20;
    DrawCaption(dc, 22, y0, "PV", kLeftChinese);
    DrawScaleLabel(dc, 0, y0 + 100, painting_.unit);
}

void C2DPushGraph::DrawGrid(CDC* dc) {
    const CRect& plot = layout_.plot;
    SelectedPen pen(*dc, axisColor_);
    const int step = (plot.bottom - plot.top) / TrendLayout::kBands;
    for (int i = 0; i <= TrendLayout::kBands; ++i) {
        const int y = plot.top + i * step;
        if (i == 1 || i == 6 || i == 11) {
            // This pen gives way to the axis pen again at the end of the block, before the next
            // line is drawn.
            SelectedPen level(*dc, kLevelLineColor);
            dc->MoveTo(plot.left, y);
            dc->LineTo(plot.left + layout_.plotWidth, y);
        } else {
            dc->MoveTo(plot.left, y);
            dc->LineTo(plot.left + layout_.plotWidth, y);
        }
    }
    // The six lines stand exactly above the minute ticks of DrawTimeAxis, which divides the same
    // width by five.
    for (int k = 0; k <= 5; ++k) {
        const int x = plot.left + k * (layout_.plotWidth / 5);
        dc->MoveTo(x, plot.top);
        dc->LineTo(x, plot.bottom);
    }
}

// The minute labels are fixed text. They fit values arriving every 3 seconds, because the layout
// gives each minute's column 20 point steps.
void C2DPushGraph::DrawTimeAxis(CDC* dc) {
    const TrendLine& axis = layout_.bottomAxis;
    SelectedPen pen(*dc, axisColor_);
    dc->SetTextColor(kTimeTextColor);
    dc->MoveTo(axis.x1, axis.y1);
    dc->LineTo(axis.x2, axis.y2);
    const int step = (axis.x2 - axis.x1) / 5;
    const int y = axis.y1;
    for (int i = 0; i <= 5; ++i) {
        const int x = axis.x1 + i * step;
        dc->MoveTo(x, y);
        dc->LineTo(x, y + 10);
        {
            SelectedFont font(*dc, timeFont_);
            dc->TextOut(x - 3, y + 10, StrPrintf("%d min", i));
        }
        if (i < 5) {
            for (int j = 0; j <= 3; ++j) {
                // The tick at j = 0 falls on the long one; the other three mark quarter minutes.
                dc->MoveTo(x + j * (step / 4), y);
                dc->LineTo(x + j * (step / 4), y + 5);
            }
        }
    }
}

void C2DPushGraph::DrawRightScale(CDC* dc) {
    const TrendLine& axis = layout_.rightAxis;
    SelectedPen pen(*dc, axisColor_);
    dc->SetTextColor(kRightTextColor);
    dc->MoveTo(axis.x1, axis.y1);
    dc->LineTo(axis.x2, axis.y2);
    const CRect& plot = layout_.plot;
    const int step = (plot.bottom - plot.top) / TrendLayout::kBands;
    const int x = axis.x1;
    for (int i = 0; i <= TrendLayout::kBands; ++i) {
        const int y = plot.top + i * step;
        dc->MoveTo(x, y);
        dc->LineTo(x + 10, y);
        if (i < TrendLayout::kBands) {
            for (int j = 1; j <= 4; ++j) {
                dc->MoveTo(x, y + j * (step / 5));
                dc->LineTo(x + 5, y + j * (step / 5));
            }
        }
        // Literal text for kCurrentUpper and, below, kCurrentLower: a change of those constants
        // has to be repeated here.
        if (i == 1) DrawScaleLabel(dc, x, plot.top + step - 7, "20.000");
        if (i == 11) DrawScaleLabel(dc, x, plot.top + 11 * step - 7, "4.000");
    }
    const int y0 = plot.top + 4 * step - 20;
    DrawCaption(dc, x + 25, y0, "SV", kRightChinese);
    SelectedFont font(*dc, labelFont_);
    dc->TextOut(x + 25, y0 + 100, "mA");
}

// Shortens in two stages, first by character count and then by the width measured in the label
// font, and centres the result in its column.
void C2DPushGraph::DrawScaleLabel(CDC* dc, int x, int y, std::string_view text) {
    std::string label = CutScaleLabel(text);
    SelectedFont font(*dc, labelFont_);
    int width = dc->GetTextExtent(label).cx;
    if (width > kLabelColumn) {
        // A label exactly as wide as the column stays whole, but once cutting starts it goes on to
        // 67 or less. An emptied label ends the loop.
        while (!label.empty() && width > kLabelColumn - 1) {
            label = DropLastCharacter(label);
            width = dc->GetTextExtent(label).cx;
        }
    }
    // A label 40 wide starts 14 to the right of x: (68 - 40) / 2.
    const int offset = (kLabelColumn - width) / 2;
    dc->TextOut(x + (offset > 0 ? offset : 0), y, label);
}

void C2DPushGraph::DrawSeries(CDC* dc, const std::vector<float>& values, double lower, double upper,
                              COLORREF color) {
    if (values.empty()) return;
    SelectedPen pen(*dc, color);
    bool drawing = false;   // a value that cannot be placed breaks the line
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<int> y = TrendValueY(values[i], lower, upper, layout_);
        if (!y) {
            drawing = false;
            continue;
        }
        // The index alone sets x, so a skipped value leaves a gap in time instead of pulling the
        // later points to the left.
        const int x = TrendPointX(i, layout_);
        if (!drawing) {
            dc->MoveTo(x, *y);
            drawing = true;
        }
        dc->LineTo(x, *y);
    }
}

// Each curve has the colour of the scale it is read against: green for the fixed current scale on
// the right, red for the adjustable one on the left.
void C2DPushGraph::DrawFirstSeries(CDC* dc, const CRect*) {
    DrawSeries(dc, painting_.first, kCurrentLower, kCurrentUpper, kFirstSeriesColor);
}

void C2DPushGraph::DrawSecondSeries(CDC* dc, const CRect*) {
    DrawSeries(dc, painting_.second, painting_.lower, painting_.upper, kSecondSeriesColor);
}

}  // namespace page
