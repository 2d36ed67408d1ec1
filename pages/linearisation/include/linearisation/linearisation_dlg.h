// The two-point linearisation page dialog (template 2000): its Read and
// Write jobs, the write's checks and question on the UI thread, the
// collection of a point's resistance, and what a job left shown when it has
// ended.
#pragma once

#include "linearisation/linearisation.h"
#include "trimkit/trim_page_dlg.h"

#include <memory>
#include <mutex>

namespace linearisation {

class CMainWindowDlg : public trimkit::CTrimPageDlg {
public:
    CMainWindowDlg();
    ~CMainWindowDlg() override;

    static const char* GetRuntimeClassName() { return "CMainWindowDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;
    BOOL DestroyWindow() override;

protected:
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    LinearisationData& PageData() const;
    void StartWrite();
    std::string FieldName(std::size_t edit) const;
    void Collect(int point);
    void Show(const PointsView& view);

    std::mutex viewMutex_;
    PointsView pending_;
    PointValues values_;   // what the write job sends
    page::CCollectDialog* collecting_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plug-in's registration (one static object in the plug-in).
struct LinearisationPage {
    LinearisationPage();
};

}  // namespace linearisation
