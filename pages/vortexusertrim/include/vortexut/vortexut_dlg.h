// The vortex flowmeter's user linearisation page (template 17000): the
// paired columns whose typed side the radios choose (the other is computed
// as a key is released), the jobs, the frequency multiple, the point file
// and the collection dialog of a row, on the kit's point-table flow.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "trimkit/point_table_dlg.h"
#include "vortexut/vortexut.h"

#include <mutex>

namespace vortexut {

class CVortexTrimDlg : public trimkit::CPointTableDlg {
public:
    CVortexTrimDlg();
    ~CVortexTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CVortexTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    static page::CollectDialogSpec CollectSpec();
    static page::CollectPoll FrequencyPoll(VortexTrimData& data);

protected:
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    VortexTrimData& PageData() const;
    int Box(Message m, int point = 0, const std::string& file = {});
    void ApplyView(const View& view);
    Modes CheckedModes() const;
    // One pair's radios: `mode` 0 the first column typed, else the second.
    void SetMode(bool collectPair, int mode);
    void EnableRadios(bool on);
    void SetReadOnly(int id, bool readOnly);
    void ShowComputed(int id, std::optional<double> value);
    void Recompute(int id);
    // Row r's cell in column `to` computed from the text typed in column `from`.
    void UpdatePartner(int r, int RowIds::*from, int RowIds::*to);
    double MeterFactor() const;
    bool TakeTypedTable() override;
    bool TakeCheckedTable() override;
    int TellMessage(int message, int point) override;
    void StartCancel();
    void StartWriteMultiple();
    void CollectPoint(int row);
    void SavePoints();
    void LoadPoints();

    std::string iniPath_;
    std::mutex viewMutex_;
    View pending_;
    Modes readModes_;        // the radios as the table read found them
    CheckedTable checked_;   // the table the write sends
    float multiple_ = 0.0f;  // the frequency multiple to write
    page::CollectDialogSpec collectSpec_;
};

// The plug-in's registration (one static object).
struct VortexTrimPage {
    VortexTrimPage();
};

}  // namespace vortexut
