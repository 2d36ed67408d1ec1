// Monitor plug-ins as the program runs them: the built library in a program
// folder's Driver/, named by the instrument's menu, loaded by the real page
// host, its dialog a real window, polling a simulated instrument on a
// pseudo-terminal through ExeFunc and the HART link.
#include "dictionary/dictionary_files.h"
#include "host_fixture.h"
#include "monitor/monitor_dlg.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/monitor_variables.h"

#include <cstdio>

namespace {

using pagehost_test::Bytes;

struct Frame {
    int command;
    Bytes data;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << f.command << "[";
    for (auto b : f.data) os << int(b) << " ";
    return os << "]";
}

struct PageSetup {
    const char* plugin;
    const char* profile;
    const char* menuFile;
    int valueShown;  // a field that a good cycle fills
};

class MonitorFixture : public pagehost_test::HostFixture {
protected:
    void Open(const PageSetup& s, const std::string& language = "CN") {
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1100, 900), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes_.push_back(r.caption + "/" + r.text);
            return IDOK;
        });
        const std::uint8_t shift = korvane::GetImplementationSettings().dictionaryShift;
        const auto bytes = korvane::CompileDictionarySource(KORVANE_RUNTIME_DIR "/standard.dict", shift);
        korvane::HostDictionary() = korvane::TextDictionary();
        ASSERT_EQ(korvane::LoadCompiledBytes(korvane::HostDictionary(), bytes, shift), korvane::DictStatus::Loaded);
        korvane::HostDictionary().SetLanguage(language);
        folder_.AddLibrary(std::string(MONITOR_DRIVER_DIR) + "/" + s.plugin + ".so",
                           std::string("Driver/") + s.plugin + ".so");
        folder_.WriteMenu(s.menuFile, {{"menu_group_monitor", {std::string(s.plugin) + ".dll"}}});
        StartSim(s.profile, 0);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        mark_ = sim_.Requests().size();
    }
    void TearDown() override {
        Leave();
        pages_.UnloadDriver();
        view_.DestroyWindow();
        SetMessageBoxHook({});
    }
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
        mark_ = all.size();
        return out;
    }
    std::size_t Count33() {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests()) n += r.frame.command == 33;
        return n;
    }

    CWnd view_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

class MonitorPageTest : public MonitorFixture, public testing::WithParamInterface<std::string> {};

Bytes Guarded(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    rest.insert(rest.begin(), {g[0], g[1]});
    return rest;
}

TEST_P(MonitorPageTest, Page09ReadsPollsShowsAndStopsWhenLeft) {
    Open({"MonitorPage09", "b711", "5C3DB7110403B.men", 24007}, GetParam());
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(24007).empty() && Text(24007) != "<no control>"; }));
    const std::vector<Frame> frames = Frames();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[0], (Frame{15, {}}));
    EXPECT_EQ(frames[1], (Frame{202, Guarded({0x42, 0, 0})}));
    EXPECT_EQ(frames[2], (Frame{33, {4, 3, 1, 2}}));
    EXPECT_EQ(frames[3], (Frame{33, {0, 1, 2, 3}}));
    EXPECT_EQ(frames[4], (Frame{33, {4, 0, 1, 2}}));
    // What the instrument reported, as the page shows it.
    EXPECT_EQ(Text(24011), "kPa");
    EXPECT_EQ(Text(24021), "kPa");
    EXPECT_NE(Text(24008).find('.'), std::string::npos);
    EXPECT_EQ(Text(24008).size() - Text(24008).find('.'), 4u);   // three decimals
    EXPECT_EQ(Text(24019), GetParam() == "EN" ? "Temperature:" : "温度:");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("monitor-page09-" + GetParam() + ".png")));
    // Leaving stops the polling: no command 33 follows.
    Leave();
    const std::size_t after = Count33();
    WaitWithEvents([] { return false; }, 300);
    EXPECT_EQ(Count33(), after);
}

INSTANTIATE_TEST_SUITE_P(Languages, MonitorPageTest, testing::Values("CN", "EN"));

// Every plug-in in its family's menu: the first cycle fills the PV, and
// after leaving no further command 33 is sent.
class EveryMonitorPage : public MonitorFixture, public testing::WithParamInterface<PageSetup> {};

TEST_P(EveryMonitorPage, PollsItsInstrumentAndStopsWhenLeft) {
    const PageSetup& p = GetParam();
    Open(p);
    Enter();
    EXPECT_TRUE(WaitFor([&] {
        const std::string t = Text(p.valueShown);
        return !t.empty() && t != "<no control>";
    })) << Text(3016) << Text(15028);
    EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath(std::string("monitor-") + p.plugin + ".png")));
    Leave();
    const std::size_t after = Count33();
    WaitWithEvents([] { return false; }, 200);
    EXPECT_EQ(Count33(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Families, EveryMonitorPage,
    testing::Values(PageSetup{"MonitorPage01", "73k5", "5C3D73C50101B.men", 24007},
                    PageSetup{"MonitorPage02", "multivar", "5C3DB7150101B.men", 24007},
                    PageSetup{"MonitorPage03", "b711r07", "5C3DB7110407B.men", 24007},
                    PageSetup{"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007},
                    PageSetup{"MonitorPage05", "multivar-dry", "5C3DB7150102B.men", 24007},
                    PageSetup{"MonitorPage06", "b713", "5C3DB7130601B.men", 24007},
                    PageSetup{"MonitorPage07", "density", "009E004B0002B.men", 24007},
                    PageSetup{"MonitorPage08", "vortex", "5C3DB7140101B.men", 24007},
                    PageSetup{"MonitorPage10", "vortex-v2", "5C3DB7140102B.men", 24007},
                    PageSetup{"MonitorPage11", "b712t", "5C3DB7120509B.men", 24007}),
    [](const testing::TestParamInfo<PageSetup>& info) { return std::string(info.param.plugin); });

}  // namespace
