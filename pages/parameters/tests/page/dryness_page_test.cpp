// The dryness compensation page against the simulated B712 with dryness:
// the enter reads, the writes byte for byte and what the instrument holds
// afterwards, the range check that refuses before any frame, a failed enter.
#include "record_page_fixture.h"

#include "sim/b712t_profile.h"
#include "sim/simulator.h"

namespace dryness_page_test {

using namespace record_test;
namespace b712t = sim::b712t;

constexpr int kSwitch = 19074, kTemperature = 19063, kRead = 19067, kWrite = 19068, kNote = 19096,
              kReEnter = 19057;
constexpr const char* kRangeBox = "错误：液化温度范围不合理！(范围: 大于 0 degC，不大于 40.0 degC)";

class DrynessPage : public RecordPageFixture {
protected:
    // Besides the Write button, the enter is awaited until the temperature field has text, so a
    // test does not compare a field that is still empty.
    void OpenDryness(std::string language = "CN") {
        OpenAndEnter({"DrynessCompensatePage01", "b712t10", "5C3DB712050AB.men", std::move(language), 19075},
                     kWrite, {}, [this] { return !Text(kTemperature).empty(); });
    }
    // Reads the simulator's state rather than the page, so a check on it proves that a write
    // arrived. The bytes are copied out because the state is a local that ends with this call.
    std::vector<std::uint8_t> Stored(std::uint8_t subCommand) {
        const sim::DeviceState state = sim_.StateOf(0);
        const auto r = sim::Record(state, b712t::KindRecord(subCommand));
        return {r.begin(), r.end()};
    }
    // The temperature is the four bytes that start at offset 3 of its record.
    float StoredTemperature() {
        const auto r = Stored(b712t::kLiquefactionSubCommand);
        return FloatFromBytes(std::span(r).subspan(3, 4));
    }
    // Joins four bytes, most significant first, into the bits of a float: 42 20 00 00 gives
    // 0x42200000, which is 40.0. The memcpy reinterprets the bits without breaking the aliasing
    // rules.
    static float FloatFromBytes(std::span<const std::uint8_t> b) {
        const std::uint32_t bits = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                   (std::uint32_t{b[2]} << 8) | b[3];
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

TEST_F(DrynessPage, EnterReadsBothValuesOnceAndWriteWithoutChangesSendsNothing) {
    OpenDryness();
    // Only the last three frames are compared, as others may come before them; the size check
    // keeps end() - 3 inside the vector.
    ASSERT_GE(enterFrames_.size(), 3u);
    EXPECT_EQ(std::vector<Frame>(enterFrames_.end() - 3, enterFrames_.end()),
              (std::vector<Frame>{Rd(60, 0), Rd(61, 0), E(15)}));
    EXPECT_EQ(Text(kSwitch), "关闭");
    EXPECT_EQ(Text(kTemperature), "20.00000");
    EXPECT_TRUE(Enabled(kWrite));
    // Both records are already read, so a second enter has nothing to ask for.
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());

    Type(kTemperature, "33");
    Press(kRead);   // Read always asks, and shows the instrument's value again
    const auto read = ReadFrames();
    ASSERT_GE(read.size(), 2u);
    EXPECT_EQ(std::vector<Frame>(read.end() - 2, read.end()), (std::vector<Frame>{Rd(60, 0), Rd(61, 0)}));
    EXPECT_EQ(Text(kTemperature), "20.00000");
    // The read replaced the typed 33 with 20, so nothing counts as changed and Write neither sends
    // nor complains.
    Press(kWrite);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DrynessPage, OnlyTheChangedValueIsWrittenAndReadsBack) {
    OpenDryness();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kSwitch), "开启"));
    Settle();
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(60, {1, 254})}));
    EXPECT_EQ(Stored(60)[0], 1);
    EXPECT_EQ(Stored(60)[1], 254);
    EXPECT_EQ(Text(kSwitch), "开启");

    // 40 is the upper limit and still allowed, while 0.001 lies just above the excluded 0. The
    // switch, already written, is not sent again with either.
    Type(kTemperature, "40");
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(61, 0, 40.0f)}));
    EXPECT_FLOAT_EQ(StoredTemperature(), 40.0f);
    Type(kTemperature, "0.001");
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(61, 0, 0.001f)}));
    EXPECT_TRUE(Boxes().empty());
}

// Outside 0 < t <= 40.0 (and past the single range) the page's own range
// text; empty or no number their own texts, naming the field.  Each is
// refused before anything is sent, also a changed switch, and the field keeps
// what was typed.
TEST_F(DrynessPage, TemperatureRefusalsComeBeforeAnyFrame) {
    const std::string empty = "液化温度为空，请输入数值。";
    const std::string notANumber = "液化温度不是有效的数值，请输入数值。";
    // Blanks count as empty, and nan and inf as no number. 1e999 has the form of a number but
    // exceeds what a float can hold, so it gets the range text, as do 0 and 40.01 at the two
    // edges.
    const std::pair<const char*, std::string> cases[] = {
        {"", empty},          {"  ", empty},        {"abc", notANumber},  {"x1", notANumber},
        {"nan", notANumber},  {"inf", notANumber},  {"1e999", kRangeBox}, {"0", kRangeBox},
        {"40.01", kRangeBox}, {"-5", kRangeBox},
    };
    OpenDryness();
    // The switch is changed first, so that each refused Write has something valid waiting; a page
    // that sent the switch before checking the temperature would fail here.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kSwitch), "开启"));
    Settle();
    for (const auto& [text, box] : cases) {
        ASSERT_TRUE(TypeAsUser(kTemperature, text));
        Press(kWrite);
        EXPECT_TRUE(ReadFrames().empty()) << text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{box}) << text;
        EXPECT_EQ(Text(kTemperature), text);
    }
    // The switch choice was never sent, so the instrument still holds 0.
    EXPECT_EQ(Stored(60)[0], 0);
}

TEST_F(DrynessPage, FailedEnterShowsOnlyTheNoteAndAFailedSwitchSkipsTheTemperature) {
    // The fault on command 204 is set up while opening, before the enter sends its reads, so the
    // very first enter fails.
    Open({"DrynessCompensatePage01", "b712t10", "5C3DB712050AB.men", "CN", 19075},
         [](sim::Simulator& sim) { sim.SetFault(0, 204, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    Enter();
    // Page() can still be null while the page is being created, so it is tested before its
    // controls are looked up.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kWrite)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnter)));
    // With the fault gone the re-enter button must bring the working controls back. Boxes from the
    // failed enter are dropped first, so that they do not count in the final check.
    sim_.ClearFaults();
    ClearBoxes();
    ClickAndSettle(kReEnter);
    ASSERT_TRUE(uitest::IsShown(Control(kWrite)));
    // Takes the frames of the re-enter out of the way, so the comparison below sees only the
    // write.
    ReadFrames();

    // Now the write command 203 fails. Both values are changed, but the switch goes first and its
    // failure ends the job: one frame, one box and no record 61.
    sim_.SetFault(0, 203, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kSwitch), "开启"));
    Settle();
    Type(kTemperature, "30");
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(60, {1, 254})}));
    EXPECT_EQ(Boxes().size(), 1u);
}

// Runs the screenshot check once for each language in the list below.
class DrynessShots : public DrynessPage, public ::testing::WithParamInterface<std::string> {};
TEST_P(DrynessShots, Screenshot) {
    OpenDryness(GetParam());
    // The switch text is given only for CN; for EN it is left as nullopt, while the temperature
    // text is the same in both.
    screen_check::ExpectShot(Page(), uitest::OutputPath("dryness-" + GetParam() + ".png"),
                             {{.id = kSwitch, .text = GetParam() == "CN" ? std::optional<std::string>("关闭") : std::nullopt},
                              {.id = kTemperature, .text = "20.00000"},
                              {.id = kRead, .enabled = true},
                              {.id = kWrite, .enabled = true}});
}
INSTANTIATE_TEST_SUITE_P(Languages, DrynessShots, ::testing::Values("CN", "EN"));

}  // namespace dryness_page_test
