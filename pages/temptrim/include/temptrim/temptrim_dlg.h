// The temperature trim page dialog (template 18000): the 7 x 5 grid of
// edits with their picture collect buttons, the counts, the collect-point
// choice, the point file, and the jobs that run the sequences of
// temptrim/temptrim.h.  Checks and questions run here on the UI thread;
// device and database work run as page jobs.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "platform/ui/bitmap_button.h"
#include "temptrim/temptrim.h"
#include "trimkit/trim_page_dlg.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace temptrim {

// Controls of the collection dialog (template 18005).
inline constexpr int kCollectTempValue = 18000;
inline constexpr int kCollectPresValue = 18001;
inline constexpr int kCollectPresUnit = 18203;
inline constexpr int kCollectOk = 18033;
inline constexpr int kCollectCancel = 18024;

struct PageText {
    int id;
    const char* key;
    bool colon;
};
const DialogTemplate& PageTemplate();
const DialogTemplate& CollectTemplate();
const std::vector<PageText>& PageTexts();

// The identification text of the third right double-click.
inline constexpr const char* kPageId = "TempTrimPage01";

class CTempTrimDlg : public trimkit::CTrimPageDlg {
public:
    CTempTrimDlg();
    ~CTempTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CTempTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    int StartPageTask() override;
    BOOL DestroyWindow() override;

    // The collection dialog's template and texts, and its poll (command 200
    // selector 4: the pressure in the range unit, the temperature beside it).
    static page::CollectDialogSpec CollectSpec();
    static page::CollectPoll LivePoll(TempTrimData& data);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnCountChange();
    void OnCollectPointChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    TempTrimData& PageData() const;
    Context MakeContext();
    void ApplyPageView(const PageView& view);
    PointTable Snapshot();
    std::string FieldName(const CellRef& cell) const;
    void ApplyCounts();
    void RefillCollectCombos();
    void Highlight(int row, int column);
    void StartWrite();
    bool CollectPoint(int row, int column);
    void CollectAndAdvance(int row, int column);
    void SavePoints();
    void LoadPoints();
    void ShowTrimStateExtras();
    int Box(const char* key, const char* caption = "error", unsigned type = trimkit::kMbIconError);

    std::array<std::array<CBitmapButton, kPresPoints>, kTempPoints> collect_{};
    page::CDDLComboBox tempCount_, presCount_, collectTemp_, collectPres_;
    std::string databasePath_;
    bool databaseChecked_ = false;
    std::atomic<bool> databaseFailed_{false};   // the database check failed: no continue
    std::mutex viewMutex_;
    PageView pending_;
    PointTable writeTable_;   // the checked table the write's job sends
    int tempOrder_ = 1, presOrder_ = 1;
    int highlighted_ = 0;     // the grid edit drawn yellow (0: none)
    CBrush highlightBrush_;
    page::CollectDialogSpec collectSpec_;
    page::CCollectDialog* collecting_ = nullptr;
    trimkit::TrimUi ui_;         // the window work the sequences ask for
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plug-in's registration: one static object in the plug-in.
struct TempTrimPage {
    TempTrimPage();
};

}  // namespace temptrim
