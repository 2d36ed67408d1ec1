// The one dialog of the information and universal settings pages: it binds
// the variant's combo boxes and edits, sets texts and fonts, starts the jobs
// on the page's worker with a snapshot of the controls taken on the UI
// thread, and shows what a job read when its end reaches the UI thread.
// What differs between pages is data: the Variant (jobs, records, control
// lists) and the PageSpec (template, texts, cursor).
#pragma once

#include "common/bound_page_dlg.h"
#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "common/page_module.h"
#include "information/frame.h"
#include "platform/text_key.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace information {

// A control's text by key; labels get ":" appended.
struct ControlText {
    int id;
    const char* key;
    bool label = true;
};

// The page's own cursor over its value edits (an image of the plug-in): resource id and hot spot.
struct CursorResource {
    UINT id;
    int hotX;
    int hotY;
};

inline constexpr CursorResource kIBeamCursor{8001, 15, 16};
inline constexpr CursorResource kFourArrowCursor{18001, 16, 15};

struct PageSpec {
    const Variant* variant = nullptr;
    DialogTemplate dialog;
    std::vector<ControlText> texts;
    // Texts the plug-in carries itself instead of looking them up (control
    // texts, messages and captions by key).
    std::map<std::string, std::string> builtInTexts;
    std::vector<int> labelControls;  // drawn on the page background
    CursorResource cursor = kIBeamCursor;
};

class CInforDlg : public page::CBoundPageDlg {
public:
    explicit CInforDlg(const PageSpec& spec);
    ~CInforDlg() override;

    static const char* GetRuntimeClassName() { return "CInforDlg"; }

    const Variant& PageVariant() const { return *spec_.variant; }

    ControlSnapshot Snapshot();
    // An edit's name in refusals: its label, with a date part's suffix.
    std::string FieldName(int edit);

    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;

    void OnButton(UINT id);
    void OnSelChange(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    page::JobStart StartJob(int taskId);
    void ShowValues();
    void ShowPageControls(bool show);
    void ShowEnterFailureNote();
    void ApplyEditing(bool allowed);
    void FocusOn(int id);
    void SetFrameButtons(bool enabled);
    PageUi MakeUi();

    const PageSpec& spec_;
    CBrush pageBrush_;
    bool showPending_ = false;     // UI thread only
    ControlSnapshot jobControls_;  // written before a job starts, read by its worker
    std::atomic<bool> editingAllowed_{false};
};

// One static object a plug-in: `const information::InformationPage page{Spec()};`
struct InformationPage {
    explicit InformationPage(const PageSpec& spec);
};

}  // namespace information
