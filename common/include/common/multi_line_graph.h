// A general strip chart for the device menu library's monitor: any number of
// lines, each with the caller's id and colour, sharing one value range; each
// drawn as a polyline or as bars; an optional label column on the left and
// an optional grid whose vertical lines scroll with the data.  It paints
// into an off-screen bitmap like the monitor pages' graph.
//
// Threads: the monitor worker pushes and asks for updates while the UI
// thread paints; the lines and settings have their own lock, held only to
// change or copy them and never while drawing or calling a window.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace page {

// One line of the chart.  Values are stored as value - minimum, oldest first.
struct PushGraphLine {
    COLORREF color = 0;
    UINT id = 0;
    bool bar = false;
    std::vector<float> values;
};

// Window-free rules of the chart.
// What Push stores: above the maximum the maximum, below the minimum 0.6 % of
// the range above it (so it stays visible), then less the minimum.
float StripStoredValue(float value, float minimum, float maximum);
// Points that fit a plot `width` pixels wide, `interval` apart (at least 1).
int VisiblePointCount(int width, int interval);
// The grid offset after an update whose longest line holds `longest` values.
int ScrolledGridOffset(int offset, int interval, int longest, int visible, int gridSize);
// Pads every line to the longest line's count (a line without values gets
// one 0 first), then drops oldest values until each holds fewer than
// `visible`.  False when that leaves the lines empty (visible 1).
bool PadAndTrimLines(std::vector<PushGraphLine>& lines, int visible);
// The frame colours of a bar: each non-zero component raised and lowered by
// 40 (kept within 0..255); a zero component stays 0 in both.
std::pair<COLORREF, COLORREF> BarFrameColors(COLORREF color);

class CMultiLineGraph : public CWnd {
public:
    CMultiLineGraph();
    ~CMultiLineGraph() override;

    BOOL CreateFromStatic(UINT id, CWnd* parent);

    // A polyline with no values; ids need not be unique (the last added wins).
    BOOL AddLine(UINT id, COLORREF color);
    // FALSE when no line has the id; no repaint.
    BOOL Push(float value, UINT lineId);
    // Scrolls the grid once the plot is full, then repaints now.
    void Update();
    void ClearLine(UINT lineId);
    // Draw the line as bars (true) or as a polyline.
    BOOL SetBarMode(UINT lineId, bool bar);
    // A copy of the line added last with the id (nothing when none has it).
    std::optional<PushGraphLine> FindLine(UINT lineId) const;

    void SetRange(float minimum, float maximum);
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    // At least 3.
    void SetGridSize(std::uint16_t size);
    void SetLabelColor(COLORREF color);
    void SetBackgroundColor(COLORREF color);
    void SetGridColor(COLORREF color);
    void SetTopLabel(std::string_view text);
    void SetBottomLabel(std::string_view text);
    void SetAxisLabels(std::string_view top, std::string_view middle, std::string_view bottom);
    void SetShowLabels(bool show);
    void SetShowGrid(bool show);
    std::uint16_t GetInterval() const { return kInterval; }

    // For tests: what the last paint computed and what the chart holds.
    int VisibleCount() const;
    int GridOffset() const;
    int GridSize() const;

protected:
    virtual void DrawGrid(CDC* dc, const CRect* plot);
    virtual void DrawLines(CDC* dc, const CRect* plot);
    virtual void DrawBar(CDC* dc, const CRect* bar, const PushGraphLine* line);
    virtual void DrawLabels(CDC* dc, CRect* plot);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSizing(UINT edge, RECT* rect);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr std::uint16_t kInterval = 2;

    struct Settings {
        COLORREF labelColor = 0x00FFFF;
        COLORREF backgroundColor = 0;
        COLORREF gridColor = 0x808080;
        std::string topLabel = "100%";
        std::string bottomLabel = "0%";
        std::string sideTexts[3];
        bool showLabels = false;
        bool showGrid = false;
        int gridOffset = 0;
        int visibleCount = -1;   // -1: the next paint computes it
        float maximum = 100;
        float minimum = 0;
        int gridSize = 15;
    };

    PushGraphLine* FindLocked(UINT lineId);
    void ForgetVisibleCount();

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<PushGraphLine> lines_;
    bool restyled_ = false;

    // Of the paint in progress (UI thread only).
    Settings painting_;
    std::vector<PushGraphLine> paintingLines_;
    std::size_t paintingLongest_ = 0;
};

}  // namespace page
