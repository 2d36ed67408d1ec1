// The user trim page dialog (template 17000) of every variant: the variant
// is data (usertrim/usertrim.h), the point table's flow the kit's.  The
// dialog keeps its checks and texts, the cancel of the trim, the live value
// poll of its collection and its point file's count rules.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "trimkit/point_table_dlg.h"
#include "usertrim/usertrim.h"

#include <mutex>

namespace usertrim {

class CUserTrimDlg : public trimkit::CPointTableDlg {
public:
    explicit CUserTrimDlg(const Variant& variant);
    ~CUserTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CUserTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

    // The live value of command 200 in the unit the page shows.
    static page::CollectPoll LiveValuePoll(const Variant& variant, UserTrimData& data);
    // The collection dialog's unit text as the page's items stand (empty:
    // the template's own, or the range unit not read).  Takes the lock.
    static std::string LiveUnitText(const Variant& variant, UserTrimData& data);

protected:
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    UserTrimData& PageData() const;
    // `progress`: how far a failed table write got, told after the text.
    int Box(Message m, int point = 0, const std::string& argument = {},
            const std::optional<trimkit::TableProgress>& progress = std::nullopt);
    void ApplyView(const RowView& view);
    bool TakeTypedTable() override;
    bool TakeCheckedTable() override;
    int TellMessage(int message, int point) override;
    void StartCancel();
    void CollectPoint(int row);
    void EqualDistribute();
    void SavePoints();
    void LoadPoints();

    const Variant& variant_;
    std::mutex viewMutex_;
    RowView pending_;
    TableInput input_;       // the controls as the write found them
    CheckedTable checked_;   // the table the write's second job sends
    page::CollectDialogSpec collectSpec_;
};

// The plug-in's registration: one static object a plug-in,
//   const usertrim::UserTrimPage page{usertrim::UserTrimPage01()};
struct UserTrimPage {
    explicit UserTrimPage(const Variant& variant);
};

}  // namespace usertrim
