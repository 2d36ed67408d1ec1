/*
 * Runs the page on two threads: the UI thread reads the controls, checks and asks, and a page job
 * does the instrument and database work. A job gets its input from members set just before it
 * starts and leaves its outcome as a PageView, which OnJobDone takes over under viewMutex_ and
 * ApplyPageView puts into the controls. The two counts decide which edits and collect buttons are
 * enabled and which points the collect combos offer. Collecting a point opens a modal dialog fed
 * by LivePoll, stores the whole table through a job and moves on to the next grid cell.
 */
#include "temptrim/temptrim_dlg.h"

#include "common/ddl_controls.h"
#include "common/file_failure.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "common/unit_conversion.h"
#include "common/value_format.h"
#include "platform/checked_format.h"
#include "platform/ui/app.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace temptrim {

namespace {

constexpr const char* kPointFileFilter = "*.ttf|*.ttf|*.ttf|*.ttf||";
// A COLORREF holds its bytes as blue, green, red from the top, so full green and full red make
// yellow.
constexpr COLORREF kYellow = 0x00FFFF;
// The collection dialog ends this long after its last command.
constexpr int kCollectClosingPauseMs = 350;

// Combo entries "from".."to" with item data from..to.
page::CodeTextTable Counts(int from, int to) {
    // The tables live in a static list, so their elements outlast the call. When the outer vector
    // grows, the inner ones are moved and their elements stay where they are.
    static std::vector<std::vector<page::CodeText>> tables;
    std::vector<page::CodeText> t;
    for (int n = from; n <= to; ++n) {
        // The copy below writes the digits without a terminator; the zeros set here supply it.
        page::CodeText e{};
        e.code = n;
        const std::string text = std::to_string(n);
        std::copy(text.begin(), text.end(), e.text);
        t.push_back(e);
    }
    // The codes are consecutive, so the same length and the same first code mean the same table.
    // front() needs at least one entry, so `from` must not exceed `to`; each caller ensures that.
    for (const auto& existing : tables)
        if (existing.size() == t.size() && existing.front().code == from) return existing;
    tables.push_back(std::move(t));
    return tables.back();
}

// Keeps the raw text, the outcome of reading it and, only when that succeeded, the number. The
// checks can thus tell an empty cell from one whose text is no number. A missing edit gives a
// default Cell.
Cell CellOf(page::CDDLEdit* e) {
    Cell c;
    if (e == nullptr) return c;
    c.text = e->GetWindowText();
    c.typed = e->ReadTyped();
    if (c.typed) c.value = static_cast<float>(*c.typed.value);
    return c;
}

}  // namespace

// Both count combos share one handler, as do both collect-point combos. Button clicks of the whole
// id range go to OnButton, so the grid's collect buttons need no entries of their own.
BEGIN_MESSAGE_MAP(CTempTrimDlg, trimkit::CTrimPageDlg)
    ON_CBN_SELCHANGE(kTempCountCombo, &CTempTrimDlg::OnCountChange)
    ON_CBN_SELCHANGE(kPresCountCombo, &CTempTrimDlg::OnCountChange)
    ON_CBN_SELCHANGE(kCollectTempCombo, &CTempTrimDlg::OnCollectPointChange)
    ON_CBN_SELCHANGE(kCollectPresCombo, &CTempTrimDlg::OnCollectPointChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CTempTrimDlg::OnButton)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTempTrimDlg::CTempTrimDlg()
    : CTrimPageDlg(PageTemplate(), trimkit::TrimPageIds{kTitle, kTopLine, kEnterFailedNote, kReEnterButton}, kPageId),
      collectSpec_(CollectSpec()), ui_(MakeUi()) {
    // Made once and kept as a member, because OnCtlColor hands out its handle each time the
    // highlighted edit is drawn.
    highlightBrush_.CreateSolidBrush(kYellow);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 15);
    // Taken from the template rather than from a list of ids, so a value edit added there gets the
    // cursor without a change here. The state edit is left out.
    std::vector<int> valueEdits;
    for (const ControlTemplate& c : PageTemplate().controls)
        if (c.kind == ControlKind::Edit && c.id != kStateEdit) valueEdits.push_back(c.id);
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
    databasePath_ = DatabasePath(page::GetProgramDir());
}

// CollectPoint holds its own reference to this flag, so it can still read it after the dialog
// object is gone.
CTempTrimDlg::~CTempTrimDlg() { *alive_ = false; }

// The cast holds because TempTrimPage registers this dialog with a TempTrimData.
TempTrimData& CTempTrimDlg::PageData() const { return static_cast<TempTrimData&>(Data()); }

void CTempTrimDlg::DoDataExchange(CDataExchange* dx) {
    CTrimPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kTempCountCombo, tempCount_);
    DDX_Control(dx, kPresCountCombo, presCount_);
    DDX_Control(dx, kCollectTempCombo, collectTemp_);
    DDX_Control(dx, kCollectPresCombo, collectPres_);
    // Binds each button to the same row and column that PointOfCollectButton gives back for its
    // id, so ApplyCounts can enable the buttons by index.
    for (int i = 0; i < kTempPoints; ++i)
        for (int j = 0; j < kPresPoints; ++j) DDX_Control(dx, CollectButton(i, j), collect_[i][j]);
}

BOOL CTempTrimDlg::OnInitDialog() {
    // The base goes first: the combos and buttons used below must be attached to their controls by
    // then, which DoDataExchange does.
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    std::vector<KeyedText> texts;
    for (const PageText& t : PageTexts()) texts.push_back({t.id, t.key, t.colon});
    SetControlTexts(texts);
    const HINSTANCE module = page::PageModule::Instance().App().m_hInstance;
    for (auto& row : collect_)
        for (CBitmapButton& b : row) {
            // The up picture serves the focused state too, so a button with the focus looks like
            // any other that is not pressed.
            b.LoadBitmaps(module, kCollectUpBitmap, kCollectDownBitmap, kCollectUpBitmap, kCollectDisabledBitmap);
            b.SizeToContent();
        }
    if (auto* hint = dynamic_cast<CStatic*>(GetDlgItem(kHintBitmap))) {
        // Static, because the control shows the picture without owning it. A load that failed is
        // tried again when the page is next opened.
        static CBitmap picture;
        if (picture.GetSafeHandle() != nullptr || picture.LoadBitmap(module, kCollectUpBitmap)) hint->SetBitmap(picture);
    }
    // These ranges match the ones LoadPointFile accepts (temperatures from 2, pressures from 1),
    // so the counts of a loaded file have an entry to select. Both combos start with no selection.
    tempCount_.FillFromTable(Counts(2, kTempPoints));
    presCount_.FillFromTable(Counts(1, kPresPoints));
    tempCount_.SetCurSel(-1);
    presCount_.SetCurSel(-1);
    // The empty table takes the same way into the controls as a job's result, so there is one
    // place that fills them.
    PageView empty;
    ClearTable(empty);
    ApplyPageView(empty);
    return TRUE;
}

BOOL CTempTrimDlg::DestroyWindow() {
    // A collection still open goes first: its loop is joined before the page goes.
    if (collecting_ != nullptr) collecting_->Abort();
    return CTrimPageDlg::DestroyWindow();
}

// Also runs when the re-enter button is clicked, so the note comes again then. The cast to
// unsigned matters where char is signed: byte 0xD6 would read as -42 there and never reach 160.
int CTempTrimDlg::StartPageTask() {
    // A program folder with Chinese characters: the database may not open
    // on every system; the page goes on all the same.
    if (std::any_of(databasePath_.begin(), databasePath_.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 160; }))
        Box("note_chinese_path", "note", trimkit::kMbIconWarning);
    return CTrimPageDlg::StartPageTask();
}

int CTempTrimDlg::Box(const char* key, const char* caption, unsigned type) {
    return page::LangMessageBox(Link(), GetSafeHwnd(), key, caption, type);
}

Context CTempTrimDlg::MakeContext() { return Context{PageData(), Link(), ui_, databasePath_}; }

// ------------------------------------------------------------------ jobs

int CTempTrimDlg::RunPageTask(int taskId) {
    // Each task fills this local view and does not touch the page's controls itself; the finished
    // view is handed over in one step at the end. Messages go through the context's ui.
    PageView view;
    int result = 0;
    Context c = MakeContext();
    switch (taskId) {
    case kTaskEnter:
        if (!databaseChecked_) {
            // Set before the check, so a check that fails for good is not repeated at the next
            // enter. Only the in-use case below takes it back.
            databaseChecked_ = true;
            // The host is busy while the database is made or checked, as for the reads after it.
            Link().BeginBusy();
            const DbResult db = CheckOrCreateDatabase(databasePath_);
            Link().EndBusy();
            if (db.inUse) {
                // The file is there but another program holds it: the next
                // enter checks again, and the continue may find it free.
                databaseChecked_ = false;
                ShowDatabaseError(c, db);
            } else if (!db.Ok()) {
                // Set on the worker and read on the UI thread, hence atomic. It is never reset,
                // and the read of the instrument below goes ahead regardless.
                databaseFailed_ = true;
                c.ui.fixedBox(korvane::CheckedFormat(c.ui.text("format_cannot_find_db"), {std::string_view(databasePath_)}) +
                                  "\n" + db.error,
                              c.ui.text("error"), trimkit::kMbIconError);
            }
        }
        result = EnterRead(c, view);
        break;
    case kTaskRead: result = ReadTable(c, view); break;
    // The UI thread fills these three members before it starts the job. StartWrite and
    // CollectPoint both turn away while a job is busy, which keeps the table from changing under a
    // running one.
    case kTaskWrite: result = WriteTable(c, writeTable_, tempOrder_, presOrder_, view); break;
    case kTaskCancel: result = CancelCompensation(c, view); break;
    case kTaskContinue: result = ContinueCalibration(c, view); break;
    case kTaskStore:
        // A record that cannot be stored is reported, but the job still ends with 1 and an empty
        // view, so the values stay on the page.
        if (const DbResult db = UpdateRecord(databasePath_, IdentityOf(PageData()), writeTable_); !db.Ok())
            ShowDatabaseError(c, db);
        result = 1;
        break;
    default: return 0;
    }
    // The lock covers only the hand-over, not the long work before it, so OnJobDone never waits
    // for the instrument here.
    std::lock_guard hold(viewMutex_);
    pending_ = std::move(view);
    return result;
}

void CTempTrimDlg::OnJobDone(int taskId, LPARAM result) {
    PageView view;
    {
        // The swap leaves an empty view behind, so one result is not applied a second time by a
        // later job that produces none.
        std::lock_guard hold(viewMutex_);
        std::swap(view, pending_);
    }
    // An enter that did not start has produced no view of its own, so the hiding of the controls
    // is asked for here.
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.update.showPage = false;
    ApplyPageView(view);
    Invalidate();
}

// The order counts, because later steps override earlier ones. A text in valueTexts replaces a
// number just set in the same edit, and a control switched by `enabled` can be switched again by
// the trim state, by writeControls and by the refill of the collect combos. The database rule
// comes last so that nothing turns the continue button on again.
void CTempTrimDlg::ApplyPageView(const PageView& v) {
    if (v.update.showPage) ShowPageControls(*v.update.showPage);
    for (const auto& [id, key] : v.update.textKeys) SetDlgItemText(id, Link().GetLangText(key));
    for (const auto& [id, text] : v.update.texts) {
        if (page::CDDLEdit* e = Edit(id)) e->SetChangedText(text);
        else SetDlgItemText(id, text);
    }
    for (const auto& [id, value] : v.update.values)
        if (page::CDDLEdit* e = Edit(id)) {
            // A value without an entry in `decimals` is formatted with automatic decimals.
            const auto d = v.decimals.find(id);
            e->SetFloat(FALSE, d == v.decimals.end() ? page::kAutoDecimals : d->second, value);
        }
    for (const auto& [id, text] : v.valueTexts)
        if (page::CDDLEdit* e = Edit(id)) e->SetChangedText(text);
    for (const auto& [id, on] : v.update.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    for (const auto& [id, code] : v.comboCodes) {
        // Any id other than the temperature count's is taken as the pressure count's, so
        // comboCodes must hold only these two. Code 0 clears the selection.
        page::CDDLComboBox& combo = id == kTempCountCombo ? tempCount_ : presCount_;
        if (code == 0) combo.SetCurSel(-1);
        else combo.SelectByCode(code);
    }
    if (v.showTrimState) ShowTrimStateExtras();
    // writeControls is optional: without a value these controls keep the state the steps above
    // gave them.
    if (v.writeControls)
        for (const int id : {kOrderCollectButton, kContinueButton, kWriteButton, kCancelButton, kLoadButton, kSaveButton,
                             kCollectTempCombo, kCollectPresCombo, kPresCountCombo, kTempCountCombo})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(*v.writeControls ? TRUE : FALSE);
    if (v.refillCollectCombos) RefillCollectCombos();
    // Without its database the continue has nothing to load: whatever the
    // write protection allows, it stays off for the page's life.
    if (databaseFailed_)
        if (CWnd* w = GetDlgItem(kContinueButton)) w->EnableWindow(FALSE);
}

// The unit label and the controls the write protection decides on.
void CTempTrimDlg::ShowTrimStateExtras() {
    TempTrimData& d = PageData();
    // Copied out under the lock and used after it, so the lock is not held during the window calls
    // below.
    int unit, protect;
    {
        const auto lock = d.Lock();
        unit = d.RangeUnit.GetInteger();
        protect = d.WriteProtect.GetInteger();
    }
    SetDlgItemText(kUnitLabel, korvane::CheckedFormat(Link().GetLangText("format_cali_unit"),
                                                      {std::string_view(PressureUnitText(unit))}));
    // Only a protect value of 0 enables these; any other value, not just one particular code,
    // turns them off.
    for (const int id : {kTempCountCombo, kPresCountCombo, kSaveButton, kLoadButton, kContinueButton, kReadButton, kWriteButton})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(protect == 0 ? TRUE : FALSE);
}

// Reads the controls, so it belongs on the UI thread. It takes every cell, also those beyond the
// counts; UpdateRecord stores NULL for these. A combo without a selection gives a count of 0.
PointTable CTempTrimDlg::Snapshot() {
    PointTable t;
    const auto code = [](page::CDDLComboBox& combo) {
        const int at = combo.GetCurSel();
        return at < 0 ? 0 : static_cast<int>(combo.GetItemData(at));
    };
    t.temps = code(tempCount_);
    t.pres = code(presCount_);
    for (int i = 0; i < kTempPoints; ++i) {
        t.stdTemp[i] = CellOf(Edit(StdTempEdit(i)));
        t.snsrTemp[i] = CellOf(Edit(SnsrTempEdit(i)));
        for (int j = 0; j < kPresPoints; ++j) t.grid[i][j] = CellOf(Edit(GridEdit(i, j)));
    }
    for (int j = 0; j < kPresPoints; ++j) t.stdPres[j] = CellOf(Edit(StdPresEdit(j)));
    return t;
}

// A value edit's name as the page labels it: its column's head and, in
// the temperature columns and the grid, its temperature point.
std::string CTempTrimDlg::FieldName(const CellRef& cell) const {
    // Reading the labels from the window gives the names in the language the page shows. Rows are
    // numbered from 1: the grid cell at row 2, column 0 is named by the temperature label, "3" and
    // the head of the first pressure column.
    const auto label = [this](int id) { return page::FieldNameOfLabel(GetDlgItemText(id)); };
    const std::string row = std::to_string(cell.row + 1);
    switch (cell.kind) {
    case CellKind::StdTemp: return label(kStdTempHead) + " " + row;
    case CellKind::SnsrTemp: return label(kSnsrTempHead) + " " + row;
    case CellKind::StdPres: return label(StdPresHead(cell.column));
    case CellKind::Grid: return label(kCollectTempLabel) + " " + row + " " + label(PresColumnHead(cell.column));
    }
    return {};
}

void CTempTrimDlg::StartWrite() {
    if (Job().IsBusy()) return;
    PointTable t = Snapshot();
    int tempOrder = 1, presOrder = 1;
    if (const std::optional<Refusal> r = CheckWrite(t, tempOrder, presOrder)) {
        // Three forms of refusal: a text that could not be read names its field, a rule about one
        // row puts that row's temperature into the message, and the rest need only their key.
        if (r->typed) {
            ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), *r->typed, FieldName(r->cell)),
                         Link().GetLangText("error"), trimkit::kMbIconError);
        } else if (r->rowTemperature) {
            const std::string text =
                korvane::CheckedFormat(Link().GetLangText(r->key), {static_cast<double>(*r->rowTemperature)});
            ::MessageBox(GetSafeHwnd(), text, Link().GetLangText("error"), trimkit::kMbIconError);
        } else {
            Box(r->key.c_str());
        }
        return;
    }
    // Asked only once the table has passed the check. Until the answer is yes the members stay
    // untouched, so a refusal or a no leaves the previous table and orders in place.
    if (Box("note_trim_data_overwrite", "note", trimkit::kMbYesNo | trimkit::kMbIconWarning) != trimkit::kIdYes) return;
    writeTable_ = std::move(t);
    tempOrder_ = tempOrder;
    presOrder_ = presOrder;
    StartPageJob(kTaskWrite);
}

// --------------------------------------------------------------- buttons

void CTempTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // Tried before the switch, since the collect buttons are recognised by computing their ids
    // rather than by case labels.
    if (const auto point = PointOfCollectButton(control)) {
        CollectAndAdvance(point->first, point->second);
        return;
    }
    switch (control) {
    case kReadButton: StartPageJob(kTaskRead); break;
    case kWriteButton: StartWrite(); break;
    case kCancelButton: StartPageJob(kTaskCancel); break;
    case kContinueButton:
        // The button is turned off only when the next view is applied; this test also stops a
        // click that arrives after the worker set the flag and before that.
        if (!databaseFailed_) StartPageJob(kTaskContinue);
        break;
    case kReEnterButton: StartPageTask(); break;
    case kLoadButton: LoadPoints(); break;
    case kSaveButton: SavePoints(); break;
    case kOrderCollectButton: {
        // Codes count from 1, so subtracting 1 gives the index, and a code of 0 becomes -1 and is
        // ignored.
        const int row = collectTemp_.GetSelectedCode() - 1, column = collectPres_.GetSelectedCode() - 1;
        if (row >= 0 && column >= 0) CollectAndAdvance(row, column);
        break;
    }
    default: break;
    }
}

void CTempTrimDlg::OnCountChange() {
    ApplyCounts();
    // ApplyCounts has just put the focus on the first standard pressure; a change by hand moves it
    // on to the save button, while LoadPoints leaves it there.
    if (CWnd* save = GetDlgItem(kSaveButton)) save->SetFocus();
}

// Enables exactly what the counts cover. With 3 temperatures and 2 pressures these are two
// standard pressures, three rows of temperatures and six grid cells with their buttons. A count of
// 0 turns its part off.
void CTempTrimDlg::ApplyCounts() {
    const int temps = tempCount_.GetSelectedCode(), pres = presCount_.GetSelectedCode();
    for (int j = 0; j < kPresPoints; ++j)
        if (CWnd* w = GetDlgItem(StdPresEdit(j))) w->EnableWindow(j < pres ? TRUE : FALSE);
    if (pres > 0)
        if (CWnd* first = GetDlgItem(StdPresEdit(0))) first->SetFocus();
    for (int i = 0; i < kTempPoints; ++i) {
        for (const int id : {StdTempEdit(i), SnsrTempEdit(i)})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(i < temps ? TRUE : FALSE);
        for (int j = 0; j < kPresPoints; ++j) {
            const BOOL on = i < temps && j < pres ? TRUE : FALSE;
            if (CWnd* w = GetDlgItem(GridEdit(i, j))) w->EnableWindow(on);
            collect_[i][j].EnableWindow(on);
        }
    }
    RefillCollectCombos();
}

void CTempTrimDlg::RefillCollectCombos() {
    const int temps = tempCount_.GetSelectedCode(), pres = presCount_.GetSelectedCode();
    // Counts outside the range, such as none selected, leave the combos and the highlight as they
    // were. The check also keeps the tables asked for below from being empty.
    if (temps < 2 || temps > kTempPoints || pres < 1 || pres > kPresPoints) return;
    collectTemp_.FillFromTable(Counts(1, temps));
    collectPres_.FillFromTable(Counts(1, pres));
    collectTemp_.SetCurSel(0);
    collectPres_.SetCurSel(0);
    // SetCurSel sends no selection-change message, so OnCollectPointChange does not run and the
    // highlight has to be moved here.
    Highlight(0, 0);
    for (const int id : {kCollectTempCombo, kCollectPresCombo, kOrderCollectButton})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(TRUE);
}

void CTempTrimDlg::OnCollectPointChange() {
    const int row = collectTemp_.GetSelectedCode() - 1, column = collectPres_.GetSelectedCode() - 1;
    if (row >= 0 && column >= 0) Highlight(row, column);
}

// Both edits are invalidated, the old one to lose the yellow and the new one to get it. The member
// changes first because OnCtlColor compares against it when they are redrawn. On the first call
// there is no old edit.
void CTempTrimDlg::Highlight(int row, int column) {
    const int before = highlighted_;
    highlighted_ = GridEdit(row, column);
    for (const int id : {before, highlighted_})
        if (CWnd* w = id != 0 ? GetDlgItem(id) : nullptr) w->Invalidate();
}

HBRUSH CTempTrimDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd != nullptr && dc != nullptr && highlighted_ != 0 && wnd->GetDlgCtrlID() == highlighted_ &&
        wnd->IsWindowEnabled()) {
        // The background colour applies behind the characters and the brush to the rest of the
        // edit; with only one of them the edit would be partly yellow. A disabled edit keeps the
        // base's colours even when it is the highlighted one.
        dc->SetBkColor(kYellow);
        return static_cast<HBRUSH>(highlightBrush_.GetSafeHandle());
    }
    return CTrimPageDlg::OnCtlColor(dc, wnd, ctlColor);
}

// ------------------------------------------------------------ collection

page::CollectDialogSpec CTempTrimDlg::CollectSpec() {
    // The pressure is the first value and the temperature the second. LivePoll fills `value` and
    // `second` in that order, and CollectPoint puts them into the grid and the sensor temperature
    // column, so the three must agree.
    page::CollectDialogSpec spec;
    spec.dialog = CollectTemplate();
    spec.valueId = kCollectPresValue;
    spec.secondValueId = kCollectTempValue;
    spec.unitId = kCollectPresUnit;
    spec.okId = kCollectOk;
    spec.cancelId = kCollectCancel;
    spec.captionKey = "temp_trim_col_title";
    spec.texts = {{18200, "cur_col_val", true}, {18201, "temp_snsr_val", true}, {18202, "pres_val", true},
                  {kCollectOk, "ok", false},    {kCollectCancel, "cancel", false}};
    spec.labels = {18200, 18201, 18202, kCollectPresUnit};
    spec.closingPauseMs = kCollectClosingPauseMs;
    return spec;
}

page::CollectPoll CTempTrimDlg::LivePoll(TempTrimData& data) {
    // Only a reply of the asked selector that holds both values is a
    // reading: the items are marked unread before each command and must come
    // back from its reply.  An answer that is no reading leaves what the
    // dialog shows as it was (the last reading again); before the first
    // reading it is none, so OK never takes values nobody read.
    auto last = std::make_shared<std::optional<page::CollectReading>>();
    // The last reading sits behind a shared pointer, so it survives from one poll to the next and
    // copies of this function share it. `data` is held by reference and must outlive the dialog.
    return [&data, last](page::HostLink& link) {
        {
            // The lock covers only the marking; held across the command, it would make others wait
            // for the instrument's answer.
            const auto lock = data.Lock();
            data.LiveSensorTemp.MarkNotRead();
            data.LiveSensorPres.MarkNotRead();
        }
        const bool answered = link.Send(kCmdLive, page::Request(1).Byte(0, kLiveSelector)) == 1;
        page::CollectReading r;
        {
            const auto lock = data.Lock();
            if (answered && data.LiveSensorTemp.IsValid() && data.LiveSensorPres.IsValid()) {
                // Value and unit text come from one reading of the range unit under one lock, so
                // the number and its label always match.
                const int unit = data.RangeUnit.GetInteger();
                r.ok = true;
                r.value = page::ConvertPressure(unit, data.LiveSensorPres.GetFloat());
                r.second = data.LiveSensorTemp.GetFloat();
                r.unit = PressureUnitText(unit);
                // A value that is not finite is no reading either.
                r = trimkit::FiniteOnly(r);
                if (r.ok) {
                    *last = r;
                    return r;
                }
                // Drops the value and unit already filled in, so the caller gets either a complete
                // reading or an empty one.
                r = page::CollectReading{};
            }
        }
        // The earlier reading is repeated only if the instrument answered. A failed command
        // returns the empty reading, so a lost connection is not hidden behind old numbers.
        if (answered && *last) return **last;
        return r;
    };
}

bool CTempTrimDlg::CollectPoint(int row, int column) {
    // No collection while a job talks to the instrument.
    if (Job().IsBusy() || collecting_ != nullptr) return false;
    page::CDDLEdit* stdTemp = Edit(StdTempEdit(row));
    // Both standard values of the point must be filled in before the instrument is asked; the
    // first one missing ends the collection with its own message.
    if (stdTemp == nullptr || stdTemp->IsTextEmpty()) {
        Box("err_input_temp_dat");
        return false;
    }
    page::CDDLEdit* stdPres = Edit(StdPresEdit(column));
    if (stdPres == nullptr || stdPres->IsTextEmpty()) {
        Box("err_temp_trim_input_cali_pt");
        return false;
    }
    page::CCollectDialog dialog(collectSpec_, Link(), LivePoll(PageData()), this);
    {
        const auto lock = PageData().Lock();
        // Shows the unit before the first poll has returned, provided the range unit has been
        // read.
        if (!PageData().RangeUnit.IsNotRead()) dialog.SetUnitText(PressureUnitText(PageData().RangeUnit.GetInteger()));
    }
    // The page can be destroyed while DoModal runs its message loop. The local copy of the flag
    // stays valid then, and no member may be touched before it has been tested.
    const std::shared_ptr<bool> alive = alive_;
    // Points to a local object: DestroyWindow uses it to abort the open dialog, and it must be
    // cleared before this function returns to a living page.
    collecting_ = &dialog;
    const std::intptr_t answer = dialog.DoModal();
    if (!*alive) return false;   // the page went away while the dialog was open
    collecting_ = nullptr;
    if (answer != IDOK || !dialog.Value() || !dialog.SecondValue()) return false;
    // A row has one sensor temperature, so collecting another pressure of the same row replaces it
    // with the newest reading.
    if (page::CDDLEdit* e = Edit(SnsrTempEdit(row))) e->SetFloat(TRUE, 3, *dialog.SecondValue());
    if (page::CDDLEdit* e = Edit(GridEdit(row, column))) e->SetFloat(TRUE, page::kAutoDecimals, *dialog.Value());
    // The table goes to the database on the worker.
    writeTable_ = Snapshot();
    // Must follow the snapshot, since the job stores writeTable_. The point counts as collected
    // whatever the store yields, because its values are already in the edits.
    StartPageJob(kTaskStore);
    return true;
}

void CTempTrimDlg::CollectAndAdvance(int row, int column) {
    if (!CollectPoint(row, column)) return;
    // The combos hold one entry per point in use, so their lengths are the bounds of the walk. It
    // goes along the row and then to the next: with 3 rows and 2 columns, (0,1) leads to (1,0) and
    // (2,1) back to (0,0).
    const int rows = collectTemp_.GetCount(), columns = collectPres_.GetCount();
    if (rows <= 0 || columns <= 0) return;
    int nextRow = row, nextColumn = column + 1;
    if (nextColumn >= columns) {
        nextColumn = 0;
        nextRow = row + 1 >= rows ? 0 : row + 1;
    }
    collectTemp_.SetCurSel(nextRow);
    collectPres_.SetCurSel(nextColumn);
    Highlight(nextRow, nextColumn);
}

// ------------------------------------------------------------ point file

void CTempTrimDlg::SavePoints() {
    CFileDialog dialog(FALSE, "ttf", "*.ttf", OFN_EXPLORER, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const int temps = tempCount_.GetSelectedCode(), pres = presCount_.GetSelectedCode();
    if (temps == 0 || pres == 0) {
        Box("err_sel_trim_pts");
        return;
    }
    std::array<std::string, kTempPoints> stdTemp;
    std::array<std::string, kPresPoints> stdPres;
    // The texts are saved as they stand, also those beyond the counts; LoadPointFile reads back
    // only as many as the counts name.
    for (int i = 0; i < kTempPoints; ++i) stdTemp[i] = GetDlgItemText(StdTempEdit(i));
    for (int j = 0; j < kPresPoints; ++j) stdPres[j] = GetDlgItemText(StdPresEdit(j));
    const std::string path = dialog.GetPathName();
    if (!SavePointFile(path, temps, pres, stdTemp, stdPres))
        page::TellFileNotWritten(Link(), GetSafeHwnd(), path);
}

void CTempTrimDlg::LoadPoints() {
    CFileDialog dialog(TRUE, "ttf", "*.ttf", OFN_EXPLORER, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    page::PointFileRefusal refusal;
    const std::optional<PointFile> loaded = LoadPointFile(path, refusal);
    // LoadPointFile gives a complete set or nothing, so a refused file has changed no control by
    // this point.
    if (!loaded) {
        trimkit::RefusePointFile(Link(), GetSafeHwnd(), path, refusal);
        return;
    }
    const PointFile& file = *loaded;
    // Counts first: ApplyCounts enables the edits the file's values go into and starts the collect
    // point at the first cell. Sensor values, grid and standard values beyond the counts keep
    // their texts.
    tempCount_.SelectByCode(file.temps);
    presCount_.SelectByCode(file.pres);
    ApplyCounts();
    for (int i = 0; i < file.temps; ++i)
        if (page::CDDLEdit* e = Edit(StdTempEdit(i))) e->SetChangedText(file.stdTemp[static_cast<std::size_t>(i)]);
    for (int j = 0; j < file.pres; ++j)
        if (page::CDDLEdit* e = Edit(StdPresEdit(j))) e->SetChangedText(file.stdPres[static_cast<std::size_t>(j)]);
}

// ------------------------------------------------------------ the plug-in

TempTrimPage::TempTrimPage() {
    // Static, because the decoders hold a reference to it for as long as replies can arrive. They
    // are installed before the page is registered, so no page can send a command without them.
    static TempTrimData data;
    InstallTempTrimDecoders(data);
    page::RegisterPage<CTempTrimDlg>(data);
}

}  // namespace temptrim
