// Connecting to simulated instruments over a pseudo-terminal: another maker's
// HART 5 instrument and the maker's HART 7 instrument; refusals and failures.
#include <cstring>

#include "device/device_key.h"
#include "host_fixture.h"

namespace pagehost_test {
namespace {

// Runs ConnectDevice against simulated instruments and reads the outcome from several sides: the
// requests the simulator recorded, the identity kept by the host, the events the probe plugin
// logged, and the boxes and messages sent to the shell.
class ConnectTest : public HostFixture {
protected:
    // The menus written by the tests name Probe.dll, so the probe has to be in the folder before a
    // test body connects.
    void SetUp() override { folder_.AddProbe("Probe"); }
    // Picks the logged events with one code and keeps their order. The log is shared through
    // ProbeLog::Instance(), so a test that connects more than once clears it in between.
    std::vector<ProbeEvent> EventsOf(int code) {
        std::vector<ProbeEvent> out;
        for (const ProbeEvent& e : ProbeLog::Instance().Events())
            if (e.code == code) out.push_back(e);
        return out;
    }
};

TEST_F(ConnectTest, AnotherMakersHart5InstrumentIsNotAskedForItsIdentification) {
    StartSim("generic", 3);
    // The menu in use here is the one named with twelve zeros, not one named after the device key
    // 0026000B0002 checked below.
    folder_.WriteMenu("000000000000B.men", {{"G", {"Probe.dll"}}});
    ASSERT_EQ(connector_.ConnectDevice(3), 1);

    const auto requests = SimRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].frame.longFrame);
    // Short frame address: 0x80 | 3, the polling address passed to ConnectDevice.
    EXPECT_EQ(requests[0].frame.address.at(0), 0x83);
    EXPECT_EQ(requests[0].frame.command, 0);

    const korvane::HartIdentity id = identity_.Snapshot();
    EXPECT_EQ(id.manufacturer, 0x26);
    EXPECT_EQ(id.hartRevision, 5);
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(korvane::MakeDeviceKey(id), "0026000B0002");
    EXPECT_EQ(comm_.LongAddress(), sim_.LongAddressOf(0));

    const auto identity = EventsOf(plugin::DFC_DEVICE_IDENTITY);
    ASSERT_EQ(identity.size(), 1u);
    std::int32_t address = 0;
    // The event's input starts with the polling address as a 32-bit integer in the host's byte
    // order; memcpy reads it without relying on the buffer's alignment.
    std::memcpy(&address, identity[0].in.data(), 4);
    EXPECT_EQ(address, 3);
    // A HART 5 identity record has 15 bytes and the HART 7 one in the next test 24; byte 4 holds
    // the HART revision in both.
    ASSERT_EQ(identity[0].out.size(), 15u);
    EXPECT_EQ(identity[0].out[4], 5);
    EXPECT_EQ(identity[0].out[12], 0);

    // Progress: range 2, two steps (command 0, tree), then finished.
    const korvane::ProgressBar progress = shell_.Progress();
    EXPECT_EQ(progress.Range(), 2);
    EXPECT_EQ(progress.Position(), 0);
    EXPECT_EQ(shell_.Pauses(), std::vector<int>{50});
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(ConnectTest, TheMakersHart7InstrumentIsIdentifiedAndGetsItsOwnMenu) {
    StartSim("maker7", 0);
    // Here the menu is named after the instrument: its device key 5C3DE2010505 followed by B.
    folder_.WriteMenu("5C3DE2010505B.men", {{"G", {"Probe.dll"}}});
    ASSERT_EQ(connector_.ConnectDevice(0), 1);

    const auto requests = SimRequests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].frame.command, 202);
    EXPECT_TRUE(requests[1].frame.longFrame);
    // The expected data comes from the implementation settings, so the test follows them if the
    // identification request changes.
    const auto& expected = korvane::GetImplementationSettings().identificationRequest;
    EXPECT_EQ(requests[1].frame.data, Bytes(expected.begin(), expected.end()));
    const auto address = sim_.LongAddressOf(0);
    EXPECT_EQ(requests[1].frame.address.at(4), address[4]);

    const korvane::HartIdentity id = identity_.Snapshot();
    EXPECT_EQ(id.manufacturer, 0x5C3D);
    EXPECT_EQ(id.deviceType, 0xE201);
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{0x02, 0x00, 0x05}));

    const auto info = EventsOf(plugin::DFC_DEVICE_INFO);
    ASSERT_EQ(info.size(), 1u);
    plugin::DeviceInfo record{};
    std::memcpy(&record, info[0].out.data(), sizeof record);
    EXPECT_EQ(record.manufacturer, 0x5C3D);
    EXPECT_EQ(record.identification1, 0x02);
    EXPECT_EQ(record.identification3, 0x05);

    const auto identity = EventsOf(plugin::DFC_DEVICE_IDENTITY);
    ASSERT_EQ(identity.size(), 1u);
    ASSERT_EQ(identity[0].outLen, 24);
    EXPECT_EQ(identity[0].out[4], 7);
    // The manufacturer 0x5C3D lies high byte first at 16 and 17, and the three identification
    // bytes close the record at 21 to 23.
    EXPECT_EQ(identity[0].out[16], 0x5C);
    EXPECT_EQ(identity[0].out[17], 0x3D);
    EXPECT_EQ(Bytes(identity[0].out.begin() + 21, identity[0].out.end()), (Bytes{0x02, 0x00, 0x05}));
    EXPECT_EQ(shell_.Progress().Range(), 2);
    EXPECT_TRUE(shell_.Boxes().empty());
}

TEST_F(ConnectTest, ABusyHostRefusesToConnect) {
    StartSim("generic");
    busy_.SetBusy();
    EXPECT_EQ(connector_.ConnectDevice(0), 0);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"note/note_program_is_runing"});
    // The refusal comes before anything is sent: the simulator has seen no request.
    EXPECT_TRUE(sim_.Requests().empty());
    busy_.SetIdle();
}

TEST_F(ConnectTest, AClosedPortRefusesToConnect) {
    // StartSim is not called, so there is no open port for ConnectDevice to use.
    EXPECT_EQ(connector_.ConnectDevice(0), 0);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_set_com"});
}

// The box says why command 0 failed, read whole in the shipped dictionary's
// two languages: the instrument stayed silent, its reply came garbled, or it
// answered and refused the command.
TEST_F(ConnectTest, TheConnectFailureBoxSaysWhyCommandZeroFailed) {
    // The advice that opens the box in each case. It ends with a line break, and the cause of the
    // failure follows on the next line.
    constexpr const char* kChinese = "无法连接变送器，请检查接线、回路电源和轮询地址。\n";
    constexpr const char* kEnglish =
        "Cannot connect to the transmitter. Check the wiring, the loop power and the polling address.\n";
    struct Case {
        const char* name;
        sim::Fault fault;
        const char* language;
        std::string box;
    };
    // Three causes in two languages. The garbled text names the link error in brackets, while the
    // refusal gives both a description and the raw response code 64.
    const Case cases[] = {
        {"silent", {sim::FaultKind::NoAnswer}, "CN", std::string(kChinese) + "仪表没有应答命令0。"},
        {"silent", {sim::FaultKind::NoAnswer}, "EN", std::string(kEnglish) + "The instrument did not answer command 0."},
        {"garbled", {sim::FaultKind::BadCheck}, "CN", std::string(kChinese) + "命令0的应答有误（应答校验和错误）。"},
        {"garbled", {sim::FaultKind::BadCheck}, "EN",
         std::string(kEnglish) + "The reply to command 0 was garbled (Checksum error in the reply)."},
        {"refusing", {sim::FaultKind::ResponseCode, 64}, "CN",
         std::string(kChinese) + "仪表拒绝了命令0：设备不支持该命令（响应码64）。"},
        {"refusing", {sim::FaultKind::ResponseCode, 64}, "EN",
         std::string(kEnglish) + "The instrument refused command 0: Command not implemented (response code 64)."},
    };
    StartSim("generic");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        // The dictionary is changed before connecting because the box text is built during
        // ConnectDevice. Clearing the shell drops the previous case's box, without which the count
        // of one would fail from the second case on.
        LoadRuntimeDictionary(c.language);
        shell_.Clear();
        sim_.SetFault(0, 0, c.fault);
        EXPECT_EQ(connector_.ConnectDevice(0), 0);
        const std::vector<korvane::HostMessageBox> boxes = shell_.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, std::string(c.language) == "CN" ? "错误" : "Error");
        EXPECT_EQ(boxes[0].text, c.box);
        // After the box the host must be back at its start: the last pane message resets the tree
        // and the last view message shows the home view.
        EXPECT_EQ(shell_.Only('P').back(), (ShellMessage{'P', korvane::kMsgPaneCommand, korvane::kPaneResetTree}));
        EXPECT_EQ(shell_.Only('V').back(), (ShellMessage{'V', korvane::kMsgViewCommand, korvane::kViewShowHome}));
        EXPECT_FALSE(busy_.IsBusy());
        EXPECT_FALSE(connector_.IsConnected());
    }
}

TEST_F(ConnectTest, AFailedIdentificationEndsTheConnectWithoutAMessage) {
    StartSim("maker7");
    folder_.WriteMenu("5C3DE2010505B.men", {{"G", {"Probe.dll"}}});
    // Command 0 still succeeds and only command 202 is refused, with response code 6. The menu is
    // in place, so a missing menu cannot explain why the probe saw no events.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 6});
    EXPECT_EQ(connector_.ConnectDevice(0), 0);
    EXPECT_TRUE(shell_.Boxes().empty());
    EXPECT_TRUE(ProbeLog::Instance().Events().empty());
}

TEST_F(ConnectTest, AFailedReconnectDoesNotKeepTheConnectedMark) {
    StartSim("generic");
    folder_.WriteMenu("000000000000B.men", {{"G", {"Probe.dll"}}});
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    ASSERT_TRUE(connector_.IsConnected());
    sim_.SetFault(0, 0, sim::Fault{sim::FaultKind::NoAnswer});
    // Cleared after the successful connect, so the trace holds only what the failed attempt
    // causes: a single probe event. The page table must also end up with no groups.
    ProbeLog::Instance().Clear();
    EXPECT_EQ(connector_.ConnectDevice(0), 0);
    EXPECT_FALSE(connector_.IsConnected());
    EXPECT_EQ(ProbeLog::Instance().Trace(), std::vector<std::string>{"Probe:135"});
    EXPECT_EQ(pages_.Table().groupCount, 0);
}

// A command-0 reply is an identity only when it holds the whole layout its
// revision byte names (HART 5: 12 data bytes, HART 7: 22); a shorter one is
// refused as a broken reply, never filled up with zeros into an instrument
// of no maker.  Each case is an instrument at its own polling address whose
// command-0 reply is cut to, or lengthened with zero bytes to, `size`.
TEST_F(ConnectTest, ACommandZeroReplyShorterThanItsLayoutIsRefused) {
    struct Case {
        const char* profile;
        std::size_t size;
        bool connects;
    };
    const Case cases[] = {
        {"generic", 4, false},   // not even the revision byte
        {"generic", 11, false},  // HART 5 without the device number's last byte
        {"generic", 12, true},   {"generic", 13, true},
        {"maker7", 12, false},   // HART 7 cut to the HART 5 layout
        {"maker7", 21, false},   // HART 7 without the profile byte
        {"maker7", 22, true},    {"maker7", 24, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A copy, so the changed command 0 reply stays with this instrument and the profile found
        // by name is not altered.
        sim::DeviceProfile profile = *sim::FindProfile(cases[i].profile);
        Bytes data = sim::Command0Data(profile.identity);
        // Cuts the data or pads it with zeros; the simulator still frames it as a regular reply,
        // so only its length is at issue.
        data.resize(cases[i].size, 0);
        profile.commands[0] = sim::CommandEntry{data, {}};
        sim_.AddDevice(profile, static_cast<std::uint8_t>(i));
    }
    // The instruments were added by hand with the case index as polling address, so the simulator
    // is started and the port opened here instead of through StartSim.
    ASSERT_TRUE(sim_.Start()) << sim_.Error();
    ASSERT_TRUE(comm_.OpenDevice(sim_.SlavePath(), "COM1"));
    folder_.WriteMenu("000000000000B.men", {{"G", {"Probe.dll"}}});
    folder_.WriteMenu("5C3DE2010505B.men", {{"G", {"Probe.dll"}}});

    // The cases share one host. The fifth, refused at 12 bytes, comes right after a successful
    // connect, so its zero identity shows that the earlier instrument's values are gone and not
    // merely that none were ever set.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.profile) + ", " + std::to_string(c.size) + " data bytes");
        // The shell, the probe log and the recorded requests are emptied so that the exact counts
        // below apply to this case alone.
        shell_.Clear();
        ProbeLog::Instance().Clear();
        sim_.ClearRequests();
        const int address = static_cast<int>(i);
        EXPECT_EQ(connector_.ConnectDevice(address), c.connects ? 1 : 0);
        EXPECT_EQ(connector_.IsConnected(), c.connects);
        const korvane::HartIdentity id = identity_.Snapshot();
        if (c.connects) {
            EXPECT_TRUE(shell_.Boxes().empty());
            // Surplus bytes do not change the identity: 13 bytes give the same key as 12, and 24
            // the same as 22.
            EXPECT_EQ(korvane::MakeDeviceKey(id),
                      std::string(c.profile) == "maker7" ? "5C3DE2010505" : "0026000B0002");
            EXPECT_EQ(EventsOf(plugin::DFC_DEVICE_IDENTITY).size(), 1u);
            continue;
        }
        EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_connect_transmitter"});
        // The connect reports the short layout with the same error the receiver uses for a byte
        // count that is too large.
        EXPECT_EQ(comm_.LastError(), static_cast<std::uint8_t>(hart::HartLinkError::DataLength));
        // Nothing of the broken reply is taken: no maker, no revision, no
        // identification asked for, no driver, no identity at any page.
        EXPECT_EQ(id.manufacturer, 0);
        EXPECT_EQ(id.hartRevision, 0);
        EXPECT_EQ(id.uniqueId[4], 0);
        // Exactly one request: for the HART 7 profile this shows that command 202 did not follow
        // the refused reply.
        const auto requests = SimRequests(1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].frame.command, 0);
        EXPECT_EQ(pages_.Table().groupCount, 0);
        EXPECT_TRUE(EventsOf(plugin::DFC_DEVICE_IDENTITY).empty());
        EXPECT_EQ(shell_.Only('V').back(), (ShellMessage{'V', korvane::kMsgViewCommand, korvane::kViewShowHome}));
    }
}

}  // namespace
}  // namespace pagehost_test
