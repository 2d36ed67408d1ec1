#include "app/korvane_app.h"

#include "dictionary/dictionary_files.h"
#include "dictionary/window_texts.h"
#include "platform/core.h"
#include "platform/implementation_settings.h"
#include "platform/serial.h"
#include "platform/ui/standard_texts.h"
#include "settings/settings_files.h"
#include "settings/startup_settings.h"

namespace korvane {

CKorvaneApp::CKorvaneApp(StartupOptions options)
    : options_(std::move(options)), comm_(std::make_unique<CMyHartComm>()) {
    if (options_.timing) comm_->SetTiming(*options_.timing);
}

CKorvaneApp::~CKorvaneApp() {
    // The window goes first, as on the frame's own exit: the waits below
    // serve the UI thread's queue, and nothing is to repaint a window that is
    // on its way out.
    if (frame_ && frame_->GetSafeHwnd()) frame_->ShowWindow(SW_HIDE);
    // Pages go first, while the link and the entry point still serve them: a
    // page's last job ends normally instead of failing on a closed port.
    if (pages_) {
        pages_->UnloadDriver();
        pages_->FreeDriver();
    }
    if (comm_) comm_->ClosePort();
    connector_.reset();
    RegisterExeFuncHost(nullptr);
    exeFunc_.reset();
    pages_.reset();
    RegisterBusyFunctions(nullptr);
    busy_.reset();
    frame_.reset();
    if (instanceLock_) CloseHandle(instanceLock_);
}

void CKorvaneApp::InitSettings() {
    const MessageBoxFn show = WindowMessageBox(nullptr);
    if (options_.programFolder.empty()) {
        settings::InitStartupPaths();
    } else {
        SetProgramFolderForTesting(options_.programFolder);
        settings::SetStartupPaths(settings::MakeStartupPaths(options_.programFolder));
    }
    // Port numbers the user gave to devices in com.ini ([DEVICES]).
    SerialPortMap::Instance().LoadOverrides(settings::GetComIniPath());
    LoadImplementationOverrides(settings::GetConfigIniPath());
    OpenPortAhead();
    InitDictionary(show);
}

// The home page opens the configured port before the window shows, and the
// open begins with the modem's settle pause.  The one running instance
// starts that open now, so the pause passes while the dictionary is loaded
// and the windows are made; the home page then takes its result.  A second
// instance never touches the port: it only learns of the first here, and
// says so where it always has, when the view is first updated.
void CKorvaneApp::OpenPortAhead() {
    bool exists = false;
    instanceLock_ = CreateSingleInstanceLock(options_.instanceName.c_str(), &exists);
    claimed_ = !exists;
    if (!claimed_) return;
    if (const std::optional<int> port = settings::ReadComPort(settings::GetComIniPath())) comm_->OpenPortAhead(*port);
}

bool CKorvaneApp::ClaimInstance() {
    if (!claimed_) return false;
    // Only the one running instance writes the compiled dictionary.
    WriteCompiledDictionary(WindowMessageBox(nullptr));
    return true;
}

bool CKorvaneApp::InitInstance() {
    InitSettings();
    // Qt's own texts (box buttons, file dialogs) in the dictionary's language.
    SetStandardTextLanguage(GetLanguage());

    frame_ = std::make_unique<CMainFrame>();
    busy_ = std::make_unique<HostBusyState>(*frame_);
    RegisterBusyFunctions(busy_.get());
    const std::string folder = settings::GetProgramDir();
    pages_ = std::make_unique<CPageHost>(*frame_, *busy_, identity_, HostPluginLinks(), folder);
    exeFunc_ = std::make_unique<CExeFuncHost>(*comm_, *frame_, *busy_, *pages_);
    RegisterExeFuncHost(exeFunc_.get());
    connector_ = std::make_unique<CDeviceConnector>(*comm_, *frame_, *busy_, identity_, *pages_, folder);

    CMainFrame::Links links;
    links.comm = comm_.get();
    links.identity = &identity_;
    links.busy = busy_.get();
    links.pages = pages_.get();
    links.connector = connector_.get();
    links.comIni = settings::GetComIniPath();
    links.claimInstance = [this] { return ClaimInstance(); };
    links.endProcess = options_.endProcess;
    links.quit = options_.quit;
    frame_->Attach(std::move(links));

    const std::string title =
        settings::ReadWindowTitle(settings::GetStartupPaths().titleIni, GetLanguage());
    if (!frame_->LoadFrame(title)) return false;
    frame_->SetWindowText(title);
    frame_->ShowFrame();
    return true;
}

}  // namespace korvane
