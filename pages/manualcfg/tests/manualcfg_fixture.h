// The sensor manual configuration pages as the program runs them against a
// simulated transmitter with a sensor front end: the request frames whole,
// the boxes, the host's busy state and progress, what the page shows and
// what the instrument holds.
#pragma once

#include "snsrauto_fixture.h"
#include "screen_check.h"

namespace manualcfg_test {

using namespace snsrauto_test;

constexpr int kPresetList = 2013, kCurrentField = 2014, kReadButton = 2015, kGainList = 2016, kWriteButton = 2017;

class ManualFixture : public SnsrAutoFixture {
protected:
    static constexpr int kWiringPicture = 2023;
    // The screenshot `name` in the test output shows `shown`, and the
    // wiring picture drawn: lines in several colours, not a bare square.
    screen_check::Picture ExpectWiringShot(const std::string& name, const std::vector<screen_check::Shown>& shown) {
        const screen_check::Picture shot =
            screen_check::ExpectShot(Page(), std::string(TEST_OUTPUT_DIR) + "/" + name, shown);
        if (shot.Empty()) return shot;
        const CRect picture = screen_check::PlaceIn(Page(), Control(kWiringPicture));
        EXPECT_TRUE(uitest::IsShown(Control(kWiringPicture)));
        EXPECT_GE(screen_check::ColoursIn(shot, picture), 3) << "the wiring picture is blank";
        EXPECT_GE(screen_check::InkIn(shot, picture), 200) << "the wiring picture is blank";
        return shot;
    }

    explicit ManualFixture(PageSetup page) : SnsrAutoFixture(std::move(page)) {}

    // Opens with the instrument's settings and enters; the enter read's frames in enterFrames_.
    void OpenAndEnter(std::optional<sc::SensorSettings> settings = {}, std::string language = "EN",
                      bool protect = false, std::uint8_t rate = 85) {
        PageSetup setup = page_;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& s) {
                if (settings) sc::SetSettings(s, *settings);
                sc::SetWriteProtected(s, protect);
                sc::SetResponseTime(s, rate);
            });
        });
        Enter();
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReadButton)); });
        Settle();
        ASSERT_TRUE(shown);
        enterFrames_ = SentFrames();
    }
    bool Choose(int combo, int index) { return uitest::ChooseComboEntry(Control(combo), index); }
    // Presses write; `expected` requests at least are awaited.
    void Write(std::size_t expected = 0) {
        shell_.Clear();
        Press(kWriteButton, IDOK, expected);
    }
    // The host was never set busy since the last Write().
    bool NeverBusy() const {
        for (const auto& m : shell_.Messages())
            if (m.message == korvane::kMsgRefreshCursor) return false;
        return true;
    }
    // A control's rectangle in the page's client pixels; empty when hidden.
    CRect Where(int id) {
        CRect page, r;
        Page()->GetWindowRect(&page);
        if (!uitest::IsShown(Control(id))) return {};
        Control(id)->GetWindowRect(&r);
        return {r.left - page.left, r.top - page.top, r.right - page.left, r.bottom - page.top};
    }
    std::vector<int> CheckedRadios() {
        std::vector<int> on;
        for (int id = 2000; id <= 2008; ++id)
            if (Control(id) != nullptr && Checked(id)) on.push_back(id);
        return on;
    }
};

}  // namespace manualcfg_test
