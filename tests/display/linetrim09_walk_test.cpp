// The B711's line trim page with its texts fixed in Chinese as its user sees
// it in the English program: opened from the tree, its texts still the
// Chinese ones, two points typed and written through the question, the
// instrument holding them, and the page reading them back.
#include "display_harness.h"

#include "sim/linetrim_table.h"

namespace {

using display_test::ProgramOnDisplay;

class LineTrim09Walk : public ProgramOnDisplay {};

TEST_F(LineTrim09Walk, FixedTextTableWrittenAndReadBack) {
    Start({.profile = "b711r69", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_line_trim"));
    WaitForText(19063, "否");
    WaitForText(19083, "kPa");
    WaitForText(19086, "标定值(kPa):");
    WaitForText(19068, "写入");
    // The count list opens without a selection, its first entry ("2")
    // under the keyboard: Return takes it.
    ClickControl(19074);
    PressKey("Return");
    WaitForText(19074, "2");
    Retype(19000, "0.1");
    Retype(19001, "99.7");
    Retype(19021, "0");
    Retype(19022, "100");
    ClickControl(19068);
    EXPECT_EQ(AnswerMessageBox("Yes"), "   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续?");
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::linetrim::ReadLineTrim(s);
        return t.count == 2 && (t.control & 1) != 0 && t.points.size() >= 2 && t.points[1].calibration == 100.0f;
    }, "the table written");
    WaitForText(19063, "是");
    WaitForText(19064, "2");
    Retype(19022, "7");   // the read puts the instrument's value back
    ClickControl(19067);
    WaitForText(19022, "100.0000");
    WaitForText(19001, "99.70000");
    Screenshot("linetrim09_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
