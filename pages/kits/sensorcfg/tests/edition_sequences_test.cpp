// The editions' sequences against a stand-in host that answers every
// command and leaves the measured values as the table holds them: the
// commands in order, the waits each sequence asks the link for (recorded,
// never slept) and its boxes.  The sequences' frames against the simulated
// instruments are the page tests'; this is where the waits are seen.
#include "sensorcfg/sequences.h"

#include "fake_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace edition_sequences_test {

using namespace sensorcfg;

void StoreFloat(page::CHartItem& item, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                                   static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    item.StoreFloat(bytes);
}

struct WaitCase {
    const char* what;
    std::function<int(const SequenceContext&)> run;
    float signal, count;   // device variables 4 and 5 throughout
    std::vector<int> commands;
    std::vector<int> waits;
    std::vector<std::string> boxes;
};

TEST(EditionSequences, CommandsWaitsAndBoxes) {
    const std::vector<WaitCase> cases = {
        // Equal signals at both currents: the scaled current of the pair,
        // each current write read back, three seconds after the second
        // point and after the chosen current.
        {"T4 constant current", [](const SequenceContext& c) {
             ConstantCurrentRun run;
             return ConfigureConstantCurrentT4(run, c);
         },
         500, 8388608 + 500000,
         {201, 201, 201, 201, 202, 33, 201, 202, 33, 201, 202, 33, 201, 33},
         {1000, 3000, 3000, 1000},
         {"note_auto_config_const_curr", "note_apply_high_pres", "note_snsr_config_succeed"}},
        // The 'D' item unread counts as code 0: 29 is written.
        {"T4 constant voltage", ConfigureConstantVoltageT4, 500, 8388608 + 500000,
         {201, 201, 201, 33, 201, 33, 202, 201}, {1000, 1000},
         {"note_auto_config_const_volt", "note_apply_high_pres", "note_snsr_config_succeed"}},
        {"T4 constant voltage, first count beyond the wide window", ConfigureConstantVoltageT4, 500, 0xF40001,
         {201, 201, 201, 33}, {1000}, {"note_auto_config_const_volt", "note_apply_high_pres", "err0293"}},
        // Equal signals at 1.0 and 0.5 mA: saturated, and no lower pair to try.
        {"4917GC constant current", [](const SequenceContext& c) {
             ConstantCurrentRun run;
             return ConfigureConstantCurrentGc4917(run, c);
         },
         500, 8388608 + 500000, {201, 201, 201, 201, 33, 201, 33}, {1000, 1000},
         {"note_auto_config_const_curr", "note_apply_high_pres", "err0293"}},
        {"4917GC constant voltage", ConfigureConstantVoltageGc4917, 500, 8388608 + 500000,
         {201, 201, 201, 33, 201, 33}, {1000, 1000},
         {"note_auto_config_const_volt", "note_apply_high_pres", "note_snsr_config_succeed"}},
        {"T4 flap below 50 ohm sends nothing", [](const SequenceContext& c) { return ConfigureMagneticFlapT4(c, 49.5f); },
         0, 0, {}, {}, {"err_total_resis_small50"}},
        // The step-class bridge: a second each before the resistance, the
        // signal and the re-measure; a 3000 ohm bridge (half measured).
        {"step-class bridge", [](const SequenceContext& c) { return ConfigureBridgeStepped(c, {false}); }, 1500,
         8388608 + 200000, {201, 201, 201, 33, 201, 201, 201, 33, 33, 201, 33}, {1000, 1000, 1000},
         {"note_auto_config_const_curr", "note_apply_high_pres", "note_snsr_config_succeed"}},
        // The later front end measures the whole bridge; above 6000 ohm is refused.
        {"response-time bridge of 6100 ohm", [](const SequenceContext& c) { return ConfigureBridgeStepped(c, {true}); },
         6100, 8388608 + 200000, {201, 201, 201, 201, 33, 201, 201, 201, 33, 33, 201, 33}, {1000, 1000, 1000},
         {"note_auto_config_const_curr", "note_apply_high_pres", "bridge_resis_is_large"}},
        {"step-class voltage bridge", [](const SequenceContext& c) { return ConfigureConstantVoltageStepped(c, {false}); },
         500, 8388608 + 500000, {201, 201, 201, 33, 201, 33, 202, 201}, {1000, 1000},
         {"note_auto_config_const_volt", "note_apply_high_pres", "note_snsr_config_succeed"}},
        {"step-class flap above 10000 ohm sends nothing",
         [](const SequenceContext& c) { return ConfigureMagneticFlapStepped(c, {false}, 10000.5f); }, 0, 0, {}, {},
         {"err_total_resis_large10k"}},
        {"step-class flap of 150 ohm", [](const SequenceContext& c) { return ConfigureMagneticFlapStepped(c, {true}, 150); },
         0, 0, {201, 201, 201, 201, 201, 44, 14, 15, 128, 33}, {},
         {"note_auto_config_magn_flap", "note_snsr_config_succeed"}},
        {"T4 flap above 10000 ohm sends nothing",
         [](const SequenceContext& c) { return ConfigureMagneticFlapT4(c, 10000.5f); }, 0, 0, {}, {},
         {"err_total_resis_large10k"}},
    };
    for (const WaitCase& w : cases) {
        testing_support::FakeHost host;
        page::CDeviceData data{page::DecoderOptions{.cmd33 = page::Cmd33Form::Full}};
        SensorItems items;
        items.RegisterOn(data);
        page::HostLink link{&data};
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};   // the link's own pauses (progress held full)
        link.SetHooks(hooks);
        std::vector<int> commands;
        host.onCommand = [&commands](int command, testing_support::FakeHost::Reply& reply) {
            commands.push_back(command);
            reply.frame = {0};   // nothing decoded: the table keeps its values
            reply.result = 1;
            return true;
        };
        {
            const auto lock = data.Lock();
            StoreFloat(data.DeviceVariableValue[1], w.signal);
            StoreFloat(data.DeviceVariableValue[2], w.count);
        }
        std::vector<int> waits;
        std::vector<std::string> boxes;
        const SequenceContext c{link, data, items,
                                [&boxes](std::string_view key, std::string_view, unsigned) {
                                    boxes.emplace_back(key);
                                    return kIdYes;
                                },
                                [&waits](int ms) { waits.push_back(ms); }};
        w.run(c);
        EXPECT_EQ(commands, w.commands) << w.what;
        EXPECT_EQ(waits, w.waits) << w.what;
        EXPECT_EQ(boxes, w.boxes) << w.what;
    }
}

// The step-class gain rules at their edges.
TEST(StepClassGains, HeadroomVoltageHeadroomAndChain) {
    // 8388607 / (1.2 x distance) truncated: 2 up to a distance of 3495252.
    EXPECT_EQ(HeadroomGain(8388608), 0);
    EXPECT_EQ(HeadroomGain(8388608 + 3495252), 1);
    EXPECT_EQ(HeadroomGain(8388608 - 3495252), 1);
    EXPECT_EQ(HeadroomGain(8388608 + 3495253), 0);
    EXPECT_EQ(HeadroomGain(8388608 + 54613), 7);
    EXPECT_EQ(HeadroomGain(8388608 + 54614), 6);
    // (R / 2 - 400) / |signal|: 300 gives 7, a dead signal 7, 7.9 gives 2.
    EXPECT_EQ(BridgeVoltageGain(2000, 2), 7);
    EXPECT_EQ(BridgeVoltageGain(2000, 0), 7);
    EXPECT_EQ(BridgeVoltageGain(2000, -600.0 / 7.9), 2);
    EXPECT_EQ(BridgeVoltageGain(2000, -600.0 / 8), 3);
    EXPECT_EQ(BridgeVoltageGain(2400, 800.0 / 127.5), 6);
    for (const auto& [ohms, code] : std::vector<std::pair<float, int>>{{4000, 1}, {4001, 0}, {2000, 2}, {2001, 1}})
        EXPECT_EQ(FlapGainForResistance(ohms), code) << ohms;
}

// A signal that leaves the window after the headroom's gain: the gain one
// lower is written at once; a code of 1 stays.
TEST(StepClassGains, BridgeLowersTheGainOnceWhenTheSignalLeavesTheWindow) {
    struct Case {
        bool responseTime;
        float signal, count;
        std::vector<int> gains;   // the '@' writes' codes
    };
    const Case cases[] = {
        {false, 1500, 8388608 + 200000, {0, 0, 5, 4}},
        {true, 3000, 8388608 + 200000, {0, 0, 5, 4}},
        {false, 1500, 8388608 + 3000000, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        testing_support::FakeHost host;
        page::CDeviceData data{page::DecoderOptions{.cmd33 = page::Cmd33Form::Full}};
        SensorItems items;
        items.RegisterOn(data);
        page::HostLink link{&data};
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};
        link.SetHooks(hooks);
        const auto store = [&data](float signal, float count) {
            const auto lock = data.Lock();
            StoreFloat(data.DeviceVariableValue[1], signal);
            StoreFloat(data.DeviceVariableValue[2], count);
        };
        store(k.signal, k.count);
        std::vector<int> gains;
        host.onCommand = [&](int command, testing_support::FakeHost::Reply& reply) {
            if (command == 201 && host.request[2] == '@') {
                gains.push_back(host.request[3]);
                // Any gain above 1 drives the converter beyond its window.
                if (host.request[3] > 0) store(k.signal, 0xF00001);
            }
            reply.frame = {0};
            reply.result = 1;
            return true;
        };
        std::vector<std::string> boxes;
        const SequenceContext c{link, data, items,
                                [&boxes](std::string_view key, std::string_view, unsigned) {
                                    boxes.emplace_back(key);
                                    return kIdYes;
                                },
                                [](int) {}};
        ConfigureBridgeStepped(c, {k.responseTime});
        EXPECT_EQ(gains, k.gains) << k.responseTime << " " << k.count;
        EXPECT_EQ(boxes.back(), "note_snsr_config_succeed") << k.count;
    }
}

}  // namespace edition_sequences_test
