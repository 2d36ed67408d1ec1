/*
 * Lays out the temperature and pressure sensor trim page and carries values between its controls
 * and the background task. A button click goes through OnButton either to Start, which copies the
 * edits and mode combos into inputs_ and starts a task, or to Collect, which runs a collection
 * dialog and fills one edit. RunPageTask works on its own copy of inputs_ and merges the results
 * into outcome_, and OnJobDone then empties outcome_ into the controls. Both members are shared
 * between threads and are touched under mutex_. The template must keep the ids that OnButton and
 * the data exchange look up.
 */
#include "trim/tempres_trim.h"

#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "trim_controls.h"


namespace trim {

// The temperature and pressure sensor trim dialogs' own controls.
namespace tempres_dialog {

// The values 15038, 15039 and 15042 also occur on the page's own template. That does no harm,
// because a control id has to be unique only within its own dialog.
constexpr int kCollectOk = 15002;
constexpr int kCollectCancel = 15003;
constexpr int kCollectLabel = 15038;
constexpr int kCollectUnit = 15039;
constexpr int kCollectValue = 15042;

// Each row pairs a mode code with its text. OnInitDialog passes the row count 2 as a literal for
// both combos, so a new row needs those two calls changed as well.
const page::CodeText kModeTable[] = {{0, "手动输入"}, {1, "自动采集"}};

// The style must stay exactly SS_ETCHEDHORZ: the font loop in OnInitDialog and the base class's
// IsLine recognise a separator by comparing the whole style value.
ControlTemplate Line(int id, int y) { return {id, ControlKind::Static, 10, y, 500, 1, SS_ETCHEDHORZ, ""}; }
ControlTemplate Group(int id, int x, int y, const char* text) {
    return {id, ControlKind::Button, x, y, 246, 130, BS_GROUPBOX, text};
}
// The kind Edit matters beyond the look: the base constructor makes a CDDLEdit for each control of
// this kind, and Start collects its entry for the task.
ControlTemplate ValueEdit(int id, int x, int y, int cx = 66) {
    return {id, ControlKind::Edit, x, y, cx, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, ""};
}
ControlTemplate PushButton(int id, int x, int y, const char* text, int cx = 60) {
    return {id, ControlKind::Button, x, y, cx, 18, WS_TABSTOP, text};
}
// By Win32 convention the height of 60 covers the opened list as well as the closed field.
ControlTemplate ModeCombo(int id, int x, int y) {
    return {id, ControlKind::ComboBox, x, y, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP, ""};
}

// One calibration group: column heads, two rows of collected and
// calibration edits with their collect buttons, read and write.
struct CalibrationGroup {
    // The template fills this struct by position, so reordering members of the same type would
    // still compile but swap ids or texts.
    int group, headCollected, headCalibration;
    const char *title, *collectedHead, *calibrationHead;
    int rowLabels[2];
    const char* rowTexts[2];
    // Index 0 is the upper row (zero or low point) and index 1 the lower row (full or high point);
    // the three arrays must agree on this, as one loop index reads them all.
    int collected[2], calibration[2], collect[2];
    int read, write;
};

// Appends one group whose controls are all placed relative to y, the top of the box. With y = 34
// the read and write buttons land at 138, and with y = 180 at 284, level with the buttons of the
// mode group on the left.
void AddCalibrationGroup(std::vector<ControlTemplate>& c, const CalibrationGroup& g, int y) {
    c.push_back(Group(g.group, 264, y, g.title));
    c.push_back(Label(g.headCollected, 304, y + 18, 66, g.collectedHead, SS_CENTER));
    c.push_back(Label(g.headCalibration, 374, y + 18, 66, g.calibrationHead, SS_CENTER));
    for (int k = 0; k < 2; ++k) {
        // Rows are 24 units apart: for y = 34 they sit at 70 and 94, for y = 180 at 216 and 240.
        const int rowY = y + 36 + k * 24;
        c.push_back(Label(g.rowLabels[k], 268, rowY + 2, 34, g.rowTexts[k], SS_RIGHT));
        c.push_back(ValueEdit(g.collected[k], 304, rowY));
        c.push_back(ValueEdit(g.calibration[k], 374, rowY));
        c.push_back(PushButton(g.collect[k], 446, rowY - 1, "采集", 56));
    }
    c.push_back(PushButton(g.read, 320, y + 104, "读取"));
    c.push_back(PushButton(g.write, 400, y + 104, "写入"));
}

// Both collection dialogs share this layout and differ in id, caption and unit. The ids handed
// over below must match the controls listed here.
page::CollectDialogSpec CollectSpec(int id, const char* caption, const char* unit) {
    page::CollectDialogSpec s;
    s.dialog.id = id;
    s.dialog.cx = 232;
    s.dialog.cy = 99;
    s.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    s.dialog.caption = caption;
    s.dialog.controls = {
        Label(kCollectLabel, 20, 30, 60, "采集值:", SS_RIGHT),
        {kCollectValue, ControlKind::Edit, 86, 28, 80, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, ""},
        Label(kCollectUnit, 172, 30, 40, unit),
        {kCollectOk, ControlKind::Button, 45, 68, 50, 16, WS_TABSTOP, "确定"},
        {kCollectCancel, ControlKind::Button, 137, 68, 50, 16, WS_TABSTOP, "取消"},
    };
    s.valueId = kCollectValue;
    s.unitId = kCollectUnit;
    s.okId = kCollectOk;
    s.cancelId = kCollectCancel;
    s.labels = {kCollectLabel, kCollectUnit};
    s.closingPauseMs = 300;
    s.valueCursor = kValueEditCursor;
    return s;
}

}  // namespace tempres_dialog

const DialogTemplate& TempPresTrimTemplate() {
    using namespace tempres_dialog;
    // The lambda runs once, on the first call, and the static result lives until the program ends,
    // so the dialog can keep a reference to it.
    static const DialogTemplate t = [] {
        DialogTemplate t;
        t.id = 15004;
        t.cx = 518;
        t.cy = 356;
        t.style = WS_CHILD;
        std::vector<ControlTemplate>& c = t.controls;
        c = {
            Label(kTPTitle, 20, 8, 240, "附加功能->温压传感器"),
            Line(kTPTopLine, 26),
            Group(15038, 10, 34, "压力采集方式:"),
            Label(15014, 16, 54, 82, "压力采集方式:", SS_RIGHT),
            ModeCombo(kTPPressureMode, 102, 52),
            Label(15015, 16, 78, 82, "大气压力:", SS_RIGHT),
            ValueEdit(kTPAtmosphereEdit, 102, 76, 80),
            Label(15050, 188, 78, 30, "kPa"),
            Label(15042, 16, 102, 82, "小压力切除值:", SS_RIGHT),
            ValueEdit(kTPCutOffEdit, 102, 100, 80),
            Label(15048, 188, 102, 30, "kPa"),
            PushButton(kTPReadSettings, 50, 138, "读取"),
            PushButton(kTPWriteSettings, 140, 138, "写入"),
        };
        // The braces follow the member order of CalibrationGroup: box and head ids, three texts,
        // row labels, then the collected, calibration and collect ids, and last the read and write
        // buttons.
        AddCalibrationGroup(c, {15039, 15043, 15044, "压力传感器校准:", "采集值(mV)", "标定值(kPa)",
                                {15017, 15018}, {"零点:", "满点:"}, {kTPZeroCollected, kTPFullCollected},
                                {kTPZeroCalibration, kTPFullCalibration}, {kTPCollectZero, kTPCollectFull},
                                kTPReadPressurePoints, kTPWritePressurePoints},
                            34);
        c.push_back(Line(15034, 172));
        c.push_back(Group(15040, 10, 180, "温度采集方式:"));
        c.push_back(Label(15016, 16, 200, 82, "温度采集方式:", SS_RIGHT));
        c.push_back(ModeCombo(kTPTemperatureMode, 102, 198));
        c.push_back(PushButton(kTPReadTempMode, 50, 284, "读取"));
        c.push_back(PushButton(kTPWriteTempMode, 140, 284, "写入"));
        AddCalibrationGroup(c, {15041, 15045, 15046, "温度传感器校准:", "采集值(ohm)", "标定值(ohm)",
                                {15023, 15024}, {"低点:", "高点:"}, {kTPLowCollected, kTPHighCollected},
                                {kTPLowCalibration, kTPHighCalibration}, {kTPCollectLow, kTPCollectHigh},
                                kTPReadTemperaturePoints, kTPWriteTemperaturePoints},
                            180);
        c.push_back(Line(15035, 318));
        // The note and the button below start hidden at 0, 0. ShowPageControls moves them under
        // the top line and shows them when the page content is hidden.
        c.push_back({kTPNote, ControlKind::Static, 0, 0, 342, 18, CTL_HIDDEN,
                     "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
        c.push_back({kTPReEnter, ControlKind::Button, 0, 0, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"});
        return t;
    }();
    return t;
}

const page::CollectDialogSpec& PressureCollectSpec() {
    using namespace tempres_dialog;
    static const page::CollectDialogSpec spec = CollectSpec(15005, "压力传感器采集值", "mV");
    return spec;
}

const page::CollectDialogSpec& TemperatureCollectSpec() {
    using namespace tempres_dialog;
    static const page::CollectDialogSpec spec = CollectSpec(15006, "温度传感器采集值", "ohm");
    return spec;
}

// The click range covers ids 1 to 0xFFFF, so a new button needs no map entry, just a case in
// OnButton.
BEGIN_MESSAGE_MAP(CTempPresTrimDlg, CTrimPageDlg)
    ON_CBN_SELCHANGE(kTPPressureMode, &CTempPresTrimDlg::OnPressureModeChange)
    ON_CBN_SELCHANGE(kTPTemperatureMode, &CTempPresTrimDlg::OnTemperatureModeChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CTempPresTrimDlg::OnButton)
END_MESSAGE_MAP()

CTempPresTrimDlg::CTempPresTrimDlg()
    : CTrimPageDlg(TempPresTrimTemplate(), TrimPageIds{kTPTitle, kTPTopLine, kTPNote, kTPReEnter},
                   "TempPresSnsrTrimPage01") {
    SetPageIdBox("TempPresSnsrTrimPage01", "提示");
}

CTempPresTrimDlg::~CTempPresTrimDlg() = default;

// The cast has no run-time check. It holds because TempPresTrimPage registers this dialog together
// with a TempPresData object.
TempPresData& CTempPresTrimDlg::PageData() { return static_cast<TempPresData&>(Data()); }

// The base call binds the edits; the two combos are bound here and must be before OnInitDialog
// fills them.
void CTempPresTrimDlg::DoDataExchange(CDataExchange* dx) {
    CTrimPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kTPPressureMode, pressureMode_);
    DDX_Control(dx, kTPTemperatureMode, temperatureMode_);
}

// The base call comes first because it runs the data exchange that attaches the combos. The font
// loop passes over separators and controls without a positive id, which GetDlgItem could not tell
// apart.
BOOL CTempPresTrimDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    // The texts are Chinese whatever the language, and so is the font.
    if (CFont* font = page::GetChineseFont(14))
        for (const ControlTemplate& c : Template().controls)
            if (c.id > 0 && !(c.kind == ControlKind::Static && c.style == SS_ETCHEDHORZ))
                if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    pressureMode_.FillFromTable(tempres_dialog::kModeTable, 2);
    temperatureMode_.FillFromTable(tempres_dialog::kModeTable, 2);
    return TRUE;
}

// The controls are read on the user-interface thread when the task starts;
// the worker works on that copy.
void CTempPresTrimDlg::Start(int task) {
    // A request made while a job runs is dropped, not queued, and inputs_ keeps the values of the
    // running job.
    if (Job().IsBusy()) return;
    TempPresInputs in;
    for (const ControlTemplate& c : Template().controls)
        if (c.kind == ControlKind::Edit && Edit(c.id) != nullptr) in.edits[c.id] = EntryOf(c.id);
    // The user's change is recorded apart from the code. With nothing selected, the code keeps the
    // default of TPModeInput instead of being read from the combo.
    const auto modeOf = [](page::CDDLComboBox& combo) {
        TPModeInput m;
        m.changed = combo.IsUserChanged() != FALSE;
        if (combo.GetCurSel() >= 0) m.code = combo.GetSelectedCode();
        return m;
    };
    in.pressureMode = modeOf(pressureMode_);
    in.temperatureMode = modeOf(temperatureMode_);
    {
        // The new inputs must be in place before StartTask, or the worker could pick up those of
        // the previous task. The lock ends with this block, so it is not held while the task
        // starts.
        std::lock_guard hold(mutex_);
        inputs_ = std::move(in);
    }
    StartTask(task);
}

// Copies the inputs under the lock and runs the task without it, so the user-interface thread is
// not held up on mutex_ during device traffic.
int CTempPresTrimDlg::RunPageTask(int taskId) {
    TempPresInputs in;
    {
        std::lock_guard hold(mutex_);
        in = inputs_;
    }
    TempPresOutcome out;
    const int result = RunTempPresTask(PageData(), Link(), taskId, in, MakeUi(), out);
    {
        // Results are merged by control id: a newer value replaces an undelivered one for the same
        // control, while other entries stay.
        std::lock_guard hold(mutex_);
        for (const auto& [id, v] : out.values) outcome_.values[id] = v;
        for (const auto& [id, m] : out.modes) outcome_.modes[id] = m;
    }
    KeepView(out.view);
    return result;
}

// Swapping with an empty outcome takes the results and clears the member in one step, so no value
// is applied twice. The base call comes last, so a view value for the same edit overrides the one
// set here.
void CTempPresTrimDlg::OnJobDone(int taskId, LPARAM result) {
    TempPresOutcome out;
    {
        std::lock_guard hold(mutex_);
        std::swap(out, outcome_);
    }
    for (const auto& [id, v] : out.values)
        if (page::CDDLEdit* edit = Edit(id)) edit->SetFloat(FALSE, 3, v);
    for (const auto& [id, m] : out.modes) {
        if (id == kTPPressureMode) pressureMode_.SelectByCode(m);
        else if (id == kTPTemperatureMode) temperatureMode_.SelectByCode(m);
    }
    CTrimPageDlg::OnJobDone(taskId, result);
}

// Takes one reading into the collected edit, but insists that the calibration value of the same
// row is entered first. A missing calibration edit is treated like an empty one.
void CTempPresTrimDlg::Collect(int collectedEdit, int calibrationEdit) {
    if (Job().IsBusy()) return;
    page::CDDLEdit* calibration = Edit(calibrationEdit);
    if (calibration == nullptr || calibration->IsTextEmpty()) {
        ::MessageBox(GetSafeHwnd(), "错误: 请先输入标定值!", "错误", kMbIconError);
        return;
    }
    // The collected edit decides the sensor: the zero and full edits poll the pressure variable,
    // and any other id polls the temperature variable.
    const bool pressure = collectedEdit == kTPZeroCollected || collectedEdit == kTPFullCollected;
    TempPresData& data = PageData();
    // An empty result means no reading was obtained, and the collected edit then keeps its old
    // content.
    const std::optional<float> value =
        pressure ? RunCollection(PressureCollectSpec(), DeviceVariablePoll(data, data.RawPressure, kTPRawPressureCode))
                 : RunCollection(TemperatureCollectSpec(),
                                 DeviceVariablePoll(data, data.RawTemperature, kTPRawTemperatureCode));
    // Counted as typed, so that the next write sends the reading.
    if (value)
        if (page::CDDLEdit* edit = Edit(collectedEdit)) edit->SetFloat(TRUE, 3, *value);
}

// A new choice sends nothing to the device. The focus moves to the read button of the group, so
// further key presses no longer alter the selection.
void CTempPresTrimDlg::OnPressureModeChange() {
    if (CWnd* read = GetDlgItem(kTPReadSettings)) read->SetFocus();
}

void CTempPresTrimDlg::OnTemperatureModeChange() {
    if (CWnd* read = GetDlgItem(kTPReadTempMode)) read->SetFocus();
}

// Task buttons go through Start, collect buttons through Collect with the collected and
// calibration edits of one row. Since the map delivers clicks from every id, unknown ones end in
// the default case.
void CTempPresTrimDlg::OnButton(UINT id) {
    switch (static_cast<int>(id)) {
    case kTPReEnter: Start(kTaskTPEnter); break;
    case kTPReadSettings: Start(kTaskReadPressureSettings); break;
    case kTPWriteSettings: Start(kTaskWritePressureSettings); break;
    case kTPReadTempMode: Start(kTaskReadTemperatureMode); break;
    case kTPWriteTempMode: Start(kTaskWriteTemperatureMode); break;
    case kTPReadPressurePoints: Start(kTaskReadPressurePoints); break;
    case kTPWritePressurePoints: Start(kTaskWritePressurePoints); break;
    case kTPReadTemperaturePoints: Start(kTaskReadTemperaturePoints); break;
    case kTPWriteTemperaturePoints: Start(kTaskWriteTemperaturePoints); break;
    case kTPCollectZero: Collect(kTPZeroCollected, kTPZeroCalibration); break;
    case kTPCollectFull: Collect(kTPFullCollected, kTPFullCalibration); break;
    case kTPCollectLow: Collect(kTPLowCollected, kTPLowCalibration); break;
    case kTPCollectHigh: Collect(kTPHighCollected, kTPHighCalibration); break;
    default: break;
    }
}

// The data object is static so that it outlives the registration and any dialog made from it;
// constructing the page again would register the same object.
TempPresTrimPage::TempPresTrimPage() {
    static TempPresData data;
    page::RegisterPage<CTempPresTrimDlg>(data);
}

}  // namespace trim
