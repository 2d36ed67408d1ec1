// The sensor configuration commands without windows: the conversions in each
// scale, the gain choice at its edges, the amplification texts, the request
// bytes every writer puts on the line and what each reply form stores.
#include "sensorcfg/sensor_config.h"

#include "fake_host.h"
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace sensor_config_test {

using Bytes = std::vector<std::uint8_t>;
using namespace sensorcfg;

// A scale turns most of these codes into current by a fixed step per code, but some codes carry a
// named round current instead. In the base scale 71, 30 and 65 follow a step of about 0.02753 mA,
// while 3, 36 and 58 give 0.1, 1.0 and 1.6.
TEST(SensorCurrent, CodesToMilliampsInEachScale) {
    struct Case {
        const CurrentScale& scale;
        std::uint8_t code;
        float mA;
    };
    // Code 36 by the base step would be 0.9912 mA, yet the scale answers 1.0. Code 65 shows two
    // scales apart: 1.7897 by the step in the base scale, 1.8 as a named point in the report
    // scale. In the 4917GC and fine scales the step is 3.3 / 255, so code 100 gives 1.2941 and
    // code 154 gives 1.9929.
    const Case cases[] = {
        {BaseScale(), 3, 0.1f},    {BaseScale(), 36, 1.0f},        {BaseScale(), 58, 1.6f},
        {BaseScale(), 71, 1.9549f}, {BaseScale(), 30, 0.8260f},    {BaseScale(), 65, 1.7897f},
        {ReportScale(), 65, 1.8f}, {ReportScale(), 30, 0.8260f},   {Gc4917Scale(), 39, 0.5f},
        {Gc4917Scale(), 70, 0.9f}, {Gc4917Scale(), 100, 1.2941f},  {FineScale(), 139, 1.8f},
        {FineScale(), 8, 0.1f},    {FineScale(), 154, 1.9929f},
    };
    // The tolerance allows for figures rounded to four decimals and is still narrow enough to tell
    // a named point from the plain step, such as 1.8 from 1.7897. The cast makes a failure print
    // the code as a number, not as a character.
    for (const Case& c : cases)
        EXPECT_NEAR(ExcitationCurrentFromCode(c.code, c.scale), c.mA, 5e-5) << int(c.code);
}

// The quotient of current and step is truncated, so 1.564 mA, about 56.8 steps, becomes 56. The
// way back is therefore not exact: code 30 reads as 0.8260 mA, but 0.826 mA falls just short of 30
// steps and gives 29.
TEST(SensorCurrent, MilliampsToCodeTakesOutOfRangeAsTwoMilliamps) {
    // The lower bound is inclusive: 0.1 gives 3, while 0.0999 already gives 72. NaN and infinity
    // take the same fallback, so a bad measurement ends at the 2 mA code and not at an arbitrary
    // one.
    const std::pair<float, int> cases[] = {{2.0f, 72},  {1.564f, 56}, {0.1f, 3},   {0.826f, 29}, {1.955f, 71},
                                           {0.05f, 72}, {2.5f, 72},   {0.0999f, 72}, {0.5f, 18}, {0.2f, 7},
                                           {std::nanf(""), 72}, {std::numeric_limits<float>::infinity(), 72}};
    for (const auto& [mA, code] : cases) EXPECT_EQ(ExcitationCodeForCurrent(mA), code) << mA;
}

// Code n stands for a gain of 2 to the power n, and the choice is the largest such gain not above
// the quotient, held between codes 2 and 7. A quotient of 15.99 gives 3 (gain 8) and 16 gives 4;
// anything below 8, even 0, stays at 2.
TEST(SensorGain, HeadroomToAmplificationCodeAtEveryEdge) {
    const std::pair<float, int> cases[] = {{0.0f, 2}, {7.999f, 2}, {8.0f, 3},  {15.99f, 3}, {16.0f, 4}, {31.9f, 4},
                                           {32.0f, 5}, {63.9f, 5}, {64.0f, 6}, {127.9f, 6}, {128.0f, 7},
                                           {std::numeric_limits<float>::infinity(), 7}};
    for (const auto& [q, code] : cases) EXPECT_EQ(AmplificationCodeFromGain(q), code) << q;
    // A count exactly at mid-scale has distance 0, so the quotient is infinite. The choice above
    // must take that as its top code, 7, which is why infinity is among its rows.
    EXPECT_TRUE(std::isinf(HeadroomQuotient(16777214, 1.0, MidScaleDistance(8388608))));
    // 16777214 / (1.2 x 100000) is 139.8, which the gain choice turns into code 7; the next
    // quotient, 8388607 / (1.2 x 2000000), is 3.495 and ends at code 2.
    EXPECT_NEAR(HeadroomQuotient(16777214, 1.2, MidScaleDistance(8388608 + 100000)), 139.8, 0.05);
    EXPECT_NEAR(HeadroomQuotient(8388607, 1.2, 2000000), 3.495, 0.001);
    // The distance has no sign: five counts below mid-scale is 5, so signals of either polarity
    // get the same gain.
    EXPECT_DOUBLE_EQ(MidScaleDistance(8388608 - 5), 5.0);
    // Both ends belong to the window, and one count beyond either is outside. The ends lie 7340032
    // counts either side of mid-scale, 8388608.
    EXPECT_TRUE(InWindow(1048576));
    EXPECT_TRUE(InWindow(15728640));
    EXPECT_FALSE(InWindow(1048575));
    EXPECT_FALSE(InWindow(15728641));
}

// The text joins the gain, 2 to the power of the code, with a range looked up by work mode and
// excitation. A code past the end of its table becomes Error(code), and the tables differ in
// length: the resistance chain already fails at 5, while the bridge still has 7.
TEST(SensorGain, AmplificationTextsByTable) {
    struct Case {
        std::uint8_t workMode, excitation;
        int code;
        const char* text;
    };
    // Work mode 9 has no name here and still gets a normal text, so an unknown mode falls back to
    // a table and does not turn into an error.
    const Case cases[] = {
        {kBridge, kConstantVoltage, 0, "1 (±5000mV)"},  {kBridge, kConstantVoltage, 7, "128 (±35mV)"},
        {kCeramicCapacitance, 2, 4, "16 (±310mV)"},     {kBridge, kConstantCurrent, 3, "8 (±200mV)"},
        {kBridge, 1, 7, "128 (±12mV)"},                  {kPt100FourWire, 0, 0, "1 (±3300mV)"},
        {kResistanceChain, 2, 2, "4 (±410mV)"},          {kResistanceChain, 2, 5, "Error(5)"},
        {kPt1000FourWire, 2, 8, "Error(8)"},             {9, 0, 6, "64 (±25mV)"},
    };
    for (const Case& c : cases) EXPECT_EQ(AmplificationText(c.workMode, c.excitation, c.code), c.text) << c.code;
}

// Numbers 1 and 2 share the four-wire picture, so the number cannot be recovered from the diagram.
// The language changes the bitmap but not the diagram: constant current is 3009 for EN and 3002
// for CN.
TEST(SensorDiagram, NumbersAndLanguagePickThePicture) {
    EXPECT_EQ(DiagramOfNumber(1), Diagram::FourWire);
    EXPECT_EQ(DiagramOfNumber(2), Diagram::FourWire);
    EXPECT_EQ(DiagramOfNumber(3), Diagram::ResistanceChain);
    EXPECT_EQ(DiagramOfNumber(6), Diagram::ConstantVoltage);
    // 7 gives an empty result, so a caller must check before using the diagram.
    EXPECT_FALSE(DiagramOfNumber(7));
    EXPECT_EQ(DiagramBitmap(Diagram::ConstantCurrent, "EN"), 3009);
    EXPECT_EQ(DiagramBitmap(Diagram::ConstantCurrent, "CN"), 3002);
    EXPECT_EQ(DiagramBitmap(Diagram::ResistanceChain, "EN"), 3008);
    EXPECT_EQ(DiagramBitmap(Diagram::FourWire, ""), 3005);
    EXPECT_STREQ(DiagramCaptionKey(Diagram::Ceramic), "cera_cap_snsr_conn");
}

// The writers through the framework's link against a stand-in host that
// keeps what the request buffer holds when each command goes out.
struct SensorWriters : ::testing::Test {
    testing_support::FakeHost host;
    page::CDeviceData data;
    SensorItems items;
    // The link keeps the address of the table, so data has to be declared before it: members are
    // built in this order and destroyed in reverse.
    page::HostLink link{&data};
    // A snapshot of one command as it went out: its number, the byte count and the first five
    // request bytes.
    struct Sent {
        int command;
        int count;
        Bytes first5;
    };
    std::vector<Sent> sent;

    void SetUp() override {
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        items.RegisterOn(data);
        InstallDecoders(data, items, Edition::Base);
        host.onCommand = [this](int command, testing_support::FakeHost::Reply& reply) {
            // The bytes are copied at once because the request buffer is shared and the next
            // command writes over it.
            sent.push_back({command, host.requestCount, Bytes(host.request.begin(), host.request.begin() + 5)});
            reply.frame = {0};   // no long frame: nothing to decode
            // This result comes back as the writer's own return value, which the tests compare
            // with 1.
            reply.result = 1;
            return true;
        };
    }
};

// A write is command 201 with 20 bytes: two prefix bytes, the setting's letter and its value. A
// read is command 202 with five bytes and names just the letter.
TEST_F(SensorWriters, EachWriterPutsItsFiveBytes) {
    // The prefix is taken from the implementation settings, so the rows hold for whatever prefix
    // is configured.
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    host.request.fill(0xEE);   // what earlier requests left
    struct Case {
        std::function<int()> run;
        int command, count;
        Bytes bytes;
    };
    // An excitation current write adds the complement of its code as the fifth byte: 71 is 0x47
    // and is followed by 0xB8, and code 2 by 0xFD, each pair adding up to 0xFF. The other writers
    // leave that byte 0.
    const Case cases[] = {
        {[&] { return WriteSensorType(link, 3); }, 201, 20, {g[0], g[1], 'B', 3, 0}},
        {[&] { return WriteExcitationMode(link, 2); }, 201, 20, {g[0], g[1], 'A', 2, 0}},
        {[&] { return WriteVoltageExcitationMode(link); }, 201, 20, {g[0], g[1], 'A', 0, 0}},
        {[&] { return WriteAmplification(link, 5); }, 201, 20, {g[0], g[1], '@', 5, 0}},
        {[&] { return WriteExcitationCurrent(link, 71); }, 201, 20, {g[0], g[1], 'D', 0x47, 0xB8}},
        {[&] { return WriteExcitationCurrentCode2(link); }, 201, 20, {g[0], g[1], 'D', 0x02, 0xFD}},
        {[&] { return ReadSensorSetting(link, 'D'); }, 202, 5, {g[0], g[1], 'D', 0, 0}},
    };
    for (const Case& c : cases) {
        sent.clear();
        EXPECT_EQ(c.run(), 1);
        // This has to stop the test on failure, since the lines below index the first entry.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        EXPECT_EQ(sent[0].count, c.count);
        EXPECT_EQ(sent[0].first5, c.bytes);
    }
    // Bytes the writers do not name go out as zero, whatever the buffer held.
    EXPECT_EQ(host.request[5], 0);
    // Bytes 5 and 19 are the first and last of a 20-byte write that the five-byte snapshot does
    // not cover. They started as 0xEE, so a zero proves they were cleared.
    EXPECT_EQ(host.request[19], 0);
}

TEST_F(SensorWriters, HostFailureIsTheWritersOutcome) {
    // Replaces the fixture's handler, so nothing is added to the record here; a host result of 0
    // must reach the caller unchanged.
    host.onCommand = [](int, testing_support::FakeHost::Reply& reply) {
        reply.frame = {0};
        reply.result = 0;
        return true;
    };
    EXPECT_EQ(WriteAmplification(link, 1), 0);
}

// Maps the one-letter keys of the reply table to items. The key 'f' has no case of its own and
// reaches the excitation current through the default, as would a mistyped key.
page::CHartItem& Item(SensorItems& s, char which) {
    switch (which) {
    case 'a': return s.Amplification;
    case 'm': return s.ExcitationMode;
    case 'w': return s.WorkMode;
    case 'r': return s.ResponseTime;
    case 'c': return s.ExcitationCode;
    case '1': return s.Extra1;
    case '2': return s.Extra2;
    default: return s.ExcitationCurrent;
    }
}

// Reply forms: the bytes given as the reply's data, what each edition stores.
TEST(SensorDecoders, ReplyFormsByEdition) {
    struct Case {
        const char* what;
        Edition edition;
        int command;
        Bytes reply;
        // An empty list means the reply must leave the items unread.
        std::vector<std::pair<char, float>> stored;   // item (see Item) and value
    };
    // A write's reply repeats the two prefix bytes, so its letter is at index 2 and its value at
    // 3; a read's reply starts with the letter. In both the float begins four bytes after the
    // letter, most significant byte first: 3F C0 00 00 is 1.5.
    const Case cases[] = {
        {"201 echo stores the value", Edition::Base, 201, {0x4B, 0x56, 'B', 3, 0}, {{'w', 3}}},
        {"202 stores byte 1", Edition::Base, 202, {'@', 6}, {{'a', 6}}},
        {"202 'C' base: nothing", Edition::Base, 202, {'C', 85}, {}},
        {"202 'C' with response time", Edition::ResponseTime, 202, {'C', 85}, {{'r', 85}}},
        {"201 'C' float edition: nothing", Edition::CurrentFloat, 201, {0, 0, 'C', 85}, {}},
        {"202 'D' float edition", Edition::CurrentFloat, 202, {'D', 71, 0, 0, 0x3F, 0xC0, 0, 0},
         {{'c', 71}, {'f', 1.5f}}},
        {"201 'D' float edition", Edition::CurrentFloat, 201, {0, 0, 'D', 30, 0xE1, 0, 0x3F, 0x80, 0, 0},
         {{'c', 30}, {'f', 1.0f}}},
        {"201 'D' base ignores the float", Edition::Base, 201, {0, 0, 'D', 30, 0xE1, 0, 0x3F, 0x80, 0, 0},
         {{'c', 30}}},
        {"letter 0 base: nothing", Edition::Base, 202, {0, 1, 2}, {}},
        {"202 letter 0", Edition::ExtraLetter, 202, {0, 7, 9}, {{'1', 7}, {'2', 9}}},
        {"201 letter 0", Edition::ExtraLetter, 201, {0, 0, 0, 7, 9}, {{'1', 7}, {'2', 9}}},
        {"short 202 stores nothing", Edition::Base, 202, {'A'}, {}},
        {"unknown letter", Edition::Base, 201, {0, 0, 'Z', 1, 0}, {}},
    };
    for (const Case& c : cases) {
        // A new table and new items for each case, so an item counts as read only if this reply
        // stored it.
        page::CDeviceData data;
        SensorItems items;
        items.RegisterOn(data);
        // The lock is held over both the decoding and the checks, to the end of the case.
        const auto lock = data.Lock();
        if (c.command == 201) DecodeWriteReply(items, c.edition, page::ReplyData(c.reply));
        else DecodeReadReply(data, items, c.edition, page::ReplyData(c.reply));
        int read = 0;
        // Counting the read items catches a decoder that stores more than the case lists, which
        // looking up the listed items alone would miss. The casts give the braced list one element
        // type, as the loop needs.
        for (page::CHartItem* item : {static_cast<page::CHartItem*>(&items.Amplification),
                                      static_cast<page::CHartItem*>(&items.ExcitationMode),
                                      static_cast<page::CHartItem*>(&items.WorkMode),
                                      static_cast<page::CHartItem*>(&items.ResponseTime),
                                      static_cast<page::CHartItem*>(&items.ExcitationCode), &items.ExcitationCurrent,
                                      static_cast<page::CHartItem*>(&items.Extra1),
                                      static_cast<page::CHartItem*>(&items.Extra2)})
            read += item->IsNotRead() ? 0 : 1;
        EXPECT_EQ(read, static_cast<int>(c.stored.size())) << c.what;
        for (const auto& [which, value] : c.stored) {
            const page::CHartItem& item = Item(items, which);
            EXPECT_FALSE(item.IsNotRead()) << c.what;
            // Key 'f' is compared as a float, the other items through their integer value.
            EXPECT_FLOAT_EQ(which == 'f' ? item.GetFloat() : static_cast<float>(item.GetInteger()), value) << c.what;
        }
    }
}

// In a read reply that starts with 0xFF, bytes 1 and 3 become the two configuration codes; byte 2,
// here 0x22, goes to neither of them.
TEST(SensorDecoders, IdentificationReadFillsTheTablesCodes) {
    page::CDeviceData data;
    SensorItems items;
    const Bytes reply{0xFF, 0x11, 0x22, 0x33};
    const auto lock = data.Lock();
    DecodeReadReply(data, items, Edition::Base, page::ReplyData(reply));
    EXPECT_EQ(data.ConfigCodes[0].GetInteger(), 0x11);
    EXPECT_EQ(data.ConfigCodes[1].GetInteger(), 0x33);
}

}  // namespace sensor_config_test

namespace sensor_config_test {

using namespace sensorcfg;

// The 4917 front ends: the 3.3 mA scale, the 0.1 mA bands and their
// amplification texts, against the base rules they stand beside.
TEST(Sensor4917, CurrentsToCodes) {
    struct Case {
        std::uint8_t (*rule)(float);
        float mA;
        int code;
    };
    // ExcitationCode33 truncates mA x 255 / 3.3 and clamps: 1.955 gives 151, 9.0 gives 255, and
    // negative or NaN gives 0. Tr4917 uses the same step but answers 154 outside 0.1 to 2.0.
    // Gc4917 takes the code of the 0.1 mA band's lower end, so 1.49 gives 108, the code for 1.4,
    // and currents outside its bands give 39.
    const Case cases[] = {
        {ExcitationCode33, 0.66f, 51},        {ExcitationCode33, 1.955f, 151},   {ExcitationCode33, 3.3f, 255},
        {ExcitationCode33, 9.0f, 255},        {ExcitationCode33, -1.0f, 0},      {ExcitationCode33, std::nanf(""), 0},
        {Tr4917CodeForCurrent, 1.564f, 120},  {Tr4917CodeForCurrent, 1.0f, 77},  {Tr4917CodeForCurrent, 2.5f, 154},
        {Tr4917CodeForCurrent, 0.05f, 154},   {Tr4917CodeForCurrent, 0.1f, 7},   {Tr4917CodeForCurrent, 2.0f, 154},
        {Gc4917CodeForCurrent, 0.55f, 39},    {Gc4917CodeForCurrent, 0.6f, 46},  {Gc4917CodeForCurrent, 0.8f, 62},
        {Gc4917CodeForCurrent, 1.1f, 85},     {Gc4917CodeForCurrent, 1.49f, 108}, {Gc4917CodeForCurrent, 1.5f, 115},
        {Gc4917CodeForCurrent, 1.51f, 39},    {Gc4917CodeForCurrent, 0.3f, 39},  {Gc4917CodeForCurrent, std::nanf(""), 39},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule(c.mA), c.code) << c.mA;
}

// The display scale names 77 as exactly 1.0 mA, where the scale used by the sequences computes 77
// x 3.3 / 255 = 0.99647. Swapping the two would change what the user reads.
TEST(Sensor4917, CodesToCurrentsAndAmplificationTexts) {
    EXPECT_NEAR(ExcitationCurrentFromCode(139, FineScale()), 1.8f, 1e-6);
    EXPECT_NEAR(ExcitationCurrentFromCode(100, FineScale()), 1.2941f, 5e-5);
    EXPECT_NEAR(ExcitationCurrentFromCode(77, Gc4917DisplayScale()), 1.0f, 1e-6);
    EXPECT_NEAR(ExcitationCurrentFromCode(85, Gc4917DisplayScale()), 1.1f, 1e-6);
    EXPECT_NEAR(ExcitationCurrentFromCode(77, Gc4917Scale()), 0.99647f, 5e-5);   // the sequences' scale has no 77
    struct Case {
        std::string text;
        const char* expected;
    };
    // For a 4917GC bridge on constant current the range follows the current code: 2000 mV per mA
    // divided by the gain. Code 85 is 1.1 mA, so gain 32 gives 68.75, shown as 68.8, and code 39
    // (0.5 mA) at gain 1 gives 1000.0. The resistance chain has half that range: 62.5 at 1.0 mA
    // and gain 16.
    const Case cases[] = {
        {Tr4917AmplificationText(kResistanceChain, 2), "4 (±400mV)"},
        {Tr4917AmplificationText(kResistanceChain, 3), "Error(3)"},
        {Tr4917AmplificationText(kBridge, 7), "128 (±12.5mV)"},
        {Tr4917AmplificationText(kPt100FourWire, 8), "Error(8)"},
        {Gc4917AmplificationText(kBridge, kConstantCurrent, 3, 77), "8 (±250.0mV)"},
        {Gc4917AmplificationText(kBridge, kConstantCurrent, 0, 39), "1 (±1000.0mV)"},
        {Gc4917AmplificationText(kBridge, kConstantCurrent, 5, 85), "32 (±68.8mV)"},
        {Gc4917AmplificationText(kBridge, kConstantCurrent, 6, 77), "Error(6)"},
        {Gc4917AmplificationText(kBridge, kConstantVoltage, 5, 77), "32 (±31mV)"},
        {Gc4917AmplificationText(kResistanceChain, kConstantCurrent, 4, 77), "16 (±62.5mV)"},
        {Gc4917AmplificationText(kBridge, 1, -1, 77), "Error(-1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace sensor_config_test

namespace sensor_config_test {

// The response-time front end also takes the current code: on a constant-current bridge, code 36
// gives ±1650 mV at gain 1 and code 18 half of it, ±825 mV. The step-class texts depend on mode,
// excitation and gain alone, and the resistance chain's range is given in ohms.
TEST(SensorStepClass, AmplificationTextsByFrontEnd) {
    struct Case {
        std::string got;
        const char* text;
    };
    const Case cases[] = {
        {StepClassAmplificationText(kBridge, kConstantVoltage, 7), "128 (±35mV)"},
        {StepClassAmplificationText(kBridge, kConstantCurrent, 0), "1 (±825mV)"},
        {StepClassAmplificationText(kBridge, 1, 2), "4 (±410mV)"},
        {StepClassAmplificationText(kCeramicCapacitance, kConstantVoltage, 1), "2 (0~250 0mV)"},
        {StepClassAmplificationText(kCeramicCapacitance, kConstantVoltage, 3), "Error(3)"},
        {StepClassAmplificationText(kResistanceChain, kConstantCurrent, 2), "4 (0~2.5k ohm)"},
        {StepClassAmplificationText(kPt100FourWire, kConstantCurrent, 7), "128 (±12mV)"},
        {StepClassAmplificationText(kBridge, kConstantCurrent, 8), "Error(8)"},
        {ResponseTimeAmplificationText(kBridge, kConstantCurrent, 36, 0), "1 (±1650mV)"},
        {ResponseTimeAmplificationText(kBridge, kConstantCurrent, 18, 0), "1 (±825mV)"},
        {ResponseTimeAmplificationText(kBridge, kConstantVoltage, 36, 3), "8 (±625mV)"},
        {ResponseTimeAmplificationText(kCeramicCapacitance, kConstantVoltage, 0, 2), "4 (±1250mV)"},
        {ResponseTimeAmplificationText(kCeramicCapacitance, kConstantVoltage, 0, 3), "Error(3)"},
        {ResponseTimeAmplificationText(kResistanceChain, kConstantCurrent, 36, 0), "1 (0~10k ohm)"},
        {ResponseTimeAmplificationText(5, kConstantCurrent, 36, 7), "128 (±6mV)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.text);
}

}  // namespace sensor_config_test

namespace sensor_config_test {

// The manual pages' scales: the named currents first (where the plain
// formula would give one less: 0.1 mA on the second scale is 8, not 7),
// then the formula; outside the range the bound the scale names.
TEST(SensorManualScales, CurrentsToCodes) {
    struct Case {
        std::uint8_t (*rule)(double);
        double mA;
        std::uint8_t code;
    };
    // The step is 3.3 / 255 mA, truncated: 0.25 mA is 19.3 steps and gives 19. Currents below the
    // range take the upper bound too, not the lowest code: 0.05 gives 154 on the fine scale and 54
    // on the low-current one. NaN on the fine scale also ends at 154.
    const Case cases[] = {
        {sensorcfg::FineCodeForCurrent, 0.1, 8},      {sensorcfg::FineCodeForCurrent, 0.5, 38},
        {sensorcfg::FineCodeForCurrent, 1.8, 139},    {sensorcfg::FineCodeForCurrent, 2.0, 154},
        {sensorcfg::FineCodeForCurrent, 0.05, 154},   {sensorcfg::FineCodeForCurrent, 3.0, 154},
        {sensorcfg::FineCodeForCurrent, std::nan(""), 154},
        {sensorcfg::LowCurrentCodeForCurrent, 0.09, 7}, {sensorcfg::LowCurrentCodeForCurrent, 0.1, 7},
        {sensorcfg::LowCurrentCodeForCurrent, 0.25, 19}, {sensorcfg::LowCurrentCodeForCurrent, 0.3, 23},
        {sensorcfg::LowCurrentCodeForCurrent, 0.7, 54},  {sensorcfg::LowCurrentCodeForCurrent, 0.8, 54},
        {sensorcfg::LowCurrentCodeForCurrent, 0.05, 54},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule(c.mA), c.code) << c.mA;
    // The second scale's 0.1 mA point is what the older rule misses.
    EXPECT_EQ(sensorcfg::Tr4917CodeForCurrent(0.1f), 7);
}

}  // namespace sensor_config_test
