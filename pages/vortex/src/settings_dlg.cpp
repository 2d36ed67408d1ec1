// The configuration-set dialog: the 19 sets in a grid of 13 columns (the
// caliber, then gas and liquid halves: channels X1 to X3 as check boxes,
// lower flow, gain, K), saved to the set file in one write or switched back
// to the built-in sets.
#include "vortex/vortex_dlg.h"

#include "common/file_failure.h"
#include "common/str_printf.h"
#include "common/typed_value.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

#include <limits>
#include <optional>

namespace vortex {

namespace {

constexpr int kColumns = 13;
// One title row comes on top of the sets, so grid row r shows set r - 1.
constexpr int kRows = kSetCount + 1;
// A COLORREF holds blue in its high byte and red in its low one, so this is a light yellow.
constexpr COLORREF kCellColor = 0xE0FFFF;
constexpr int kWidths[kColumns] = {45, 59, 59, 59, 101, 101, 86, 59, 59, 59, 101, 101, 86};
constexpr const char* kTitles[kColumns] = {"口径",         "气体X1",       "气体X2",    "气体X3", "气体下限流量",
                                           "气体放大倍数", "气体K系数",    "液体X1",    "液体X2", "液体X3",
                                           "液体下限流量", "液体放大倍数", "液体K系数"};
// Each half takes six columns: gas 1 to 6, liquid 7 to 12. Within a half, offsets 0 to 2 are the
// channels, 3 the lower flow, 4 the gain and 5 K. FillHalf and ReadGridHalf must keep to the same
// offsets.
constexpr int kGasChannelColumn = 1;
constexpr int kLiquidChannelColumn = 7;
constexpr const char* kSaveQuestion = "提示: 该操作将会覆盖系统默认配置, 是否保存当前数据?";
constexpr const char* kRestoreQuestion = "提示: 涡街参数将配置为软件的默认值, 是否恢复?";

// A half of a set starts at its first channel column.
void FillHalf(CGridCtrl& grid, int row, int first, const SetHalf& half) {
    for (int c = 0; c < 3; ++c) grid.SetCheck(row, first + c, half.channels[c] == 1 ? TRUE : FALSE);
    grid.SetCellText(row, first + 3, page::StrPrintf("%f", static_cast<double>(half.lowerFlow)));
    grid.SetCellText(row, first + 4, page::StrPrintf("%d", half.gain));
    // K is shown with three decimals, the lower flow with six. Saving parses the cell texts, so
    // the file receives the numbers as shown or typed here.
    grid.SetCellText(row, first + 5, page::StrPrintf("%.03f", static_cast<double>(half.k)));
}

// A cell's number; a refused cell is kept in `refusal` (the first only).
struct CellRefusal {
    page::TypedValue read;
    int row = 0;
    int column = 0;
};

// Lets a whole grid be read without a check after each cell: a refused cell yields 0, and the
// caller asks Refusal() once at the end.
class GridNumbers {
public:
    explicit GridNumbers(CGridCtrl& grid) : grid_(grid) {}
    const std::optional<CellRefusal>& Refusal() const { return refusal_; }
    double Float(int row, int column) { return Take(page::ReadTypedValue(grid_.GetCellText(row, column)), row, column); }
    double Integer(int row, int column, std::int64_t low, std::int64_t high) {
        return Take(page::ReadTypedInteger(grid_.GetCellText(row, column), low, high), row, column);
    }

private:
    double Take(const page::TypedValue& read, int row, int column) {
        // Cells are read from left to right and top to bottom, so the one kept is the first the
        // user would come across.
        if (!read && !refusal_) refusal_ = CellRefusal{read, row, column};
        return read.value.value_or(0.0);
    }
    CGridCtrl& grid_;
    std::optional<CellRefusal> refusal_;
};

SetHalf ReadGridHalf(CGridCtrl& grid, GridNumbers& numbers, int row, int first) {
    SetHalf half;
    // The state is a set of flags, so the check mark has to be masked out before the test.
    for (int c = 0; c < 3; ++c) half.channels[c] = (grid.GetCellState(row, first + c) & kGridCheckMark) != 0 ? 1 : 0;
    half.lowerFlow = static_cast<float>(numbers.Float(row, first + 3));
    half.gain = static_cast<int>(numbers.Integer(row, first + 4, 0, kLargestGain));
    half.k = static_cast<float>(numbers.Float(row, first + 5));
    return half;
}

}  // namespace

// Routes the clicks of the three buttons to their handlers.
BEGIN_MESSAGE_MAP(CVortexSettings, CDialog)
    ON_BN_CLICKED(kSetCancel, &CVortexSettings::OnCancelButton)
    ON_BN_CLICKED(kSetSave, &CVortexSettings::OnSave)
    ON_BN_CLICKED(kSetRestore, &CVortexSettings::OnRestoreDefaults)
END_MESSAGE_MAP()

CVortexSettings::CVortexSettings(CWnd* parent, std::string setsPath, const page::HostLink* link)
    : CDialog(SettingsTemplate(), parent), setsPath_(std::move(setsPath)), link_(link != nullptr ? *link : ownLink_) {
    font_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
}

CVortexSettings::~CVortexSettings() = default;

void CVortexSettings::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Attaches grid_ to the control in the dialog; until this has run, its methods have no window
    // to work on.
    DDX_Control(dx, kSetGrid, grid_);
}

BOOL CVortexSettings::OnInitDialog() {
    // The base class runs the data exchange, so it must come before anything that uses grid_.
    CDialog::OnInitDialog();
    for (const int id : {int(kSetGrid), int(kSetRestore), int(kSetSave), int(kSetCancel)})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(&font_, TRUE);
    // The layout must exist before the sets are filled in, since filling addresses rows, columns
    // and check cells by number.
    SetUpGrid();
    FillGrid();
    return TRUE;
}

void CVortexSettings::SetUpGrid() {
    grid_.SetDefaultCellBackColor(kCellColor);
    grid_.SetEditable(TRUE);
    grid_.SetRowCount(kRows);
    grid_.SetColumnCount(kColumns);
    // The title row and the caliber column are fixed, so they act as headings for the editable
    // cells.
    grid_.SetFixedRowCount(1);
    grid_.SetFixedColumnCount(1);
    for (int c = 0; c < kColumns; ++c) {
        grid_.SetCellText(0, c, kTitles[c]);
        grid_.SetColumnWidth(c, kWidths[c]);
    }
    for (int r = 0; r < kRows; ++r) grid_.SetRowHeight(r, 20);
    // Turns the channel cells of both halves into check boxes, leaving out the title row.
    for (int r = 1; r < kRows; ++r)
        for (const int first : {kGasChannelColumn, kLiquidChannelColumn})
            for (int c = 0; c < 3; ++c) grid_.SetCheckCell(r, first + c);
}

void CVortexSettings::FillGrid() {
    // A bad file is reported but does not stop the dialog: the grid is still filled, from
    // whichever sets the state selects.
    SetFileState state;
    if (const std::optional<SetFileProblem> problem = LoadVortexSets(setsPath_, state))
        ::MessageBox(GetSafeHwnd(), SetFileProblemText(link_, *problem), kErrorCaption, MB_ICONHAND);
    const VortexSets& active = state.userSets ? state.user : DefaultVortexSets();
    for (int r = 1; r < kRows; ++r) {
        const VortexSet& set = active[r - 1];
        grid_.SetCellText(r, 0, page::StrPrintf("%d", set.caliber));
        FillHalf(grid_, r, kGasChannelColumn, set.gas);
        FillHalf(grid_, r, kLiquidChannelColumn, set.liquid);
    }
}

std::optional<VortexSets> CVortexSettings::ReadGrid() {
    // Closes a cell that is still being edited before the texts are read.
    grid_.EndEditing();
    VortexSets sets{};
    GridNumbers numbers(grid_);
    for (int r = 1; r < kRows; ++r) {
        VortexSet& set = sets[r - 1];
        set.caliber = static_cast<int>(numbers.Integer(r, 0, 0, std::numeric_limits<int>::max()));
        set.gas = ReadGridHalf(grid_, numbers, r, kGasChannelColumn);
        set.liquid = ReadGridHalf(grid_, numbers, r, kLiquidChannelColumn);
    }
    // The message is put together from headings and the row's caliber. A bad gas gain in the row
    // of caliber 50 is named 气体放大倍数 (口径 50).
    if (const std::optional<CellRefusal>& refused = numbers.Refusal()) {
        // The cell named by its column and the caliber of its row.
        const std::string field =
            page::StrPrintf("%s (%s %s)", kTitles[refused->column], kTitles[0], grid_.GetCellText(refused->row, 0).c_str());
        ::MessageBox(GetSafeHwnd(), page::RefusalText(link_, refused->read, field), kErrorCaption, MB_ICONHAND);
        return std::nullopt;
    }
    return sets;
}

void CVortexSettings::OnSave() {
    // A cell that is not a number is refused before the question.
    const std::optional<VortexSets> sets = ReadGrid();
    // ReadGrid has already told the user what is wrong, so nothing more is said and the dialog
    // stays open for correction.
    if (!sets) return;
    if (::MessageBox(GetSafeHwnd(), kSaveQuestion, kNoteCaption, MB_YESNO | MB_ICONWARNING) == IDNO) return;
    bool saved = false;
    {
        // The inner block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        saved = SaveVortexSets(setsPath_, *sets);
    }
    if (!saved) {
        TellNotSaved();
        // After a failed save the dialog stays open, so the typed values are not lost and the save
        // can be tried again.
        return;
    }
    EndDialog(IDOK);
}

// The grid is not read here, so unsaved or invalid cells neither block the restore nor reach the
// file.
void CVortexSettings::OnRestoreDefaults() {
    if (::MessageBox(GetSafeHwnd(), kRestoreQuestion, kNoteCaption, MB_YESNO | MB_ICONWARNING) == IDNO) return;
    bool saved = false;
    {
        CWaitCursor wait;
        saved = RestoreDefaultSets(setsPath_);
    }
    if (!saved) {
        TellNotSaved();
        return;
    }
    // Ends with IDOK just as saving does, so the caller learns that the file was changed but not
    // in which way.
    EndDialog(IDOK);
}

// The dialog's own text, then why the system refused the file (the
// settings writer noted it), in Chinese as the dialog is.
void CVortexSettings::TellNotSaved() {
    // The reason comes from the last save error, so this has to be called before another save is
    // started.
    const std::string text = page::WithFileFailureReason(kSaveFailed, page::FixedLanguage::Chinese, page::LastSaveError());
    ::MessageBox(GetSafeHwnd(), text, kErrorCaption, MB_ICONHAND);
}

// Nothing is written before a save or a restore is confirmed, so closing here simply drops the
// edits.
void CVortexSettings::OnCancelButton() { EndDialog(IDCANCEL); }

}  // namespace vortex
