/*
 * Runs the page as a chain of worker jobs and UI steps. A button starts a job; RunPageTask talks
 * to the instrument and leaves a RowView in pending_, and OnJobDone takes it, fills the controls
 * and shows its message. The write passes through two jobs: TakeTypedTable snapshots the controls,
 * kTaskWriteRead reads the range unit, TakeCheckedTable turns the snapshot into checked_, and
 * kTaskWrite sends that. Collecting a point polls command 200 from a dialog of its own instead.
 * The dialog keeps a reference to its variant, which must therefore outlive it.
 */
#include "usertrim/usertrim_dlg.h"

#include "common/ddl_controls.h"
#include "common/file_failure.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/typed_value.h"
#include "common/value_format.h"
#include "platform/checked_format.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <cmath>

namespace usertrim {

namespace {

constexpr int kRowFontSize = 16;

// The point-count combo: 2 .. rows.
page::CodeTextTable PointCounts(int rows) {
    static const std::vector<page::CodeText> table = [] {
        std::vector<page::CodeText> t;
        for (int n = kFewestPoints; n <= kMostRows; ++n) {
            // The braces zero the text, so the copied digits end in a null.
            page::CodeText e{};
            e.code = n;
            const std::string text = std::to_string(n);
            std::copy(text.begin(), text.end(), e.text);
            t.push_back(e);
        }
        return t;
    }();
    // Codes start at 2, so a page of 15 rows takes 14 entries (2 to 15) and one of 10 rows takes 9
    // (2 to 10). More than 15 rows would run past the table.
    return page::CodeTextTable(table).first(static_cast<std::size_t>(rows - kFewestPoints + 1));
}

// The rows of a variant, the controls of the shared flow and the point file.
trimkit::PointTableLayout Layout(const Variant& variant) {
    // The last two entries are this page's messages as plain numbers; TellMessage casts such
    // numbers back to Message.
    trimkit::PointTableLayout layout{{}, kPointCountCombo, kReadButton, kLowerRangeEdit, kUpperRangeEdit,
                                     kLowerRangeLabel, kUpperRangeLabel, "utf", kTaskWriteRead, kTaskWrite,
                                     static_cast<int>(Message::ReadUnitFailed), static_cast<int>(Message::Overwrite)};
    for (int r = 0; r < variant.rows; ++r) layout.rows.push_back({Row(r).collected, Row(r).calibration, Row(r).collect});
    return layout;
}

}  // namespace

// The range entry brings clicks on button ids 1 to 0xFFFF to OnButton, which sorts them out at run
// time, because the re-enter id and the number of collect buttons depend on the variant.
BEGIN_MESSAGE_MAP(CUserTrimDlg, trimkit::CPointTableDlg)
    ON_CBN_SELCHANGE(kPointCountCombo, &CUserTrimDlg::OnPointCountChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CUserTrimDlg::OnButton)
END_MESSAGE_MAP()

CUserTrimDlg::CUserTrimDlg(const Variant& variant)
    : CPointTableDlg(variant.dialog,
                     trimkit::TrimPageIds{kTitle, variant.topLine, variant.enterFailedNote, variant.reEnterButton},
                     variant.pageId, Layout(variant)),
      variant_(variant),
      collectSpec_(CollectSpec(variant.collectDialog, variant.collectPaceMs, variant.largeRowFont)) {
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    std::vector<int> valueEdits{kUnitEdit, kLowerRangeEdit, kUpperRangeEdit, kCalibratedEdit, kStoredCountEdit};
    for (const int id : RowEdits()) valueEdits.push_back(id);
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
}

CUserTrimDlg::~CUserTrimDlg() = default;

// The cast holds because UserTrimPage registers this dialog with a UserTrimData; registering it
// with another data class would break it.
UserTrimData& CUserTrimDlg::PageData() const { return static_cast<UserTrimData&>(Data()); }

BOOL CUserTrimDlg::OnInitDialog() {
    CPointTableDlg::OnInitDialog();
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
    Combo().FillFromTable(PointCounts(variant_.rows));
    Combo().SetCurSel(-1);
    return TRUE;
}

int CUserTrimDlg::Box(Message m, int point, const std::string& argument,
                      const std::optional<trimkit::TableProgress>& progress) {
    const MessageText* found = MessageOf(m);
    if (found == nullptr)
        return page::MissingMessageBox(Link(), GetSafeHwnd(), variant_.pageId, "message " + std::to_string(static_cast<int>(m)));
    const MessageText& text = *found;
    std::string shown = Link().GetLangText(text.key);
    // Dictionary texts are formats only where the message names a point or a path.
    if (point > 0 && shown.find('%') != std::string::npos) shown = korvane::CheckedFormat(shown, {point});
    else if (!argument.empty() && shown.find('%') != std::string::npos)
        shown = korvane::CheckedFormat(shown, {std::string_view(argument)});
    // Added after the formatting, so a percent sign in the progress text is not taken for a
    // format.
    if (progress) shown += "\n" + trimkit::TableProgressText(Link(), *progress);
    // A failed command's box names its cause after the page's text.
    if (m == Message::SendFailed)
        return page::ShowFailureBox(Link(), GetSafeHwnd(), shown, Link().GetLangText(text.caption), text.type);
    return ::MessageBox(GetSafeHwnd(), shown, Link().GetLangText(text.caption), text.type);
}

// ------------------------------------------------------------------ jobs

int CUserTrimDlg::RunPageTask(int taskId) {
    // The view is built locally and moved into pending_ at the end, so viewMutex_ is not held
    // while the instrument answers.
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
        // The swap leaves pending_ empty, so a later job that did not start cannot show this job's
        // view again.
        std::swap(view, pending_);
    }
    // An enter that did not start brought no view of its own, so the page is hidden here.
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    ApplyView(view);
    Invalidate();
    // Comes after ApplyView, so the controls already show the outcome while the message box waits.
    if (view.message) Box(*view.message, 0, {}, view.tableProgress);
    if (taskId == kTaskWriteRead && result != page::kJobNotStarted) ContinueWrite(static_cast<int>(result));
}

// Acts on the fields the sequence set; an unset optional leaves its control as it is. Code 0
// clears the count combo, another code selects its entry.
void CUserTrimDlg::ApplyView(const RowView& view) {
    if (view.showPage) ShowPageControls(*view.showPage);
    ApplyRows(view.texts, view.values, view.enabled);
    if (view.comboCode) {
        if (*view.comboCode == 0) Combo().SetCurSel(-1);
        else Combo().SelectByCode(*view.comboCode);
    }
    if (view.calibratedText) SetDlgItemText(kCalibratedEdit, *view.calibratedText);
    if (view.storedCountText) SetDlgItemText(kStoredCountEdit, *view.storedCountText);
}

bool CUserTrimDlg::TakeTypedTable() {
    TableInput in;
    SnapshotRows(in);
    if (in.count < kFewestPoints) {
        Box(Message::SelectPointCount);
        return false;
    }
    // What was typed is refused before the read: no frame for a table that
    // cannot go out.
    if (ShowRefusal(CheckTyped(variant_, Link(), in))) return false;
    // Kept for CheckTable after the read. The snapshot is what gets checked and sent, not the
    // controls, so text typed in the meantime does not reach the write.
    input_ = std::move(in);
    return true;
}

int CUserTrimDlg::TellMessage(int message, int point) { return Box(static_cast<Message>(message), point); }

// After the write's read of the range unit: the checks with what it brought.
bool CUserTrimDlg::TakeCheckedTable() { return !ShowRefusal(CheckTable(variant_, PageData(), Link(), input_, checked_)); }

void CUserTrimDlg::StartCancel() {
    // Tested before the question, so the user is not asked to confirm a cancel while another job
    // runs.
    if (Job().IsBusy()) return;
    if (Box(Message::CancelQuestion) != IDYES) return;
    StartPageJob(kTaskCancel);
}

// --------------------------------------------------------------- buttons

void CUserTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // Collect ids run from 17031: 17034 is row 3, and with 15 rows the last is 17045, just below
    // kReadButton at 17046.
    if (const int row = RowOfCollectButton(control, variant_.rows); row >= 0) {
        CollectPoint(row);
        return;
    }
    // The id comes from the variant, so it cannot be a case label below.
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

void CUserTrimDlg::OnPointCountChange() { OnCountChosen(); }

std::string CUserTrimDlg::LiveUnitText(const Variant& variant, UserTrimData& data) {
    const auto lock = data.Lock();
    if (variant.fixedUnitText != nullptr || data.RangeUnit.IsNotRead()) return {};
    return page::FormatEnumValue(data.RangeUnit);
}

// Request byte 0 is selector 1, the one the decoder of command 200 accepts; a reply with another
// selector changes nothing. The poll keeps references to variant and data, so both must outlive
// it.
page::CollectPoll CUserTrimDlg::LiveValuePoll(const Variant& variant, UserTrimData& data) {
    return CommandPoll(200, page::Request(1).Byte(0, 1), [&variant, &data](bool ok) {
        page::CollectReading r;
        r.ok = ok;
        int unit;
        double kPa;
        {
            // Unit and value are copied under one lock, so no decode can fall between them. The
            // lock ends before LiveUnitText, which takes it itself.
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
    if (!MayCollect()) return;
    if (!CalibrationTyped(row)) {
        Box(Message::CollectNeedsCalibration);
        return;
    }
    page::CCollectDialog dialog(collectSpec_, Link(), LiveValuePoll(variant_, PageData()), this);
    dialog.SetUnitText(LiveUnitText(variant_, PageData()));
    // Without a value from the dialog the row keeps what it had.
    if (const std::optional<float> value = RunCollection(dialog)) SetCollected(row, *value);
}

void CUserTrimDlg::EqualDistribute() {
    const int n = PointCount();
    if (n < kFewestPoints) {
        Box(Message::SelectPointCount);
        return;
    }
    // The values as single-precision numbers, as the table holds them.
    if (const auto range = TypedRange()) SpreadCalibration(n, range->first, range->second, true);
}

// ------------------------------------------------------------ point file

void CUserTrimDlg::SavePoints() {
    // The count is taken before the file dialog opens. With saveChecksCountFirst a missing count
    // is refused at once; without it the dialog comes first and the second check refuses, unless
    // the user cancelled the dialog.
    const int n = PointCount();
    if (variant_.saveChecksCountFirst && n == 0) {
        Box(Message::SelectPointCount);
        return;
    }
    const std::optional<std::string> path = ChoosePointFile(true);
    if (!path) return;
    if (n == 0) {
        Box(Message::SelectPointCount);
        return;
    }
    // The calibration texts are what gets stored; the collected values do not go into the file.
    if (!SavePointFile(*path, n, CalibrationTexts(n))) page::TellFileNotWritten(Link(), GetSafeHwnd(), *path);
}

void CUserTrimDlg::LoadPoints() {
    const std::optional<std::string> path = ChoosePointFile(false);
    if (!path) return;
    page::PointFileRefusal refusal;
    const std::optional<PointFile> file = LoadPointFile(*path, variant_.rows, refusal);
    // A refused file ends here, before a control is touched.
    if (!file) {
        trimkit::RefusePointFile(Link(), GetSafeHwnd(), *path, refusal);
        return;
    }
    ShowLoadedPoints(file->count, file->values);
}

// ------------------------------------------------------------ the plug-in

UserTrimPage::UserTrimPage(const Variant& variant) {
    // Static, so the table outlives this constructor: the decoders installed below keep a
    // reference to it. A second UserTrimPage object in the same plug-in would share it.
    static UserTrimData data;
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd238And239 = variant.unitRecordLayout;
    shared.cmd253 = variant.handshake;
    // Of command 14 the page uses the sensor limits, not the minimum span.
    shared.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>};
    // Of the unit record it uses the text and factor, the values whose being
    // unread asks for the record, and the divisor its conversion divides by.
    unsigned tail = variant.unitRecord == UnitRecord::Bare ? 0u : page::kUnitRecordSecondValue;
    if (variant.conversion == Conversion::Factor) tail |= page::UnitRecordDivisor(variant.unitBuild);
    const auto keptTail = page::UnitRecordTailNotUsed(tail);
    shared.notUsed.insert(shared.notUsed.end(), keptTail.begin(), keptTail.end());
    page::InstallSharedDecoders(data, shared);
    InstallUserTrimDecoders(data, variant.rows);
    page::RegisterPage<CUserTrimDlg>(data, variant);
}

}  // namespace usertrim
