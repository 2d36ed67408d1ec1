#include "common/page_dlg.h"

#include "common/device_data.h"
#include "common/host_link.h"
#include "common/page_module.h"

#include "platform/checked_format.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace page {

namespace {
constexpr COLORREF kPageBackground = 0xF0F0F0;
constexpr int kDoubleClicksForPageId = 3;
}

BEGIN_MESSAGE_MAP(CPageDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CPageDlg::CPageDlg(const DialogTemplate& dialogTemplate, UINT jobDoneMessage)
    : template_(dialogTemplate),
      jobDoneMessage_(jobDoneMessage),
      job_([this](int taskId, int result) { PostJobDone(taskId, result); }) {}

CPageDlg::~CPageDlg() {
    // A derived page's RunPageTask is gone by now: the page must have been
    // shut down already (DestroyWindow does it); this is the last guard.
    job_.Shutdown(PumpMessages);
}

BOOL CPageDlg::CreatePage(CWnd* parent) {
    DialogTemplate hidden = template_;
    hidden.style = (hidden.style & ~(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
    hiddenTemplate_ = std::move(hidden);
    return Create(hiddenTemplate_, parent);
}

void CPageDlg::PostJobDone(int taskId, LPARAM result) {
    // Through the handle: once the window is gone the message is dropped.
    ::PostMessage(GetSafeHwnd(), jobDoneMessage_, static_cast<WPARAM>(taskId), result);
}

JobStart CPageDlg::StartPageJob(int taskId) {
    const JobStart start = job_.Start(taskId, [this](int task) {
        Link().ForgetLastCommand();
        const int result = RunPageTask(task);
        KeepJobOutcome(result);
        return result;
    });
    // Both a started job and one that could not start post their end.
    if (start != JobStart::Busy) ++jobsStarted_;
    if (start == JobStart::Failed) PostJobDone(taskId, kJobNotStarted);
    return start;
}

int CPageDlg::StartPageTask() {
    StartPageJob(EnterTaskId());
    return 1;
}

void CPageDlg::StopPageTask() { page::StopPageTask(job_, Link(), PumpMessages); }

void CPageDlg::ShutdownJob() { job_.Shutdown(PumpMessages); }

void CPageDlg::KeepJobOutcome(int result) {
    // Read before another of the page's commands can change the status.
    const CommandOutcome outcome = OutcomeOf(Link(), result);
    std::lock_guard hold(outcomeMutex_);
    lastJobOutcome_ = outcome;
}

CommandOutcome CPageDlg::LastJobOutcome() const {
    std::lock_guard hold(outcomeMutex_);
    return lastJobOutcome_;
}

void CPageDlg::SetEnterWrites(std::vector<int> commands) { enterWrites_ = std::move(commands); }

std::string CPageDlg::ReEnterButtonText(int buttonId) {
    std::string text;
    if (CWnd* button = GetDlgItem(buttonId)) text = button->GetWindowText();
    // A mnemonic's ampersand is not drawn.
    std::erase(text, '&');
    return text.empty() ? Link().GetLangText("resend") : text;
}

void CPageDlg::TellEnterFailure(int noteId, int reEnterButtonId) {
    CWnd* note = GetDlgItem(noteId);
    if (note == nullptr) return;
    const std::string shown = note->GetWindowText();
    const auto told = toldRefusals_.find(noteId);
    // What the note says unless this base told a refusal there: the page's
    // own text (which a page may have set itself for this failure).
    const std::string own = told != toldRefusals_.end() && shown == told->second.told ? told->second.own : shown;
    const CommandOutcome outcome = LastJobOutcome();
    // The instrument answered: a refusal by its code's text, a reply too
    // short for the page by its command.  Checking the cable would not help.
    // The note names the button as the page shows it, whatever its language.
    const std::string button = ReEnterButtonText(reEnterButtonId);
    std::string text;
    const auto tell = [&](std::string_view key, std::span<const korvane::FormatArg> args) {
        const std::string format = Link().GetLangText(key);
        if (korvane::FormatMatches(format, args)) text = korvane::CheckedFormat(format, args);
    };
    if (outcome.kind == CommandOutcome::Kind::Refused) {
        const std::string reason = OutcomeReason(Link(), outcome);
        // A write the enter read makes (a repair) is named as the write it was.
        if (std::find(enterWrites_.begin(), enterWrites_.end(), outcome.command) != enterWrites_.end()) {
            const korvane::FormatArg args[] = {outcome.command, std::string_view(reason), int{outcome.responseCode},
                                               std::string_view(button)};
            tell("enter_write_refused", args);
        } else {
            const korvane::FormatArg args[] = {std::string_view(reason), std::string_view(button)};
            tell("enter_refused", args);
        }
    } else if (outcome.kind == CommandOutcome::Kind::LineFailed && outcome.tooShort && outcome.command >= 0) {
        const korvane::FormatArg args[] = {outcome.command, std::string_view(button)};
        tell("enter_short_reply", args);
    }
    if (!text.empty()) {
        toldRefusals_[noteId] = {own, text};
        note->SetWindowText(text);
        return;
    }
    toldRefusals_.erase(noteId);
    if (shown != own) note->SetWindowText(own);
}

HostLink& CPageDlg::Link() const { return PageModule::Instance().Link(); }
CDeviceData& CPageDlg::Data() const { return PageModule::Instance().Data(); }

BOOL CPageDlg::DestroyWindow() {
    ShutdownJob();
    return CDialog::DestroyWindow();
}

BOOL CPageDlg::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_RETURN) {
            OnEnterKey();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

bool EnterPressesWrite(int focusedControl, bool writeEnabled, const std::vector<int>& edits) {
    return writeEnabled && std::find(edits.begin(), edits.end(), focusedControl) != edits.end();
}

void CPageDlg::PressWriteOnEnter(int writeId, const std::vector<int>& edits) {
    CWnd* focus = CWnd::GetFocus();
    CWnd* write = GetDlgItem(writeId);
    if (focus == nullptr || write == nullptr) return;
    if (EnterPressesWrite(focus->GetDlgCtrlID(), write->IsWindowEnabled() != 0, edits))
        SendMessage(WM_COMMAND, MAKEWPARAM(writeId, BN_CLICKED), 0);
}

LRESULT CPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAGE_ENTER) {
        const auto* title = reinterpret_cast<const char*>(wParam);
        PageEnterHandler(title != nullptr ? std::string(title) : std::string());
        return 0;
    }
    if (message == jobDoneMessage_) {
        OnJobDone(static_cast<int>(wParam), lParam);
        ++jobEndsServed_;
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPageDlg::SetValueEditCursor(UINT cursorId, std::vector<int> edits) {
    valueEditCursor_ = cursorId;
    valueEdits_ = std::move(edits);
}

void CPageDlg::SetPageIdBox(std::string text, std::string caption) {
    pageIdText_ = std::move(text);
    pageIdCaption_ = std::move(caption);
}

HCURSOR CPageDlg::ValueEditCursor(int controlId) const {
    if (valueEditCursor_ == 0 || std::find(valueEdits_.begin(), valueEdits_.end(), controlId) == valueEdits_.end())
        return nullptr;
    // The page's own image first; a standard cursor id otherwise.
    if (HCURSOR own = ::LoadCursor(PageModule::Instance().App().m_hInstance, valueEditCursor_)) return own;
    return ::LoadCursor(nullptr, valueEditCursor_);
}

BOOL CPageDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (Link().GetBusyState() == plugin::kBusy) {
        ::SetCursor(LoadStandardCursor(IDC_WAIT));
        return TRUE;
    }
    if (wnd != nullptr && wnd != this) {
        if (HCURSOR cursor = ValueEditCursor(wnd->GetDlgCtrlID())) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CPageDlg::OnRButtonDblClk(UINT flags, CPoint point) {
    if (!pageIdText_.empty() && ++rightDoubleClicks_ >= kDoubleClicksForPageId) {
        rightDoubleClicks_ = 0;
        ::MessageBox(GetSafeHwnd(), pageIdText_, pageIdCaption_, MB_ICONEXCLAMATION);
    }
    CDialog::OnRButtonDblClk(flags, point);
}

void CPageDlg::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
}

}  // namespace page
