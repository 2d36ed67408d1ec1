/*
 * Checks the B711 simulator by sending requests through the frame path and comparing the replies
 * with the device state behind them. The fixture holds one device, and a table of write and read
 * pairs serves both the read-back test and the write protection test. Further tests cover
 * refusals, backup and restore, the genuineness reply, the sensor letters and the compensation
 * table. State lives in the device's records, so the order of requests within a test matters, and
 * a test that needs the starting values builds a new device. The menu source and the special
 * damping overrides are tested without a device.
 */
#include "sim/b711_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_data.h"
#include "common/shared_decoders.h"
#include "menu_source.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/genuineness.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"
#include "frame_path.h"
#include "sim/simulator.h"
#include "sim/linetrim_profiles.h"
#include "sim/monitor_variables.h"
#include "sim/snsrcfg_profile.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;

constexpr std::uint8_t kWriteProtected = 7;

// A 20-byte request of the maker's configuration write: guard prefix,
// sub-command, operands, then bytes a host buffer may still hold.
Bytes Request20(Bytes head) {
    // Fills up with 0xA5 so that a device storing more than the operands would show it. Zeros
    // could pass unnoticed, since they may equal what a record already holds. A head longer than
    // 20 bytes would be cut.
    head.resize(20, 0xA5);
    return head;
}

using Reply = FrameReply;

// Drives the device through the frame path: a long request frame to its
// address, the reply frame taken apart again.
class B711Device : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so no test sees the settings,
    // protection or backup another one left.
    B711Device() : device_(*FindProfile(b711::kProfileName), 0) {}

    Reply Send(std::uint8_t command, const Bytes& data = {}) {
        Reply r = SendThroughFrames(device_, command, data);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a Reply. The caller therefore still gets the invalid reply and has
        // to check the code and size itself before indexing.
        EXPECT_NE(r.responseCode, 0xFF) << "no valid reply to " << int(command);
        return r;
    }

    // Returns a copy, so a snapshot taken before some requests can be compared with one taken
    // after them.
    b711::Settings Settings() const { return b711::ReadSettings(device_.State()); }

    SimDevice device_;
};

// One write with the read that must show it. The expected bytes are sought at readAt in the read
// reply, which is how a single field of a longer record, such as the damping at offset 11 of
// command 15, is picked out.
struct ReadAfterWrite {
    const char* name;
    std::uint8_t writeCommand;
    Bytes writeData;
    std::size_t echoed;      // reply bytes that repeat the request
    std::uint8_t readCommand;
    Bytes readData;
    std::size_t readAt;      // where the written bytes appear in the read reply
    Bytes expected;
};

// The values have to differ from those a new device starts with, since the read-back test fails a
// row that changes nothing. The 201 rows repeat all 20 bytes in the reply, filler included, while
// the read returns the sub-code and its operands without the guard. For 'D' the code is followed
// by its complement: 36 ^ 0xFF is 219, and just the 36 is read back.
std::vector<ReadAfterWrite> ReadAfterWriteCases() {
    const Bytes g = Guard();
    return {
        {"range 35", 35, Cat(Cat({7}, Float(250.0f)), Float(-10.0f)), 9, 15, {}, 2,
         Cat(Cat({7}, Float(250.0f)), Float(-10.0f))},
        {"damping 34", 34, Float(2.5f), 4, 15, {}, 11, Float(2.5f)},
        {"unit 44", 44, {8}, 1, 15, {}, 2, {8}},
        {"transfer function 47", 47, {1}, 1, 15, {}, 1, {1}},
        {"write protection 169", 169, {1}, 1, 15, {}, 15, {1}},
        {"fault current 163", 163, {0}, 1, 162, {}, 0, {0}},
        {"display 165", 165, {1, 2, 4, 0}, 4, 164, {}, 0, {1, 2, 4, 0}},
        {"function flags 185", 185, Cat(g, {0x11, 0xEE}), 4, 184, {}, 0, {0x11}},
        {"config bytes 201/0", 201, Request20(Cat(g, {0, 0x55, 0x12})), 20, 202, Cat(g, {0, 0, 0}), 0,
         {0, 0x55, 0x12}},
        {"cut-off 201/10", 201, Request20(Cat(Cat(g, {10, 6, 0, 57}), Float(12.5f))), 20, 202, Cat(g, {10, 0, 0}), 0,
         Cat({10, 6, 0, 57}, Float(12.5f))},
        {"amplification 201/'@'", 201, Request20(Cat(g, {'@', 5, 0})), 20, 202, Cat(g, {'@', 0, 0}), 0, {'@', 5}},
        {"excitation mode 201/'A'", 201, Request20(Cat(g, {'A', 0, 0})), 20, 202, Cat(g, {'A', 0, 0}), 0, {'A', 0}},
        {"work mode 201/'B'", 201, Request20(Cat(g, {'B', 4, 0})), 20, 202, Cat(g, {'B', 0, 0}), 0, {'B', 4}},
        {"excitation current 201/'D'", 201, Request20(Cat(g, {'D', 36, 219})), 20, 202, Cat(g, {'D', 0, 0}), 0,
         {'D', 36}},
    };
}

TEST_F(B711Device, EveryWriteIsReadBack) {
    for (const ReadAfterWrite& c : ReadAfterWriteCases()) {
        SCOPED_TRACE(c.name);
        // A new device per row keeps the rows independent. Otherwise the row that switches write
        // protection on would make the rows after it fail with code 7.
        device_ = SimDevice(*FindProfile(b711::kProfileName), 0);
        const Reply before = Send(c.readCommand, c.readData);
        ASSERT_EQ(before.responseCode, 0);
        // Must hold before the iterators below are formed, as they would otherwise run past the
        // end of the reply.
        ASSERT_GE(before.data.size(), c.readAt + c.expected.size());
        // Proves that the row can fail: if the expected bytes were there before the write, reading
        // them afterwards would say nothing.
        EXPECT_NE(Bytes(before.data.begin() + static_cast<std::ptrdiff_t>(c.readAt),
                        before.data.begin() + static_cast<std::ptrdiff_t>(c.readAt + c.expected.size())),
                  c.expected);

        const Reply write = Send(c.writeCommand, c.writeData);
        ASSERT_EQ(write.responseCode, 0);
        // Compares the whole reply, so bytes beyond the echoed ones are an error too.
        EXPECT_EQ(write.data, Bytes(c.writeData.begin(), c.writeData.begin() + static_cast<std::ptrdiff_t>(c.echoed)));

        const Reply after = Send(c.readCommand, c.readData);
        ASSERT_EQ(after.responseCode, 0);
        ASSERT_GE(after.data.size(), c.readAt + c.expected.size());
        EXPECT_EQ(Bytes(after.data.begin() + static_cast<std::ptrdiff_t>(c.readAt),
                        after.data.begin() + static_cast<std::ptrdiff_t>(c.readAt + c.expected.size())),
                  c.expected);
    }
}

TEST_F(B711Device, ConfigurationWriteKeepsBytesItDoesNotCarry) {
    // The page sends 20 bytes of which only the operands are its own: the
    // rest must not leak into the records.
    Send(201, Request20(Cat(Guard(), {0, 0x55, 0x12})));
    // The request held 15 filler bytes after 0x12; the reply must end with the two operands.
    EXPECT_EQ(Send(202, Cat(Guard(), {0, 0, 0})).data, (Bytes{0, 0x55, 0x12}));
    Send(201, Request20(Cat(Guard(), {255})));
    // Sub-code 255 takes no operands. The write shows as a count of 1 in its own record.
    EXPECT_EQ(Record(device_.State(), b711::kTakeOverRecord)[0], 1);
    // Reading 255 yields a fixed identification and not what was written under that number, so the
    // 0xA5 filler must not appear here.
    EXPECT_EQ(Send(202, Cat(Guard(), {255, 0, 0})).data, (Bytes{255, 0x02, 0x00, 0x04}));
}

// Follows values from the device state through the reply frames into the host's page items. A
// disagreement about an offset or byte order between the simulator and the shared decoders shows
// up here, which neither side's own tests could reveal.
TEST_F(B711Device, RepliesDecodeIntoThePageItems) {
    b711::Settings s = Settings();
    s.rangeUnit = 7;
    s.upperRange = 16.0f;
    s.lowerRange = -1.0f;
    s.damping = 0.5f;
    s.transferFunction = 1;
    s.alarmCurrent = 0;
    s.display = {2, 1, 4, 0};
    s.configByte1 = 0x40;
    s.configByte2 = 0x12;
    // The settings go straight into the state, so a fault in a write command cannot disturb this
    // test of the decoding.
    b711::WriteSettings(device_.State(), s);

    page::CDeviceData data;
    page::SharedDecoderSet set;
    // Selects the decoders for the commands replayed below; they have to be installed before the
    // first OnReply.
    set.cmd162And163 = set.cmd164And165 = set.cmd169 = set.cmd202 = true;
    page::InstallSharedDecoders(data, set);
    // Command 202 comes twice, because its reply begins with the sub-code and the decoder has to
    // tell 0 from 255 by it.
    for (const auto& [command, request] : std::vector<std::pair<std::uint8_t, Bytes>>{
             {15, {}}, {162, {}}, {164, {}}, {202, Cat(Guard(), {0, 0, 0})}, {202, Cat(Guard(), {255, 0, 0})}})
        data.OnReply(command, Send(command, request).frame);

    EXPECT_EQ(data.RangeUnit.GetInteger(), 7);
    EXPECT_FLOAT_EQ(data.UpperRangeValue.GetFloat(), 16.0f);
    EXPECT_FLOAT_EQ(data.LowerRangeValue.GetFloat(), -1.0f);
    EXPECT_FLOAT_EQ(data.Damping.GetFloat(), 0.5f);
    EXPECT_EQ(data.TransferFunction.GetInteger(), 1);
    EXPECT_EQ(data.WriteProtect.GetInteger(), 0);
    EXPECT_EQ(data.AlarmDirection.GetInteger(), 0);
    EXPECT_EQ(data.DisplayLines[0].GetInteger(), 2);
    EXPECT_EQ(data.DisplayLines[1].GetInteger(), 1);
    EXPECT_EQ(data.DisplayLines[2].GetInteger(), 4);
    EXPECT_EQ(data.DisplayLines[3].GetInteger(), 0);
    EXPECT_EQ(data.ConfigFlags[0].GetInteger(), 0x40);
    EXPECT_EQ(data.ConfigFlags[1].GetInteger(), 0x12);
    // These two come from the reply to sub-code 255, whose bytes are 255, 0x02, 0x00, 0x04: the
    // codes are its second and fourth byte.
    EXPECT_EQ(data.ConfigCodes[0].GetInteger(), 0x02);
    EXPECT_EQ(data.ConfigCodes[1].GetInteger(), 0x04);

    // The reply to the write itself updates the item, without command 15 being read again.
    data.OnReply(169, Send(169, {1}).frame);
    EXPECT_EQ(data.WriteProtect.GetInteger(), 1);
}

TEST_F(B711Device, WriteProtectionRefusesEveryWriteButItsOwn) {
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    const b711::Settings before = Settings();
    for (const ReadAfterWrite& c : ReadAfterWriteCases()) {
        // Command 169 has to stay usable, or protection could not be switched off again.
        if (c.writeCommand == 169) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.writeCommand, c.writeData).responseCode, kWriteProtected);
    }
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    // No backup exists yet, which alone would give code 16. Getting 7 shows that protection is
    // checked before the special damping value is acted on.
    EXPECT_EQ(Send(34, Float(restore)).responseCode, kWriteProtected);
    EXPECT_EQ(Send(201, Request20(Cat(Guard(), {255}))).responseCode, kWriteProtected);
    const b711::Settings after = Settings();
    // A refusal code alone would not prove that nothing was stored, so settings touched by several
    // of the rows are compared as well.
    EXPECT_EQ(after.rangeUnit, before.rangeUnit);
    EXPECT_EQ(after.damping, before.damping);
    EXPECT_EQ(after.display, before.display);
    EXPECT_EQ(after.configByte2, before.configByte2);
    EXPECT_EQ(after.cutOffValue, before.cutOffValue);

    // Reads go on; switching protection off lets writes through again.
    EXPECT_EQ(Send(15).responseCode, 0);
    // Taking a backup leaves the settings as they are, and the device allows it under protection.
    EXPECT_EQ(Send(240, Guard()).responseCode, 0);
    ASSERT_EQ(Send(169, {0}).responseCode, 0);
    EXPECT_EQ(Send(44, {8}).responseCode, 0);
    EXPECT_EQ(Settings().rangeUnit, 8);
}

TEST_F(B711Device, RefusesMalformedRequests) {
    // Inverting all bits of the first byte makes it differ from the real guard whatever value is
    // configured.
    const Bytes wrongGuard{static_cast<std::uint8_t>(Guard()[0] ^ 0xFF), Guard()[1]};
    struct Bad {
        const char* name;
        std::uint8_t command;
        Bytes data;
        std::uint8_t responseCode;
    } cases[] = {
        {"short range", 35, {12, 0, 0}, 5},
        {"unknown unit 44", 44, {200}, 12},
        {"unknown unit 35", 35, Cat(Cat({99}, Float(1.0f)), Float(0.0f)), 12},
        {"185 without guard", 185, Cat(wrongGuard, {0x10, 0xEF}), 2},
        {"201 without guard", 201, Request20(Cat(wrongGuard, {0, 1, 2})), 2},
        {"202 without guard", 202, Cat(wrongGuard, {0, 0, 0}), 2},
        {"202 unknown selection", 202, Cat(Guard(), {99, 0, 0}), 2},   // 7 is the upper trim point
        {"201 unknown selection", 201, Request20(Cat(Guard(), {7})), 2},
        {"201 cut-off too short", 201, Cat(Guard(), {10, 6, 0}), 5},
        {"240 without guard", 240, wrongGuard, 2},
        {"169 bad value", 169, {2}, 2},
        {"253 short", 253, Cat(Guard(), {253}), 5},
    };
    const b711::Settings before = Settings();
    // Apart from the one fault named, a guard row is well formed: 0x10 and 0xEF are a valid
    // complement pair, so code 2 must come from the guard. Code 5 stands for too few bytes, such
    // as a cut-off write with three of its eight bytes, and code 12 for an unknown unit.
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.command, c.data).responseCode, c.responseCode);
    }
    // Both commands that carry a unit and the flags write were refused above, so their fields must
    // still hold the old values.
    EXPECT_EQ(Settings().rangeUnit, before.rangeUnit);
    EXPECT_EQ(Settings().functionFlags, before.functionFlags);
    EXPECT_EQ(Settings().writeProtect, 0);
    EXPECT_EQ(Send(99).responseCode, 64);   // not a command of the instrument
}

TEST_F(B711Device, BackupAndRestore) {
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    // No backup yet: the restore is refused and nothing changes.
    EXPECT_EQ(Send(34, Float(restore)).responseCode, 16);

    ASSERT_EQ(Send(240, Guard()).responseCode, 0);
    // A second backup right after the first succeeds as well and saves the same settings, as
    // nothing changed in between.
    EXPECT_EQ(Send(240, Guard()).data, Guard());
    const b711::Settings saved = Settings();
    // Changes the unit, the range, the damping and the display, so that the restore has something
    // to undo in each field compared below.
    Send(35, Cat(Cat({7}, Float(3.0f)), Float(1.0f)));
    Send(34, Float(8.0f));
    Send(165, {0, 0, 0, 0});
    // Makes sure the changes took effect; had they been refused, the comparison after the restore
    // would pass without any restore.
    ASSERT_EQ(Settings().damping, 8.0f);

    // Typed with decimals, the value still counts by its integer part.
    const Reply r = Send(34, Float(restore + 0.9f));
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, Float(saved.damping));   // the damping in force, not the command value
    const b711::Settings now = Settings();
    EXPECT_EQ(now.rangeUnit, saved.rangeUnit);
    EXPECT_EQ(now.upperRange, saved.upperRange);
    EXPECT_EQ(now.damping, saved.damping);
    EXPECT_EQ(now.display, saved.display);
}

// Two damping values act as commands: with the defaults, 9005.5 asks for revision 5 and 9007.5 for
// revision 7. The reply must carry the damping in force, since a host would otherwise show
// thousands of seconds as the setting.
TEST_F(B711Device, SpecialDampingSwitchesTheRevisionAndKeepsTheDamping) {
    const auto& s = korvane::GetImplementationSettings();
    const float damping = Settings().damping;
    for (const auto& [value, revision] : {std::pair{s.switchToHart5Damping, 5}, std::pair{s.switchToHart7Damping, 7}}) {
        SCOPED_TRACE(revision);
        const Reply r = Send(34, Float(value + 0.5f));
        ASSERT_EQ(r.responseCode, 0);
        EXPECT_EQ(r.data, Float(damping));
        // The switch is observed as a request noted in a record, not by talking to the device in
        // the other revision.
        EXPECT_EQ(Record(device_.State(), b711::kRequestedRevisionRecord)[0], revision);
        EXPECT_EQ(Settings().damping, damping);
    }
}

TEST_F(B711Device, GenuinenessHandshake) {
    // The challenge uses a fixed time instead of the clock, so the test does not depend on when it
    // runs.
    const hart::Challenge challenge = hart::BuildChallenge(korvane::GetImplementationSettings().guardPrefix,
                                                           b711::kDeviceId, {2026, 12, 16, 5, 30, 17});
    const Bytes request(challenge.begin(), challenge.end());
    const auto& signature = korvane::GetImplementationSettings().genuinenessSignature;
    // Each fault spoils one of the three parts and leaves the other two intact, so the flags also
    // prove that a check does not react to a fault elsewhere.
    struct Case {
        b711::GenuinenessFault fault;
        bool prefixOk, answerOk, signatureOk;
    } cases[] = {
        {b711::GenuinenessFault::None, true, true, true},
        {b711::GenuinenessFault::WrongPrefix, false, true, true},
        {b711::GenuinenessFault::WrongAnswer, true, false, true},
        {b711::GenuinenessFault::WrongSignature, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        b711::SetGenuinenessFault(device_.State(), c.fault);
        const Reply r = Send(253, request);
        // A faulty device still answers with success; the fault lies in the data, and the host has
        // to find it by checking the parts.
        ASSERT_EQ(r.responseCode, 0);
        // Guards the fixed offsets below: the prefix is at 0 to 2, the answer starts at 3 and the
        // signature at 17.
        ASSERT_EQ(r.data.size(), hart::kGenuinenessReplySize);
        EXPECT_EQ(std::equal(r.data.begin(), r.data.begin() + 3, challenge.begin()), c.prefixOk);
        const auto answer = std::span<const std::uint8_t>(r.data).subspan<3, hart::kAnswerSize>();
        // The check returns 0 for a matching answer, hence the comparison with 0 before it is held
        // against answerOk.
        EXPECT_EQ(hart::CheckGenuinenessAnswer(challenge, answer) == 0, c.answerOk);
        EXPECT_EQ(std::equal(signature.begin(), signature.end(), r.data.begin() + 17), c.signatureOk);
    }
}

// Sub-code 66 ('B') is one byte however it is reached: the sensor front
// end's work mode, the sensor type the monitor pages read and, on the
// 15-point firmware, the line's input kind.
TEST(B711SensorLetters, WorkModeSensorTypeAndInputKindAreOneByte) {
    const Bytes g = Guard();
    for (const std::string_view name : {b711::kProfileName, std::string_view("b711r62")}) {
        SCOPED_TRACE(std::string(name));
        const DeviceProfile* profile = FindProfile(name);
        ASSERT_NE(profile, nullptr);
        SimDevice device(*profile, 0);
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {'B', 0, 0})).data, (Bytes{'B', 0}));
        EXPECT_EQ(SendThroughFrames(device, 201, Request20(Cat(g, {'B', 3, 0}))).responseCode, 0);
        // The 3 written by command must appear in the front end's settings and in both records.
        // Separate copies would let one of them keep the old value.
        EXPECT_EQ(snsrcfg::Settings(device.State()).workMode, 3);
        const auto sensorType = Record(device.State(), monitor::kSensorTypeRecord);
        const auto inputKind = Record(device.State(), linetrim::kInputKindRecord);
        EXPECT_EQ(Bytes(sensorType.begin(), sensorType.end()), (Bytes{3}));
        EXPECT_EQ(Bytes(inputKind.begin(), inputKind.end()), (Bytes{3}));
        // Now the other direction: a change made in the state, here to 2, must be what the command
        // reads. The settings are read first so that the other fields are written back unchanged.
        snsrcfg::SensorSettings settings = snsrcfg::Settings(device.State());
        settings.workMode = 2;
        snsrcfg::SetSettings(device.State(), settings);
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {'B', 0, 0})).data, (Bytes{'B', 2}));
    }
}

TEST(B711SensorLetters, StartOnTheTwoMilliampScaleAndRefuseAWrongComplement) {
    const Bytes g = Guard();
    SimDevice device(*FindProfile(b711::kProfileName), 0);
    EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {'D', 0, 0})).data, (Bytes{'D', 72}));
    // Ties the starting code to its current: 72 corresponds to 2.0 mA on the scale the device
    // starts with.
    EXPECT_DOUBLE_EQ(snsrcfg::ExcitationMilliamps(device.State(), 72), 2.0);
    // The complement of 36 is 219, so a 0 in its place must be refused, and the code in force
    // stays 72.
    const FrameReply refused = SendThroughFrames(device, 201, Request20(Cat(g, {'D', 36, 0})));
    EXPECT_EQ(refused.responseCode, 2);
    EXPECT_EQ(snsrcfg::Settings(device.State()).excitationCode, 72);
    // A letter without the guard prefix is not the front end's: the
    // configuration read refuses it as before.
    EXPECT_NE(SendThroughFrames(device, 202, Bytes{0, 0, '@', 0, 0}).responseCode, 0);
}

// The compensation table of the B711 line: up to 11 temperature points, the
// sensor pressures of each in two chunks.
TEST(B711CompensationTable, ElevenTemperaturePointsInTwoChunks) {
    const Bytes g = Guard();
    for (const std::string_view name : {b711::kProfileName, std::string_view("b711r11")}) {
        SCOPED_TRACE(std::string(name));
        SimDevice device(*FindProfile(name), 0);
        // Point index 10 is the eleventh, the highest allowed. After the guard come the sub-code,
        // the index, a zero and two groups of a 0x80 byte with a float, 15 bytes in all before the
        // filler.
        const Bytes point = Cat(Cat(Cat(g, {11, 10, 0}), Cat({0x80}, Float(1250.0f))), Cat({0x80}, Float(80.0f)));
        ASSERT_EQ(SendThroughFrames(device, 201, Request20(point)).responseCode, 0);
        const FrameReply read = SendThroughFrames(device, 202, Cat(g, {11, 10, 0}));
        ASSERT_EQ(read.responseCode, 0);
        ASSERT_GE(read.data.size(), 13u);
        // The reply leaves out the two guard bytes, so the floats that stood at 6 and 11 in the
        // request are at 4 and 9 here.
        EXPECT_EQ(Bytes(read.data.begin() + 4, read.data.begin() + 8), Float(1250.0f));
        EXPECT_EQ(Bytes(read.data.begin() + 9, read.data.begin() + 13), Float(80.0f));
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {13, 10, 1})).responseCode, 0);
        // Indexes count from 0, so 11 would be a twelfth point. For sub-code 13 the last byte is
        // the chunk, where 0 and 1 exist and 2 does not.
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {11, 11, 0})).responseCode, 2);
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {13, 0, 2})).responseCode, 2) << "two chunks of pressures";
        EXPECT_EQ(SendThroughFrames(device, 202, Cat(g, {1, 0, 0})).responseCode, 0);
    }
}

TEST(B711Simulator, TestsSetAndReadTheStateBetweenRequests) {
    Simulator simulator;
    const std::size_t index = simulator.AddDevice(*FindProfile(b711::kProfileName), 0);
    // The callback edits the state in place. Reading the settings, changing two fields and writing
    // them back keeps the rest as it was.
    ASSERT_TRUE(simulator.ModifyState(index, [](DeviceState& s) {
        b711::Settings settings = b711::ReadSettings(s);
        settings.writeProtect = 1;
        settings.cutOffValue = 20.0f;
        b711::WriteSettings(s, settings);
    }));
    const b711::Settings read = b711::ReadSettings(simulator.StateOf(index));
    EXPECT_EQ(read.writeProtect, 1);
    EXPECT_EQ(read.cutOffValue, 20.0f);
    EXPECT_EQ(simulator.StateOf(index).identity.deviceType, b711::kDeviceType);
    // One device was added, so index + 1 names none: the call reports false instead of reaching
    // past the list.
    EXPECT_FALSE(simulator.ModifyState(index + 1, [](DeviceState&) {}));
}

// Fixed width matters for the menu key, as its fields are joined without separators: dropping a
// leading zero would shift the digits after it and name another file.
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

TEST(B711Menu, SourceBuildsAndNamesTheBasicSettingsPage) {
    // The host looks for the menu by the device key of the identity.
    const std::string key = Hex(b711::kManufacturer, 4) + Hex(b711::kDeviceType, 4) +
                            Hex(b711::kIdentification[2], 2) + Hex(b711::kSoftwareRevision, 2);
    std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
    ASSERT_TRUE(in) << key;
    std::stringstream text;
    text << in.rdbuf();
    const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
    ASSERT_EQ(source.error, "");
    // Encodes the parsed source and parses the result with the same scramble table, so the page is
    // looked for in what a host would load and not just in the source text.
    const korvane::MenuEncodeResult encoded =
        korvane::EncodeMenuFile(source.menu, korvane::GetImplementationSettings().menuScrambleTable);
    ASSERT_EQ(encoded.error, "");
    const korvane::MenuParseResult back =
        korvane::ParseMenuFile(encoded.bytes, korvane::GetImplementationSettings().menuScrambleTable);
    ASSERT_EQ(back.status, korvane::MenuFileStatus::Ok);
    int found = 0;
    for (const auto& group : back.menu.groups)
        for (const auto& page : group.pages) found += page.library == "BasicSetPage04.dll";
    // Exactly one page may name the library; a menu that lost it in encoding gives 0, a doubled
    // entry 2.
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// A refused override leaves the default in place and is not counted in applied. The refused rows
// give 999, which is below the range, 9100.5, which is not whole, and 9007 for HART 5, which HART
// 7 already uses. Two equal values would leave the device unable to tell the commands apart.
// Hexadecimal is accepted: 0x4E25 is 20005.
TEST(SpecialDampingSettings, OverridesAreWholeDistinctNumbersInRange) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        float restore, hart7, hart5;
        int applied;
    } cases[] = {
        {"defaults", {}, 9001.0f, 9007.0f, 9005.0f, 0},
        {"all three", {{"SPECIAL_DAMPING_RESTORE", "20001"}, {"SPECIAL_DAMPING_HART7", "20007"},
                       {"SPECIAL_DAMPING_HART5", "0x4E25"}}, 20001.0f, 20007.0f, 20005.0f, 3},
        {"below range", {{"SPECIAL_DAMPING_RESTORE", "999"}}, 9001.0f, 9007.0f, 9005.0f, 0},
        {"not whole", {{"SPECIAL_DAMPING_HART7", "9100.5"}}, 9001.0f, 9007.0f, 9005.0f, 0},
        {"same as another", {{"SPECIAL_DAMPING_HART5", "9007"}}, 9001.0f, 9007.0f, 9005.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the defaults and not from the settings in use, so neither the environment
        // nor an earlier row has a say.
        korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
        // A key the row does not list must come back as nullopt, meaning not set; an empty string
        // would be a value to be judged.
        const int applied = korvane::ApplyImplementationOverrides(s, [&c](const char* key) -> std::optional<std::string> {
            const auto it = c.keys.find(key);
            if (it == c.keys.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(s.restoreBackupDamping, c.restore);
        EXPECT_EQ(s.switchToHart7Damping, c.hart7);
        EXPECT_EQ(s.switchToHart5Damping, c.hart5);
    }
}

}  // namespace
}  // namespace sim
