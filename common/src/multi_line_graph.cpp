/*
 * Collects float values for several lines and paints them, scrolling, as curves or bars with a
 * grid and side labels. Push stores a value as its distance from the minimum, Update shifts the
 * grid and forces a repaint, and OnPaint brings the stored lines to one length, drops the oldest
 * points and draws. mutex_ guards lines_ and settings_; OnPaint copies both under it, so the
 * drawing methods work without the lock. AddLine must come before Push for an id, and one Update
 * closes a batch of pushes.
 */
#include "common/multi_line_graph.h"

#include "trend_paint.h"

#include <algorithm>
#include <cmath>

namespace page {
namespace {

// Far outside any window, so a cast to int is always defined.
constexpr double kCoordinateLimit = 1.0e6;

// NaN passes through std::clamp unchanged, so the caller must filter it out first, as yOf in
// DrawLines does.
int Truncated(double y) { return static_cast<int>(std::clamp(y, -kCoordinateLimit, kCoordinateLimit)); }

}  // namespace

// ---------------------------------------------------------------------------
// Window-free rules.

float StripStoredValue(float value, float minimum, float maximum) {
    // With limits 20 and 120, 150 is stored as 100, 70 as 50 and 5 as about 0.6, slightly above
    // the floor, while exactly 20 is stored as 0. NaN fails both comparisons and comes out as NaN,
    // which DrawLines skips.
    if (value > maximum) {
        value = maximum;
    } else if (value < minimum) {
        value = minimum + 0.006f * (maximum - minimum);
    }
    return value - minimum;
}

int VisiblePointCount(int width, int interval) {
    if (interval <= 0) return 1;
    // Width 100 with interval 10 gives 12 points; width 101 has a partial interval and gives 13.
    int count = width / interval + 2;
    if (width % interval != 0) ++count;
    return std::max(count, 1);
}

// Moves the grid left by one interval for each point PadAndTrimLines is about to drop. That
// function keeps visible - 1 points, so with visible 12 and longest 13 two go, and offset 0 with
// interval 4 and grid size 10 becomes -8. The remainder keeps the sign of its dividend, so the
// result can be negative.
int ScrolledGridOffset(int offset, int interval, int longest, int visible, int gridSize) {
    // Nothing scrolls while the visible count is unknown (-1 after a resize) or no point is due to
    // be dropped; a grid size of 0 would divide by zero.
    if (visible <= 0 || longest < visible || gridSize <= 0) return offset;
    return (offset - interval * (longest - visible + 1)) % gridSize;
}

bool PadAndTrimLines(std::vector<PushGraphLine>& lines, int visible) {
    std::size_t longest = 0;
    for (const PushGraphLine& line : lines) longest = std::max(longest, line.values.size());
    for (PushGraphLine& line : lines) {
        if (line.values.empty()) line.values.push_back(0);
        line.values.resize(longest, line.values.back());
        const std::size_t keep = visible > 1 ? static_cast<std::size_t>(visible - 1) : 0;
        if (line.values.size() > keep)
            line.values.erase(line.values.begin(), line.values.end() - static_cast<std::ptrdiff_t>(keep));
        // Happens when visible is 1 or less, or when no line had a value.
        if (line.values.empty()) return false;
    }
    return true;
}

std::pair<COLORREF, COLORREF> BarFrameColors(COLORREF color) {
    // A channel at 0 stays 0, so pure red gains no green or blue in its light edge: 200, 0, 240
    // gives light 240, 0, 255 and dark 160, 0, 200.
    const auto shift = [](int c, int by) { return c == 0 ? 0 : std::clamp(c + by, 0, 255); };
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    return {RGB(shift(r, 40), shift(g, 40), shift(b, 40)), RGB(shift(r, -40), shift(g, -40), shift(b, -40))};
}

// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CMultiLineGraph, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZING()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMultiLineGraph::CMultiLineGraph() = default;

CMultiLineGraph::~CMultiLineGraph() { DestroyWindow(); }

BOOL CMultiLineGraph::CreateFromStatic(UINT id, CWnd* parent) { return PlaceOverStatic(*this, id, parent); }

BOOL CMultiLineGraph::AddLine(UINT id, COLORREF color) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(PushGraphLine{color, id, false, {}});
    return TRUE;
}

// The caller must hold mutex_ and drop the pointer before releasing it, as AddLine can reallocate
// the vector. The search runs from the back, so among lines sharing an id, which AddLine accepts,
// the newest wins.
PushGraphLine* CMultiLineGraph::FindLocked(UINT lineId) {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->id == lineId) return &*it;
    return nullptr;
}

BOOL CMultiLineGraph::Push(float value, UINT lineId) {
    const std::lock_guard lock(mutex_);
    PushGraphLine* line = FindLocked(lineId);
    if (line == nullptr) return FALSE;
    // The limits of this moment are baked in: a later SetRange changes the drawing scale but not
    // the distances already stored.
    line->values.push_back(StripStoredValue(value, settings_.minimum, settings_.maximum));
    return TRUE;
}

// The offset is worked out before the repaint because it needs the untrimmed length; once OnPaint
// has trimmed the lines, the longest is below the visible count.
void CMultiLineGraph::Update() {
    {
        const std::lock_guard lock(mutex_);
        std::size_t longest = 0;
        for (const PushGraphLine& line : lines_) longest = std::max(longest, line.values.size());
        settings_.gridOffset = ScrolledGridOffset(settings_.gridOffset, kInterval, static_cast<int>(longest),
                                                  settings_.visibleCount, settings_.gridSize);
    }
    // Done after the lock is released, since RDW_UPDATENOW paints before returning and OnPaint
    // locks mutex_ itself.
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMultiLineGraph::ClearLine(UINT lineId) {
    const std::lock_guard lock(mutex_);
    // The line itself stays; if another line still has points, the next paint pads this one with
    // zeros.
    if (PushGraphLine* line = FindLocked(lineId)) line->values.clear();
}

BOOL CMultiLineGraph::SetBarMode(UINT lineId, bool bar) {
    const std::lock_guard lock(mutex_);
    PushGraphLine* line = FindLocked(lineId);
    if (line == nullptr) return FALSE;
    line->bar = bar;
    return TRUE;
}

// Returns a copy, so the caller can read it without the lock while other threads push.
std::optional<PushGraphLine> CMultiLineGraph::FindLine(UINT lineId) const {
    const std::lock_guard lock(mutex_);
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->id == lineId) return *it;
    return std::nullopt;
}

// Both limits change under one lock, so a paint cannot copy a new minimum with an old maximum.
void CMultiLineGraph::SetRange(float minimum, float maximum) {
    const std::lock_guard lock(mutex_);
    settings_.minimum = minimum;
    settings_.maximum = maximum;
}

void CMultiLineGraph::SetMinimum(float minimum) {
    const std::lock_guard lock(mutex_);
    settings_.minimum = minimum;
}

void CMultiLineGraph::SetMaximum(float maximum) {
    const std::lock_guard lock(mutex_);
    settings_.maximum = maximum;
}

void CMultiLineGraph::SetGridSize(std::uint16_t size) {
    const std::lock_guard lock(mutex_);
    // Sizes 0 to 2 become 3, which keeps a zero step out of the loops in DrawGrid.
    settings_.gridSize = std::max<int>(size, 3);
}

void CMultiLineGraph::SetLabelColor(COLORREF color) {
    const std::lock_guard lock(mutex_);
    settings_.labelColor = color;
}

void CMultiLineGraph::SetBackgroundColor(COLORREF color) {
    const std::lock_guard lock(mutex_);
    settings_.backgroundColor = color;
}

void CMultiLineGraph::SetGridColor(COLORREF color) {
    const std::lock_guard lock(mutex_);
    settings_.gridColor = color;
}

void CMultiLineGraph::SetTopLabel(std::string_view text) {
    const std::lock_guard lock(mutex_);
    settings_.topLabel = std::string(text);
}

void CMultiLineGraph::SetBottomLabel(std::string_view text) {
    const std::lock_guard lock(mutex_);
    settings_.bottomLabel = std::string(text);
}

void CMultiLineGraph::SetAxisLabels(std::string_view top, std::string_view middle, std::string_view bottom) {
    const std::lock_guard lock(mutex_);
    settings_.sideTexts[0] = std::string(top);
    settings_.sideTexts[1] = std::string(middle);
    settings_.sideTexts[2] = std::string(bottom);
}

void CMultiLineGraph::SetShowLabels(bool show) {
    const std::lock_guard lock(mutex_);
    settings_.showLabels = show;
}

void CMultiLineGraph::SetShowGrid(bool show) {
    const std::lock_guard lock(mutex_);
    settings_.showGrid = show;
}

// Gives -1 from a resize until the next paint has counted again.
int CMultiLineGraph::VisibleCount() const {
    const std::lock_guard lock(mutex_);
    return settings_.visibleCount;
}

int CMultiLineGraph::GridOffset() const {
    const std::lock_guard lock(mutex_);
    return settings_.gridOffset;
}

int CMultiLineGraph::GridSize() const {
    const std::lock_guard lock(mutex_);
    return settings_.gridSize;
}

void CMultiLineGraph::ForgetVisibleCount() {
    {
        const std::lock_guard lock(mutex_);
        // The count cannot be worked out here, because the labels take part of the width; -1 makes
        // the next OnPaint do it.
        settings_.visibleCount = -1;
    }
    Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
BOOL CMultiLineGraph::OnEraseBkgnd(CDC*) { return FALSE; }

void CMultiLineGraph::OnSizing(UINT edge, RECT* rect) {
    if (CWnd* parent = GetParent()) {
        if (parent->GetStyle() & ~WS_CLIPCHILDREN) {
            restyled_ = true;
            parent->ModifyStyle(0, WS_CLIPCHILDREN);
        }
    }
    ModifyStyle(0, WS_CLIPSIBLINGS);
    CWnd::OnSizing(edge, rect);
    ForgetVisibleCount();
}

void CMultiLineGraph::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ForgetVisibleCount();
}

void CMultiLineGraph::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    {
        const std::lock_guard lock(mutex_);
        // Setters on other threads can then change colours or labels without affecting a paint
        // halfway through.
        painting_ = settings_;
    }
    {
        OffscreenBuffer buffer(dc, client);
        if (CDC* memory = buffer.Context()) {
            memory->IntersectClipRect(client);
            memory->FillSolidRect(client, painting_.backgroundColor);
            memory->SetBkMode(TRANSPARENT);
            CRect plot = client;
            // Must come before the point count, as it moves the left edge of plot and so narrows
            // it.
            if (painting_.showLabels) DrawLabels(memory, &plot);
            {
                // The lines are padded and trimmed where they live, then copied out.
                const std::lock_guard lock(mutex_);
                if (settings_.visibleCount == -1) settings_.visibleCount = VisiblePointCount(plot.Width(), kInterval);
                // These two may have changed since the first copy, so they are taken again
                // together with the lines.
                painting_.visibleCount = settings_.visibleCount;
                painting_.gridOffset = settings_.gridOffset;
                paintingLines_.clear();
                std::size_t longest = 0;
                for (const PushGraphLine& line : lines_) longest = std::max(longest, line.values.size());
                // The length before padding and trimming, by which DrawLines recognises a single
                // point.
                paintingLongest_ = longest;
                if (longest > 0) {
                    // A visible count of 1 leaves nothing to draw (the lines are emptied).
                    PadAndTrimLines(lines_, settings_.visibleCount);
                    paintingLines_ = lines_;
                }
            }
            if (painting_.showGrid) DrawGrid(memory, &plot);
            DrawLines(memory, &plot);
        }
    }
    if (restyled_) {
        if (CWnd* parent = GetParent()) parent->ModifyStyle(WS_CLIPCHILDREN, 0);
        ModifyStyle(WS_CLIPSIBLINGS, 0);
        restyled_ = false;
    }
}

void CMultiLineGraph::DrawLabels(CDC* dc, CRect* plot) {
    const int h = plot->bottom - plot->top;
    const CSize top = dc->GetTextExtent(painting_.topLabel);
    const CSize bottom = dc->GetTextExtent(painting_.bottomLabel);
    // With a top label 40 wide and a bottom one 30 wide, w is 46, the texts start at x 3 and 8,
    // and both the separator and the new left edge of the plot are at 52.
    const int w = std::max(top.cx, bottom.cx) + 6;
    dc->SetTextColor(painting_.labelColor);
    dc->TextOut(w / 2 - top.cx / 2, 10, painting_.topLabel);
    const int xb = w / 2 - bottom.cx / 2;
    dc->TextOut(xb, h - bottom.cy - 10, painting_.bottomLabel);
    {
        CFont side;
        side.CreateFont(21, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        // Locals are destroyed in reverse order, so this selection ends before the font it refers
        // to.
        SelectedFont font(*dc, side);
        const int offsets[3] = {150, 110, 70};
        for (int i = 0; i < 3; ++i) dc->TextOut(xb + 10, h - bottom.cy - offsets[i], painting_.sideTexts[i]);
    }
    {
        SelectedPen pen(*dc, painting_.gridColor);
        dc->MoveTo(w + 6, 0);
        dc->LineTo(w + 6, h);
    }
    plot->left = w + 6;
}

void CMultiLineGraph::DrawGrid(CDC* dc, const CRect* plot) {
    const int h = plot->bottom - plot->top;
    const int size = painting_.gridSize;
    if (size <= 0) return;
    SelectedPen pen(*dc, painting_.gridColor);
    // Rows are laid from the bottom up: height 50 with size 12 gives 49, 37, 25, 13 and 1.
    for (int y = h - 1; y >= 0; y -= size) {
        dc->MoveTo(plot->left, y);
        dc->LineTo(plot->right, y);
    }
    // With left 52, offset -4 and size 12, x runs 48, 60, 72; the first lies among the labels and
    // is skipped.
    for (int x = plot->left + painting_.gridOffset; x < plot->right; x += size) {
        if (x < plot->left) continue;
        dc->MoveTo(x, 0);
        dc->LineTo(x, h);
    }
}

void CMultiLineGraph::DrawLines(CDC* dc, const CRect* plot) {
    const double h = plot->bottom - plot->top;
    const double span = static_cast<double>(painting_.maximum) - painting_.minimum;
    // Equal limits (or limits that are not numbers) give no scale to draw on.
    if (span == 0 || !std::isfinite(span)) return;
    // Stored values already have the minimum taken off, so only the span scales them: height 200,
    // span 50 and value 10 give y 160.
    const auto yOf = [&](float value) -> std::optional<int> {
        if (!std::isfinite(value)) return std::nullopt;
        return Truncated(h - h * value / span);
    };
    const bool single = paintingLongest_ == 1;
    for (const PushGraphLine& line : paintingLines_) {
        SelectedPen pen(*dc, line.color);
        if (line.bar) {
            dc->MoveTo(plot->left, static_cast<int>(h));
            for (std::size_t k = 0; k < line.values.size(); ++k) {
                const std::optional<int> y = yOf(line.values[k]);
                if (!y) continue;
                const int left = plot->left + static_cast<int>(k) * kInterval + 1;
                // The rectangle is kInterval - 1 wide, leaving one free column between bars. min
                // and max keep its top above its bottom whichever side of the baseline y falls.
                CRect bar(left, std::min(*y, static_cast<int>(h)), left + kInterval - 1, std::max(*y, static_cast<int>(h)));
                DrawBar(dc, &bar, &line);
            }
            continue;
        }
        bool drawing = false;
        for (std::size_t k = 0; k < line.values.size(); ++k) {
            std::optional<int> y = yOf(line.values[k]);
            if (!y) {
                drawing = false;
                continue;
            }
            if (!drawing) {
                // A single point starts from the bottom row.
                dc->MoveTo(plot->left, k == 0 && single ? static_cast<int>(h) : *y);
                drawing = true;
            }
            dc->LineTo(plot->left + static_cast<int>(k) * kInterval, *y);
        }
    }
}

void CMultiLineGraph::DrawBar(CDC* dc, const CRect* bar, const PushGraphLine* line) {
    // The fill comes first, so that the frame stays visible on top of it.
    dc->FillSolidRect(*bar, line->color);
    const auto [light, dark] = BarFrameColors(line->color);
    Draw3dFrame(*dc, *bar, light, dark);
}

}  // namespace page
