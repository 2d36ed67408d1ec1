// What the monitor page tests set up alike: the built plug-in in a program
// folder's Driver/, named by the instrument's menu, loaded by the real page
// host, its dialog a real window, polling a simulated instrument on a
// pseudo-terminal through ExeFunc and the HART link.
#pragma once

#include "dictionary/dictionary_files.h"
#include "host_fixture.h"
#include "monitor/monitor_dlg.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"

namespace monitor_test {

using pagehost_test::Bytes;

// The defaulted comparison checks the command and every data byte, which lets tests compare whole
// requests with EXPECT_EQ.
struct Frame {
    int command;
    Bytes data;
    bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << f.command << "[";
    // The cast prints numbers instead of characters: command 33 with data 0 and 1 gives "33[0 1
    // ]".
    for (auto b : f.data) os << int(b) << " ";
    return os << "]";
}

// Tests fill this by position, so the order of the fields matters.
struct PageSetup {
    const char* plugin;
    const char* profile;
    const char* menuFile;
    int valueShown;  // a field that a good cycle fills
};

class MonitorFixture : public pagehost_test::HostFixture {
protected:
    // Prepares everything up to the connected instrument but does not enter the page. A failing
    // ASSERT ends only this function, not the test that called it.
    void Open(const PageSetup& s, const std::string& language = "CN") {
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1100, 900), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        // Answers each box with OK so that none blocks the test, and keeps "caption/text" for
        // checking.
        SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes_.push_back(r.caption + "/" + r.text);
            return IDOK;
        });
        // Compiling and loading must use the same shift.
        const std::uint8_t shift = korvane::GetImplementationSettings().dictionaryShift;
        const auto bytes = korvane::CompileDictionarySource(KORVANE_RUNTIME_DIR "/standard.dict", shift);
        // Starts from an empty dictionary, so no texts stay from an earlier test; the language is
        // set after loading because this assignment replaces the whole object.
        korvane::HostDictionary() = korvane::TextDictionary();
        ASSERT_EQ(korvane::LoadCompiledBytes(korvane::HostDictionary(), bytes, shift), korvane::DictStatus::Loaded);
        korvane::HostDictionary().SetLanguage(language);
        folder_.AddLibrary(std::string(MONITOR_DRIVER_DIR) + "/" + s.plugin + ".so",
                           std::string("Driver/") + s.plugin + ".so");
        // The menu names a .dll although the copied library is a .so.
        folder_.WriteMenu(s.menuFile, {{"menu_group_monitor", {std::string(s.plugin) + ".dll"}}});
        StartSim(s.profile, 0);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        // Taken after connecting, so Frames() leaves out the requests of the connection itself.
        mark_ = sim_.Requests().size();
    }
    // Polling stops and the driver goes before its parent window does. The hook is cleared last
    // because it captures this fixture.
    void TearDown() override {
        Leave();
        pages_.UnloadDriver();
        view_.DestroyWindow();
        SetMessageBoxHook({});
    }
    // Chooses the only item that Open wrote to the menu.
    void Enter() { pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0)); }
    void Leave() { pages_.OnMenuItemChosen(korvane::kSelectRoot); }

    CWnd* Page() {
        CWnd* title = uitest::FindControl(&view_, monitor::kTitle);
        return title != nullptr ? title->GetParent() : nullptr;
    }
    CWnd* Control(int id) {
        CWnd* page = Page();
        return page != nullptr ? uitest::FindControl(page, id) : nullptr;
    }
    // The marker text lets a wait tell a missing control from an empty field.
    std::string Text(int id) {
        CWnd* c = Control(id);
        return c != nullptr ? uitest::ReadText(c) : std::string("<no control>");
    }
    bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return WaitWithEvents(done, ms); }
    // The frames since the last call, without the handshake's.
    std::vector<Frame> Frames() {
        const auto all = sim_.Requests();
        std::vector<Frame> out;
        for (std::size_t i = mark_; i < all.size(); ++i)
            if (all[i].frame.command != 0 && all[i].frame.command != 253)
                out.push_back({all[i].frame.command, all[i].frame.data});
        // Uses the size of the copy, so a request arriving during the loop is returned by the next
        // call.
        mark_ = all.size();
        return out;
    }
    // Counts from the start of the simulation, regardless of mark_; tests compare two counts to
    // see that polling stopped.
    std::size_t Count33() {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests()) n += r.frame.command == 33;
        return n;
    }

    CWnd view_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

}  // namespace monitor_test
