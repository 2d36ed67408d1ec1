/*
 * Runs the review page: its buttons start page jobs, and RunPageTask reads the device or saves a
 * report and then has the outcome shown on the UI thread. The deliverable supplies the rows, the
 * layout, the display function and the report, so one dialog class serves different pages. Three
 * lists of control numbers decide which controls are shown, given a font or coloured. ReviewPage
 * registers the dialog together with the device data it works on.
 */
#include "review/review_dlg.h"

#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "review/report.h"

#include "platform/text_key.h"
#include "platform/ui/app.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <map>

namespace review {

namespace review_dlg {

using page::kPageColor;

// The dictionary key of each label.
const char* LabelKey(int label) {
    // Built on the first call and kept for later ones.
    static const std::map<int, const char*> keys{
        {21023, TEXT_KEY("identification")},     {21024, TEXT_KEY("device_type")},
        {21025, TEXT_KEY("universal_revision")}, {21026, TEXT_KEY("transmitter_revision")},
        {21027, TEXT_KEY("hardware_revision")},  {21028, TEXT_KEY("message")},
        {21029, TEXT_KEY("tag")},                {21030, TEXT_KEY("descriptor")},
        {21031, TEXT_KEY("final_assembly_number")}, {21032, TEXT_KEY("date")},
        {21033, TEXT_KEY("sensor_serial_number")}, {21034, TEXT_KEY("snsr_range")},
        {21035, TEXT_KEY("pv_range")},           {21036, TEXT_KEY("pv_damp")},
        {21037, TEXT_KEY("write_protected_state")}, {21038, TEXT_KEY("linearization_state")},
        {21039, TEXT_KEY("temp_cali_state")},    {21040, TEXT_KEY("user_trim_state")},
        {21041, TEXT_KEY("hig_low_trim_state")}, {21042, TEXT_KEY("zero_trim_state")},
    };
    const auto it = keys.find(label);
    // Null for an unknown label, which the caller takes as "leave the template's text".
    return it == keys.end() ? nullptr : it->second;
}

}  // namespace review_dlg

BEGIN_MESSAGE_MAP(CReviewDialog, page::CPageDlg)
    ON_BN_CLICKED(kSaveToPc, &CReviewDialog::OnSaveToPc)
    // The re-enter button under each number a layout gives it; a page's
    // template holds one of them.
    ON_BN_CLICKED(kReEnter, &CReviewDialog::OnReEnter)
    ON_BN_CLICKED(kReEnter06, &CReviewDialog::OnReEnter)
    ON_BN_CLICKED(kReEnter07, &CReviewDialog::OnReEnter)
    ON_BN_CLICKED(kReadDevice, &CReviewDialog::OnReadDevice)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CReviewDialog::CReviewDialog(const Deliverable& deliverable)
    : CPageDlg(TemplateOf(deliverable), page::WM_JOB_DONE_SECOND), deliverable_(deliverable) {
    // Kept as a member because OnCtlColor hands it out for as long as the window is painted.
    pageBrush_.CreateSolidBrush(review_dlg::kPageColor);
    SetPageIdBox(deliverable_.pageId, deliverable_.pageIdCaption);
}

CReviewDialog::~CReviewDialog() = default;

// The controls that belong to a successful read. The title, the note and the re-enter button are
// left out, as they have to be usable when the read failed.
std::vector<int> CReviewDialog::PageList() const {
    std::vector<int> ids;
    for (const int label : deliverable_.layout.rowLabels) {
        ids.push_back(label);
        ids.push_back(ValueOf(label));
    }
    ids.push_back(kRuleMiddle);
    ids.push_back(kSaveToPc);
    // A button position of 0 means that this page has no read button.
    if (deliverable_.readButtonX != 0) ids.push_back(kReadDevice);
    return ids;
}

// Wider than PageList: it adds the title, the note and the re-enter button, which need the font as
// well.
std::vector<int> CReviewDialog::FontList() const {
    std::vector<int> ids{kTitle};
    for (const int label : deliverable_.layout.rowLabels) {
        ids.push_back(ValueOf(label));
        ids.push_back(label);
    }
    ids.insert(ids.end(), {kSaveToPc, deliverable_.layout.noteId, deliverable_.layout.reEnterId});
    if (deliverable_.readButtonX != 0) ids.push_back(kReadDevice);
    return ids;
}

std::vector<int> CReviewDialog::ColouredList() const {
    std::vector<int> ids{kTitle, deliverable_.layout.noteId};
    for (const int label : deliverable_.layout.rowLabels) {
        ids.push_back(ValueOf(label));
        ids.push_back(label);
    }
    return ids;
}

BOOL CReviewDialog::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = deliverable_.fixedTexts ? page::GetChineseFont(14) : page::GetLangFontSet(link);
    // A template may lack some of the listed controls; those are passed over.
    for (const int id : FontList())
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    // With fixed texts the template's own captions stay, so no dictionary lookup follows.
    if (deliverable_.fixedTexts) return TRUE;
    for (const int label : deliverable_.layout.rowLabels) {
        const char* key = review_dlg::LabelKey(label);
        // An override replaces the standard key; if a label is listed twice, the last entry wins.
        for (const LabelOverride& o : deliverable_.labels)
            if (o.label == label) key = o.key;
        if (key != nullptr) page::SetDlgItemLangText(link, *this, label, key, page::LookupMode::AppendColon);
    }
    // Comes after the loop, so these two captions replace what the loop has set for the same
    // labels.
    if (deliverable_.revisionLabelKeys) {
        page::SetDlgItemLangText(link, *this, kLabelEmbeddedRevision, TEXT_KEY("embed_soft_ver"),
                                 page::LookupMode::AppendColon);
        page::SetDlgItemLangText(link, *this, kLabelSoftwareRevision, TEXT_KEY("soft_ver"), page::LookupMode::AppendColon);
    }
    page::SetDlgItemLangText(link, *this, kSaveToPc, "save_to_pc");
    page::SetDlgItemLangText(link, *this, deliverable_.layout.noteId, "enter_failed");
    page::SetDlgItemLangText(link, *this, deliverable_.layout.reEnterId, "resend");
    return TRUE;
}

void CReviewDialog::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

void CReviewDialog::OnSaveToPc() { StartPageJob(kTaskSaveReport); }

void CReviewDialog::OnReEnter() { StartPageJob(kTaskEnter); }

void CReviewDialog::OnReadDevice() { StartPageJob(kTaskFullRead); }

// Used for failed reads; a failed report shows its boxes through the hooks in SaveReport.
void CReviewDialog::ShowFailure(FailureDisplay display) {
    switch (display) {
    case FailureDisplay::DictionaryBox:
        page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"),
                             MB_ICONERROR);
        break;
    case FailureDisplay::ChineseBox:
        page::ShowFailureBox(Link(), GetSafeHwnd(), kChineseSendFailed, kChineseError, MB_ICONERROR);
        break;
    case FailureDisplay::None: break;
    }
}

// Carries out one job. Since it does not run on the UI thread, whatever touches a dialog or
// control is handed over with RunOnUiThread.
int CReviewDialog::RunPageTask(int taskId) {
    int result = 1;
    switch (taskId) {
    case kTaskEnter:
    case kTaskFullRead:
        // Entering the page reads only what is still unread, while the read button asks for the
        // values again.
        result = ReadDeviceData(deliverable_, Data(), Link(), taskId == kTaskFullRead ? kReadAll : kReadUnread,
                                [this](FailureDisplay display) { ShowFailure(display); });
        break;
    // The report's own result is not taken over: result stays 1, also when the user cancels the
    // file dialog.
    case kTaskSaveReport: SaveReport(); break;
    default: break;
    }
    // The display runs now, on the UI thread, while the page is still busy;
    // a page that is closing shows nothing more.  Its note tells this job's
    // outcome, taken first.
    KeepJobOutcome(result);
    // taskId and result are captured by value, so the display does not depend on this function's
    // variables.
    if (Job().IsBusy()) RunOnUiThread([this, taskId, result] { ShowResult(taskId, result); });
    return result;
}

int CReviewDialog::SaveReport() {
    // A page without a report has nothing to save and counts as done.
    if (deliverable_.report == nullptr) return 1;
    ReportHooks hooks;
    hooks.chooseFile = [this](const std::string& defaultName) -> std::optional<std::string> {
        std::optional<std::string> chosen;
        // chosen is captured by reference and read right after the call, so this relies on
        // RunOnUiThread returning only once the dialog is closed. It stays empty on cancel, and
        // SaveReport then ends before it opens a file.
        RunOnUiThread([&] {
            // FALSE makes this a save dialog, and the overwrite prompt has the user confirm before
            // an existing file is replaced.
            CFileDialog dialog(FALSE, "inf", defaultName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               "(*.inf)|*.inf|", this);
            dialog.m_ofn.lpstrTitle = deliverable_.report->saveTitle;
            if (dialog.DoModal() == IDOK) chosen = dialog.GetPathName();
        });
        return chosen;
    };
    hooks.showFailure = [this](const std::string& text, const std::string& caption) {
        ::MessageBox(GetSafeHwnd(), text, caption, MB_ICONERROR);
    };
    // Once the job is no longer busy, as when the page closes, the report stops before its next
    // command.
    hooks.keepGoing = [this] { return Job().IsBusy(); };
    return review::SaveReport(*deliverable_.report, deliverable_.failure, Data(), Link(), hooks);
}

// Entering switches between the page's controls and the failure note. A failed full read changes
// neither controls nor values, so the earlier ones stay in view; a saved report only causes a
// repaint.
void CReviewDialog::ShowResult(int taskId, int result) {
    if (taskId == kTaskEnter) {
        ShowPageControls(result == 1);
        if (result == 1) ShowDeviceData();
    } else if (taskId == kTaskFullRead && result == 1) {
        ShowDeviceData();
    }
    RepaintControls();
}

void CReviewDialog::ShowDeviceData() {
    DisplayContext ctx;
    page::HostLink& link = Link();
    // This lambda and the next capture locals by reference, so ctx must not be kept beyond this
    // function.
    ctx.text = [&link](std::string_view key) { return link.GetLangText(key); };
    const std::string ini = page::GetProgramDir() + "config.ini";
    ctx.deviceName = [&ini](const std::string& key) { return page::ReadIniString("DEVICE", key, ini); };
    DisplayTexts texts;
    {
        // The lock covers only the making of the texts. The controls are filled after it is
        // released, so window messages are not handled while the data is locked.
        const auto lock = Data().Lock();
        texts = deliverable_.display(Data(), ctx);
    }
    for (const auto& [id, text] : texts) SetDlgItemText(id, text);
}

// Hands both groups to the shared helper: true stands for a page that was read, false for one
// whose read failed.
void CReviewDialog::ShowPageControls(bool show) {
    const std::vector<int> working = PageList();
    const page::EnterFailureControls failure{.topRule = kRuleTop, .note = deliverable_.layout.noteId,
                                             .reEnterButton = deliverable_.layout.reEnterId};
    page::ShowPageControls(*this, working, failure, show);
}

void CReviewDialog::RepaintControls() {
    // Invalidate only marks the controls, with their background to be erased; the painting follows
    // with the next paint messages.
    for (const int id : PageList())
        if (CWnd* w = GetDlgItem(id)) w->Invalidate(TRUE);
}

// Called as controls are about to be painted; the colour list is built anew for each call.
HBRUSH CReviewDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, ColouredList(), deliverable_.layout.noteId, pageBrush_);
}

ReviewPage::ReviewPage(const Deliverable& deliverable, page::CDeviceData& data) {
    page::PageRegistration registration;
    // The deliverable is captured by reference and the data kept as a pointer, so both must
    // outlive the registration.
    registration.createDialog = [&deliverable] { return std::make_unique<CReviewDialog>(deliverable); };
    registration.data = &data;
    // Leaving waits for the running job. Messages are pumped meanwhile, because the job may itself
    // be waiting for the UI thread in RunOnUiThread.
    registration.onLeave = [](page::CPageDlg& dlg) { dlg.Job().WaitUntilDone(PumpMessages); };
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace review
