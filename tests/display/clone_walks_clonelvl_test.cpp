// The level and flow clone pages on the screen, one walk per family: each
// page opened from its instrument's tree and one group read.  ClonePage01
// on the 73K5 refuses to write the 73K5's block; the H518, H314 and H6137
// pages refuse to write the groups they have no writer for.
#include "display_harness.h"

#include "sim/clone_firmwares_clonelvl.h"
#include "sim/level73k5_profile.h"

#include <array>
#include <cstdio>

namespace clone_walks_clonelvl {

using display_test::ProgramOnDisplay;

constexpr int kRead = 13001, kWrite = 13021;

struct Walk {
    const char* name;
    std::string_view profile;
    int box;              // the group read
    const char* language;
    bool chinese;         // the page's own fixed texts
    const char* refusal;  // the write's refusal: a key (or the fixed text)
    unsigned value;       // formatted into the refusal
};

class CloneLevelFlowWalk : public ProgramOnDisplay, public ::testing::WithParamInterface<Walk> {};

TEST_P(CloneLevelFlowWalk, OneGroupReadAndItsWriteRefusedBeforeAnyFrame) {
    const Walk& w = GetParam();
    Start({.profile = std::string(w.profile), .language = w.language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_clone"));
    WaitForControl(kRead);
    WaitUntilIdle();
    ClickControl(w.box);

    std::size_t before = Sim().Requests().size();
    ClickControl(kRead);
    const std::string question = AnswerMessageBox("Yes");
    if (!w.chinese) EXPECT_NE(question.find(DictionaryText("note_read_orig_transmitter")), std::string::npos);
    WaitUntilIdle(before);
    const std::string done = AnswerMessageBox("OK");
    if (w.chinese) EXPECT_NE(done.find("原始变送器数据读取成功"), std::string::npos);
    else EXPECT_NE(done.find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    before = Sim().Requests().size();
    ClickControl(kWrite);
    const std::string refused = AnswerMessageBox("OK");
    if (w.chinese) {
        EXPECT_NE(refused.find(w.refusal), std::string::npos) << refused;
    } else {
        std::array<char, 256> text{};
        std::snprintf(text.data(), text.size(), DictionaryText(w.refusal).c_str(), w.value);
        EXPECT_NE(refused.find(text.data()), std::string::npos) << refused;
    }
    EXPECT_EQ(Sim().Requests().size(), before);
    ExpectNoTextCut();
    Screenshot(std::string("clone-") + w.name);
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, CloneLevelFlowWalk,
    ::testing::Values(Walk{"H518", sim::clonelvl::kH518ProfileName, 13002, "EN", false, "err_clone_group_not_writable", 0},
                      Walk{"73K5", sim::level73k5::kProfileName, 13002, "EN", false, "err_file_device_type", 0x73C5},
                      Walk{"H314", sim::clonelvl::kH314ProfileName, 13000, "CN", true, "本页不能写入", 0},
                      Walk{"H6137", sim::clonelvl::kH6137ProfileName, 13002, "EN", false,
                           "err_clone_group_not_writable", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace clone_walks_clonelvl
