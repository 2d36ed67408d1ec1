// The range pages as their users see them, one walk per instrument family:
// the page opened from the tree, the instrument's range read and shown, a
// new range and serial number typed and written, the instrument holding
// them, and Read showing them again.
#include "display_harness.h"

#include "sim/device_profile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using display_test::ProgramOnDisplay;

// Upper range value of the pv record (command 15's reply, bytes 3-6).
float UpperRange(const sim::DeviceState& s) {
    const auto pv = sim::Record(s, "pv");
    if (pv.size() < 7) return 0;
    const std::uint32_t bits = (std::uint32_t{pv[3]} << 24) | (std::uint32_t{pv[4]} << 16) |
                               (std::uint32_t{pv[5]} << 8) | pv[6];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::uint32_t Serial(const sim::DeviceState& s) {
    const auto sensor = sim::Record(s, "sensor");
    return sensor.size() < 3 ? 0 : (std::uint32_t{sensor[0]} << 16) | (std::uint32_t{sensor[1]} << 8) | sensor[2];
}

struct Walk {
    const char* profile;
    const char* language;
    const char* shownSerial;
    const char* shownUpper;
    const char* typedUpper;
    float written;
    const char* shownAfter;
};

class RerangeWalk : public ProgramOnDisplay, public testing::WithParamInterface<Walk> {};

TEST_P(RerangeWalk, OpenReadWriteReadBack) {
    constexpr int kSerial = 15004, kUpperRange = 15009, kRead = 15002, kWrite = 15003;
    const Walk& w = GetParam();
    Start({.profile = w.profile, .language = w.language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_range"));
    WaitForText(kSerial, w.shownSerial);
    WaitForText(kUpperRange, w.shownUpper);
    Screenshot(std::string("rerange_") + w.profile + "_entered");
    ExpectNoTextCut();

    Retype(kSerial, "654321");
    Retype(kUpperRange, w.typedUpper);
    ClickControl(kWrite);
    WaitForSim([&](const sim::DeviceState& s) { return UpperRange(s) == w.written && Serial(s) == 654321; },
               "the new range and serial number");
    WaitForText(kUpperRange, w.shownAfter);

    // The instrument's serial number changed behind the page: Read shows it.
    Sim().ModifyState(0, [](sim::DeviceState& s) {
        auto& sensor = sim::MutableRecord(s, "sensor", 16);
        sensor[0] = 0x01;
        sensor[1] = 0xE2;
        sensor[2] = 0x40;   // 123456
    });
    ClickControl(kRead);
    WaitForText(kSerial, "123456");
    WaitForText(kUpperRange, w.shownAfter);
    Screenshot(std::string("rerange_") + w.profile + "_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, RerangeWalk,
                         testing::Values(Walk{"b711", "EN", "74565", "100.0000", "250", 250.0f, "250.0000"},
                                         Walk{"b713", "CN", "28976", "2000.000", "1500", 1500.0f, "1500.000"},
                                         Walk{"b712t", "EN", "144470", "100.0000", "80", 80.0f, "80.00000"}),
                         [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.profile); });

}  // namespace

namespace {

using display_test::ProgramOnDisplay;

// The temperature meter's range page (commands 141 and 142): read, a new
// upper value written, then the unit changed to degF and the range shown in it.
class TemperatureRangeWalk : public ProgramOnDisplay {};

float KeptTemperature(const sim::DeviceState& s, std::size_t at) {
    const auto r = sim::Record(s, "temp_range");
    if (r.size() < at + 4) return 0;
    const std::uint32_t bits = (std::uint32_t{r[at]} << 24) | (std::uint32_t{r[at + 1]} << 16) |
                               (std::uint32_t{r[at + 2]} << 8) | r[at + 3];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST_F(TemperatureRangeWalk, OpenWriteChangeUnit) {
    constexpr int kUnit = 2045, kUpper = 2047, kWrite = 2049;
    Start({.profile = "temp-range", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_range"));
    WaitForText(kUpper, "150.000");
    Screenshot("temprange_entered");
    ExpectNoTextCut();
    Retype(kUpper, "120");
    ClickControl(kWrite);
    WaitForSim([](const sim::DeviceState& s) { return KeptTemperature(s, 1) == 120.0f; }, "the new upper value");
    WaitForText(kUpper, "120.000");
    ChooseComboEntry(kUnit, "degF");
    WaitForSim([](const sim::DeviceState& s) { return sim::Record(s, "temp_range")[0] == 33; }, "degF");
    WaitForText(kUpper, "248.000");
    Screenshot("temprange_degF");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace

namespace {

using display_test::ProgramOnDisplay;

// A unit change the instrument refuses or does not answer: the page's box
// says so.  While the box is up the page under it stays painted: its labels
// and buttons that the box leaves visible show their texts, not a bare
// background.
struct UnitBoxCase {
    const char* profile;
    const char* shownSerial;
    sim::Fault fault;   // how the instrument takes the new unit
};

class RerangeUnitBoxWalk : public ProgramOnDisplay, public testing::WithParamInterface<UnitBoxCase> {
protected:
    using Control = display_test::Control;
    using Rect = display_test::Rect;
    using WindowMap = display_test::WindowMap;

    static bool Overlaps(const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // The page's labels and buttons that `box` does not cover, with the
    // colours drawn in each.
    std::vector<std::pair<Control, int>> PageTextsBeside(const WindowMap& map, const Rect& box) {
        constexpr int kLabels[] = {15014, 15015, 15017, 15018, 15019, 15020, 15021, 15022, 15023, 15002, 15003};
        std::vector<std::pair<Control, int>> seen;
        for (const Control& c : map.controls) {
            if (std::find(std::begin(kLabels), std::end(kLabels), c.id) == std::end(kLabels)) continue;
            if (c.text.empty() || c.visible.Empty() || Overlaps(c.visible, box)) continue;
            seen.emplace_back(c, ColoursAt(c));
        }
        return seen;
    }
};

TEST_P(RerangeUnitBoxWalk, ThePageStaysPaintedUnderTheBox) {
    constexpr int kSerial = 15004, kUnit = 15010;
    Start({.profile = GetParam().profile, .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_range"));
    WaitForText(kSerial, GetParam().shownSerial);
    WaitUntilIdle();
    Sim().SetFault(0, 44, GetParam().fault);
    const std::string own = WaitForControl(kUnit).text;
    ChooseComboEntry(kUnit, [&](const std::string& text) { return !text.empty() && text != own; });

    const display_test::WindowMap map =
        WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() >= 2; }, "the unit's box");
    const std::vector<display_test::TopLevel> mapped = MappedWindows();
    ASSERT_GE(mapped.size(), 2u);
    const display_test::Rect box = mapped.back().rect;
    Screenshot(std::string("rerange_") + GetParam().profile + "_unit_box");
    const auto beside = PageTextsBeside(map, box);
    EXPECT_GE(beside.size(), 4u) << "labels beside the box: " << map.Describe();
    for (const auto& [control, colours] : beside)
        EXPECT_GE(colours, 2) << "control " << control.id << " \"" << control.text << "\" is not drawn under the box";

    const std::string texts = AnswerMessageBox("OK");
    EXPECT_NE(texts.find(DictionaryText("send_failed")), std::string::npos) << texts;
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, RerangeUnitBoxWalk,
                         testing::Values(UnitBoxCase{"b711", "74565", {sim::FaultKind::ResponseCode, 12}},
                                         UnitBoxCase{"b711r07", "74565", {sim::FaultKind::NoAnswer}}),
                         [](const testing::TestParamInfo<UnitBoxCase>& info) {
                             return std::string(info.param.profile) +
                                    (info.param.fault.kind == sim::FaultKind::NoAnswer ? "_silent" : "_refused");
                         });

}  // namespace
