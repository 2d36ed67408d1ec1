// The application object of the program: brings the host to life in its
// order (the HART master first, then the program folder and its settings
// files, the implementation settings, the dictionary, then the main frame
// with its tree pane and view) and takes it down in the reverse order.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "connect/device_connector.h"
#include "connect/identity_store.h"
#include "exefunc/exe_func.h"
#include "frame/main_frame.h"
#include "link/my_hart_comm.h"
#include "pagehost/busy_state.h"
#include "pagehost/page_host.h"
#include "platform/hart_timing.h"

namespace korvane {

struct StartupOptions {
    // The program folder; empty: the running executable's own folder.
    std::string programFolder;
    // HART timing; null: the real one.
    const hart::Timing* timing = nullptr;
    // What ends the process after the second-instance message (exit code).
    std::function<void(int)> endProcess;
    // What ends the event loop once the frame has closed.
    std::function<void()> quit;
    // The single-instance lock's name: the application title.
    std::string instanceName = "Korvane";
};

class CKorvaneApp {
public:
    explicit CKorvaneApp(StartupOptions options);
    ~CKorvaneApp();
    CKorvaneApp(const CKorvaneApp&) = delete;
    CKorvaneApp& operator=(const CKorvaneApp&) = delete;

    // The start-up steps; false when the program is to end (the main window
    // could not be made, or another instance runs).
    bool InitInstance();

    CMyHartComm& Comm() { return *comm_; }
    IdentityStore& Identity() { return identity_; }
    HostBusyState& Busy() { return *busy_; }
    CPageHost& Pages() { return *pages_; }
    CMainFrame& Frame() { return *frame_; }

private:
    bool ClaimInstance();
    void InitSettings();
    void OpenPortAhead();

    StartupOptions options_;
    std::unique_ptr<CMyHartComm> comm_;
    IdentityStore identity_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<HostBusyState> busy_;
    std::unique_ptr<CPageHost> pages_;
    std::unique_ptr<CExeFuncHost> exeFunc_;
    std::unique_ptr<CDeviceConnector> connector_;
    HANDLE instanceLock_ = nullptr;
    bool claimed_ = false;   // this is the one running instance
};

}  // namespace korvane
