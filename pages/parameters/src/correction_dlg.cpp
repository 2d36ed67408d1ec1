/*
 * Shows, edits, files and transfers one correction table; the CorrectionKind passed in supplies
 * the texts, selectors and file names, so one dialog class serves both tables. A button handler
 * prepares the work and calls StartPageJob, RunPageTask then talks to the host and touches no
 * control, and OnJobDone copies the outcome into the controls. The two sides share data_, read
 * under its lock, the values rowsDone_ and writeProtect_, and the copies tableFirst_ and
 * tableSecond_, which OnWrite must fill before it starts the job. Loading and saving a file work
 * on the edits alone and send nothing to the device.
 */
#include "parameters/correction_dlg.h"

#include "common/enter_failure.h"
#include "common/file_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/write_protect.h"
#include "page_constants.h"

#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace parameters {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace correction_dlg {

constexpr const char* kCalibrated = "已校准";
constexpr const char* kNotCalibrated = "未校准";
// The controls ShowPageControls swaps against WorkingControls() when entering the page fails.
constexpr page::EnterFailureControls kFailure{.topRule = kCfRule, .note = kCfNote, .reEnterButton = kCfReEnter};

// The edits of a column have consecutive ids, so a row number is enough to find its edit. The ids
// from kCfFirstRow0 and kCfSecondRow0 up to kCorrectionRows - 1 further must stay free of other
// controls.
int FirstRow(int row) { return kCfFirstRow0 + row; }
int SecondRow(int row) { return kCfSecondRow0 + row; }

std::vector<int> RowEdits() {
    std::vector<int> ids;
    for (int row = 0; row < kCorrectionRows; ++row) ids.push_back(FirstRow(row));
    for (int row = 0; row < kCorrectionRows; ++row) ids.push_back(SecondRow(row));
    return ids;
}

// What is hidden when entering fails. The title, the top rule, the failure note and the re-enter
// button are left out on purpose, as they stay or appear in that state. A control added to the
// template belongs here too, or it would remain visible beside the failure note.
std::vector<int> WorkingControls() {
    std::vector<int> ids{kCfOperations, kCfStateGroup, kCfCountLabel, kCfStateLabel, kCfPointsLabel, kCfFileNote,
                         kCfApplicability, kCfFileRule, kCfLoad, kCfSave, kCfFirstGroup, kCfSecondGroup, kCfState,
                         kCfPoints, kCfCount, kCfRead, kCfWrite, kCfCancel};
    const std::vector<int> rows = RowEdits();
    ids.insert(ids.end(), rows.begin(), rows.end());
    return ids;
}

// Built once and kept, because OnCtlColor asks for the list again each time a control is about to
// be painted.
const std::vector<int>& Labels() {
    static const std::vector<int> ids{kCfTitle, kCfOperations, kCfCountLabel, kCfFileNote, kCfStateGroup,
                                      kCfStateLabel, kCfPointsLabel, kCfFirstGroup, kCfSecondGroup,
                                      kCfApplicability, kCfNote};
    return ids;
}

// Code and text are the same number, so GetSelectedCode() gives the row count directly and
// SelectByCode() takes a count as it comes from the device or a file. There is no entry for 0: an
// uncorrected table is shown as no selection.
constexpr page::CodeText kPointTable[] = {{2, "2"}, {3, "3"}, {4, "4"}, {5, "5"},  {6, "6"},
                                          {7, "7"}, {8, "8"}, {9, "9"}, {10, "10"}};

DialogTemplate MakeTemplate(const CorrectionKind& kind) {
    const CorrectionTexts& t = kind.texts;
    DialogTemplate d;
    d.id = 19000;
    d.cx = 434;
    d.cy = 350;
    d.controls = {
        {kCfTitle, ControlKind::Static, 10, 8, 300, 12, 0, t.title},
        {kCfRule, ControlKind::Static, 10, 24, 414, 2, SS_ETCHEDHORZ, ""},
        {kCfApplicability, ControlKind::Static, 10, 30, 414, 12, SS_CENTER, t.applicability},
        {kCfOperations, ControlKind::Button, 10, 46, 200, 132, BS_GROUPBOX, "操作:"},
        {kCfCountLabel, ControlKind::Static, 20, 64, 60, 12, SS_RIGHT, "校准点数:"},
        {kCfCount, ControlKind::ComboBox, 86, 62, 60, 140, CBS_DROPDOWNLIST | WS_VSCROLL, ""},
        {kCfFileRule, ControlKind::Static, 20, 86, 180, 2, SS_ETCHEDHORZ, ""},
        {kCfFileNote, ControlKind::Static, 20, 94, 180, 30, 0, "注:   可以将标定值存入到文件, 快速加载标定值数据."},
        {kCfLoad, ControlKind::Button, 20, 140, 84, 18, BS_PUSHBUTTON, "读取标定数据"},
        {kCfSave, ControlKind::Button, 114, 140, 84, 18, BS_PUSHBUTTON, "保存标定数据"},
        {kCfStateGroup, ControlKind::Button, 10, 186, 200, 70, BS_GROUPBOX, "校准信息:"},
        {kCfStateLabel, ControlKind::Static, 20, 206, 60, 12, SS_RIGHT, "是否校准:"},
        {kCfState, ControlKind::Edit, 86, 204, 110, 14, ES_READONLY | ES_AUTOHSCROLL, ""},
        {kCfPointsLabel, ControlKind::Static, 20, 228, 60, 12, SS_RIGHT, "校准点数:"},
        {kCfPoints, ControlKind::Edit, 86, 226, 110, 14, ES_READONLY | ES_AUTOHSCROLL, ""},
        {kCfFirstGroup, ControlKind::Button, 220, 46, 100, 232, BS_GROUPBOX, t.firstColumn},
        {kCfSecondGroup, ControlKind::Button, 324, 46, 100, 232, BS_GROUPBOX, t.secondColumn},
    };
    // Rows are 21 units apart: row 0 sits at y 62, and the tenth row at 62 + 21 * 9 = 251, ending
    // at 265, still inside the group boxes, which end at 46 + 232 = 278. The edits start disabled,
    // since no row is in use until a count is known.
    for (int row = 0; row < kCorrectionRows; ++row) {
        const int y = 62 + 21 * row;
        d.controls.push_back({FirstRow(row), ControlKind::Edit, 230, y, 80, 14, WS_DISABLED | ES_AUTOHSCROLL, ""});
        d.controls.push_back({SecondRow(row), ControlKind::Edit, 334, y, 80, 14, WS_DISABLED | ES_AUTOHSCROLL, ""});
    }
    d.controls.push_back({kCfRead, ControlKind::Button, 100, 300, 70, 18, BS_PUSHBUTTON, "读取"});
    d.controls.push_back({kCfWrite, ControlKind::Button, 190, 300, 70, 18, BS_PUSHBUTTON, "写入"});
    d.controls.push_back({kCfCancel, ControlKind::Button, 280, 300, 70, 18, BS_PUSHBUTTON, "取消修正"});
    // The note and the re-enter button lie over the area of the working controls. That works
    // because they start hidden and ShowPageControls shows either one set or the other.
    d.controls.push_back({kCfNote, ControlKind::Static, 10, 60, 414, 12, CTL_HIDDEN,
                          "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    d.controls.push_back({kCfReEnter, ControlKind::Button, 10, 80, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return d;
}

// Makes each kind's template once and keeps it under the kind's address, so a kind must be one
// long-lived object and not a temporary copy. Map nodes do not move when another kind is added,
// which keeps references returned earlier valid; the mutex covers both the search and the
// insertion.
const DialogTemplate& TemplateOf(const CorrectionKind& kind) {
    static std::mutex mutex;
    static std::map<const CorrectionKind*, DialogTemplate> made;
    std::lock_guard hold(mutex);
    auto it = made.find(&kind);
    if (it == made.end()) it = made.emplace(&kind, MakeTemplate(kind)).first;
    return it->second;
}

FileDialogRequest TableFileRequest(const CorrectionKind& kind, HWND owner, bool open) {
    FileDialogRequest request;
    request.open = open;
    request.owner = owner;
    request.filter = kind.fileFilter;
    request.defaultExt = kind.fileExtension;
    request.fileName = kind.fileName;
    // On save the system dialog itself asks before an existing file is replaced, so OnSaveTable
    // does not ask again.
    request.flags = open ? OFN_EXPLORER : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return request;
}

// Takes a snapshot of a cell, its emptiness and its parsed value, so that CheckTable can judge the
// table without access to windows.
EditValue ValueOf(const page::CDDLEdit& edit) {
    return EditValue{edit.IsTextEmpty() != FALSE, edit.ReadTyped()};
}

}  // namespace correction_dlg

BEGIN_MESSAGE_MAP(CCorrectionDlg, page::CPageDlg)
    ON_CBN_SELCHANGE(kCfCount, &CCorrectionDlg::OnPointsChange)
    ON_BN_CLICKED(kCfRead, &CCorrectionDlg::OnRead)
    ON_BN_CLICKED(kCfWrite, &CCorrectionDlg::OnWrite)
    ON_BN_CLICKED(kCfCancel, &CCorrectionDlg::OnCancelCorrection)
    ON_BN_CLICKED(kCfReEnter, &CCorrectionDlg::OnReEnter)
    ON_BN_CLICKED(kCfLoad, &CCorrectionDlg::OnLoadTable)
    ON_BN_CLICKED(kCfSave, &CCorrectionDlg::OnSaveTable)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCorrectionDlg::CCorrectionDlg(const CorrectionKind& kind, CorrectionData& data)
    : CPageDlg(correction_dlg::TemplateOf(kind)), kind_(kind), data_(data) {
    // A WM_CTLCOLOR handler returns a brush that must outlive the painting, so it is a member made
    // once here rather than a local in OnCtlColor.
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox(kind_.pageId);
    std::vector<int> cursorEdits = correction_dlg::RowEdits();
    cursorEdits.push_back(kCfState);
    cursorEdits.push_back(kCfPoints);
    SetValueEditCursor(kCfCursor, std::move(cursorEdits));
}

void CCorrectionDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kCfCount, count_);
    for (int row = 0; row < kCorrectionRows; ++row) {
        DDX_Control(dx, correction_dlg::FirstRow(row), first_[row]);
        DDX_Control(dx, correction_dlg::SecondRow(row), second_[row]);
    }
}

BOOL CCorrectionDlg::OnInitDialog() {
    // The base class goes first: count_ has to be bound to its window by DoDataExchange before
    // FillFromTable can put entries into it.
    CPageDlg::OnInitDialog();
    CFont* font = page::GetLangFontSet(Link());
    std::vector<int> ids{kCfTitle, kCfOperations, kCfCountLabel, kCfLoad, kCfSave, kCfStateGroup, kCfStateLabel,
                         kCfPointsLabel, kCfFirstGroup, kCfSecondGroup, kCfApplicability, kCfState, kCfPoints,
                         kCfCount, kCfRead, kCfWrite, kCfCancel, kCfFileNote, kCfReEnter};
    const std::vector<int> rows = correction_dlg::RowEdits();
    ids.insert(ids.end(), rows.begin(), rows.end());
    for (const int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    count_.FillFromTable(correction_dlg::kPointTable, static_cast<int>(std::size(correction_dlg::kPointTable)));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kCfCursor, 15, 16);
    return TRUE;
}

void CCorrectionDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kCfTitle, title); }

void CCorrectionDlg::ShowBox(const char* text) { ::MessageBox(GetSafeHwnd(), text, kErrorCaption, MB_ICONHAND); }

// Enables the first `count` rows and disables the rest: 3 enables rows 0 to 2, 0 disables the
// whole table. Texts in disabled rows stay as they are, which does no harm at Write because
// CheckTable looks no further than the chosen count.
void CCorrectionDlg::EnableRows(int count) {
    for (int row = 0; row < kCorrectionRows; ++row) {
        const BOOL on = row < count ? TRUE : FALSE;
        first_[row].EnableWindow(on);
        second_[row].EnableWindow(on);
    }
}

void CCorrectionDlg::OnPointsChange() {
    // With nothing selected there is no code to ask for, so the count is taken as 0. The focus
    // then leaves the combo box, so arrow keys pressed afterwards do not alter the count.
    EnableRows(count_.GetCurSel() < 0 ? 0 : count_.GetSelectedCode());
    if (CWnd* read = GetDlgItem(kCfRead)) read->SetFocus();
}

// --- jobs ----------------------------------------------------------------------------

int CCorrectionDlg::RunPageTask(int taskId) {
    page::HostLink& link = Link();
    int rows = 0;
    int result = 0;
    switch (taskId) {
    case page::kTaskEnter:
        result = EnterCorrection(kind_, data_, link);
        // The write protection the page enables by: command 15 when not known.
        if (result == 1) writeProtect_.store(page::QueryWriteProtect(data_, link));
        break;
    case kTaskReadTable: result = ReadCorrectionTable(kind_, data_, link, rows); break;
    case kTaskWriteTable: result = WriteCorrectionTable(kind_, link, tableFirst_, tableSecond_, rows); break;
    case kTaskCancelCorrection: result = CancelCorrection(kind_, link); break;
    default: break;
    }
    // Stored on failure as well, so that OnJobDone can show the rows that got through before the
    // transfer stopped.
    rowsDone_.store(rows);
    return result;
}

// Empties and disables the whole table before asking the device, so that old values cannot be
// taken for fresh ones. If the read fails at its first command, the rows stay empty and disabled;
// OnJobDone enables them again once a usable count has arrived.
void CCorrectionDlg::OnRead() {
    if (Job().IsBusy()) return;
    SetDlgItemText(kCfState, "");
    SetDlgItemText(kCfPoints, "");
    for (int row = 0; row < kCorrectionRows; ++row) {
        for (page::CDDLEdit* edit : {&first_[row], &second_[row]}) {
            edit->EnableWindow(FALSE);
            edit->SetChangedText("");
        }
    }
    StartPageJob(kTaskReadTable);
}

// The table is checked and the overwrite confirmed here, before the job:
// a refused table sends nothing and the host is not set busy.
void CCorrectionDlg::OnWrite() {
    // Besides avoiding a second job, this test protects the running one: a write job reads
    // tableFirst_ and tableSecond_ through spans, and replacing the vectors further down would
    // pull the memory from under it.
    if (Job().IsBusy()) return;
    std::optional<int> count;
    if (count_.GetCurSel() >= 0) count = count_.GetSelectedCode();
    std::array<EditValue, kCorrectionRows> first{};
    std::array<EditValue, kCorrectionRows> second{};
    // Collects every row, the disabled ones included; CheckTable gets the count and ignores the
    // cells beyond it.
    for (int row = 0; row < kCorrectionRows; ++row) {
        first[row] = correction_dlg::ValueOf(first_[row]);
        second[row] = correction_dlg::ValueOf(second_[row]);
    }
    TableCheck check = CheckTable(count, first, second);
    // These two refusals have no text in CorrectionTexts, because their message quotes the typed
    // value. CheckTable stores that value along with the refusal, so check.typed is set here.
    if (check.refusal == TableRefusal::OutOfRangeFirst || check.refusal == TableRefusal::OutOfRangeSecond) {
        // Named as the column's heading shows it.
        const int heading = check.refusal == TableRefusal::OutOfRangeFirst ? kCfFirstGroup : kCfSecondGroup;
        ShowBox(page::RefusalText(Link(), *check.typed, page::FieldNameOfLabel(GetDlgItemText(heading))).c_str());
        return;
    }
    if (check.refusal != TableRefusal::None) {
        ShowBox(RefusalText(kind_, check.refusal));
        return;
    }
    if (page::LangMessageBox(Link(), GetSafeHwnd(), "note_trim_data_overwrite", "note", MB_YESNO | MB_ICONWARNING) !=
        IDYES)
        return;
    tableFirst_ = std::move(check.first);
    tableSecond_ = std::move(check.second);
    // The old calibration state stops being true as soon as the write begins, since its first
    // command sets the count to 0. The fields are filled again when the write succeeds.
    SetDlgItemText(kCfState, "");
    SetDlgItemText(kCfPoints, "");
    StartPageJob(kTaskWriteTable);
}

void CCorrectionDlg::OnCancelCorrection() {
    if (Job().IsBusy()) return;
    if (::MessageBox(GetSafeHwnd(), kind_.texts.cancelQuestion, "note", MB_YESNO | MB_ICONWARNING) != IDYES) {
        Invalidate(TRUE);
        return;
    }
    StartPageJob(kTaskCancelCorrection);
}

void CCorrectionDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// The texts come from the language dictionary when the page is entered, and from the fixed Chinese
// strings after a read, write or cancel. The points field stays blank for an uncalibrated table,
// whatever number `count` holds.
void CCorrectionDlg::ShowCalibration(bool calibrated, std::int32_t count, bool dictionaryTexts) {
    if (dictionaryTexts) SetDlgItemText(kCfState, Link().GetLangText(calibrated ? "calibrated" : "not_calibrated"));
    else SetDlgItemText(kCfState, calibrated ? correction_dlg::kCalibrated : correction_dlg::kNotCalibrated);
    SetDlgItemText(kCfPoints, calibrated ? std::to_string(count) : std::string());
}

// Copies the first `rows` rows from the items to the edits; later rows keep their text. The lock
// is held just long enough to take both floats of a row as a pair and is released before the edits
// are touched.
void CCorrectionDlg::ShowRowsFromItems(int rows) {
    for (int row = 0; row < rows && row < kCorrectionRows; ++row) {
        float a, b;
        {
            const auto lock = data_.Lock();
            a = data_.First[row].GetFloat();
            b = data_.Second[row].GetFloat();
        }
        first_[row].SetFloat(FALSE, page::kAutoDecimals, a);
        second_[row].SetFloat(FALSE, page::kAutoDecimals, b);
    }
}

void CCorrectionDlg::ShowEnterResult(int result) {
    page::ShowPageControls(*this, correction_dlg::WorkingControls(), correction_dlg::kFailure, result == 1);
    if (result != 1) return;
    std::int32_t count;
    {
        const auto lock = data_.Lock();
        // An item that was not read holds no meaningful number, so it counts as 0 and is shown as
        // not calibrated.
        count = data_.PointCount.IsNotRead() ? 0 : data_.PointCount.GetInteger();
    }
    ShowCalibration(IsCalibrated(count), count, true);
    // A stored 0 alone enables the controls listed below; any other answer of QueryWriteProtect
    // disables them.
    const BOOL writable = writeProtect_.load() == 0 ? TRUE : FALSE;
    for (const int id : {static_cast<int>(kCfCount), static_cast<int>(kCfLoad), static_cast<int>(kCfSave),
                         static_cast<int>(kCfWrite)})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(writable);
}

void CCorrectionDlg::OnJobDone(int taskId, LPARAM result) {
    // A job that never ran has no result to show and leaves rowsDone_ from an earlier job, so
    // nothing below may run.
    if (result == page::kJobNotStarted) return;
    const int rows = rowsDone_.load();
    std::int32_t count;
    {
        const auto lock = data_.Lock();
        count = data_.PointCount.GetInteger();
    }
    switch (taskId) {
    case page::kTaskEnter: ShowEnterResult(static_cast<int>(result)); break;
    case kTaskReadTable:
        // A partly successful read is shown too. With a count of 5 and a failure at the fourth
        // row, rows is 3 and result 0: three rows are filled, five are enabled, and the failure
        // box follows. If the count command itself fails, rows is 0 and the branch is skipped, as
        // PointCount may still hold an older value.
        if (rows > 0 || result == 1) {
            const bool calibrated = IsCalibrated(count);
            if (calibrated) count_.SelectByCode(count);
            ShowCalibration(calibrated, count, false);
            ShowRowsFromItems(rows);
            if (calibrated) EnableRows(count);
        }
        break;
    case kTaskWriteTable:
        ShowRowsFromItems(rows);
        // The count shown is the size of the table just sent. tableFirst_ still holds it, because
        // OnWrite replaces it only while no job is busy.
        if (result == 1) ShowCalibration(true, static_cast<std::int32_t>(tableFirst_.size()), false);
        break;
    case kTaskCancelCorrection:
        if (result == 1) {
            // Windows sends CBN_SELCHANGE for a choice made by the user, not for one set by code,
            // so the rows are disabled explicitly here.
            count_.SetCurSel(-1);
            EnableRows(0);
            if (count == 0) ShowCalibration(false, 0, false);
        }
        break;
    default: break;
    }
    if (result != 1) page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    // A write that broke off may leave the count at 0 with some rows already replaced, so the page
    // claims neither state nor count.
    if (taskId == kTaskWriteTable && result != 1) {
        SetDlgItemText(kCfState, "");
        SetDlgItemText(kCfPoints, "");
    }
    Invalidate(TRUE);
}

// --- the table file ------------------------------------------------------------------

// A file the reader refuses (another page's table, a count the page has no
// rows for, a row missing) is told in one box and changes nothing.  Loaded
// texts count as typed and are checked at Write.
void CCorrectionDlg::OnLoadTable() {
    const auto path = ShowFileDialog(correction_dlg::TableFileRequest(kind_, GetSafeHwnd(), true));
    if (!path) return;
    page::PointFileRefusal refusal;
    const std::optional<TableFileLoad> load = LoadTableFile(kind_, *path, refusal);
    if (!load) {
        ::MessageBox(GetSafeHwnd(), page::PointFileRefusalText(Link(), *path, refusal), Link().GetLangText("error"),
                     MB_ICONHAND);
        return;
    }
    // The file's count is selected first, then each row is set: a file with 4 points fills rows 0
    // to 3, empties the others and enables four. Emptying matters, because leftovers of a longer
    // table would otherwise reappear when the user raises the count.
    count_.SelectByCode(load->points);
    const int n = static_cast<int>(load->rows.size());
    for (int row = 0; row < kCorrectionRows; ++row) {
        first_[row].SetChangedText(row < n ? load->rows[row].first : std::string());
        second_[row].SetChangedText(row < n ? load->rows[row].second : std::string());
    }
    EnableRows(n);
}

void CCorrectionDlg::OnSaveTable() {
    const auto path = ShowFileDialog(correction_dlg::TableFileRequest(kind_, GetSafeHwnd(), false));
    if (!path) return;
    if (count_.GetCurSel() < 0) {
        ShowBox(kind_.texts.saveNoCount);
        return;
    }
    // The cells are saved as the text shown, not as floats, so the file keeps the digits the user
    // sees. They are not checked here; that happens at Write.
    const int n = std::min(count_.GetSelectedCode(), kCorrectionRows);
    std::vector<TableRow> rows;
    for (int row = 0; row < n; ++row) rows.push_back({first_[row].GetWindowText(), second_[row].GetWindowText()});
    if (!SaveTableFile(kind_, *path, rows)) page::TellFileNotWritten(Link(), GetSafeHwnd(), *path);
}

HBRUSH CCorrectionDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    if (wnd != nullptr && dc != nullptr && wnd->GetDlgCtrlID() == kCfApplicability) dc->SetTextColor(kBlue);
    return page::PaintPageLabels(dc, wnd, correction_dlg::Labels(), kCfNote, brush_);
}

CorrectionPage::CorrectionPage(const CorrectionKind& kind) {
    // One CorrectionData serves the whole module and is laid out for the kind of the first call. A
    // module must therefore create a page for one kind only: a second kind would be given the
    // first one's selectors.
    static CorrectionData data(kind);
    page::RegisterJobPage<CCorrectionDlg>(data, kind);
}

}  // namespace parameters
