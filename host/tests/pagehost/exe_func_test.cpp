// The host entry point: what each code does with the request data, the
// progress bar, the busy state and the link, and the arguments it refuses.
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "frames.h"
#include "host_fixture.h"

namespace pagehost_test {
namespace {

class ExeFuncTest : public HostFixture {
protected:
    // Reads request data back through the host's own codes and sets the request count to the
    // number asked for as a side effect. The count travels in one byte, so 255 is the most that
    // can be read this way. Bytes the host does not write stay 0xEE.
    Bytes RequestData(int count) {
        const std::uint8_t n = static_cast<std::uint8_t>(count);
        Exe(plugin::EFC_SET_REQUEST_COUNT, &n, 1, nullptr, 0);
        Bytes data(static_cast<std::size_t>(count), 0xEE);
        Exe(plugin::EFC_GET_REQUEST_DATA, data.data(), count, nullptr, 0);
        return data;
    }
    // The record carries a pointer to the caller's text, not a copy, and length counts characters
    // before packing.
    int PackText(int offset, char* text, int length) {
        plugin::PackedTextRequest request{offset, text, length};
        return Exe(plugin::EFC_SET_REQUEST_PACKED_ASCII, &request, sizeof request, nullptr, 0);
    }
};

TEST_F(ExeFuncTest, Int32IsStoredMostSignificantByteFirst) {
    // The first byte is the index into the request data; the value follows in the machine's own
    // byte order. On a little-endian machine it lies here as 04 03 02 01, so the host has to turn
    // it round.
    std::uint8_t in[5] = {10};
    const std::int32_t value = 16909060;  // 01 02 03 04
    std::memcpy(in + 1, &value, 4);
    EXPECT_EQ(Exe(plugin::EFC_SET_REQUEST_INT32, in, 5, nullptr, 0), 1);
    // Index 14 is the first byte behind the integer at 10 to 13, so an integer written too long or
    // too far along would show.
    const std::uint8_t byte[2] = {14, 0x99};
    EXPECT_EQ(Exe(plugin::EFC_SET_REQUEST_BYTE, byte, 2, nullptr, 0), 1);
    const Bytes data = RequestData(15);
    EXPECT_EQ(Bytes(data.begin() + 10, data.end()), (Bytes{1, 2, 3, 4, 0x99}));
}

TEST_F(ExeFuncTest, PackedTextWrapsAtTheOneByteIndexAndLeavesTheCallersTextAlone) {
    // Sixteen characters and a terminator. What follows "abc" is zero, and the host has to pack
    // blanks in its place.
    char text[17] = "abc";
    EXPECT_EQ(PackText(250, text, 16), 1);
    EXPECT_STREQ(text, "abc");  // neither padded nor upper-cased in place
    // Read from the link directly, because RequestData() stops at 255 bytes and the last byte
    // before the wrap is number 255.
    const auto all = comm_.RequestData();
    const Bytes data(all.begin(), all.begin() + 256);
    // "ABC" and 13 blanks: A=01 B=02 C=03 blank=0x20.
    const Bytes expected = {0x04, 0x20, 0xE0, 0x82, 0x08, 0x20, 0x82, 0x08, 0x20, 0x82, 0x08, 0x20};
    // Sixteen characters of 6 bits make 12 bytes. From offset 250 the first six fill 250 to 255
    // and the other six go on at 0.
    EXPECT_EQ(Bytes(data.begin() + 250, data.end()), Bytes(expected.begin(), expected.begin() + 6));
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 6), Bytes(expected.begin() + 6, expected.end()));
}

TEST_F(ExeFuncTest, FiveCharactersPackIntoSixBytesWithTheMissingCodesZero) {
    // "ABCD" fills three bytes, 04 20 C4. E is code 5, or 000101, and with 18 zero bits behind it
    // gives 14 00 00. Here the length itself ends the text, so the rest of the last group is zero
    // and not blanks as in the test above.
    char text[6] = "ABCDE";
    EXPECT_EQ(PackText(0, text, 5), 1);
    const Bytes data = RequestData(6);
    EXPECT_EQ(data, (Bytes{0x04, 0x20, 0xC4, 0x14, 0x00, 0x00}));
}

TEST_F(ExeFuncTest, BadArgumentsAreRefusedAndChangeNothing) {
    std::uint8_t buffer[16] = {};
    char text[40] = "TEXT";
    // One character over the limit of 32. The array is larger than that, so it is the length check
    // that has to refuse it and not a bad read.
    plugin::PackedTextRequest tooLong{0, text, 33};
    plugin::PackedTextRequest negative{0, text, -4};
    plugin::PackedTextRequest noText{0, nullptr, 8};
    int result = 0;
    // The fields follow the parameters of Exe, so the loop can pass them straight through.
    struct Case {
        const char* what;
        int code;
        const void* in;
        int inLen;
        void* out;
        int outLen;
        int* result;
    };
    const Case cases[] = {
        {"command without input", plugin::EFC_SEND_COMMAND, nullptr, 1, buffer, 16, &result},
        {"command with no input bytes", plugin::EFC_SEND_COMMAND, buffer, 0, buffer, 16, &result},
        {"command with a negative out length", plugin::EFC_SEND_COMMAND, buffer, 1, buffer, -1, &result},
        {"command with a null reply buffer", plugin::EFC_SEND_COMMAND, buffer, 1, nullptr, 16, &result},
        {"short frame to address 64", plugin::EFC_SEND_COMMAND0_SHORT, "\x40", 1, buffer, 16, &result},
        {"request byte short", plugin::EFC_SET_REQUEST_BYTE, buffer, 1, nullptr, 0, nullptr},
        {"request int32 short", plugin::EFC_SET_REQUEST_INT32, buffer, 4, nullptr, 0, nullptr},
        {"request count null", plugin::EFC_SET_REQUEST_COUNT, nullptr, 1, nullptr, 0, nullptr},
        {"frame 1126 short", plugin::EFC_POST_FRAME_1126, buffer, 2, nullptr, 0, nullptr},
        {"busy state without result", plugin::EFC_GET_BUSY_STATE, nullptr, 0, nullptr, 0, nullptr},
        {"poll address without result", plugin::EFC_GET_POLL_ADDRESS, nullptr, 0, nullptr, 0, nullptr},
        {"packed text over 32", plugin::EFC_SET_REQUEST_PACKED_ASCII, &tooLong, sizeof tooLong, nullptr, 0, nullptr},
        {"packed text negative", plugin::EFC_SET_REQUEST_PACKED_ASCII, &negative, sizeof negative, nullptr, 0, nullptr},
        {"packed text null", plugin::EFC_SET_REQUEST_PACKED_ASCII, &noText, sizeof noText, nullptr, 0, nullptr},
        {"packed text record short", plugin::EFC_SET_REQUEST_PACKED_ASCII, &tooLong, 8, nullptr, 0, nullptr},
        {"progress range short", plugin::EFC_SET_PROGRESS_RANGE, buffer, 3, nullptr, 0, nullptr},
        {"progress range read to null", plugin::EFC_GET_PROGRESS_RANGE, nullptr, 0, nullptr, 4, nullptr},
        {"progress position read short", plugin::EFC_GET_PROGRESS_POS, nullptr, 0, buffer, 2, nullptr},
        {"progress position short", plugin::EFC_SET_PROGRESS_POS, buffer, 2, nullptr, 0, nullptr},
        {"long address short", plugin::EFC_SET_LONG_ADDRESS, buffer, 4, nullptr, 0, nullptr},
        {"retries null", plugin::EFC_SET_RETRIES, nullptr, 1, nullptr, 0, nullptr},
        {"request data negative", plugin::EFC_GET_REQUEST_DATA, buffer, -1, nullptr, 0, nullptr},
        {"request data null", plugin::EFC_GET_REQUEST_DATA, nullptr, 4, nullptr, 0, nullptr},
        {"raw frame null", plugin::EFC_SEND_FRAME, nullptr, 4, buffer, 16, &result},
        {"status record short", plugin::EFC_GET_LAST_STATUS, nullptr, 0, buffer, 3, &result},
        {"text without key", plugin::EFC_GET_TEXT, nullptr, 0, buffer, 16, &result},
        {"text without room", plugin::EFC_GET_TEXT, "error", 0, buffer, 0, &result},
        {"translation to null", plugin::EFC_TRANSLATE_TEXT, "error", 0, nullptr, 16, &result},
        {"a control code", plugin::DFC_CREATE_PAGE, nullptr, 0, nullptr, 0, &result},
        {"an unknown code", 999, buffer, 16, buffer, 16, &result},
    };
    // RequestData() sets the count itself, so it runs with the same 255 before and after the cases
    // and only a change in the data can make the two differ.
    const Bytes before = RequestData(255);
    const std::uint8_t retries = comm_.Retries();
    const auto address = comm_.LongAddress();
    // EXPECT and not ASSERT, with the name of the case in the message: one accepted call does not
    // hide the cases after it.
    for (const Case& c : cases)
        EXPECT_EQ(Exe(c.code, c.in, c.inLen, c.out, c.outLen, c.result), 0) << c.what;
    EXPECT_EQ(RequestData(255), before);
    EXPECT_EQ(comm_.Retries(), retries);
    EXPECT_EQ(comm_.LongAddress(), address);
    EXPECT_EQ(shell_.Progress().Range(), 0);
    // No simulated instrument is started in this test; a command that got past its checks would
    // still be a fault of its own, seen in the return value above.
    EXPECT_TRUE(sim_.Requests().empty());
}

TEST_F(ExeFuncTest, ProgressCodesDriveTheFramesProgressBar) {
    const std::int32_t range = 4;
    // The four bytes are a 32-bit integer in the machine's order; two steps from the start then
    // give position 2.
    EXPECT_EQ(Exe(plugin::EFC_SET_PROGRESS_RANGE, &range, 4, nullptr, 0), 1);
    EXPECT_EQ(Exe(plugin::EFC_STEP_PROGRESS, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(Exe(plugin::EFC_STEP_PROGRESS, nullptr, 0, nullptr, 0), 1);
    std::int32_t value = 0;
    EXPECT_EQ(Exe(plugin::EFC_GET_PROGRESS_POS, nullptr, 0, &value, 4), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Exe(plugin::EFC_GET_PROGRESS_RANGE, nullptr, 0, &value, 4), 1);
    EXPECT_EQ(value, 4);
    // A null input sets the position to 0.
    EXPECT_EQ(Exe(plugin::EFC_SET_PROGRESS_POS, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(shell_.Progress().Position(), 0);
    // A position beyond the range is accepted and held at its end: 9 of 4 gives 4.
    const std::int32_t beyond = 9;
    EXPECT_EQ(Exe(plugin::EFC_SET_PROGRESS_POS, &beyond, 4, nullptr, 0), 1);
    EXPECT_EQ(shell_.Progress().Position(), 4);
}

TEST_F(ExeFuncTest, BusyCodesSetTheStateAndRefreshTheCursor) {
    // The state comes back through the result pointer, 1 for idle and 2 for busy, while the return
    // value only says that the code was carried out.
    int state = 0;
    EXPECT_EQ(Exe(plugin::EFC_GET_BUSY_STATE, nullptr, 0, nullptr, 0, &state), 1);
    EXPECT_EQ(state, 1);
    Exe(plugin::EFC_BEGIN_BUSY, nullptr, 0, nullptr, 0);
    Exe(plugin::EFC_GET_BUSY_STATE, nullptr, 0, nullptr, 0, &state);
    EXPECT_EQ(state, 2);
    Exe(plugin::EFC_END_BUSY, nullptr, 0, nullptr, 0);
    Exe(plugin::EFC_GET_BUSY_STATE, nullptr, 0, nullptr, 0, &state);
    EXPECT_EQ(state, 1);
    // Two changes of state give four messages, the view's before the frame's each time. The three
    // queries in between send none.
    const std::vector<ShellMessage> expected = {{'V', 1135, 0}, {'F', 1135, 0}, {'V', 1135, 0}, {'F', 1135, 0}};
    EXPECT_EQ(shell_.Messages(), expected);
}

// The 0 is this code's normal answer, so a caller cannot take it for a refusal.
TEST_F(ExeFuncTest, RefreshHomeReturnsZeroButRefreshes) {
    EXPECT_EQ(Exe(plugin::EFC_REFRESH_HOME, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(shell_.Messages(), (std::vector<ShellMessage>{{'V', 1138, 1010}}));
}

// Nothing unwinds into the plug-in that called: the call answers 0 and what
// was caught goes to standard error and to the log in the user's folder.
TEST_F(ExeFuncTest, AnExceptionInTheHostAnswersZeroAndIsLogged) {
    const std::string state = folder_.Path() + "state";
    // Moves the log into the test's folder, away from the real one of the user running the tests.
    // It has to be set before the call that writes the log.
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    // Stepping the progress bar goes through the frame, so the exception starts inside the host's
    // handling of that code.
    shell_.beforeFrameMessage = [](int) { throw std::runtime_error("the frame is gone"); };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Exe(plugin::EFC_STEP_PROGRESS, nullptr, 0, nullptr, 0), 0);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // Taken out again at once, or a later message to the frame, such as one sent while the fixture
    // is torn down, would throw as well.
    shell_.beforeFrameMessage = nullptr;
    const std::string expected =
        "host ExeFunc code " + std::to_string(plugin::EFC_STEP_PROGRESS) + ": exception: the frame is gone";
    // Searched for and not compared whole, so that other text around the message does no harm.
    EXPECT_NE(stderrText.find(expected), std::string::npos) << stderrText;
    std::ifstream log(state + "/korvane/korvane.log");
    const std::string logText{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logText.find(expected), std::string::npos) << logText;
}

TEST_F(ExeFuncTest, TextsComeFromTheDictionaryCutToTheBuffer) {
    // Room for seven bytes and the terminator. The two Chinese characters take six bytes in UTF-8
    // and fit uncut; the English message is cut to "Bad men".
    char out[8] = {};
    int english = -1;
    // An input length of 0 means that the key runs to its terminator. The result tells the
    // language: 0 for Chinese, 1 for English.
    EXPECT_EQ(Exe(plugin::EFC_GET_TEXT, "error", 0, out, sizeof out, &english), 1);
    EXPECT_STREQ(out, "错误");
    EXPECT_EQ(english, 0);
    LoadTestDictionary("EN");
    EXPECT_EQ(Exe(plugin::EFC_GET_TEXT, "err_menu_file", 0, out, sizeof out, &english), 1);
    EXPECT_STREQ(out, "Bad men");
    EXPECT_EQ(english, 1);
    // A key bounded by its length needs no terminator.
    EXPECT_EQ(Exe(plugin::EFC_GET_TEXT, "noteXYZ", 4, out, sizeof out, &english), 1);
    EXPECT_STREQ(out, "Note");
    // The text comes back as it was passed in, apart from the cut to seven bytes.
    EXPECT_EQ(Exe(plugin::EFC_TRANSLATE_TEXT, "free text", 0, out, sizeof out, &english), 1);
    EXPECT_STREQ(out, "free te");
}

TEST_F(ExeFuncTest, LongAddressOfZerosBecomesAllOnesAndRetriesAndPollAddressAreKept) {
    const std::uint8_t zeros[5] = {};
    EXPECT_EQ(Exe(plugin::EFC_SET_LONG_ADDRESS, zeros, 5, nullptr, 0), 1);
    EXPECT_EQ(comm_.LongAddress(), (hart::LongAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const std::uint8_t retries = 1;
    EXPECT_EQ(Exe(plugin::EFC_SET_RETRIES, &retries, 1, nullptr, 0), 1);
    EXPECT_EQ(comm_.Retries(), 1);
    comm_.SetPollingAddress(9);
    int address = 0;
    EXPECT_EQ(Exe(plugin::EFC_GET_POLL_ADDRESS, nullptr, 0, nullptr, 0, &address), 1);
    EXPECT_EQ(address, 9);
}

class ExeFuncLinkTest : public ExeFuncTest {
protected:
    // Sets both addresses by hand and does not connect, so the first request the instrument sees
    // is the test's own. The tests that look at request 0 depend on this.
    void SetUp() override {
        StartSim("maker5", 0);
        comm_.SetPollingAddress(0);
        comm_.SetUniqueAddress(sim_.LongAddressOf(0));
    }
};

TEST_F(ExeFuncLinkTest, CommandRepliesAreCopiedFromTheDelimiterAsFarAsTheBufferGoes) {
    // Sets the number of data bytes for the next command; command 13 goes out with none.
    const std::uint8_t count = 0;
    Exe(plugin::EFC_SET_REQUEST_COUNT, &count, 1, nullptr, 0);
    const std::uint8_t command = 13;
    // Shorter than the reply on purpose: the host must stop at the given length and still report
    // success.
    Bytes reply(8, 0xEE);
    int result = 0;
    EXPECT_EQ(Exe(plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), static_cast<int>(reply.size()), &result), 1);
    EXPECT_EQ(result, 1);
    // 0x86 starts a reply in a long frame. Five address bytes follow it, which puts the command at
    // index 6.
    EXPECT_EQ(reply.at(0), 0x86);
    EXPECT_EQ(reply.at(6), 13);
    const auto full = comm_.ReceiveBuffer();
    EXPECT_EQ(reply, Bytes(full.begin(), full.begin() + 8));

    // The status record: error, response code, device status, length, frame.
    Bytes status(plugin::kStatusRecordSize, 0xEE);
    // Only 10 of the record's bytes are offered: four of status and the first six of the frame.
    // The length in status[3] is still that of the whole frame, and status[10] shows that nothing
    // went past the limit.
    EXPECT_EQ(Exe(plugin::EFC_GET_LAST_STATUS, nullptr, 0, status.data(), 10, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[3], full.size());
    EXPECT_EQ(Bytes(status.begin() + 4, status.begin() + 10), Bytes(full.begin(), full.begin() + 6));
    EXPECT_EQ(status[10], 0xEE);
}

TEST_F(ExeFuncLinkTest, AfterATimeOutTheStatusCarriesNoFrame) {
    // No number of tries is given, unlike in the resend test below, and the command fails and is
    // not saved by a later try.
    sim_.SetFault(0, 13, sim::Fault{sim::FaultKind::NoAnswer});
    const std::uint8_t command = 13;
    Bytes reply(32, 0xEE);
    // Starts at 1, so the 0 checked below must have been written by the call.
    int result = 1;
    EXPECT_EQ(Exe(plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), 32, &result), 0);
    EXPECT_EQ(result, 0);
    // The whole buffer is cleared, so a caller who ignores the result finds no bytes left from
    // before.
    EXPECT_EQ(reply, Bytes(32, 0));
    Bytes status(64, 0xEE);
    EXPECT_EQ(Exe(plugin::EFC_GET_LAST_STATUS, nullptr, 0, status.data(), 64, &result), 1);
    EXPECT_EQ(status[0], plugin::kNoResponse);
    EXPECT_EQ(result, plugin::kNoResponse);
    // Only the four status bytes are written; the filler behind them stays.
    EXPECT_EQ(Bytes(status.begin() + 4, status.end()), Bytes(60, 0xEE));
}

// The link records its own resends, so that what a caller sent can be told
// from what the line carried: a try that went unanswered and was sent again
// is the link's; a caller asking the same twice is two requests.
TEST_F(ExeFuncLinkTest, TheLinksResendsAreToldFromACallersSecondRequest) {
    const std::uint8_t count = 0;
    Exe(plugin::EFC_SET_REQUEST_COUNT, &count, 1, nullptr, 0);
    std::size_t from = sim_.Requests().size();
    // The last argument limits the fault to one try, so the link's second try gets through.
    sim_.SetFault(0, 13, sim::Fault{sim::FaultKind::NoAnswer}, 1);
    const std::uint8_t command = 13;
    Bytes reply(32);
    EXPECT_EQ(Exe(plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), 32), 1) << "the second try is answered";
    EXPECT_EQ(Exe(plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), 32), 1);
    // The lost try, its resend and the second request, in that order; the resend is therefore the
    // one at from + 1.
    EXPECT_EQ(SimRequests(from + 3).size(), from + 3) << "three on the line";
    ASSERT_EQ(comm_.Resends().size(), 1u);
    EXPECT_EQ(comm_.Resends()[0].frame, sim_.Requests()[from + 1].frame.raw);
    // Leaves out the resend, so two of the three frames remain. The call also moves from past what
    // it has read, which is why the same call below finds nothing and why the checks that count on
    // from stand above it.
    EXPECT_EQ(page_test::FramesSent(sim_, comm_, from),
              (std::vector<page_test::Frame>{{13, {}}, {13, {}}}));
    EXPECT_TRUE(page_test::FramesSent(sim_, comm_, from).empty());
}

TEST_F(ExeFuncLinkTest, ShortFrameCommandZeroClearsTheRequestCount) {
    // A count left from an earlier command; the short command 0 carries no data and has to reset
    // it.
    const std::uint8_t count = 3;
    Exe(plugin::EFC_SET_REQUEST_COUNT, &count, 1, nullptr, 0);
    const std::uint8_t address = 0;
    Bytes reply(64);
    int result = 0;
    EXPECT_EQ(Exe(plugin::EFC_SEND_COMMAND0_SHORT, &address, 1, reply.data(), 64, &result), 1);
    // 0x06 is the reply delimiter of a short frame; the long one, 0x86, differs in the top bit.
    EXPECT_EQ(reply.at(0), 0x06);
    EXPECT_EQ(comm_.RequestCount(), 0);
    const auto requests = SimRequests(1);
    EXPECT_FALSE(requests.at(0).frame.longFrame);
}

TEST_F(ExeFuncLinkTest, ARawFrameGoesOutAsLaidOut) {
    const auto address = sim_.LongAddressOf(0);
    // A long frame written out by hand: delimiter, five address bytes, command 13 and a byte count
    // of 0. The top bit in the first address byte marks the primary master. The bytes passed in
    // end with the count; they include no check byte.
    const Bytes request = {0x82, static_cast<std::uint8_t>(address[0] | 0x80), address[1], address[2], address[3],
                           address[4], 13, 0};
    Bytes reply(plugin::kRawReplyBufferSize);
    int result = 0;
    EXPECT_EQ(Exe(plugin::EFC_SEND_FRAME, request.data(), static_cast<int>(request.size()), reply.data(),
                  static_cast<int>(reply.size()), &result),
              1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reply.at(0), 0x86);
    EXPECT_EQ(SimRequests(1).at(0).frame.command, 13);
}

}  // namespace
}  // namespace pagehost_test
