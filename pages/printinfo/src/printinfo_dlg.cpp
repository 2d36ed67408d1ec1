/*
 * Runs the record page: it reads the transmitter, collects measured points into a grid and draws
 * the record in a preview. StartJob admits one job at a time; RunPageTask sends the commands,
 * whose replies land in the shared device data, and OnJobDone then moves the results into the
 * controls. UpdatePointLayout sets up the grid from the three lists, and Collect and ShowCollected
 * fill one row of it. The record fields live in an ini file that is written on each change and
 * read again for the print. A preview calls back into the page to draw, so it must not outlive the
 * page.
 */
#include "printinfo/printinfo_dlg.h"

#include "common/enter_failure.h"
#include "common/file_failure.h"
#include "common/genuineness.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/typed_value.h"
#include "common/unit_lists.h"
#include "printinfo/record_fields.h"

#include "platform/text_key.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdio>

namespace printinfo {

namespace printinfo_dlg {

using page::kPageColor;
constexpr const char* kPageId = "PrintInfoPage01";
constexpr const char* kPageIdCaption = "提示";
constexpr const char* kPreviewTitle = "Print Preview";
// One step for the handshake and one each for commands 12, 14 and 15. Skipped commands make no
// step; FinishProgress closes the bar all the same.
constexpr int kReadProgress = 4;
constexpr int kCollectProgress = 2;
// A handshake that took no longer than this makes no progress step of its own.
constexpr int kHandshakeStepAboveMs = 50;
constexpr page::EnterFailureControls kEnterFailure{
    .topRule = kRuleTop, .note = kEnterFailedNote, .reEnterButton = kReEnter};

constexpr std::array<page::CodeText, 2> kTransferFunctions{{{0, "Linear"}, {1, "Square Root"}}};
constexpr std::array<page::CodeText, 3> kTravels{{{kTravelUp, "Up"}, {kTravelDown, "Down"}, {kTravelBoth, "Up & Down"}}};
constexpr std::array<page::CodeText, 2> kDataTypes{{{kDataPercentage, "Percentage"}, {kDataPressure, "Actual Pressure"}}};
constexpr std::array<page::CodeText, 3> kPointCounts{{{3, "3"}, {5, "5"}, {6, "6"}}};
constexpr std::array<const char*, kColumnCount> kHeaders{"%",     "Actual Pressure", "Up Pressure", "Down Pressure",
                                                         "Theory mA", "Up mA",        "Down mA",     "Up Error",
                                                         "Down Error"};
// First texts of the rows below the heading, matching the five points selected at the start; the
// sixth row stays empty.
constexpr std::array<const char*, 6> kPercentColumn{"0", "25", "50", "75", "100", ""};

bool AnyNotRead(const page::CDeviceData& data, std::initializer_list<const page::CHartItem*> items) {
    // The lock is held over the whole list, so the answer describes one state of the data.
    const auto lock = data.Lock();
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
}

std::string RangeText(double low, double high, const std::string& unit) {
    // Two values of float size take at most 44 characters each, 93 with the separators, so they
    // fit. The unit is appended outside the buffer, as its length isn't bounded here.
    char text[96];
    std::snprintf(text, sizeof text, "%.03f ~ %0.3f  ", low, high);
    return text + unit;
}

// The transmitter's lines as the page and the record show them.
struct DeviceTexts {
    std::string productSn, sensorLimit, range, transferFunction, damping, rangeUnit;
    // The range also goes out as numbers, because the default pressures and the collect conversion
    // compute with it.
    float lrv = 0, urv = 0;
    int transferCode = 0;
};

DeviceTexts TextsOf(const page::CDeviceData& d) {
    // One lock for all items, so the texts and the numbers belong together. The result is a copy
    // that callers use after the lock is released.
    const auto lock = d.Lock();
    DeviceTexts t;
    t.productSn = page::FormatVariableText(d.Message);
    t.sensorLimit = RangeText(d.LowerSensorLimit.GetFloat(), d.UpperSensorLimit.GetFloat(),
                              page::FormatEnumValue(d.SensorLimitUnit));
    t.rangeUnit = page::FormatEnumValue(d.RangeUnit);
    t.range = RangeText(d.LowerRangeValue.GetFloat(), d.UpperRangeValue.GetFloat(), t.rangeUnit);
    t.transferFunction = page::FormatEnumValue(d.TransferFunction);
    char damping[64];
    std::snprintf(damping, sizeof damping, "%.03fs", d.Damping.GetFloat());
    t.damping = damping;
    t.lrv = d.LowerRangeValue.GetFloat();
    t.urv = d.UpperRangeValue.GetFloat();
    t.transferCode = d.TransferFunction.GetInteger();
    return t;
}

template <std::size_t N>
bool Contains(const std::array<int, N>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace printinfo_dlg

// --- data and jobs without windows ------------------------------------------

PrintInfoData::PrintInfoData() {
    page::SharedDecoderSet shared;
    shared.cmd253 = true;
    // Of command 14 the page uses the sensor limits, not the minimum span.
    shared.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>};
    page::InstallSharedDecoders(*this, shared);
    // Without these tables the codes from the device could not be turned into the unit and
    // function texts that TextsOf builds.
    SensorLimitUnit.SetTable(page::units::PressureWithDegF());
    RangeUnit.SetTable(page::units::PressureWithDegF());
    TransferFunction.SetTable(printinfo_dlg::kTransferFunctions);
}

// Returns 1 when all went, else the result of the step that failed. With forced set, the three
// commands are sent even if their values are already there; otherwise a command goes out only when
// one of its items is still unread.
int ReadTransmitter(page::CDeviceData& d, page::HostLink& link, bool forced) {
    using printinfo_dlg::AnyNotRead;
    link.BeginBusy();
    link.SetProgressRange(printinfo_dlg::kReadProgress);
    int elapsed = 0;
    int result = page::RunDeviceAuthenticity(d, link, &elapsed);
    if (result == 1 && elapsed > printinfo_dlg::kHandshakeStepAboveMs) link.StepProgress();
    // After a failure each further step returns at once. Nothing leaves the function early, so
    // FinishProgress and EndBusy are reached on every path and the link isn't left busy.
    const auto step = [&](std::uint8_t command, bool needed) {
        if (result != 1 || !needed) return;
        result = link.Send(command, page::Request(0));
        if (result == 1) link.StepProgress();
    };
    step(12, forced || AnyNotRead(d, {&d.Message}));
    step(14, forced || AnyNotRead(d, {&d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit}));
    step(15, forced || AnyNotRead(d, {&d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.WriteProtect}));
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int ReadProcessValues(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(printinfo_dlg::kCollectProgress);
    int result = link.Send(1, page::Request(0));
    // The loop current is requested only after the pressure arrived, since ShowCollected needs
    // both for a row.
    if (result == 1) {
        link.StepProgress();
        result = link.Send(2, page::Request(0));
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// --- the dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintInfoDlg, page::CPageDlg)
    ON_BN_CLICKED(kRead, &CPrintInfoDlg::OnRead)
    ON_BN_CLICKED(kReEnter, &CPrintInfoDlg::OnReEnter)
    ON_BN_CLICKED(kPrint, &CPrintInfoDlg::OnPrint)
    ON_CBN_SELCHANGE(kTravelList, &CPrintInfoDlg::OnListChange)
    ON_CBN_SELCHANGE(kDataTypeList, &CPrintInfoDlg::OnListChange)
    ON_CBN_SELCHANGE(kPointsList, &CPrintInfoDlg::OnListChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPrintInfoDlg::CPrintInfoDlg(PrintInfoData& data) : CPageDlg(PrintInfoTemplate()), data_(data) {
    pageBrush_.CreateSolidBrush(printinfo_dlg::kPageColor);
    page::DDLEditStyle style;
    style.readsTextAlways = true;
    style.singlePrecision = true;
    for (auto& column : cells_)
        for (auto& cell : column) cell.SetStyle(style);
    for (auto& e : infoEdits_) e.SetStyle(style);
    for (auto& e : recordEdits_) e.SetStyle(style);
    page::CreatePageFonts();
}

// The previews' draw callbacks hold this page's pointer, so they must go while the page's members
// still exist, also when DestroyWindow wasn't called.
CPrintInfoDlg::~CPrintInfoDlg() { previews_.clear(); }

BOOL CPrintInfoDlg::DestroyWindow() {
    // The previews draw from this page: they go first.
    previews_.clear();
    return CPageDlg::DestroyWindow();
}

void CPrintInfoDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (int col = 0; col < kColumnCount; ++col)
        for (int row = 0; row < kRowCount; ++row) DDX_Control(dx, Cell(col, row), cells_[col][row]);
    for (std::size_t k = 0; k < kInfoEdits.size(); ++k) DDX_Control(dx, kInfoEdits[k], infoEdits_[k]);
    for (int k = 0; k < kRecordFieldCount; ++k) DDX_Control(dx, kRecordFields[k].edit, recordEdits_[k]);
    DDX_Control(dx, kTravelList, travel_);
    DDX_Control(dx, kDataTypeList, dataType_);
    DDX_Control(dx, kPointsList, points_);
}

BOOL CPrintInfoDlg::OnInitDialog() {
    // The base call comes first because it attaches the control members through DoDataExchange;
    // the lines below write to those controls.
    CPageDlg::OnInitDialog();
    SetControlFonts();
    FillLists();
    // Row 0 of each column is its heading, so points start at row 1 throughout this page.
    for (int col = 0; col < kColumnCount; ++col) cells_[col][0].SetDefaultText(printinfo_dlg::kHeaders[col]);
    for (int row = 1; row < kRowCount; ++row) cells_[kColPercent][row].SetDefaultText(printinfo_dlg::kPercentColumn[row - 1]);
    iniPath_ = RecordIniPath();
    // The lists must be filled before this, and all three need a selection before
    // UpdatePointLayout, which otherwise returns without doing anything.
    travel_.SelectByCode(kTravelUp);
    dataType_.SelectByCode(kDataPercentage);
    points_.SelectByCode(5);
    UpdatePointLayout();
    SetPageIdBox(printinfo_dlg::kPageId, printinfo_dlg::kPageIdCaption);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kEditCursor, 7, 7);
    std::vector<int> edits;
    for (const auto& column : kCells) edits.insert(edits.end(), column.begin(), column.end());
    edits.insert(edits.end(), kInfoEdits.begin(), kInfoEdits.end());
    for (const RecordField& f : kRecordFields) edits.push_back(f.edit);
    SetValueEditCursor(kEditCursor, std::move(edits));
    return TRUE;
}

void CPrintInfoDlg::SetControlFonts() {
    CFont* font = page::GetLangFontSet(Link());
    for (const int id : FontControls())
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
}

void CPrintInfoDlg::FillLists() {
    travel_.FillFromTable(printinfo_dlg::kTravels);
    dataType_.FillFromTable(printinfo_dlg::kDataTypes);
    points_.FillFromTable(printinfo_dlg::kPointCounts);
}

void CPrintInfoDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

int CPrintInfoDlg::ListCode(int list) const {
    const page::CDDLComboBox& combo = list == kTravelList ? travel_ : list == kDataTypeList ? dataType_ : points_;
    // Without a selection the code is 0, which for the points list means no points.
    return combo.GetCurSel() < 0 ? 0 : combo.GetSelectedCode();
}

std::string CPrintInfoDlg::CellText(int column, int row) { return cells_[column][row].GetWindowText(); }

void CPrintInfoDlg::ShowMessage(const PointMessage& m) {
    std::string text = m.text;
    if (m.cell) {
        // The cell named by its column's heading and its row.
        const int column = m.cell->column == PointColumn::Percent  ? kColPercent
                           : m.cell->column == PointColumn::Actual ? kColActual
                           : m.cell->column == PointColumn::UpError ? kColUpError
                                                                    : kColDownError;
        // The percent column is headed by a bare "%", so it gets a word instead; the others use
        // the heading shown. A bad second up error is named "Up Error (2)".
        const std::string heading = column == kColPercent ? std::string("Percentage") : CellText(column, 0);
        text = page::RefusalText(Link(), m.cell->read, page::StrPrintf("%s (%d)", heading.c_str(), m.cell->row));
    }
    ::MessageBox(GetSafeHwnd(), text, m.caption, m.error ? MB_ICONERROR : MB_ICONWARNING);
}

// --- the point grid ---------------------------------------------------------------

void CPrintInfoDlg::UpdatePointLayout() {
    // Lists without a selection would pass as code 0 and give a wrong layout.
    if (travel_.GetCurSel() < 0 || dataType_.GetCurSel() < 0 || points_.GetCurSel() < 0) return;
    const int travel = ListCode(kTravelList);
    const int n = std::clamp(ListCode(kPointsList), 0, kMaxPoints);
    // Each change of a list empties and locks all columns except the percentages, so collected
    // values are discarded: they belong to the earlier points or direction.
    for (int col = kColActual; col < kColumnCount; ++col)
        for (int row = 1; row < kRowCount; ++row) {
            cells_[col][row].SetDefaultText("");
            cells_[col][row].SetReadOnly(TRUE);
        }
    // Opens the first n rows of the column the user types in and empties the one that Collect
    // computes. The size test matters because the default lists are empty for fewer than two
    // points.
    const auto fill = [&](int editable, int cleared, const std::vector<std::string>& texts) {
        for (int row = 1; row < kRowCount; ++row) {
            cells_[cleared][row].SetDefaultText("");
            cells_[cleared][row].SetReadOnly(TRUE);
        }
        for (int k = 0; k < n && k < static_cast<int>(texts.size()); ++k) {
            cells_[editable][k + 1].SetDefaultText(texts[k]);
            cells_[editable][k + 1].SetReadOnly(FALSE);
        }
    };
    // In pressure mode the defaults come from the device's range, so they follow the range last
    // read when the layout is built.
    if (ListCode(kDataTypeList) == kDataPressure) {
        const printinfo_dlg::DeviceTexts t = printinfo_dlg::TextsOf(data_);
        fill(kColActual, kColPercent, DefaultPressures(n, t.lrv, t.urv));
    } else {
        fill(kColPercent, kColActual, DefaultPercentages(n));
    }
    // The percent column was left out of the clearing above. Going from five points to three would
    // otherwise leave the old texts in rows 4 and 5.
    for (int row = n + 1; row < kRowCount; ++row) {
        cells_[kColPercent][row].SetDefaultText("");
        cells_[kColPercent][row].SetReadOnly(TRUE);
    }
    const CollectButtons buttons = EnabledCollectButtons(n, travel);
    for (int k = 0; k < kMaxPoints; ++k) {
        if (CWnd* up = GetDlgItem(kCollectUp[k])) up->EnableWindow(buttons.up[k] ? TRUE : FALSE);
        if (CWnd* down = GetDlgItem(kCollectDown[k])) down->EnableWindow(buttons.down[k] ? TRUE : FALSE);
    }
    if (CWnd* print = GetDlgItem(kPrint)) print->SetFocus();
}

void CPrintInfoDlg::OnListChange() { UpdatePointLayout(); }

BOOL CPrintInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        // The collect buttons are matched by id here rather than in the message map, because the
        // row and the direction follow from which button it is.
        for (int k = 0; k < kMaxPoints; ++k) {
            if (id == kCollectUp[k] || id == kCollectDown[k]) {
                Collect(k, id == kCollectDown[k]);
                return TRUE;
            }
        }
    }
    // Each change in a record field is stored at once; nothing else saves these fields when the
    // user types.
    if (code == EN_CHANGE) {
        for (int k = 0; k < kRecordFieldCount; ++k)
            if (id == kRecordFields[k].edit) {
                OnRecordFieldChange(k);
                return TRUE;
            }
    }
    return CPageDlg::OnCommand(wParam, lParam);
}

void CPrintInfoDlg::Collect(int index, bool down) {
    // A read holds the line: the collect is refused where the user sees it,
    // not dropped without a word.
    if (showPending_ || Job().IsBusy()) {
        page::LangMessageBox(Link(), GetSafeHwnd(), TEXT_KEY("note_program_is_runing"), TEXT_KEY("note"),
                             MB_ICONWARNING);
        return;
    }
    // The index counts buttons from 0, while grid row 0 holds the headings.
    const int row = index + 1;
    const printinfo_dlg::DeviceTexts t = printinfo_dlg::TextsOf(data_);
    const int dataType = ListCode(kDataTypeList);
    const CollectPlan plan =
        PlanCollect(down, dataType, CellText(kColPercent, row), CellText(kColActual, row), t.lrv, t.urv);
    if (plan.refusal) {
        PointMessage refusal = *plan.refusal;
        // PlanCollect sees only texts and can't know the row, so it is added before the message
        // names the cell.
        if (refusal.cell) refusal.cell->row = row;
        ShowMessage(refusal);
        return;
    }
    // The conversion is shown before anything is sent, and stays when the
    // transactions fail.
    cells_[dataType == kDataPressure ? kColPercent : kColActual][row].SetDefaultText(plan.convertedText);
    // Kept for ShowCollected, which runs after the job has ended. They can't change meanwhile,
    // since a further collect is refused while a job or its result is pending.
    collectRow_ = row;
    collectDown_ = down;
    collectPercent_ = plan.percent;
    StartJob(kTaskCollect);
}

void CPrintInfoDlg::ShowCollected() {
    float pv, current;
    int transfer;
    {
        // The three values are copied under one lock, which is released before the controls are
        // written.
        const auto lock = data_.Lock();
        pv = data_.PvValue.GetFloat();
        current = data_.LoopCurrent.GetFloat();
        transfer = data_.TransferFunction.GetInteger();
    }
    // The expected current comes from the percentage planned at the click, not from the pressure
    // just measured. At 25 % linear it is 8.000 mA, and a measured 8.016 mA gives an error of
    // 0.100.
    const float theory = TheoryCurrent(collectPercent_, transfer);
    const int row = collectRow_;
    cells_[kColTheory][row].SetDefaultText(Fixed3(theory));
    cells_[collectDown_ ? kColDownPressure : kColUpPressure][row].SetDefaultText(Fixed3(pv));
    cells_[collectDown_ ? kColDownMa : kColUpMa][row].SetDefaultText(Fixed3(current));
    cells_[collectDown_ ? kColDownError : kColUpError][row].SetDefaultText(Fixed3(CurrentError(current, theory)));
}

// --- record fields -----------------------------------------------------------------

void CPrintInfoDlg::OnRecordFieldChange(int index) {
    // Filling the fields from the file also raises change messages, which must not be stored as
    // input. Before OnInitDialog has set the path there is no file to write to.
    if (fillingFields_ || iniPath_.empty()) return;
    if (!StoreRecordField(iniPath_, kRecordFields[index].key, recordEdits_[index].GetWindowText()))
        page::TellSettingNotWritten(Link(), GetSafeHwnd(), iniPath_);
}

void CPrintInfoDlg::UpdateDeviceFields() {
    const printinfo_dlg::DeviceTexts t = printinfo_dlg::TextsOf(data_);
    // The positions must match the order of kInfoEdits, which DoDataExchange uses to attach these
    // edits.
    infoEdits_[0].SetDefaultText(t.productSn);
    infoEdits_[1].SetDefaultText(t.sensorLimit);
    infoEdits_[2].SetDefaultText(t.range);
    infoEdits_[3].SetDefaultText(t.transferFunction);
    infoEdits_[4].SetDefaultText(t.damping);
    // A missing key shows "NULL" and is stored so.
    fillingFields_ = true;
    for (int k = 0; k < kRecordFieldCount; ++k) {
        const std::string text = ReadRecordField(iniPath_, kRecordFields[k].key);
        recordEdits_[k].SetDefaultText(text);
        if (!StoreRecordField(iniPath_, kRecordFields[k].key, text)) page::TellSettingNotWritten(Link(), GetSafeHwnd(), iniPath_);
    }
    fillingFields_ = false;
}

// --- jobs ------------------------------------------------------------------------

bool CPrintInfoDlg::StartJob(int taskId) {
    // A job that has ended but whose result isn't shown yet also blocks a new one; otherwise the
    // new job could replace values that OnJobDone is about to show.
    if (showPending_ || Job().IsBusy()) return false;
    if (StartPageJob(taskId) != page::JobStart::Started) return false;
    // Set only once the job has really started, because OnJobDone is what clears it. Set on a
    // failed start, it could block every later job.
    showPending_ = true;
    return true;
}

int CPrintInfoDlg::StartPageTask() {
    // A refused start isn't reported: the method returns 1 either way.
    StartJob(page::kTaskEnter);
    return 1;
}

int CPrintInfoDlg::RunPageTask(int taskId) {
    switch (taskId) {
    // Entering the page sends only the commands whose values are missing, while the Read button's
    // full read sends all of them. No control is touched here; that is left to OnJobDone.
    case page::kTaskEnter: return ReadTransmitter(data_, Link(), false);
    case page::kTaskFullRead: return ReadTransmitter(data_, Link(), true);
    case kTaskCollect: return ReadProcessValues(Link());
    default: return 1;
    }
}

void CPrintInfoDlg::OnJobDone(int taskId, LPARAM result) {
    // Cleared before anything else, so that each way out of this method leaves the page able to
    // start the next job.
    showPending_ = false;
    if (result == page::kJobNotStarted) return;
    if (taskId == kTaskCollect) {
        // Any result but 1 counts as a failed collect. The converted value shown before the job
        // stays in its cell, and no measured values are written.
        if (result == 1) ShowCollected();
        else ShowMessage(PointMessage{"Error: Send command failed!", "Error", true});
        return;
    }
    if (result == 1) {
        // Brings the working controls back after an earlier enter had failed; a full read leaves
        // them as they are.
        if (taskId == page::kTaskEnter) ShowPageControls(true);
        UpdateDeviceFields();
        RepaintPageControls();
        return;
    }
    // Only result 0 is reported here. After a failed enter the controls give way to the note and
    // the re-enter button, while a failed full read keeps the page and its old values.
    if (result == 0) {
        page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(TEXT_KEY("send_failed")), Link().GetLangText(TEXT_KEY("error")), MB_ICONERROR);
        if (taskId == page::kTaskEnter) ShowPageControls(false);
    }
}

void CPrintInfoDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, WorkingControls(), printinfo_dlg::kEnterFailure, show);
}

void CPrintInfoDlg::RepaintPageControls() {
    for (const int id : FontControls())
        if (CWnd* w = GetDlgItem(id)) w->Invalidate(TRUE);
}

void CPrintInfoDlg::OnRead() { StartJob(page::kTaskFullRead); }

// Runs the enter read again, so items that already arrived before the failure are not requested a
// second time.
void CPrintInfoDlg::OnReEnter() { StartJob(page::kTaskEnter); }

// --- printing -----------------------------------------------------------------------

RecordPage CPrintInfoDlg::TakeRecordPage() {
    RecordPage page;
    // Taken from the file and not from the edits; the two agree because each change is stored as
    // it is typed.
    const RecordValues values = ReadRecordFields(iniPath_);
    page.lines = BuildRecordLines(values);
    page.verdictAccuracy = AccuracyOf(values[kFieldAccuracy]);
    const printinfo_dlg::DeviceTexts t = printinfo_dlg::TextsOf(data_);
    page.productSn = t.productSn;
    page.sensorLimit = t.sensorLimit;
    page.range = t.range;
    page.transferFunction = t.transferFunction;
    page.damping = t.damping;
    page.rangeUnit = t.rangeUnit;
    page.travel = ListCode(kTravelList);
    page.count = std::clamp(ListCode(kPointsList), 0, kMaxPoints);
    // The numbers that the last accepted print left behind. The cell texts below are read from the
    // grid at the time of drawing, so the two can differ once the grid is changed.
    page.points = validated_;
    // The record's cells leave out the heading row, hence row - 1.
    for (int col = 0; col < kColumnCount; ++col)
        for (int row = 1; row < kRowCount; ++row) page.cells[col][row - 1] = CellText(col, row);
    page.now = LocalNow();
    return page;
}

void CPrintInfoDlg::OnPrint() {
    PointCells cells;
    for (int k = 0; k < kMaxPoints; ++k) {
        cells.percent[k] = CellText(kColPercent, k + 1);
        cells.upError[k] = CellText(kColUpError, k + 1);
        cells.downError[k] = CellText(kColDownError, k + 1);
    }
    const Validation v = ValidatePoints(ListCode(kTravelList), ListCode(kPointsList), cells,
                                        ReadRecordField(iniPath_, kRecordFields[kFieldAccuracy].key));
    // All messages are shown one after the other before the print is given up, as the order and
    // the range of the percentages may both be wrong.
    for (const PointMessage& m : v.messages) ShowMessage(m);
    if (!v.ok) return;
    // Must be set before the preview is created, because its draw callback reads these numbers
    // through TakeRecordPage.
    validated_ = v.points;
    // Closed previews are dropped only now, at the next print; open ones stay, so several can
    // exist side by side.
    std::erase_if(previews_, [](const std::unique_ptr<CPrintPreview>& p) { return !p->IsOpen(); });
    previews_.push_back(std::make_unique<CPrintPreview>(printinfo_dlg::kPreviewTitle,
                                                        [this](CDC& dc) { DrawRecordPage(dc, TakeRecordPage()); }));
}

HBRUSH CPrintInfoDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    // Built once at the first call and then reused, since this handler runs for every control that
    // is painted and the ids are constants.
    static const std::vector<int> labels = [] {
        std::vector<int> v{kTitle,       kHeadTransmitter, kHeadPrinting, kHeadTest,       kPercentSign,
                           kPvUnitNote,  kUpHeading,       kDownHeading,  kTravelLabel,    kDataTypeLabel,
                           kPointsLabel, kEnterFailedNote};
        v.insert(v.end(), kInfoLabels.begin(), kInfoLabels.end());
        v.insert(v.end(), kRecordLabels.begin(), kRecordLabels.end());
        return v;
    }();
    return page::PaintPageLabels(dc, wnd, labels, kEnterFailedNote, pageBrush_);
}

// --- registration -----------------------------------------------------------------

PrintInfoPage::PrintInfoPage() {
    // Static because the dialog keeps only a reference: the data must outlive it, and values
    // already read are still there when the page is entered again.
    static PrintInfoData data;
    page::RegisterJobPage<CPrintInfoDlg>(data);
}

}  // namespace printinfo
