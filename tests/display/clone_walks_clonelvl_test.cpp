// The level and flow clone pages on the screen, one walk per family: each
// page opened from its instrument's tree and its range read.  The H518,
// H314 and H6137 pages write it to a second instrument that the simulated
// line presents at polling address 0; ClonePage01 on the 73K5 refuses to
// write the 73K5's block, before any frame.
#include "clone_page_walk.h"

#include "sim/clone_firmwares_clonelvl.h"
#include "sim/level73k5_profile.h"

#include <array>
#include <cstdio>
#include <ostream>

namespace clone_walks_clonelvl {

using clone_page_walk::kRead;
using clone_page_walk::kWrite;

constexpr std::uint32_t kSecondId = 0x0B7FFF;

struct Walk {
    const char* name;
    std::string_view profile;
    int rangeBox;
    const char* language;
    bool chinese;   // the page's own fixed texts
    bool writes;    // false: the write is refused with err_file_device_type
};

// The range's upper value as the instrument keeps it (command 15's bytes 3 to 6).
std::vector<std::uint8_t> UpperRange(const sim::DeviceState& s) {
    const auto& pv = s.records.at("pv");
    return {pv.begin() + 3, pv.begin() + 7};
}

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class CloneLevelFlowWalk : public clone_page_walk::ClonePageWalk, public ::testing::WithParamInterface<Walk> {};

TEST_P(CloneLevelFlowWalk, TheRangeReadAndWrittenToASecondInstrument) {
    const Walk& w = GetParam();
    OpenWithGroupTicked(std::string(w.profile), w.language, w.rangeBox);

    std::size_t before = Sim().Requests().size();
    ClickControl(kRead);
    const std::string question = AnswerMessageBox("Yes");
    if (!w.chinese) EXPECT_NE(question.find(DictionaryText("note_read_orig_transmitter")), std::string::npos);
    WaitUntilIdle(before);
    const std::string done = AnswerMessageBox("OK");
    if (w.chinese) EXPECT_NE(done.find("原始变送器数据读取成功"), std::string::npos);
    else EXPECT_NE(done.find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    if (!w.writes) {
        before = Sim().Requests().size();
        ClickControl(kWrite);
        std::array<char, 256> text{};
        std::snprintf(text.data(), text.size(), DictionaryText("err_file_device_type").c_str(), 0x73C5u);
        const std::string refused = AnswerMessageBox("OK");
        EXPECT_NE(refused.find(text.data()), std::string::npos) << refused;
        EXPECT_EQ(Sim().Requests().size(), before);
    } else {
        // The second instrument: another device id and another range.
        std::vector<std::uint8_t> upper;
        const std::string question2 = WriteToASecondInstrument(
            [&upper](sim::DeviceState& s) {
                upper = UpperRange(s);
                s.identity.deviceId = kSecondId;
                auto& pv = s.records["pv"];
                std::fill(pv.begin() + 3, pv.begin() + 7, std::uint8_t{0});
            },
            [&upper](const sim::DeviceState& s) { return s.identity.deviceId == kSecondId && UpperRange(s) == upper; },
            "the range written to the second instrument");
        if (w.chinese) EXPECT_NE(question2.find("请确认是否要将克隆数据写入到当前变送器"), std::string::npos);
        else EXPECT_NE(question2.find(DictionaryText("note_write_clone")), std::string::npos);
    }
    EndTheWalk(std::string("clone-") + w.name);
}

INSTANTIATE_TEST_SUITE_P(
    Families, CloneLevelFlowWalk,
    ::testing::Values(Walk{"H518", sim::clonelvl::kH518ProfileName, 13002, "EN", false, true},
                      Walk{"73K5", sim::level73k5::kProfileName, 13002, "EN", false, false},
                      Walk{"H314", sim::clonelvl::kH314ProfileName, 13000, "CN", true, true},
                      Walk{"H6137", sim::clonelvl::kH6137ProfileName, 13002, "EN", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace clone_walks_clonelvl
