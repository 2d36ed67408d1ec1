// The correction-factor page: a correction table read, checked and written,
// cancelled, and loaded from and saved to its table file.  Every variant is
// a CorrectionKind on this one dialog.
//
// Threads: the input checks and the questions run on the UI thread before a
// job starts; the job gets the checked table and sends it; its results are
// shown on the UI thread when it ends.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "parameters/correction_table.h"

#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <vector>

namespace parameters {

enum CorrectionControl : int {
    kCfTitle = 19075, kCfRule = 19076, kCfApplicability = 19100, kCfOperations = 19077, kCfCountLabel = 19088,
    kCfCount = 19074, kCfFileRule = 19099, kCfFileNote = 19097, kCfLoad = 19065, kCfSave = 19066,
    kCfStateGroup = 19078, kCfStateLabel = 19094, kCfState = 19063, kCfPointsLabel = 19095, kCfPoints = 19064,
    kCfFirstGroup = 19085, kCfFirstRow0 = 19000, kCfSecondGroup = 19086, kCfSecondRow0 = 19021,
    kCfRead = 19067, kCfWrite = 19068, kCfCancel = 19069, kCfNote = 19096, kCfReEnter = 19057,
};
inline constexpr UINT kCfCursor = 19002;
enum CorrectionTask : int { kTaskWriteTable = 9, kTaskReadTable = 10, kTaskCancelCorrection = 30 };

class CCorrectionDlg : public page::CPageDlg {
public:
    CCorrectionDlg(const CorrectionKind& kind, CorrectionData& data);
    static const char* GetRuntimeClassName() { return "CCorrectionDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnPointsChange();
    void OnRead();
    void OnWrite();
    void OnCancelCorrection();
    void OnReEnter();
    void OnLoadTable();
    void OnSaveTable();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void EnableRows(int count);
    void ShowCalibration(bool calibrated, std::int32_t count, bool dictionaryTexts);
    void ShowRowsFromItems(int rows);
    void ShowEnterResult(int result);
    void ShowBox(const char* text);

    const CorrectionKind& kind_;
    CorrectionData& data_;
    std::array<page::CDDLEdit, kCorrectionRows> first_;
    std::array<page::CDDLEdit, kCorrectionRows> second_;
    page::CDDLComboBox count_;
    CBrush brush_;
    // Given to the job on the UI thread before it starts.
    std::vector<float> tableFirst_;
    std::vector<float> tableSecond_;
    // Set by the job before it ends.
    std::atomic<int> rowsDone_{0};
    std::atomic<int> writeProtect_{1};
};

// The plug-in's registration: `const parameters::CorrectionPage page{kind};`
struct CorrectionPage {
    explicit CorrectionPage(const CorrectionKind& kind);
};

}  // namespace parameters
