/*
 * Runs a calibration record page: a tab host with two record forms that collect device readings,
 * work out errors and hysteresis, store their entries in a file and fill a .docx report. A form's
 * request goes through the host's StartFormJob, RunPageTask sends the commands, and OnJobDone
 * returns the result to the form that asked. One job is allowed at a time, as the host keeps a
 * single form pointer and command list. The forms hold their data in the controls themselves, so
 * evaluation reads back what is shown. Device data is shared and is read under its lock.
 */
#include "printinfo/template_page.h"

#include "common/file_failure.h"
#include "common/genuineness.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "common/typed_value.h"
#include "common/unit_lists.h"
#include "printinfo/points.h"
#include "printinfo/record_fields.h"
#include "printinfo/record_page.h"
#include "printinfo/report_docx.h"

#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace printinfo {

namespace template_page {

using page::kPageColor;
constexpr const char* kCaption = "错误";
constexpr int kHandshakeStepAboveMs = 50;
constexpr const char* kTabSection = "TAB_PAGE";
constexpr const char* kTabKey = "VALUE";
constexpr const char* kForm1Template = "Template/模板1.docx";
constexpr const char* kInterfaceFilter = "(*.tpl)|*.tpl|";
constexpr const char* kTemplateFilter = "(*.docx)|*.docx||";
constexpr const char* kReportFilter = "(*.docx)|*.docx|";

// The codes, not the list positions, are what ListData returns: 0 stands for pressure and 1 for
// current. In the two tables below the code is the count itself, so it can be used directly as a
// loop bound.
constexpr std::array<page::CodeText, 2> kTypes{{{0, "压力值"}, {1, "电流值"}}};
constexpr std::array<page::CodeText, 3> kGroupCounts{{{1, "1"}, {2, "2"}, {3, "3"}}};
constexpr std::array<page::CodeText, 10> kPointCounts{
    {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}, {10, "10"}}};

// For formats with a single %s. The buffer holds the argument plus 256 bytes, so the fixed text of
// the format has to stay below that or the message is cut off.
std::string Printf(const char* format, const std::string& a) {
    std::vector<char> buffer(a.size() + 256);
    std::snprintf(buffer.data(), buffer.size(), format, a.c_str());
    return buffer.data();
}

// Holds the lock over the whole scan, so the items are judged at one moment.
bool AnyNotRead(const page::CDeviceData& data, std::initializer_list<const page::CHartItem*> items) {
    const auto lock = data.Lock();
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
}

struct Range {
    float lrv = 0, urv = 0;
    std::string unit;
};
// The unit's text in the record's unit table; a code the table lacks has no
// text (the record shows no number in place of a unit).
std::string UnitText(int code) {
    for (const page::CodeText& u : page::units::PressureWithDegF())
        if (u.code == code) return u.text;
    return {};
}

// Limits and unit are copied under one lock, so they belong to the same reading; the caller then
// works on the copy without holding the lock.
Range RangeOf(const page::CDeviceData& d) {
    const auto lock = d.Lock();
    return {d.LowerRangeValue.GetFloat(), d.UpperRangeValue.GetFloat(),
            UnitText(static_cast<int>(d.RangeUnit.GetInteger()))};
}

std::string Today() {
    const LocalDateTime now = LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

// Passing an error_code keeps the query from throwing: a path the system cannot examine counts as
// missing, as does an empty one or a directory.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Only text is folded to lower case, so end must be given in lower case. "A.DOC" ends with ".doc",
// while "a.docx" does not, its last four characters being "docx".
bool EndsWithNoCase(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (std::size_t k = 0; k < end.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + k])) != end[k]) return false;
    return true;
}

}  // namespace template_page

// --- jobs without windows ------------------------------------------------------

int ReadDeviceInfo(page::CDeviceData& d, page::HostLink& link) {
    link.BeginBusy();
    // The two steps stand for the handshake and command 15. There is no early return below, so
    // FinishProgress and EndBusy are reached on failure as well.
    link.SetProgressRange(2);
    int elapsed = 0;
    int result = page::RunDeviceAuthenticity(d, link, &elapsed);
    if (result == 1) {
        // The handshake counts as a progress step only if it took more than 50 ms.
        if (elapsed > template_page::kHandshakeStepAboveMs) link.StepProgress();
        // Command 15 is sent only when at least one of these four items has not been read yet;
        // otherwise the handshake's result of 1 stands as the result.
        if (template_page::AnyNotRead(d, {&d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.WriteProtect})) {
            result = link.Send(15, page::Request(0));
            if (result == 1) link.StepProgress();
        }
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// Sends the commands in order and stops at the first that does not return 1, passing that result
// on. An empty list counts as success.
int SendSequence(page::HostLink& link, const std::vector<std::uint8_t>& commands) {
    link.BeginBusy();
    int result = 1;
    for (const std::uint8_t command : commands) {
        result = link.Send(command, page::Request(0));
        if (result != 1) break;
    }
    link.EndBusy();
    return result;
}

// Sends command 15 without asking whether the range is already known, unlike ReadDeviceInfo, so
// that an evaluation uses the range the device has now.
int ReadRangeAgain(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(1);
    const int result = link.Send(15, page::Request(0));
    if (result == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// --- the tab host ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainDialog, page::CPageDlg)
    ON_NOTIFY(TCN_SELCHANGE, tpl::kTabs, &CMainDialog::OnTabSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMainDialog::CMainDialog(PrintInfoData& data)
    : CPageDlg(MainDialogTemplate()), data_(data), general_(*this), form1_(*this) {
    // The brush is a member because OnCtlColor hands its handle to Windows, which uses it after
    // the handler has returned.
    pageBrush_.CreateSolidBrush(template_page::kPageColor);
    page::CreatePageFonts();
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, tpl::kTabs, tabs_);
}

BOOL CMainDialog::OnInitDialog() {
    CPageDlg::OnInitDialog();
    // Must be set before InitTabs, which reads the last open tab from this file. The base class
    // call above comes first for a similar reason: it attaches tabs_ through DoDataExchange.
    iniPath_ = page::GetProgramDir() + "config.ini";
    InitTabs();
    LayOutHelpTexts();
    // The forms' cursor messages reach the page: the wait cursor while the
    // host is busy, the page's own cursor over the fields a report fills.
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, tpl::kEditCursor, 7, 7);
    std::vector<int> fields;
    for (const tpl::KeywordField& k : tpl::TemplateKeywordTable()) fields.push_back(k.field);
    SetValueEditCursor(tpl::kEditCursor, std::move(fields));
    return TRUE;
}

// Creates both forms as children of the tab control, so entries in the hidden one survive a change
// of tab, then opens the tab stored last time.
void CMainDialog::InitTabs() {
    tabs_.InsertItem(0, "通用模板");
    tabs_.InsertItem(1, "模板1");
    general_.Create(RecordFormTemplate(true), &tabs_);
    form1_.Create(RecordFormTemplate(false), &tabs_);
    CRect client;
    tabs_.GetClientRect(&client);
    // The forms leave 25 units at the top for the tab strip and 2 at the other edges: with a
    // client height of 600 a form covers 25 to 598.
    for (CRecordForm* form : {static_cast<CRecordForm*>(&general_), static_cast<CRecordForm*>(&form1_)})
        form->MoveWindow(client.left + 2, client.top + 25, client.Width() - 4, client.Height() - 27, TRUE);
    // A stored value that gives no number falls back to 0, the general form.
    const int stored = static_cast<int>(
        page::ReadTypedInteger(page::ReadIniString(template_page::kTabSection, template_page::kTabKey, iniPath_), 0, 1)
            .value.value_or(0));
    // SetCurSel sends no TCN_SELCHANGE, so the matching form has to be shown here by hand.
    ShowTab(stored == 1 ? 1 : 0);
    tabs_.SetCurSel(stored == 1 ? 1 : 0);
}

// Each text of the user guide takes the lines it needs in its own font at
// its width, the next one below it; the page ends under the last.
void CMainDialog::LayOutHelpTexts() {
    const auto& texts = tpl::HelpTexts();
    CRect first;
    CWnd* top = GetDlgItem(tpl::kFirstHelpText);
    if (top == nullptr) return;
    // Taken before any text is moved: its top is where the stack starts, and its height serves at
    // the end as the margin below the last text.
    top->GetWindowRect(&first);
    ScreenToClient(&first);
    int y = first.top;
    int rowHeight = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        CWnd* text = GetDlgItem(tpl::kFirstHelpText + static_cast<int>(k));
        if (text == nullptr) continue;
        CRect at;
        text->GetWindowRect(&at);
        ScreenToClient(&at);
        CClientDC dc(text);
        // DrawText measures with the font selected in the device context, not the control's, so
        // without this line the heights would be those of the default font.
        if (CFont* font = text->GetFont()) dc.SelectObject(font);
        RECT needed{0, 0, at.Width(), 0};
        dc.DrawText(texts[k], &needed, DT_CALCRECT | DT_WORDBREAK);
        // A text never gets less than the height its template gave it, even when it needs less.
        const int height = std::max<int>(needed.bottom - needed.top, at.Height());
        text->MoveWindow(at.left, y, at.Width(), height, TRUE);
        rowHeight = std::max(rowHeight, height);
        // Both texts of a pair share y, and the row is as high as the taller one. With heights of
        // 40 and 26 the next row starts 43 below.
        if (tpl::HelpPlaceOf(k).leftOfPair) continue;
        y += rowHeight + 3;
        rowHeight = 0;
    }
    CRect page;
    GetWindowRect(&page);
    SetWindowPos(nullptr, 0, 0, page.Width(), y + first.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainDialog::ShowTab(int tab) {
    general_.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    form1_.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
}

void CMainDialog::OnTabSelChange(NMHDR* /*header*/, LRESULT* result) {
    *result = 0;
    const int tab = tabs_.GetCurSel();
    // No tab is selected, so there is nothing to show or store.
    if (tab < 0) return;
    ShowTab(tab);
    if (!page::IniFileSave(iniPath_).Set(template_page::kTabSection, template_page::kTabKey, std::to_string(tab)).CommitSetting())
        page::TellSettingNotWritten(Link(), GetSafeHwnd(), iniPath_);
}

void CMainDialog::PageEnterHandler(const std::string& title) { SetDlgItemText(tpl::kTitle, title); }

// showPending_ spans the time from a successful start to OnJobDone, so a second request is refused
// until the result of the first has been handled, even if the job itself is no longer busy.
bool CMainDialog::JobRunning() { return showPending_ || Job().IsBusy(); }

// Form and commands are stored before the start because RunPageTask and OnJobDone read them. The
// check comes first so that a refused request cannot replace the list of the job under way.
bool CMainDialog::StartFormJob(CRecordForm& form, int taskId, std::vector<std::uint8_t> commands) {
    if (JobRunning()) return false;
    jobForm_ = &form;
    jobCommands_ = std::move(commands);
    if (StartPageJob(taskId) != page::JobStart::Started) return false;
    showPending_ = true;
    return true;
}

// Returns 1 whether or not a job was started; a running job simply keeps its place.
int CMainDialog::StartPageTask() {
    if (!JobRunning() && StartPageJob(page::kTaskEnter) == page::JobStart::Started) showPending_ = true;
    return 1;
}

int CMainDialog::RunPageTask(int taskId) {
    switch (taskId) {
    case page::kTaskEnter: return ReadDeviceInfo(data_, Link());
    case kTaskFormCollect: return SendSequence(Link(), jobCommands_);
    case kTaskRangeRead: return ReadRangeAgain(Link());
    default: return 1;
    }
}

void CMainDialog::OnJobDone(int taskId, LPARAM result) {
    // Cleared before anything else, including the exit for a job that never started; otherwise
    // JobRunning would refuse every later request.
    showPending_ = false;
    if (result == page::kJobNotStarted) return;
    switch (taskId) {
    case page::kTaskEnter:
        if (result == 1) {
            // Both forms are updated, not only the visible one, so changing tabs needs no further
            // read.
            general_.UpdateRangeInfo();
            form1_.UpdateRangeInfo();
        } else {
            page::ShowFailureBox(Link(), GetSafeHwnd(), "错误: 命令发送失败!", template_page::kCaption, MB_ICONERROR);
        }
        break;
    case kTaskFormCollect:
        if (jobForm_ != nullptr) jobForm_->OnCollectDone(static_cast<int>(result));
        break;
    case kTaskRangeRead:
        if (jobForm_ != nullptr) jobForm_->OnRangeReadDone(static_cast<int>(result));
        break;
    default: break;
    }
}

HBRUSH CMainDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT /*ctlColor*/) {
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    // Covers 43 ids from kFirstHelpText, the base MakeHost numbers the texts from. A text past the
    // 43rd would not get the page colour unless this number grows too.
    if (id == tpl::kTitle || (id >= tpl::kFirstHelpText && id < tpl::kFirstHelpText + 43)) {
        dc->SetBkColor(template_page::kPageColor);
        return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    }
    return nullptr;
}

// --- the record forms ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRecordForm, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRecordForm::CRecordForm(CMainDialog& host, bool general) : host_(host), general_(general) {
    pageBrush_.CreateSolidBrush(template_page::kPageColor);
    page::DDLEditStyle style;
    style.singlePrecision = true;
    // Every grid cell works in single precision, so a value read back from a cell may differ
    // slightly from the double that was put in.
    for (auto& c : cells_) c.SetStyle(style);
}

CRecordForm::~CRecordForm() = default;

void CRecordForm::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Attaches the 100 grid cells, ten columns of ten, to cells_ by offset. This needs the column
    // ids to follow each other without a gap in both templates.
    for (int k = 0; k < 100; ++k) DDX_Control(dx, tpl::kSourceColumn + k, cells_[k]);
    DDX_Control(dx, tpl::kPointsList, points_);
    // Only the general template contains these two lists.
    if (general_) {
        DDX_Control(dx, tpl::kGroupsList, groups_);
        DDX_Control(dx, tpl::kTypeList, type_);
    }
}

// Valid only for ids from kSourceColumn up to 99 above it; the index is not checked.
page::CDDLEdit& CRecordForm::Cell(int id) { return cells_[static_cast<std::size_t>(id - tpl::kSourceColumn)]; }

BOOL CRecordForm::OnInitDialog() {
    CDialog::OnInitDialog();
    points_.FillFromTable(template_page::kPointCounts);
    if (general_) {
        type_.FillFromTable(template_page::kTypes);
        groups_.FillFromTable(template_page::kGroupCounts);
    }
    programDir_ = page::GetProgramDir();
    if (general_) templateDir_ = programDir_ + "Template";
    SetText(tpl::kVerifyDate, template_page::Today());
    SetText(tpl::kReviewDate, template_page::Today());
    return TRUE;
}

BOOL CRecordForm::PreTranslateMessage(MSG* msg) {
    // The general form swallows Enter and Escape.
    if (general_ && msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

// A control the form does not have reads as empty, and SetText and Enable ignore it likewise. Code
// shared by both forms can therefore name a field that only one of them contains.
std::string CRecordForm::Text(int id) {
    CWnd* w = GetDlgItem(id);
    return w != nullptr ? w->GetWindowText() : std::string();
}

void CRecordForm::SetText(int id, const std::string& text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

void CRecordForm::Enable(int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void CRecordForm::Error(const std::string& text) {
    ::MessageBox(GetSafeHwnd(), text, template_page::kCaption, MB_ICONERROR);
}

// For device jobs that failed: the box goes through the host link. Error is the plain box for
// missing input and file problems.
void CRecordForm::Failed(const std::string& text) {
    page::ShowFailureBox(host_.Link(), GetSafeHwnd(), text, template_page::kCaption, MB_ICONERROR);
}

// Returns the selected code, or -1 when nothing is selected. Any id other than the group and type
// lists means the point list.
int CRecordForm::ListData(int list) {
    const page::CDDLComboBox& combo = list == tpl::kGroupsList ? groups_ : list == tpl::kTypeList ? type_ : points_;
    return combo.GetCurSel() < 0 ? -1 : combo.GetSelectedCode();
}

std::string CRecordForm::RangeUnit() { return template_page::RangeOf(host_.Data()).unit; }

// The general form has a second bracketed unit label, while form 1 shows the unit inside its error
// heading. The unit is passed in because the general form shows mA when current is chosen.
void CRecordForm::ApplyUnits(const std::string& unit) {
    for (const int id : tpl::kUnitLabels) SetText(id, unit);
    SetText(tpl::kBracketUnitLabels[0], "(" + unit + ")");
    if (general_) SetText(tpl::kBracketUnitLabels[1], "(" + unit + ")");
    else SetText(tpl::kForm1ErrorHeading, "误差 (" + unit + ")");
}

void CRecordForm::UpdateRangeInfo() {
    const template_page::Range r = template_page::RangeOf(host_.Data());
    // Large enough for two floats of the greatest size, about 44 characters each with sign and
    // decimals. Limits of 0 and 100 in kPa give "0.000 ~ 100.000 kPa".
    char text[128];
    std::snprintf(text, sizeof text, "%.03f ~ %.03f ", static_cast<double>(r.lrv), static_cast<double>(r.urv));
    SetText(tpl::kRangeField, text + r.unit);
    for (const int id : tpl::kUnitLabels) SetText(id, r.unit);
    SetText(tpl::kBracketUnitLabels[0], "(" + r.unit + ")");
    if (general_) SetText(tpl::kBracketUnitLabels[1], "(" + r.unit + ")");
    else SetText(tpl::kForm1ErrorHeading, "误差 (" + r.unit + ")");
}

BOOL CRecordForm::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        if (id == tpl::kTypeList && general_) OnVerifyTypeChange();
        else if (id == tpl::kPointsList || id == tpl::kGroupsList) general_ ? ApplyGroupsAndPoints() : ApplyPointCount();
        return TRUE;
    }
    // Notifications other than a click or a list selection, such as those of the edit fields, go
    // on to the base class.
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case tpl::kSpread: OnSpreadTheory(); return TRUE;
    case tpl::kCompute: OnComputeResult(); return TRUE;
    case tpl::kSaveInterface: OnSaveInterface(); return TRUE;
    case tpl::kLoadInterface: OnLoadInterface(); return TRUE;
    case tpl::kChooseTemplate:
        if (general_) OnChooseTemplate();
        return TRUE;
    case tpl::kOutputReport: OnOutputReport(); return TRUE;
    case tpl::kClearForm: return TRUE;
    default: break;
    }
    // What is left is a collect button or a foreign id. The id is compared with the button of each
    // group, row and direction, and the match tells Collect which cell to fill; form 1 has no
    // groups and passes 0.
    for (int p = 0; p < tpl::kRows; ++p) {
        if (general_) {
            for (int g = 0; g < 3; ++g)
                for (int d = 0; d < 2; ++d)
                    if (id == tpl::GeneralButton(g, p, d)) {
                        Collect(g, p, d);
                        return TRUE;
                    }
        } else {
            for (int d = 0; d < 2; ++d)
                if (id == tpl::kForm1Travels[d].button + p) {
                    Collect(0, p, d);
                    return TRUE;
                }
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// --- shaping the form ------------------------------------------------------------------

void CRecordForm::OnVerifyTypeChange() {
    if (CWnd* w = GetDlgItem(tpl::kOutputReport)) w->SetFocus();
    // With no type selected the result is -1 and both heading and units stay as they are.
    const int type = ListData(tpl::kTypeList);
    if (type == 0) {
        SetText(tpl::kSourceHeading, "压力源实际值");
        ApplyUnits(RangeUnit());
    } else if (type == 1) {
        SetText(tpl::kSourceHeading, "电流源实际值");
        ApplyUnits("mA");
    }
}

void CRecordForm::ApplyGroupsAndPoints() {
    // With the focus off the list, later arrow keys or turns of the mouse wheel do not change the
    // selection.
    if (CWnd* w = GetDlgItem(tpl::kSpread)) w->SetFocus();
    // All three lists must have a selection before the grid is shaped; until then every cell and
    // button keeps its state.
    if (ListData(tpl::kTypeList) < 0 || ListData(tpl::kGroupsList) < 0 || ListData(tpl::kPointsList) < 0) return;
    const int groups = ListData(tpl::kGroupsList);
    const int n = ListData(tpl::kPointsList);
    for (int i = 0; i < tpl::kRows; ++i)
        for (const int column : {tpl::kSourceColumn, tpl::kTheoryColumn, tpl::kErrorColumn, tpl::kHysteresisColumn})
            Enable(column + i, i < n);
    for (int g = 0; g < 3; ++g)
        for (int p = 0; p < tpl::kRows; ++p)
            for (int d = 0; d < 2; ++d) {
                // With 2 groups and 5 points, rows 0 to 4 of groups 0 and 1 are enabled and the
                // other travel cells are disabled. Their texts stay, and evaluation passes over
                // them because it uses the same two counts.
                const bool on = g < groups && p < n;
                Enable(tpl::GeneralButton(g, p, d), on);
                Enable(tpl::GeneralTarget(g, p, d), on);
            }
}

void CRecordForm::ApplyPointCount() {
    if (CWnd* w = GetDlgItem(tpl::kSpread)) w->SetFocus();
    const int n = ListData(tpl::kPointsList);
    if (n < 0) return;
    for (int i = 0; i < tpl::kRows; ++i) {
        const bool on = i < n;
        for (const int id : {tpl::kSourceColumn + i, tpl::kTheoryColumn + i, tpl::kForm1Travels[0].button + i,
                             tpl::kForm1Travels[1].button + i})
            Enable(id, on);
        // Rows that drop out lose their entered values, so raising the count again brings them
        // back empty.
        if (!on) {
            Cell(tpl::kSourceColumn + i).SetChangedText("");
            Cell(tpl::kTheoryColumn + i).SetChangedText("");
        }
    }
}

// An n of -1, meaning no selection, disables every row.
void CRecordForm::EnablePointRows(int n) {
    for (int i = 0; i < tpl::kRows; ++i) {
        Enable(tpl::kSourceColumn + i, i < n);
        if (general_) Enable(tpl::kTheoryColumn + i, i < n);
    }
}

void CRecordForm::OnSpreadTheory() {
    const template_page::Range r = template_page::RangeOf(host_.Data());
    const int n = ListData(tpl::kPointsList);
    if (general_) {
        const int type = ListData(tpl::kTypeList);
        if (type < 0 || n < 1) return;
        // For current the end points are the 4 to 20 mA of the loop signal; for pressure they are
        // the device's range limits.
        const double low = type == 1 ? 4.0 : r.lrv;
        const double high = type == 1 ? 20.0 : r.urv;
        const std::vector<double> values = SpreadValues(n, low, high);
        for (int i = 0; i < n && i < tpl::kRows; ++i) SetText(tpl::kTheoryColumn + i, Fixed3(values[i]));
        return;
    }
    if (n < 1) return;
    // Form 1 fills both entered columns together: pressures over the device's range, and currents
    // over 4 to 20 mA for the same points. SetFloat gives the cells values, which OnCollectDone
    // and the evaluation read with GetFloat.
    const std::vector<double> pressures = SpreadValues(n, r.lrv, r.urv);
    const std::vector<double> currents = SpreadValues(n, 4.0, 20.0);
    for (int i = 0; i < n && i < tpl::kRows; ++i) {
        Cell(tpl::kSourceColumn + i).SetFloat(FALSE, 3, pressures[i]);
        Cell(tpl::kTheoryColumn + i).SetFloat(FALSE, 3, currents[i]);
    }
}

// --- collection -------------------------------------------------------------------------

void CRecordForm::Collect(int group, int row, int direction) {
    // Notes the target cell, which OnCollectDone needs when the job reports back.
    collectGroup_ = group;
    collectRow_ = row;
    collectDirection_ = direction;
    std::vector<std::uint8_t> commands;
    if (general_) {
        // No selection counts as current.
        collectCurrent_ = ListData(tpl::kTypeList) != 0;
        // Command 2 reads the loop current. For pressure, 15 refreshes the range and unit before 1
        // reads the value.
        commands = collectCurrent_ ? std::vector<std::uint8_t>{2} : std::vector<std::uint8_t>{15, 1};
    } else {
        // Form 1 records pressure and current for each point, so it needs both readings.
        commands = {1, 2};
    }
    host_.StartFormJob(*this, kTaskFormCollect, std::move(commands));
}

void CRecordForm::OnCollectDone(int result) {
    // Both values are copied under one lock, which is released before a message box can open and
    // wait for the user.
    float pv, current;
    {
        const auto lock = host_.Data().Lock();
        pv = host_.Data().PvValue.GetFloat();
        current = host_.Data().LoopCurrent.GetFloat();
    }
    if (general_) {
        if (result != 1) {
            Failed(collectCurrent_ ? "错误: 读取当前电流值失败!" : "错误: 读取当前压力失败!");
            return;
        }
        // Uses the kind noted when the button was pressed, so a change of the type list in the
        // meantime does not relabel the reading.
        SetText(tpl::GeneralTarget(collectGroup_, collectRow_, collectDirection_), Fixed6(collectCurrent_ ? current : pv));
        return;
    }
    if (result != 1) {
        Failed("错误: 读取当前压力失败!");
        return;
    }
    const tpl::Form1Travel& t = tpl::kForm1Travels[collectDirection_];
    Cell(t.pressure + collectRow_).SetFloat(FALSE, -1, pv);
    Cell(t.current + collectRow_).SetFloat(FALSE, -1, current);
    // Read back from the cells, so the percentage fits the current shown beside it. An empty
    // theory cell counts as 0.
    const double theory = Cell(tpl::kTheoryColumn + collectRow_).GetFloat().value_or(0.0);
    const double collected = Cell(t.current + collectRow_).GetFloat().value_or(0.0);
    // Collected minus theory, as the help text's I = I1 - I2.
    char text[64];
    // 0.0625 is 1/16, the span from 4 to 20 mA. A theory of 12 and a reading of 12.08 give 0.08 *
    // 0.0625 * 100, shown as "0.500 %".
    std::snprintf(text, sizeof text, "%.03f %%", (collected - theory) * 0.0625 * 100);
    Cell(t.percent + collectRow_).SetChangedText(text);
}

// --- evaluation --------------------------------------------------------------------------

void CRecordForm::OnComputeResult() {
    // First half of the evaluation: checks the input and starts a fresh read of the range. The
    // figures are worked out in OnRangeReadDone once that job is finished.
    if (host_.JobRunning()) return;
    const int n = ListData(tpl::kPointsList);
    // Also catches -1, the value for no selection.
    if (n < 1) {
        Error("错误: 请先选择检定点数!");
        return;
    }
    if (general_) {
        if (ListData(tpl::kGroupsList) < 1) {
            Error("错误: 请先选择行程组数!");
            return;
        }
    } else {
        // The six columns hold the collected values, and each must be filled in the first n rows.
        // The general form makes its own check later, in FinishGeneralEvaluation.
        for (int i = 0; i < n; ++i)
            for (const int column : {1039, 1049, 1079, 1059, 1069, 1089})
                if (Cell(column + i).IsTextEmpty()) {
                    Error("错误: 请先完成数据采集！");
                    return;
                }
        if (Text(tpl::kAllowedError).empty()) {
            Error("错误: 请输入示值误差的最大允许值！");
            return;
        }
        if (Text(tpl::kAllowedHysteresis).empty()) {
            Error("错误: 请输入回差的最大允许值！");
            return;
        }
    }
    // No commands are passed, since the range task always sends command 15 itself.
    host_.StartFormJob(*this, kTaskRangeRead);
}

void CRecordForm::OnRangeReadDone(int result) {
    if (result == 0) {
        Failed("错误: 读取变送器信息失败!");
        return;
    }
    if (general_) FinishGeneralEvaluation();
    else FinishForm1Evaluation();
}

void CRecordForm::FinishGeneralEvaluation() {
    const int groups = ListData(tpl::kGroupsList);
    const int n = std::min(ListData(tpl::kPointsList), tpl::kRows);
    static constexpr const char* kMissing[3][2] = {
        {"错误: 请首先完成\"行程组1\"正行程采集!", "错误: 请首先完成\"行程组1\"反行程采集!"},
        {"错误: 请首先完成\"行程组2\"正行程采集!", "错误: 请首先完成\"行程组2\"反行程采集!"},
        {"错误: 请首先完成\"行程组3\"正行程采集!", "错误: 请首先完成\"行程组3\"反行程采集!"}};
    // Runs through the groups in use before any result is written, so a missing reading leaves the
    // earlier results in place. The message names the group and direction of the first gap.
    for (int g = 0; g < groups && g < 3; ++g)
        for (int j = 0; j < n; ++j)
            for (int d = 0; d < 2; ++d)
                if (Text(tpl::GeneralTarget(g, j, d)).empty()) {
                    Error(kMissing[g][d]);
                    return;
                }
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        const double t = TextValue(Text(tpl::kTheoryColumn + i));
        double e[3][2], h[3];
        // All three groups are worked out whatever the count, and the count goes with them to the
        // helpers below. With a theory of 50, 50.02 up and 49.97 down, the errors are 0.02 and
        // -0.03 and the hysteresis is 0.05.
        for (int g = 0; g < 3; ++g) {
            const double up = TextValue(Text(tpl::GeneralTarget(g, i, 0)));
            const double down = TextValue(Text(tpl::GeneralTarget(g, i, 1)));
            e[g][0] = up - t;
            e[g][1] = down - t;
            h[g] = std::fabs(up - down);
        }
        SetText(tpl::kErrorColumn + i,
                Fixed6(MaxAbsOfGroups(groups, e[0][0], e[0][1], e[1][0], e[1][1], e[2][0], e[2][1])));
        SetText(tpl::kHysteresisColumn + i, Fixed6(HysteresisOfGroups(groups, h[0], h[1], h[2])));
        // Takes the rounded text back from the cell, so the totals below agree with the figures on
        // the page and not with hidden digits.
        x.push_back(TextValue(Text(tpl::kErrorColumn + i)));
        y.push_back(TextValue(Text(tpl::kHysteresisColumn + i)));
    }
    SetText(tpl::kMeasuredError, Fixed6(MaxAbs(x.data(), n)));
    const template_page::Range r = template_page::RangeOf(host_.Data());
    const double span = ListData(tpl::kTypeList) != 0 ? 20.0 : static_cast<double>(r.urv) - r.lrv;
    SetText(tpl::kClassDisplay, AccuracyClass(x.data(), n, span));
    SetText(tpl::kMeasuredHysteresis, Fixed6(MaxAbs(y.data(), n)));
    // Must come last: Verdict works on the texts of the measured fields, which are written just
    // above.
    SetText(tpl::kConclusion, Verdict(Text(tpl::kAllowedError), Text(tpl::kMeasuredError),
                                      Text(tpl::kAllowedHysteresis), Text(tpl::kMeasuredHysteresis)));
}

void CRecordForm::FinishForm1Evaluation() {
    const int n = std::min(ListData(tpl::kPointsList), tpl::kRows);
    std::vector<double> x, y;
    // Goes over every row, not only the first n, so that results from an earlier run with more
    // points are blanked.
    for (int i = 0; i < tpl::kRows; ++i) {
        if (i >= n) {
            Cell(tpl::kErrorColumn + i).SetChangedText("");
            Cell(tpl::kHysteresisColumn + i).SetChangedText("");
            continue;
        }
        const double p = Cell(tpl::kSourceColumn + i).GetFloat().value_or(0.0);
        const double up = Cell(1039 + i).GetFloat().value_or(0.0);
        const double down = Cell(1059 + i).GetFloat().value_or(0.0);
        const double eu = up - p, ed = down - p;
        // Keeps the error of larger size with its sign; a tie takes the return direction. With p =
        // 50, up = 50.02 and down = 49.97 the errors are 0.02 and -0.03, so -0.03 is kept.
        const double error = std::fabs(ed) < std::fabs(eu) ? eu : ed;
        const float hysteresis = std::fabs(static_cast<float>(up) - static_cast<float>(down));
        Cell(tpl::kErrorColumn + i).SetFloat(FALSE, 3, error);
        Cell(tpl::kHysteresisColumn + i).SetFloat(FALSE, 3, hysteresis);
        // Read back from the cell, so the maximum and the accuracy class rest on the value the
        // cell holds.
        x.push_back(Cell(tpl::kErrorColumn + i).GetFloat().value_or(0.0));
        y.push_back(Cell(tpl::kHysteresisColumn + i).GetFloat().value_or(0.0));
    }
    SetText(tpl::kMeasuredError, Fixed6(MaxAbs(x.data(), n)));
    const template_page::Range r = template_page::RangeOf(host_.Data());
    const std::string cls = AccuracyClass(x.data(), n, static_cast<double>(r.urv) - r.lrv);
    SetText(tpl::kClassDisplay, cls);
    // Form 1 also puts the class into the record field, replacing what was entered there; the
    // general form leaves that field alone.
    SetText(tpl::kAccuracyClassField, cls);
    SetText(tpl::kMeasuredHysteresis, Fixed6(MaxAbs(y.data(), n)));
    SetText(tpl::kConclusion, Verdict(Text(tpl::kAllowedError), Text(tpl::kMeasuredError),
                                      Text(tpl::kAllowedHysteresis), Text(tpl::kMeasuredHysteresis)));
}

// --- interface data files -------------------------------------------------------------------

void CRecordForm::OnSaveInterface() {
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, template_page::kInterfaceFilter,
                       this);
    if (general_) dialog.m_ofn.lpstrInitialDir = templateDir_.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = InterfaceFilePath(dialog.GetPathName());
    InterfaceValues values;
    for (const int id : tpl::InterfaceTextFields(general_)) values.texts.emplace_back(id, Text(id));
    // Lists are stored by code, with -1 for no selection, which OnLoadInterface turns back into a
    // selection by code.
    for (const int id : tpl::InterfaceCombos(general_)) values.combos.emplace_back(id, ListData(id));
    // Checked before the file is opened for writing, so text that cannot be encoded leaves an
    // existing file as it was. 0 means every field fits; otherwise it is the id of the first
    // problem reported.
    if (const int field = FieldGbkCannotHold(values); field != 0) {
        Error("错误: 界面数据文件不能保存字段" + std::to_string(field) + "的文字!");
        return;
    }
    // The page's text, then why the system refused the file (the settings
    // writer noted it).
    if (!SaveInterfaceFile(path, values))
        Error(page::WithFileFailureReason(template_page::Printf("错误: 界面数据文件无法写入: %s", path),
                                          page::FixedLanguage::Chinese, page::LastSaveError()));
}

void CRecordForm::ResetForm() {
    if (general_) {
        groups_.SetCurSel(0);
        type_.SetCurSel(0);
    }
    // Position 9 is the entry for 10 points. SetCurSel sends no CBN_SELCHANGE, so the grid is not
    // reshaped here; OnLoadInterface does that once the stored codes are selected.
    points_.SetCurSel(9);
    for (const int id : tpl::InterfaceTextFields(general_)) SetText(id, "");
    for (int id = tpl::kSourceColumn; id < tpl::kSourceColumn + 100; ++id) {
        // This loop passes over the theory column of the general form.
        if (general_ && id >= tpl::kTheoryColumn && id < tpl::kTheoryColumn + tpl::kRows) continue;
        if (general_) SetText(id, "");
        else Cell(id).SetChangedText("");
    }
}

void CRecordForm::OnLoadInterface() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, template_page::kInterfaceFilter,
                       this);
    if (general_) dialog.m_ofn.lpstrInitialDir = templateDir_.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!template_page::FileExists(path)) {
        Error(template_page::Printf("错误: 未找到界面数据文件%s.", path));
        return;
    }
    // Every list's item data is read before anything changes: a file with
    // one that is not a number is refused whole, the form left as it was.
    std::map<int, int> codes;
    for (const int id : tpl::InterfaceCombos(general_)) {
        const std::optional<int> code = ReadInterfaceCombo(path, id);
        if (!code) {
            // The raw text is read once more only to show the user what the file contains.
            const std::string stored = page::ReadIniString(kInterfaceComboSection, std::to_string(id), path);
            Error(template_page::Printf("错误: 界面数据文件中的列表数据不是有效的数字, 文件未载入: %s",
                                        path + " [COMBO] " + std::to_string(id) + "=" + stored));
            return;
        }
        codes[id] = *code;
    }
    // Comes after the last check that can refuse the file, since from here on the old entries are
    // gone.
    ResetForm();
    for (const int id : tpl::InterfaceTextFields(general_)) {
        const std::string text = ReadInterfaceText(path, id);
        // Form 1 computes from its cells' values: a loaded cell reads as its
        // text, not as the value it showed before.
        if (!general_ && id >= tpl::kSourceColumn && id < tpl::kSourceColumn + 100) Cell(id).SetChangedText(text);
        else SetText(id, text);
    }
    for (const int id : tpl::InterfaceCombos(general_)) {
        page::CDDLComboBox& combo = id == tpl::kGroupsList ? groups_ : id == tpl::kTypeList ? type_ : points_;
        // Drops the choice made by ResetForm first, so a stored code without an entry is not
        // mistaken for that default.
        combo.SetCurSel(-1);
        combo.SelectByCode(codes[id]);
    }
    const int n = ListData(tpl::kPointsList);
    if (general_) {
        // With no point count n is -1; max turns this into 0, so the loop blanks every row and
        // does not start at a negative one.
        for (int i = std::max(n, 0); i < tpl::kRows; ++i) {
            SetText(tpl::kSourceColumn + i, "");
            SetText(tpl::kTheoryColumn + i, "");
        }
        // Needed besides ApplyGroupsAndPoints below, which returns without doing anything if one
        // of the three lists has no selection.
        EnablePointRows(n);
        const int type = ListData(tpl::kTypeList);
        // Selecting by code raises no change notification, so the heading and units are set here
        // as OnVerifyTypeChange would set them.
        if (type == 0 || type == 1) {
            SetText(tpl::kSourceHeading, type == 0 ? "压力源实际值" : "电流源实际值");
            ApplyUnits(type == 0 ? RangeUnit() : "mA");
        }
        ApplyGroupsAndPoints();
        // A missing template is only reported; the loaded values stay in the form.
        if (template_page::FileExists(Text(tpl::kTemplatePath))) ShowTemplateFields();
        else Error(template_page::Printf("错误: 未找到报告单模板%s", Text(tpl::kTemplatePath)));
        return;
    }
    EnablePointRows(n);
    ApplyUnits(RangeUnit());
    ApplyPointCount();
    if (!template_page::FileExists(TemplatePath()))
        Error(template_page::Printf("错误: 未找到报告单模板%s", TemplatePath()));
}

// --- the report document ----------------------------------------------------------------------

std::string CRecordForm::TemplatePath() {
    // The general form takes the path from its read-only field. Form 1 has a fixed file below the
    // program directory, whose name must end in a separator for the two parts to join.
    return general_ ? Text(tpl::kTemplatePath) : programDir_ + template_page::kForm1Template;
}

void CRecordForm::OnChooseTemplate() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, template_page::kTemplateFilter,
                       this);
    dialog.m_ofn.lpstrInitialDir = templateDir_.c_str();
    if (dialog.DoModal() != IDOK) return;
    SetText(tpl::kTemplatePath, dialog.GetPathName());
    ShowTemplateFields();
}

// Shows only those fields whose keyword occurs in the chosen template. If the file is refused or
// cannot be read, the fields keep their present visibility.
void CRecordForm::ShowTemplateFields() {
    const std::string path = Text(tpl::kTemplatePath);
    if (template_page::EndsWithNoCase(path, ".doc")) {
        Error(template_page::Printf("错误: 报告单模板必须是.docx文件: %s", path));
        return;
    }
    const DocxText text = ReadDocxFile(path);
    if (!text.ok) {
        Error(template_page::Printf("错误: 报告单模板无法读取: %s", path));
        return;
    }
    std::vector<std::string> keywords;
    for (const tpl::KeywordField& k : tpl::TemplateKeywordTable()) keywords.emplace_back(k.keyword);
    const std::vector<bool> present = KeywordsPresent(text, keywords);
    // present has one entry per keyword in table order, so the index k also finds the field.
    // Nothing may be skipped when keywords is filled.
    for (std::size_t k = 0; k < present.size(); ++k)
        if (CWnd* w = GetDlgItem(tpl::TemplateKeywordTable()[k].field)) w->ShowWindow(present[k] ? SW_SHOWNORMAL : SW_HIDE);
}

void CRecordForm::OnOutputReport() {
    const std::string path = TemplatePath();
    if (!template_page::FileExists(path)) {
        Error(template_page::Printf("错误: 未找到模板文件: %s", path));
        return;
    }
    WriteReport(path);
}

void CRecordForm::WriteReport(const std::string& templatePath) {
    // A .doc template needs a word processor to read it; there is none.
    if (template_page::EndsWithNoCase(templatePath, ".doc")) {
        Error(template_page::Printf("错误: 报告单模板必须是.docx文件: %s", templatePath));
        return;
    }
    unsigned id;
    {
        const auto lock = host_.Data().Lock();
        // Cut to 24 bits so that the suggested file name has exactly six hexadecimal digits:
        // 0x12AB becomes "0012AB".
        id = static_cast<unsigned>(host_.Data().IdentityBytes[page::kDeviceId].GetInteger()) & 0xFFFFFFu;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%06X", id);
    CFileDialog dialog(FALSE, "docx", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, template_page::kReportFilter, this);
    dialog.m_ofn.lpstrTitle = "保存";
    if (dialog.DoModal() != IDOK) return;
    // Taken from the label on the page, not from the device, so a report on current values says
    // mA.
    const std::string unit = Text(tpl::kUnitLabels[0]);
    std::vector<Replacement> replacements;
    for (const tpl::KeywordField& k : tpl::TemplateKeywordTable()) {
        std::string text = Text(k.field);
        // The unit is added to the text for the report only; the field itself is not changed, so a
        // temperature of 23 stays "23" on the page.
        if (k.field == tpl::kTemperature) text += " degC";
        else if (k.field == tpl::kHumidity) text += " %";
        else if (k.field == tpl::kAllowedError || k.field == tpl::kMeasuredError ||
                 k.field == tpl::kAllowedHysteresis || k.field == tpl::kMeasuredHysteresis)
            text += " " + unit;
        replacements.push_back({k.keyword, std::move(text)});
    }
    replacements.push_back({tpl::kUnitKeyword, unit});
    const std::string failure = FillDocx(templatePath, replacements, dialog.GetPathName());
    // An empty string means the report was written.
    if (failure.empty()) return;
    // The cause is found by trying the template again: if it is missing or unreadable it is named,
    // otherwise the output file is.
    if (!template_page::FileExists(templatePath) || !ReadDocxFile(templatePath).ok)
        Error(template_page::Printf("错误: 报告单模板无法读取: %s", templatePath));
    else   // the page's text, then why the system refused the file
        Error(page::WithFileFailureReason(template_page::Printf("错误: 报告单无法写入: %s", dialog.GetPathName()),
                                          page::FixedLanguage::Chinese, page::LastSaveError()));
}

HBRUSH CRecordForm::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    if (id == tpl::kConclusion) {
        const std::string text = wnd->GetWindowText();
        // Colours are given as blue, green, red from the high byte down, so 0x0000FF is red for a
        // failed verdict and 0x00FF00 is green for a passed one. An empty or other text stays
        // black.
        dc->SetTextColor(text == "不合格" ? 0x0000FF : text == "合格" ? 0x00FF00 : 0);
        return nullptr;
    }
    // Read-only and disabled edits also ask for their colour as CTLCOLOR_STATIC, so the id band is
    // what limits the page colour to labels. It takes in Builder's labels from 9300 and the fixed
    // ones numbered 91xx.
    if (ctlColor == CTLCOLOR_STATIC && (id == tpl::kSourceHeading || (id >= 9090 && id < 9500))) {
        // 0xFF0000 is blue in this byte order.
        if (general_ && (id == tpl::kConclusionSentence || id == tpl::kNote)) dc->SetTextColor(0xFF0000);
        dc->SetBkColor(template_page::kPageColor);
        return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    }
    return nullptr;
}

// --- registration -----------------------------------------------------------------------------

TemplatePage::TemplatePage() {
    // Static because the dialog keeps a reference to it: the data must outlive this constructor
    // and any page made from the registration.
    static PrintInfoData data;
    page::RegisterJobPage<CMainDialog>(data);
}

}  // namespace printinfo
