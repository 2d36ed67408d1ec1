/*
 * Shows a monitor page and carries results from the worker to the UI thread. RunPageTask hands the
 * worker callbacks into the dialog; Post queues an event under eventsMutex_ and sends a message,
 * and WindowProc drains the queue into Apply, which updates fields, graph and visibility. The
 * user's choices travel the other way through the atomics in chosen_. MonitorPage prepares the
 * static data before registering the dialog, and the task must be stopped before the dialog is
 * destroyed.
 */
#include "monitor/monitor_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "platform/ui/msgbox.h"

#include <algorithm>

namespace monitor {

namespace {

using page::kPageColor;
constexpr int kGraphWidthPx = 760;
constexpr int kGraphHeightPx = 290;
constexpr int kSecondFloatBit = 0x40;
constexpr int kLevelLabelBit = 0x20;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

BEGIN_MESSAGE_MAP(CMonitorDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CMonitorDlg::OnReEnter)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1, 0xFFFF, &CMonitorDlg::OnSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMonitorDlg::CMonitorDlg(const PageSpec& spec)
    : CPageDlg(spec.dialog, WM_MONITOR_JOB_END), spec_(spec), graph_(page::TrendVariantOf(spec.variant->name)) {
    pageBrush_.CreateSolidBrush(kPageColor);
    SetPageIdBox(spec_.variant->pageId, spec_.pageIdCaption);
    // Index k means the same chooser in `choosers`, `combos_` and `chosen_`. As `chosen_` has two
    // elements, a variant can have at most two choosers.
    for (std::size_t k = 0; k < spec_.variant->choosers.size(); ++k) {
        combos_.push_back(std::make_unique<CComboBox>());
        const Chooser& c = spec_.variant->choosers[k];
        // Set here so that a valid code is in place before the worker or the box itself needs it.
        chosen_[k] = c.rows[static_cast<std::size_t>(c.initialRow)].code;
    }
}

CMonitorDlg::~CMonitorDlg() = default;

void CMonitorDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    // The boxes must be attached to their controls before OnInitDialog fills them.
    for (std::size_t k = 0; k < combos_.size(); ++k) DDX_Control(dx, spec_.variant->choosers[k].combo, *combos_[k]);
}

std::string CMonitorDlg::Text(const char* key, bool colon) const {
    // Own texts are returned as they stand, so `colon` has no effect on them.
    if (spec_.ownTexts) return key;
    return Link().GetLangText(key, colon ? page::LookupMode::AppendColon : page::LookupMode::Plain);
}

BOOL CMonitorDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    if (CWnd* frame = GetDlgItem(kGraph)) {
        RECT r{};
        frame->GetWindowRect(&r);
        ScreenToClient(&r);
        // The placeholder keeps its position but takes a fixed pixel size. This precedes
        // CreateFromStatic, which builds the graph from it.
        frame->MoveWindow(r.left, r.top, kGraphWidthPx, kGraphHeightPx, FALSE);
    }
    page::HostLink& link = Link();
    graph_.SetLanguageSource([&link] { return link.GetLanguageCode(); });
    graph_.CreateFromStatic(kGraph, this);
    graph_.ModifyStyle(0, WS_THICKFRAME);
    graph_.Redraw();
    // Stands in when the spec names no fonts: a null face selects the language font and the empty
    // list covers all controls but the graph.
    const std::vector<PageFont> languageFont{{nullptr, -1, FW_NORMAL, {}}};
    for (const PageFont& f : spec_.fonts.empty() ? languageFont : spec_.fonts) {
        CFont* font = f.face != nullptr ? page::GetNamedFont(f.face, f.height, f.weight)
                                        : page::GetLangFont(link, f.height);
        for (const ControlTemplate& c : spec_.dialog.controls)
            if (f.controls.empty() || Contains(f.controls, c.id))
                if (CWnd* w = GetDlgItem(c.id); w != nullptr && c.id != kGraph) w->SetFont(font, TRUE);
    }
    for (const ControlText& t : spec_.texts) SetDlgItemText(t.id, Text(t.key, t.colon));
    for (std::size_t k = 0; k < combos_.size(); ++k) {
        const Chooser& c = spec_.variant->choosers[k];
        CComboBox& box = *combos_[k];
        box.ResetContent();
        for (const Choice& row : c.rows) {
            const int index = box.AddString(Text(row.text));
            // The code is stored with the item, so OnSelChange gets it from the box and need not
            // look up the row.
            box.SetItemData(index, static_cast<DWORD_PTR>(row.code));
        }
        box.SetCurSel(c.initialRow);
    }
    return TRUE;
}

void CMonitorDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

int CMonitorDlg::StartPageTask() {
    const Variant& v = *spec_.variant;
    Blank(v.blankOnEnter, true);
    // The data is static and outlives a dialog, so level flags from an earlier visit can settle
    // the second-float group before the new entry read. If they are unread, the group is left
    // alone until that read is done.
    const Readings r = TakeReadings(v, static_cast<MonitorData&>(Data()), Chosen());
    if (r.levelFlagsValid) ShowSecondFloatGroup(r);
    StartPageJob(page::kTaskMonitorCycle);
    return 1;
}

void CMonitorDlg::Leave() {
    Blank(spec_.variant->blankOnLeave, false);
    StopPageTask();
}

// The message map sends clicks of every button id from 1 to 0xFFFF here, so the id is not needed
// to restart the task.
void CMonitorDlg::OnReEnter(UINT id) {
    (void)id;
    StartPageTask();
}

int CMonitorDlg::RunPageTask(int taskId) {
    if (taskId != page::kTaskMonitorCycle) return 0;
    page::PageJob& job = Job();
    // The context refers to the job, the data and this dialog, so all three must outlive the run.
    // The job's busy state serves as the worker's running test, and choices are fetched anew
    // through Chosen.
    const WorkerContext context{*spec_.variant, static_cast<MonitorData&>(Data()), Link(), Clock::Real(job),
                                [&job] { return job.IsBusy(); }, [this](Event e) { Post(std::move(e)); },
                                [this] { return Chosen(); }};
    return RunMonitorTask(context);
}

void CMonitorDlg::Post(Event event) {
    {
        // The lock covers the queue only and is released before the message is posted.
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
    }
    ::PostMessage(GetSafeHwnd(), WM_MONITOR_EVENT, 0, 0);
}

LRESULT CMonitorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_MONITOR_EVENT) return CPageDlg::WindowProc(message, wParam, lParam);
    // One message empties the queue. If two events are posted before the first message is handled,
    // that message applies both in order and the second finds nothing.
    for (;;) {
        Event event;
        {
            // Held just long enough to take one event, so the worker can go on posting while Apply
            // updates the controls.
            std::lock_guard lock(eventsMutex_);
            if (events_.empty()) break;
            event = std::move(events_.front());
            events_.pop_front();
        }
        Apply(event);
    }
    return 0;
}

void CMonitorDlg::Apply(const Event& e) {
    const Variant& v = *spec_.variant;
    const Readings& r = e.readings;
    switch (e.kind) {
    case EventKind::EntryDone: ShowEntry(e); break;
    case EventKind::PollStart:
        Blank(v.blankAtStart, true);
        graph_.SetScale(r.rangeUnit, r.lower, r.upper);
        graph_.ClearHistories();
        graph_.Redraw();
        graph_.Redraw();
        // Drops a PV still owed from an earlier run, in step with the histories cleared above.
        trend_.Reset();
        break;
    case EventKind::AfterA:
        ShowFields(v.afterRequestA, r);
        // The length of the first history decides whether the current is pushed alone or paired
        // with the previous PV.
        Push(trend_.AfterRequestA(r.value[kLoopCurrent], r.value[kPv], graph_.Histories().first.size()));
        break;
    case EventKind::CycleDone:
        // Comes before the result check because the PV from request A is still owed when a later
        // request of the cycle fails.
        if (v.design == Design::Direct) Push(trend_.CycleEnd());
        if (e.result != 1) {
            // The direct design rewrites the fields unconditionally; the posted one touches only
            // those that are not already empty.
            Blank(v.blankOnFailure, v.design == Design::Direct);
            break;
        }
        if (v.design == Design::Posted) graph_.StartTimer(r.value[kLoopCurrent], r.value[kPv]);
        ShowFields(v.onSuccess, r);
        break;
    case EventKind::PollEnd:
        graph_.ClearHistories();
        graph_.Redraw();
        break;
    }
}

void CMonitorDlg::Push(const TrendStep& step) {
    switch (step.kind) {
    case TrendStep::Kind::First: graph_.PushFirstSeries(step.first); break;
    case TrendStep::Kind::Both: graph_.PushBothSeries(step.first, step.second); break;
    case TrendStep::Kind::Second: graph_.PushSecondSeries(step.second); break;
    case TrendStep::Kind::None: break;
    }
}

void CMonitorDlg::ShowEntry(const Event& e) {
    const Variant& v = *spec_.variant;
    const Readings& r = e.readings;
    if (v.sensorTypeLabel != 0 && static_cast<MonitorData&>(Data()).SensorType.IsValid()) {
        // For types 1 to 3 the label reads "type" and the unit is emptied, matching the name
        // FieldText puts in the value field. Type 2, for example, shows "Pt1000" without a unit.
        // Other values bring back the temperature label and unit.
        const bool typed = r.sensorType >= 1 && r.sensorType <= 3;
        SetDlgItemText(v.sensorTypeLabel, Text(typed ? "type" : "temperature", true));
        SetDlgItemText(v.sensorTypeUnit, typed ? std::string() : r.unit[kTemperature]);
    }
    for (const int id : v.rangeUnitControls) SetDlgItemText(id, r.rangeUnit);
    // The order matters for a control in several lists: this blanking wins over the range unit
    // above, and the sensor unit below wins over the blanking.
    Blank(v.blankAfterEntry, true);
    for (const int id : v.sensorUnitControls) SetDlgItemText(id, r.unit[kSensor]);
    // Only result 0 can bring up a box. Other failures just switch the page controls below.
    if (e.result == 0) {
        if (v.entryBox == EntryFailureBox::ByKey)
            page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"),
                                 MB_ICONERROR);
        else if (v.entryBox == EntryFailureBox::Chinese)
            page::ShowFailureBox(Link(), GetSafeHwnd(), "错误: 命令发送失败!", "错误", MB_ICONERROR);
    }
    ShowPageControls(e.result == 1, r);
}

void CMonitorDlg::ShowPageControls(bool show, const Readings& r) {
    const page::EnterFailureControls failure{.topRule = kRule, .note = spec_.note, .reEnterButton = spec_.reEnter};
    page::ShowPageControls(*this, spec_.pageControls, failure, show);
    // After a failed entry the level label and the second-float group are not updated.
    if (!show) return;
    const Variant& v = *spec_.variant;
    if (v.levelLabel != 0)
        SetDlgItemText(v.levelLabel, Text((r.levelFlags & kLevelLabelBit) != 0 ? "level_1st_2nd" : "level", true));
    // Runs after the page controls were shown as a whole, so that members of the group among them
    // are hidden again when there is no second float.
    ShowSecondFloatGroup(r);
}

void CMonitorDlg::ShowSecondFloatGroup(const Readings& r) {
    // Until the flags are read the group stays hidden.
    const bool second = r.levelFlagsValid && (r.levelFlags & kSecondFloatBit) != 0;
    for (const int id : spec_.variant->secondFloatGroup)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(second ? SW_SHOW : SW_HIDE);
}

void CMonitorDlg::ShowFields(const std::vector<Field>& fields, const Readings& r) {
    const auto text = [this](const char* key) { return Text(key); };
    // A field without a text for these readings is skipped and keeps what it shows.
    for (const Field& f : fields)
        if (const std::optional<std::string> shown = FieldText(f, r, *spec_.variant, text)) SetValueText(f.control, *shown);
}

void CMonitorDlg::Blank(const std::vector<int>& ids, bool always) {
    for (const int id : ids) {
        if (always) SetDlgItemText(id, "");
        else SetValueText(id, "");
    }
}

void CMonitorDlg::SetValueText(int id, const std::string& text) {
    CWnd* w = GetDlgItem(id);
    if (w == nullptr) return;
    // Unchanged text is not set again, which spares a repaint on each polling cycle.
    if (w->GetWindowText() != text) w->SetWindowText(text);
    // Paints at once instead of waiting for the message queue to run dry.
    w->UpdateWindow();
}

void CMonitorDlg::OnSelChange(UINT id) {
    const Variant& v = *spec_.variant;
    for (std::size_t k = 0; k < v.choosers.size(); ++k) {
        // The message map covers all ids, so the box is found by comparing with each chooser.
        if (v.choosers[k].combo != static_cast<int>(id)) continue;
        CComboBox& box = *combos_[k];
        const int row = box.GetCurSel();
        // With nothing selected the index is negative and the previous choice stays. The worker
        // picks up a new code at its next request.
        if (row >= 0) chosen_[k] = static_cast<int>(box.GetItemData(row));
        if (CWnd* field = GetDlgItem(v.choosers[k].valueControl)) field->SetFocus();
    }
}

HBRUSH CMonitorDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    // The predicate limits the page colour to the note and the spec's labels.
    return page::PaintPageLabelsIf(
        dc, wnd, [this](int id) { return id == spec_.note || Contains(spec_.labels, id); }, spec_.note, pageBrush_);
}

MonitorPage::MonitorPage(const PageSpec& spec) {
    // A function-local static, so it lives as long as the plug-in and keeps its readings from one
    // dialog to the next.
    static MonitorData data;
    Prepare(*spec.variant, data);
    page::PageRegistration registration;
    // The spec is captured by reference and must outlive the registration as well as the dialogs
    // made from it.
    registration.createDialog = [&spec] { return std::make_unique<CMonitorDlg>(spec); };
    registration.data = &data;
    registration.onLeave = [](page::CPageDlg& dlg) { static_cast<CMonitorDlg&>(dlg).Leave(); };
    // The worker's callbacks hold the dialog's address, so the task has to end before the dialog
    // goes.
    registration.beforeDestroy = [](page::CPageDlg& dlg) { static_cast<CMonitorDlg&>(dlg).StopPageTask(); };
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace monitor
