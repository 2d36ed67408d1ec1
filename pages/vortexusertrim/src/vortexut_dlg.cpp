/*
 * Runs the vortex user-trim page: the trim table's rows, the frequency multiple, the point file
 * and the collection dialog. A click or a combo change either alters the controls at once or
 * starts a page job. RunPageTask carries a job out with the device sequences and leaves a View in
 * pending_, and OnJobDone takes that View and applies it to the controls. Each row holds two
 * pairs, frequency with flow and factor with K factor, in which one cell is typed and the other
 * computed from the meter factor. A write passes TakeTypedTable before its opening read and
 * TakeCheckedTable after it, both working on checked_.
 */
#include "vortexut/vortexut_dlg.h"

#include "common/file_failure.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "common/value_format.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "typed_number.h"

#include <cmath>
#include <limits>

namespace vortexut {

namespace {

constexpr int kTypedMode = 0;   // the value typed, not collected

// The point-count combo: 2 .. 5.
const page::CodeText kPointCounts[] = {{2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}};

// The row whose control `id` is in column `column` (-1: none).
int RowOf(int id, int RowIds::*column) {
    // The column is a pointer to a RowIds member, so one search serves the edits and the collect
    // buttons alike. Callers test for r >= 0, because row 0 is a valid hit.
    for (int r = 0; r < kRows; ++r)
        if (Row(r).*column == id) return r;
    return -1;
}

// The rows (the frequency collected, the factor its calibration), the
// controls of the shared flow and the point file; no typed range.
trimkit::PointTableLayout Layout() {
    trimkit::PointTableLayout layout{{}, kPointCountCombo, kReadButton, 0, 0, 0, 0, "utf", kTaskWriteRead, kTaskWrite,
                                     static_cast<int>(Message::ReadUnitFailed), static_cast<int>(Message::Overwrite),
                                     "错误"};
    for (int r = 0; r < kRows; ++r) layout.rows.push_back({Row(r).frequency, Row(r).factor, Row(r).collect});
    return layout;
}

}  // namespace

// The range entry sends every button click with an id from 1 up to OnButton, radios and collect
// buttons included. That covers IDOK (1) and IDCANCEL (2), which end in its default branch and so
// do not go on to the base class's message map.
BEGIN_MESSAGE_MAP(CVortexTrimDlg, trimkit::CPointTableDlg)
    ON_CBN_SELCHANGE(kPointCountCombo, &CVortexTrimDlg::OnPointCountChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CVortexTrimDlg::OnButton)
END_MESSAGE_MAP()

CVortexTrimDlg::CVortexTrimDlg()
    : CPointTableDlg(PageTemplate(), trimkit::TrimPageIds{kTitle, kTopLine, kEnterFailedNote, kReEnterButton},
                     "UserTrimPage02", Layout()),
      collectSpec_(CollectSpec()) {
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    std::vector<int> valueEdits{kCalibratedEdit, kMultipleEdit, kMediumEdit, kMeterFactorEdit};
    for (int r = 0; r < kRows; ++r)
        for (const int id : {Row(r).frequency, Row(r).flow, Row(r).factor, Row(r).kFactor}) valueEdits.push_back(id);
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
    SetPageIdBox("UserTrimPage02", "提示");
}

CVortexTrimDlg::~CVortexTrimDlg() = default;

// The cast is unchecked. It holds because VortexTrimPage registers this dialog with a
// VortexTrimData object, so the page must not be registered with another data type.
VortexTrimData& CVortexTrimDlg::PageData() const { return static_cast<VortexTrimData&>(Data()); }

BOOL CVortexTrimDlg::OnInitDialog() {
    CPointTableDlg::OnInitDialog();
    SetControlFonts();
    iniPath_ = page::GetProgramDir() + "config.ini";
    // kRows - 1 is the number of counts from 2 to kRows and has to agree with the entries of
    // kPointCounts: five rows give the four entries 2, 3, 4 and 5.
    Combo().FillFromTable(kPointCounts, kRows - 1);
    Combo().SetCurSel(-1);
    // Starting choice only. The modes kept in config.ini replace it in OnJobDone, once a view with
    // applyModes set has arrived.
    CheckRadioButton(kFrequencyRadio, kFlowRadio, kFrequencyRadio);
    CheckRadioButton(kFactorRadio, kKFactorRadio, kFactorRadio);
    return TRUE;
}

// Returns the button pressed, which StartCancel needs for its question. Point and file only matter
// to message texts that name them.
int CVortexTrimDlg::Box(Message m, int point, const std::string& file) {
    const MessageText t = TextOf(m);
    // A failed command's box names its cause after the page's text.
    if (m == Message::EnterFailed || m == Message::SendFailed || m == Message::WriteFailed ||
        m == Message::CancelFailed)
        return page::ShowFailureBox(Link(), GetSafeHwnd(), FormatMessage(m, point, file), t.caption, t.type);
    return ::MessageBox(GetSafeHwnd(), FormatMessage(m, point, file), t.caption, t.type);
}

// Layout hands its message numbers over as plain ints, so they are turned back into Message here.
int CVortexTrimDlg::TellMessage(int message, int point) { return Box(static_cast<Message>(message), point); }

// ------------------------------------------------------------------ jobs

int CVortexTrimDlg::RunPageTask(int taskId) {
    View view;
    int result = 0;
    VortexTrimData& data = PageData();
    switch (taskId) {
    case kTaskEnter: result = EnterRead(data, Link(), view); break;
    case kTaskRead: result = ReadTable(data, Link(), readModes_, view); break;
    case kTaskWriteRead: result = WriteReads(Link()); break;
    case kTaskWrite: result = WriteTable(data, Link(), checked_, view); break;
    case kTaskCancel: result = CancelTrim(data, Link(), view); break;
    case kTaskReadMultiple: result = ReadMultiple(data, Link(), view); break;
    case kTaskWriteMultiple: result = WriteMultiple(data, Link(), multiple_, view); break;
    default: return 0;
    }
    // Locked only for the hand-over, after the device exchange has ended, so OnJobDone does not
    // wait for the instrument while holding up the page.
    std::lock_guard hold(viewMutex_);
    pending_ = std::move(view);
    return result;
}

void CVortexTrimDlg::OnJobDone(int taskId, LPARAM result) {
    View view;
    {
        // The swap leaves an empty View behind, so one job's result cannot be applied a second
        // time by the next.
        std::lock_guard hold(viewMutex_);
        std::swap(view, pending_);
    }
    // A job that did not start produced no View, so the decision to hide the page's controls has
    // to be made here.
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    // Must come before SetMode: the view sets the point count in the combo, and SetMode reads that
    // count to decide which rows are editable. Where a count is selected, SetMode then replaces
    // the read-only states the view brought.
    ApplyView(view);
    if (view.applyModes) {
        SetMode(true, ReadMode(iniPath_, kCollectModeKey));
        SetMode(false, ReadMode(iniPath_, kTrimModeKey));
    }
    Invalidate();
    if (view.message) Box(*view.message);
    if (taskId == kTaskWriteRead) ContinueWrite(static_cast<int>(result));
}

// A control that the view does not name keeps its state. For values there are three cases: no
// entry leaves the cell alone, an entry without a value empties it, and an entry with a value
// shows it with its decimals and changed mark.
void CVortexTrimDlg::ApplyView(const View& view) {
    if (view.showPage) ShowPageControls(*view.showPage);
    for (const auto& [id, text] : view.texts) SetDlgItemText(id, text);
    for (const auto& [id, shown] : view.values) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) continue;
        if (shown.value) edit->SetFloat(shown.changed ? TRUE : FALSE, shown.decimals, *shown.value);
        else edit->SetChangedText("");
    }
    for (const auto& [id, readOnly] : view.readOnly) SetReadOnly(id, readOnly);
    for (const auto& [id, on] : view.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    if (view.comboCode) {
        // Code 0 clears the selection, while a view without a comboCode leaves the selection as it
        // is.
        if (*view.comboCode == 0) Combo().SetCurSel(-1);
        else Combo().SelectByCode(*view.comboCode);
    }
    if (view.radiosEnabled) EnableRadios(*view.radiosEnabled);
}

void CVortexTrimDlg::SetReadOnly(int id, bool readOnly) {
    if (page::CDDLEdit* edit = Edit(id)) {
        edit->SetReadOnly(readOnly ? TRUE : FALSE);
        edit->Invalidate();
    }
}

void CVortexTrimDlg::EnableRadios(bool on) {
    for (const int id : {kFrequencyRadio, kFlowRadio, kFactorRadio, kKFactorRadio})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

Modes CVortexTrimDlg::CheckedModes() const {
    auto mode = [this](int first, int second) {
        // GetCheckedRadioButton gives 0 when neither is checked, which becomes -1. Callers read -1
        // as "leave this pair's cells alone".
        const int checked = GetCheckedRadioButton(first, second);
        return checked == first ? 0 : checked == second ? 1 : -1;
    };
    return Modes{mode(kFrequencyRadio, kFlowRadio), mode(kFactorRadio, kKFactorRadio)};
}

// Checks the radio, sets the read-only states of one pair in all rows and saves the mode. Any mode
// other than 0 counts as the second radio. With 3 points and mode 0, rows 0 to 2 have an editable
// typed cell and a read-only computed one, and the later rows have both read-only.
void CVortexTrimDlg::SetMode(bool collectPair, int mode) {
    const int first = collectPair ? kFrequencyRadio : kFactorRadio;
    const int second = collectPair ? kFlowRadio : kKFactorRadio;
    CheckRadioButton(first, second, mode == kTypedMode ? first : second);
    const int n = Combo().GetSelectedCode();
    // Without a valid count the two radios are disabled. OnPointCountChange, LoadPoints or a view
    // with radiosEnabled set turns them on again.
    const bool counted = n >= kFewestPoints && n <= kRows;
    for (const int id : {first, second})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(counted ? TRUE : FALSE);
    if (!counted) return;   // nothing to choose for, nothing kept
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const int typed = collectPair ? ids.frequency : ids.factor;
        const int computed = collectPair ? ids.flow : ids.kFactor;
        SetReadOnly(typed, r >= n || mode != kTypedMode);
        SetReadOnly(computed, r >= n || mode == kTypedMode);
    }
    if (!SaveMode(iniPath_, collectPair ? kCollectModeKey : kTrimModeKey, mode)) page::TellSettingNotWritten(Link(), GetSafeHwnd(), iniPath_);
}

// ------------------------------------------------------- the paired columns

double CVortexTrimDlg::MeterFactor() const {
    // Takes the data lock itself and gives it up on return, so the conversion runs without it. An
    // unread meter factor counts as 1.0, the same fallback the sequences use in K().
    VortexTrimData& data = PageData();
    const auto lock = data.Lock();
    return data.MeterFactorK.IsNotRead() ? 1.0 : data.MeterFactorK.GetFloat();
}

// An empty value empties the computed cell; one the typed text cannot give
// shows as "---", which the write refuses.
void CVortexTrimDlg::ShowComputed(int id, std::optional<double> value) {
    page::CDDLEdit* edit = Edit(id);
    if (edit == nullptr) return;
    if (value) edit->SetFloat(TRUE, page::kAutoDecimals, *value);
    else edit->SetFloat(TRUE, page::kAutoDecimals, std::numeric_limits<double>::quiet_NaN());
}

// The direction of the calculation follows from which column `from` points to; `to` must be the
// other column of the same pair. Empty text empties the partner, and text that is no number makes
// it show as not computable, so no old result stays beside a new input.
void CVortexTrimDlg::UpdatePartner(int r, int RowIds::*from, int RowIds::*to) {
    const std::string text = GetDlgItemText(Row(r).*from);
    if (text.empty()) {
        if (page::CDDLEdit* e = Edit(Row(r).*to)) e->SetChangedText("");
        return;
    }
    const std::optional<double> typed = Number(text);
    if (!typed) {
        ShowComputed(Row(r).*to, std::nullopt);
        return;
    }
    const double k = MeterFactor();
    std::optional<double> computed;
    if (from == &RowIds::frequency) computed = FlowFromFrequency(*typed, k);
    else if (from == &RowIds::flow) computed = FrequencyFromFlow(*typed, k);
    else if (from == &RowIds::factor) computed = KFactorFromFactor(*typed, k);
    else computed = FactorFromKFactor(*typed, k);
    ShowComputed(Row(r).*to, computed);
}

void CVortexTrimDlg::Recompute(int id) {
    // Only a typed (editable) cell computes its partner.
    if (CWnd* w = GetDlgItem(id); w == nullptr || (w->GetStyle() & ES_READONLY) != 0) return;
    // The four pairs cover both directions of both column pairs. A control that is in none of
    // them, such as the multiple's edit, matches no row and nothing happens.
    for (const auto& [from, to] : {std::pair{&RowIds::frequency, &RowIds::flow}, std::pair{&RowIds::flow, &RowIds::frequency},
                                   std::pair{&RowIds::factor, &RowIds::kFactor}, std::pair{&RowIds::kFactor, &RowIds::factor}})
        if (const int r = RowOf(id, from); r >= 0) {
            UpdatePartner(r, from, to);
            return;
        }
}

BOOL CVortexTrimDlg::PreTranslateMessage(MSG* msg) {
    // At key-up the edit already holds the character typed, so the partner is computed from the
    // current text. The message still goes on to the base class.
    if (msg != nullptr && msg->message == WM_KEYUP)
        if (CWnd* focus = CWnd::GetFocus(); focus != nullptr && IsChild(focus)) Recompute(focus->GetDlgCtrlID());
    return CPointTableDlg::PreTranslateMessage(msg);
}

// --------------------------------------------------------------- buttons

void CVortexTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // The collect buttons are looked up first because their ids come from the row table and are
    // not cases of the switch.
    if (const int row = RowOf(control, &RowIds::collect); row >= 0) {
        CollectPoint(row);
        return;
    }
    switch (control) {
    case kReadButton:
        // The running job may be reading readModes_, so it is replaced only when no job is busy.
        // The radios are read now because the job itself does not look at controls.
        if (Job().IsBusy()) break;
        readModes_ = CheckedModes();
        StartPageJob(kTaskRead);
        break;
    case kWriteButton: StartWrite(); break;
    case kCancelTrimButton: StartCancel(); break;
    case kReEnterButton: StartPageJob(kTaskEnter); break;
    case kReadMultipleButton: StartPageJob(kTaskReadMultiple); break;
    case kWriteMultipleButton: StartWriteMultiple(); break;
    case kLoadButton: LoadPoints(); break;
    case kSaveButton: SavePoints(); break;
    case kFrequencyRadio: SetMode(true, 0); break;
    case kFlowRadio: SetMode(true, 1); break;
    case kFactorRadio: SetMode(false, 0); break;
    case kKFactorRadio: SetMode(false, 1); break;
    default: break;
    }
}

// Adjusts the rows to the new count without clearing any text. With a count of 3, rows 0 to 2
// become usable, while later rows go read-only and lose their collect button.
void CVortexTrimDlg::OnPointCountChange() {
    const int n = Combo().GetSelectedCode();
    const Modes modes = CheckedModes();
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const bool used = r < n;
        // A count chosen anew gives every used row its edits back, also
        // those a shorter point file disabled.
        for (const int e : {ids.frequency, ids.flow, ids.factor, ids.kFactor}) {
            if (used)
                if (CWnd* w = GetDlgItem(e)) w->EnableWindow(TRUE);
            if (!used) SetReadOnly(e, true);
        }
        if (used) {
            if (modes.collect >= 0) {
                SetReadOnly(ids.frequency, modes.collect != kTypedMode);
                SetReadOnly(ids.flow, modes.collect == kTypedMode);
            }
            if (modes.trim >= 0) {
                SetReadOnly(ids.factor, modes.trim != kTypedMode);
                SetReadOnly(ids.kFactor, modes.trim == kTypedMode);
            }
        }
        if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(used ? TRUE : FALSE);
    }
    if (CWnd* read = GetDlgItem(kReadButton)) read->SetFocus();
    EnableRadios(true);
}

// Gathers the texts and has CheckTyped turn them into checked_. True means the write may go on.
// The K factor column is not gathered, since the factor is what gets written.
bool CVortexTrimDlg::TakeTypedTable() {
    TableInput in;
    in.count = PointCount();
    if (in.count < kFewestPoints) {
        Box(Message::SelectPointCount);
        return false;
    }
    in.modes = CheckedModes();
    for (int r = 0; r < kRows; ++r) {
        in.frequency[r] = GetDlgItemText(Row(r).frequency);
        in.flow[r] = GetDlgItemText(Row(r).flow);
        in.factor[r] = GetDlgItemText(Row(r).factor);
    }
    // What was typed is refused before the read: no frame for a table that
    // cannot go out.
    return !ShowRefusal(CheckTyped(PageData(), Link(), in, checked_));
}

// After the range unit was read: the checks with what it brought.
bool CVortexTrimDlg::TakeCheckedTable() { return !ShowRefusal(CheckTable(PageData(), checked_)); }

void CVortexTrimDlg::StartCancel() {
    if (Job().IsBusy()) return;
    // Anything but a plain Yes, closing the box included, leaves the instrument untouched.
    if (Box(Message::CancelQuestion) != IDYES) return;
    StartPageJob(kTaskCancel);
}

void CVortexTrimDlg::StartWriteMultiple() {
    // multiple_ is read by a running write job, so the check comes before it is assigned.
    // CheckMultiple fills x only when it refuses nothing.
    if (Job().IsBusy()) return;
    float x = 0.0f;
    if (ShowRefusal(CheckMultiple(Link(), GetDlgItemText(kMultipleEdit), x))) return;
    multiple_ = x;
    StartPageJob(kTaskWriteMultiple);
}

// ------------------------------------------------- the collection dialog

page::CollectDialogSpec CVortexTrimDlg::CollectSpec() {
    page::CollectDialogSpec spec;
    spec.dialog = CollectTemplate();
    spec.valueId = kCollectFrequency;
    spec.secondValueId = kCollectFlow;
    spec.okId = kCollectOk;
    spec.cancelId = kCollectCancel;
    spec.errorLineId = kCollectError;
    spec.labels = {kCollectGroupBox, 17072, kCollectFrequencyUnit, 17073, 17075, kCollectError};
    return spec;
}

// The returned function keeps a reference to data, so data must outlive it; the page's data object
// is static and does.
page::CollectPoll CVortexTrimDlg::FrequencyPoll(VortexTrimData& data) {
    return [&data](page::HostLink& link) {
        page::CollectReading r;
        // Device variables 4, 0, 1 and 2: the sensor frequency first.
        r.ok = link.Send(33, page::Request(4).Byte(0, 4).Byte(1, 0).Byte(2, 1).Byte(3, 2)) == 1;
        // Taken after the exchange, so the lock is not held while waiting for the device. The
        // reading is filled in even if the send failed; r.ok tells the two apart.
        const auto lock = data.Lock();
        r.value = data.SensorValue().GetFloat();
        const double k = data.MeterFactorK.IsNotRead() ? 1.0 : data.MeterFactorK.GetFloat();
        // The second value is the flow for this frequency. With a frequency of 50 and a usable
        // factor of 1000 it is 50 * 3600 / 1000 = 180.
        r.second = static_cast<float>(r.value * 3600.0 / UsableK(k));
        return trimkit::FiniteOnly(r);
    };
}

void CVortexTrimDlg::CollectPoint(int row) {
    // No collection while a job talks to the instrument.
    if (!MayCollect()) return;
    if (!CalibrationTyped(row)) {
        Box(Message::CollectNeedsFactor);
        return;
    }
    page::CCollectDialog dialog(collectSpec_, Link(), FrequencyPoll(PageData()), this);
    const std::optional<float> value = RunCollection(dialog);
    if (!value) return;
    // Must precede UpdatePartner, which reads the frequency back from the edit. The explicit call
    // is needed because a value set by program brings no key-up, and so no Recompute.
    SetCollected(row, *value);
    UpdatePartner(row, &RowIds::frequency, &RowIds::flow);
}

// ------------------------------------------------------------ point file

void CVortexTrimDlg::SavePoints() {
    const std::optional<std::string> path = ChoosePointFile(true);
    if (!path) return;
    PointFile file;
    file.count = PointCount();
    if (file.count == 0) {
        Box(Message::SaveWithoutCount);
        return;
    }
    // All rows are taken as the text they show, those past the count too, so a later load brings
    // back the same characters and not a rounded number.
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        file.rows[r] = PointRow{GetDlgItemText(ids.frequency), GetDlgItemText(ids.flow), GetDlgItemText(ids.factor),
                                GetDlgItemText(ids.kFactor)};
    }
    if (!SavePointFile(*path, file)) page::TellFileNotWritten(Link(), GetSafeHwnd(), *path);
}

void CVortexTrimDlg::LoadPoints() {
    const std::optional<std::string> path = ChoosePointFile(false);
    if (!path) return;
    page::PointFileRefusal refusal;
    // The file is read completely before the first control changes, so a refused file leaves the
    // page as it was.
    const std::optional<PointFile> file = LoadPointFile(*path, refusal);
    if (!file) {
        trimkit::RefusePointFile(Link(), GetSafeHwnd(), *path, refusal);
        return;
    }
    // A selection made by program sends no CBN_SELCHANGE, so OnPointCountChange does not run and
    // the rows are set up below instead.
    Combo().SelectByCode(file->count);
    EnableRadios(true);
    const Modes modes = CheckedModes();
    // A typed column takes its value and becomes editable; its partner takes
    // the stored text, read-only.  Nothing is recomputed.
    auto pair = [this](int mode, int typed, int computed, const std::string& typedText, const std::string& computedText) {
        if (mode < 0) return;
        if (page::CDDLEdit* e = Edit(typed)) e->SetChangedText(typedText);
        if (page::CDDLEdit* e = Edit(computed)) e->SetChangedText(computedText);
        SetReadOnly(typed, mode != kTypedMode);
        SetReadOnly(computed, mode == kTypedMode);
    };
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const PointRow& row = file->rows[r];
        if (r < file->count) {
            pair(modes.collect, ids.frequency, ids.flow, row.frequency, row.flow);
            pair(modes.trim, ids.factor, ids.kFactor, row.factor, row.kFactor);
            // An earlier, shorter file may have disabled this edit in the branch below, and a
            // read-only state alone would not make it usable again.
            if (CWnd* w = GetDlgItem(ids.factor)) w->EnableWindow(TRUE);
            if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(TRUE);
            continue;
        }
        if (modes.collect >= 0)
            for (const int id : {ids.frequency, ids.flow}) {
                if (page::CDDLEdit* e = Edit(id)) e->SetChangedText("");
                SetReadOnly(id, true);
            }
        if (page::CDDLEdit* e = Edit(ids.factor)) {
            e->SetChangedText("");
            e->EnableWindow(FALSE);
        }
        if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(FALSE);
    }
}

// ------------------------------------------------------------ the plug-in

VortexTrimPage::VortexTrimPage() {
    // Static, because the registered page and the polls built by FrequencyPoll hold on to it after
    // this constructor returns. The decoders are installed before the page is registered, so the
    // page does not appear without them.
    static VortexTrimData data;
    InstallVortexTrimDecoders(data);
    page::RegisterPage<CVortexTrimDlg>(data);
}

}  // namespace vortexut
