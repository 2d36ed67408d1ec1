// A write of several steps that fails says how far it got: the steps the
// instrument took (or that it took nothing), every step not written, then
// why it failed.  BasicSetPage04 against the simulated
// B711 falling silent at one command of the write.
#include "page_fixture.h"

#include "sim/b711_profile.h"
#include "platform/ui/test_tools.h"

#include <string>
#include <vector>

namespace write_progress_test {

using namespace page_test;

enum : int { kLower = 12001, kUpper = 12002, kDamping = 12003, kWrite = 12013 };

const PageSetup kPage04{"BasicSetPage04", "b711", "5C3DB7110403B.men"};

struct ProgressCase {
    const char* name;
    const char* language;
    int silentAt;              // the command the instrument no longer answers
    std::vector<int> sent;     // the write's commands on the line, the host's retries too
    bool rangeTaken;           // the instrument holds the typed range
    std::string box;           // the whole box
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

const ProgressCase kCases[] = {
    {"DampingAfterTheRangeCn", "CN", 34, {35, 34, 34, 34}, true,
     "操作未能完成。\n仪表已写入：量程下限、量程上限。未能写入：阻尼时间。\n仪表没有应答命令34。"},
    {"DampingAfterTheRangeEn", "EN", 34, {35, 34, 34, 34}, true,
     "The operation was not completed.\nThe instrument took: LRV, URV. Not written: Damping.\n"
     "The instrument did not answer command 34."},
    // Nothing taken: the box says so and names every step not written.
    {"TheRangeFirstCn", "CN", 35, {35, 35, 35}, false,
     "操作未能完成。\n仪表未写入任何值。未能写入：量程下限、量程上限；阻尼时间。\n仪表没有应答命令35。"},
    {"TheRangeFirstEn", "EN", 35, {35, 35, 35}, false,
     "The operation was not completed.\nThe instrument took nothing. Not written: LRV, URV; Damping.\n"
     "The instrument did not answer command 35."},
};

class WriteProgress : public PageFixture, public testing::WithParamInterface<ProgressCase> {};

TEST_P(WriteProgress, TheBoxTellsWhatTheInstrumentTookAndWhatFailed) {
    const ProgressCase& c = GetParam();
    PageSetup setup = kPage04;
    setup.language = c.language;
    Open(setup, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& state) {
            sim::b711::Settings s = sim::b711::ReadSettings(state);
            s.lowerRange = -10.0f;
            s.upperRange = 250.5f;
            s.damping = 2.0f;
            sim::b711::WriteSettings(state, s);
        });
    });
    ASSERT_TRUE(EnterUntilShown(kLower, "-10.000"));
    Frames();
    ASSERT_TRUE(Type(kLower, "-20"));
    ASSERT_TRUE(Type(kUpper, "300.25"));
    ASSERT_TRUE(Type(kDamping, "4.5"));
    sim_.SetFault(0, c.silentAt, sim::Fault{sim::FaultKind::NoAnswer});
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(Commands(Frames()), c.sent);
    const sim::b711::Settings state = sim::b711::ReadSettings(sim_.StateOf(0));
    EXPECT_EQ(state.upperRange == 300.25f, c.rangeTaken);
    EXPECT_NE(state.damping, 4.5f);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.box);
}

INSTANTIATE_TEST_SUITE_P(BasicSettings, WriteProgress, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

}  // namespace write_progress_test
