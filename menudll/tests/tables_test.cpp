// The library's tables and conversions, its request bytes, and the reply
// layer: acceptance by response code and decoding bounded by the reply's
// byte count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "request.h"
#include "tables.h"
#include "typed_field.h"
#include "typed_refusals.h"

namespace tables_test {

using namespace h7e2c;
using Bytes = std::vector<std::uint8_t>;

TEST(H7E2CTables, NamesOfUnitsAndTransferFunctions) {
    const std::pair<int, const char*> units[] = {{32, "degC"}, {48, "cm."},       {255, ""},     {0, "not found"},
                                                 {144, "not found"}, {237, "MPA"}, {253, "Special"}, {254, "not found"}};
    for (const auto& [code, name] : units) EXPECT_EQ(UnitName(code), name) << code;
    const std::pair<int, const char*> functions[] = {{0, "Linear"}, {5, "square"}, {6, "not found"}, {250, "Not Used"}};
    for (const auto& [code, name] : functions) EXPECT_EQ(TransferFunctionName(code), name) << code;
}

TEST(H7E2CTables, FormatsAndTemperatures) {
    const std::pair<double, const char*> automatic[] = {
        {9.5, "9.50000"}, {-9.99, "-9.99000"}, {10, "10.0000"}, {100, "100.000"}, {-100, "-100.0000"}, {-10, "-10.0000"}};
    for (const auto& [value, text] : automatic) EXPECT_EQ(FormatAuto(value), text) << value;
    EXPECT_EQ(FormatFixed(1.5, 2), "1.50");
    EXPECT_EQ(FormatFixed(1.5, 3), "1.500");
    EXPECT_EQ(FormatFixed(1.5, 7), "1.500");   // any other code: three
    EXPECT_FLOAT_EQ(CelsiusToUnit(34, 0), 491.67f);
    EXPECT_FLOAT_EQ(CelsiusToUnit(35, 0), 273.15f);
    EXPECT_FLOAT_EQ(UnitToCelsius(33, 212), 100.0f);
    EXPECT_FLOAT_EQ(CelsiusToUnit(32, 12.5f), 12.5f);
    EXPECT_FLOAT_EQ(UnitToCelsius(37, 12.5f), 12.5f);
}

TEST(H7E2CTables, PackedAsciiBothWays) {
    std::string text = "abcd";
    std::array<std::uint8_t, 3> packed{};
    EXPECT_EQ(PackAscii(text, packed, 4), 3u);
    EXPECT_EQ(text, "ABCD");   // the caller's text itself
    EXPECT_EQ(packed, (std::array<std::uint8_t, 3>{0x04, 0x20, 0xC4}));
    char back[8] = {};
    EXPECT_EQ(UnpackAscii(packed, back, sizeof back), 4u);
    EXPECT_EQ(std::string(back, 4), "ABCD");
    // 24 bytes give 32 characters; the capacity is never passed.
    Bytes message(24, 0x82);
    char out[32];
    EXPECT_EQ(UnpackAscii(message, out, sizeof out), 32u);
    EXPECT_EQ(UnpackAscii(message, out, 5), 5u);
    EXPECT_EQ(UnpackAscii({}, out, sizeof out), 0u);

    EXPECT_TRUE(IsPackable("tag 01_?"));
    for (const char* bad : {"~", "a`b", "\x7f", "\xe4\xb8\xad"}) EXPECT_FALSE(IsPackable(bad)) << bad;
}

TEST(H7E2CTables, PaddedFieldEndsAtIndexForty) {
    std::array<char, 48> field;
    field.fill('#');
    CopyPadded40(field, "TAG");
    EXPECT_EQ(std::string(field.data(), 5), "TAG  ");
    EXPECT_EQ(field[39], ' ');
    for (std::size_t i = 40; i < 48; ++i) EXPECT_EQ(field[i], '\0') << i;
    CopyPadded40(field, std::string(60, 'X'));
    EXPECT_EQ(std::strlen(field.data()), 40u);
}

// A typed field of the library: a number a float holds passes; the rest is
// refused with the text of its case naming the field, or with the page's own
// text for a value out of range.
TEST(H7E2CTables, TypedFieldsPassOnlyNumbersAFloatHolds) {
    const std::pair<const char*, std::optional<double>> accepted[] = {
        {"21.5", 21.5}, {"-3", -3.0}, {".5", 0.5}, {"5.", 5.0}, {"1e2", 100.0}, {"+2", 2.0}, {" 7 ", 7.0}};
    for (const auto& [text, value] : accepted) {
        const FieldRead read = ReadField(text, "PV URV");
        EXPECT_EQ(read.value(), value) << '"' << text << '"';
        EXPECT_EQ(read.refusal, "") << '"' << text << '"';
    }
    const std::pair<const char*, std::string> refused[] = {
        {"", h7e2c_test::EmptyField("PV URV")},       {"-", h7e2c_test::NoNumber("PV URV")},
        {".", h7e2c_test::NoNumber("PV URV")},        {"abc", h7e2c_test::NoNumber("PV URV")},
        {"1.2.3", h7e2c_test::NoNumber("PV URV")},    {"12a", h7e2c_test::NoNumber("PV URV")},
        {"1e", h7e2c_test::NoNumber("PV URV")},       {"nan", h7e2c_test::NoNumber("PV URV")},
        {"inf", h7e2c_test::NoNumber("PV URV")},
        {"1e999", h7e2c_test::OutOfRange("PV URV", h7e2c_test::kFloatLow, h7e2c_test::kFloatHigh)},
        {"3.5e38", h7e2c_test::OutOfRange("PV URV", h7e2c_test::kFloatLow, h7e2c_test::kFloatHigh)}};
    for (const auto& [text, shown] : refused) {
        const FieldRead read = ReadField(text, "PV URV");
        EXPECT_FALSE(read.value().has_value()) << '"' << text << '"';
        EXPECT_EQ(read.refusal, shown) << '"' << text << '"';
    }
    // Bounds, and a page's own text for a value outside them.
    EXPECT_EQ(ReadField("600.5", "Resistance", page::ValueBounds{200, 600}).refusal,
              h7e2c_test::OutOfRange("Resistance", "200", "600"));
    EXPECT_EQ(ReadField("600.5", "Resistance", page::ValueBounds{200, 600}, "Own").refusal, "Own");
    EXPECT_EQ(ReadField("abc", "Resistance", page::ValueBounds{200, 600}, "Own").refusal,
              h7e2c_test::NoNumber("Resistance"));
    EXPECT_EQ(ReadIntegerField("13", "Month", 1, 12).refusal, h7e2c_test::OutOfRange("Month", "1", "12"));
    EXPECT_EQ(ReadIntegerField("12", "Month", 1, 12).value(), 12.0);
}

TEST(H7E2CTables, TextsOfTheTextFile) {
    const auto folder = std::filesystem::temp_directory_path() / ("h7e2c_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / kTextFileName) << "[H7E2CWARNSTRING]\nH7E2CSTRING16=first\\nsecond\n";
    SetTextFileFolder(folder.string() + "/");
    EXPECT_EQ(GetText(kWarnSection, "H7E2CSTRING16"), "first\nsecond");
    EXPECT_EQ(GetText(kWarnSection, "H7E2CSTRING99"), "Not found");
    EXPECT_EQ(GetText("OTHER", "H7E2CSTRING16"), "Not found");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(GetText(kWarnSection, "H7E2CSTRING16"), "Not found");
    // The shipped file holds every text the pages look up.
    SetTextFileFolder(KORVANE_RUNTIME_DIR "/");
    for (const char* key : {"H7E2CSTRING1", "H7E2CSTRING2", "H7E2CSTRING16", "H7E2CSTRING17", "H7E2CSTRING18",
                            "H7E2CSTRING19", "H7E2CSTRING20", "H7E2CSTRING21", "H7E2CSTRING22"})
        EXPECT_NE(GetText(kWarnSection, key), "Not found") << key;
    SetTextFileFolder("");
}

TEST(H7E2CRequest, BytesOfARequest) {
    HartRequest r(6);
    r.SetReqFloat(1, 4.0f);
    EXPECT_EQ(Bytes(r.Data().begin(), r.Data().end()), (Bytes{0, 0x40, 0x80, 0, 0, 0}));
    r.SetReqFloat(118, 1.0f);   // what lies past the buffer's 120 bytes is dropped
    r.SetReqLength(500);
    EXPECT_EQ(r.Length(), HartRequest::kMaxLength);
    EXPECT_EQ(r.Data()[118], 0x3F);
}

TEST(H7E2CRequest, AcceptanceByResponseCode) {
    struct Case {
        int command;
        std::uint8_t code;
        bool accepted;
    };
    // A refused range (9 lower value too high, 7 write protected) is no success.
    const Case cases[] = {{35, 0, true}, {35, 8, true}, {35, 14, true}, {35, 9, false}, {35, 7, false},
                          {15, 0, true}, {15, 8, false}, {44, 14, false}, {6, 32, false}};
    for (const Case& c : cases) EXPECT_EQ(AcceptsResponse(c.command, c.code), c.accepted) << c.command << "/" << int(c.code);
}

TEST(H7E2CRequest, ShortRepliesLeaveTheVariablesAsTheyWere) {
    struct Case {
        int command;
        std::size_t needed;
    };
    const Case cases[] = {{0, 12},   {12, 24},  {13, 21},  {14, 16}, {15, 16},  {16, 3},  {20, 32},
                          {33, 24},  {34, 4},   {35, 9},   {44, 1},  {48, 4},   {49, 3},  {138, 10},
                          {144, 7},  {145, 17}, {155, 16}, {162, 1}, {164, 4},  {169, 1}, {189, 16},
                          {244, 1}};   // 201 and 202: each sub-command's layout, below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Bytes full(c.needed, 0x41);
        DeviceVars vars;
        EXPECT_FALSE(DecodeReply(c.command, std::span(full).first(c.needed - 1), vars));
        EXPECT_TRUE(vars == DeviceVars{});
        EXPECT_TRUE(DecodeReply(c.command, full, vars));
    }
    DeviceVars vars;
    EXPECT_TRUE(DecodeReply(250, {}, vars));   // a command without decoder stores nothing
}

// A step that reads less than the layout: the reply serves it when it holds
// what the step reads; each field carried whole is stored, nothing of one
// it cuts; shorter than what the step reads, nothing is stored.
TEST(H7E2CRequest, AStepThatReadsLessTakesTheFieldsTheReplyCarriesWhole) {
    Bytes sensor{0x01, 0xE2, 0x40, 32, 0x44, 0x54, 0x80, 0, 0xC3, 0x48, 0, 0, 0x41, 0x20, 0, 0};
    DeviceVars v;
    v.minimumSpan = 5.0f;
    ASSERT_TRUE(DecodeReply(14, std::span(sensor).first(14), v, kUpToMinimumSpan));
    EXPECT_EQ(v.sensorLimitUnit, 32);
    EXPECT_FLOAT_EQ(v.upperSensorLimit, 850.0f);
    EXPECT_FLOAT_EQ(v.lowerSensorLimit, -200.0f);
    EXPECT_FLOAT_EQ(v.minimumSpan, 5.0f);   // cut: kept as it was
    const DeviceVars before = v;
    sensor[8] = 0;
    EXPECT_FALSE(DecodeReply(14, std::span(sensor).first(11), v, kUpToMinimumSpan));
    EXPECT_TRUE(v == before);
    // A step that reads nothing of the reply takes an empty one.
    EXPECT_TRUE(DecodeReply(14, {}, v, kNothingUsed));
    EXPECT_TRUE(v == before);
    // Every other step still needs the whole layout.
    EXPECT_FALSE(DecodeReply(14, std::span(sensor).first(15), v));
}

TEST(H7E2CRequest, DecodedFields) {
    DeviceVars v;
    Bytes range{0, 0, 33, 0x42, 0xC8, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 1};
    ASSERT_TRUE(DecodeReply(15, range, v));
    EXPECT_EQ(v.pvUnit, 33);
    EXPECT_FLOAT_EQ(v.upperRangeValue, 100.0f);
    EXPECT_FLOAT_EQ(v.damping, 2.0f);
    EXPECT_EQ(v.writeProtect, 1);
    // The identification record has four bytes: the fields it holds are taken.
    ASSERT_TRUE(DecodeReply(202, Bytes{0xFF, 0x23, 0x01, 0x00}, v));
    EXPECT_EQ(v.configByte1, 0x23);
    EXPECT_EQ(v.configByte2, 0x01);
    // 201 echoes the guard prefix first.
    ASSERT_TRUE(DecodeReply(201, Bytes{0x4B, 0x56, 32, 0, 0, 0, 0x41, 0xAC, 0, 0}, v));
    EXPECT_FLOAT_EQ(v.configSub32Value, 21.5f);
    ASSERT_TRUE(DecodeReply(202, Bytes{65, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0x40, 0, 0, 0}, v));
    EXPECT_FLOAT_EQ(v.configPair[1].first, 1.0f);
    EXPECT_FLOAT_EQ(v.configPair[1].second, 2.0f);
    Bytes message(24, 0);
    ASSERT_TRUE(DecodeReply(17, message, v));
    EXPECT_EQ(std::string(v.message.data()), std::string(32, '@'));
}

// --- SendCmd over callbacks of the test's own ---------------------------------

struct FakeHost {
    static inline Bytes reply;           // from the byte count on
    static inline int answer = 1;
    static inline Bytes lastRequest;
    static inline int lastCommand = -1;
    static int Command(int command) {
        lastCommand = command;
        return answer;
    }
    static void Read(void* out) {
        std::memset(out, 0, 128);
        std::memcpy(out, reply.data(), std::min<std::size_t>(reply.size(), 128));
    }
    static int Set(unsigned count, const char* data) {
        lastRequest.assign(data, data + count);
        return static_cast<int>(count);
    }
    static int Address() { return 7; }
    static int Progress(int) { return 1; }
};

class H7E2CSend : public testing::Test {
protected:
    void SetUp() override {
        ResetVarsForTesting();
        SetHostCallbacks(&FakeHost::Command, &FakeHost::Read, &FakeHost::Set, &FakeHost::Address, &FakeHost::Progress);
        FakeHost::answer = 1;
    }
    void TearDown() override {
        SetHostCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
        ResetVarsForTesting();
    }
    static Bytes Reply(std::uint8_t code, Bytes data) {
        Bytes r{static_cast<std::uint8_t>(data.size() + 2), code, 0};
        r.insert(r.end(), data.begin(), data.end());
        return r;
    }
};

TEST_F(H7E2CSend, RangeRefusedOrCutShortChangesNothing) {
    FakeHost::reply = Reply(0, {32, 0x42, 0xC8, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(SendCmd(35, HartRequest(9).SetReqByte(0, 32)), 1);
    EXPECT_EQ(FakeHost::lastRequest.size(), 9u);
    EXPECT_EQ(FakeHost::lastCommand, 35);
    // Refused: the transmitter kept its range, the variables too.
    FakeHost::reply = Reply(9, {33, 0x43, 0, 0, 0, 0x42, 0, 0, 0});
    EXPECT_EQ(SendCmd(35, HartRequest(9)), 0);
    EXPECT_FLOAT_EQ(Vars().upperRangeValue, 100.0f);
    EXPECT_EQ(Vars().pvUnit, 32);
    // Set to the nearest possible value: a success, decoded.
    FakeHost::reply = Reply(8, {33, 0x43, 0, 0, 0, 0x42, 0, 0, 0});
    EXPECT_EQ(SendCmd(35, HartRequest(9)), 1);
    EXPECT_EQ(Vars().pvUnit, 33);
    // A reply that counts fewer bytes than the layout: the bytes behind the
    // count (still in the buffer from the reply before) are not taken.
    FakeHost::reply = Reply(0, {34, 0x44, 0, 0, 0, 0x42, 0, 0, 0});
    FakeHost::reply[0] = 2 + 4;
    EXPECT_EQ(SendCmd(35, HartRequest(9)), 0);
    EXPECT_EQ(Vars().pvUnit, 33);
    // A count of 0 or 1 has not even the status bytes.
    for (std::uint8_t count : {0, 1}) {
        FakeHost::reply = Reply(0, {5});
        FakeHost::reply[0] = count;
        EXPECT_EQ(SendCmd(6, HartRequest(1)), 0);
    }
    // A count above what the copy holds is cut to the copy.
    FakeHost::reply = Reply(0, Bytes(125, 0x10));
    FakeHost::reply[0] = 255;
    EXPECT_EQ(SendCmd(20), 1);
    EXPECT_EQ(Vars().longTag[31], 0x10);
    // The host's failure: nothing read.
    FakeHost::answer = 0;
    FakeHost::reply = Reply(0, {3});
    EXPECT_EQ(SendCmd(6, HartRequest(1)), 0);
    EXPECT_EQ(Vars().pollAddress, 0);
}

TEST_F(H7E2CSend, AReplyCountedOneByteShortFails) {
    // Each command's layout, its data whole in the buffer: counted exactly,
    // the reply is decoded; counted one byte short, with that byte still in
    // the buffer behind the count, it fails and stores nothing.
    const auto filled = [](std::size_t n) { return Bytes(n, 0x41); };
    const auto config = [](Bytes head, std::size_t n) {
        head.resize(n, 0x41);
        return head;
    };
    const std::pair<int, Bytes> cases[] = {
        {0, filled(12)},   {1, filled(1)},    {6, filled(1)},    {12, filled(24)},  {13, filled(21)},
        {14, filled(16)},  {15, filled(16)},  {16, filled(3)},   {20, filled(32)},  {33, filled(24)},
        {34, filled(4)},   {35, filled(9)},   {44, filled(1)},   {47, filled(1)},   {48, filled(4)},
        {49, filled(3)},   {138, filled(10)}, {144, filled(7)},  {145, filled(17)}, {155, filled(16)},
        {162, filled(1)},  {164, filled(4)},  {169, filled(1)},  {244, filled(1)},
        // The maker's configuration records: the shift, a calibration pair
        // and a record of the general layout (cut inside its second value);
        // 201 echoes the guard prefix first.
        {202, config({32, 0, 0, 0}, 8)},
        {202, config({65, 0, 0, 0}, 13)},
        {202, config({5, 1, 2, 0}, 13)},
        {201, config({0x4B, 0x56, 32, 0, 0, 0}, 10)},
        {201, config({0x4B, 0x56, 66, 0, 0, 0}, 15)},
        {201, config({0x4B, 0x56, 5, 1, 2, 0}, 15)},
    };
    for (const auto& [command, data] : cases) {
        SCOPED_TRACE(testing::Message() << command << " with " << data.size() << " data bytes");
        ResetVarsForTesting();
        FakeHost::reply = Reply(0, data);
        FakeHost::reply[0] = static_cast<std::uint8_t>(data.size() + 1);
        EXPECT_EQ(SendCmd(command), 0);
        EXPECT_TRUE(Vars() == DeviceVars{});
        FakeHost::reply[0] = static_cast<std::uint8_t>(data.size() + 2);
        EXPECT_EQ(SendCmd(command), 1);
        EXPECT_FALSE(Vars() == DeviceVars{});
    }
}

TEST_F(H7E2CSend, EachSendCarriesItsOwnRequest) {
    FakeHost::reply = Reply(0, {});
    ASSERT_EQ(SendCmd(38, HartRequest(2).SetReqByte(0, 9)), 1);
    EXPECT_EQ(FakeHost::lastRequest, (Bytes{9, 0}));
    // A send without a request of its own sends none, whatever came before.
    ASSERT_EQ(SendCmd(38), 1);
    EXPECT_TRUE(FakeHost::lastRequest.empty());
    EXPECT_EQ(HartQueryAddress(), 7);
}

}  // namespace tables_test
