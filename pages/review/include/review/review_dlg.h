// CReviewDialog: the page every review deliverable shows (template 21000).
// Tasks run on the page's worker: 7 the enter read (2 the full read of the
// variants that have a read button), 26 the report.  A task's results are
// shown on the UI thread before the worker clears the busy flag, so a new
// task never starts before the previous task's display has run.
#pragma once

#include "common/page_dlg.h"
#include "review/review.h"

#include "platform/ui/gdi.h"

#include <vector>

namespace review {

class CReviewDialog : public page::CPageDlg {
public:
    explicit CReviewDialog(const Deliverable& deliverable);
    ~CReviewDialog() override;
    static const char* GetRuntimeClassName() { return "CReviewDialog"; }

    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

    // Control lists of the frame: the page's working controls, the ones
    // that take the page font, the ones drawn on the page colour.
    std::vector<int> PageList() const;
    std::vector<int> FontList() const;
    std::vector<int> ColouredList() const;

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnSaveToPc();
    void OnReEnter();
    void OnReadDevice();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowResult(int taskId, int result);
    void ShowDeviceData();
    void ShowPageControls(bool show);
    void RepaintControls();
    void ShowFailure(FailureDisplay display);
    int SaveReport();

    const Deliverable& deliverable_;
    CBrush pageBrush_;
};

// The plug-in's registration: one static object a plug-in,
//   review::multivar::MultivarData data(review::multivar::Firmware::First);
//   const review::ReviewPage page{review::multivar::ReviewPage02(), data};
struct ReviewPage {
    ReviewPage(const Deliverable& deliverable, page::CDeviceData& data);
};

// Template 21000 of a deliverable.
const DialogTemplate& TemplateOf(const Deliverable& deliverable);

}  // namespace review
