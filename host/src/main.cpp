// Korvane: configures and calibrates HART field instruments through a HART
// modem on a serial port.
//
// Options for scripted runs (tests, benchmarks):
//   --exit-when-shown     end once the main window is shown
//   --screenshot=PATH     save the main window as a PNG once it is shown
//   --open-first-page     once the main window is shown, connect to the
//                         instrument at polling address 0 and choose the
//                         first page of its tree, as a click on it would;
//                         with the two options above they act once the
//                         page has read what it shows
// With KORVANE_MESSAGE_LOG set, every message box is answered with OK and
// appended to that file (caption, a tab, the text), so that a scripted run
// never waits for a user.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/korvane_app.h"
#include "pagehost/host_shell.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace {

struct ScriptedRun {
    bool exitWhenShown = false;
    bool openFirstPage = false;
    std::string screenshot;
};

ScriptedRun ParseArguments(int argc, char** argv) {
    ScriptedRun run;
    constexpr std::string_view kScreenshot = "--screenshot=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--exit-when-shown") run.exitWhenShown = true;
        else if (arg == "--open-first-page") run.openFirstPage = true;
        else if (arg.substr(0, kScreenshot.size()) == kScreenshot) run.screenshot = std::string(arg.substr(kScreenshot.size()));
    }
    return run;
}

// Connects at polling address 0, chooses the first page and waits while the
// page reads what it shows: its job begins once the page has entered.
void OpenFirstPage(korvane::CKorvaneApp& korvane) {
    korvane.Frame().ConnectDevice(0);
    korvane.Frame().SendPaneMessage(korvane::kMsgPaneCommand, korvane::kPaneSelectFirstItem);
    korvane::HostBusyState& busy = korvane.Busy();
    constexpr DWORD kJobStartMs = 5000;
    constexpr DWORD kJobEndMs = 60000;
    if (WaitWithEvents([&busy] { return busy.PageJobRunning(); }, kJobStartMs))
        WaitWithEvents([&busy] { return !busy.PageJobRunning(); }, kJobEndMs);
}

void LogMessageBoxesTo(const std::string& path) {
    SetMessageBoxHook([path](const MessageBoxRequest& request) {
        std::ofstream log(path, std::ios::app | std::ios::binary);
        log << request.caption << '\t' << request.text << '\n';
        return request.type & MB_YESNO ? IDYES : IDOK;
    });
}

}  // namespace

int main(int argc, char** argv) {
    UiApplication application(argc, argv);
    const ScriptedRun run = ParseArguments(argc, argv);
    if (const char* log = std::getenv("KORVANE_MESSAGE_LOG"); log && *log) LogMessageBoxesTo(log);

    korvane::StartupOptions options;
    options.endProcess = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    options.quit = [] { UiApplication::Quit(0); };
    korvane::CKorvaneApp korvane(options);
    if (!korvane.InitInstance()) return 1;

    if (run.exitWhenShown || !run.screenshot.empty() || run.openFirstPage) {
        PostToUiThread([&korvane, run] {
            if (run.openFirstPage) OpenFirstPage(korvane);
            if (!run.screenshot.empty() && korvane.Frame().Chrome()) korvane.Frame().Chrome()->SaveImage(run.screenshot);
            if (run.exitWhenShown) UiApplication::Quit(0);
        });
    }
    return application.Run();
}
