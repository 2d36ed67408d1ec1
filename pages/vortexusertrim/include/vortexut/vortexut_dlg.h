// The vortex flowmeter's user linearisation page (template 17000): the
// paired columns whose typed side the radios choose (the other is computed
// as a key is released), the jobs, the frequency multiple, the point file
// and the collection dialog of a row.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "trimkit/trim_page_dlg.h"
#include "vortexut/vortexut.h"

#include <memory>
#include <mutex>

namespace vortexut {

class CVortexTrimDlg : public trimkit::CTrimPageDlg {
public:
    CVortexTrimDlg();
    ~CVortexTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CVortexTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    static page::CollectDialogSpec CollectSpec();
    static page::CollectPoll FrequencyPoll(VortexTrimData& data);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPointCountChange();
    DECLARE_MESSAGE_MAP()

private:
    VortexTrimData& PageData() const;
    int Box(Message m, int point = 0, const std::string& file = {});
    // A refusal before anything is sent: its own message or the typed-value text.
    void Refuse(const Refusal& refusal);
    void ApplyView(const View& view);
    Modes CheckedModes() const;
    // One pair's radios: `mode` 0 the first column typed, else the second.
    void SetMode(bool collectPair, int mode);
    void EnableRadios(bool on);
    void SetReadOnly(int id, bool readOnly);
    void ShowComputed(int id, std::optional<double> value);
    void Recompute(int id);
    void UpdateFlowFromFrequency(int r);
    void UpdateFrequencyFromFlow(int r);
    void UpdateKFactorFromFactor(int r);
    void UpdateFactorFromKFactor(int r);
    double MeterFactor() const;
    void StartWrite();
    void ContinueWrite(int readResult);
    void StartCancel();
    void StartWriteMultiple();
    void CollectPoint(int row);
    void SavePoints();
    void LoadPoints();

    page::CDDLComboBox combo_;
    std::string iniPath_;
    std::mutex viewMutex_;
    View pending_;
    Modes readModes_;        // the radios as the table read found them
    TableInput input_;       // the controls as the write found them
    CheckedTable checked_;   // the table the write sends
    float multiple_ = 0.0f;  // the frequency multiple to write
    page::CollectDialogSpec collectSpec_;
    page::CCollectDialog* collecting_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plug-in's registration (one static object).
struct VortexTrimPage {
    VortexTrimPage();
};

}  // namespace vortexut
