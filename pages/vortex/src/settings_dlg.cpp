// The configuration-set dialog: the 19 sets in a grid of 13 columns (the
// caliber, then gas and liquid halves: channels X1 to X3 as check boxes,
// lower flow, gain, K), saved to the set file in one write or switched back
// to the built-in sets.
#include "vortex/vortex_dlg.h"

#include "common/str_printf.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

#include <cstdlib>

namespace vortex {

namespace {

constexpr int kColumns = 13;
constexpr int kRows = kSetCount + 1;
constexpr COLORREF kCellColor = 0xE0FFFF;
constexpr int kWidths[kColumns] = {45, 59, 59, 59, 101, 101, 86, 59, 59, 59, 101, 101, 86};
constexpr const char* kTitles[kColumns] = {"口径",         "气体X1",       "气体X2",    "气体X3", "气体下限流量",
                                           "气体放大倍数", "气体K系数",    "液体X1",    "液体X2", "液体X3",
                                           "液体下限流量", "液体放大倍数", "液体K系数"};
constexpr int kGasChannelColumn = 1;
constexpr int kLiquidChannelColumn = 7;
constexpr const char* kSaveQuestion = "提示: 该操作将会覆盖系统默认配置, 是否保存当前数据?";
constexpr const char* kRestoreQuestion = "提示: 涡街参数将配置为软件的默认值, 是否恢复?";

// A half of a set starts at its first channel column.
void FillHalf(CGridCtrl& grid, int row, int first, const SetHalf& half) {
    for (int c = 0; c < 3; ++c) grid.SetCheck(row, first + c, half.channels[c] == 1 ? TRUE : FALSE);
    grid.SetCellText(row, first + 3, page::StrPrintf("%f", static_cast<double>(half.lowerFlow)));
    grid.SetCellText(row, first + 4, page::StrPrintf("%d", half.gain));
    grid.SetCellText(row, first + 5, page::StrPrintf("%.03f", static_cast<double>(half.k)));
}

SetHalf ReadGridHalf(CGridCtrl& grid, int row, int first) {
    SetHalf half;
    for (int c = 0; c < 3; ++c) half.channels[c] = (grid.GetCellState(row, first + c) & kGridCheckMark) != 0 ? 1 : 0;
    half.lowerFlow = static_cast<float>(std::atof(grid.GetCellText(row, first + 3).c_str()));
    half.gain = std::atoi(grid.GetCellText(row, first + 4).c_str());
    half.k = static_cast<float>(std::atof(grid.GetCellText(row, first + 5).c_str()));
    return half;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVortexSettings, CDialog)
    ON_BN_CLICKED(kSetCancel, &CVortexSettings::OnCancelButton)
    ON_BN_CLICKED(kSetSave, &CVortexSettings::OnSave)
    ON_BN_CLICKED(kSetRestore, &CVortexSettings::OnRestoreDefaults)
END_MESSAGE_MAP()

CVortexSettings::CVortexSettings(CWnd* parent, std::string setsPath)
    : CDialog(SettingsTemplate(), parent), setsPath_(std::move(setsPath)) {
    font_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
}

CVortexSettings::~CVortexSettings() = default;

void CVortexSettings::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kSetGrid, grid_);
}

BOOL CVortexSettings::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const int id : {int(kSetGrid), int(kSetRestore), int(kSetSave), int(kSetCancel)})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(&font_, TRUE);
    SetUpGrid();
    FillGrid();
    return TRUE;
}

void CVortexSettings::SetUpGrid() {
    grid_.SetDefaultCellBackColor(kCellColor);
    grid_.SetEditable(TRUE);
    grid_.SetRowCount(kRows);
    grid_.SetColumnCount(kColumns);
    grid_.SetFixedRowCount(1);
    grid_.SetFixedColumnCount(1);
    for (int c = 0; c < kColumns; ++c) {
        grid_.SetCellText(0, c, kTitles[c]);
        grid_.SetColumnWidth(c, kWidths[c]);
    }
    for (int r = 0; r < kRows; ++r) grid_.SetRowHeight(r, 20);
    for (int r = 1; r < kRows; ++r)
        for (const int first : {kGasChannelColumn, kLiquidChannelColumn})
            for (int c = 0; c < 3; ++c) grid_.SetCheckCell(r, first + c);
}

void CVortexSettings::FillGrid() {
    SetFileState state;
    LoadVortexSets(setsPath_, state);
    const VortexSets& active = state.userSets ? state.user : DefaultVortexSets();
    for (int r = 1; r < kRows; ++r) {
        const VortexSet& set = active[r - 1];
        grid_.SetCellText(r, 0, page::StrPrintf("%d", set.caliber));
        FillHalf(grid_, r, kGasChannelColumn, set.gas);
        FillHalf(grid_, r, kLiquidChannelColumn, set.liquid);
    }
}

VortexSets CVortexSettings::ReadGrid() {
    grid_.EndEditing();
    VortexSets sets{};
    for (int r = 1; r < kRows; ++r) {
        VortexSet& set = sets[r - 1];
        set.caliber = std::atoi(grid_.GetCellText(r, 0).c_str());
        set.gas = ReadGridHalf(grid_, r, kGasChannelColumn);
        set.liquid = ReadGridHalf(grid_, r, kLiquidChannelColumn);
    }
    return sets;
}

void CVortexSettings::OnSave() {
    if (::MessageBox(GetSafeHwnd(), kSaveQuestion, kNoteCaption, MB_YESNO | MB_ICONWARNING) == IDNO) return;
    bool saved = false;
    {
        CWaitCursor wait;
        saved = SaveVortexSets(setsPath_, ReadGrid());
    }
    if (!saved) {
        ::MessageBox(GetSafeHwnd(), kSaveFailed, kErrorCaption, MB_ICONHAND);
        return;
    }
    EndDialog(IDOK);
}

void CVortexSettings::OnRestoreDefaults() {
    if (::MessageBox(GetSafeHwnd(), kRestoreQuestion, kNoteCaption, MB_YESNO | MB_ICONWARNING) == IDNO) return;
    bool saved = false;
    {
        CWaitCursor wait;
        saved = RestoreDefaultSets(setsPath_);
    }
    if (!saved) {
        ::MessageBox(GetSafeHwnd(), kSaveFailed, kErrorCaption, MB_ICONHAND);
        return;
    }
    EndDialog(IDOK);
}

void CVortexSettings::OnCancelButton() { EndDialog(IDCANCEL); }

}  // namespace vortex
