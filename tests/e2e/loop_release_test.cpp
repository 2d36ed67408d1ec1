// Closing the instrument or leaving the program while the loop current page
// holds the output fixed: the page releases the loop (fixed current 0) before
// the port closes, so the instrument is not left driving a fixed current.
#include "program_fixture.h"

#include "frame/frame_messages.h"
#include "platform/ui/wnd.h"
#include "sim/trim_commands.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace loop_release_test {

using namespace app_test;

constexpr int kEnterTrim = 25006;      // the loop page's "enter trim": fixes 4 mA
constexpr std::uint8_t kFixCurrent = 140;   // the density meter's fixed-current command

class LoopReleasedWhenClosing : public ProgramTest, public testing::WithParamInterface<UINT> {
protected:
    std::string SentCommands() {
        std::string out = " sent:";
        for (const auto& r : sim_->Requests()) out += " " + std::to_string(r.frame.command);
        return out;
    }
};

TEST_P(LoopReleasedWhenClosing, TheFixedCurrentIsReleasedBeforeThePortCloses) {
    RecordMessageBoxes();
    StartHost({{0, "DT-4B"}}, "EN", "density");
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Loop current trim")) << TreeLabels() << FirstBox();
    // The page takes the click only once its enter read has ended.
    ASSERT_TRUE(Wait([&] {
        CWnd* enter = PageControl(kEnterTrim);
        return enter != nullptr && enter->IsWindowEnabled() && enter->IsWindowVisible() && !app_->Busy().IsBusy();
    })) << FirstBox();
    Settle();
    // The enter read lets the line go a moment before its job ends, and the
    // page swallows a click made before that end as one made during a job
    // (on a loaded machine the moment can outlast the settling above): the
    // click is given again until the instrument is fixed.
    bool fixed = false;
    for (int click = 0; click < 3 && !fixed; ++click) {
        ASSERT_TRUE(ClickControl(kEnterTrim));
        fixed = Wait([&] { return sim::trim::ReadLoop(sim_->StateOf(0)).fixed == 4.0f; });
    }
    ASSERT_TRUE(fixed) << FirstBox() << SentCommands();

    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); })) << "the page's job never ended";
    const std::size_t before = sim_->Requests().size();
    app_->Frame().SendMessage(WM_COMMAND, GetParam(), 0);
    ASSERT_TRUE(Wait([&] { return sim::trim::ReadLoop(sim_->StateOf(0)).fixed == 0.0f; }))
        << "the instrument still drives a fixed current;" << SentCommands() << " " << FirstBox();
    const auto requests = sim_->Requests();
    ASSERT_GT(requests.size(), before);
    EXPECT_EQ(requests.back().frame.command, kFixCurrent);
}

INSTANTIATE_TEST_SUITE_P(CloseAndExit, LoopReleasedWhenClosing,
                         testing::Values(korvane::kCmdCloseDevice, korvane::kCmdExit),
                         [](const testing::TestParamInfo<UINT>& i) {
                             return i.param == korvane::kCmdExit ? std::string("Exit") : std::string("CloseDevice");
                         });

}  // namespace loop_release_test
