// The sensor auto-configuration pages as the program runs them against a
// simulated transmitter with a sensor front end: the request frames whole,
// the boxes, what the instrument holds.
#pragma once

#include "page_fixture.h"
#include "screen_check.h"

#include <cctype>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/snsrcfg_profile.h"

namespace snsrauto_test {

using namespace page_test;
namespace sc = sim::snsrcfg;

constexpr int kConfigure = 2015, kRead = 3001, kCurrentEdit = 2014, kAmpEdit = 2016, kOhmEdit = 2017;

// A configuration write: twenty bytes, zeros after the three it names.
inline Frame W(std::uint8_t letter, std::uint8_t a, std::uint8_t b = 0) { return {201, Padded(Guarded({letter, a, b}))}; }
inline Frame D(std::uint8_t code) { return W('D', code, static_cast<std::uint8_t>(0xFF - code)); }
inline Frame R(std::uint8_t letter) { return {202, Guarded({letter, 0, 0})}; }
inline Frame V(std::uint8_t code) { return {33, {code, code, code, code}}; }
inline Frame E(std::uint8_t command) { return {command, {}}; }

// A table case's description as a test name.
inline std::string CaseName(std::string_view what) {
    std::string name;
    for (char ch : what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}
// For INSTANTIATE_TEST_SUITE_P over cases with a `what`.
struct ByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.what);
    }
};

class SnsrAutoFixture : public PageFixture {
protected:
    explicit SnsrAutoFixture(PageSetup page) : page_(std::move(page)) {}

    void OpenAndEnter(const sc::SensorModel& model = {}, std::optional<sc::SensorSettings> settings = {},
                      bool protect = false, std::string language = "EN") {
        PageSetup setup = page_;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& s) {
                sc::SetModel(s, model);
                if (settings) sc::SetSettings(s, *settings);
                sc::SetWriteProtected(s, protect);
            });
        });
        Enter();
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kRead)) && !Text(kAmpEdit).empty(); });
        Settle();
        ASSERT_TRUE(shown);
        enterFrames_ = SentFrames();
    }
    std::vector<Frame> Sent() { return SentFrames(); }
    bool Checked(int id) {
        auto* b = dynamic_cast<CButton*>(Control(id));
        return b != nullptr && b->GetCheck() == BST_CHECKED;
    }
    // `expected`: the requests the press sends at least (a worker may start
    // late under load); served until they are in and the line is quiet.
    void Press(int id, int answer = IDYES, std::size_t expected = 0) {
        answer_ = answer;
        ClearBoxes();
        const std::size_t before = sim_.Requests().size();
        ClickAndSettle(id);
        if (expected > 0) {
            EXPECT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + expected; }));
            Settle();
        }
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> t;
        for (const Box& b : Boxes()) t.push_back(b.text);
        return t;
    }
    sc::SensorSettings Device() { return sc::Settings(sim_.StateOf(0)); }

    // The screenshot `path` of the page as it is now: Read enabled, the
    // radio `checked` (0: none named) ticked and drawn, the diagram's caption
    // and the values shown drawn, and the diagram picture not blank.
    void ExpectViewShot(const std::string& path, int checked = 0) {
        constexpr int kDiagram = 3008, kDiagramCaption = 3009;
        std::vector<screen_check::Shown> shown{{.id = kRead, .enabled = true}};
        if (checked != 0) {
            EXPECT_TRUE(Checked(checked)) << checked;
            shown.push_back({.id = checked, .enabled = true});
        }
        for (screen_check::Shown& held :
             screen_check::HeldTexts(Page(), {kDiagramCaption, kCurrentEdit, kAmpEdit, kOhmEdit, kConfigure}))
            shown.push_back(std::move(held));
        EXPECT_GE(shown.size(), 3u) << "the view's values are shown";
        const screen_check::Picture shot = screen_check::ExpectShot(Page(), path, shown);
        if (shot.Empty()) return;
        ASSERT_NE(Control(kDiagram), nullptr);
        EXPECT_TRUE(uitest::IsShown(Control(kDiagram)));
        const CRect diagram = screen_check::PlaceIn(Page(), Control(kDiagram));
        EXPECT_GE(screen_check::ColoursIn(shot, diagram), 3) << "the diagram is blank";
        EXPECT_GE(screen_check::InkIn(shot, diagram), 200) << "the diagram is blank";
    }

    PageSetup page_;
    std::vector<Frame> enterFrames_;
};

}  // namespace snsrauto_test
