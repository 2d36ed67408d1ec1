// The host's main window: toolbar, status bar with the port and progress
// panes, the device tree pane docked at the left and the view with the home
// page.  It is the HostShell through which the host's logic reaches its
// windows, the target of the host's own messages (progress, cursor refresh,
// tree choice, connecting), and it handles the device and settings
// commands, the close request and serial ports arriving and leaving.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "connect/device_connector.h"
#include "connect/identity_store.h"
#include "frame/frame_chrome.h"
#include "frame/frame_messages.h"
#include "frame/frame_progress.h"
#include "homepage/korvane_view.h"
#include "link/my_hart_comm.h"
#include "pagehost/busy_state.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"
#include "frame/busy_cursor.h"
#include "tree/device_tree_pane.h"

namespace korvane {

class CMainFrame : public CWnd, public HostShell {
public:
    struct Links {
        CMyHartComm* comm = nullptr;
        IdentityStore* identity = nullptr;
        HostBusyState* busy = nullptr;
        CPageHost* pages = nullptr;
        CDeviceConnector* connector = nullptr;
        std::string comIni;
        std::function<bool()> claimInstance;
        std::function<void(int exitCode)> endProcess;
        std::function<void()> quit;   // the frame has closed: end the event loop
    };

    CMainFrame();
    ~CMainFrame() override;

    // The host's services, which exist only once the frame object does
    // (they talk to it as their HostShell).
    void Attach(Links links);
    // Creates the window, its chrome, the pane and the view, and runs the
    // view's first update.  False when the program is to end.
    bool LoadFrame(const std::string& title);
    void ShowFrame();

    CMyDockablePane& Pane() { return *pane_; }
    CKorvaneView& View() { return *view_; }
    FrameChrome* Chrome() { return chrome_.get(); }
    const FrameProgress& Progress() const { return progress_; }
    // Milliseconds to wait before reopening an arrived port.
    void SetArrivalDelay(int milliseconds) { arrivalDelayMs_ = milliseconds; }

    // HostShell.
    std::intptr_t SendFrameMessage(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) override;
    void SendViewMessage(int message, std::intptr_t wParam = 0) override;
    void SendPaneMessage(int message, std::intptr_t wParam = 0) override;
    void ScrollViewToTop() override;
    std::intptr_t ViewWindow() const override;
    int ShowMessage(const HostMessageBox& box) override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // Commands, public for the home page and tests.
    void ConnectDevice(int pollingAddress);
    void OnPollDialog();
    void OnSerialSettings();
    void OnAbout();
    void OnCloseDevice();
    void OnExit();
    void OnPortRemoved(const std::string& portName);
    void OnPortArrived(const std::string& portName);
    void OnPortLost();

protected:
    LRESULT OnProgressStart(WPARAM total, LPARAM);
    LRESULT OnProgressGetTotal(WPARAM, LPARAM out);
    LRESULT OnProgressGetPos(WPARAM, LPARAM out);
    LRESULT OnProgressSetPos(WPARAM pos, LPARAM);
    LRESULT OnProgressStep(WPARAM, LPARAM);
    LRESULT OnProgressSetTotal(WPARAM total, LPARAM);
    LRESULT OnRefreshCursor(WPARAM, LPARAM);
    LRESULT OnTreeItemChosen(WPARAM data, LPARAM);
    LRESULT OnConnectAddress(WPARAM address, LPARAM);
    LRESULT OnSetPortText(WPARAM text, LPARAM);
    LRESULT OnPortOpened(WPARAM port, LPARAM);
    LRESULT OnTreeRefreshRoot(WPARAM, LPARAM);
    LRESULT OnDeviceChange(WPARAM event, LPARAM broadcast);
    LRESULT OnCloseMessage(WPARAM, LPARAM);
    void OnConnectAddress0() { ConnectDevice(0); }
    void OnPollAddress(UINT id) { ConnectDevice(static_cast<int>(id - kCmdPollAddressFirst)); }
    void OnPortPane() {}
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    bool RefuseWhileBusy();
    void ShowProgress();
    void SetPortText(const std::string& text);
    void SetPortLabel(const std::string& text);
    void ShowPortOpened(int port);
    void DeviceMessage(const std::string& text, const std::string& caption);
    void StartDeviceMonitor();
    void WatchPortLoss();

    Links links_;
    std::unique_ptr<CMyDockablePane> pane_;
    std::unique_ptr<CKorvaneView> view_;
    std::unique_ptr<FrameChrome> chrome_;
    FrameProgress progress_;
    int arrivalDelayMs_ = 300;
    struct MonitorHolder;
    std::unique_ptr<MonitorHolder> monitor_;
};

}  // namespace korvane
