// The normal trim page: the common-practice range and zero operations of any
// HART instrument (lower range value from the present PV, upper range value
// from the present PV, zero trim), built on the trim page kit.
#pragma once

#include "common/device_data.h"
#include "platform/ui/dialog.h"
#include "trim/trim_pages.h"
#include "trimkit/trim_page_dlg.h"

namespace trim {

enum NormalTrimTask : int { kTaskNormalEnter = 7, kTaskApplyLower = 27, kTaskApplyUpper = 28, kTaskZeroPv = 29 };

enum NormalTrimControl : int {
    kNormalTitle = 26025,
    kNormalTopLine = 19000,
    kApplyLowerButton = 26012,
    kApplyUpperButton = 26011,
    kZeroPvButton = 26010,
    kNormalNote = 24026,
    kNormalReEnter = 24025,
};

// Runs task `task`; `owner` owns the link's error boxes.
int RunNormalTrimTask(page::CDeviceData& data, page::HostLink& link, std::intptr_t owner, int task,
                      const TrimUi& ui, ViewUpdate& view);

const DialogTemplate& NormalTrimTemplate();

class CHNormalTrimDlg : public CTrimPageDlg {
public:
    CHNormalTrimDlg();
    ~CHNormalTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CHNormalTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()
};

// The plug-in's registration (one static object).
struct NormalTrimPage {
    NormalTrimPage();
};

}  // namespace trim
