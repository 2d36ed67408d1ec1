// A page plug-in built on the framework alone, for the framework's tests: its
// enter job reads the groups not yet read (after the genuineness handshake),
// its read-all job reads every group, its write job sends a command list and
// stops at the first command that fails and says why in a box.  It reports each job's end to the
// test program's TestPageJobDone (found at run time), and exports
// TestPageStartJob so the test can press its buttons (and TestPageThrowOnLeave
// to make it fail).  It takes the pieces every page kind shares from the
// base as a new page kind would: the enter-failure layout, the page-id box
// and the value-edit cursor.
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "common/device_data.h"
#include "common/enter_failure.h"
#include "common/genuineness.h"
#include "common/host_link.h"
#include "common/link_errors.h"
#include "common/page_dlg.h"
#include "common/page_module.h"
#include "common/shared_decoders.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kTitleId = 1001;
constexpr int kTopRule = 1002;
constexpr int kValueEdit = 1003;
const page::EnterFailureControls kFailure{.topRule = kTopRule, .note = 1004, .reEnterButton = 1005};
constexpr std::array<int, 1> kWorkingControls{kValueEdit};
constexpr int kTaskHandshakeOnly = 40;
// Result of a job whose handshake failed: the handshake's own code + 1000.
constexpr int kHandshakeFailedBase = 1000;

const DialogTemplate kTemplate{
    .id = 990,
    .cx = 200,
    .cy = 100,
    .style = WS_CHILD,
    .caption = "",
    .controls = {{kTitleId, ControlKind::Static, 5, 5, 190, 10, 0, ""},
                 {kTopRule, ControlKind::Static, 5, 16, 190, 1, 0, ""},
                 {kValueEdit, ControlKind::Edit, 5, 20, 60, 12, 0, ""},
                 {kFailure.note, ControlKind::Static, 5, 60, 190, 10, CTL_HIDDEN, "enter failed"},
                 {kFailure.reEnterButton, ControlKind::Button, 5, 80, 50, 14, CTL_HIDDEN, "resend"}},
};

// A group: the command that reads it and the item that says whether it has
// been read.
struct ReadGroup {
    std::uint8_t command;
    page::CHartItem& (*item)(page::CDeviceData&);
};
const std::array<ReadGroup, 2> kGroups{{
    {0, [](page::CDeviceData& d) -> page::CHartItem& { return d.IdentityBytes[page::kDeviceId]; }},
    {13, [](page::CDeviceData& d) -> page::CHartItem& { return d.Tag; }},
}};
// The write: three commands the simulated instrument answers.
constexpr std::array<std::uint8_t, 3> kWriteCommands{0, 13, 0};

using DoneHook = void (*)(int taskId, int result, const char* title);

class CTestPageDlg : public page::CPageDlg {
public:
    CTestPageDlg() : CPageDlg(kTemplate) {
        SetPageIdBox("TestPage01");
        SetValueEditCursor(IDC_IBEAM, {kValueEdit});
    }

    int RunPageTask(int taskId) override {
        page::HostLink& link = Link();
        link.BeginBusy();
        const int result = Run(taskId, link);
        link.EndBusy();
        return result;
    }

protected:
    void PageEnterHandler(const std::string& title) override {
        title_ = title;
        SetDlgItemText(kTitleId, title);
    }
    void OnJobDone(int taskId, LPARAM result) override {
        if (taskId == page::kTaskEnter) page::ShowPageControls(*this, kWorkingControls, kFailure, result == 1);
        // A failed write says what happened: the line failed or the
        // instrument refused.
        if (taskId == page::kTaskWrite && result != 1)
            ShowMessageBox({GetSafeHwnd(), page::OutcomeText(Link(), LastJobOutcome()), Link().GetLangText("error"),
                            MB_ICONERROR});
        const auto hook = reinterpret_cast<DoneHook>(dlsym(RTLD_DEFAULT, "TestPageJobDone"));
        if (hook != nullptr) hook(taskId, static_cast<int>(result), title_.c_str());
    }

private:
    int Run(int taskId, page::HostLink& link) {
        page::CDeviceData& data = Data();
        switch (taskId) {
        case page::kTaskEnter: {
            const int handshake = page::CheckDeviceAuthenticity(data, link);
            if (handshake != page::kGenuine) return kHandshakeFailedBase + handshake;
            return ReadGroups(data, link, true);
        }
        case page::kTaskFullRead: return ReadGroups(data, link, false);
        case page::kTaskWrite:
            for (const std::uint8_t command : kWriteCommands) {
                link.SetRequestCount(0);
                if (link.SendHartCommand(command) != 1) return 0;
            }
            return 1;
        case kTaskHandshakeOnly: return page::CheckDeviceAuthenticity(data, link);
        default: return 0;
        }
    }

    static int ReadGroups(page::CDeviceData& data, page::HostLink& link, bool onlyUnread) {
        for (const ReadGroup& group : kGroups) {
            if (onlyUnread) {
                auto lock = data.Lock();
                if (!group.item(data).IsNotRead()) continue;
            }
            link.SetRequestCount(0);
            if (link.SendHartCommand(group.command) != 1) return 0;
        }
        return 1;
    }

    std::string title_;
};

page::CDeviceData& TestPageData() {
    static page::CDeviceData data;
    static const bool installed = [] {
        page::SharedDecoderSet set;
        set.cmd253 = true;
        page::InstallSharedDecoders(data, set);
        return true;
    }();
    (void)installed;
    return data;
}

// Set by the test: leaving the page throws, as a fault in a page would.
std::atomic<bool> throwOnLeave{false};

const page::PageRegistrar registrar{page::PageRegistration{
    .createDialog = [] { return std::make_unique<CTestPageDlg>(); },
    .data = &TestPageData(),
    .beforeDestroy = nullptr,
    .onLeave = [](page::CPageDlg&) {
        if (throwOnLeave) throw std::runtime_error("the test page failed on leaving");
    },
}};

}  // namespace

// The test's buttons: starts `taskId` on the page; 0 started, 1 busy,
// 2 failed, -1 no page.
extern "C" __attribute__((visibility("default"))) int TestPageStartJob(int taskId) {
    page::CPageDlg* dialog = page::PageModule::Instance().Dialog();
    if (dialog == nullptr) return -1;
    return static_cast<int>(dialog->StartPageJob(taskId));
}

// Whether every job's end has been served: 1 or 0, -1 without a page.
extern "C" __attribute__((visibility("default"))) int TestPageJobEndsServed(int) {
    page::CPageDlg* dialog = page::PageModule::Instance().Dialog();
    return dialog == nullptr ? -1 : dialog->JobEndsServed() ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int TestPageThrowOnLeave(int on) {
    throwOnLeave = on != 0;
    return 1;
}
