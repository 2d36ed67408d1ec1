/*
 * Polls an instrument on a background thread and shows the readings in a modal dialog until the
 * user accepts or cancels. CollectLoop stores each result under its mutex and calls a hook that
 * posts a message, so window work stays on the dialog's thread, where OnCollectResult fetches the
 * latest reading. OK and Cancel only ask the loop to stop; its last message then closes the dialog
 * through OnCollectEnded. The value kept is the last good reading, taken after the thread is
 * joined.
 */
#include "common/collect_dialog.h"

#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "common/str_printf.h"
#include "common/hart_item.h"
#include "common/value_format.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <chrono>

namespace page {

namespace {

// COLORREF holds red in the low byte, so this is pure red.
constexpr COLORREF kErrorTextColor = 0x0000FF;
constexpr std::uint8_t kTriesAfterCollecting = 3;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// ---------------------------------------------------------------- the loop

CollectLoop::CollectLoop(HostLink& link, CollectPoll poll, Hooks hooks, int tries, int closingPauseMs, int paceMs)
    : link_(link),
      poll_(std::move(poll)),
      hooks_(std::move(hooks)),
      tries_(tries),
      closingPauseMs_(closingPauseMs),
      paceMs_(paceMs) {}

// Stop has to come before Join, or Join would wait for a loop nobody ends. Destroying a
// std::thread that is still joinable would end the program.
CollectLoop::~CollectLoop() {
    Stop();
    Join();
}

bool CollectLoop::Start() {
    {
        std::lock_guard hold(mutex_);
        // A thread that has finished but was not joined also blocks a new start, so Join has to
        // come between two runs.
        if (run_ || thread_.joinable()) return false;
        // Set before the thread exists; otherwise Run could find it false and leave after one
        // pass.
        run_ = true;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        std::lock_guard hold(mutex_);
        // Taken back, so Running tells the truth and Start can be tried again.
        run_ = false;
        return false;
    }
    return true;
}

// Only asks: a poll under way runs to its end first. The flag changes under the mutex, so the
// waiting thread cannot miss the wake-up between its test and its sleep.
void CollectLoop::Stop() {
    {
        std::lock_guard hold(mutex_);
        run_ = false;
    }
    stopped_.notify_all();
}

void CollectLoop::Join() {
    // A thread cannot join itself, so a call from one of the hooks does nothing here.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool CollectLoop::Running() const {
    std::lock_guard hold(mutex_);
    return run_;
}

CollectReading CollectLoop::Last() const {
    std::lock_guard hold(mutex_);
    return last_;
}

std::optional<float> CollectLoop::LastGood() const {
    std::lock_guard hold(mutex_);
    return lastGood_;
}

std::optional<CollectReading> CollectLoop::LastGoodReading() const {
    std::lock_guard hold(mutex_);
    return lastGoodReading_;
}

int CollectLoop::Passes() const {
    std::lock_guard hold(mutex_);
    return passes_;
}

void CollectLoop::Run() {
    // With tries_ at zero or below the host's retry count is left alone, both here and after the
    // loop.
    if (tries_ > 0) link_.SetRetryCount(static_cast<std::uint8_t>(tries_));
    const auto pace = std::chrono::milliseconds(hart::ScaledPagePause(paceMs_));
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        // Polled with the mutex free, so Stop and the getters do not wait for the instrument.
        const CollectReading reading = poll_ ? poll_(link_) : CollectReading{};
        {
            std::lock_guard hold(mutex_);
            last_ = reading;
            // A failed pass replaces last_ but leaves the last good value and reading standing.
            if (reading.ok) lastGood_ = reading.value;
            if (reading.ok) lastGoodReading_ = reading;
            ++passes_;
        }
        // Called with the mutex free, as the receiver may ask for Last, which locks it.
        if (hooks_.reading) hooks_.reading(reading.ok);
        // The pace counts from the start of the pass: at 1000 ms, a poll of 300 ms leaves a wait
        // of 700, and one of 1200 leaves none. The flag is tested only after a pass, so at least
        // one runs even when Stop comes early.
        std::unique_lock hold(mutex_);
        // A good reading, once shown, holds the next pass back to the pace; a
        // failed one is tried again at once.  Stop ends the wait.
        if (reading.ok && pace.count() > 0) stopped_.wait_until(hold, began + pace, [this] { return !run_; });
        if (!run_) break;
    }
    if (tries_ > 0) link_.SetRetryCount(kTriesAfterCollecting);
    // The instrument gets a moment after the last command before the page
    // sends its next one.
    hart::PagePause(closingPauseMs_);
    // The last thing the thread does: the dialog joins it on this message, so work added after it
    // would hold up the window.
    if (hooks_.ended) hooks_.ended();
}

// -------------------------------------------------------------- the dialog

BEGIN_MESSAGE_MAP(CCollectDialog, CDialog)
    ON_MESSAGE(WM_COLLECT_RESULT, &CCollectDialog::OnCollectResult)
    ON_MESSAGE(WM_COLLECT_ENDED, &CCollectDialog::OnCollectEnded)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CCollectDialog::OnButton)
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CCollectDialog::CCollectDialog(const CollectDialogSpec& spec, HostLink& link, CollectPoll poll, CWnd* parent)
    : CDialog(spec.dialog, parent), spec_(spec), link_(link) {
    // The dialog works from its own copy: the page that opened it may go
    // while readings it posted are still queued.
    m_template = &spec_.dialog;
    pageBrush_.CreateSolidBrush(kPageColor);
    CreatePageFonts();
    CollectLoop::Hooks hooks;
    // The loop talks to the window only by posting; a window already gone
    // refuses the post.
    hooks.reading = [this](bool ok) { ::PostMessage(GetSafeHwnd(), WM_COLLECT_RESULT, ok ? 1 : 0, 0); };
    hooks.ended = [this] { ::PostMessage(GetSafeHwnd(), WM_COLLECT_ENDED, 0, 0); };
    loop_ = std::make_unique<CollectLoop>(link_, std::move(poll), std::move(hooks), spec.tries, spec.closingPauseMs,
                                          spec.paceMs);
}

// The hooks use this dialog, so the thread must be gone before the members are destroyed.
CCollectDialog::~CCollectDialog() {
    loop_->Stop();
    loop_->Join();
    if (busyHeld_) link_.EndBusy();
}

std::intptr_t CCollectDialog::DoModal() {
    const std::intptr_t result = CDialog::DoModal();
    // However the dialog ended, no loop outlives it.
    loop_->Stop();
    loop_->Join();
    if (busyHeld_) {
        // Cleared along with the release, so the destructor does not end the busy state a second
        // time.
        busyHeld_ = false;
        link_.EndBusy();
    }
    return result;
}

BOOL CCollectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (spec_.captionKey != nullptr) SetWindowText(link_.GetLangText(spec_.captionKey));
    CFont* normal = spec_.chineseFont ? GetChineseFont(-1) : GetLangFont(link_, -1);
    CFont* large = spec_.chineseFont ? GetChineseFont(16) : GetLangFont(link_, 16);
    for (const ControlTemplate& c : spec_.dialog.controls) {
        CWnd* w = GetDlgItem(c.id);
        if (w == nullptr) continue;
        CFont* font = Contains(spec_.valueFont16, c.id) ? large : normal;
        if (font != nullptr) w->SetFont(font, TRUE);
    }
    for (const CollectDialogSpec::Text& t : spec_.texts)
        SetDlgItemLangText(link_, *this, t.id, t.key, t.colon ? LookupMode::AppendColon : LookupMode::Plain);
    // The unit the page knows shows from the start, also while the
    // instrument stays silent.
    if (!unit_.empty()) ShowText(spec_.unitId, unit_);
    // OK stays disabled until a good reading arrives.
    if (CWnd* ok = GetDlgItem(spec_.okId)) ok->EnableWindow(FALSE);
    if (spec_.errorLineId != 0)
        if (CWnd* line = GetDlgItem(spec_.errorLineId)) line->ShowWindow(SW_HIDE);
    if (!loop_->Start()) {
        // No thread, no reading: the dialog can only be cancelled.
        if (spec_.errorLineId != 0)
            if (CWnd* line = GetDlgItem(spec_.errorLineId)) line->ShowWindow(SW_SHOWNORMAL);
        ::PostMessage(GetSafeHwnd(), WM_COLLECT_ENDED, 0, 0);
        // The message posted above is handled only after this method returns, so it finds these
        // values set. OnCollectEnded then closes the dialog as cancelled, and stopping_ keeps a
        // press in between from taking the busy state.
        result_ = IDCANCEL;
        stopping_ = true;
    }
    return TRUE;
}

std::string CCollectDialog::ValueText(CollectValueText form, float value) {
    if (form == CollectValueText::Auto) return FormatFloat(kAutoDecimals, value);
    std::string text = StrPrintf("%.03f", static_cast<double>(value));
    // The sign can only be judged after rounding: -0.0004 prints as "-0.000" and becomes "0.000"
    // here, while Fixed3 keeps the minus.
    if (form == CollectValueText::Fixed3NoNegativeZero && text == "-0.000") text = "0.000";
    return text;
}

void CCollectDialog::ShowText(int id, const std::string& text) {
    // Id 0 means that this dialog has no such control.
    if (id == 0) return;
    CWnd* w = GetDlgItem(id);
    if (w == nullptr || w->GetWindowText() == text) return;   // a steady reading does not flicker
    w->SetWindowText(text);
}

LRESULT CCollectDialog::OnCollectResult(WPARAM ok, LPARAM) {
    // This is the newest reading, not necessarily the one that sent the message. Both have to be
    // good, so a late message does not show a failed reading as a value.
    const CollectReading reading = loop_->Last();
    if (ok != 0 && reading.ok) {
        ShowText(spec_.valueId, ValueText(spec_.valueText, reading.value));
        // A reading without a unit leaves the unit already shown.
        if (!reading.unit.empty()) ShowText(spec_.unitId, reading.unit);
        if (reading.second) ShowText(spec_.secondValueId, ValueText(CollectValueText::Fixed3, *reading.second));
        if (spec_.errorLineId != 0)
            if (CWnd* line = GetDlgItem(spec_.errorLineId)) line->ShowWindow(SW_HIDE);
        if (CWnd* w = GetDlgItem(spec_.okId)) w->EnableWindow(TRUE);
    } else {
        ShowText(spec_.valueId, "");
        ShowText(spec_.secondValueId, "");
        if (spec_.errorLineId != 0)
            if (CWnd* line = GetDlgItem(spec_.errorLineId)) line->ShowWindow(SW_SHOWNORMAL);
        if (CWnd* w = GetDlgItem(spec_.okId)) w->EnableWindow(FALSE);
    }
    if (spec_.focusCancelEachPoll)
        if (CWnd* cancel = GetDlgItem(spec_.cancelId)) cancel->SetFocus();
    return 0;
}

void CCollectDialog::Stop(int result) {
    // The first press decides the result; a second one must not take the busy state again.
    if (stopping_) return;
    stopping_ = true;
    result_ = result;
    // The host stays busy from the press until the dialog has ended, so
    // nothing else talks to the instrument during the last pass.
    link_.BeginBusy();
    busyHeld_ = true;
    // Does not wait here, so the window keeps responding; the loop's ended message closes the
    // dialog.
    loop_->Stop();
}

void CCollectDialog::OnButton(UINT id) {
    // Escape and the close box arrive as IDCANCEL, Enter as IDOK, whatever
    // ids the dialog's own buttons carry.
    const int button = static_cast<int>(id);
    if (button == spec_.okId || button == IDOK) OnOK();
    else if (button == spec_.cancelId || button == IDCANCEL) OnCancel();
}

void CCollectDialog::OnOK() {
    // Enter acts as OK only while OK is enabled.
    CWnd* ok = GetDlgItem(spec_.okId);
    if (ok == nullptr || !ok->IsWindowEnabled()) return;
    Stop(IDOK);
}

void CCollectDialog::OnCancel() { Stop(IDCANCEL); }

LRESULT CCollectDialog::OnCollectEnded(WPARAM, LPARAM) {
    loop_->Join();   // the thread has left its loop: this does not wait on the line
    // The pass under way when OK was pressed still counts: if it succeeded, its value is taken,
    // otherwise the last good one before it.
    if (result_ == IDOK) value_ = loop_->LastGood();
    // The loop sets the last good value and reading under one lock, so with value_ present the
    // reading is there too.
    if (result_ == IDOK && value_) second_ = loop_->LastGoodReading()->second;
    // OK without any good reading ends as a cancel, so IDOK always comes with a value.
    if (result_ == IDOK && !value_) result_ = IDCANCEL;
    if (busyHeld_) {
        busyHeld_ = false;
        link_.EndBusy();
    }
    EndDialog(result_ == IDOK ? IDOK : IDCANCEL);
    return 0;
}

// Ends the dialog from outside without waiting for the ended message. The join can last for the
// rest of a pass plus the closing pause; it cannot deadlock on the hooks, as they post and do not
// wait for this thread.
void CCollectDialog::Abort() {
    if (GetSafeHwnd() == nullptr) return;
    result_ = IDCANCEL;
    stopping_ = true;
    loop_->Stop();
    loop_->Join();
    if (busyHeld_) {
        busyHeld_ = false;
        link_.EndBusy();
    }
    EndDialog(IDCANCEL);
}

HBRUSH CCollectDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    // Set before the label test, so the error line gets its colour whether or not it is listed as
    // a label. Id 0 stands for no error line.
    if (id != 0 && id == spec_.errorLineId) dc->SetTextColor(kErrorTextColor);
    if (!Contains(spec_.labels, id)) return nullptr;
    // Same colour as the brush returned, so no box shows behind the letters.
    dc->SetBkColor(kPageColor);
    return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
}

BOOL CCollectDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // The busy cursor goes before the value's own. TRUE ends the handling, so the default cursor
    // does not replace the one just set.
    if (link_.GetBusyState() == plugin::kBusy) {
        ::SetCursor(LoadStandardCursor(IDC_WAIT));
        return TRUE;
    }
    if (spec_.valueCursor != 0 && wnd != nullptr && wnd->GetDlgCtrlID() == spec_.valueId) {
        HCURSOR cursor = ::LoadCursor(PageModule::Instance().App().m_hInstance, spec_.valueCursor);
        // Not among the module's resources: a null instance asks for a system cursor with the same
        // id.
        if (cursor == nullptr) cursor = ::LoadCursor(nullptr, spec_.valueCursor);
        if (cursor != nullptr) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace page
