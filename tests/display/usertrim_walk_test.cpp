// The user trim pages as their user sees them, one walk per instrument
// family: opened from the tree, the table typed and written through the
// question, the instrument holding it in effect, and the page reading it
// back.
#include "display_harness.h"

#include "sim/linetrim_table.h"

namespace {

using display_test::ProgramOnDisplay;

class UserTrimWalk : public ProgramOnDisplay {
protected:
    // Rows 1 and 2: collected values 17000.., calibration values 17016...
    void TypeTwoPoints(const char* c0, const char* c1, const char* k0, const char* k1) {
        // The count list opens without a selection, its first entry ("2")
        // under the keyboard: Return takes it.
        ClickControl(17013);
        PressKey("Return");
        WaitForText(17013, "2");
        Retype(17000, c0);
        Retype(17001, c1);
        Retype(17016, k0);
        Retype(17017, k1);
    }
};

TEST_F(UserTrimWalk, PressureTransmitterTableWrittenAndReadBack) {
    Start({.profile = "b711", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_user_trim"));
    WaitForText(17056, "kPa");
    TypeTwoPoints("0.1", "99.7", "0", "50");
    ClickControl(17047);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadUserTrim(s);
        return t.count == 2 && (t.control & 0x04) != 0 && t.points.size() == 2 && t.points[1].calibration == 50.0f;
    }, "the table written and in effect");
    WaitForText(17051, DictionaryText("calibrated"));
    Retype(17017, "7");   // the read puts the instrument's value back
    ClickControl(17046);
    WaitForText(17017, "50.00000");
    WaitForText(17001, "99.70000");
    Screenshot("usertrim01_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(UserTrimWalk, DensityMeterTableAsTyped) {
    Start({.profile = "density", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_user_trim"));
    WaitForText(17056, "g/cm3");
    TypeTwoPoints("0.81", "1.19", "0.8", "0.998");
    ClickControl(17047);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadUserTrim(s);
        return t.count == 2 && t.points.size() == 2 && t.points[1].calibration == 0.998f;
    }, "the table written unconverted");
    WaitForText(17051, "是");
    Retype(17017, "7");
    ClickControl(17046);
    WaitForText(17017, "0.998000");
    Screenshot("usertrim07_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
