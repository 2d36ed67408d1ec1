// The line trim page dialog (template 19000) of every variant: the variant
// is data (linetrim/linetrim.h).  The dialog binds its edits and the point
// count combo, snapshots its controls before a job, runs the checks and the
// questions on the UI thread, shows what a job left when it has ended, and
// opens the collection dialog for a row.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "linetrim/linetrim.h"
#include "trimkit/trim_page_dlg.h"

#include <memory>
#include <mutex>

namespace linetrim {

class CLineTrimDlg : public trimkit::CTrimPageDlg {
public:
    explicit CLineTrimDlg(const Variant& variant);
    ~CLineTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CLineTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    BOOL DestroyWindow() override;

    // The collection dialog's template and texts, and its poll.
    static page::CollectDialogSpec CollectSpec(const Variant& variant);
    static page::CollectPoll SensorValuePoll(const Variant& variant, LineTrimData& data);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    LineTrimData& PageData() const;
    int Box(Message m, int point = 0, const std::string& argument = {});
    void RefuseTyped(const page::TypedValue& refused, const std::string& field);
    void ApplyView(const RowView& view);
    void ShowLegend();
    TableInput Snapshot();
    void StartWrite();
    void ShowRefusal(const Refusal& refusal);
    void ContinueWrite(int readResult);
    void CollectPoint(int row);
    void CheckResistance(int row);
    std::string PointFileFolder() const;
    void EqualDistribute();
    void SavePoints();
    void LoadPoints();
    void Extend(Extension type);
    void FillRows(int rows, const std::vector<std::optional<double>>& calibration,
                  const std::vector<std::optional<double>>& collected);

    const Variant& variant_;
    std::vector<page::CodeText> pointCounts_;
    page::CDDLComboBox combo_;
    std::string iniPath_;
    std::mutex viewMutex_;
    RowView pending_;
    TableInput input_;       // the controls as the write's job found them
    CheckedTable checked_;   // the table the write's second step sends
    page::CollectDialogSpec collectSpec_;
    page::CCollectDialog* collecting_ = nullptr;
    int inputKindRow_ = 0;   // the row a collection's input kind read is for
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plug-in's registration: one static object a plug-in,
//   const linetrim::LineTrimPage page{linetrim::LineTrimPage01()};
struct LineTrimPage {
    explicit LineTrimPage(const Variant& variant);
};

}  // namespace linetrim
