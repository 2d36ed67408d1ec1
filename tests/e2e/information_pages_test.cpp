// The program with each instrument family that has an information page: the
// page is chosen in the tree, reads the instrument, a new tag typed and
// written reaches the instrument, and Read shows it back.
#include "program_fixture.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace information_pages_test {

using namespace app_test;

struct Family {
    const char* profile;
    const char* tag;       // as the instrument holds it
    const char* treeItem;
    int tagEdit;
    int readButton;
    int writeButton;
};

class InformationPagesInTheProgram : public ProgramTest, public testing::WithParamInterface<Family> {};

TEST_P(InformationPagesInTheProgram, ChooseThePageWriteATagAndReadItBack) {
    const Family& f = GetParam();
    RecordMessageBoxes();
    StartHost({{0, f.tag}}, "EN", f.profile);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem(f.treeItem)) << FirstBox() << TreeLabels();
    ASSERT_TRUE(Wait([&] { return Text(f.tagEdit) == f.tag; })) << Text(f.tagEdit) << FirstBox();
    ASSERT_TRUE(Retype(f.tagEdit, "walked"));
    ASSERT_TRUE(ClickControl(f.writeButton));
    ASSERT_TRUE(Wait([&] { return sim_->StateOf(0).tag == "WALKED"; })) << FirstBox();
    Settle();
    ASSERT_TRUE(Retype(f.tagEdit, "other"));  // changed on screen only
    ASSERT_TRUE(ClickControl(f.readButton));
    EXPECT_TRUE(Wait([&] { return Text(f.tagEdit) == "WALKED"; })) << Text(f.tagEdit);
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

INSTANTIATE_TEST_SUITE_P(
    Families, InformationPagesInTheProgram,
    testing::Values(Family{"b711", "PT-B711", "Device information", 8031, 8036, 8037},
                    Family{"b712", "FT-B712", "Device information", 8031, 8036, 8037},
                    Family{"b712v1", "FT-B712A", "Device information", 8031, 8036, 8037},
                    Family{"b6a0", "TT-B6A0", "Device information", 8031, 8036, 8037},
                    Family{"73k5", "LT-73K5", "Device information", 8031, 8036, 8037},
                    Family{"generic", "GENERIC", "General settings", 8031, 15002, 15003}),
    [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.profile); });

}  // namespace information_pages_test
