// The high/low trim page dialog (template 26000) of every edition: the
// edition is data (trim/highlow.h); the dialog binds its edits, sets its
// texts, fonts and unit table, starts a task for each button and shows what
// the task's procedure left when the job has ended.
#pragma once

#include "trim/highlow.h"
#include "trimkit/trim_page_dlg.h"

namespace trim {

class CHighLowTrimDlg : public CTrimPageDlg {
public:
    explicit CHighLowTrimDlg(const Edition& edition);
    ~CHighLowTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CHighLowTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    PageInputs Inputs();
    TrimData& PageData() const;

    const Edition& edition_;
};

// The plug-in's registration: one static object a plug-in,
//   const trim::HighLowTrimPage page{trim::HighLowTrimPage01()};
struct HighLowTrimPage {
    explicit HighLowTrimPage(const Edition& edition);
};

}  // namespace trim
