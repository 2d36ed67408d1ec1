#include "usertrim/usertrim_dlg.h"

#include "common/ddl_controls.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/typed_value.h"
#include "common/value_format.h"
#include "platform/checked_format.h"
#include "platform/ui/app.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <cmath>

namespace usertrim {

namespace {

constexpr const char* kPointFileFilter = "*.utf|*.utf|*.utf|*.utf||";
constexpr int kRowFontSize = 16;

// The point-count combo: 2 .. rows.
page::CodeTextTable PointCounts(int rows) {
    static const std::vector<page::CodeText> table = [] {
        std::vector<page::CodeText> t;
        for (int n = kFewestPoints; n <= kMostRows; ++n) {
            page::CodeText e{};
            e.code = n;
            const std::string text = std::to_string(n);
            std::copy(text.begin(), text.end(), e.text);
            t.push_back(e);
        }
        return t;
    }();
    return page::CodeTextTable(table).first(static_cast<std::size_t>(rows - kFewestPoints + 1));
}

}  // namespace

BEGIN_MESSAGE_MAP(CUserTrimDlg, trimkit::CTrimPageDlg)
    ON_CBN_SELCHANGE(kPointCountCombo, &CUserTrimDlg::OnPointCountChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CUserTrimDlg::OnButton)
END_MESSAGE_MAP()

CUserTrimDlg::CUserTrimDlg(const Variant& variant)
    : CTrimPageDlg(variant.dialog,
                   trimkit::TrimPageIds{kTitle, variant.topLine, variant.enterFailedNote, variant.reEnterButton},
                   variant.pageId),
      variant_(variant),
      collectSpec_(CollectSpec(variant.collectDialog, variant.collectPaceMs, variant.largeRowFont)) {
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    std::vector<int> valueEdits{kUnitEdit, kLowerRangeEdit, kUpperRangeEdit, kCalibratedEdit, kStoredCountEdit};
    for (int r = 0; r < variant.rows; ++r) {
        valueEdits.push_back(Row(r).collected);
        valueEdits.push_back(Row(r).calibration);
    }
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
}

CUserTrimDlg::~CUserTrimDlg() { *alive_ = false; }

UserTrimData& CUserTrimDlg::PageData() const { return static_cast<UserTrimData&>(Data()); }

void CUserTrimDlg::DoDataExchange(CDataExchange* dx) {
    CTrimPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kPointCountCombo, combo_);
}

BOOL CUserTrimDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    std::vector<KeyedText> texts;
    for (const ControlText& t : variant_.texts) texts.push_back({t.id, t.key, t.colon});
    SetControlTexts(texts);
    if (variant_.largeRowFont)
        if (CFont* large = page::GetLangFont(Link(), kRowFontSize))
            for (int r = 0; r < variant_.rows; ++r)
                for (const int id : {Row(r).collected, Row(r).calibration})
                    if (CWnd* w = GetDlgItem(id)) w->SetFont(large, TRUE);
    {
        UserTrimData& data = PageData();
        const auto lock = data.Lock();
        data.RangeUnit.SetTable(variant_.rangeUnits);
        data.CollectionValueUnit.SetTable(variant_.rangeUnits);
    }
    combo_.FillFromTable(PointCounts(variant_.rows));
    combo_.SetCurSel(-1);
    return TRUE;
}

BOOL CUserTrimDlg::DestroyWindow() {
    // A collection still open goes first: its loop is joined before the page goes.
    if (collecting_ != nullptr) collecting_->Abort();
    return CTrimPageDlg::DestroyWindow();
}

int CUserTrimDlg::Box(Message m, int point, const std::string& argument) {
    const MessageText* found = MessageOf(m);
    if (found == nullptr)
        return page::MissingMessageBox(Link(), GetSafeHwnd(), variant_.pageId, "message " + std::to_string(static_cast<int>(m)));
    const MessageText& text = *found;
    std::string shown = Link().GetLangText(text.key);
    // Dictionary texts are formats only where the message names a point or a path.
    if (point > 0 && shown.find('%') != std::string::npos) shown = korvane::CheckedFormat(shown, {point});
    else if (!argument.empty() && shown.find('%') != std::string::npos)
        shown = korvane::CheckedFormat(shown, {std::string_view(argument)});
    return ::MessageBox(GetSafeHwnd(), shown, Link().GetLangText(text.caption), text.type);
}

// ------------------------------------------------------------------ jobs

int CUserTrimDlg::RunPageTask(int taskId) {
    RowView view;
    int result = 0;
    UserTrimData& data = PageData();
    switch (taskId) {
    case kTaskEnter: result = EnterRead(variant_, data, Link(), view); break;
    case kTaskRead: result = ReadTable(variant_, data, Link(), view); break;
    case kTaskWriteRead: result = WriteRead(data, Link()); break;
    case kTaskWrite: result = WriteTable(variant_, data, Link(), checked_, view); break;
    case kTaskCancel: result = CancelTrim(variant_, data, Link(), view); break;
    default: return 0;
    }
    std::lock_guard hold(viewMutex_);
    pending_ = std::move(view);
    return result;
}

void CUserTrimDlg::OnJobDone(int taskId, LPARAM result) {
    RowView view;
    {
        std::lock_guard hold(viewMutex_);
        std::swap(view, pending_);
    }
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    ApplyView(view);
    Invalidate();
    if (view.message) Box(*view.message);
    if (taskId == kTaskWriteRead && result != page::kJobNotStarted) ContinueWrite(static_cast<int>(result));
}

void CUserTrimDlg::ApplyView(const RowView& view) {
    if (view.showPage) ShowPageControls(*view.showPage);
    for (const auto& [id, text] : view.texts) SetDlgItemText(id, text);
    for (const auto& [id, value] : view.values) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) continue;
        if (value) edit->SetFloat(FALSE, page::kAutoDecimals, *value);
        else edit->SetChangedText("");
    }
    for (const auto& [id, on] : view.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    if (view.comboCode) {
        if (*view.comboCode == 0) combo_.SetCurSel(-1);
        else combo_.SelectByCode(*view.comboCode);
    }
    if (view.calibratedText) SetDlgItemText(kCalibratedEdit, *view.calibratedText);
    if (view.storedCountText) SetDlgItemText(kStoredCountEdit, *view.storedCountText);
}

TableInput CUserTrimDlg::Snapshot() {
    TableInput in;
    in.count = combo_.GetSelectedCode();
    for (int r = 0; r < variant_.rows; ++r) {
        const RowIds ids = Row(r);
        if (page::CDDLEdit* e = Edit(ids.collected)) {
            in.collectedText[r] = e->GetWindowText();
            in.collected[r] = e->GetFloat();
        }
        if (page::CDDLEdit* e = Edit(ids.calibration)) {
            in.calibrationText[r] = e->GetWindowText();
            in.calibration[r] = e->GetFloat();
        }
    }
    return in;
}

void CUserTrimDlg::StartWrite() {
    if (Job().IsBusy()) return;
    TableInput in = Snapshot();
    if (in.count < kFewestPoints) {
        Box(Message::SelectPointCount);
        return;
    }
    // What was typed is refused before the read: no frame for a table that
    // cannot go out.
    if (const std::optional<Refusal> refusal = CheckTyped(variant_, Link(), in)) {
        ShowRefusal(*refusal);
        return;
    }
    input_ = std::move(in);
    StartPageJob(kTaskWriteRead);
}

void CUserTrimDlg::ShowRefusal(const Refusal& refusal) {
    if (refusal.text.empty()) Box(refusal.message, refusal.point);
    else ::MessageBox(GetSafeHwnd(), refusal.text, Link().GetLangText("error"), MB_ICONERROR);
}

// After the write's read of the range unit: the checks and the question
// here; the table goes out in a second job.
void CUserTrimDlg::ContinueWrite(int readResult) {
    if (readResult != 1) {
        Box(Message::ReadUnitFailed);
        return;
    }
    CheckedTable table;
    if (const std::optional<Refusal> refusal = CheckTable(variant_, PageData(), Link(), input_, table)) {
        ShowRefusal(*refusal);
        return;
    }
    if (Box(Message::Overwrite) != IDYES) return;
    checked_ = table;
    StartPageJob(kTaskWrite);
}

void CUserTrimDlg::StartCancel() {
    if (Job().IsBusy()) return;
    if (Box(Message::CancelQuestion) != IDYES) return;
    StartPageJob(kTaskCancel);
}

// --------------------------------------------------------------- buttons

void CUserTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    if (const int row = RowOfCollectButton(control, variant_.rows); row >= 0) {
        CollectPoint(row);
        return;
    }
    if (control == variant_.reEnterButton) {
        StartPageJob(kTaskEnter);
        return;
    }
    switch (control) {
    case kReadButton: StartPageJob(kTaskRead); break;
    case kWriteButton: StartWrite(); break;
    case kCancelTrimButton: StartCancel(); break;
    case kEqualDistributeButton: EqualDistribute(); break;
    case kLoadButton: LoadPoints(); break;
    case kSaveButton: SavePoints(); break;
    default: break;
    }
}

void CUserTrimDlg::OnPointCountChange() {
    const int n = combo_.GetSelectedCode();
    for (int r = 0; r < variant_.rows; ++r) {
        const RowIds ids = Row(r);
        for (const int id : {ids.collected, ids.calibration, ids.collect})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(r < n ? TRUE : FALSE);
    }
    if (CWnd* read = GetDlgItem(kReadButton)) read->SetFocus();
}

std::string CUserTrimDlg::LiveUnitText(const Variant& variant, UserTrimData& data) {
    const auto lock = data.Lock();
    if (variant.fixedUnitText != nullptr || data.RangeUnit.IsNotRead()) return {};
    return page::FormatEnumValue(data.RangeUnit);
}

page::CollectPoll CUserTrimDlg::LiveValuePoll(const Variant& variant, UserTrimData& data) {
    return CommandPoll(200, page::Request(1).Byte(0, 1), [&variant, &data](bool ok) {
        page::CollectReading r;
        r.ok = ok;
        int unit;
        double kPa;
        {
            const auto lock = data.Lock();
            unit = static_cast<int>(data.RangeUnit.GetInteger());
            kPa = data.CollectionValue.GetFloat();
        }
        r.unit = LiveUnitText(variant, data);
        // Factor and offset from the table as it stands, this pass's own.
        r.value = Shown(variant, ScaleOf(variant, data, unit), unit, kPa);
        return trimkit::FiniteOnly(r);
    });
}

void CUserTrimDlg::CollectPoint(int row) {
    // No collection while a job talks to the instrument.
    if (Job().IsBusy() || collecting_ != nullptr) return;
    page::CDDLEdit* calibration = Edit(Row(row).calibration);
    if (calibration == nullptr || calibration->IsTextEmpty()) {
        Box(Message::CollectNeedsCalibration);
        return;
    }
    page::CCollectDialog dialog(collectSpec_, Link(), LiveValuePoll(variant_, PageData()), this);
    dialog.SetUnitText(LiveUnitText(variant_, PageData()));
    const std::shared_ptr<bool> alive = alive_;
    collecting_ = &dialog;
    const std::intptr_t answer = dialog.DoModal();
    if (!*alive) return;   // the page went away while the dialog was open
    collecting_ = nullptr;
    if (answer != IDOK || !dialog.Value()) return;
    if (page::CDDLEdit* collected = Edit(Row(row).collected)) collected->SetFloat(TRUE, page::kAutoDecimals, *dialog.Value());
}

void CUserTrimDlg::EqualDistribute() {
    const int n = combo_.GetSelectedCode();
    if (n < kFewestPoints) {
        Box(Message::SelectPointCount);
        return;
    }
    // The range edits' texts as typed; text that is no number spreads nothing.
    const page::TypedValue lower = page::ReadTypedValue(GetDlgItemText(kLowerRangeEdit));
    const page::TypedValue upper = page::ReadTypedValue(GetDlgItemText(kUpperRangeEdit));
    // A range that is no number is told naming its edit.
    for (const auto& [typed, label] : {std::pair{&lower, int(kLowerRangeLabel)}, std::pair{&upper, int(kUpperRangeLabel)}})
        if (!*typed) {
            ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), *typed, page::FieldNameOfLabel(GetDlgItemText(label))),
                         Link().GetLangText("error"), MB_ICONERROR);
            return;
        }
    const double step = (static_cast<double>(*upper.value) - *lower.value) / (n - 1);
    for (int i = 0; i < n && i < variant_.rows; ++i)
        if (page::CDDLEdit* e = Edit(Row(i).calibration))
            e->SetFloat(TRUE, page::kAutoDecimals, static_cast<float>(i * step + *lower.value));
}

// ------------------------------------------------------------ point file

void CUserTrimDlg::SavePoints() {
    const int n = combo_.GetSelectedCode();
    if (variant_.saveChecksCountFirst && n == 0) {
        Box(Message::SelectPointCount);
        return;
    }
    CFileDialog dialog(FALSE, "utf", "*.utf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (n == 0) {
        Box(Message::SelectPointCount);
        return;
    }
    std::vector<std::string> values;
    for (int r = 0; r < n && r < variant_.rows; ++r) values.push_back(GetDlgItemText(Row(r).calibration));
    if (!SavePointFile(path, n, values)) Box(Message::SaveFailed, 0, path);
}

void CUserTrimDlg::LoadPoints() {
    CFileDialog dialog(TRUE, "utf", "*.utf", OFN_EXPLORER, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const PointFile file = LoadPointFile(dialog.GetPathName(), variant_.rows);
    if (file.count < kFewestPoints || file.count > variant_.rows) {
        Box(Message::PointCountOutOfRange);
        return;
    }
    if (const std::optional<std::size_t> bad = trimkit::FirstRefusedValue(file.values)) {
        trimkit::RefusePointFileValue(Link(), GetSafeHwnd(), *bad, file.values[*bad]);
        return;
    }
    combo_.SelectByCode(file.count);
    for (int r = 0; r < variant_.rows; ++r) {
        const RowIds ids = Row(r);
        const bool used = r < file.count;
        if (page::CDDLEdit* e = Edit(ids.collected)) e->SetChangedText("");
        if (page::CDDLEdit* e = Edit(ids.calibration)) e->SetChangedText(used ? file.values[r] : "");
        for (const int id : {ids.collected, ids.calibration, ids.collect})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(used ? TRUE : FALSE);
    }
}

// ------------------------------------------------------------ the plug-in

UserTrimPage::UserTrimPage(const Variant& variant) {
    static UserTrimData data;
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd238And239 = variant.unitRecordLayout;
    shared.cmd253 = variant.handshake;
    page::InstallSharedDecoders(data, shared);
    InstallUserTrimDecoders(data, variant.rows);
    page::PageRegistration registration;
    registration.createDialog = [&variant] { return std::make_unique<CUserTrimDlg>(variant); };
    registration.data = &data;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace usertrim
