// The dialog part every trim page shares: texts and fonts set from a table,
// labels on the page background with the enter-failure note in red, the
// page's cursor over its value edits and the wait cursor while the host is
// busy, the page identification box, the enter-failure layout, and the
// jobs: a task's procedure runs on the page's worker and leaves a view
// update that the dialog shows on the user-interface thread when the job
// has ended.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "common/point_file.h"
#include "platform/ui/gdi.h"
#include "trimkit/trim_kit.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace trimkit {

// The ids the shared part needs of a page's template.
struct TrimPageIds {
    int title;
    int topLine;
    int enterFailedNote;
    int reEnterButton;
};

// The cursor the trim pages show over their value edits.
constexpr UINT kValueEditCursor = 26001;

// The one box of a point file refused whole, naming the file and what is wrong.
void RefusePointFile(const page::HostLink& link, HWND owner, const std::string& path,
                     const page::PointFileRefusal& refusal);

class CTrimPageDlg : public page::CPageDlg {
public:
    CTrimPageDlg(const DialogTemplate& dialogTemplate, const TrimPageIds& ids, const char* pageId);
    ~CTrimPageDlg() override;

    page::CDDLEdit* Edit(int id);
    // What the edit holds now, for ValueToSend (an empty entry when there is no such edit).
    EditEntry EntryOf(int id);
    // A collection still open goes first: its loop is joined before the page goes.
    BOOL DestroyWindow() override;
    // Shows the working controls (or only the enter-failure note and the
    // re-enter button under the top line).
    void ShowPageControls(bool show);
    void ApplyView(const ViewUpdate& view);
    TrimUi MakeUi();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;

    // Texts by key (":" appended to labels), the language font on every
    // control but lines and `noFont`.
    struct KeyedText {
        int id;
        const char* key;
        bool colon;
    };
    void SetControlTexts(const std::vector<KeyedText>& texts);
    void SetControlFonts(const std::vector<int>& noFont = {});

    // A procedure's view, kept by the worker until the job has ended.
    void KeepView(const ViewUpdate& view);
    // Starts `task` on the worker unless a job runs.
    void StartTask(int task);
    // Runs a collection dialog modally and gives the reading OK took;
    // nothing while a job talks to the instrument or another dialog is open,
    // nor when the page went away meanwhile.
    std::optional<float> RunCollection(const page::CollectDialogSpec& spec, page::CollectPoll poll);
    // As above, a dialog the page made itself (its own placing, its unit text).
    std::optional<float> RunCollection(page::CCollectDialog& dialog);
    // No job talks to the instrument and no collection dialog is open.
    bool MayCollect();

    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

protected:
    const DialogTemplate& Template() const { return template_; }
    const TrimPageIds& Ids() const { return ids_; }

private:
    bool IsLine(const ControlTemplate& c) const;
    bool IsLabel(int id) const;

    const DialogTemplate& template_;
    TrimPageIds ids_;
    std::vector<int> workingControls_;
    std::map<int, std::unique_ptr<page::CDDLEdit>> edits_;
    CBrush pageBrush_;
    std::mutex viewMutex_;
    ViewUpdate pending_;
    page::CCollectDialog* collecting_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trimkit
