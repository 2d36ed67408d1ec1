/*
 * Drives the link between a page and its host against a fake host, checking what reaches the host
 * and what the page gets back. Link calls turn into numbered calls on one entry point; the fake
 * records their codes and bytes and answers from the replies, status and dictionary that a test
 * sets beforehand. A good reply is decoded into the table the link was given, while a failure is
 * looked up in the status record and worded from the dictionary for a message box. Typed input
 * takes a similar way: text is parsed against bounds, and a refusal gets its words through the
 * link.
 */
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/link_errors.h"
#include "common/typed_value.h"
#include "fake_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace host_link_test {

using namespace page;
using testing_support::FakeHost;
using testing_support::FloatBytes;
using testing_support::LongReply;
using testing_support::ShortReply;
using ::testing::ElementsAre;

// Gives each test a fresh host, table and link, with the hooks recording what would otherwise
// sleep, open a box or change the cursor. Tests therefore run without waiting and can check the
// order of these effects.
struct HostLinkTest : ::testing::Test {
    FakeHost host;
    CDeviceData data;
    // Must stay below data, whose address it takes: members are destroyed in reverse order, so the
    // table outlives the link.
    HostLink link{&data};
    // Milliseconds of each requested pause, in order; no time really passes.
    std::vector<int> sleeps;
    struct Box {
        std::string text, caption;
        unsigned type;
    };
    std::vector<Box> boxes;
    std::vector<bool> cursors;

    void SetUp() override {
        link.SetExeFunc(&FakeHost::Entry);
        HostLinkHooks hooks;
        hooks.sleep = [this](int ms) { sleeps.push_back(ms); };
        hooks.messageBox = [this](std::intptr_t, const std::string& text, const std::string& caption, unsigned type) {
            boxes.push_back({text, caption, type});
            return 1;
        };
        hooks.setCursor = [this](bool busy) { cursors.push_back(busy); };
        link.SetHooks(hooks);
        // The first format takes a text and a command number, the second a response code and a
        // command number. Tests rely on other keys being absent to reach the fallbacks.
        host.dictionary = {{"no_response", "No response"},
                           {"format_string1", "%s (command %d)"},
                           {"format_string2", "Response %02X to command %d"},
                           {"error", "Error"}};
    }
    // Sets only the status record that the link reads after a failure: byte 0 is the link error,
    // byte 1 the response code. The answer 0 itself comes from the send, for which these tests set
    // up no reply.
    void FailWith(int linkError, std::uint8_t responseCode) {
        host.status[0] = static_cast<std::uint8_t>(linkError);
        host.status[1] = responseCode;
    }
};

TEST_F(HostLinkTest, EveryCallPassesReservedZeroAndAResultPointer) {
    int seenReserved = -1;
    bool sawResult = false;
    // Only a lambda without captures converts to a plain function pointer, and such a lambda can
    // still name a static. The function stored here refers to this test's locals, so it must not
    // be called after the test ends.
    static std::function<void(int, int*)> check;
    check = [&](int reserved, int* result) {
        seenReserved = reserved;
        sawResult = result != nullptr;
    };
    link.SetExeFunc([](int reserved, int, const void*, int, void*, int, int* result) {
        check(reserved, result);
        return 1;
    });
    link.SetRequestCount(3);
    EXPECT_EQ(seenReserved, 0);
    EXPECT_TRUE(sawResult);
}

TEST_F(HostLinkTest, WithoutAnEntryPointNothingIsCalledAndCommandsFail) {
    HostLink none(&data);
    // A link with no entry point answers 0, the same as a failed command, so callers need no
    // separate check.
    EXPECT_EQ(none.SendHartCommand(1), 0);
    EXPECT_EQ(none.GetLangText("error"), "");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HostLinkTest, RequestBytesWordsAndFloatsLandInHartOrder) {
    EXPECT_EQ(link.SetRequestByte(0, 0x4B), 1);
    EXPECT_EQ(link.SetRequestWord(4, 0x1234), 1);
    EXPECT_EQ(host.request[4], 0x12);
    EXPECT_EQ(host.request[5], 0x34);
    link.SetRequestFloat(10, 100.0f);
    EXPECT_THAT(std::vector<std::uint8_t>(host.request.begin() + 10, host.request.begin() + 14),
                ElementsAre(0x42, 0xC8, 0x00, 0x00));
    link.SetRequestCount(14);
    EXPECT_EQ(host.requestCount, 14);
    // Code 129 carries one byte, so the single byte and the word make three calls; the float goes
    // as one call of 130 and the count as 131.
    EXPECT_THAT(host.Codes(), ElementsAre(129, 129, 129, 130, 131));
}

TEST_F(HostLinkTest, SendFillsTheNamedBytesAndCountThenSendsWithZerosInTheRest) {
    // The filler makes a byte that Send forgot to write show up as 0xEE instead of passing for a
    // zero.
    host.request.fill(0xEE);  // left by earlier requests
    host.replies[130] = {LongReply(130, {0, 0}), 1};
    const std::uint8_t guard[2] = {0x4B, 0x56};
    // Bytes 6 and 7 are named by no part of the request and must still go out as zeros, or
    // leftovers of an earlier request would reach the instrument.
    const int answer =
        link.Send(130, Request(12).Bytes(0, guard).Word(2, 0x0102).Float(8, 100.0f).Zeros(4, 2).Packed(12, "ab", 4));
    EXPECT_EQ(answer, 1);
    EXPECT_THAT(std::vector<std::uint8_t>(host.request.begin(), host.request.begin() + 12),
                ElementsAre(0x4B, 0x56, 0x01, 0x02, 0, 0, 0, 0, 0x42, 0xC8, 0x00, 0x00));
    EXPECT_EQ(host.request[20], 0xEE) << "beyond the count nothing is touched";
    EXPECT_EQ(host.lastPackedText, "ab  ");
    EXPECT_EQ(host.requestCount, 12);
    // The count goes after the bytes and the command last, as one request.
    const std::vector<int> codes = host.Codes();
    // Stops the test here if there are too few calls: size() is unsigned, so size() - 2 would wrap
    // to a huge index.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], plugin::EFC_SET_REQUEST_COUNT);
    EXPECT_EQ(codes.back(), plugin::EFC_SEND_COMMAND);
}

// The answer 0 still reaches the caller after the box, so the page can stop its own sequence.
TEST_F(HostLinkTest, SendShowErrorReportsARefusedRequest) {
    FailWith(8, 0);
    EXPECT_EQ(link.SendShowError(0, 131, Request(0)), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
}

TEST_F(HostLinkTest, LongAddressAndRetriesGoAsTheHostTakesThem) {
    // The device id is one number here but goes to the host as three bytes, high byte first.
    link.SetLongAddress(0x9A, 0x11, 0x223344);
    EXPECT_THAT(host.longAddress, ElementsAre(0x9A, 0x11, 0x22, 0x33, 0x44));
    link.SetRetryCount(1);
    EXPECT_EQ(host.retries, 1);
}

TEST_F(HostLinkTest, PackedTextGoesAsACopyTheHostMayPad) {
    const std::string tag = "pt";
    // The host pads the text in place up to eight characters, so it must be given a buffer of that
    // size; the caller's two-character string has to stay as it was.
    EXPECT_EQ(link.SetRequestPackedAscii(0, tag, 8), 1);
    EXPECT_EQ(host.lastPacked.offset, 0);
    EXPECT_EQ(host.lastPacked.length, 8);
    EXPECT_EQ(host.lastPackedText, "pt      ");
    EXPECT_EQ(tag, "pt");
    // Lengths the host cannot take are refused before it sees them.
    host.calls.clear();
    // Packed text puts four characters into three bytes, so a length must be a multiple of four: 6
    // fails on that, 36 is too long and 0 leaves nothing to send.
    EXPECT_EQ(link.SetRequestPackedAscii(0, tag, 36), 0);
    EXPECT_EQ(link.SetRequestPackedAscii(0, tag, 6), 0);
    EXPECT_EQ(link.SetRequestPackedAscii(0, tag, 0), 0);
    EXPECT_TRUE(host.calls.empty());
    // A longer text is cut to the length.
    link.SetRequestPackedAscii(3, "ABCDEFGHIJ", 8);
    EXPECT_EQ(host.lastPackedText, "ABCDEFGH");
}

TEST_F(HostLinkTest, AGoodLongReplyIsDecodedIntoTheTable) {
    // The data of this reply is the unit code in one byte, then the value as a float.
    host.replies[1] = {LongReply(1, testing_support::Concat({{12}, FloatBytes(42.5f)})), 1};
    EXPECT_EQ(link.SendHartCommand(1), 1);
    EXPECT_TRUE(data.PvValue.IsValid());
    EXPECT_FLOAT_EQ(data.PvValue.GetFloat(), 42.5f);
    EXPECT_EQ(data.PvUnit.GetInteger(), 12);
    // One call in all: a good answer is not followed by a query of the status.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].code, 128);
    EXPECT_THAT(host.calls[0].in, ElementsAre(1));
    EXPECT_EQ(host.calls[0].outLen, 256);
}

TEST_F(HostLinkTest, AFailedCommandDecodesNothing) {
    // The frame is the same as in a good reply and only the answer is 0, which shows that the
    // answer, not the bytes, decides whether the table is touched.
    host.replies[1] = {LongReply(1, testing_support::Concat({{12}, FloatBytes(42.5f)})), 0};
    EXPECT_EQ(link.SendHartCommand(1), 0);
    EXPECT_TRUE(data.PvValue.IsNotRead());
    EXPECT_TRUE(data.PvUnit.IsNotRead());
}

TEST_F(HostLinkTest, AShortFrameIsDecodedOnlyForCommandZero) {
    const std::vector<std::uint8_t> identity = {0xFE, 0x37, 0x05, 5, 5, 1, 2, 3, 0, 0x01, 0x02, 0x03};
    host.replies[0] = {ShortReply(0, identity), 1};
    EXPECT_EQ(link.SendCommand0Short(), 1);
    // The short form has its own call code, 155 instead of 128, with the command number as its
    // only input byte.
    EXPECT_EQ(host.calls[0].code, 155);
    EXPECT_THAT(host.calls[0].in, ElementsAre(0));
    EXPECT_EQ(data.ManufacturerId.GetInteger(), 0x37);
    EXPECT_EQ(data.IdentityBytes[kDeviceId].GetInteger(), 0x010203);

    host.replies[1] = {ShortReply(1, testing_support::Concat({{7}, FloatBytes(1.0f)})), 1};
    // The answer is still 1 although nothing was decoded, so a caller that needs the value must
    // check the item and not only the answer.
    EXPECT_EQ(link.SendHartCommand(1), 1);
    EXPECT_TRUE(data.PvUnit.IsNotRead());
}

TEST_F(HostLinkTest, RawFramesAreRepeatedWhileTheHostAnswersZero) {
    const std::vector<std::uint8_t> request = {2, 0, 0, 0};
    // Four zeros are ready but only three calls follow: the link gives up after the third attempt.
    host.rawFrameAnswers = {0, 0, 0, 0};
    std::array<std::uint8_t, 16> reply{};
    EXPECT_EQ(link.SendHartFrame(request, reply), 0);
    EXPECT_THAT(host.Codes(), ElementsAre(162, 162, 162));
    // The host is offered 128 bytes while the caller's array has 16, so the link must receive into
    // a buffer of its own and pass on only what fits.
    EXPECT_EQ(host.calls[0].outLen, 128);
    // The bytes are handed over even though every attempt was answered with 0.
    EXPECT_EQ(reply[0], 0xAB);

    host.calls.clear();
    host.rawFrameAnswers = {0, 1};
    // The reply buffer may be left out, and the first answer other than 0 ends the repeats.
    EXPECT_EQ(link.SendHartFrame(request), 1);
    EXPECT_THAT(host.Codes(), ElementsAre(162, 162));
}

TEST_F(HostLinkTest, LastStatusCopiesTheFrameOnlyForPlausibleLengths) {
    host.status = {};
    host.status[0] = 9;
    host.status[1] = 0x40;
    host.status[2] = 0x10;
    // Byte 3 is the frame's length and the frame starts at byte 4, so 3 takes 0x86, 0x9A and 0x11.
    host.status[3] = 3;
    host.status[4] = 0x86;
    host.status[5] = 0x9A;
    host.status[6] = 0x11;
    LastStatus s = link.GetLastStatus();
    EXPECT_EQ(s.linkError, 9);
    EXPECT_EQ(s.responseCode, 0x40);
    EXPECT_EQ(s.deviceStatus, 0x10);
    EXPECT_THAT(s.frame, ElementsAre(0x86, 0x9A, 0x11));
    // A length of 251 or 0 gives an empty frame, not a cut one, so a caller never takes part of a
    // bad record for a frame.
    host.status[3] = 251;
    EXPECT_TRUE(link.GetLastStatus().frame.empty());
    host.status[3] = 0;
    EXPECT_TRUE(link.GetLastStatus().frame.empty());
}

TEST_F(HostLinkTest, BusyAndIdleAlsoSetTheCursor) {
    EXPECT_EQ(link.BeginBusy(), 1);
    EXPECT_EQ(link.GetBusyState(), plugin::kBusy);
    EXPECT_EQ(link.EndBusy(), 1);
    EXPECT_EQ(link.GetBusyState(), plugin::kIdle);
    EXPECT_THAT(cursors, ElementsAre(true, false));
}

TEST_F(HostLinkTest, FinishProgressAtZeroReturnsAtOnce) {
    link.FinishProgress();
    EXPECT_TRUE(sleeps.empty());
    // The position is the first thing asked for; at 0 there is nothing to fill, so neither a pause
    // nor a further call follows.
    EXPECT_THAT(host.Codes(), ElementsAre(151));
}

TEST_F(HostLinkTest, FinishProgressFillsTheBarThenEmptiesIt) {
    link.SetProgressRange(10);
    link.StepProgress();
    link.SetProgressPos(4);
    // Drops the calls of the setup, so that the codes and indexes below belong to FinishProgress
    // alone.
    host.calls.clear();
    link.FinishProgress();
    EXPECT_THAT(sleeps, ElementsAre(500, 500));
    // Reads the position, then the range, then sets the position twice: to the range of 10 and
    // back to 0.
    EXPECT_THAT(host.Codes(), ElementsAre(151, 150, 152, 152));
    EXPECT_THAT(host.calls[2].in, ElementsAre(10, 0, 0, 0));
    EXPECT_EQ(host.progressPos, 0);
}

TEST_F(HostLinkTest, LangTextDecorationsFollowTheMode) {
    host.dictionary["unit"] = "Unit";
    EXPECT_EQ(link.GetLangText("unit"), "Unit");
    EXPECT_EQ(link.GetLangText("unit", LookupMode::AppendColon), "Unit:");
    EXPECT_EQ(link.GetLangText("unit", LookupMode::AppendFullStop), "Unit.");
    EXPECT_EQ(link.GetLangText("unit", LookupMode::ErrorPrefix), "Error: Unit");
    host.english = false;
    EXPECT_EQ(link.GetLangText("unit", LookupMode::ErrorPrefix), "错误: Unit");
    // A missing text stays empty in a decorated mode too; otherwise a page would show a lone colon
    // as a label.
    EXPECT_EQ(link.GetLangText("missing", LookupMode::AppendColon), "");
    EXPECT_EQ(link.GetLanguageCode(), "CN");
    host.english = true;
    EXPECT_EQ(link.GetLanguageCode(), "EN");
    // GetLanguageCode finds the language by looking up a dictionary key, so it costs a host call
    // and replaces the last key looked up.
    EXPECT_EQ(host.lastTextKey, "velmora");
}

TEST_F(HostLinkTest, LongKeysAreCutTo255Characters) {
    link.GetLangText(std::string(300, 'k'));
    // A longer key is cut and still looked up, not refused, so two keys that differ only after
    // character 255 would get the same text.
    EXPECT_EQ(host.lastTextKey, std::string(255, 'k'));
}

TEST_F(HostLinkTest, SendCommandShowErrorSucceedsSilently) {
    host.replies[1] = {LongReply(1, {12, 0, 0, 0, 0}), 1};
    EXPECT_EQ(link.SendCommandShowError(0, 1), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HostLinkTest, ATimeOutShowsItsTextWithTheExtraAndAFullStop) {
    FailWith(plugin::kNoResponse, 0xFF);
    // The extra goes after the formatted text, behind a comma, and the full stop comes last;
    // without an extra the comma is left out as well.
    EXPECT_EQ(link.SendCommandShowError(0, 35, "Range"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No response (command 35),Range.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, kIconError);
    EXPECT_EQ(link.CommandErrorText(35, ""), "No response (command 35).");
}

TEST_F(HostLinkTest, ACodeWithoutKeyShowsTheResponseCode) {
    // Link error 0 has no key, so the general error text is used and the response code is put in
    // front in hexadecimal.
    FailWith(plugin::kLinkOk, 0x41);
    EXPECT_EQ(link.CommandErrorText(7, ""), "<41>Error (command 7).");
}

TEST_F(HostLinkTest, AKeyMissingFromTheDictionaryUsesTheSecondFormat) {
    // This error has a key, but the dictionary here has no text for it, so the response code and
    // command number are shown through format_string2.
    FailWith(plugin::kDeviceBusy, 0x20);
    EXPECT_EQ(link.CommandErrorText(40, ""), "Response 20 to command 40.");
}

TEST_F(HostLinkTest, AHostileDictionaryFormatIsNeverFollowed) {
    FailWith(plugin::kNoResponse, 0xFF);
    // Passed to printf, the surplus %s would read arguments that were never given and %n would
    // write to memory. A format that does not fit is dropped for the plain form of text and
    // command number.
    host.dictionary["format_string1"] = "%s %s %n %p";
    EXPECT_EQ(link.CommandErrorText(3, ""), "No response <3>.");
    // Having the right conversions is not enough: in this order %d would take the text and %s the
    // number.
    host.dictionary["format_string1"] = "%d%s";
    EXPECT_EQ(link.CommandErrorText(3, "x"), "No response <3>,x.");
}

TEST_F(HostLinkTest, TheFamilyExtrasReachTheirCodes) {
    host.pollAddress = 5;
    EXPECT_EQ(link.GetPollAddress(), 5);
    link.SetRequestByte(0, 0xAA);
    link.SetRequestByte(1, 0xBB);
    link.SetRequestCount(2);
    // Filled with 9 to show that the bytes beyond the request count of 2 are cleared, not left as
    // they were.
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    link.GetRequestData(buffer);
    EXPECT_THAT(buffer, ElementsAre(0xAA, 0xBB, 0, 0));
    EXPECT_EQ(link.BroadcastInvalidate(), 1);
    EXPECT_EQ(link.BroadcastDeviceInfo(), 1);
    EXPECT_EQ(link.RefreshHomePage(), 0);
}

struct KeyCase {
    int code;
    const char* key;
};

TEST(LinkErrorKeys, EveryLinkErrorHasItsDictionaryKey) {
    // The keys are compared letter by letter; respelling one here and in the link would lose its
    // text in any dictionary that uses the present form.
    const KeyCase cases[] = {
        {1, "long_addr_is_0x00"}, {2, "long_addr_is_0xFF"}, {3, "frame_limit_error"}, {4, "frame_addr_error"},
        {5, "cmd_num_error"}, {6, "data_len_error"}, {7, "checksum_error"}, {8, "no_response"},
        {9, "reply_stat_err"}, {10, "frame_type_err"}, {11, "com_handle_err"}, {12, "parity_err"},
        {13, "uart_overwrite"}, {14, "frame_err"}, {15, "l_parity_err"}, {16, "reserved"},
        {17, "buffer_overflow"}, {18, "invalid_selection"}, {19, "passed_parameter_too_large"},
        {20, "passed_parameter_too_small"}, {21, "too_few_data_bytes_recieved"}, {22, "cmd_err"},
        {23, "in_write_protect_mode"}, {24, "apply_too_high"}, {25, "apply_too_low"}, {26, "excess_correction"},
        {27, "upper_end_low"}, {28, "upper_low_over"}, {29, "span_too_small"}, {30, "invalid_data"},
        {31, "command_disabled"}, {32, "analog_output_over"}, {33, "busy"}, {34, "rinvalid_selection"},
        {35, "undefined_error"}, {36, "com_lost_err"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(ErrorTextKey(c.code), c.key) << c.code;
    // Codes outside 1 to 36 give no key, negative ones included, which sends the error text to its
    // general form.
    EXPECT_EQ(ErrorTextKey(0), "");
    EXPECT_EQ(ErrorTextKey(37), "");
    EXPECT_EQ(ErrorTextKey(-1), "");
    EXPECT_EQ(ErrorTextKey(255), "");
}

// Silence is done only where the caller says so; every reply with an error,
// the instrument's own communication errors (9 to 16) included, is not.
TEST(CommandDone, OnlyAGoodReplyOrAllowedSilenceIsDone) {
    EXPECT_TRUE(CommandDone(1, 0));
    EXPECT_TRUE(CommandDone(1, 0, Silence::MeansDone));
    EXPECT_FALSE(CommandDone(0, 0, Silence::MeansDone)) << "nothing was sent";
    for (int error = 1; error <= plugin::kLastLinkError; ++error) {
        EXPECT_FALSE(CommandDone(0, error)) << error;
        // Only 8, no response, counts as silence; the other link errors stay failures even where
        // silence is allowed.
        EXPECT_EQ(CommandDone(0, error, Silence::MeansDone), error == 8) << error;
    }
}

TEST_F(HostLinkTest, CommandDoneAsksTheLinkOnlyAfterAFailure) {
    host.status[plugin::status_record::kLastError] = 8;
    EXPECT_TRUE(CommandDone(link, 0, Silence::MeansDone));
    host.status[plugin::status_record::kLastError] = 31;
    EXPECT_FALSE(CommandDone(link, 0, Silence::MeansDone));
    // Notes the number of calls so far, since a command answered with 1 must be done without
    // asking the host for its status.
    const auto calls = host.calls.size();
    EXPECT_TRUE(CommandDone(link, 1));
    EXPECT_EQ(host.calls.size(), calls);
}

// Typed text as the value a write sends, and the refusal each bad case gets.
TEST_F(HostLinkTest, TypedValuesAreRefusedEachWithItsOwnText) {
    host.dictionary["typed_value_empty"] = "%s: empty";
    host.dictionary["typed_value_not_number"] = "%s: not a number";
    // The bounds go in as ready text, not numbers, which lets 20.5 keep its decimals and 16777215
    // be written whole by the same format.
    host.dictionary["typed_value_out_of_range"] = "%s: %s..%s";
    const std::optional<ValueBounds> span = ValueBounds{-10, 20.5};
    struct Case {
        const char* typed;
        std::optional<double> value;
        const char* refusal;
    };
    // Both bounds belong to the range. 1e999 is a well-formed number too large to hold and so is
    // out of range, while the words nan and inf are no numbers at all.
    const Case cases[] = {
        {" 12.5 ", 12.5, ""},
        {"-10", -10.0, ""},
        {"20.5", 20.5, ""},
        {"", std::nullopt, "Span: empty"},
        {"   ", std::nullopt, "Span: empty"},
        {"abc", std::nullopt, "Span: not a number"},
        {"1.5x", std::nullopt, "Span: not a number"},
        {"nan", std::nullopt, "Span: not a number"},
        {"-inf", std::nullopt, "Span: not a number"},
        {"1e999", std::nullopt, "Span: -10..20.5"},
        {"20.51", std::nullopt, "Span: -10..20.5"},
        {"-10.001", std::nullopt, "Span: -10..20.5"},
    };
    for (const Case& c : cases) {
        const TypedValue typed = ReadTypedValue(c.typed, span);
        EXPECT_EQ(typed.value, c.value) << '"' << c.typed << '"';
        EXPECT_EQ(typed ? std::string() : RefusalText(link, typed, "Span"), c.refusal) << '"' << c.typed << '"';
    }
    // Without bounds only the single-precision range limits a number.
    EXPECT_EQ(RefusalText(link, ReadTypedValue("1e39"), "Span"), "Span: -3.402823e+38..3.402823e+38");
    EXPECT_EQ(ReadTypedInteger("300", 0, 255).error, ParseError::OutOfRange);
    EXPECT_EQ(RefusalText(link, ReadTypedInteger("300", 0, 255), "Byte"), "Byte: 0..255");
    // A bound that single precision cannot hold exactly is the bound as sent.
    for (const char* edge : {"3.8", "22.8"})
        EXPECT_TRUE(ReadTypedValue(edge, ValueBounds{3.8, 22.8})) << edge;
    // The allowance covers only single-precision rounding: near 22.8 neighbouring values lie about
    // 0.000002 apart, so an excess of 0.01 is still refused.
    EXPECT_FALSE(ReadTypedValue("22.81", ValueBounds{3.8, 22.8}));
    // A whole bound is written whole, however many digits it has.
    EXPECT_EQ(RefusalText(link, ReadTypedInteger("16777216", 0, 16777215), "Serial"), "Serial: 0..16777215");
    // A dictionary without the keys still says what is wrong.
    host.dictionary.clear();
    EXPECT_EQ(RefusalText(link, ReadTypedValue("", span), ""), "The value is empty. Enter a value.");
}

// A failed command is told by what happened, also where the dictionary lacks
// the outcome's own wording.
TEST_F(HostLinkTest, OutcomeTextSaysRefusedOrLineFailedWithOrWithoutItsKey) {
    CommandOutcome refused;
    refused.kind = CommandOutcome::Kind::Refused;
    refused.responseCode = 7;
    CommandOutcome silent;
    silent.kind = CommandOutcome::Kind::LineFailed;
    silent.linkError = 8;
    host.dictionary["command_refused"] = "Refused: %s (%d)";
    host.dictionary["command_line_failed"] = "Line: %s";
    // rfind with position 0 matches only at the very start, so this pins the prefix and leaves the
    // wording of response code 7 open.
    EXPECT_EQ(OutcomeText(link, refused).rfind("Refused: ", 0), 0u) << OutcomeText(link, refused);
    // Link error 8 leads to the key no_response, whose text fills the format.
    EXPECT_EQ(OutcomeText(link, silent), "Line: No response");
    host.dictionary.erase("command_refused");
    host.dictionary.erase("command_line_failed");
    EXPECT_EQ(OutcomeText(link, refused).rfind("The instrument refused the command: ", 0), 0u)
        << OutcomeText(link, refused);
    // The built-in sentence ends with its own full stop; a dictionary format is used exactly as
    // written.
    EXPECT_EQ(OutcomeText(link, silent), "The command failed on the line: No response.");
}

}  // namespace host_link_test
