/*
 * Shows the temperature trim page and connects its buttons to the procedures of RunGPTempTask. A
 * click copies the edits into inputs_ on the user-interface thread, RunPageTask works on that copy
 * in the worker, and OnJobDone moves the resulting values from entered_ into the edits; mutex_
 * guards both hand-overs. The collect buttons take another path: they run a collection dialog and
 * put its value into an edit, and nothing is written to the device until a write button is used.
 * Constructing a GPTempTrimPage registers the dialog with its data table.
 */
#include "trim/gptemp_trim.h"

#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/str_printf.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "trim_controls.h"

namespace trim {

// The general-purpose temperature trim dialogs' own controls.
namespace gptemp_dialog {

ControlTemplate Line(int id, int y) { return {id, ControlKind::Static, 20, y, 430, 1, SS_ETCHEDHORZ, ""}; }
ControlTemplate ValueEdit(int id, int x, int y) {
    return {id, ControlKind::Edit, x, y, 80, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, ""};
}
// The heights are matched to the rows: an edit at y 70 is 14 high and a button at y 68 is 18 high,
// so both centre on 77. A new row should keep that offset of 2.
ControlTemplate PushButton(int id, int x, int y, const char* text) {
    return {id, ControlKind::Button, x, y, 66, 18, WS_TABSTOP, text};
}

}  // namespace gptemp_dialog

const DialogTemplate& GPTempTrimTemplate() {
    using namespace gptemp_dialog;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const DialogTemplate t = [] {
        DialogTemplate t;
        t.id = 15001;
        t.cx = 465;
        t.cy = 331;
        t.style = WS_CHILD;
        // Most of these texts are replaced by key in OnInitDialog; the title and the two degC
        // labels are not in that list. The note and the re-enter button start hidden, and the
        // constructor passes their ids to the base class.
        t.controls = {
            Label(kGPTitle, 20, 8, 240, "传感器配置->量程设置"),
            Line(kGPTopLine, 26),
            Label(15014, 20, 36, 160, "温度传感器校准:"),
            Label(15019, 110, 54, 90, "采集值(ohm):", SS_CENTER),
            Label(15020, 210, 54, 90, "校准值(ohm):", SS_CENTER),
            Label(15017, 16, 72, 94, "低点:", SS_RIGHT),
            ValueEdit(kGPLowerCollected, 115, 70),
            ValueEdit(kGPLowerCalibration, 215, 70),
            PushButton(kGPCollectLower, 305, 68, "采集"),
            Label(15018, 16, 94, 94, "高点:", SS_RIGHT),
            ValueEdit(kGPUpperCollected, 115, 92),
            ValueEdit(kGPUpperCalibration, 215, 92),
            PushButton(kGPCollectUpper, 305, 90, "采集"),
            PushButton(kGPReadPoints, 380, 68, "读取"),
            PushButton(kGPWritePoints, 380, 90, "写入"),
            Line(15013, 120),
            Label(15015, 20, 130, 160, "任意点迁移:"),
            Label(15022, 2, 150, 108, "当前温度:", SS_RIGHT),
            ValueEdit(kGPPresentTemp, 115, 148),
            Label(15024, 200, 150, 40, "degC"),
            PushButton(kGPClearShift, 305, 146, "清除迁移"),
            PushButton(kGPWriteShift, 380, 146, "写入"),
            Line(15016, 176),
            Label(15023, 2, 192, 108, "温度偏移量:", SS_RIGHT),
            ValueEdit(kGPOffsetEdit, 115, 190),
            Label(15025, 200, 192, 40, "degC"),
            PushButton(kGPReadOffset, 305, 188, "读取偏移量"),
            PushButton(kGPSetOffset, 380, 188, "设置偏移量"),
            {kGPNote, ControlKind::Static, 0, 0, 342, 18, CTL_HIDDEN, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
            {kGPReEnter, ControlKind::Button, 0, 0, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"},
        };
        return t;
    }();
    return t;
}

const page::CollectDialogSpec& ReadTemperatureDialogSpec() {
    using namespace gptemp_dialog;
    static const page::CollectDialogSpec spec = [] {
        page::CollectDialogSpec s;
        s.dialog.id = 15004;
        s.dialog.cx = 232;
        s.dialog.cy = 101;
        s.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        s.dialog.caption = "采集值";
        // Several ids here, such as 15017 to 15019, also occur in the page's template for other
        // labels; controls are looked up per dialog, so they do not clash. The OK button starts
        // disabled and cannot be pressed until it is enabled.
        s.dialog.controls = {
            {15018, ControlKind::Button, 10, 7, 212, 50, BS_GROUPBOX, "当前采集值:"},
            Label(15017, 20, 28, 60, "采集值", SS_RIGHT),
            {15004, ControlKind::Edit, 86, 26, 72, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, ""},
            Label(15019, 164, 28, 40, "ohm"),
            {15002, ControlKind::Button, 45, 70, 50, 16, WS_TABSTOP | WS_DISABLED, "确定"},
            {15003, ControlKind::Button, 137, 70, 50, 16, WS_TABSTOP, "取消"},
        };
        // These ids must match the controls listed above, since the spec names the value, unit and
        // buttons by number only.
        s.valueId = 15004;
        s.unitId = 15019;
        s.okId = 15002;
        s.cancelId = 15003;
        s.captionKey = "cur_col_val";
        s.texts = {{15018, "cur_col_val", true}, {15017, "coll_val", true}, {15002, "ok", false},
                   {15003, "cancel", false}};
        s.labels = {15017, 15019};
        s.closingPauseMs = 350;
        return s;
    }();
    return spec;
}

// One range entry sends every button click to OnButton, so a new button needs a case there but no
// new map entry.
BEGIN_MESSAGE_MAP(CHGPTempTrimDlg, CTrimPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CHGPTempTrimDlg::OnButton)
END_MESSAGE_MAP()

CHGPTempTrimDlg::CHGPTempTrimDlg()
    : CTrimPageDlg(GPTempTrimTemplate(), TrimPageIds{kGPTitle, kGPTopLine, kGPNote, kGPReEnter}, "GPTempTrimPage01") {}

CHGPTempTrimDlg::~CHGPTempTrimDlg() = default;

// The cast is unchecked. It holds because GPTempTrimPage registers this dialog class together with
// a GPTempData.
GPTempData& CHGPTempTrimDlg::PageData() { return static_cast<GPTempData&>(Data()); }

BOOL CHGPTempTrimDlg::OnInitDialog() {
    // The base class goes first, as the fonts, texts and length limit below need the controls to
    // exist.
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    SetControlTexts({{15014, "temp_snsr_trim", true},
                     {15019, "collect_val_ohm", false},
                     {15020, "trimed_val_ohm", false},
                     {15017, "lower_point", true},
                     {15018, "upper_point", true},
                     {kGPCollectLower, "collect", false},
                     {kGPCollectUpper, "collect", false},
                     {kGPReadPoints, "read", false},
                     {kGPWritePoints, "write", false},
                     {15015, "title_temp_offset", true},
                     {15022, "curr_temp", true},
                     {kGPClearShift, "cancel_offset", false},
                     {kGPWriteShift, "write", false},
                     {15023, "temp_offset", false},
                     {kGPReadOffset, "read_offset", false},
                     {kGPSetOffset, "set_offset", false},
                     {kGPNote, "enter_failed", false},
                     {kGPReEnter, "resend", false}});
    // Allows eight typed characters in this edit, enough for 138.5055, for example.
    if (auto* lower = dynamic_cast<CEdit*>(GetDlgItem(kGPLowerCollected))) lower->SetLimitText(8);
    return TRUE;
}

// The edits are read on the user-interface thread when the task starts;
// the worker works on that copy.
void CHGPTempTrimDlg::Start(int task) {
    // Leaving early while a job runs also protects inputs_: a second click must not replace the
    // inputs of a task whose worker has yet to copy them.
    if (Job().IsBusy()) return;
    GPTempInputs in;
    for (const int id : {kGPLowerCollected, kGPLowerCalibration, kGPUpperCollected, kGPUpperCalibration, kGPPresentTemp,
                         kGPOffsetEdit})
        in.edits[id] = EntryOf(id);
    {
        // Only the hand-over is locked; the controls were read before into a local copy.
        std::lock_guard hold(mutex_);
        inputs_ = std::move(in);
    }
    StartTask(task);
}

int CHGPTempTrimDlg::RunPageTask(int taskId) {
    // Both exchanges with the members are short locked copies. The task itself runs unlocked,
    // because it sends commands and may wait on message boxes, and the user-interface thread takes
    // the same mutex.
    GPTempInputs in;
    {
        std::lock_guard hold(mutex_);
        in = inputs_;
    }
    GPTempOutcome out;
    const int result = RunGPTempTask(PageData(), Link(), taskId, in, MakeUi(), out);
    {
        std::lock_guard hold(mutex_);
        // Just the trim point read fills entered, and only on success, so other tasks add nothing
        // here.
        for (const auto& [id, v] : out.entered) entered_[id] = v;
    }
    KeepView(out.view);
    return result;
}

void CHGPTempTrimDlg::OnJobDone(int taskId, LPARAM result) {
    // Swapping with an empty map takes the values and clears the member at once, so a later job
    // cannot put old points over newly typed text. The edits are then set without holding the
    // mutex.
    std::map<int, float> entered;
    {
        std::lock_guard hold(mutex_);
        std::swap(entered, entered_);
    }
    for (const auto& [id, v] : entered)
        if (page::CDDLEdit* edit = Edit(id)) edit->SetFloat(TRUE, 3, v);
    CTrimPageDlg::OnJobDone(taskId, result);
}

void CHGPTempTrimDlg::Collect(int collectedEdit) {
    // Runs directly from the button handler instead of through Start. A collection that yields no
    // value leaves the edit as it was.
    const std::optional<float> value = RunCollection(ReadTemperatureDialogSpec(), ResistancePoll(PageData()));
    if (!value) return;
    if (page::CDDLEdit* edit = Edit(collectedEdit))
        edit->SetChangedText(page::StrPrintf("%f", static_cast<double>(*value)));
}

void CHGPTempTrimDlg::OnButton(UINT id) {
    switch (static_cast<int>(id)) {
    case kGPReadPoints: Start(kTaskReadPoints); break;
    case kGPWritePoints: Start(kTaskWritePoints); break;
    case kGPClearShift: Start(kTaskClearShift); break;
    case kGPWriteShift: Start(kTaskWriteShift); break;
    case kGPReadOffset: Start(kTaskGPReadOffset); break;
    case kGPSetOffset: Start(kTaskGPWriteOffset); break;
    // Repeats the entry task, which sends only the commands whose items are still unread.
    case kGPReEnter: Start(kTaskGPEnter); break;
    case kGPCollectLower: Collect(kGPLowerCollected); break;
    case kGPCollectUpper: Collect(kGPUpperCollected); break;
    default: break;
    }
}

// Enter in a value edit (not the lower calibration) writes the shift.
void CHGPTempTrimDlg::OnEnterKey() {
    // A disabled write button also disables the key, so a write-protected device is not written
    // this way. Whichever listed edit has the focus, the present temperature is what gets sent.
    CWnd* focus = CWnd::GetFocus();
    CWnd* write = GetDlgItem(kGPWriteShift);
    if (focus == nullptr || write == nullptr || !write->IsWindowEnabled()) return;
    for (const int id : {kGPLowerCollected, kGPUpperCollected, kGPUpperCalibration, kGPPresentTemp, kGPOffsetEdit})
        if (focus == GetDlgItem(id)) {
            // Going through OnButton keeps the busy check in Start and the confirmation in
            // WriteShift.
            OnButton(kGPWriteShift);
            return;
        }
}

GPTempTrimPage::GPTempTrimPage() {
    // The static table outlives the constructor, as it must: the registration and the table's own
    // decoders go on referring to it.
    static GPTempData data;
    page::RegisterPage<CHGPTempTrimDlg>(data);
}

}  // namespace trim
