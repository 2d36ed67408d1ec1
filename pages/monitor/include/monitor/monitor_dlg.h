// The monitor page dialog shared by every variant: the trend graph over its
// placeholder, the value fields, the selection boxes of the variants that
// have them, and the display of what the worker reads (frame.h).  The worker
// posts events; this dialog applies them on the UI thread, so fields and the
// trend histories are only ever written here.
#pragma once

#include "common/page_dlg.h"
#include "common/trend_graph.h"
#include "monitor/frame.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace monitor {

// The worker's events reach the dialog with this message.
constexpr UINT WM_MONITOR_EVENT = WM_USER + 258;
// The framework's job-end message of these pages (nothing listens to it).
constexpr UINT WM_MONITOR_JOB_END = WM_USER + 259;

constexpr int kTitle = 24006;
constexpr int kRule = 24031;
constexpr int kGraph = 24005;

struct ControlText {
    int id;
    const char* key;  // a dictionary key, or the page's own text (ownTexts)
    bool colon = true;
};

// A font the page gives some of its controls: `face` through the windows
// layer's face mapping, or the language's face (the page font set) when it
// is null; no controls means every control but the trend graph.
struct PageFont {
    const char* face;
    int height;
    int weight;
    std::vector<int> controls;
};

struct PageSpec {
    const Variant* variant;
    DialogTemplate dialog;
    std::vector<ControlText> texts;
    bool ownTexts = false;  // the texts are the page's own Chinese texts, no key is looked up
    const char* pageIdCaption = "Note";
    int note;
    int reEnter;
    std::vector<int> pageControls;  // shown after a good entry read, hidden after a failed one
    std::vector<int> labels;        // painted on the page colour
    // Given in order (a later one wins); none: the language font everywhere.
    std::vector<PageFont> fonts{};
};

class CMonitorDlg : public page::CPageDlg {
public:
    explicit CMonitorDlg(const PageSpec& spec);
    ~CMonitorDlg() override;

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    int EnterTaskId() const override { return page::kTaskMonitorCycle; }
    // The enter action: blanks, the second-float group, then task 25.
    int StartPageTask() override;
    // Leave: the fields the variant empties, then stop and wait.
    void Leave();

    const PageSpec& Spec() const { return spec_; }
    page::C2DPushGraph& Graph() { return graph_; }
    std::array<int, 2> Chosen() const { return {chosen_[0].load(), chosen_[1].load()}; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PageEnterHandler(const std::string& title) override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnReEnter(UINT id);
    void OnSelChange(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Post(Event event);
    void Apply(const Event& event);
    void ShowEntry(const Event& event);
    void Push(const TrendStep& step);
    void ShowPageControls(bool show, const Readings& r);
    void ShowSecondFloatGroup(const Readings& r);
    void ShowFields(const std::vector<Field>& fields, const Readings& r);
    void Blank(const std::vector<int>& ids, bool always);
    void SetValueText(int id, const std::string& text);
    std::string Text(const char* key, bool colon = false) const;

    const PageSpec& spec_;
    page::C2DPushGraph graph_;
    std::vector<std::unique_ptr<CComboBox>> combos_;
    std::array<std::atomic<int>, 2> chosen_{};
    CBrush pageBrush_;
    DirectTrend trend_;  // direct design
    std::mutex eventsMutex_;
    std::deque<Event> events_;
};

// The plug-in's registration: one static object a plug-in.
struct MonitorPage {
    explicit MonitorPage(const PageSpec& spec);
};

}  // namespace monitor
