/*
 * Runs the two-point page: buttons start jobs or a collection, jobs fill a PointsView, and
 * OnJobDone shows it. RunPageTask touches no controls; it leaves its view in pending_ under the
 * mutex, and the job's end takes it out. A write is checked and confirmed before its values go
 * into values_, which the job then reads. Collecting opens a modal dialog that may outlast the
 * page, so it is guarded by a pointer for aborting and a shared flag for survival.
 */
#include "linearisation/linearisation_dlg.h"

#include "common/ddl_controls.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/typed_value.h"
#include "common/value_format.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace linearisation {

namespace {

constexpr const char* kPageId = "LinearisationPage01";
constexpr const char* kError = "错误";
constexpr const char* kNote = "提示";
// The page's own text for an empty point value, in the program's language.
constexpr const char* kEmptyKey = "err_calibration_data_empty";
constexpr const char* kConfirmText = "提示: 原有数据将会被清除, 是否要写入温度两点线性化数据?";
constexpr const char* kCollectFirstText = "提示: 请先输入标定值数据!";
constexpr int kShownDecimals = 3;

// The order is that of PointInput. CheckPoints reports a refused edit by its index here and
// FieldName turns that index into labels, so all three must agree.
constexpr int kValueEdits[] = {kCollectedLow, kCollectedHigh, kCalibrationLow, kCalibrationHigh};

}  // namespace

BEGIN_MESSAGE_MAP(CMainWindowDlg, trimkit::CTrimPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CMainWindowDlg::OnButton)
END_MESSAGE_MAP()

CMainWindowDlg::CMainWindowDlg()
    : CTrimPageDlg(PageTemplate(), trimkit::TrimPageIds{kTitle, kTopLine, kEnterFailedNote, kReEnterButton}, kPageId) {
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    SetValueEditCursor(kValueCursor, {std::begin(kValueEdits), std::end(kValueEdits)});
}

CMainWindowDlg::~CMainWindowDlg() { *alive_ = false; }

// The cast holds because LinearisationPage registers this dialog with a LinearisationData.
LinearisationData& CMainWindowDlg::PageData() const { return static_cast<LinearisationData&>(Data()); }

BOOL CMainWindowDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    // The general font is set first. The larger one for the four value edits must follow, or it
    // would be overwritten.
    SetControlFonts();
    if (CFont* large = page::GetLangFont(Link(), 16))
        for (const int id : kValueEdits)
            if (CWnd* w = GetDlgItem(id)) w->SetFont(large, TRUE);
    SetControlTexts({{kEnterFailedNote, "enter_failed", false}, {kReEnterButton, "resend", false}});
    return TRUE;
}

BOOL CMainWindowDlg::DestroyWindow() {
    // Collect records its dialog in this class's own collecting_, separate from the base's, so it
    // has to be aborted here.
    if (collecting_ != nullptr) collecting_->Abort();
    return CTrimPageDlg::DestroyWindow();
}

int CMainWindowDlg::RunPageTask(int taskId) {
    PointsView view;
    int result = 0;
    switch (taskId) {
    case kTaskEnter:
        result = ReadPoints(PageData(), Link(), ReadMode::Missing, view);
        // Only the enter task decides whether the page or the enter-failure note is shown; after a
        // read or write showPage stays empty and the controls stay as they are.
        view.showPage = result == 1;
        break;
    case kTaskRead: result = ReadPoints(PageData(), Link(), ReadMode::All, view); break;
    case kTaskWrite: result = WritePoints(PageData(), Link(), values_, view); break;
    default: return 0;
    }
    std::lock_guard hold(viewMutex_);
    pending_ = view;
    return result;
}

void CMainWindowDlg::OnJobDone(int taskId, LPARAM result) {
    PointsView view;
    {
        std::lock_guard hold(viewMutex_);
        // The swap leaves a default view behind, so an old result is not shown again.
        std::swap(view, pending_);
    }
    // An enter job that never started left no view, so the page is switched to its enter-failure
    // state here.
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    Show(view);
    Invalidate();
    // The box comes last, with the mutex released and the page already updated.
    if (view.failed) page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONERROR);
}

void CMainWindowDlg::Show(const PointsView& view) {
    if (view.showPage) ShowPageControls(*view.showPage);
    // After a failed run the edits keep their contents, and the controls below keep their enabled
    // state.
    if (!view.showPoints) return;
    for (int p = 0; p < kPoints; ++p) {
        if (page::CDDLEdit* e = Edit(Point(p).collected)) e->SetFloat(FALSE, kShownDecimals, view.collected[p]);
        if (page::CDDLEdit* e = Edit(Point(p).calibration)) e->SetFloat(FALSE, kShownDecimals, view.calibration[p]);
    }
    // A write-protected instrument can still be read and collected from.
    for (const int id : {kWriteButton, kCollectedLow, kCollectedHigh, kCalibrationLow, kCalibrationHigh})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(view.writeAllowed ? TRUE : FALSE);
}

// The message map sends clicks from every id from 1 to 0xFFFF here, so unknown ids have to be
// ignored.
void CMainWindowDlg::OnButton(UINT id) {
    switch (static_cast<int>(id)) {
    case kReadButton: StartPageJob(kTaskRead); break;
    case kWriteButton: StartWrite(); break;
    case kReEnterButton: StartPageJob(kTaskEnter); break;
    case kCollectLow: Collect(0); break;
    case kCollectHigh: Collect(1); break;
    default: break;
    }
}

void CMainWindowDlg::StartWrite() {
    if (Job().IsBusy()) return;
    PointInput in;
    // An edit without an object leaves its text empty, which CheckPoints then refuses as an empty
    // value.
    for (std::size_t i = 0; i < std::size(kValueEdits); ++i)
        if (page::CDDLEdit* e = Edit(kValueEdits[i])) {
            in.text[i] = e->GetWindowText();
            in.value[i] = e->ReadTyped();
        }
    PointValues values;
    if (const std::optional<WriteRefusal> refusal = CheckPoints(in, values)) {
        const std::string text =
            refusal->Empty() ? Link().GetLangText(kEmptyKey) : page::RefusalText(Link(), refusal->refused, FieldName(refusal->edit));
        ::MessageBox(GetSafeHwnd(), text, kError, MB_ICONERROR);
        return;
    }
    if (::MessageBox(GetSafeHwnd(), kConfirmText, kNote, MB_ICONWARNING | MB_YESNO) != IDYES) return;
    // Set only after the user has agreed, and before the job that reads it starts.
    values_ = values;
    StartPageJob(kTaskWrite);
}

// An edit's name as the page labels it: its point's label, then its
// column's, e.g. "高点 标定值(ohm)".
std::string CMainWindowDlg::FieldName(std::size_t edit) const {
    // Odd indexes are the high point and indexes from 2 up the calibration column, so 3 is the
    // high calibration value.
    const bool high = edit == 1 || edit == 3;
    const bool calibration = edit >= 2;
    return page::FieldNameOfLabel(GetDlgItemText(high ? kHighLabel : kLowLabel)) + " " +
           page::FieldNameOfLabel(GetDlgItemText(calibration ? kCalibrationHeader : kCollectedHeader));
}

// The point's calibration value must be entered before its resistance can be collected. Nothing
// opens while a job or another collection runs.
void CMainWindowDlg::Collect(int point) {
    if (Job().IsBusy() || collecting_ != nullptr) return;
    page::CDDLEdit* calibration = Edit(Point(point).calibration);
    if (calibration == nullptr || calibration->IsTextEmpty()) {
        ::MessageBox(GetSafeHwnd(), kCollectFirstText, kNote, MB_ICONWARNING);
        return;
    }
    page::CCollectDialog dialog(CollectSpec(), Link(), ResistancePoll(PageData()), this);
    // This copy of the flag survives the page. It is tested straight after DoModal, before any
    // member is used.
    const std::shared_ptr<bool> alive = alive_;
    collecting_ = &dialog;
    const std::intptr_t answer = dialog.DoModal();
    if (!*alive) return;   // the page went away while the dialog was open
    collecting_ = nullptr;
    // A cancelled dialog, or one without a value, leaves the collected edit unchanged.
    if (answer != IDOK || !dialog.Value()) return;
    if (page::CDDLEdit* collected = Edit(Point(point).collected))
        collected->SetFloat(TRUE, page::kAutoDecimals, *dialog.Value());
}

LinearisationPage::LinearisationPage() {
    // Static, because the decoders and the registered page go on using the data after this
    // constructor returns.
    static LinearisationData data;
    InstallDecoders(data);
    page::RegisterPage<CMainWindowDlg>(data);
}

}  // namespace linearisation
