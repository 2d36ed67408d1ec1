// The note that replaces a review page after a failed enter read says what
// ended it: an instrument that answered and refused names the refusal, one
// whose reply was too short for the page names the command, and only a
// silent line asks for the connection to be checked.  Each page entered
// through the real page host against the simulated instrument.
#include "review_page_fixture.h"

#include "sim/fault.h"

#include <string>

namespace review_entry_note_test {

using page_test::PageSetup;
using namespace review;
using namespace review_page_fixture;

struct NoteCase {
    const char* name;
    const char* plugin;
    const char* profile;
    const char* menuFile;
    std::uint8_t command;
    sim::Fault fault;
    std::string note;
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

const NoteCase kCases[] = {
    {"LevelTableNotImplemented", "ReviewPage10", "b713", "5C3DB7130601B.men", 202,
     sim::Fault{sim::FaultKind::ResponseCode, 64}, "仪表拒绝了读取：设备不支持该命令。排除原因后请点击“重新读取”。"},
    {"DensityRangeTooShort", "ReviewPage09", "density", "009E004B0002B.men", 15, sim::ShortDataFault(3),
     "仪表对命令15的应答过短，页面无法读取。请点击“重新读取”；若仍如此，说明仪表与此页面不符。"},
    {"MultivarRangeTooShort", "ReviewPage02", nullptr, nullptr, 15, sim::ShortDataFault(3),
     "仪表对命令15的应答过短，页面无法读取。请点击“重新读取”；若仍如此，说明仪表与此页面不符。"},
    {"LevelSilent", "ReviewPage10", "b713", "5C3DB7130601B.men", 202, sim::Fault{sim::FaultKind::NoAnswer},
     "读取仪表数据失败，请检查连接后点击“重新读取”。"},
};

class ReviewEntryNote : public ReviewFixture, public testing::WithParamInterface<NoteCase> {};

TEST_P(ReviewEntryNote, SaysWhatEndedTheRead) {
    const NoteCase& c = GetParam();
    Open(c.profile != nullptr ? ReviewSetup(c.plugin, c.profile, c.menuFile, "CN") : MultivarSetup(c.plugin, "CN"));
    sim_.SetFault(0, c.command, c.fault);
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_EQ(Text(kEnterFailedNote), c.note);
    // Answered again: the read goes on and the note goes away.
    sim_.ClearFaults();
    ReEnter();
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNote)));
}

INSTANTIATE_TEST_SUITE_P(Pages, ReviewEntryNote, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

}  // namespace review_entry_note_test
