// BasicSetPage01's own decoders and progress counts against a host stand-in:
// what the simulator cannot show (replies it never gives, the progress calls).
#include "basicset/frame.h"
#include "basicset/variant01.h"
#include "fake_host.h"
#include "long_reply.h"
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace variant01_test {

using namespace basicset;
using namespace basicset::v01;
using page_test::LongReply;

// Tests the page's own decoding and its progress counts in two ways. Decode hands a hand-made
// reply frame straight to the data table, for replies chosen byte by byte. The sequence tests go
// through HostLink to a FakeHost, whose callback logs the command and answers from answers if the
// test put an entry there, otherwise from Answer. This value is read from the settings, so the
// tests hold for any configured state.
std::uint8_t Accepted() { return korvane::GetImplementationSettings().servicePinAcceptedState; }

// The table owns the data, while data and link only refer to it, so it must be declared before
// them. The cast relies on MakePageData building a Level73K5Data for this variant.
struct Page01 : ::testing::Test {
    testing_support::FakeHost host;
    const Variant& variant = Variant01();
    std::unique_ptr<BasicSetData> table = MakePageData(variant);
    Level73K5Data& data = static_cast<Level73K5Data&>(*table);
    page::HostLink link{table.get()};
    PageUi ui;
    std::vector<int> sent;
    std::map<int, std::vector<std::uint8_t>> answers;

    Page01() {
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};
        link.SetHooks(hooks);
        ui.messageBox = [](std::string_view, std::string_view, unsigned) { return kIdYes; };
        host.onCommand = [this](int command, testing_support::FakeHost::Reply& r) {
            sent.push_back(command);
            // An entry in answers replaces the default reply for that command, and it stays for
            // the whole test. No command fails here.
            const auto it = answers.find(command);
            r.frame = LongReply(command, it != answers.end() ? it->second : Answer(command));
            r.result = 1;
            return true;
        };
    }
    // What the instrument answers by default: a read its whole record, a
    // write the echo of its request.
    std::vector<std::uint8_t> Answer(int command) const {
        const std::vector<std::uint8_t> request(host.request.begin(), host.request.begin() + host.requestCount);
        switch (command) {
        case 14: return std::vector<std::uint8_t>(16, 0);
        case 15: return std::vector<std::uint8_t>(17, 0);
        case 162: return {0};
        case 164: return {0, 0, 0, 0};
        // Repeats the first request byte, which tells the repeated 144 reads apart, and gives the
        // float 1.0 in the last four bytes.
        case 144: return {request.empty() ? std::uint8_t{0} : request[0], 0, 0x3F, 0x80, 0, 0};
        case 239: return std::vector<std::uint8_t>(11, 0);
        default: return request;
        }
    }
    // Skips the link and the host: no command is sent and no progress is counted.
    void Decode(int command, const std::vector<std::uint8_t>& data) {
        table->DecodeReply(LongReply(command, data), command);
    }
    int Steps() const {
        int n = 0;
        for (const auto& c : host.calls) n += c.code == plugin::EFC_STEP_PROGRESS;
        return n;
    }
};

// With no reply decoded yet, the custom unit, its factor and the backup stay disabled even though
// the page is not write-protected. Write does not depend on the PIN.
TEST_F(Page01, PinStateIsInvalidUntilAQueryAnswers) {
    EXPECT_FALSE(PinAccepted(data));
    EXPECT_EQ(variant.showValues(data).at(kPinState).text, "Service PIN State: Invalid");
    const auto enabled = EnabledControls(variant, data, false);
    EXPECT_FALSE(enabled.at(kCustomUnit));
    EXPECT_FALSE(enabled.at(kCustomFactor));
    EXPECT_FALSE(enabled.at(kBackupButton));
    EXPECT_TRUE(enabled.at(kWriteButton));
}

TEST_F(Page01, ServiceReplyDecoding) {
    // Sub-command 0: state; 1: state and both words; 2: only the protection.
    Decode(169, {1, 0, 0, Accepted()});
    EXPECT_TRUE(PinAccepted(data));
    EXPECT_EQ(data.WriteProtect.GetInteger(), 1);
    // The words follow the state, high byte first: 0x01, 0x02 gives 0x0102.
    Decode(169, {0, 1, 0, 7, 0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(data.ServicePinState.GetInteger(), 7);
    EXPECT_EQ(data.ServiceWord1.GetInteger(), 0x0102);
    EXPECT_EQ(data.ServiceWord2.GetInteger(), 0x0304);
    // This reply carries an accepted state and words of 9s, but sub-command 2 takes over only the
    // protection, which goes from 0 to 1. The state stays 7.
    Decode(169, {1, 2, 0, Accepted(), 9, 9, 9, 9});
    EXPECT_EQ(data.WriteProtect.GetInteger(), 1);
    EXPECT_EQ(data.ServicePinState.GetInteger(), 7);
    EXPECT_EQ(data.ServiceWord1.GetInteger(), 0x0102);
    // A reply cut short stores the protection it carries whole and leaves
    // the state it stops short of unread.
    Decode(169, {0, 0});
    EXPECT_TRUE(data.ServicePinState.IsNotRead());
    EXPECT_EQ(data.WriteProtect.GetInteger(), 0);
}

// Record 0 of a 202 reply sets the flags and the mode, and record 92 sets the mode alone. The
// replies come in sequence on the same data, so each check depends on the ones before it.
TEST_F(Page01, OutputModeFromBothRecordsButNotFromTheWrittenConfiguration) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    Decode(202, {0, 0x12, 0x60, 0});
    EXPECT_EQ(data.OutputMode.GetInteger(), 1);
    EXPECT_EQ(data.ConfigFlags[0].GetInteger(), 0x12);
    Decode(202, {92, 0});
    EXPECT_EQ(data.OutputMode.GetInteger(), 0);
    // In a 201 reply the two guard bytes precede the sub-command. The flags are taken over from
    // it, the mode is not.
    Decode(201, {g[0], g[1], 0, 0x13, 0x20});
    EXPECT_EQ(data.ConfigFlags[1].GetInteger(), 0x20);
    EXPECT_EQ(data.OutputMode.GetInteger(), 0) << "201's configuration record leaves the mode";
    Decode(201, {g[0], g[1], 92, 1});
    EXPECT_EQ(data.OutputMode.GetInteger(), 1);
    Decode(202, {255, 4, 0, 5});
    EXPECT_EQ(data.ConfigCodes[0].GetInteger(), 4);
    EXPECT_EQ(data.ConfigCodes[1].GetInteger(), 5);
    // Sub-command 7 is unknown, so the flags keep the 0x20 set earlier.
    Decode(202, {7, 0, 0});
    EXPECT_EQ(data.ConfigFlags[1].GetInteger(), 0x20);
}

// Eight commands are sent and the range is 8, but only seven steps are made, because command 169,
// the PIN read, makes none.
TEST_F(Page01, ThePinReadTakesNoProgressStep) {
    answers[169] = {0, 0, 0, Accepted()};
    ASSERT_EQ(ReadDeviceData(variant, data, link, ReadMode::ReadAll, ui), 1);
    EXPECT_EQ(sent, (std::vector<int>{169, 15, 162, 164, 144, 144, 202, 239}));
    EXPECT_EQ(host.progressRange, 8);
    EXPECT_EQ(Steps(), 7);
}

// Only the two changed entries count in the plan. The range and the steps are checked separately,
// since the custom unit adds 1 to the first and nothing to the second.
TEST_F(Page01, WriteProgressIsPlannedFromWhatChanged) {
    ControlSnapshot s;
    s[kOutputMode] = {true, 1, 0, ""};
    s[kCustomUnit] = {true, {}, 0, "M"};
    s[kCustomFactor] = {false, {}, 1.0f, "1"};
    ASSERT_EQ(WriteDeviceData(variant, data, link, s, ui), 1);
    EXPECT_EQ(sent, (std::vector<int>{238, 201, 202}));
    EXPECT_EQ(host.progressRange, 3) << "output mode 2, custom unit 1";
    EXPECT_EQ(Steps(), 2) << "no step after the custom unit";
}

// Each of the nine commands makes one step: the unit write, the reads 14 and 15, and six reads
// with command 144.
TEST_F(Page01, UnitChangeTakesNineSteps) {
    ASSERT_EQ(WriteRangeUnit(variant, data, link, 48, ui), 1);
    EXPECT_EQ(sent, (std::vector<int>{44, 14, 15, 144, 144, 144, 144, 144, 144}));
    EXPECT_EQ(host.progressRange, 9);
    EXPECT_EQ(Steps(), 9);
}

TEST_F(Page01, DisplayChoicesFollowTheConfigurationFlags) {
    // 0xE0 contains 0x80, which brings code 3, and 0x40, which brings codes 7 to 9 and the longer
    // text of code 2.
    Decode(202, {0, 0, 0xE0});
    const auto tables = variant.refreshTables(data, true);
    const auto table = tables.at(kDisplay1);
    std::vector<int> codes;
    for (const auto& e : table) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 7, 8, 9}));
    EXPECT_STREQ(table[2].text, "Level (1st-2nd Float)");
}

}  // namespace variant01_test
