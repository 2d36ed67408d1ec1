// The failure box after a failed job says why the command that ended it
// failed, naming the command: the instrument did not answer, its reply came
// garbled, the line failed, or the instrument refused with a response code.
// Read through the page's link from the host's status of the last command.
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/link_errors.h"

#include "fake_host.h"

#include <gtest/gtest.h>

namespace failure_cause_test {

using namespace page;
using testing_support::FakeHost;

// The dictionary's English wording of the keys the box reads.
const std::map<std::string, std::string> kEnglish = {
    {"send_failed", "The operation was not completed."},
    {"cause_no_answer", "The instrument did not answer command %d."},
    {"cause_garbled", "The reply to command %d was garbled (%s)."},
    {"cause_line", "Command %d failed on the line: %s."},
    {"cause_refused", "The instrument refused command %d: %s (response code %d)."},
    {"no_response", "No response from the device"},
    {"checksum_error", "Checksum error in the reply"},
    {"data_len_error", "Reply byte count out of range"},
    {"cmd_num_error", "Reply is for a different command"},
    {"com_handle_err", "Serial port not open"},
    {"parity_err", "Parity error"},
    {"in_write_protect_mode", "Device is write-protected"},
    {"busy", "Device is busy"},
};

struct Cause {
    const char* name;
    int linkError;
    std::uint8_t responseCode;
    std::string box;  // the whole box after command 35 failed so
};

const Cause kCauses[] = {
    {"silent", plugin::kNoResponse, 0,
     "The operation was not completed.\nThe instrument did not answer command 35."},
    {"bad_check_byte", plugin::kChecksumError, 0,
     "The operation was not completed.\nThe reply to command 35 was garbled (Checksum error in the reply)."},
    {"byte_count", plugin::kDataLengthError, 0,
     "The operation was not completed.\nThe reply to command 35 was garbled (Reply byte count out of range)."},
    {"another_command", plugin::kCommandNumberError, 0,
     "The operation was not completed.\nThe reply to command 35 was garbled (Reply is for a different command)."},
    {"no_port", plugin::kComHandleError, 0,
     "The operation was not completed.\nCommand 35 failed on the line: Serial port not open."},
    {"instrument_heard_noise", plugin::kParityError, 0,
     "The operation was not completed.\nCommand 35 failed on the line: Parity error."},
    {"write_protected", plugin::kInWriteProtectMode, 7,
     "The operation was not completed.\nThe instrument refused command 35: Device is write-protected (response code "
     "7)."},
    {"busy", plugin::kDeviceBusy, 32,
     "The operation was not completed.\nThe instrument refused command 35: Device is busy (response code 32)."},
    // A code the dictionary has no text for still names its number.
    {"unknown_code", plugin::kUndefinedError, 0x55,
     "The operation was not completed.\nThe instrument refused command 35: <55>Error (response code 85)."},
    // The port went away under the command (the box's own English: the key
    // is not in this dictionary).
    {"port_lost", plugin::kPortLost, 0,
     "The operation was not completed.\nCommand 35 failed: the serial port was lost (the adapter was unplugged or "
     "the device went away). It is opened again by itself at the next connect or request."},
};

struct FailureBox : ::testing::Test {
    FakeHost host;
    CDeviceData data;
    HostLink link{&data};

    void SetUp() override {
        link.SetExeFunc(&FakeHost::Entry);
        host.dictionary = kEnglish;
    }
    // Command 35 sent and failed as `c` says, as the host reports it.
    void Fail35(const Cause& c) {
        host.replies.erase(35);
        host.status[plugin::status_record::kLastError] = static_cast<std::uint8_t>(c.linkError);
        host.status[plugin::status_record::kResponseCode] = c.responseCode;
        ASSERT_EQ(link.Send(35, Request(9)), 0) << c.name;
    }
    std::string Box() { return FailureBoxText(link, link.GetLangText("send_failed"), LastCommandOutcome(link)); }
};

TEST_F(FailureBox, TheBoxNamesTheCommandAndWhyItFailed) {
    for (const Cause& c : kCauses) {
        Fail35(c);
        EXPECT_EQ(Box(), c.box) << c.name;
    }
}

TEST_F(FailureBox, TheCauseFollowsAPagesOwnTextAndFitsADictionaryWithoutItsKeys) {
    const Cause& silent = kCauses[0];
    Fail35(silent);
    EXPECT_EQ(FailureBoxText(link, "错误: 命令发送失败!", LastCommandOutcome(link)),
              "错误: 命令发送失败!\nThe instrument did not answer command 35.");
    // A dictionary without the cause keys, or with a broken one, still says
    // what happened in the program's own words.
    host.dictionary.erase("cause_no_answer");
    host.dictionary["cause_refused"] = "Refused %s";
    EXPECT_EQ(Box(), silent.box);
    Fail35(kCauses[6]);
    EXPECT_EQ(Box(), kCauses[6].box);
}

// Nothing is added where no command failed: the last one answered (a job
// ended by a check of the page's own, such as the genuineness handshake), or
// no host is there to ask.
TEST_F(FailureBox, NoCauseWithoutAFailedCommand) {
    host.replies[0] = {testing_support::LongReply(0, std::vector<std::uint8_t>(12, 0)), 1};
    host.status = {};
    ASSERT_EQ(link.SendHartCommand(0), 1);
    EXPECT_EQ(Box(), "The operation was not completed.");
    HostLink unconnected;
    EXPECT_EQ(FailureBoxText(unconnected, "x", LastCommandOutcome(unconnected)), "x");
}

// A job that ends before it sends anything (a check of its own) does not
// tell the failure of a command an earlier job sent.
TEST_F(FailureBox, AJobTellsOnlyItsOwnCommands) {
    Fail35(kCauses[0]);
    link.ForgetLastCommand();
    EXPECT_EQ(Box(), "The operation was not completed.");
    Fail35(kCauses[0]);
    EXPECT_EQ(Box(), kCauses[0].box);
}

// The command named is the one that failed, as the outcome of a job keeps it.
TEST_F(FailureBox, TheOutcomeKeepsTheFailedCommandsNumber) {
    host.status[plugin::status_record::kLastError] = plugin::kNoResponse;
    ASSERT_EQ(link.SendHartCommand(48), 0);
    const CommandOutcome outcome = OutcomeOf(link, 0);
    EXPECT_EQ(outcome.command, 48);
    EXPECT_EQ(outcome.kind, CommandOutcome::Kind::LineFailed);
    EXPECT_EQ(FailureCause(link, outcome), "The instrument did not answer command 48.");
}

}  // namespace failure_cause_test
