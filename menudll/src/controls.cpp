/*
 * Implements the shared controls, the two small modal dialogs and the stoppable worker thread. A
 * key typed in the number edit is tried on a copy of the text before the edit itself receives it,
 * and the list keeps its own copy of the row texts and refills the view from it when sorting. The
 * library-wide texts, language code and software version live here behind accessor functions; the
 * code alters a button of the warning box, and the version selects what the value dialog asks for.
 * A worker must be stopped and joined before it can be started again.
 */
#include "controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/collect_dialog.h"
#include "common/page_module.h"
#include "common/typed_value.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "request.h"
#include "tables.h"

namespace h7e2c {

namespace controls {

BuiltInTexts texts;
std::atomic<int> languageCode{0};
std::uint8_t embeddedSwVersion = 0;

constexpr int kWarningIcon = 19026;
constexpr UINT kSwitchOn = 19059, kSwitchOff = 19060;

// The captions OK, Retry and Cancel stand for any button set other than 1 and 2; OnInitDialog
// hides and renames buttons for those two.
const DialogTemplate kWarningTemplate{
    19025, 220, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU, "",
    {
        {19034, ControlKind::Static, 12, 14, 24, 24, SS_BITMAP, ""},
        {kWarningText, ControlKind::Static, 44, 14, 168, 40, 0, ""},
        {kWarningFirst, ControlKind::Button, 20, 66, 54, 16, BS_DEFPUSHBUTTON, "OK"},
        {kWarningSecond, ControlKind::Button, 83, 66, 54, 16, 0, "Retry"},
        {kWarningThird, ControlKind::Button, 146, 66, 54, 16, 0, "Cancel"},
    }};

class CWarning : public CDialog {
public:
    CWarning(std::string message, std::string caption, int buttonSet)
        : CDialog(kWarningTemplate, MainDlg()), message_(std::move(message)), caption_(std::move(caption)), set_(buttonSet) {}
    int result = 0;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetWindowText(caption_);
        SetDlgItemText(kWarningText, message_);
        if (auto* icon = static_cast<CStatic*>(GetDlgItem(19034))) {
            // The bitmap is held in a member so that it lives as long as the static showing it. If
            // it cannot be loaded, the box simply appears without a picture.
            if (icon_.LoadBitmap(Module(), kWarningIcon)) icon->SetBitmap(icon_);
        }
        CWnd* first = GetDlgItem(kWarningFirst);
        CWnd* second = GetDlgItem(kWarningSecond);
        CWnd* third = GetDlgItem(kWarningThird);
        // Set 1 leaves only the middle button, so its OK answers 2. Set 2 leaves the outer two, so
        // its OK answers 1 and the other 3. Callers must compare the result with the set they
        // asked for.
        if (set_ == 1) {
            first->ShowWindow(SW_HIDE);
            third->ShowWindow(SW_HIDE);
            second->SetWindowText("OK");
            second->SetFocus();
        } else if (set_ == 2) {
            second->ShowWindow(SW_HIDE);
            first->SetWindowText("OK");
            third->SetWindowText(languageCode.load() == 0 ? "Exit" : "Cancel");
        }
        return TRUE;
    }
    void OnFirst() { Close(1, IDOK); }
    void OnSecond() { Close(2, IDOK); }
    void OnThird() { Close(3, IDCANCEL); }
    // Left empty so that a plain IDOK cannot end the box while result is still 0; only the three
    // buttons and OnCancel close it.
    void OnOK() override {}
    void OnCancel() override { Close(0, IDCANCEL); }

private:
    // Stores the answer before ending the dialog, because ShowWarning returns result and ignores
    // what DoModal gives.
    void Close(int answer, int end) {
        result = answer;
        EndDialog(end);
    }
    std::string message_, caption_;
    int set_;
    CBitmap icon_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWarning, CDialog)
    ON_BN_CLICKED(kWarningFirst, &CWarning::OnFirst)
    ON_BN_CLICKED(kWarningSecond, &CWarning::OnSecond)
    ON_BN_CLICKED(kWarningThird, &CWarning::OnThird)
END_MESSAGE_MAP()

const DialogTemplate kGetValueTemplate{
    19063, 180, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Data acquisition",
    {
        {19007, ControlKind::Edit, 12, 12, 100, 14, ES_READONLY | ES_AUTOHSCROLL, ""},
        {19021, ControlKind::Static, 118, 14, 56, 12, 0, ""},
        {IDOK, ControlKind::Button, 30, 44, 50, 16, BS_DEFPUSHBUTTON, "OK"},
        {IDCANCEL, ControlKind::Button, 100, 44, 50, 16, 0, "Cancel"},
    }};

}  // namespace controls

// Looks the module up by the address of this very function, which lies in the library, so pictures
// are loaded from the library and not from the host program.
const void* Module() { return ModuleOfAddress(reinterpret_cast<const void*>(&Module)); }
BuiltInTexts& Texts() { return controls::texts; }
void SetLanguageCode(int code) { controls::languageCode = code; }
int LanguageCode() { return controls::languageCode.load(); }
// Handed out by reference, so callers set the version through it as well. While it is still 0,
// CGetValueDlg takes the branch for versions below 35.
std::uint8_t& EmbeddedSwVersion() { return controls::embeddedSwVersion; }

// --- CNumEdit -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

void CNumEdit::Refuse(const std::string& before, const char* message, UINT icon) {
    // The refused key never reached the edit, so the old text is put back and selected whole: the
    // next accepted key replaces all of it. A null message refuses without a box.
    SetWindowText(before);
    SetSel(0, -1);
    if (message != nullptr) MessageBox(message, "", MB_OK | icon);
}

// Builds the text as it would be after the key, and calls Default only if that is acceptable;
// returning without Default swallows the key. Backspace is passed on unchecked, so deleting can
// leave a text that typing would have refused.
void CNumEdit::OnChar(UINT ch, UINT, UINT) {
    if (ch == 8) {
        Default();
        return;
    }
    if (InputMode != 0 && InputMode != 1) return;
    const std::string before = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    // Both ends are forced into the text, with end not before start, since replace throws on a
    // start beyond the text and a negative length would turn into a huge count.
    start = std::clamp(start, 0, static_cast<int>(before.size()));
    end = std::clamp(end, start, static_cast<int>(before.size()));
    const char c = static_cast<char>(ch);
    std::string after = before;
    // The key replaces the selection: with "12.5", a selection from 1 to 3 and the key 7, the
    // result is "175".
    after.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1, c);

    if (InputMode == 1) {
        bool pass = false;
        if (c >= '0' && c <= '9') pass = true;
        else if (c == '-')
            pass = (start == 0 && (before.empty() || before[0] != '-')) ||
                   (start > 0 && (before[static_cast<std::size_t>(start - 1)] == 'e' ||
                                  before[static_cast<std::size_t>(start - 1)] == 'E'));
        else if (c == '.')
            pass = before.find('.') == std::string::npos;
        if (!pass) return;
        // A text still being typed ("-", ".") is no number yet and passes;
        // one that is a number must lie in the range.
        const page::TypedValue typed = page::ReadTypedValue(after, page::ValueBounds{Minimum, Maximum});
        // With Maximum 100 and the text "10", a 5 typed at the end gives "105": the key is refused
        // and "10" is restored.
        if (EnableRangeCheck == 1 && typed.error == page::ParseError::OutOfRange && !typed.value) {
            Refuse(before, "Given value is out of range.\n", MB_ICONEXCLAMATION);
            return;
        }
        Default();
        return;
    }
    // Mode 0: the whole text after the key must be a number.
    if (c == ' ') return;
    // Bounds are passed only when the range check is on; otherwise any readable number is
    // accepted.
    const page::TypedValue typed =
        page::ReadTypedValue(after, EnableRangeCheck == 1 ? std::optional(page::ValueBounds{Minimum, Maximum}) : std::nullopt);
    if (typed) {
        Default();
        return;
    }
    // With the range check off the message stays null, so a bad key restores and selects the text
    // silently.
    const char* message = nullptr;
    if (EnableRangeCheck == 1)
        message = typed.error == page::ParseError::OutOfRange ? "Given value is out of range.\n"
                                                               : "Characters must be a number.\n";
    Refuse(before, message, MB_ICONERROR);
}

// --- CSwitchStatic ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSwitchStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CSwitchStatic::SetSwitchState(int state) {
    // Only the state is stored here; OnPaint reads it when the repaint comes, so several quick
    // changes may show just the last one.
    state_ = state;
    Invalidate();
}

void CSwitchStatic::OnPaint() {
    // Created before the picture is loaded: constructing it validates the window's paint region,
    // so even a failed load does not lead to endless paint messages.
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadBitmap(Module(), state_ != 0 ? controls::kSwitchOn : controls::kSwitchOff)) return;
    const CSize size = picture.GetSize();
    dc.DrawBitmap(picture, 0, 0, size.cx, size.cy);
}

BOOL CSwitchStatic::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(LoadStandardCursor(IDC_HAND));
    // TRUE ends the handling of the message, which would otherwise go on and set the default
    // cursor over the hand.
    return TRUE;
}

// --- CColorStaticST -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorStaticST, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CColorStaticST::SetTextColor(COLORREF color) {
    text_ = color == static_cast<COLORREF>(-1) ? 0 : color;
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CColorStaticST::SetBkColor(COLORREF color) {
    back_ = color == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE) : color;
    // Dropping the brush makes CtlColor create one in the new colour at the next paint; without
    // this the old background would stay.
    brush_.DeleteObject();
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CColorStaticST::SetFontHeight(int height) {
    font_.DeleteObject();
    const bool italic = height == -1;
    font_.CreateFont(italic ? 16 : height, 0, 0, 0, 400, italic ? 1 : 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                     "Times New Roman");
    SetFont(&font_, TRUE);
}

// The brush is kept in a member because the system paints with it after this returns, and it is
// reused until SetBkColor drops it.
HBRUSH CColorStaticST::CtlColor(CDC* dc, UINT) {
    if (dc == nullptr) return nullptr;
    dc->SetTextColor(text_);
    dc->SetBkColor(back_);
    if (brush_.GetSafeHandle() == nullptr) brush_.CreateSolidBrush(back_);
    return brush_.GetSafeHandle();
}

// --- CSortListCtrl ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CSortListCtrl::OnColumnClick)
END_MESSAGE_MAP()

void CSortListCtrl::SetHeadings(const std::string& headings) {
    while (GetColumnCount() > 0) DeleteColumn(0);
    std::size_t from = 0;
    int column = 0;
    // For "Tag,80;PV,60" the first pass takes "Tag,80" and moves to 7; the second finds no
    // semicolon, takes "PV,60" up to 12 and ends the loop at 13. An empty piece, as after a
    // trailing semicolon, has no comma and adds no column.
    while (from <= headings.size()) {
        const std::size_t end = std::min(headings.find(';', from), headings.size());
        const std::string pair = headings.substr(from, end - from);
        // Searching from the right lets a heading contain commas itself; only the last one
        // separates the width.
        const std::size_t comma = pair.rfind(',');
        if (comma != std::string::npos)
            InsertColumn(column++, pair.substr(0, comma), LVCFMT_LEFT, std::atoi(pair.c_str() + comma + 1));
        from = end + 1;
    }
}

// Adds the row to the view and to rows_ alike, which must stay in step because sorting rebuilds
// the view from rows_. A new row goes to the end even if the list is sorted. An empty row is
// refused with -1.
int CSortListCtrl::AddItem(const std::vector<std::string>& texts) {
    if (texts.empty()) return -1;
    const int row = InsertItem(GetItemCount(), texts[0]);
    for (std::size_t c = 1; c < texts.size(); ++c) SetItemText(row, static_cast<int>(c), texts[c]);
    rows_.push_back(texts);
    return row;
}

void CSortListCtrl::RemoveAllItems() {
    DeleteAllItems();
    rows_.clear();
}

void CSortListCtrl::SortByColumn(int column) {
    if (column < 0) return;
    // The same column again reverses the direction; a different one starts ascending.
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    const auto key = [column](const std::vector<std::string>& row) {
        // A row too short for the column sorts as an empty text.
        return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : std::string();
    };
    // Values are compared as text, so "10" comes before "9". Descending swaps the operands instead
    // of reversing the result, which keeps equal rows in their present order both ways.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
        return ascending_ ? key(a) < key(b) : key(b) < key(a);
    });
    DeleteAllItems();
    for (const auto& row : rows_) {
        const int at = InsertItem(GetItemCount(), row.empty() ? std::string() : row[0]);
        for (std::size_t c = 1; c < row.size(); ++c) SetItemText(at, static_cast<int>(c), row[c]);
    }
    SetSortArrow(column, ascending_ ? 1 : -1);
}

void CSortListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    if (result != nullptr) *result = 0;
}

// --- warning box and combo helper ---------------------------------------------

int ShowWarning(const std::string& message, const std::string& caption, int buttonSet) {
    controls::CWarning box(message, caption, buttonSet);
    box.DoModal();
    return box.result;
}

void SelectComboByData(CWnd* dialog, int comboId, DWORD_PTR value) {
    auto* combo = dialog != nullptr ? dynamic_cast<CComboBox*>(dialog->GetDlgItem(comboId)) : nullptr;
    if (combo == nullptr) return;
    // Cleared first, so a value that no entry carries leaves the combo without a selection. The
    // first match wins.
    combo->SetCurSel(-1);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == value) {
            combo->SetCurSel(i);
            return;
        }
}

// --- workers --------------------------------------------------------------------

CWorker::~CWorker() { StopAndJoin(); }

bool CWorker::Start(Body body) {
    // Running stays true after the body has returned, until StopAndJoin joins the thread, so a
    // finished worker also refuses a new start.
    if (Running()) return false;
    // Both flags are reset before the thread exists; a done_ left over from the last run would end
    // the wait in StopAndJoin too early.
    stop_ = false;
    done_ = false;
    thread_ = std::thread([this, body = std::move(body)] {
        {
            const WorkerScope scope;
            body(*this);
        }
        // Set only after the scope above has closed, so whoever sees done_ knows the body's
        // announcement as a worker has ended too.
        done_ = true;
    });
    return true;
}

bool CWorker::Pause(int milliseconds) {
    std::unique_lock hold(mutex_);
    // The condition is tested before sleeping, so a stop requested earlier returns false at once
    // instead of after the full time.
    return !wake_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return stop_.load(); });
}

void CWorker::RequestStop() {
    {
        // The flag changes under the mutex so that it cannot slip in between Pause's test and its
        // sleep, where the wake-up would be lost.
        std::lock_guard hold(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

// Must not be called from the body itself, since a thread cannot join itself.
void CWorker::StopAndJoin() {
    if (!thread_.joinable()) return;
    RequestStop();
    // The body may be setting a control, which runs on the user-interface
    // thread: that thread keeps serving while it waits.
    if (HasUiThread() && IsUiThread()) WaitWithEvents([this] { return done_.load(); });
    thread_.join();
}

CWorker& MonitorWorker() {
    // Created at the first call; its destructor stops and joins a thread still running when the
    // static is destroyed.
    static CWorker worker;
    return worker;
}

void StopMonitorThread() { MonitorWorker().StopAndJoin(); }

// --- value acquisition ----------------------------------------------------------

std::intptr_t CGetValueDlg::DoModal(CWnd* parent) {
    page::CollectDialogSpec spec;
    spec.dialog = controls::kGetValueTemplate;
    spec.valueId = 19007;
    spec.unitId = 19021;
    spec.valueText = page::CollectValueText::Auto;
    spec.paceMs = 200;
    spec.closingPauseMs = 0;
    // Version 35 requests the codes 9, 0, 1, 2 and version 34 the codes 2, 0, 1, 2; only the first
    // slot of the answer is shown.
    const std::uint8_t firstCode = EmbeddedSwVersion() >= 35 ? 9 : 2;
    page::CollectPoll poll = [firstCode](page::HostLink&) {
        const WorkerScope scope;   // the dialog is modal: nothing else sends meanwhile
        page::CollectReading r;
        HartRequest request(4);
        request.SetReqByte(0, firstCode).SetReqByte(1, 0).SetReqByte(2, 1).SetReqByte(3, 2);
        r.ok = SendCmd(33, request) == 1;
        if (r.ok) {
            const DeviceVars v = Vars();
            // The reading is converted from Celsius to the PV's unit, so value and unit text
            // belong together.
            r.value = CelsiusToUnit(v.pvUnit, v.devVar[0].value);
            r.unit = UnitName(v.pvUnit);
        }
        return r;
    };
    page::CCollectDialog dialog(spec, page::PageModule::Instance().Link(), poll, parent);
    const std::intptr_t answer = dialog.DoModal();
    // OK without any reading still returns IDOK but leaves accepted at 0 and value unchanged, so
    // callers must test accepted.
    accepted = answer == IDOK && dialog.Value() ? 1 : 0;
    if (accepted != 0) value = *dialog.Value();
    return answer;
}

}  // namespace h7e2c
