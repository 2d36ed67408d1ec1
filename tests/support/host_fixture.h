// A whole host without windows: the link (to a simulated instrument over a
// pseudo-terminal, or to nothing), a recording shell in place of the frame,
// the page host, ExeFunc and the connect step, over a program folder of the
// test's own with Driver/ and DeviceConfig/.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/host_codes.h"
#include "connect/device_connector.h"
#include "connect/identity_store.h"
#include "dictionary/dictionary_files.h"
#include "driver/menu_file_format.h"
#include "exefunc/exe_func.h"
#include "link/my_hart_comm.h"
#include "pagehost/busy_state.h"
#include "pagehost/page_host.h"
#include "pagehost/progress_bar.h"
#include "platform/core.h"
#include "platform/hart_timing.h"
#include "platform/implementation_settings.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace pagehost_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The device key of the simulator's "generic" profile.
constexpr const char* kGenericKey = "0026000B0002";

// --- what the frame, the view and the pane were sent -------------------------

struct ShellMessage {
    char target;  // 'F' frame, 'V' view, 'P' pane, 'S' scroll to top
    int message;
    std::intptr_t wParam;
    bool operator==(const ShellMessage&) const = default;
};

class RecordingShell : public korvane::HostShell {
public:
    static constexpr std::intptr_t kView = 0x5A5A10;

    std::intptr_t SendFrameMessage(int message, std::intptr_t wParam, std::intptr_t) override {
        if (beforeFrameMessage) beforeFrameMessage(message);
        std::lock_guard hold(mutex_);
        messages_.push_back({'F', message, wParam});
        std::intptr_t answer = 0;
        progress_.Handle(message, wParam, answer);
        return answer;
    }
    void SendViewMessage(int message, std::intptr_t wParam) override {
        std::lock_guard hold(mutex_);
        messages_.push_back({'V', message, wParam});
    }
    void SendPaneMessage(int message, std::intptr_t wParam) override {
        std::lock_guard hold(mutex_);
        messages_.push_back({'P', message, wParam});
    }
    void ScrollViewToTop() override {
        std::lock_guard hold(mutex_);
        messages_.push_back({'S', 0, 0});
    }
    std::intptr_t ViewWindow() const override { return view; }
    // Tests whose pages make real windows put a real view window here.
    std::intptr_t view = kView;
    // Runs before a frame message is taken (a test may make the frame fail).
    std::function<void(int message)> beforeFrameMessage;
    int ShowMessage(const korvane::HostMessageBox& box) override {
        std::lock_guard hold(mutex_);
        boxes_.push_back(box);
        return 1;
    }
    // Counts the waits the host had to make: those whose condition did not
    // hold when it began to wait.
    void WaitUntil(const std::function<bool()>& done) override {
        bool first = true;
        korvane::HostShell::WaitUntil([&] {
            const bool holds = done();
            if (first && !holds) ++blockedWaits_;
            first = false;
            return holds;
        });
    }
    int BlockedWaits() const { return blockedWaits_; }
    void Pause(int milliseconds) override {
        std::lock_guard hold(mutex_);
        pauses_.push_back(milliseconds);
    }

    std::vector<ShellMessage> Messages() const {
        std::lock_guard hold(mutex_);
        return messages_;
    }
    // Only the messages of one target (without the cursor refreshes).
    std::vector<ShellMessage> Only(char target) const {
        std::vector<ShellMessage> out;
        for (const ShellMessage& m : Messages())
            if (m.target == target && m.message != korvane::kMsgRefreshCursor) out.push_back(m);
        return out;
    }
    std::vector<korvane::HostMessageBox> Boxes() const {
        std::lock_guard hold(mutex_);
        return boxes_;
    }
    std::vector<std::string> BoxKeys() const {
        std::vector<std::string> keys;
        for (const auto& b : Boxes()) keys.push_back(b.captionKey + "/" + b.textKey);
        return keys;
    }
    std::vector<int> Pauses() const {
        std::lock_guard hold(mutex_);
        return pauses_;
    }
    korvane::ProgressBar Progress() const {
        std::lock_guard hold(mutex_);
        return progress_;
    }
    void Clear() {
        std::lock_guard hold(mutex_);
        messages_.clear();
        boxes_.clear();
        pauses_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<ShellMessage> messages_;
    std::vector<korvane::HostMessageBox> boxes_;
    std::vector<int> pauses_;
    korvane::ProgressBar progress_;
    std::atomic<int> blockedWaits_{0};
};

// --- what the probe pages got ------------------------------------------------

struct ProbeEvent {
    std::string page;
    int code = 0;
    int inLen = 0;
    int outLen = 0;
    Bytes in;    // the record passed in, where the code has one
    Bytes out;   // likewise for out
    std::thread::id thread;
};

using ProbeAction = std::function<int(const ProbeEvent& event, const void* in, void* out, plugin::ExeFunc exe)>;

// The probe pages' reports, for the whole test program.
class ProbeLog {
public:
    static ProbeLog& Instance();
    void Clear();
    void SetAction(ProbeAction action);
    std::vector<ProbeEvent> Events() const;
    // "page:code" in order, leaving out the codes in `skip`.
    std::vector<std::string> Trace(std::vector<int> skip = {-1}) const;
    int Record(ProbeEvent event, const void* in, void* out, plugin::ExeFunc exe);

private:
    mutable std::mutex mutex_;
    std::vector<ProbeEvent> events_;
    ProbeAction action_;
};

// --- the program folder -------------------------------------------------------

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    const std::string& Path() const { return path_; }
    // Copies the probe page to Driver/<name>.so (only the host's own tests
    // build it; they name it with PAGEHOST_PROBE_PAGE).
#ifdef PAGEHOST_PROBE_PAGE
    void AddProbe(const std::string& name) const { AddLibrary(PAGEHOST_PROBE_PAGE, "Driver/" + name + ".so"); }
#endif
    void AddLibrary(const std::string& built, const std::string& target) const;
    void WriteFile(const std::string& relative, const Bytes& bytes) const;
    void WriteText(const std::string& relative, const std::string& text) const;
    // A menu file of groups {name key, {page library names}}; titles are the
    // library names without ".dll".
    void WriteMenu(const std::string& fileName,
                   const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) const;
    static Bytes EncodeMenu(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups);

private:
    std::string path_;
};

// --- the host ------------------------------------------------------------------

hart::Timing FastTiming();

// The dictionary with the keys the host shows, in the given language.
void LoadTestDictionary(const std::string& language = "CN");
// The shipped dictionary (runtime/standard.dict), in the given language.
void LoadRuntimeDictionary(const std::string& language);

class HostFixture : public testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Starts the simulated line with one instrument and opens the port on it.
    void StartSim(const char* profile, std::uint8_t polling = 0);
    std::vector<sim::RecordedRequest> SimRequests(std::size_t atLeast);

    int Exe(int code, const void* in, int inLen, void* out, int outLen, int* result = nullptr) {
        return HostExeFunc(0, code, in, inLen, out, outLen, result);
    }

    ProgramFolder folder_;
    sim::Simulator sim_;
    RecordingShell shell_;
    CMyHartComm comm_;
    korvane::HostBusyState busy_{shell_};
    korvane::IdentityStore identity_;
    korvane::CPageHost pages_;
    korvane::CExeFuncHost exe_;
    korvane::CDeviceConnector connector_;
};

}  // namespace pagehost_test
