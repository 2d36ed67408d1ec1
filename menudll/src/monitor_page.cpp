// "Process Variable": the range configuration, four live values read with
// command 33 every 500 ms on the monitor worker (PV, loop current and two
// device variables of the user's choice) and two trend graphs (PV and loop
// current).  The page sends nothing of its own while the worker runs.
#include <atomic>
#include <cstdio>

#include "pages.h"
#include "tables.h"

namespace h7e2c {

namespace monitor_page {

// Enter reads the configuration, fills the fields and lists, scales the PV graph and then starts a
// worker. Each cycle the worker requests four variables and either shows them and extends both
// trends or blanks the fields. The user's choices reach it through atomics, which the list
// handlers write and the worker reads. The worker uses the page through a captured pointer, so it
// must be stopped before the page's window goes; HideAllPages does this through StopMonitorThread
// before it hides anything.
constexpr int kPvGraph = 19161, kCurrentGraph = 19162;
constexpr int kRow1 = 19018, kRow2 = 19019, kRow3 = 19032, kRow4 = 19042;
constexpr std::array<int, 4> kConfig{19024, 19025, 19026, 19027};
// Entry i of kValues and of kUnits belongs to devVar[i], whose content is set by byte i of the
// request.
constexpr std::array<int, 4> kValues{19028, 19029, 19030, 19031};
constexpr std::array<int, 4> kUnits{19108, 19109, 19118, 19119};
constexpr UINT kLine = 0;
constexpr COLORREF kLineColor = 0x00FF00;
constexpr int kCycleMs = 500;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19011;
    t.cx = 420;
    t.cy = 290;
    t.style = WS_CHILD;
    t.controls = {
        {kPvGraph, ControlKind::Static, 0, 0, 209, 162, 0, ""},
        {kCurrentGraph, ControlKind::Static, 209, 0, 210, 162, 0, ""},
        {19160, ControlKind::Static, 4, 168, 412, 2, SS_ETCHEDHORZ, ""},
        {19020, ControlKind::Static, 6, 176, 60, 12, SS_RIGHT, "PV Unit:"},
        {19024, ControlKind::Static, 70, 176, 60, 12, 0, ""},
        {kRow1, ControlKind::ComboBox, 190, 174, 110, 60, CBS_DROPDOWNLIST, ""},
        {19028, ControlKind::Static, 306, 176, 60, 12, SS_RIGHT, ""},
        {19108, ControlKind::Static, 370, 176, 46, 12, 0, ""},
        {19021, ControlKind::Static, 6, 204, 60, 12, SS_RIGHT, "PV URV:"},
        {19025, ControlKind::Static, 70, 204, 60, 12, 0, ""},
        {kRow2, ControlKind::ComboBox, 190, 202, 110, 60, CBS_DROPDOWNLIST, ""},
        {19029, ControlKind::Static, 306, 204, 60, 12, SS_RIGHT, ""},
        {19109, ControlKind::Static, 370, 204, 46, 12, 0, ""},
        {19022, ControlKind::Static, 6, 232, 60, 12, SS_RIGHT, "PV LRV:"},
        {19026, ControlKind::Static, 70, 232, 60, 12, 0, ""},
        {kRow3, ControlKind::ComboBox, 190, 230, 110, 90, CBS_DROPDOWNLIST, ""},
        {19030, ControlKind::Static, 306, 232, 60, 12, SS_RIGHT, ""},
        {19118, ControlKind::Static, 370, 232, 46, 12, 0, ""},
        {19023, ControlKind::Static, 6, 260, 60, 12, SS_RIGHT, "PV Damp:"},
        {19027, ControlKind::Static, 70, 260, 60, 12, 0, ""},
        {kRow4, ControlKind::ComboBox, 190, 258, 110, 90, CBS_DROPDOWNLIST, ""},
        {19031, ControlKind::Static, 306, 260, 60, 12, SS_RIGHT, ""},
        {19119, ControlKind::Static, 370, 260, 46, 12, 0, ""},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

// The two free rows' device-variable codes (read by the worker once per
// cycle) and their number formats; kept while the library is loaded.
std::array<std::atomic<std::uint8_t>, 2> selection{std::uint8_t{1}, std::uint8_t{3}};
// Holds the chosen list index, or 4 when nothing is selected. Index 2 prints two decimals, every
// other value three. The starting values 1 and 3 match those of selection.
std::array<std::atomic<int>, 2> rowFormat{1, 3};

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace monitor_page

// The position in this list is the code sent with command 33, so entries must not be reordered.
// Bit 0x80 of the sensor type picks the name at index 3: 0x83 gives "cold junction temp.", 0x03
// gives "compensating resis".
std::vector<std::string> MonitorVariableNames(std::uint8_t sensorTypeCode) {
    return {"Current",
            "Precent",
            "PV",
            (sensorTypeCode & 0x80) != 0 ? "cold junction temp." : "compensating resis",
            "Sensor Value",
            "Master sensor",
            "Slave sensor"};
}

// Adds 11% of the span at each end: a range of 0 to 100 gives a scale of -11 to 111. The labels
// carry the range values, not the ends of the scale.
PvGraphScale ScalePvGraph(float upper, float lower) {
    const float span = upper - lower;
    float top = static_cast<float>(upper + 0.1 * span + 0.01 * span);
    float bottom = static_cast<float>(lower - 0.1 * span - 0.01 * span);
    // A reversed range has a negative span: upper 0 and lower 100 first give top -11 and bottom
    // 111, which are exchanged here.
    if (bottom > top) std::swap(bottom, top);
    // With no span the margin is taken from the value itself: 50 and 50 give 44.5 to 55.5.
    if (bottom == top) {
        const float v = bottom;
        top = static_cast<float>(v + 0.1 * v + 0.01 * v);
        bottom = static_cast<float>(v - 0.1 * v - 0.01 * v);
    }
    // Written as a negation so that NaN, which fails every comparison, lands here too. Equal
    // limits of zero or below also end up with 0 to 100, because a margin taken from them leaves
    // the bottom no lower than the top.
    if (!(bottom < top)) {
        bottom = 0;
        top = 100;
    }
    // The text is cut, not rounded, to six characters: 100 becomes "100.00" and -123.456 becomes
    // "-123.4".
    const auto label = [](float value) { return monitor_page::Printed("%.03f", value).substr(0, 6); };
    return {bottom, top, label(upper), label(lower)};
}

// Codes 2 and 0 are fixed for the PV and current rows, and the two free rows follow; at the start
// the request is 2, 0, 1, 3.
std::array<std::uint8_t, 4> MonitorRequestCodes() {
    return {2, 0, monitor_page::selection[0].load(), monitor_page::selection[1].load()};
}

BEGIN_MESSAGE_MAP(CDialog3_1, CMenuPage)
    ON_CBN_SELCHANGE(monitor_page::kRow3, &CDialog3_1::OnRow3Change)
    ON_CBN_SELCHANGE(monitor_page::kRow4, &CDialog3_1::OnRow4Change)
END_MESSAGE_MAP()

CDialog3_1::CDialog3_1() : CMenuPage(monitor_page::kTemplate) {}

std::vector<int> CDialog3_1::Labels() const {
    std::vector<int> ids{19020, 19021, 19022, 19023};
    for (const auto& row : {monitor_page::kConfig, monitor_page::kValues, monitor_page::kUnits})
        ids.insert(ids.end(), row.begin(), row.end());
    return ids;
}

BOOL CDialog3_1::OnInitDialog() {
    using namespace monitor_page;
    CMenuPage::OnInitDialog();
    // The placeholders only mark where the graphs go, so they are hidden.
    for (CWnd* placeholder : {GetDlgItem(kPvGraph), GetDlgItem(kCurrentGraph)})
        if (placeholder != nullptr) placeholder->ShowWindow(SW_HIDE);
    const auto init = [this](page::CMultiLineGraph& graph, int placeholder) {
        graph.CreateFromStatic(static_cast<UINT>(placeholder), this);
        graph.ModifyStyle(0, WS_THICKFRAME);
        graph.AddLine(kLine, kLineColor);
        graph.SetGridSize(20);
        graph.SetShowGrid(true);
        graph.SetShowLabels(true);
    };
    init(pvGraph_, kPvGraph);
    pvGraph_.SetRange(0, 100);
    pvGraph_.SetAxisLabels("P", "", "V");
    init(currentGraph_, kCurrentGraph);
    currentGraph_.SetTopLabel(" 20mA");
    currentGraph_.SetBottomLabel(" 4mA");
    // These limits leave 1.76 mA below 4 and 1.44 mA above 20, so a current somewhat outside the
    // normal range still shows.
    currentGraph_.SetRange(2.24f, 21.44f);
    currentGraph_.SetAxisLabels("C", "u", "r");
    for (CWnd* graph : {static_cast<CWnd*>(&pvGraph_), static_cast<CWnd*>(&currentGraph_)})
        if (graph->GetSafeHwnd() != nullptr) graph->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return TRUE;
}

// ShowPage has left all pages before calling this, so no earlier monitor worker is running while
// these commands are sent.
void CDialog3_1::Enter() {
    using namespace monitor_page;
    HartProgress(3);
    // The page shows the range, its unit and the damping, nothing of the
    // write protection nor of the sensor's limits.
    bool ok = SendCmd(15, HartRequest(), kUpToWriteProtection) == 1;
    // Command 14 is skipped when 15 has failed.
    if (ok) ok = SendCmd(14, HartRequest(), kNothingUsed) == 1;
    // The call stands to the left of && so that 144 is sent even after an earlier failure; the
    // other way round, a false ok would skip it.
    ok = SendCmd(144) == 1 && ok;
    // A failure does not end the entry: the fields show the values held, and the worker starts all
    // the same.
    if (!ok) WarnCommFailure();

    const DeviceVars v = Vars();
    SetText(kConfig[0], UnitName(v.pvUnit));
    SetText(kConfig[1], Printed("%.03f", v.upperRangeValue));
    SetText(kConfig[2], Printed("%.03f", v.lowerRangeValue));
    SetText(kConfig[3], Printed("%.03f S", v.damping));
    SetText(kUnits[0], UnitName(v.pvUnit));
    for (int id : kValues) SetText(id, "");

    FillCombo(kRow1, {"PV"});
    FillCombo(kRow2, {"Current"});
    // Rebuilt on every entry because the name at index 3 depends on the sensor type just read;
    // without ResetContent the names would pile up.
    for (int id : {kRow3, kRow4})
        if (CComboBox* combo = Combo(id)) {
            combo->ResetContent();
            for (const std::string& name : MonitorVariableNames(v.sensorTypeCode)) combo->AddString(name);
        }
    Select(kRow1, 0);
    Select(kRow2, 0);
    // Emptying the list dropped its selection, so the stored index puts the user's last choice
    // back.
    Select(kRow3, rowFormat[0].load());
    Select(kRow4, rowFormat[1].load());

    pvGraph_.ClearLine(kLine);
    currentGraph_.ClearLine(kLine);
    const PvGraphScale scale = ScalePvGraph(v.upperRangeValue, v.lowerRangeValue);
    pvGraph_.SetRange(scale.bottom, scale.top);
    pvGraph_.SetTopLabel(scale.topLabel);
    pvGraph_.SetBottomLabel(scale.bottomLabel);

    // Started last, because from here on the worker sends commands and writes to the same fields
    // and graphs that the steps above prepare.
    MonitorWorker().Start([this](CWorker& self) {
        while (!self.StopRequested()) {
            // Fetched anew in each cycle, so a changed row takes effect with the next request and
            // the worker need not be restarted.
            const std::array<std::uint8_t, 4> codes = MonitorRequestCodes();
            HartRequest request(4);
            for (std::size_t i = 0; i < 4; ++i) request.SetReqByte(i, codes[i]);
            if (SendCmd(33, request) == 1) {
                ShowLiveValues();
                PushTrend();
            } else {
                // A failed cycle opens no message box; the fields go blank and the loop tries
                // again after the pause.
                ClearLiveValues();
            }
            // The pause comes on top of the exchange, so a cycle lasts 500 ms plus the time the
            // command takes.
            self.Pause(kCycleMs);
        }
    });
}

// Runs on the worker thread, after a successful command 33.
void CDialog3_1::ShowLiveValues() {
    using namespace monitor_page;
    const DeviceVars v = Vars();
    const DevVarSlot& pv = v.devVar[0];
    // Units 36 and 37 get three decimals, other units two: 12.3456 prints as 12.346 or as 12.35.
    SetText(kValues[0], Printed(pv.unit == 36 || pv.unit == 37 ? "%.03f" : "%.02f", pv.value));
    SetText(kValues[1], Printed("%.03f", v.devVar[1].value));
    // Free row 0 shows devVar[2] and row 1 devVar[3], matching the last two codes of the request.
    for (std::size_t row = 0; row < 2; ++row)
        SetText(kValues[row + 2], Printed(rowFormat[row].load() == 2 ? "%.02f" : "%.03f", v.devVar[row + 2].value));
    SetText(kUnits[0], UnitName(pv.unit));
    SetText(kUnits[1], "mA");
    SetText(kUnits[2], UnitName(v.devVar[2].unit));
    SetText(kUnits[3], UnitName(v.devVar[3].unit));
}

// Called only after a good reply, so a failed cycle adds no point to either trend.
void CDialog3_1::PushTrend() {
    const DeviceVars v = Vars();
    pvGraph_.Push(v.devVar[0].value, monitor_page::kLine);
    pvGraph_.Update();
    currentGraph_.Push(v.devVar[1].value, monitor_page::kLine);
    currentGraph_.Update();
}

// Units are cleared along with the values; ShowLiveValues writes all four again, the fixed "mA"
// included.
void CDialog3_1::ClearLiveValues() {
    for (int id : monitor_page::kValues) SetText(id, "");
    for (int id : monitor_page::kUnits) SetText(id, "");
}

// Only stores the choice and sends nothing, so the running worker keeps the link to itself.
void CDialog3_1::OnRowChange(std::size_t row, int comboId) {
    const int index = Selected(comboId);
    // With no selection the index is -1, which the cast would turn into 255; code 0 is requested
    // instead.
    monitor_page::selection[row] = static_cast<std::uint8_t>(std::max(index, 0));
    monitor_page::rowFormat[row] = index >= 0 ? index : 4;
    // Takes the focus off the list, where the mouse wheel or arrow keys could change the choice by
    // accident.
    if (CWnd* focus = GetDlgItem(19030)) focus->SetFocus();
}

void CDialog3_1::OnRow3Change() { OnRowChange(0, monitor_page::kRow3); }
void CDialog3_1::OnRow4Change() { OnRowChange(1, monitor_page::kRow4); }

CDialog3_1& MonitorPage() {
    static CDialog3_1 page;
    return page;
}

}  // namespace h7e2c
