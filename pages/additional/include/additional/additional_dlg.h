// The additional functions page dialog all four variants share.  A job's
// input is a snapshot of the controls taken on the UI thread when the job
// starts; its result is shown on the UI thread when it ends, so the worker
// never touches a control.
#pragma once

#include "additional/frame.h"
#include "common/ddl_controls.h"
#include "common/page_dlg.h"

#include "platform/ui/gdi.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace additional {

class CAdditionalFuncDlg : public page::CPageDlg {
public:
    explicit CAdditionalFuncDlg(const Variant& variant);
    ~CAdditionalFuncDlg() override;

    static const char* GetRuntimeClassName() { return "CAdditionalFuncDlg"; }
    const Variant& PageVariant() const { return variant_; }
    AdditionalData& PageData() const;

    page::CDDLEdit* Edit(int id);
    page::CDDLComboBox* Combo(int id);
    // What the controls hold now, as a job takes it.
    Snapshot TakeSnapshot();

    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;

    void OnRead();
    void OnWrite();
    void OnReEnter(UINT id);
    void OnSelChange(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    page::JobStart StartJob(int taskId);
    void SetControlFonts();
    void SetControlTexts();
    void ShowSettings();
    void EnableInputs(bool enable);
    void ShowPageControls(bool show);
    void InvalidateControls();
    void FocusWrite();
    int PageBox(std::string_view textKey, std::string_view compiledText);
    // The failure box after a failed job, with the cause of its last command.
    int FailureBox(std::string_view textKey, std::string_view compiledText);

    const Variant& variant_;
    std::map<int, std::unique_ptr<page::CDDLEdit>> edits_;
    std::map<int, std::unique_ptr<page::CDDLComboBox>> combos_;
    CBrush pageBrush_;
    CBrush dialogBrush_;
    CFont ownFont_;
    bool showPending_ = false;     // UI thread only: a job ran and its result is not shown yet
    Snapshot snapshot_;            // written on the UI thread before the job, read by it
    std::atomic<bool> writeProtected_{false};
    std::atomic<bool> correctionWritten_{false};
};

// One static object a plug-in:  const additional::AdditionalFuncPage page{additional::Variant02()};
struct AdditionalFuncPage {
    explicit AdditionalFuncPage(const Variant& variant);
};

const DialogTemplate& TemplateOf(const Variant& variant);
// The working controls ShowPageControls shows and hides.
std::vector<int> WorkingControls(const Variant& variant);

}  // namespace additional
