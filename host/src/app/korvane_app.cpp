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
        settings::InitStartupSettings(show);
    } else {
        SetProgramFolderForTesting(options_.programFolder);
        settings::SetStartupPaths(settings::MakeStartupPaths(options_.programFolder));
        LoadImplementationOverrides(settings::GetConfigIniPath());
        InitDictionary(show);
    }
    // Port numbers the user gave to devices in com.ini ([DEVICES]).
    SerialPortMap::Instance().LoadOverrides(settings::GetComIniPath());
}

bool CKorvaneApp::ClaimInstance() {
    bool exists = false;
    instanceLock_ = CreateSingleInstanceLock(options_.instanceName.c_str(), &exists);
    if (exists) return false;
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
