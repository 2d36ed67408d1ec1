// The view beside the device tree: the parent of every page dialog and of
// the home page, which it shows while no page is shown.  Its first update
// makes sure that only one instance of the program runs.
#pragma once

#include <functional>
#include <memory>

#include "homepage/home_page_dlg.h"
#include "pagehost/busy_state.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

namespace korvane {

inline constexpr UINT kViewId = 0xE900;   // the first pane id of a frame
inline constexpr int kViewWidthDlu = 795;
inline constexpr int kViewHeightDlu = 639;

class CKorvaneView : public CWnd {
public:
    struct Links {
        CHomePageDlg::Links home;
        const HostBusyState* busy = nullptr;
        // Takes the single-instance lock; false when another instance holds it.
        std::function<bool()> claimInstance;
        // Ends the process after the second-instance message.
        std::function<void(int exitCode)> endProcess;
        std::string appTitle = "Korvane";
    };
    explicit CKorvaneView(Links links);
    ~CKorvaneView() override;

    BOOL CreateView(CWnd* frame);
    // The first update: the single-instance check, then the home page.
    // False when this instance is to end.
    bool OnInitialUpdate();
    CHomePageDlg* HomePage() { return home_.get(); }

protected:
    LRESULT OnHomeCommand(WPARAM command, LPARAM text);
    LRESULT OnRefreshCursor(WPARAM, LPARAM);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    Links links_;
    std::unique_ptr<CHomePageDlg> home_;
    CBrush background_;
};

}  // namespace korvane
