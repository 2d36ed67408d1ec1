// The work-mode page: the four work-mode radios, Read and Write.  Write
// sends only a changed choice; with no radio checked it sends nothing.
#pragma once

#include "common/page_dlg.h"
#include "parameters/work_mode.h"

#include "platform/ui/gdi.h"

#include <atomic>

namespace parameters {

enum WorkModeControl : int {
    kWmTitle = 15011, kWmRule = 15012, kWmGroup = 15031, kWmRead = 15002, kWmWrite = 15003,
    kWmNote = 15028, kWmReEnter = 15027,
};

class WorkModeData : public page::CDeviceData {
public:
    WorkModeData();
    page::CHartEnumItem WorkMode{1};
};

class CWorkModeDlg : public page::CPageDlg {
public:
    explicit CWorkModeDlg(WorkModeData& data);
    static const char* GetRuntimeClassName() { return "CWorkModeDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnRead();
    void OnWrite();
    void OnReEnter();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    int ReadJob(bool force);
    int WriteJob();
    void ShowWorkMode();

    WorkModeData& data_;
    CBrush brush_;
    std::int32_t shownMode_ = -1;
    std::atomic<int> modeToWrite_{0};
};

struct WorkModePage {
    WorkModePage();
};

}  // namespace parameters
