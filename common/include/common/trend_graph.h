// C2DPushGraph, the monitor pages' trend graph: a child window that plots
// the loop current (fixed 4..20 mA, right scale, green) and the primary
// variable (scaled between the page's lower and upper value, left scale,
// red) against a fixed five-minute time axis.  It paints everything itself
// into an off-screen bitmap and copies it out, so it does not flicker
// although it repaints at every push.
//
// Threads: the window belongs to the UI thread, which paints.  A polling
// worker may call SetScale, ClearHistories and the push operations
// directly: the histories have their own lock (held only to change or copy
// them), and the repaint a push asks for runs on the UI thread while the
// worker waits, with no lock held.
#pragma once

#include "common/trend_history.h"
#include "common/trend_layout.h"
#include "common/trend_variants.h"

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace page {

class C2DPushGraph : public CWnd {
public:
    // The control id the monitor pages give their placeholder.
    static constexpr UINT kPlaceholderId = 24005;

    explicit C2DPushGraph(const TrendGraphVariant& variant = kImmediateTrend);
    ~C2DPushGraph() override;

    // Takes the place of the static placeholder `id` of `parent`: same
    // rectangle, extended style and style (plus WS_CHILD | WS_VISIBLE), same
    // id.  The placeholder is destroyed whether or not the graph could be
    // created.  FALSE for a null parent, a missing placeholder or a failed
    // creation.
    BOOL CreateFromStatic(UINT id, CWnd* parent);

    // The primary variable's unit text and the values drawn at 0 % and 100 %;
    // the next paint uses them for the labels and every value.  No redraw.
    void SetScale(std::string_view unit, float lower, float upper);
    // Each trims and appends, then repaints once (unless the variant's
    // appends do not repaint).  TRUE.
    BOOL PushBothSeries(float first, float second);
    BOOL PushFirstSeries(float value);
    BOOL PushSecondSeries(float value);
    // Empties both histories; the caller redraws.
    void ClearHistories();
    void Redraw();

    // Staged form: takes the pair unless one is still being appended (then
    // it is dropped); the first value is appended 30 ms later, the second
    // after the variant's delay.  Call on the UI thread.  TRUE.
    BOOL StartTimer(float first, float second);
    bool IsStaging() const { return staging_.load() != 0; }

    // Where the captions' language comes from ("EN" gives English captions,
    // any other code Chinese); without a source the captions are English.
    void SetLanguageSource(std::function<std::string()> source) { language_ = std::move(source); }
    // Colours (the constructor's values are the graph's own).
    void SetBackgroundColor(COLORREF color) { backgroundColor_ = color; }
    void SetAxisColor(COLORREF color) { axisColor_ = color; }
    void SetTextColor(COLORREF color) { textColor_ = color; }

    const TrendGraphVariant& Variant() const { return variant_; }
    // A copy of the histories and scale (as the next paint will use them).
    TrendData::Snapshot Histories() const { return data_.Copy(); }

protected:
    // The drawing steps, on the off-screen context, with the client rectangle.
    virtual void DrawFirstSeries(CDC* dc, const CRect* client);
    virtual void DrawSecondSeries(CDC* dc, const CRect* client);
    virtual void DrawScales(CDC* dc, const CRect* client);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSizing(UINT edge, RECT* rect);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void DrawLeftScale(CDC* dc);
    void DrawGrid(CDC* dc);
    void DrawTimeAxis(CDC* dc);
    void DrawRightScale(CDC* dc);
    void DrawScaleLabel(CDC* dc, int x, int y, std::string_view text);
    void DrawCaption(CDC* dc, int x, int y0, const char* english, const char* const (&chinese)[3]);
    void DrawSeries(CDC* dc, const std::vector<float>& values, double lower, double upper, COLORREF color);
    bool EnglishCaptions() const;
    BOOL Append(TrendSeries series, float value);

    const TrendGraphVariant variant_;
    TrendData data_;
    std::function<std::string()> language_;

    COLORREF textColor_ = 0x00FFFF;
    COLORREF backgroundColor_ = 0x311C1C;
    COLORREF axisColor_ = 0x464646;
    CFont labelFont_;
    CFont timeFont_;
    CFont captionFont_;
    bool restyled_ = false;

    // Staged push: 1 from StartTimer until the second value is appended.
    std::atomic<int> staging_{0};
    std::atomic<float> pendingFirst_{0};
    std::atomic<float> pendingSecond_{0};

    // Of the paint in progress (UI thread only).
    TrendLayout layout_;
    TrendData::Snapshot painting_;
};

}  // namespace page
