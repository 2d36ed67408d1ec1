/*
 * Drives the page that reads, writes or automatically configures a differential pressure sensor's
 * excitation mode, amplification and excitation current over the host link. Button handlers start
 * page jobs, RunPageTask carries them out by sending commands, decoders registered in
 * DiffPressureData store what the replies carry, and OnJobDone puts the stored values on the page.
 * Jobs and display share that data table, so values are copied under its lock; the choices of a
 * write travel separately in plan_, guarded by planLock_. Outcomes are integers, and 1 alone
 * counts as success. The automatic run depends on its order: set-up, constant voltage, gain code
 * 1, a measurement, then the gain derived from that measurement.
 */
#include "manualcfg/diffpress_dlg.h"

#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "platform/hart_timing.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cmath>

namespace manualcfg {

using namespace sensorcfg;
using page::CodeText;
using page::CodeTextTable;

namespace diffpress_dlg {

enum : int {
    kDpPresetList = 2013, kDpCurrentEdit = 2014, kDpReadButton = 2015, kDpGainList = 2016, kDpWriteButton = 2017,
    kDpTitle = 2018, kDpTopLine = 2019, kDpModeList = 2020, kDpGroup = 2022, kDpPresetLabel = 2026, kDpCurrentLabel = 2027,
    kDpGainLabel = 2028, kDpUnitLabel = 2029, kDpModeLabel = 2030, kDpAutoButton = 2031,
    kDpReEnterButton = 4008, kDpEnterNote = 4009,
};
// Shares the switch in RunPageTask with the page:: task ids, so it must differ from each of those
// handled there.
constexpr int kDpTaskAuto = 30;
constexpr unsigned kDpCursor = 2006;
constexpr std::uint8_t kDpDeviceVariable = 15;
// The middle of the 24-bit converter range over the headroom factor.
constexpr double kDpFullScale = 16777214.0;
constexpr double kDpHeadroomFactor = 1.2;
constexpr std::uint8_t kDpSetUpCommand = 203;
constexpr std::uint8_t kDpSetUpSub = 0x1F;

// The code in each pair is what gets written and matched, not the row position: constant current
// is the first row but has code 2.
constexpr CodeText kDpModesCn[] = {{2, "恒流"}, {0, "恒压"}};
constexpr CodeText kDpModesEn[] = {{2, "Constant Current"}, {0, "Constant Voltage"}};
constexpr CodeText kDpGains[] = {{0, "1 (±3300mV)"}, {1, "2 (±1650mV)"}, {2, "4 (±825mV)"}, {3, "8 (±410mV)"},
                               {4, "16 (±200mV)"}, {5, "32 (±100mV)"}, {6, "64 (±50mV)"}, {7, "128 (±25mV)"}};
// The codes serve to select the row that matches a code read from the device. A preset picked by
// the user is not sent by its code; it fills the current field, and the write derives the code
// from that field.
constexpr CodeText kDpPresets[] = {{3, "0.1 mA"},  {7, "0.2 mA"},  {14, "0.4 mA"}, {21, "0.6 mA"},
                                 {29, "0.8 mA"}, {36, "1.0 mA"}, {43, "1.2 mA"}, {50, "1.4 mA"},
                                 {58, "1.6 mA"}, {65, "1.8 mA"}, {72, "2.0 mA"}};
// Runs parallel to kDpPresets: OnPresetSelected indexes it with the row position, so both need the
// same length and order. Row 4, for example, is "0.8 mA" there and 0.8 here.
constexpr double kDpPresetMilliamps[] = {0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0};

// The controls that are shown or hidden together once an enter has succeeded or failed. The title
// is left out, and the top line, the note and the re-enter button are handed over separately. A
// new control for settings belongs here as well as in the template.
constexpr int kDpBody[] = {kDpGroup, kDpPresetList, kDpGainList, kDpModeList, kDpPresetLabel, kDpCurrentLabel, kDpGainLabel,
                         kDpCurrentEdit, kDpUnitLabel, kDpModeLabel, kDpReadButton, kDpWriteButton, kDpAutoButton};
constexpr int kDpLabels[] = {kDpTitle, kDpGroup, kDpPresetLabel, kDpCurrentLabel, kDpUnitLabel, kDpGainLabel, kDpModeLabel, kDpEnterNote};

constexpr DWORD kDpListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
ControlTemplate DpLabel(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate DpList(int id, int x, int y, int cx, int cy) {
    return {id, ControlKind::ComboBox, x, y, cx, cy, kDpListStyle, ""};
}
ControlTemplate DpButton(int id, int x, int y, int cx, int cy, const char* text, DWORD more = 0) {
    return {id, ControlKind::Button, x, y, cx, cy, WS_TABSTOP | more, text};
}

// Built once on first use and then shared, so the reference stays valid for the constructor and
// for the font loop in OnInitDialog. The failure note and the re-enter button start hidden. Most
// of the texts here are replaced in OnInitDialog by looked-up ones, and the title by
// PageEnterHandler.
const DialogTemplate& DpTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 2000;
        d.cx = 488;
        d.cy = 272;
        d.style = WS_CHILD;
        d.controls = {
            DpLabel(kDpTitle, 25, 10, 161, 12, "差压传感器配置"),
            DpLabel(kDpTopLine, 25, 26, 421, 1, "", SS_ETCHEDHORZ),
            {kDpGroup, ControlKind::Button, 24, 41, 420, 145, BS_GROUPBOX, "差压传感器配置:"},
            DpLabel(kDpModeLabel, 66, 71, 139, 12, "差压传感器类型:", SS_RIGHT),
            DpList(kDpModeList, 218, 71, 92, 176),
            DpLabel(kDpGainLabel, 115, 97, 90, 13, "信号放大倍数:", SS_RIGHT),
            DpList(kDpGainList, 218, 98, 92, 135),
            DpLabel(kDpPresetLabel, 60, 124, 144, 12, "选择激励电流:", SS_RIGHT),
            DpList(kDpPresetList, 218, 124, 92, 176),
            DpLabel(kDpCurrentLabel, 114, 150, 90, 14, "激励电流:", SS_RIGHT),
            {kDpCurrentEdit, ControlKind::Edit, 218, 150, 92, 14, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            DpLabel(kDpUnitLabel, 324, 150, 20, 14, "mA"),
            DpButton(kDpAutoButton, 96, 205, 58, 18, "自动配置"),
            DpButton(kDpReadButton, 205, 205, 58, 18, "读取"),
            DpButton(kDpWriteButton, 314, 205, 58, 18, "写入"),
            DpLabel(kDpEnterNote, 0, 238, 360, 18, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            DpButton(kDpReEnterButton, 372, 232, 72, 25, "重新进入", CTL_HIDDEN),
        };
        return d;
    }();
    return t;
}

// Bytes 5 to 19 of a setting write, and 4 to 19 of the set-up, go as zeros.
page::Request DpZeroedWrite(std::uint8_t letter, std::uint8_t value, std::uint8_t operand = 0) {
    page::Request r = SettingWrite(letter, value, operand);
    r.Zeros(5, 15);
    return r;
}
// Only the excitation code travels with a check operand, its complement to 0xFF: code 2 goes with
// 253, code 72 with 183. The other letters send 0 in that place.
int DpWriteSetting(page::HostLink& link, std::uint8_t letter, std::uint8_t value) {
    const auto operand = letter == kExcitationCodeLetter ? static_cast<std::uint8_t>(0xFF - value) : std::uint8_t{0};
    return link.Send(201, DpZeroedWrite(letter, value, operand));
}
// The request is 20 bytes long: the guard prefix from byte 0, the sub-command at byte 2, a 1 at
// byte 3, and zeros in the remaining 16.
int DpSendSetUp(page::HostLink& link) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return link.Send(kDpSetUpCommand, page::Request(20).Bytes(0, guard).Byte(2, kDpSetUpSub).Byte(3, 1).Zeros(4, 16));
}

constexpr std::uint8_t kDpLetters[] = {kAmplificationLetter, kExcitationModeLetter, kExcitationCodeLetter};

}  // namespace diffpress_dlg

using namespace diffpress_dlg;

// Turns a raw float reading into a whole converter count, or into nothing when the value is
// unusable or lies outside the window. Callers take an empty result as "no valid measurement", not
// as a failed send.
std::optional<std::int64_t> WindowCount(double raw) {
    // Not a finite number, or beyond 32 bits: no count the converter gives.
    if (!std::isfinite(raw) || std::fabs(raw) >= 4294967296.0) return std::nullopt;
    // The fraction is cut off, so 8388608.7 becomes 8388608. The step through a signed 64-bit
    // integer matters for negative values: converting a negative double directly to an unsigned
    // type is undefined, while this way -1.0 wraps to 4294967295 and is then put to the window
    // test like any other count.
    const auto count = static_cast<std::int64_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(raw))));
    if (!InWindow(count)) return std::nullopt;
    return count;
}

// Picks the amplification code for a reading from its distance to mid-scale: the nearer the
// reading, the more gain fits.
std::optional<std::uint8_t> AutoGainCode(double raw) {
    const std::optional<std::int64_t> count = WindowCount(raw);
    if (!count) return std::nullopt;
    // Quotients below 4 all end at code 1, which the gain list shows as amplification 2, so code 0
    // is not chosen on that path. A quotient of 3.9 gives code 1; from 4 upwards the shared
    // conversion decides.
    const float gain = HeadroomQuotient(kDpFullScale, kDpHeadroomFactor, MidScaleDistance(*count));
    return gain < 4.0f ? std::uint8_t{1} : AmplificationCodeFromGain(gain);
}

// The two-milliamp code is answered with exactly 2.0 instead of the converted value, so the page
// shows the round upper limit that the current field also accepts.
double ShownDiffCurrent(std::uint8_t code) {
    return code == kTwoMilliampCode ? 2.0 : static_cast<double>(ExcitationCurrentFromCode(code, ReportScale()));
}

DiffPressureData::DiffPressureData() {
    Sensor.RegisterOn(*this);
    Register(SensorSignal);
    page::InstallSharedDecoders(*this, page::SharedDecoderSet{.cmd253 = true});
    InstallDecoders(*this, Sensor, Edition::Base);
    // Four slots of code, unit and float; each slot of variable 15 stores
    // the raw signal, a later one over an earlier one.
    SetDecoder(33, [this](const page::ReplyData& d) {
        // Slots start at bytes 0, 6, 12 and 18. In the third, the variable code is byte 12, the
        // unit byte 13 and the float starts at byte 14. The unit is not looked at.
        for (std::size_t at = 0; at < 4 * 6; at += 6)
            if (d.Byte(at) == kDpDeviceVariable) d.Float(SensorSignal, at + 2);
    });
}

BEGIN_MESSAGE_MAP(CDiffPressureDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CDiffPressureDlg::OnButton)
    ON_CBN_SELCHANGE(kDpPresetList, &CDiffPressureDlg::OnPresetSelected)
    ON_CBN_SELCHANGE(kDpGainList, &CDiffPressureDlg::OnGainSelected)
    ON_CBN_SELCHANGE(kDpModeList, &CDiffPressureDlg::OnModeSelected)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDiffPressureDlg::CDiffPressureDlg() : CPageDlg(DpTemplate()) {
    pageBrush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetValueEditCursor(kDpCursor, {kDpCurrentEdit});
    SetPageIdBox("SnsrManuConfigPage09");
}

CDiffPressureDlg::~CDiffPressureDlg() = default;

// The cast holds because the page is registered with a DiffPressureData object in
// DiffPressurePage; registering it with another table type would make it undefined.
DiffPressureData& CDiffPressureDlg::Table() const { return static_cast<DiffPressureData&>(Data()); }

void CDiffPressureDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kDpCurrentEdit, currentEdit_);
    DDX_Control(dx, kDpPresetList, presetList_);
    DDX_Control(dx, kDpGainList, gainList_);
    DDX_Control(dx, kDpModeList, modeList_);
}

BOOL CDiffPressureDlg::OnInitDialog() {
    // Has to come first: in MFC the base initialisation runs DoDataExchange, and the list calls
    // further down need their controls attached.
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    if (CFont* font = page::GetLangFontSet(link))
        for (const ControlTemplate& c : DpTemplate().controls)
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    const auto colon = page::LookupMode::AppendColon;
    page::SetDlgItemLangText(link, *this, kDpGroup, TEXT_KEY("diff_press_snsr_config"), colon);
    page::SetDlgItemLangText(link, *this, kDpModeLabel, TEXT_KEY("diff_snsr_ty"), colon);
    page::SetDlgItemLangText(link, *this, kDpGainLabel, TEXT_KEY("amplification"), colon);
    page::SetDlgItemLangText(link, *this, kDpPresetLabel, TEXT_KEY("excit_curr_sel"), colon);
    page::SetDlgItemLangText(link, *this, kDpCurrentLabel, TEXT_KEY("excit_curr"), colon);
    page::SetDlgItemLangText(link, *this, kDpReadButton, TEXT_KEY("read"));
    page::SetDlgItemLangText(link, *this, kDpWriteButton, TEXT_KEY("write"));
    page::SetDlgItemLangText(link, *this, kDpAutoButton, TEXT_KEY("auto_config1"));
    page::SetDlgItemLangText(link, *this, kDpEnterNote, TEXT_KEY("enter_failed"));
    page::SetDlgItemLangText(link, *this, kDpReEnterButton, TEXT_KEY("resend"));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kDpCursor, 0, 31);
    // Any language code other than "EN" gets the Chinese mode names. Both tables hold the same
    // codes in the same order, so the rest of the page need not know which one was used.
    modeList_.FillFromTable(link.GetLanguageCode() == "EN" ? CodeTextTable(kDpModesEn) : CodeTextTable(kDpModesCn));
    gainList_.FillFromTable(kDpGains);
    presetList_.FillFromTable(kDpPresets);
    return TRUE;
}

void CDiffPressureDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kDpTitle, title); }

int CDiffPressureDlg::Box(std::string_view textKey, std::string_view captionKey, unsigned type) {
    return ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), Link().GetLangText(textKey), Link().GetLangText(captionKey), type});
}

int CDiffPressureDlg::FailureBox(std::string_view textKey, std::string_view captionKey, unsigned type) {
    return page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(textKey), Link().GetLangText(captionKey),
                                type);
}

// Makes the controls fit the excitation mode: preset and current field work only in constant
// current, the automatic configuration only outside it. The gain list is switched on here but
// never off. An unknown mode, such as the -1 from OnModeSelected, is treated like constant
// voltage.
void CDiffPressureDlg::EnableByMode(int mode) {
    const BOOL current = mode == kConstantCurrent ? TRUE : FALSE;
    if (current) gainList_.EnableWindow(TRUE);
    presetList_.EnableWindow(current);
    currentEdit_.EnableWindow(current);
    if (CWnd* w = GetDlgItem(kDpAutoButton)) w->EnableWindow(!current);
}

// Copies the stored values in a short locked block and updates the controls after the lock is
// released, so window calls do not hold up a job that needs the table.
void CDiffPressureDlg::ShowSettings() {
    int mode = 0, gain = 0, code = 0, protect = 0;
    {
        DiffPressureData& data = Table();
        const auto lock = data.Lock();
        mode = data.Sensor.ExcitationMode.GetInteger();
        gain = data.Sensor.Amplification.GetInteger();
        code = data.Sensor.ExcitationCode.GetInteger();
        protect = data.WriteProtect.GetInteger();
    }
    modeList_.SelectByCode(mode);
    gainList_.SelectByCode(gain);
    presetList_.SelectByCode(code);
    currentEdit_.SetFloat(FALSE, 3, ShownDiffCurrent(static_cast<std::uint8_t>(code)));
    // Cleared after the field is filled, because OnButton takes a set flag to mean that the user
    // wants a new current written. Without this a value just read could be sent back on the next
    // write.
    currentEdit_.UserChanged = 0;
    EnableByMode(mode);
    // The page never asks for the protection itself: the item follows what
    // the host's replies carried.
    if (CWnd* w = GetDlgItem(kDpWriteButton)) w->EnableWindow(protect == 0 ? TRUE : FALSE);
}

void CDiffPressureDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, kDpBody, page::EnterFailureControls{kDpTopLine, kDpEnterNote, kDpReEnterButton}, show);
}

int CDiffPressureDlg::ReadSettings(int mode) {
    const SettingsRead plan{4, 50, false, kDpLetters};
    DiffPressureData& data = Table();
    const int outcome = ReadSensorSettings(Link(), data, data.Sensor, Edition::Base, plan, mode);
    return outcome;
}

// Sends only the settings the plan holds, in the order mode, gain, current, and stops at the first
// failure; settings sent before it are not taken back. An empty plan sends nothing and returns 1,
// so it counts as a success.
int CDiffPressureDlg::WriteSettings(const DiffPressurePlan& plan) {
    page::HostLink& link = Link();
    link.BeginBusy();
    link.SetProgressRange(3);
    int outcome = 1;
    const std::pair<std::uint8_t, std::optional<std::uint8_t>> steps[] = {
        {kExcitationModeLetter, plan.mode}, {kAmplificationLetter, plan.gain}, {kExcitationCodeLetter, plan.currentCode}};
    for (const auto& step : steps) {
        if (!step.second) continue;
        outcome = DpWriteSetting(link, step.first, *step.second);
        if (outcome != 1) break;
        link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

// Waits for the signal to settle after the preceding write, then asks for variable 15 and hands
// back its count. Two results come out: the return value tells whether the send worked, and count
// is empty when no usable reading came. A caller has to check both.
int CDiffPressureDlg::MeasureRaw(std::optional<std::int64_t>& count) {
    hart::PagePause(kSettleMs);
    DiffPressureData& data = Table();
    {
        // A reply without variable 15 leaves the item unread: no reading,
        // never the one before.
        const auto lock = data.Lock();
        // The lock covers just this mark and is released before the send, so that the display is
        // not kept waiting for the table during the exchange.
        data.SensorSignal.MarkNotRead();
    }
    const int outcome = Link().Send(33, VariableRead(kDpDeviceVariable));
    const auto lock = data.Lock();
    count = data.SensorSignal.IsValid() ? WindowCount(data.SensorSignal.GetFloat()) : std::nullopt;
    return outcome;
}

// Sets the sensor to constant voltage, measures at gain code 1, chooses a gain from the reading
// and makes sure the current code is not below its floor. It shows its own result boxes, which is
// why RunPageTask adds none for this task.
int CDiffPressureDlg::RunAutoConfiguration() {
    page::HostLink& link = Link();
    link.BeginBusy();
    // Nine is the longest path: set-up, mode, gain, measurement, chosen gain, second measurement,
    // step back, read of the current code and floor write. Runs that skip the last-resort steps
    // advance less, and FinishProgress closes the bar in either case.
    link.SetProgressRange(9);
    const auto finish = [&link] {
        link.FinishProgress();
        link.EndBusy();
    };
    // Advances the bar only on success and returns a bool, so that calls chained with && stop
    // sending at the first failure.
    const auto step = [&link](int outcome) {
        if (outcome == 1) link.StepProgress();
        return outcome == 1;
    };
    bool ok = step(DpSendSetUp(link)) && step(DpWriteSetting(link, kExcitationModeLetter, kConstantVoltage)) &&
              step(DpWriteSetting(link, kAmplificationLetter, 1));
    std::optional<std::int64_t> count;
    if (ok) ok = step(MeasureRaw(count));
    // The sends worked but the reading is missing or outside the window, so no gain can be
    // derived. The busy state is ended before the box opens, and the mode and gain already written
    // stay in the device.
    if (ok && !count) {
        finish();
        Box(TEXT_KEY("err0293"), TEXT_KEY("error"), kMbIconError);
        return 0;
    }
    if (ok) {
        const std::uint8_t code = AutoGainCode(static_cast<double>(*count)).value_or(1);
        // The second measurement overwrites count, so the test below judges the new gain and not
        // the first reading. If code 3 yields no valid count, code 2 is written, without measuring
        // again; code 1 is not lowered further.
        ok = step(DpWriteSetting(link, kAmplificationLetter, code)) && step(MeasureRaw(count));
        // One step back when the chosen gain overdrives the converter.
        if (ok && !count && code >= 2) ok = step(DpWriteSetting(link, kAmplificationLetter, static_cast<std::uint8_t>(code - 1)));
    }
    // Read afresh so that the floor test works on the device's present code and not on an older
    // one in the table. A code of 1 is raised to 2, while 7 stays as it is.
    if (ok) ok = step(ReadSensorSetting(link, kExcitationCodeLetter));
    if (ok) {
        std::uint32_t code = 0;
        {
            const auto lock = Table().Lock();
            code = static_cast<std::uint32_t>(Table().Sensor.ExcitationCode.GetInteger());
        }
        // The current is set to its floor when below it; whatever the
        // device answers, the set-up stands.
        if (code <= 2) step(DpWriteSetting(link, kExcitationCodeLetter, 2));
    }
    // Ends the busy state before the closing box, which would otherwise keep the link busy until
    // the user answers it.
    finish();
    if (ok) Box(TEXT_KEY("note_snsr_config_succeed"), TEXT_KEY("note"), kMbIconWarning);
    else Box(TEXT_KEY("note_snsr_config_failed"), TEXT_KEY("error"), kMbIconError);
    return ok ? 1 : 0;
}

// Carries out one job and returns its outcome, which OnJobDone tests against 1. An unknown task id
// sends nothing and returns 0.
int CDiffPressureDlg::RunPageTask(int taskId) {
    int outcome = 0;
    switch (taskId) {
    case page::kTaskFullRead:
    case page::kTaskEnter:
        outcome = ReadSettings(taskId == page::kTaskEnter ? 1 : 2);
        // The enter read too: its note on the page is not the only word of it.
        if (outcome != 1) FailureBox(TEXT_KEY("send_failed"), TEXT_KEY("error"), kMbIconError);
        break;
    case page::kTaskWrite: {
        DiffPressurePlan plan;
        {
            // The plan is copied out so that the lock is not held during the sends.
            const std::lock_guard lock(planLock_);
            plan = plan_;
        }
        outcome = WriteSettings(plan);
        if (outcome != 1) FailureBox(TEXT_KEY("send_failed"), TEXT_KEY("error"), kMbIconError);
        break;
    }
    case kDpTaskAuto: outcome = RunAutoConfiguration(); break;
    default: return 0;
    }
    return outcome;
}

// After an enter the result also decides whether the settings or the failure note with its
// re-enter button are visible. After other jobs a failure leaves the displayed values as they
// were, including what the user has typed.
void CDiffPressureDlg::OnJobDone(int taskId, LPARAM result) {
    if (taskId == page::kTaskEnter) {
        ShowPageControls(result == 1);
        if (result == 1) ShowSettings();
    } else if (result == 1) {
        ShowSettings();
    }
    Invalidate();
}

// Receives clicks from the whole id range of the message map, so ids without a branch here are
// simply ignored.
void CDiffPressureDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    if (control == kDpReadButton) {
        StartPageJob(page::kTaskFullRead);
    } else if (control == kDpReEnterButton) {
        StartPageJob(page::kTaskEnter);
    } else if (control == kDpWriteButton) {
        // Checked before anything else so that plan_ is not replaced and no refusal box appears
        // while a job is running.
        if (Job().IsBusy()) return;
        // Fields the user has not touched stay empty in the plan, and WriteSettings skips them.
        DiffPressurePlan plan;
        if (modeList_.IsUserChanged())
            plan.mode = static_cast<std::uint8_t>(modeList_.GetCurSel() >= 0 ? modeList_.GetSelectedCode() : 0);
        if (gainList_.IsUserChanged())
            plan.gain = static_cast<std::uint8_t>(gainList_.GetCurSel() >= 0 ? gainList_.GetSelectedCode() : 0);
        if (currentEdit_.UserChanged.load() != 0) {
            // Accepts 0.1 to 2.0 mA, the same span as the presets. A refused value ends the whole
            // write, so changed mode or gain settings are not sent either.
            const page::TypedValue mA = currentEdit_.ReadTyped(page::ValueBounds{0.1, 2.0});
            // This page has no refusal texts of its own (unlike the family's
            // other pages): every bad current is told naming the field, and
            // past the bounds with them.
            if (!mA) {
                const std::string field = page::FieldNameOfLabel(GetDlgItemText(kDpCurrentLabel));
                ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), page::RefusalText(Link(), mA, field),
                                                 Link().GetLangText(TEXT_KEY("error")), kMbIconError});
                return;
            }
            plan.currentCode = ExcitationCodeForCurrent(static_cast<float>(*mA.value));
        }
        {
            const std::lock_guard lock(planLock_);
            // Stored before the job starts, because RunPageTask takes its copy from here.
            plan_ = plan;
        }
        StartPageJob(page::kTaskWrite);
    } else if (control == kDpAutoButton) {
        if (Job().IsBusy()) return;
        // Answered before anything is sent; No ends it without a word.
        if (Box(TEXT_KEY("note_auto_config_const_volt"), TEXT_KEY("note"), kMbYesNo | kMbIconWarning) != kIdYes) return;
        Box(TEXT_KEY("note_apply_high_pres"), TEXT_KEY("note"), kMbIconWarning);
        StartPageJob(kDpTaskAuto);
    }
}

// Copies the preset into the current field, from which the write takes its value. With nothing
// selected the index is negative and the field is left alone.
void CDiffPressureDlg::OnPresetSelected() {
    const int index = presetList_.GetCurSel();
    if (index >= 0 && static_cast<std::size_t>(index) < std::size(kDpPresetMilliamps))
        currentEdit_.SetFloat(TRUE, 3, kDpPresetMilliamps[static_cast<std::size_t>(index)]);
    if (CWnd* w = GetDlgItem(kDpWriteButton)) w->SetFocus();
}

void CDiffPressureDlg::OnGainSelected() {
    if (CWnd* w = GetDlgItem(kDpWriteButton)) w->SetFocus();
}

// Adjusts the controls to the mode just picked, before it has been written to the device. With no
// selection it passes -1, which is not a mode code.
void CDiffPressureDlg::OnModeSelected() {
    const int mode = modeList_.GetCurSel() >= 0 ? modeList_.GetSelectedCode() : -1;
    EnableByMode(mode);
    if (CWnd* w = GetDlgItem(kDpWriteButton)) w->SetFocus();
}

HBRUSH CDiffPressureDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog background uses a brush owned by the page object. Windows does not free a brush
    // returned here, so it has to live as long as the window paints with it.
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, kDpLabels, kDpEnterNote, pageBrush_);
}

DiffPressurePage::DiffPressurePage() {
    // Static because the registration and the dialogs refer to this table after the constructor
    // has returned. All DiffPressurePage objects share this one.
    static DiffPressureData data;
    page::RegisterPage<CDiffPressureDlg>(data);
}

}  // namespace manualcfg
