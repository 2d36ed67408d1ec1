// The vortex frame's window-free rules and the configuration-set dialog:
// the pulse frequencies and their clamps, the set file as users' files have
// it (GBK, any order, missing keys, odd flags), save and restore round
// trips, and the dialog's grid, save and failure on an offscreen window.
#include "vortex/frame.h"
#include "vortex/vortex_dlg.h"

#include "common/host_link.h"
#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace vortex_sets_test {

using namespace vortex;
namespace fs = std::filesystem;

// Checks the frequency rules and the set file without a page or an instrument, then the settings
// dialog that works on the same file. The SetFile fixture gives a test its own folder and path;
// its tests write GBK text, load it into a SetFileState and compare the fields. SettingsDialog
// extends it with an owner window and a recorder that answers message boxes. Its tests edit the
// grid, press a button and look at the file again. The answer must be set before the click, since
// the click raises the box.
struct FrequencyCase {
    double k, lower, upper;
    std::uint16_t low, high;
};

TEST(VortexFrequencies, LimitsAndFallbacks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rule is K * flow / 3600 cut to whole hertz: 350000 * 3.2 / 3600 = 311.1 and 350000 * 32
    // / 3600 = 3111.1 give the first row. Where a result is zero, past its limit, not a number or
    // in the wrong order, the pair expected is 1 and 10.
    const FrequencyCase cases[] = {
        {350000, 3.2, 32, 311, 3111},
        {350000, 20, 200, 1, 10},          // 1944 is above 1000, 19444 above 10000
        {2300, 90, 900, 57, 575},
        {0, 10, 100, 1, 10},               // no K: 0 Hz becomes 1
        {1e30, 1, 2, 1, 10},               // clamped to 65535, then above the limits
        {nan, 1, 2, 1, 10},
        {3600, 1, 0.5, 1, 10},             // upper below lower
    };
    for (const FrequencyCase& c : cases) {
        const auto [low, high] = ComputePulseFrequencies(c.k, c.lower, c.upper);
        EXPECT_EQ(low, c.low) << c.k << " " << c.lower;
        EXPECT_EQ(high, c.high) << c.k << " " << c.upper;
    }
    // Values stop at the ends of the 16-bit range and do not wrap; 70000 would otherwise turn into
    // 4464.
    EXPECT_EQ(ClampToUInt16(-5.0), 0);
    EXPECT_EQ(ClampToUInt16(70000.0), 65535);
    EXPECT_EQ(ClampToUInt16(1234.0), 1234);
    EXPECT_EQ(Reciprocal(0.0), 0.0) << "1/0 shows as 0";
    EXPECT_EQ(Reciprocal(0.5), 2.0);
}

// The second argument picks the gas or the liquid half of a set. 3.2 and 0.38 have no exact binary
// form, so they are compared as floats, while 32 and 350000 are exact.
TEST(VortexSets, GasAndLiquidHalvesOfTheFirstBuiltInSet) {
    const SetFields gas = FieldsOfSet(DefaultVortexSets()[0], true);
    EXPECT_EQ(gas.meterFactor, 350000.0);
    EXPECT_EQ(gas.maxGain, 500);
    EXPECT_EQ(static_cast<float>(gas.lowerFlow), 3.2f);
    EXPECT_EQ(gas.upperFlow, 32.0);
    EXPECT_EQ(gas.channels, 7);
    const SetFields liquid = FieldsOfSet(DefaultVortexSets()[0], false);
    EXPECT_EQ(static_cast<float>(liquid.lowerFlow), 0.38f);
    EXPECT_EQ(liquid.channels, 6) << "X3 off for liquids";
}

class SetFile : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. Leftovers under the same name are
        // removed before the folder is made.
        dir_ = fs::temp_directory_path() / ("vortex_sets_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "VortexParameters.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void WriteGbk(const std::string& utf8) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load that follows. Opening it replaces the former content, which the looping tests
        // rely on.
        std::ofstream(path_, std::ios::binary) << Utf8ToGbk(utf8);
    }
    // Returns the bytes unconverted, so a text searched for in the result must first go through
    // Utf8ToGbk.
    std::string ReadRaw() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string path_;
};

// Sections count from 1 and the array from 0, so 配置2 lands in user[1]. Neither the order of the
// sections nor that of the keys matters.
TEST_F(SetFile, UsersFileOutOfOrderWithMissingKeysAndAFlagWithTrailingText) {
    WriteGbk("[H257_V10配置2]\n液体K系数=77.5\n涡街口径=21\n"
             "[H257配置信息V10]\n标志=1abc\n"
             "[H257_V10配置1]\n气体通道X3=打开\n气体通道X2=1\n涡街口径=16\n气体放大倍数=250\n");
    SetFileState state;
    LoadVortexSets(path_, state);
    ASSERT_TRUE(state.userSets);
    EXPECT_EQ(state.user[0].caliber, 16);
    EXPECT_EQ(state.user[0].gas.gain, 250);
    EXPECT_EQ(state.user[0].gas.channels, (std::array<int, 3>{0, 0, 1})) << "only 打开 is on";
    EXPECT_EQ(state.user[0].gas.k, 0.0f) << "a missing key reads 0";
    EXPECT_EQ(state.user[1].caliber, 21);
    EXPECT_EQ(state.user[1].liquid.k, 77.5f);
    // The last set has no section in this file and reads 0, not its built-in caliber.
    EXPECT_EQ(state.user[18].caliber, 0);
}

// The number at the start of the text decides and must be 1: 01 and 1.5 both give 1, while x1
// starts with no number.
TEST_F(SetFile, FlagsThatCountAndThatDoNot) {
    for (const auto& [flag, counts] : {std::pair{"1", true}, std::pair{"01", true}, std::pair{"1.5", true},
                                       std::pair{"2", false}, std::pair{"", false}, std::pair{"x1", false}}) {
        WriteGbk(std::string("[H257配置信息V10]\n标志=") + flag + "\n");
        EXPECT_EQ(ReadUserSetFlag(path_), counts) << flag;
    }
}

// A missing file leaves both the flag and the sets alone, so the 99 put in by hand must survive
// the load.
TEST_F(SetFile, MissingFileKeepsWhatWasLoaded) {
    SetFileState state;
    state.userSets = true;
    state.user[3].caliber = 99;
    LoadVortexSets(path_, state);
    EXPECT_TRUE(state.userSets);
    EXPECT_EQ(state.user[3].caliber, 99);
}

// A value that is there but is no number (or a gain past 16 bits) keeps
// every set as it was and names itself; nothing of the file is used.
TEST_F(SetFile, AValueThatIsNoNumberLoadsNothingAndIsNamed) {
    struct Case {
        const char* key;
        const char* value;
    };
    // Different ways to fail: plain text, nan, a value too large, digits with text behind them, a
    // gain past 16 bits, a fraction in a whole-number field and a negative caliber.
    const Case cases[] = {{"气体下限流量", "abc"}, {"气体K系数", "nan"},  {"液体K系数", "1e999"},
                          {"液体下限流量", "12abc"}, {"气体放大倍数", "70000"}, {"液体放大倍数", "2.5"},
                          {"涡街口径", "-15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The bad value stands in the third section, behind a good first set. If sets were taken
        // over as they are read, the 17 would already have replaced the 99.
        WriteGbk(std::string("[H257配置信息V10]\n标志=1\n[H257_V10配置1]\n涡街口径=17\n气体放大倍数=300\n"
                             "[H257_V10配置3]\n") + c.key + "=" + c.value + "\n");
        SetFileState state;
        state.user[0].caliber = 99;
        const std::optional<SetFileProblem> problem = LoadVortexSets(path_, state);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->section, "H257_V10配置3");
        EXPECT_EQ(problem->key, c.key);
        EXPECT_EQ(problem->text, c.value);
        EXPECT_FALSE(state.userSets) << "the built-in sets stay in use";
        EXPECT_EQ(state.user[0].caliber, 99) << "nothing half loaded";
        // Without a dictionary the program's own text names the file, the value and where it stands.
        EXPECT_EQ(SetFileProblemText(page::HostLink(), *problem),
                  "The set file " + path_ + " holds \"" + c.value + "\" for " + c.key +
                      " of [H257_V10配置3]: not a number. The sets were not loaded.");
    }
    // The counterpart with values that must pass: 65535 is the largest gain, and the spaces around
    // 2.5 are ignored.
    WriteGbk("[H257配置信息V10]\n标志=1\n[H257_V10配置3]\n气体放大倍数=65535\n液体K系数= 2.5 \n");
    SetFileState state;
    EXPECT_FALSE(LoadVortexSets(path_, state).has_value());
    EXPECT_EQ(state.user[2].gas.gain, 65535);
    EXPECT_EQ(state.user[2].liquid.k, 2.5f);
}

TEST_F(SetFile, SaveRoundTripKeepsOtherSectionsAndRestoreChangesOnlyTheFlag) {
    // A section the program does not know, to show that a save changes the file in place and does
    // not write it anew.
    WriteGbk("[其他]\n键=值\n");
    VortexSets sets = DefaultVortexSets();
    // Index 5 must come out as section 配置6, which the search in the raw bytes confirms.
    sets[5].caliber = 55;
    sets[5].liquid.channels = {0, 1, 1};
    sets[5].gas.lowerFlow = 12.25f;
    ASSERT_TRUE(SaveVortexSets(path_, sets));
    const std::string raw = ReadRaw();
    EXPECT_NE(raw.find(Utf8ToGbk("[H257_V10配置6]")), std::string::npos) << "GBK on disk";
    EXPECT_NE(raw.find(Utf8ToGbk("气体下限流量=12.250000")), std::string::npos);
    EXPECT_NE(raw.find(Utf8ToGbk("键=值")), std::string::npos) << "other sections stay";
    SetFileState state;
    LoadVortexSets(path_, state);
    ASSERT_TRUE(state.userSets);
    // The exact comparison of floats is meant: six decimals must bring back the same float, as
    // 12.250000 does for 12.25.
    for (int r = 0; r < kSetCount; ++r) {
        EXPECT_EQ(state.user[r].caliber, sets[r].caliber);
        EXPECT_EQ(state.user[r].gas.channels, sets[r].gas.channels);
        EXPECT_EQ(state.user[r].liquid.channels, sets[r].liquid.channels);
        EXPECT_EQ(state.user[r].gas.lowerFlow, sets[r].gas.lowerFlow);
        EXPECT_EQ(state.user[r].liquid.k, sets[r].liquid.k);
    }
    // Going back to the built-in sets clears only the flag, so the user's edited sets, such as the
    // caliber 55, are not lost.
    ASSERT_TRUE(RestoreDefaultSets(path_));
    EXPECT_FALSE(ReadUserSetFlag(path_));
    EXPECT_NE(ReadRaw().find(Utf8ToGbk("涡街口径=55")), std::string::npos) << "the sets stay in the file";
}

// "plain" is a file, so no path can lead through it. Both functions must report this by returning
// false.
TEST_F(SetFile, SaveIntoAFolderThatCannotBeMadeFailsAndLeavesNothing) {
    std::ofstream(dir_ / "plain") << "x";
    const std::string blocked = (dir_ / "plain" / "VortexParameters.ini").string();
    EXPECT_FALSE(SaveVortexSets(blocked, DefaultVortexSets()));
    EXPECT_FALSE(RestoreDefaultSets(blocked));
}

// --- the dialog ----------------------------------------------------------------

class SettingsDialog : public SetFile {
protected:
    // The folder and path come from the base, then the application object is ensured before the
    // first window is created.
    void SetUp() override {
        SetFile::SetUp();
        EnsureTestApplication();
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    }
    // The dialog goes before its owner. The pointer may be empty here, because the looping tests
    // destroy and reset their dialogs themselves.
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        owner_.DestroyWindow();
        SetFile::TearDown();
    }
    // Create does not block as a modal dialog would, so the test can click and inspect. A test
    // that opens several must destroy the former one first.
    CVortexSettings& Open(const std::string& path) {
        dialog_ = std::make_unique<CVortexSettings>(&owner_, path);
        EXPECT_TRUE(dialog_->Create(&owner_));
        dialog_->ShowWindow(SW_SHOW);
        return *dialog_;
    }
    CWnd owner_;
    std::unique_ptr<CVortexSettings> dialog_;
    // Keeps the boxes of the whole test, which is why the looping tests count from the number they
    // found before the click.
    uitest::MessageBoxRecorder boxes_;
};

TEST_F(SettingsDialog, GridShowsTheBuiltInSetsAndSavesWhatTheUserEdited) {
    CVortexSettings& d = Open(path_);
    CGridCtrl& grid = d.Grid();
    // One header row and 19 sets. The 13 columns are the caliber, then six for gas and six for
    // liquid: three channels, lower flow, gain and K.
    EXPECT_EQ(grid.GetRowCount(), 20);
    EXPECT_EQ(grid.GetColumnCount(), 13);
    EXPECT_EQ(grid.GetCellText(0, 4), "气体下限流量");
    EXPECT_EQ(grid.GetCellText(1, 0), "15");
    EXPECT_EQ(grid.GetCellText(1, 4), "3.200000");
    EXPECT_EQ(grid.GetCellText(1, 6), "350000.000");
    // Columns 3 and 9 are X3 for gas and for liquid, which is on and off in the first built-in
    // set.
    EXPECT_TRUE(grid.GetCheck(1, 3));
    EXPECT_FALSE(grid.GetCheck(1, 9));
    EXPECT_EQ(grid.GetColumnWidth(4), 101);
    EXPECT_TRUE(grid.IsFixedCell(3, 0)) << "calibers are shown, not edited";
    EXPECT_FALSE(uitest::TypeIntoGridCell(&grid, 3, 0, "99"));
    // Row 2 is user[1], since row 0 is the header. Column 5 is the gas gain and column 9 the
    // liquid X3, as the loaded values confirm.
    ASSERT_TRUE(uitest::TypeIntoGridCell(&grid, 2, 5, "640"));
    ASSERT_TRUE(uitest::ToggleGridCheck(&grid, 2, 9));
    boxes_.Answer(IDYES);
    ASSERT_TRUE(uitest::Click(d.GetDlgItem(kSetSave)));
    EXPECT_FALSE(d.IsWindowVisible()) << "closed with OK";
    SetFileState state;
    LoadVortexSets(path_, state);
    ASSERT_TRUE(state.userSets);
    EXPECT_EQ(state.user[1].gas.gain, 640);
    EXPECT_EQ(state.user[1].liquid.channels[2], 1);
    // Sets the user did not touch are saved as well, so the file holds complete sets and not just
    // the edits.
    EXPECT_EQ(state.user[0].gas.k, 350000.0f);
}

// A cell that is no number is refused, named by its column and its row's
// caliber, before the question; nothing is written and the dialog stays.
TEST_F(SettingsDialog, ACellThatIsNoNumberIsRefusedBeforeTheQuestion) {
    struct Case {
        int column;
        const char* typed;
        const char* box;
    };
    // Row 2 is the set of caliber 20, and the text joins the column's heading with it. The ranges
    // named are those of a float and of 16 bits.
    const Case cases[] = {
        {5, "", "气体放大倍数 (口径 20) is empty. Enter a value."},
        {4, "abc", "气体下限流量 (口径 20) is not a number. Enter a number."},
        {12, "nan", "液体K系数 (口径 20) is not a number. Enter a number."},
        {6, "1e999", "气体K系数 (口径 20) is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
        {11, "65536", "液体放大倍数 (口径 20) is out of range. Enter a value from 0 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CVortexSettings& d = Open(path_);
        ASSERT_TRUE(uitest::TypeIntoGridCell(&d.Grid(), 2, c.column, c.typed));
        // Yes is set on purpose: if the question did come up, the save would go ahead and the
        // checks below would notice it.
        boxes_.Answer(IDYES);
        const std::size_t before = boxes_.Requests().size();
        ASSERT_TRUE(uitest::Click(d.GetDlgItem(kSetSave)));
        const auto asked = boxes_.Requests();
        // Exactly one more box, the refusal, so the question was not asked.
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().text, c.box);
        EXPECT_EQ(asked.back().caption, "错误");
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(d.Grid().GetCellText(2, c.column), c.typed) << "the cell keeps what was typed";
        EXPECT_FALSE(fs::exists(path_));
        // The bad cell is still in this grid, so the next case starts with a new dialog.
        d.DestroyWindow();
        dialog_.reset();
    }
}

// No keeps the dialog open, and since path_ was not written before, a missing file shows that
// nothing was saved.
TEST_F(SettingsDialog, AnsweringNoSavesNothing) {
    CVortexSettings& d = Open(path_);
    boxes_.Answer(IDNO);
    ASSERT_TRUE(uitest::Click(d.GetDlgItem(kSetSave)));
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_FALSE(fs::exists(path_));
}

// A save or a restore the system refuses: the dialog's own text, then why,
// in Chinese as the dialog is; the dialog stays open and nothing is written.
TEST_F(SettingsDialog, UnwritableFolderShowsTheErrorWithItsReasonAndTheDialogStaysOpen) {
    std::ofstream(dir_ / "plain") << "x";
    // Two kinds of unusable folder, each tried with both buttons. All four must end with the same
    // text.
    const struct {
        int button;
        fs::path path;
    } cases[] = {
        {kSetSave, dir_ / "plain" / "VortexParameters.ini"},   // a file where the folder should be
        {kSetRestore, dir_ / "plain" / "VortexParameters.ini"},
        {kSetSave, dir_ / "gone" / "VortexParameters.ini"},    // no such folder
        {kSetRestore, dir_ / "gone" / "VortexParameters.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(c.button));
        const std::size_t before = boxes_.Requests().size();
        CVortexSettings& d = Open(c.path.string());
        boxes_.Answer(IDYES);
        ASSERT_TRUE(uitest::Click(d.GetDlgItem(c.button)));
        const auto asked = boxes_.Requests();
        ASSERT_EQ(asked.size(), before + 2) << "the question, then the failure";
        EXPECT_EQ(asked[before + 1].text, std::string(kSaveFailed) + "\n文件或其所在的文件夹不存在。");
        EXPECT_EQ(asked[before + 1].caption, "错误");
        EXPECT_TRUE(d.IsWindowVisible());
        d.DestroyWindow();
        dialog_.reset();
    }
    // A failed save must not create the missing folder, nor leave a partly written file behind,
    // which the count of entries checks.
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "only the plain file";
}

TEST_F(SettingsDialog, RestoreWritesOnlyTheFlag) {
    // Saves all sets and the flag first, so the restore has a flag to clear.
    ASSERT_TRUE(SaveVortexSets(path_, DefaultVortexSets()));
    CVortexSettings& d = Open(path_);
    boxes_.Answer(IDYES);
    ASSERT_TRUE(uitest::Click(d.GetDlgItem(kSetRestore)));
    EXPECT_FALSE(d.IsWindowVisible());
    EXPECT_FALSE(ReadUserSetFlag(path_));
    // 配置19 is the last set, so finding it shows that the restore did not shorten the file.
    EXPECT_NE(ReadRaw().find(Utf8ToGbk("[H257_V10配置19]")), std::string::npos);
}

}  // namespace vortex_sets_test
