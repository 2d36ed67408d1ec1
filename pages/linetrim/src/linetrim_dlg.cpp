/*
 * Runs the line trim page: it fills the controls from a variant's data, starts jobs for the
 * exchanges with the instrument, and collects, spreads, extends, saves and loads the points. A job
 * leaves its outcome in a RowView, which OnJobDone takes over under a mutex and shows. Writing
 * goes in two steps: the typed table is copied and checked, a first job reads, the table is
 * checked again against what was read, and a second job sends it. LineTrimPage ties the page to
 * its data object and decoders and registers it.
 */
#include "linetrim/linetrim_dlg.h"

#include "common/ddl_controls.h"
#include "common/file_failure.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/unit_table.h"
#include "common/value_format.h"
#include "platform/checked_format.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <cmath>
#include <memory>

namespace linetrim {

namespace {

// The lower bound of a positive extension; it must agree with the smallest count in the
// extension's record table.
constexpr int kFirstCount = 3;
// Mirroring keeps the first point once and doubles the others, so eight points give 2 * 8 - 1 = 15
// rows.
constexpr int kMirrorMostPoints = 8;
// Extend reads this many rows whatever the chosen count, so its input vectors cover any count it
// lets through.
constexpr int kExtendedRowsRead = 15;

// Compared with a strict greater-than in CheckResistance: a difference of exactly 15 passes
// without a warning.
constexpr double kResistanceDifferenceLimit = 15.0;

// The point-count combo: the variant's first count to its rows.
std::vector<page::CodeText> PointCounts(const Variant& v) {
    // The entry is zeroed before the digits are copied, because std::copy brings no terminator
    // along.
    std::vector<page::CodeText> t;
    for (int n = v.firstCount; n <= v.rows; ++n) {
        page::CodeText e{};
        e.code = n;
        const std::string text = std::to_string(n);
        std::copy(text.begin(), text.end(), e.text);
        t.push_back(e);
    }
    return t;
}

// The 15-point pages' collection dialog: its value line moved to pixel
// places by the user interface's language, the English label being longer.
class CPlacedCollectDialog : public page::CCollectDialog {
public:
    // The language is taken once, when the dialog is built; any code other than EN uses the
    // Chinese places.
    CPlacedCollectDialog(const page::CollectDialogSpec& spec, page::HostLink& link, page::CollectPoll poll, CWnd* parent)
        : CCollectDialog(spec, link, std::move(poll), parent), english_(link.GetLanguageCode() == "EN") {}

    BOOL OnInitDialog() override {
        // The base must run first, since the controls to move are looked up afterwards.
        const BOOL result = CCollectDialog::OnInitDialog();
        struct Place {
            int id, x, y, width, height;
        };
        // The two sets differ only in x, by 25 pixels for each control, so label, value and unit
        // keep their distances. The ids are those CollectSpec uses.
        static constexpr Place kEnglish[] = {{19089, 52, 49, 105, 26}, {19090, 168, 49, 101, 26}, {19087, 276, 49, 74, 26}};
        static constexpr Place kChinese[] = {{19089, 27, 49, 105, 26}, {19090, 143, 49, 101, 26}, {19087, 251, 49, 74, 26}};
        for (const Place& p : english_ ? kEnglish : kChinese)
            if (CWnd* w = GetDlgItem(p.id)) w->MoveWindow(p.x, p.y, p.width, p.height);
        return result;
    }

private:
    bool english_;
};

// The rows of a variant, the controls of the shared flow and the point file.
trimkit::PointTableLayout Layout(const Variant& variant) {
    // The shared flow gets its task ids and messages as plain numbers: the read before a write,
    // the write itself, and the two messages it may ask for, which come back through TellMessage.
    trimkit::PointTableLayout layout{{}, kPointCountCombo, kReadButton, kLowerRangeEdit, kUpperRangeEdit,
                                     kLowerRangeLabel, kUpperRangeLabel, "ltf", kTaskWriteRead, kTaskWriteTable,
                                     static_cast<int>(Message::ReadUnitFailed), static_cast<int>(Message::Overwrite)};
    // Only the variant's own rows are listed, so the shared flow does not look for controls beyond
    // them.
    for (int r = 0; r < variant.rows; ++r) layout.rows.push_back({Row(r).collected, Row(r).calibration, Row(r).collect});
    return layout;
}

}  // namespace

// The range takes clicks from every control id, because the re-enter button's id is variant data
// and the collect buttons come one to a row. OnButton sorts them out and ignores the ids it does
// not know.
BEGIN_MESSAGE_MAP(CLineTrimDlg, trimkit::CPointTableDlg)
    ON_CBN_SELCHANGE(kPointCountCombo, &CLineTrimDlg::OnPointCountChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CLineTrimDlg::OnButton)
END_MESSAGE_MAP()

CLineTrimDlg::CLineTrimDlg(const Variant& variant)
    : CPointTableDlg(variant.dialog, trimkit::TrimPageIds{kTitle, kTopLine, variant.enterFailedNote, variant.reEnterButton},
                     variant.pageId, Layout(variant)),
      variant_(variant),
      pointCounts_(PointCounts(variant)),
      collectSpec_(CollectSpec(variant)) {
    // The dialog keeps a reference to the variant, not a copy, so the variant must outlive it.
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    std::vector<int> valueEdits{kCalibratedEdit, kStoredCountEdit, kUnitEdit, kLowerRangeEdit, kUpperRangeEdit};
    for (const int id : RowEdits()) valueEdits.push_back(id);
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
    // The caption "Note" is the one value that leaves the page id box unset.
    if (std::string_view(variant.pageIdCaption) != "Note") SetPageIdBox(variant.pageId, variant.pageIdCaption);
}

CLineTrimDlg::~CLineTrimDlg() = default;

// An unchecked downcast: it holds because LineTrimPage registers this dialog together with a
// LineTrimData object.
LineTrimData& CLineTrimDlg::PageData() const { return static_cast<LineTrimData&>(Data()); }

BOOL CLineTrimDlg::OnInitDialog() {
    CPointTableDlg::OnInitDialog();
    // Fixed Chinese pages set the font on each control of the template that has a positive id; the
    // others leave the choice to SetControlFonts.
    if (variant_.fixedChinese) {
        // One font for the whole page, whatever the language.
        CFont* font = page::GetChineseFont(-1);
        for (const ControlTemplate& c : variant_.dialog.controls)
            if (CWnd* w = c.id > 0 ? GetDlgItem(c.id) : nullptr) w->SetFont(font, TRUE);
    } else {
        SetControlFonts();
    }
    // Three cases: texts looked up by key, built-in texts that follow the language only in their
    // font, and fixed Chinese texts, for which neither branch runs.
    if (!variant_.builtInTexts) {
        std::vector<KeyedText> texts;
        for (const ControlText& t : variant_.texts) texts.push_back({t.id, t.key, t.colon});
        SetControlTexts(texts);
        ShowLegend();
    } else if (!variant_.fixedChinese) {
        // The first version's row edits take the larger font; its unit stays g/cm3.
        if (CFont* large = page::GetLangFont(Link(), 16))
            for (int r = 0; r < variant_.rows; ++r)
                for (const int id : {Row(r).collected, Row(r).calibration})
                    if (CWnd* w = GetDlgItem(id)) w->SetFont(large, TRUE);
        if (page::CDDLEdit* unit = Edit(kUnitEdit)) unit->SetChangedText("g/cm3");
    }
    // This style goes to the row edits of both kinds of built-in texts, the fixed Chinese ones
    // included.
    if (variant_.builtInTexts) {
        page::DDLEditStyle style;
        style.format.fixedStyle = page::FixedFormStyle::AlwaysAuto;
        style.setFloatRepaints = false;
        for (int r = 0; r < variant_.rows; ++r)
            for (const int id : {Row(r).collected, Row(r).calibration})
                if (page::CDDLEdit* e = Edit(id)) e->SetStyle(style);
    }
    // Set before the range box is restored below and used again when a click on the box is saved.
    iniPath_ = page::GetProgramDir() + "config.ini";
    {
        // The unit tables belong to the data object that the jobs work on as well, hence the lock,
        // held only for this block.
        LineTrimData& data = PageData();
        const auto lock = data.Lock();
        data.RangeUnit.SetTable(variant_.rangeUnits);
        // The first version's unit table has the microseconds entry; the later one has not.
        data.SensorValueUnit().SetTable(page::UnitTable((variant_.builtInTexts && !variant_.fixedChinese) ||
                                                                variant_.sensorUnitsWithMicroseconds
                                                            ? page::UnitTableForm::Standard
                                                                               : page::UnitTableForm::WithoutMicroseconds));
    }
    // The list starts without a choice, so no count is assumed before a view selects one, the user
    // picks one or points are loaded.
    Combo().FillFromTable(page::CodeTextTable(pointCounts_));
    Combo().SetCurSel(-1);
    if (variant_.rangeCheck)
        if (auto* box = dynamic_cast<CButton*>(GetDlgItem(kRangeCheck)))
            box->SetCheck(ReadRangeCheck(iniPath_) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

int CLineTrimDlg::Box(Message m, int point, const std::string& argument,
                      const std::optional<trimkit::TableProgress>& progress) {
    // A message the variant does not define still produces a box, one that names its number, so a
    // gap in the variant's data shows up.
    const auto it = variant_.messages.find(m);
    if (it == variant_.messages.end())
        return page::MissingMessageBox(Link(), GetSafeHwnd(), variant_.pageId, "message " + std::to_string(static_cast<int>(m)));
    std::string text = MessageTextOf(variant_, m, Link(), point);
    // The argument is filled in before the progress text is added, so the latter is not read as
    // part of the format. The box's answer is returned, which Extend compares with IDYES.
    if (!argument.empty()) text = korvane::CheckedFormat(text, {std::string_view(argument)});
    if (progress) text += "\n" + trimkit::TableProgressText(Link(), *progress);
    // A failed command's box names its cause after the page's text.
    if (m == Message::SendFailed || m == Message::WriteFailed)
        return page::ShowFailureBox(Link(), GetSafeHwnd(), text, MessageCaptionOf(variant_, m, Link()), it->second.type);
    return ::MessageBox(GetSafeHwnd(), text, MessageCaptionOf(variant_, m, Link()), it->second.type);
}

// ------------------------------------------------------------------ jobs

int CLineTrimDlg::RunPageTask(int taskId) {
    // The exchange with the instrument runs here, off the UI thread, so no control is touched:
    // what is to be shown goes into the view, and OnJobDone applies it.
    RowView view;
    int result = 0;
    LineTrimData& data = PageData();
    switch (taskId) {
    case kTaskEnter: result = EnterRead(variant_, data, Link(), view); break;
    case kTaskRead: result = ReadTable(variant_, data, Link(), view); break;
    case kTaskWriteRead: result = WriteReads(variant_, data, Link()); break;
    // Sends checked_, which TakeCheckedTable filled after the reads of the first step; this task
    // must not be started before that.
    case kTaskWriteTable: result = WriteTable(variant_, data, Link(), checked_, view); break;
    case kTaskInputKind: result = ReadInputKind(data, Link()); break;
    default: return 0;
    }
    // Tasks that take no view store an empty one, so nothing left from an earlier job is shown
    // again.
    std::lock_guard hold(viewMutex_);
    pending_ = std::move(view);
    return result;
}

void CLineTrimDlg::OnJobDone(int taskId, LPARAM result) {
    RowView view;
    {
        // The swap empties pending_, so a view is applied once, and the lock is gone before a
        // message box can hold up this method.
        std::lock_guard hold(viewMutex_);
        std::swap(view, pending_);
    }
    // If the entering job could not even start, there is no view from it, so the page's controls
    // are hidden here.
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    ApplyView(view);
    Invalidate();
    // The box comes after the view, so the user reads the message with the new values already set.
    if (view.message) Box(*view.message, 0, {}, view.tableProgress);
    // The second half of a write begins here with the result of its reads.
    if (taskId == kTaskWriteRead) ContinueWrite(static_cast<int>(result));
    // Only a result of 1 leads to the resistance check; the row was put aside by CollectPoint
    // before the job began.
    if (taskId == kTaskInputKind && result == 1) CheckResistance(inputKindRow_);
}

void CLineTrimDlg::ShowLegend() {
    // The English abbreviations are for readers of any language but Chinese.
    const bool shown = Link().GetLanguageCode() != "CN";
    for (const int id : variant_.legend)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
}

void CLineTrimDlg::ApplyView(const RowView& view) {
    // Each optional part of a view that is absent leaves its control as it is, so a task fills in
    // only what it changed.
    if (view.showPage) {
        ShowPageControls(*view.showPage);
        // Set again after the controls are shown, so that the language has the last word on the
        // legend.
        if (*view.showPage) ShowLegend();
    }
    if (view.uncheckRange)
        if (auto* box = dynamic_cast<CButton*>(GetDlgItem(kRangeCheck))) box->SetCheck(BST_UNCHECKED);
    ApplyRows(view.texts, view.values, view.enabled);
    if (view.comboCode) Combo().SelectByCode(*view.comboCode);
    if (view.calibratedText) SetDlgItemText(kCalibratedEdit, *view.calibratedText);
    if (view.storedCountText) SetDlgItemText(kStoredCountEdit, *view.storedCountText);
}

bool CLineTrimDlg::TakeTypedTable() {
    // The controls are copied into a local first and reach input_ only when they pass, so a
    // refused attempt leaves the earlier input alone.
    TableInput in;
    SnapshotRows(in);
    if (variant_.rangeCheck)
        if (auto* box = dynamic_cast<CButton*>(GetDlgItem(kRangeCheck))) in.rangeTicked = box->GetCheck() == BST_CHECKED;
    if (page::CDDLEdit* e = Edit(kLowerRangeEdit)) in.lower = e->ReadTyped();
    if (page::CDDLEdit* e = Edit(kUpperRangeEdit)) in.upper = e->ReadTyped();
    // The labels' texts serve as field names, so a refusal can call the limits what the page calls
    // them.
    in.lowerField = page::FieldNameOfLabel(GetDlgItemText(kLowerRangeLabel));
    in.upperField = page::FieldNameOfLabel(GetDlgItemText(kUpperRangeLabel));
    if (in.count == 0) {
        Box(Message::SelectPointCount);
        return false;
    }
    // What was typed is refused before the reads: no frame for a table that
    // cannot go out.
    if (ShowRefusal(CheckTyped(variant_, Link(), in))) return false;
    // The second check works on this copy, not on the controls, so edits made during the reads do
    // not slip into the write.
    input_ = std::move(in);
    return true;
}

// Turns the plain number the shared flow was given in Layout back into the page's message.
int CLineTrimDlg::TellMessage(int message, int point) { return Box(static_cast<Message>(message), point); }

// After the write's reads: the checks with what it brought.
bool CLineTrimDlg::TakeCheckedTable() { return !ShowRefusal(CheckTable(variant_, PageData(), Link(), input_, checked_)); }

// --------------------------------------------------------------- buttons

void CLineTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // The re-enter button and the collect buttons are settled before the switch, since the variant
    // decides which ids they have.
    if (control == variant_.reEnterButton) {
        StartPageJob(kTaskEnter);
        return;
    }
    // Row 0 is a valid answer and -1 means no collect button, hence the comparison with zero.
    if (const int row = RowOfCollectButton(control, variant_.rows); row >= 0) {
        CollectPoint(row);
        return;
    }
    switch (control) {
    case kReadButton: StartPageJob(kTaskRead); break;
    case kWriteButton: StartWrite(); break;
    case kEqualDistributeButton: EqualDistribute(); break;
    case kLoadButton: LoadPoints(); break;
    case kSaveButton: SavePoints(); break;
    // The box's state is stored at each click, and OnInitDialog restores it; if it cannot be
    // written, the user is told and the box stays as clicked.
    case kRangeCheck:
        if (variant_.rangeCheck)
            if (auto* box = dynamic_cast<CButton*>(GetDlgItem(kRangeCheck)))
                if (!SaveRangeCheck(iniPath_, box->GetCheck() == BST_CHECKED)) page::TellSettingNotWritten(Link(), GetSafeHwnd(), iniPath_);
        break;
    case kExtendPositiveButton:
        if (variant_.extension) Extend(Extension::Positive);
        break;
    case kExtendMirroredButton:
        if (variant_.extension) Extend(Extension::Mirrored);
        break;
    default: break;
    }
}

void CLineTrimDlg::OnPointCountChange() { OnCountChosen(); }

page::CollectDialogSpec CLineTrimDlg::CollectSpec(const Variant& v) {
    page::CollectDialogSpec spec;
    spec.dialog = v.collectDialog;
    spec.valueId = 19090;
    spec.unitId = 19087;
    spec.okId = 19042;
    spec.cancelId = 19043;
    spec.errorLineId = 19088;
    spec.captionKey = v.collectCaptionKey;
    spec.texts = {{19091, "cur_col_val", true}, {19089, "coll_val", true}, {19042, "ok", false},
                  {19043, "cancel", false},     {19088, "err_comm", false}};
    spec.labels = {19091, 19089, 19088, 19087};
    // The value takes the larger font on the same variants whose row edits take it in
    // OnInitDialog.
    if (v.builtInTexts && !v.fixedChinese) spec.valueFont16 = {19090};
    if (v.fixedChinese) {
        // The template's texts stand; default colours but the error line's.
        spec.captionKey = nullptr;
        spec.texts.clear();
        spec.labels.clear();
        spec.chineseFont = true;
    }
    if (!v.collectErrorLine) {
        spec.errorLineId = 0;
        spec.texts.pop_back();
        spec.labels = {19091, 19089, 19087};
    }
    spec.tries = v.collectTries;
    spec.paceMs = v.collectPaceMs;
    spec.focusCancelEachPoll = v.collectFocusCancel;
    return spec;
}

page::CollectPoll CLineTrimDlg::SensorValuePoll(const Variant& variant, LineTrimData& data) {
    // The slots are copied into the poll, but the data is held by reference and must live as long
    // as the poll.
    const std::array<std::uint8_t, 4> slots = variant.collectVariables;
    return [&data, slots](page::HostLink& link) {
        page::CollectReading r;
        // The sensor value (device variable 4) in the first slot.
        r.ok = link.Send(33, page::Request(4).Byte(0, slots[0]).Byte(1, slots[1]).Byte(2, slots[2]).Byte(3, slots[3])) == 1;
        // Taken after the exchange, so the data is not locked while the instrument answers. Value
        // and unit are read together under one lock and so belong to the same state.
        const auto lock = data.Lock();
        r.value = data.SensorValue().GetFloat();
        if (!data.SensorValueUnit().IsNotRead()) r.unit = page::FormatEnumValue(data.SensorValueUnit());
        return trimkit::FiniteOnly(r);
    };
}

void CLineTrimDlg::CollectPoint(int row) {
    // No collection while a job talks to the instrument.
    if (!MayCollect()) return;
    // The calibration value must stand first, because the collected value is paired with it and
    // may be compared with it below.
    if (!CalibrationTyped(row)) {
        Box(Message::CollectNeedsCalibration);
        return;
    }
    std::unique_ptr<page::CCollectDialog> owned =
        variant_.collectPlacedByLanguage
            ? std::make_unique<CPlacedCollectDialog>(collectSpec_, Link(), SensorValuePoll(variant_, PageData()), this)
            : std::make_unique<page::CCollectDialog>(collectSpec_, Link(), SensorValuePoll(variant_, PageData()), this);
    page::CCollectDialog& dialog = *owned;
    {
        // A unit known from an earlier read is shown before the first poll. The block ends the
        // lock before RunCollection, since the poll takes the same lock.
        const auto lock = PageData().Lock();
        if (!PageData().SensorValueUnit().IsNotRead()) dialog.SetUnitText(page::FormatEnumValue(PageData().SensorValueUnit()));
    }
    const std::optional<float> value = RunCollection(dialog);
    // Without a value the row keeps what it had, and no check follows.
    if (!value) return;
    if (Edit(Row(row).collected) == nullptr) return;
    SetCollected(row, *value);
    // The flag is copied out, so the lock is not held while a job is started or a message box is
    // open.
    bool unread = false;
    {
        const auto lock = PageData().Lock();
        unread = PageData().TrimInputKind.IsNotRead();
    }
    if (variant_.inputKindOnCollect && variant_.resistanceInput && unread) {
        // The input kind is read off the UI thread first; the check follows
        // when the job has ended (a refused or failed read skips it).
        inputKindRow_ = row;
        StartPageJob(kTaskInputKind);
        return;
    }
    CheckResistance(row);
}

// Reached straight from CollectPoint, or from OnJobDone once the input kind has been read.
void CLineTrimDlg::CheckResistance(int row) {
    // A resistance far from the value it is to stand for is kept, with a word of warning.
    bool resistance = false;
    {
        const auto lock = PageData().Lock();
        resistance = ResistanceInput(variant_, PageData());
    }
    if (!resistance) return;
    page::CDDLEdit* calibration = Edit(Row(row).calibration);
    page::CDDLEdit* collected = Edit(Row(row).collected);
    if (calibration == nullptr || collected == nullptr) return;
    // Both values come from the edits; if either is missing, there is nothing to compare and no
    // warning.
    const std::optional<double> wanted = calibration->GetFloat();
    const std::optional<double> got = collected->GetFloat();
    // With 100 wanted, a collected 115 passes and 115.5 warns; a value that is too low by as much
    // warns too.
    if (wanted && got && std::fabs(*wanted - *got) > kResistanceDifferenceLimit) Box(Message::ResistanceDifference);
}

void CLineTrimDlg::EqualDistribute() {
    const int n = PointCount();
    // Spreading needs two ends, so at least two points are asked for even if the variant allows
    // fewer.
    if (n < variant_.firstCount || n < 2) {
        Box(Message::EqualDistributeCount);
        return;
    }
    bool resistance = false;
    {
        const auto lock = PageData().Lock();
        resistance = ResistanceInput(variant_, PageData());
        // On these variants the input kind's value replaces the answer of ResistanceInput: 1 and 2
        // count as resistance, other values do not.
        if (variant_.resistanceInput && variant_.distributionByInputKindValue) {
            const auto kind = PageData().TrimInputKind.GetInteger();
            resistance = kind == 1 || kind == 2;
        }
    }
    if (resistance) {
        Box(Message::ResistanceDistribute);
        return;
    }
    // The points are spread only if both limits could be taken from the range edits.
    if (const auto range = TypedRange()) SpreadCalibration(n, range->first, range->second, false);
}

// ------------------------------------------------------------ point file

std::string CLineTrimDlg::PointFileFolder() const {
    // The folder is not made here: a missing one leaves the choice to the dialog.
    return variant_.pointFileFolder != nullptr ? page::GetProgramDir() + variant_.pointFileFolder : std::string();
}

void CLineTrimDlg::SavePoints() {
    // The path is asked for before the count is looked at, so a missing count is told only after a
    // file has been chosen.
    const std::optional<std::string> path = ChoosePointFile(true, PointFileFolder());
    if (!path) return;
    const int n = PointCount();
    if (n == 0) {
        Box(Message::SaveWithoutCount);
        return;
    }
    // The point file receives the count and the calibration column; collected values are not
    // saved.
    if (!SavePointFile(*path, n, CalibrationTexts(n))) page::TellFileNotWritten(Link(), GetSafeHwnd(), *path);
}

void CLineTrimDlg::LoadPoints() {
    const std::optional<std::string> path = ChoosePointFile(false, PointFileFolder());
    if (!path) return;
    page::PointFileRefusal refusal;
    // A file must hold at least two points, or the variant's first count if that is larger, and no
    // more points than the page has rows.
    const std::optional<PointFile> file =
        LoadPointFile(*path, std::max(variant_.firstCount, 2), variant_.rows, refusal);
    if (!file) {
        trimkit::RefusePointFile(Link(), GetSafeHwnd(), *path, refusal);
        return;
    }
    // Reached only with an accepted file, so a refused one leaves the table on the page as it was.
    ShowLoadedPoints(file->count, file->values);
}

// ------------------------------------------------------------- extension

void CLineTrimDlg::FillRows(int rows, const std::vector<std::optional<double>>& calibration,
                            const std::vector<std::optional<double>>& collected) {
    // Runs over all possible rows, not just the variant's, and skips controls that do not exist.
    // With rows = 11, rows 0 to 10 are filled and enabled, and the rest are emptied and disabled.
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const bool used = r < rows;
        page::CDDLEdit* c = Edit(ids.collected);
        page::CDDLEdit* k = Edit(ids.calibration);
        // A used row without a value is emptied like an unused one, but it stays enabled.
        if (used && c != nullptr && collected[static_cast<std::size_t>(r)])
            c->SetFloat(FALSE, page::kAutoDecimals, *collected[static_cast<std::size_t>(r)]);
        else if (c != nullptr) c->SetChangedText("");
        if (used && k != nullptr && calibration[static_cast<std::size_t>(r)])
            k->SetFloat(FALSE, page::kAutoDecimals, *calibration[static_cast<std::size_t>(r)]);
        else if (k != nullptr) k->SetChangedText("");
        for (const int id : {ids.collected, ids.calibration, ids.collect})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(used ? TRUE : FALSE);
    }
}

void CLineTrimDlg::Extend(Extension type) {
    const int n = Combo().GetSelectedCode();
    if (type == Extension::Positive) {
        // Counts from 3 to 13 are the ones the positive record table holds.
        if (n < kFirstCount || n > 13) {
            Box(Message::ExtendUnreasonable);
            return;
        }
    } else {
        if (n == 0) {
            // Without a count there is nothing to mirror.
            Box(Message::MirrorNoCount);
            return;
        }
        // Counts of 1 and 2 pass here, but they have no record, so ExtendTrimPoints returns
        // nothing and the box further down refuses them.
        if (n > kMirrorMostPoints) {
            Box(Message::MirrorTooMany);
            return;
        }
        // The first point is the axis of the mirror, so its calibration value has to be zero; an
        // unreadable or empty text is refused as well.
        const page::TypedValue first = page::ReadTypedValue(GetDlgItemText(Row(0).calibration));
        if (!first.value || std::fabs(*first.value) > 1e-15) {
            Box(Message::MirrorFirstNotZero);
            return;
        }
    }
    // Asked before the rows are overwritten; any answer but Yes leaves the table untouched.
    if (Box(type == Extension::Positive ? Message::ExtendConfirm : Message::MirrorConfirm) != IDYES) return;
    std::vector<double> x, y;
    for (int r = 0; r < kExtendedRowsRead; ++r) {
        // An empty or missing edit, and any row past the count, counts as 0,
        // as it always has; a refused value inside the count is told.
        const auto read = [](page::CDDLEdit* e) {
            page::TypedValue none;
            none.error = page::ParseError::Empty;
            return e != nullptr ? e->ReadTyped() : none;
        };
        // Calibration is looked at before collected, row by row, so the first refused value in
        // that order is the one told, with its row counted from 1.
        const page::TypedValue kv = read(Edit(Row(r).calibration));
        const page::TypedValue cv = read(Edit(Row(r).collected));
        for (const auto& [typed, fieldKey] :
             {std::pair{&kv, "field_calibration_of_point"}, std::pair{&cv, "field_collected_of_point"}})
            if (!*typed && r < n && typed->error != page::ParseError::Empty) {
                RefuseTyped(*typed, korvane::CheckedFormat(Link().GetLangText(fieldKey), {r + 1}));
                return;
            }
        // The zeros past the count only fill the vectors, as the extension uses the first n points
        // alone.
        x.push_back(kv.value.value_or(0.0));
        y.push_back(cv.value.value_or(0.0));
    }
    const std::optional<ExtendedTable> table = ExtendTrimPoints(x, y, n, type);
    if (!table) {
        Box(Message::ExtendUnreasonable);
        return;
    }
    // The new count is 11 or 15 for a positive extension and 15 for a mirrored one.
    const int rows = static_cast<int>(table->calibration.size());
    Combo().SelectByCode(rows);
    // Sized to all rows, so FillRows can index them by row; entries past the new count stay
    // without a value.
    std::vector<std::optional<double>> k(kRows), c(kRows);
    for (int r = 0; r < rows && r < kRows; ++r) {
        k[static_cast<std::size_t>(r)] = table->calibration[static_cast<std::size_t>(r)];
        c[static_cast<std::size_t>(r)] = table->collected[static_cast<std::size_t>(r)];
    }
    FillRows(rows, k, c);
    if (type == Extension::Positive)
        if (CWnd* read = GetDlgItem(kReadButton)) read->SetFocus();
}

// ------------------------------------------------------------ the plug-in

LineTrimPage::LineTrimPage(const Variant& variant) {
    // One data object serves the whole plug-in and outlives the constructor, because the decoders
    // and the registered page go on using it. The variant is held by reference in the same way.
    static LineTrimData data;
    page::SharedDecoderSet shared;
    // Decoders are switched on by what the variant does, so replies it has no use for get none
    // from this set.
    shared.cmd169 = true;
    shared.cmd238And239 = variant.unitRecord;
    shared.cmd253 = variant.handshake;
    if (variant.flowMedium) {
        // The medium records (144) and the echo of their write (145).
        shared.cmd144 = page::ValueSetForm::TwoSets;
        shared.cmd145 = true;
    }
    // Of command 14 the page uses the sensor limits, not the minimum span.
    shared.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>};
    // Of the unit record it uses the text and factor, the value whose being
    // unread asks for the record, and the divisor its conversion divides by.
    unsigned tail = 0;
    if (variant.unitRecordItem == UnitRecordItem::Second) tail |= page::kUnitRecordSecondValue;
    if (variant.unitRecordItem == UnitRecordItem::Third) tail |= page::kUnitRecordThirdValue;
    if (variant.conversion == Conversion::PressureBuild) tail |= page::UnitRecordDivisor(variant.unitBuild);
    const auto keptTail = page::UnitRecordTailNotUsed(tail);
    shared.notUsed.insert(shared.notUsed.end(), keptTail.begin(), keptTail.end());
    // The decoders are in place before the page is registered, so no page works on data that
    // nothing fills.
    page::InstallSharedDecoders(data, shared);
    InstallLineTrimDecoders(data, variant);
    page::RegisterPage<CLineTrimDlg>(data, variant);
}

}  // namespace linetrim
