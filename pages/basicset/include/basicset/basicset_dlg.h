// The basic settings page dialog shared by every variant: it binds the
// variant's combo boxes and edits, sets texts and fonts, starts the jobs
// (enter read, read all, write, unit change) on the page's worker, shows
// what they read on the UI thread when the job-done message arrives, and
// runs backup and restore.  What differs between variants is data: the
// Variant (sequences, tables, control lists) and the PageSpec (template,
// texts, handlers).
#pragma once

#include "basicset/page_spec.h"
#include "common/bound_page_dlg.h"
#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "common/page_module.h"
#include "platform/ui/gdi.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace basicset {

// The page's own I-beam over numeric edits.
constexpr UINT kNumericEditCursor = 12001;
// The page title, set when the host enters the page.
constexpr int kTitleControl = 12019;

class CBasicSetDlg : public page::CBoundPageDlg {
public:
    explicit CBasicSetDlg(const PageSpec& spec);
    ~CBasicSetDlg() override;

    static const char* GetRuntimeClassName() { return "CBasicSetDlg"; }

    const PageSpec& Spec() const { return spec_; }
    const Variant& PageVariant() const { return *spec_.variant; }
    BasicSetData& PageData() const;

    // The page's steps, public so variants' handlers and tests can use them.
    void ShowDeviceData();
    void ShowPageControls(bool show);
    void ApplyWriteProtect();
    // Refuses a typed value the write cannot send, naming its field.
    void RefuseTyped(int editId, const page::TypedValue& typed);
    std::string FieldName(int editId);
    // How far a failed write got, from the fields' names (write_progress).
    std::string WriteProgressText(const std::vector<std::vector<int>>& written,
                                  const std::vector<std::vector<int>>& notWritten) const;
    std::map<int, std::string> fieldNames_;
    // What the controls hold now, for a write.
    ControlSnapshot Snapshot();

    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;

    void OnButton(UINT id);
    void OnSelChange(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // Starts a job unless one runs or the last one's result is not shown yet.
    page::JobStart StartJob(int taskId);
    void OnRangeUnitChange();
    void OnBackupData();
    void OnRestoreBackup();
    void FocusWrite();
    void InvalidatePage();
    PageUi MakeUi();
    bool IsLabel(int id) const;
    bool IsTextEdit(int id) const;

    const PageSpec& spec_;
    CBrush pageBrush_;
    bool showPending_ = false;  // UI thread only
};

// The plug-in's registration: its dialog from `spec` and the variant's data
// table, made once for the module's life.  One static object a plug-in:
//   const basicset::BasicSetPage page{Spec()};
struct BasicSetPage {
    explicit BasicSetPage(const PageSpec& spec);
};

}  // namespace basicset
