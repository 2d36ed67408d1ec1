/*
 * Runs the trims that work from the present primary variable: making it the lower or upper range
 * value, or setting it to zero. Buttons only start tasks; RunPageTask passes them to
 * RunNormalTrimTask, which picks the step function. Each step function opens a BusyFrame sized to
 * its number of commands and treats 1 as success. The three writing tasks ask the user first and
 * return 0, with nothing sent, unless the answer is yes.
 */
#include "trim/normal_trim.h"

#include "common/page_module.h"
#include "trim_constants.h"

namespace trim {

// The normal trim's own commands and steps.
namespace normal_steps {

constexpr std::uint8_t kCmdPv = 1;
constexpr std::uint8_t kCmdUpperFromPv = 36;
constexpr std::uint8_t kCmdLowerFromPv = 37;

// The unit stands for the whole answer to kCmdPv. Like the two tests below, this reads shared
// items, so the caller must hold the data lock, as EnterRead does.
bool NeedsPv(const page::CDeviceData& d) { return d.PvUnit.IsNotRead(); }
// One unread item is enough to send the command again, since a single answer brings the group.
bool NeedsSensor(const page::CDeviceData& d) {
    return d.SensorSerial.IsNotRead() || d.SensorLimitUnit.IsNotRead() || d.UpperSensorLimit.IsNotRead() ||
           d.LowerSensorLimit.IsNotRead() || d.MinimumSpan.IsNotRead();
}
bool NeedsRange(const page::CDeviceData& d) {
    return d.AlarmSelection.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
           d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead() ||
           d.WriteProtect.IsNotRead();
}

// Fetches what the page needs before it may be shown. Each command is paired with the test that
// tells whether its items are still missing, so a repeated entry skips the groups already read.
int EnterRead(page::CDeviceData& data, page::HostLink& link, std::intptr_t owner, ViewUpdate& view) {
    BusyFrame frame(link, 3);
    for (const auto& [command, needed] : {std::pair{kCmdPv, &NeedsPv}, std::pair{kCmdSensor, &NeedsSensor},
                                          std::pair{kCmdRange, &NeedsRange}}) {
        bool send;
        {
            // Held only for the test and released before sending, so that the data is not locked
            // during the exchange.
            const auto lock = data.Lock();
            send = needed(data);
        }
        if (send) frame.SendStepShowError(owner, command, Empty());
    }
    const int result = frame.CloseQuietly();
    // Anything but full success keeps the page hidden; the note and the re-entry button exist for
    // that case.
    view.showPage = result == 1;
    return result;
}

// 37 or 36, then the PV, sensor and range data read back.
int ApplyRangeValue(page::HostLink& link, std::intptr_t owner, const TrimUi& ui, bool lower) {
    // Without a way to ask, the answer counts as no.
    if (!ui.box ||
        ui.box(lower ? "note_apply_4ma_press" : "note_apply_20ma_press", "note", kMbYesNo | kMbIconWarning) != kIdYes)
        return 0;
    // Four steps: one write and three reads. The write must come first, or the reads would bring
    // back the old range. With lower set the sequence is 37, 1, kCmdSensor, kCmdRange.
    BusyFrame frame(link, 4);
    for (const std::uint8_t command : {lower ? kCmdLowerFromPv : kCmdUpperFromPv, kCmdPv, kCmdSensor, kCmdRange})
        frame.SendStepShowError(owner, command, Empty());
    return frame.CloseQuietly();
}

// Sends a single command and reads nothing back, unlike ApplyRangeValue. The step goes out through
// SendStep instead of SendStepShowError, and the frame is closed with ui instead of quietly.
int ZeroPv(page::HostLink& link, const TrimUi& ui) {
    if (!ui.box || ui.box("note_zero_trim", "note", kMbYesNo | kMbIconWarning) != kIdYes) return 0;
    BusyFrame frame(link, 1);
    frame.SendStep(kCmdZero, Empty());
    return frame.Close(ui);
}

}  // namespace normal_steps

// The worker's entry point for this page. Only the entry task fills view; the others leave it as
// the caller made it. An unknown task sends nothing and returns 0.
int RunNormalTrimTask(page::CDeviceData& data, page::HostLink& link, std::intptr_t owner, int task,
                      const TrimUi& ui, ViewUpdate& view) {
    using namespace normal_steps;
    switch (task) {
    case kTaskNormalEnter: return EnterRead(data, link, owner, view);
    case kTaskApplyLower: return ApplyRangeValue(link, owner, ui, true);
    case kTaskApplyUpper: return ApplyRangeValue(link, owner, ui, false);
    case kTaskZeroPv: return ZeroPv(link, ui);
    default: return 0;
    }
}

// Built once and shared by reference. The page has three like blocks 56 units apart: headings at
// 40, 96 and 152, buttons at 52, 108 and 164. A block that is added or moved should keep that step
// and shift its closing line too.
const DialogTemplate& NormalTrimTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate t;
        t.id = 19000;
        t.cx = 500;
        t.cy = 302;
        t.style = WS_CHILD;
        const auto label = [](int id, int y, const char* text) {
            return ControlTemplate{id, ControlKind::Static, 32, y, 120, 12, 0, text};
        };
        const auto explanation = [](int id, int y, const char* text) {
            return ControlTemplate{id, ControlKind::Static, 60, y, 300, 12, 0, text};
        };
        const auto button = [](int id, int y, const char* text) {
            return ControlTemplate{id, ControlKind::Button, 380, y, 70, 18, WS_TABSTOP, text};
        };
        const auto line = [](int id, int y) {
            return ControlTemplate{id, ControlKind::Static, 31, y, 433, 1, SS_ETCHEDHORZ, ""};
        };
        t.controls = {
            {kNormalTitle, ControlKind::Static, 32, 9, 200, 13, 0, "仪表微调"},
            line(kNormalTopLine, 27),
            label(26029, 40, "零点迁移:"),
            explanation(26032, 58, "说明: 量程下限等于当前主变量值, 量程上限不变."),
            button(kApplyLowerButton, 52, "零点迁移"),
            line(19001, 84),
            label(26030, 96, "量程迁移:"),
            explanation(26033, 114, "说明: 量程上限等于当前主变量值, 量程下限不变."),
            button(kApplyUpperButton, 108, "量程迁移"),
            line(19002, 140),
            label(26031, 152, "主变量调零:"),
            explanation(26034, 170, "说明: 将当前主变量调整为零."),
            button(kZeroPvButton, 164, "主变量调零"),
            line(19003, 196),
            {kNormalNote, ControlKind::Static, 0, 230, 342, 18, CTL_HIDDEN, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
            {kNormalReEnter, ControlKind::Button, 378, 224, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"},
        };
        return t;
    }();
    return t;
}

// One range entry catches the clicks of all buttons; OnButton decides which of them matter.
BEGIN_MESSAGE_MAP(CHNormalTrimDlg, CTrimPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CHNormalTrimDlg::OnButton)
END_MESSAGE_MAP()

CHNormalTrimDlg::CHNormalTrimDlg()
    : CTrimPageDlg(NormalTrimTemplate(), TrimPageIds{kNormalTitle, kNormalTopLine, kNormalNote, kNormalReEnter},
                   "NormalTrimPage01") {}

CHNormalTrimDlg::~CHNormalTrimDlg() = default;

// Replaces the template's texts through dictionary keys. The plain numbers 26029 to 26034 must
// match the ids in NormalTrimTemplate.
BOOL CHNormalTrimDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    SetControlTexts({{kNormalTitle, "trans_trim", true},
                     {26029, "apply_value_set_4ma", true},
                     {26032, "note_apply_value_4ma", false},
                     {kApplyLowerButton, "zero4", false},
                     {26030, "apply_value_set_20ma", true},
                     {26033, "note_apply_value_20ma", false},
                     {kApplyUpperButton, "zero20", false},
                     {26031, "zero_trim", true},
                     {26034, "note_zero", false},
                     {kZeroPvButton, "zero_trim", false},
                     {kNormalNote, "enter_failed", false},
                     {kNormalReEnter, "resend", false}});
    return TRUE;
}

// Needs no copy of the controls, because these tasks take no typed values. The window handle
// travels as an integer and serves as the owner for errors shown while sending.
int CHNormalTrimDlg::RunPageTask(int taskId) {
    ViewUpdate view;
    const int result = RunNormalTrimTask(Data(), Link(), reinterpret_cast<std::intptr_t>(GetSafeHwnd()), taskId,
                                         MakeUi(), view);
    KeepView(view);
    return result;
}

// The confirmation is not asked here but inside the task, so a click alone changes nothing in the
// device.
void CHNormalTrimDlg::OnButton(UINT id) {
    switch (static_cast<int>(id)) {
    case kApplyLowerButton: StartTask(kTaskApplyLower); break;
    case kApplyUpperButton: StartTask(kTaskApplyUpper); break;
    case kZeroPvButton: StartTask(kTaskZeroPv); break;
    case kNormalReEnter: StartTask(kTaskNormalEnter); break;
    default: break;
    }
}

// Sets no hooks for leaving or destroying, unlike the loop current page, since this dialog keeps
// no mode that would have to be ended.
NormalTrimPage::NormalTrimPage() {
    page::PageRegistration registration;
    registration.createDialog = [] { return std::make_unique<CHNormalTrimDlg>(); };
    // Once read, the items stay read: later entries send nothing.
    registration.invalidates = false;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace trim
