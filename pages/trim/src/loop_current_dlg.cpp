/*
 * Builds the loop current page and turns its clicks into tasks for a worker. Start copies the
 * controls into inputs_, RunPageTask hands that copy to RunLoopTask, and the outcome comes back
 * through mode_, selectPoint_ and KeepView for OnJobDone to use on the user-interface thread. Two
 * mutexes guard what the threads share. mode_ remembers whether a trim or a loop test is on, so
 * that LeaveFixedMode can end it before the page is left or destroyed.
 */
#include "trim/loop_current.h"

#include "common/page_module.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "trim_controls.h"

namespace trim {

// The loop current dialog's own controls and timing.
namespace loop_dialog {

constexpr int kPointsLabel = 25027;
constexpr int kMeasuredLabel = 25028;
constexpr int kTrimHeading = 25023;
constexpr int kTestHeading = 25024;
constexpr int kManualUnit = 25026;
// The time EnterLoopTest holds the link busy before it enables the test controls.
constexpr int kLoopTestEntryPauseMs = 300;

// A radio with WS_GROUP in extra opens a new group. A click clears only the radios of its own
// group, so the meter choice and the test current stay independent.
ControlTemplate Radio(int id, int x, int y, int cx, const char* text, DWORD extra = 0) {
    return {id, ControlKind::Button, x, y, cx, 14, BS_AUTORADIOBUTTON | WS_TABSTOP | extra, text};
}
// Leaves the button enabled, which suits the two entry buttons. The buttons that start disabled
// are written out in full in the template.
ControlTemplate PushButton(int id, int y, const char* text) {
    return {id, ControlKind::Button, 420, y, 70, 18, WS_TABSTOP, text};
}
ControlTemplate Line(int id, int y) { return {id, ControlKind::Static, 20, y, 500, 1, SS_ETCHEDHORZ, ""}; }
// Disabled unless the caller passes another style, so an edit stays closed until its choice or
// mode opens it.
ControlTemplate ValueEdit(int id, int x, int y, int cx, DWORD extra = WS_DISABLED) {
    return {id, ControlKind::Edit, x, y, cx, 14, WS_TABSTOP | WS_BORDER | extra, ""};
}

}  // namespace loop_dialog

// The template is built once, on the first call, and every dialog gets a reference to the same
// object. Its texts are placeholders for most controls, since OnInitDialog sets them again from
// dictionary keys.
const DialogTemplate& LoopCurrentTemplate() {
    using namespace loop_dialog;
    static const DialogTemplate t = [] {
        DialogTemplate t;
        t.id = 25000;
        t.cx = 541;
        t.cy = 362;
        t.style = WS_CHILD;
        // The preset radios need ids without gaps, in the order of their currents: Inputs and
        // ChooseTestCurrent subtract kLoopTest38 from an id to get the preset's index.
        t.controls = {
            Label(kLoopTitle, 20, 8, 200, "电流微调"),
            Line(kLoopTopLine, 26),
            Label(kTrimHeading, 20, 36, 120, "回路电流校准:"),
            Radio(kLoopAmmeter, 151, 52, 166, "使用标准电流表", WS_GROUP),
            Radio(kLoop250Ohm, 151, 68, 166, "使用标准250ohm电阻"),
            Radio(kLoopResistor, 151, 84, 118, "使用其他标准电阻, 阻值"),
            ValueEdit(kLoopResistance, 271, 84, 40),
            Label(kLoopOhmUnit, 317, 86, 40, "ohm"),
            Label(kPointsLabel, 60, 108, 88, "理论输出值:", SS_RIGHT),
            {kLoopPoint, ControlKind::ComboBox, 151, 106, 80, 80, CBS_DROPDOWNLIST | WS_TABSTOP | WS_DISABLED, ""},
            Label(kMeasuredLabel, 60, 128, 88, "调整值:", SS_RIGHT),
            ValueEdit(kLoopMeasured, 151, 126, 80),
            Label(kLoopMeasuredUnit, 235, 128, 30, "mA"),
            PushButton(kLoopEnterTrim, 52, "进入校准"),
            {kLoopSendMeasured, ControlKind::Button, 420, 80, 70, 18, WS_TABSTOP | WS_DISABLED, "发送数据"},
            {kLoopExitTrim, ControlKind::Button, 420, 108, 70, 18, WS_TABSTOP | WS_DISABLED, "退出校准"},
            Line(25030, 150),
            Label(kTestHeading, 20, 158, 120, "回路电流测试:"),
            Radio(25009, 151, 176, 60, "3.800 mA", WS_GROUP | WS_DISABLED),
            Radio(25010, 213, 176, 60, "4.000 mA", WS_DISABLED),
            Radio(25011, 275, 176, 60, "8.000 mA", WS_DISABLED),
            Radio(25012, 337, 176, 60, "12.000 mA", WS_DISABLED),
            Radio(25013, 151, 194, 60, "16.000 mA", WS_DISABLED),
            Radio(25014, 213, 194, 60, "20.000 mA", WS_DISABLED),
            Radio(25015, 275, 194, 60, "22.800 mA", WS_DISABLED),
            Radio(kLoopManual, 151, 212, 60, "手动发送", WS_DISABLED),
            ValueEdit(kLoopManualValue, 213, 211, 50),
            Label(kManualUnit, 267, 213, 20, "mA"),
            PushButton(kLoopEnterTest, 176, "进入测试"),
            {kLoopSendTest, ControlKind::Button, 420, 198, 70, 18, WS_TABSTOP | WS_DISABLED, "发送数据"},
            {kLoopExitTest, ControlKind::Button, 420, 220, 70, 18, WS_TABSTOP | WS_DISABLED, "退出测试"},
            Line(25031, 244),
            {kLoopNote, ControlKind::Static, 0, 0, 342, 18, CTL_HIDDEN, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
            {kLoopReEnter, ControlKind::Button, 0, 0, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"},
        };
        return t;
    }();
    return t;
}

// Button clicks of all ids go to OnButton, so a new button needs a case there and no entry here.
// The combo box has its own entry because it reports a changed selection, not a click.
BEGIN_MESSAGE_MAP(CCurrentTrimDlg, CTrimPageDlg)
    ON_CBN_SELCHANGE(kLoopPoint, &CCurrentTrimDlg::OnPointChanged)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CCurrentTrimDlg::OnButton)
END_MESSAGE_MAP()

CCurrentTrimDlg::CCurrentTrimDlg(const LoopCommandSet& commands)
    : CTrimPageDlg(LoopCurrentTemplate(), TrimPageIds{kLoopTitle, kLoopTopLine, kLoopNote, kLoopReEnter},
                   commands.pageId),
      commands_(commands) {}

CCurrentTrimDlg::~CCurrentTrimDlg() = default;

// The base class goes first. The rest then brings the controls to a start state that agrees with
// itself: ammeter chosen, first preset chosen, no trim point selected.
BOOL CCurrentTrimDlg::OnInitDialog() {
    using namespace loop_dialog;
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    SetControlTexts({{kTrimHeading, "loop_cur_trim", true},
                     {kLoopAmmeter, "user_am_meter", false},
                     {kLoop250Ohm, "user_res250_meter", false},
                     {kLoopResistor, "user_res_meter", false},
                     {kPointsLabel, "theoretical_current", true},
                     {kMeasuredLabel, "actual_current", true},
                     {kLoopEnterTrim, "start_trim", false},
                     {kLoopSendMeasured, "send", false},
                     {kLoopExitTrim, "exit", false},
                     {kTestHeading, "loop_current_test", true},
                     {kLoopManual, "manu_ma", false},
                     {kLoopEnterTest, "start_test", false},
                     {kLoopSendTest, "send", false},
                     {kLoopExitTest, "exit", false},
                     {kLoopNote, "enter_failed", false},
                     {kLoopReEnter, "resend", false}});
    ArrangeForLanguage();
    // The ammeter fits the template's "mA" unit and its disabled resistance edit, so ChooseMeter
    // need not run here.
    Check(kLoopAmmeter, true);
    Check(kLoop250Ohm, false);
    Check(kLoopResistor, false);
    for (int id = kLoopTest38; id <= kLoopTest228; ++id) Check(id, id == kLoopTest38);
    Check(kLoopManual, false);
    // The edit shows the text of the preset checked above, as ChooseTestCurrent would leave it.
    SetDlgItemText(kLoopManualValue, kTestCurrentTexts[0]);
    if (auto* points = dynamic_cast<CComboBox*>(GetDlgItem(kLoopPoint))) {
        points->ResetContent();
        // The item data holds the point in mA, so Inputs gets 4 or 20 without parsing the text.
        // The list is not sorted, so index 0 is 4 mA and index 1 is 20 mA.
        points->SetItemData(points->AddString("4.000 mA"), 4);
        points->SetItemData(points->AddString("20.000 mA"), 20);
    }
    return TRUE;
}

// The resistor radio's caption is longer in English: its edit and unit move.
void CCurrentTrimDlg::ArrangeForLanguage() {
    // MoveWindow takes pixels, while the template counts in dialog units. At 1.5 pixels across and
    // 1.625 down, the edit's 271 and 84 become about 407 and 137, which is the Chinese position
    // below.
    const auto place = [this](int id, int x, int y, int cx, int cy) {
        if (CWnd* w = GetDlgItem(id)) w->MoveWindow(x, y, cx, cy, TRUE);
    };
    if (Link().GetLanguageCode() == "CN") {
        place(kLoopResistance, 407, 137, 60, 23);
        place(kLoopOhmUnit, 476, 137, 60, 23);
    } else {
        // The widened radio ends at 227 + 249 = 476, just before the edit at 478. The edit ends at
        // 538, before the unit at 547. Any language code other than "CN" gets this layout.
        place(kLoopResistor, 227, 137, 249, 23);
        place(kLoopResistance, 478, 137, 60, 23);
        place(kLoopOhmUnit, 547, 137, 60, 23);
    }
}

// A missing control, or one that is not a button, counts as unchecked.
bool CCurrentTrimDlg::Checked(int id) {
    auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
    return b != nullptr && b->GetCheck() == BST_CHECKED;
}

// Setting a check from code does not clear the other radios of the group, so callers must clear
// those themselves.
void CCurrentTrimDlg::Check(int id, bool on) {
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

// Takes one snapshot of the choices and texts. The texts are copied as typed, without any check.
// With neither resistor radio checked, the meter falls back to the ammeter.
LoopInputs CCurrentTrimDlg::Inputs() {
    LoopInputs in;
    in.meter = Checked(kLoopResistor) ? Meter::Resistor : Checked(kLoop250Ohm) ? Meter::Res250 : Meter::Ammeter;
    if (CWnd* w = GetDlgItem(kLoopResistance)) in.resistance = w->GetWindowText();
    if (CWnd* w = GetDlgItem(kLoopMeasured)) in.measured = w->GetWindowText();
    if (CWnd* w = GetDlgItem(kLoopManualValue)) in.manual = w->GetWindowText();
    if (auto* points = dynamic_cast<CComboBox*>(GetDlgItem(kLoopPoint))) {
        const int sel = points->GetCurSel();
        // 0 means that no point is selected; otherwise this is the item data, 4 or 20.
        in.point = sel < 0 ? 0 : static_cast<int>(points->GetItemData(sel));
    }
    // -1 stands for no choice, 0 to 6 for the presets in id order and 7 for the manual value. The
    // loop stops at the first checked preset.
    in.testChoice = -1;
    for (int id = kLoopTest38; id <= kLoopTest228 && in.testChoice < 0; ++id)
        if (Checked(id)) in.testChoice = id - kLoopTest38;
    if (in.testChoice < 0 && Checked(kLoopManual)) in.testChoice = 7;
    return in;
}

// The controls are read on the user-interface thread when the task starts;
// the worker works on that copy.
void CCurrentTrimDlg::Start(int task) {
    // A click during a job is dropped here, before it can replace the inputs of a task that has
    // not copied them yet.
    if (Job().IsBusy()) return;
    {
        std::lock_guard hold(inputsMutex_);
        inputs_ = Inputs();
    }
    // Comes after the copy, because the worker may read inputs_ as soon as the task starts.
    StartTask(task);
}

// Runs the task on the worker and touches no control itself. What the task wants shown is stored
// for the user-interface thread.
int CCurrentTrimDlg::RunPageTask(int taskId) {
    LoopInputs in;
    {
        // The lock covers only the copy, so the user-interface thread never waits on it for the
        // length of a device exchange.
        std::lock_guard hold(inputsMutex_);
        in = inputs_;
    }
    LoopOutcome out;
    const int result = RunLoopTask(commands_, Data(), Link(), reinterpret_cast<std::intptr_t>(GetSafeHwnd()), taskId,
                                   in, MakeUi(), out);
    // A task that reports no mode leaves the remembered one standing, so the page still knows what
    // it has to end.
    if (out.mode) mode_ = *out.mode;
    {
        // The selection is parked here because the combo box is changed only in OnJobDone.
        std::lock_guard hold(outcomeMutex_);
        if (out.selectPoint) selectPoint_ = out.selectPoint;
    }
    KeepView(out.view);
    return result;
}

void CCurrentTrimDlg::OnJobDone(int taskId, LPARAM result) {
    std::optional<int> select;
    {
        std::lock_guard hold(outcomeMutex_);
        // The swap takes the selection and empties the member at once, so one outcome is applied
        // only once.
        std::swap(select, selectPoint_);
    }
    if (select)
        if (auto* points = dynamic_cast<CComboBox*>(GetDlgItem(kLoopPoint))) points->SetCurSel(*select);
    CTrimPageDlg::OnJobDone(taskId, result);
    if (CWnd* exit = GetDlgItem(kLoopExitTrim)) exit->SetFocus();
}

// Keeps the three meter radios exclusive and fits the fields to the choice. The resistance is open
// only for a resistor of another value. Across a resistor the user reads volts: 4 mA through 250
// ohm gives 1 V, and 20 mA gives 5 V.
void CCurrentTrimDlg::ChooseMeter(int id) {
    for (const int meter : {kLoopAmmeter, kLoop250Ohm, kLoopResistor}) Check(meter, meter == id);
    if (CWnd* w = GetDlgItem(kLoopResistance)) w->EnableWindow(id == kLoopResistor);
    SetDlgItemText(kLoopMeasuredUnit, id == kLoopAmmeter ? "mA" : "V");
}

// The id must be kLoopManual or one of the preset radios, since a preset's offset indexes
// kTestCurrentTexts directly. OnButton lets no other id through.
void CCurrentTrimDlg::ChooseTestCurrent(int id) {
    CWnd* manual = GetDlgItem(kLoopManualValue);
    if (manual == nullptr) return;
    if (id == kLoopManual) {
        // The text is left alone, so manual entry starts from the last preset shown.
        manual->EnableWindow(TRUE);
        return;
    }
    manual->EnableWindow(FALSE);
    SetDlgItemText(kLoopManualValue, kTestCurrentTexts[id - kLoopTest38]);
}

// On the user-interface thread; no request: the output changes with the
// first send.
void CCurrentTrimDlg::EnterLoopTest() {
    using namespace loop_dialog;
    // Not beside a job: its busy frame would end with the loop test's.
    if (Job().IsBusy()) return;
    // A refusal returns before BeginBusy, so there is no busy state to undo.
    if (RefusedForPollingAddress(Data(), MakeUi())) return;
    // Nothing ends this busy state automatically: a return added before EndBusy would leave the
    // link busy.
    Link().BeginBusy();
    hart::PagePause(kLoopTestEntryPauseMs);
    ApplyView(LoopTestControls());
    // Follows ApplyView so that the radio has the last word on the edit, whatever the view set for
    // it.
    if (CWnd* manual = GetDlgItem(kLoopManualValue)) manual->EnableWindow(Checked(kLoopManual));
    // Set although no current has been sent yet, so leaving the page from here on runs the exit
    // task.
    mode_ = LoopMode::LoopTest;
    Link().EndBusy();
}

// Serves both the message map and OnEnterKey. Clicks that talk to the device go through Start,
// while the radios only change other controls.
void CCurrentTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    switch (control) {
    case kLoopEnterTrim: Start(kTaskEnterTrim); break;
    case kLoopSendMeasured: Start(kTaskSendMeasured); break;
    case kLoopExitTrim: Start(kTaskExitTrim); break;
    case kLoopSendTest: Start(kTaskSendTestCurrent); break;
    case kLoopExitTest: Start(kTaskExitLoopTest); break;
    case kLoopReEnter: Start(kTaskLoopEnter); break;
    case kLoopEnterTest: EnterLoopTest(); break;
    case kLoopAmmeter:
    case kLoop250Ohm:
    case kLoopResistor: ChooseMeter(control); break;
    default:
        // The message map forwards clicks of all ids, so those that are no test radio are ignored
        // here.
        if ((control >= kLoopTest38 && control <= kLoopTest228) || control == kLoopManual) ChooseTestCurrent(control);
        break;
    }
}

// The new point reaches the task through the snapshot that Start takes, as LoopInputs::point.
void CCurrentTrimDlg::OnPointChanged() {
    if (CWnd* send = GetDlgItem(kLoopSendMeasured)) send->SetFocus();
    Start(kTaskChangePoint);
}

void CCurrentTrimDlg::OnEnterKey() {
    CWnd* focus = CWnd::GetFocus();
    // Without this return, a null focus would compare equal to a control that does not exist.
    if (focus == nullptr) return;
    const auto enabled = [this](int id) {
        CWnd* w = GetDlgItem(id);
        return w != nullptr && w->IsWindowEnabled();
    };
    // Enter stands for the send button that belongs to the focused edit. The button must be
    // enabled, so the key cannot send what a click could not.
    if (focus == GetDlgItem(kLoopManualValue) && enabled(kLoopSendTest)) OnButton(kLoopSendTest);
    else if (focus == GetDlgItem(kLoopMeasured) && enabled(kLoopSendMeasured)) OnButton(kLoopSendMeasured);
}

// Ends the trim or loop test that is still on, and returns only when the exit task is over. In
// idle mode it sends nothing.
void CCurrentTrimDlg::LeaveFixedMode() {
    Job().WaitUntilDone(PumpMessages);
    PumpMessages();   // the ended job's view first
    // Read only after the wait, because the job that was running may itself have changed the mode.
    const LoopMode mode = mode_.load();
    if (mode == LoopMode::Idle) return;
    {
        std::lock_guard hold(inputsMutex_);
        // Start would give up while a job runs, so this path fills the inputs itself and calls
        // StartPageJob directly.
        inputs_ = Inputs();
    }
    // Busy means another job got in first: wait for it and try again. Any other answer ends the
    // loop.
    while (StartPageJob(mode == LoopMode::Trim ? kTaskExitTrim : kTaskExitLoopTest) == page::JobStart::Busy)
        Job().WaitUntilDone(PumpMessages);
    Job().WaitUntilDone(PumpMessages);
    PumpMessages();
}

// Registers the page. The dialog factory keeps a reference to commands, so that object must live
// as long as dialogs can be created.
CurrentTrimPage::CurrentTrimPage(const LoopCommandSet& commands) {
    // The write-protect code also comes with command 169 (byte 0), which
    // other pages send.
    static page::CDeviceData data;
    data.SetDecoder(169, [](const page::ReplyData& d) { d.Integer(data.WriteProtect, 0); });
    page::PageRegistration registration;
    registration.data = &data;
    registration.createDialog = [&commands] { return std::make_unique<CCurrentTrimDlg>(commands); };
    // One function serves both leaving and destroying. If both run and the first brought the mode
    // back to idle, the second returns without sending.
    const auto leave = [](page::CPageDlg& dlg) { static_cast<CCurrentTrimDlg&>(dlg).LeaveFixedMode(); };
    registration.onLeave = leave;
    registration.beforeDestroy = leave;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace trim
