// The user trim page dialog (template 17000) of every variant: the variant
// is data (usertrim/usertrim.h).  The dialog binds its edits and the point
// count combo, snapshots its controls before a job, runs the checks and the
// questions on the UI thread, shows what a job left when it has ended, and
// opens the collection dialog for a row.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "trimkit/trim_page_dlg.h"
#include "usertrim/usertrim.h"

#include <memory>
#include <mutex>

namespace usertrim {

class CUserTrimDlg : public trimkit::CTrimPageDlg {
public:
    explicit CUserTrimDlg(const Variant& variant);
    ~CUserTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CUserTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    BOOL DestroyWindow() override;

    // The live value of command 200 in the unit the page shows.
    static page::CollectPoll LiveValuePoll(const Variant& variant, UserTrimData& data);
    // The collection dialog's unit text as the page's items stand (empty:
    // the template's own, or the range unit not read).  Takes the lock.
    static std::string LiveUnitText(const Variant& variant, UserTrimData& data);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    UserTrimData& PageData() const;
    int Box(Message m, int point = 0, const std::string& argument = {});
    void ApplyView(const RowView& view);
    TableInput Snapshot();
    void StartWrite();
    void ShowRefusal(const Refusal& refusal);
    void ContinueWrite(int readResult);
    void StartCancel();
    void CollectPoint(int row);
    void EqualDistribute();
    void SavePoints();
    void LoadPoints();

    const Variant& variant_;
    page::CDDLComboBox combo_;
    std::mutex viewMutex_;
    RowView pending_;
    TableInput input_;       // the controls as the write found them
    CheckedTable checked_;   // the table the write's second job sends
    page::CollectDialogSpec collectSpec_;
    page::CCollectDialog* collecting_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plug-in's registration: one static object a plug-in,
//   const usertrim::UserTrimPage page{usertrim::UserTrimPage01()};
struct UserTrimPage {
    explicit UserTrimPage(const Variant& variant);
};

}  // namespace usertrim
