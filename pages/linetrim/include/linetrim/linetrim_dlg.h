// The line trim page dialog (template 19000) of every variant: the variant
// is data (linetrim/linetrim.h), the point table's flow the kit's.  The
// dialog keeps its checks and texts, the range box, the legend, the
// resistance checks around a collection, its point file's folder and the
// extension of the table.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "linetrim/linetrim.h"
#include "trimkit/point_table_dlg.h"

#include <mutex>

namespace linetrim {

class CLineTrimDlg : public trimkit::CPointTableDlg {
public:
    explicit CLineTrimDlg(const Variant& variant);
    ~CLineTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CLineTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

    // The collection dialog's template and texts, and its poll.
    static page::CollectDialogSpec CollectSpec(const Variant& variant);
    static page::CollectPoll SensorValuePoll(const Variant& variant, LineTrimData& data);

protected:
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    LineTrimData& PageData() const;
    // `progress`: how far a failed table write got, told after the text.
    int Box(Message m, int point = 0, const std::string& argument = {},
            const std::optional<trimkit::TableProgress>& progress = std::nullopt);
    void ApplyView(const RowView& view);
    void ShowLegend();
    bool TakeTypedTable() override;
    bool TakeCheckedTable() override;
    int TellMessage(int message, int point) override;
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
    std::string iniPath_;
    std::mutex viewMutex_;
    RowView pending_;
    TableInput input_;       // the controls as the write's job found them
    CheckedTable checked_;   // the table the write's second step sends
    page::CollectDialogSpec collectSpec_;
    int inputKindRow_ = 0;   // the row a collection's input kind read is for
};

// The plug-in's registration: one static object a plug-in,
//   const linetrim::LineTrimPage page{linetrim::LineTrimPage01()};
struct LineTrimPage {
    explicit LineTrimPage(const Variant& variant);
};

}  // namespace linetrim
