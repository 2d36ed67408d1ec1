// The range page dialog every range variant shares.  A job's input is a
// snapshot of the controls taken on the UI thread when it starts; the job
// runs on the page's worker; what it read is shown, the controls enabled by
// the write protection and the page hidden after a failed enter on the UI
// thread when the job has ended.  A click, or a unit chosen, between a job's
// end and the show of its result counts as one during the job.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "rerange/frame.h"

#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <string>

namespace rerange {

class CHRerangeDlg : public page::CPageDlg {
public:
    explicit CHRerangeDlg(const Variant& variant);
    ~CHRerangeDlg() override;

    static const char* GetRuntimeClassName() { return "CHRerangeDlg"; }
    const Variant& PageVariant() const { return variant_; }
    RerangeData& PageData() const;

    // What the controls hold now, as a job takes it.
    Snapshot TakeSnapshot();

    int StartPageTask() override;
    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;

    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnUnitSelChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    page::JobStart StartJob(int taskId);
    void SetControlFonts();
    void SetControlTexts();
    void FillUnits(page::CodeTextTable list);
    void ShowValues();
    void ShowInstrumentUnit();
    void EnableByWriteProtect(bool writeProtected);
    void EnableButtons(bool enable);
    void ShowPageControls(bool show);
    void RepaintControls();
    void ShowMessage(const Message& m);
    // A job's failure: the message, then the cause of the command that ended it.
    void ShowFailure(const Message& m);
    void ShowTypedRefusal(const page::TypedValue& typed, int control);

    const Variant& variant_;
    std::array<page::CDDLEdit, 6> edits_;  // 15004 .. 15009
    page::CDDLComboBox unit_;
    CBrush staticBrush_;
    CBrush dialogBrush_;
    CFont ownFont_;
    page::CodeTextTable shownList_;     // UI thread: the list the unit names come from
    bool showPending_ = false;          // UI thread: a job ran and its result is not shown yet
    Snapshot snapshot_;                 // written on the UI thread before the job, read by it
    int unitForJob_ = 0;                // likewise, for the unit change
    std::atomic<bool> writeProtected_{true};
};

// One static object a plug-in:  const rerange::RerangePage page{kVariant};
struct RerangePage {
    explicit RerangePage(const Variant& variant);
};

const DialogTemplate& TemplateOf(const Variant& variant);
// The controls the enter failure hides.
const std::vector<int>& WorkingControls();

}  // namespace rerange
