// The clone pages with fixed Chinese texts (ClonePage09, ClonePage11) through
// the real host against their simulated firmwares: a read whose file cannot
// be written keeps the page's own text and adds the system's reason, in
// Chinese whatever the program's language, and leaves what was at that name
// as it was.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clone910.h"
#include "sim/clone_firmwares_clonelvl.h"

#include <filesystem>

namespace clone_fixed_text_save_test {

using namespace clone_page_fixture;
namespace fs = std::filesystem;

struct SaveCase {
    const char* plugin;
    std::string_view profile;
    const char* menuFile;
    int rangeBox;
    const char* language;
};

class FixedTextSave : public CloneFixture, public testing::WithParamInterface<SaveCase> {
protected:
    void OpenPage() {
        const SaveCase& c = GetParam();
        groupBoxes_ = {c.rangeBox};
        OpenClone({c.plugin, c.profile.data(), c.menuFile, c.language}, 15, {});
        Tick({c.rangeBox});
        BoxTexts();
    }
};

TEST_P(FixedTextSave, AFileThatCannotBeWrittenIsToldWithItsReason) {
    uitest::FileDialogRecorder files;
    OpenPage();
    const std::string dir = Dir("cf7-fixed-save");
    fs::remove_all(dir);   // what an earlier run left
    fs::create_directories(dir);
    // The chosen name taken by a folder: the rename onto it fails and the
    // system's own words are told; the folder and what it holds stay.
    const std::string taken = dir + "/taken.cf7";
    fs::create_directories(taken);
    WriteWhole(taken + "/inside", Bytes{1, 2, 3});
    // An older file on a disk that is full: the file the save writes first
    // (beside the chosen one) is a link to the kernel's /dev/full, which
    // answers every write with "no space left".
    const std::string older = dir + "/older.cf7";
    WriteWhole(older, Bytes{4, 5, 6});
    fs::create_symlink("/dev/full", older + ".tmp");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir + "/gone/round.cf7", "文件或其所在的文件夹不存在"},
        {taken, "系统错误 " + std::to_string(EISDIR) + "：Is a directory"},
        {older, "磁盘空间已满"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        files.Answer(c.path);
        Press(kReadAndSave);
        // A name that is taken is asked about first (the save dialog's question).
        const std::vector<std::string> boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), fs::exists(c.path) ? 2u : 1u);
        EXPECT_EQ(boxes.back(), "错误: 打开文件" + c.path + "失败!\n" + c.reason + "。");
        EXPECT_EQ(Text(kPath), "") << "no file to show";
    }
    EXPECT_FALSE(fs::exists(dir + "/gone"));
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_EQ(ReadWhole(taken + "/inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadWhole(older), (Bytes{4, 5, 6})) << "the older file as it was";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FixedTextSave,
    testing::Values(SaveCase{"ClonePage09", sim::clone910::kPressureName, "5C3DB7110490B.men", 13000, "EN"},
                    SaveCase{"ClonePage11", sim::clonelvl::kH314ProfileName, "5C3DB71201A2B.men", 13000, "EN"},
                    SaveCase{"ClonePage11", sim::clonelvl::kH314ProfileName, "5C3DB71201A2B.men", 13000, "CN"}),
    [](const testing::TestParamInfo<SaveCase>& info) {
        return std::string(info.param.plugin) + "_" + info.param.language;
    });

}  // namespace clone_fixed_text_save_test
