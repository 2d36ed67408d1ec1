// The line trim and linearisation pages as their user sees them, one walk
// per instrument family: opened from the tree, the table typed and written
// through the question, the instrument holding it, and the page reading it
// back.
#include "display_harness.h"

#include "sim/floatflow_profile.h"
#include "sim/linetrim_table.h"

namespace {

using display_test::ProgramOnDisplay;

class LineTrimWalk : public ProgramOnDisplay {
protected:
    // Rows 1..3 of the 21-point table: collected values 19000.., calibration values 19021...
    void TypeThreePoints(const char* c0, const char* c1, const char* c2, const char* k0, const char* k1, const char* k2) {
        // The count list opens without a selection, its first entry ("3")
        // under the keyboard: Return takes it.
        ClickControl(19074);
        PressKey("Return");
        WaitForText(19074, "3");
        Retype(19000, c0);
        Retype(19001, c1);
        Retype(19002, c2);
        Retype(19021, k0);
        Retype(19022, k1);
        Retype(19023, k2);
    }
    // Rows 1 and 2 of a 15-point table: its count list starts at "2".
    void TypeTwoPoints(const char* c0, const char* c1, const char* k0, const char* k1) {
        ClickControl(19074);
        PressKey("Return");
        WaitForText(19074, "2");
        Retype(19000, c0);
        Retype(19001, c1);
        Retype(19021, k0);
        Retype(19022, k1);
    }
    // Writes two points through the question, waits until the instrument
    // holds them, spoils row 2's calibration value and reads it back.
    void WriteTwoAndReadBack(float stored1, const std::string& shown1, const std::string& shot) {
        ClickControl(19068);
        EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
        WaitForSim([stored1](const sim::DeviceState& s) {
            const auto t = sim::linetrim::ReadLineTrim(s);
            return t.count == 2 && (t.control & 1) != 0 && t.points.size() >= 2 && t.points[1].calibration == stored1;
        }, "the table written");
        WaitForText(19063, DictionaryText("calibrated"));
        Retype(19022, "7");
        ClickControl(19067);
        WaitForText(19022, shown1);
        Screenshot(shot);
        EXPECT_EQ(ExitByCloseBox(), 0);
    }
};

TEST_F(LineTrimWalk, PressureTransmitterTableWrittenAndReadBack) {
    Start({.profile = "b711", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, DictionaryText("not_calibrated"));
    WaitForText(19083, "kPa");
    TypeThreePoints("0.1", "50.2", "99.7", "0", "50", "100");
    ClickControl(19068);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadLineTrim(s);
        return t.count == 3 && (t.control & 1) != 0 && t.points.size() == 3 && t.points[2].calibration == 100.0f;
    }, "the table written");
    WaitForText(19063, "是");
    Retype(19022, "7");   // the read puts the instrument's value back
    ClickControl(19067);
    WaitForText(19022, "50.00000");
    WaitForText(19002, "99.70000");
    Screenshot("linetrim01_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(LineTrimWalk, DensityMeterTableAsTyped) {
    Start({.profile = "density", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, "否");
    WaitForText(19083, "g/cm3");
    TypeThreePoints("1000", "1500", "2000", "0.5", "0.998", "1.2");
    ClickControl(19068);
    EXPECT_EQ(AnswerMessageBox("Yes"), "   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续");
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadLineTrim(s);
        return t.count == 3 && t.points.size() == 3 && t.points[1].calibration == 0.998f;
    }, "the table written unconverted");
    Retype(19022, "7");
    ClickControl(19067);
    WaitForText(19022, "0.998000");
    Screenshot("linetrim08_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

// The 15-point line of the B711 (the legend shown in English).
TEST_F(LineTrimWalk, FifteenPointPressureTableWrittenAndReadBack) {
    Start({.profile = "b711r62", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, DictionaryText("not_calibrated"));
    WaitForText(19083, "kPa");
    WaitForText(17080, "Abbreviation:");
    TypeTwoPoints("0.1", "99.7", "0", "100");
    WriteTwoAndReadBack(100.0f, "100.0000", "linetrim02_written");
}

// The level meter's 15-point line, its values kept in millimetres.
TEST_F(LineTrimWalk, LevelMeterTableInMillimetres) {
    Start({.profile = "b713r65", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, DictionaryText("not_calibrated"));
    WaitForText(19083, "mm");
    TypeTwoPoints("4.0", "20.0", "0", "1500");
    WriteTwoAndReadBack(1500.0f, "1500.000", "linetrim05_written");
}

// The flow meter's 15-point line: in the flow work mode the calibration
// values are shown in kPa.
TEST_F(LineTrimWalk, FlowMeterTableInItsWorkMode) {
    Start({.profile = "b712t", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, DictionaryText("not_calibrated"));
    WaitForText(19083, "kPa");
    TypeTwoPoints("0.5", "80", "0", "40");
    WriteTwoAndReadBack(40.0f, "40.00000", "linetrim07_written");
}

TEST_F(LineTrimWalk, TemperatureTransmitterTwoPoints) {
    Start({.profile = "temp", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_two_point_linearisation"));
    WaitForText(2049, "0.000");
    Retype(2049, "18.5");
    Retype(2051, "18.49");
    Retype(2050, "138.5");
    Retype(2052, "138.51");
    ClickControl(2046);
    EXPECT_EQ(AnswerMessageBox("Yes"), "提示: 原有数据将会被清除, 是否要写入温度两点线性化数据?");
    WaitForSim([](const sim::DeviceState& s) { return sim::linetrim::ReadTwoPoint(s, 1).calibration == 138.51f; },
               "both points written");
    Retype(2052, "7");
    ClickControl(2045);
    WaitForText(2052, "138.510");
    Screenshot("linearisation01_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

// The float flow meter's 16-point line: the medium shown, the table under
// its own sub-codes, the calibration values in m3/h of water against a float
// of 7.9 (a density correction factor of 1).
TEST_F(LineTrimWalk, FloatFlowMeterTableInItsRangeUnit) {
    Start({.profile = "floatflow", .language = "EN"});
    Sim().ModifyState(0, [](sim::DeviceState& s) {
        sim::floatflow::SetMediumPair(s, sim::floatflow::kLiquid, 0, {1, 1.0f});
        sim::floatflow::SetMediumPair(s, sim::floatflow::kLiquid, 1, {1, 7.9f});
    });
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, DictionaryText("not_calibrated"));
    WaitForText(19083, "m3/h");
    WaitForText(19073, DictionaryText("liquid"));
    TypeThreePoints("10", "20", "30", "0", "12.5", "25");
    ClickControl(19068);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadFlowLineTrim(s);
        return t.count == 3 && (t.control & 0x04) != 0 && t.points.size() == 3 && t.points[1].calibration == 12.5f;
    }, "the flow table written");
    WaitForText(19063, DictionaryText("yes"));
    Retype(19022, "7");
    ClickControl(19067);
    WaitForText(19022, "12.50000");
    Screenshot("linetrim03_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
