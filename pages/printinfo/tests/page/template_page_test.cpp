// PrintInfoPage02 through the real page host against the simulated B711r07:
// the tab memory, the enter read and its failure, collection on both forms
// and types with their exact frames and failures, enabling and spreading,
// the evaluation with its refusals, interface data files through the page,
// and the .docx report written from a form.
#include "exefunc/exe_func.h"
#include "screen_check.h"
#include "page_fixture.h"

#include "printinfo/report_docx.h"
#include "printinfo/template_ids.h"
#include "sim/b711_process_values.h"
#include "sim/b711_profile.h"

#include "common/page_settings.h"
#include "platform/core.h"
#include "platform/ui/controls.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace template_page_test {

using page_test::Commands;
using page_test::Frame;
using page_test::PageSetup;
using printinfo::DocxText;
using printinfo::FillDocx;
using printinfo::ReadDocxFile;
using namespace printinfo::tpl;

constexpr const char* kPlugin = "PrintInfoPage02";

PageSetup PageOf(std::string language = "CN") {
    PageSetup s{kPlugin, "b711r07", "5C3DB7110407B.men", std::move(language)};
    s.titleControl = kTitle;
    return s;
}

// The two forms use the same control ids for their fields, so an id alone does not tell which
// field is meant. The helpers therefore take the form first: true for the general form, false for
// form 1.
class TemplatePage : public page_test::PageFixture {
protected:
    std::string Dir() const { return folder_.Path(); }
    std::string IniPath() const { return Dir() + "/config.ini"; }
    void WriteText(const std::string& relative, const std::string& text) {
        folder_.WriteFile(relative, page_test::Bytes(text.begin(), text.end()));
    }
    // A non-empty range field is the sign that the enter read has finished and reached the form.
    // If that read fails the field stays empty and this wait runs out, so a test of the failure
    // has to call Enter itself.
    void EnterPage() {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !FormText(true, kRangeField).empty(); }));
        Settle();
    }
    // The general form holds the type list, form 1 its error heading.
    CWnd* Form(bool general) {
        CWnd* marker = Control(general ? kTypeList : kForm1ErrorHeading);
        return marker != nullptr ? marker->GetParent() : nullptr;
    }
    CWnd* In(bool general, int id) {
        CWnd* form = Form(general);
        return form != nullptr ? uitest::FindControl(form, id) : nullptr;
    }
    // A control that is not found gives a marker text, which keeps a wrong id from passing as an
    // empty field.
    std::string FormText(bool general, int id) {
        CWnd* c = In(general, id);
        return c != nullptr ? uitest::ReadText(c) : "<no control>";
    }
    // A missing control counts as disabled.
    bool FormEnabled(bool general, int id) {
        CWnd* c = In(general, id);
        return c != nullptr && c->IsWindowEnabled();
    }
    void SetFormText(bool general, int id, const std::string& text) {
        CWnd* c = In(general, id);
        ASSERT_NE(c, nullptr) << id;
        c->SetWindowText(text);
    }
    // Settling after the click lets the commands, boxes and field changes it causes arrive before
    // the test looks at them. Choose and ChooseTab do the same.
    void Click(bool general, int id) {
        CWnd* c = In(general, id);
        ASSERT_NE(c, nullptr) << id;
        ASSERT_TRUE(uitest::Click(c)) << id;
        Settle();
    }
    void Choose(bool general, int list, const char* entry) {
        CWnd* c = In(general, list);
        ASSERT_NE(c, nullptr) << list;
        ASSERT_TRUE(uitest::ChooseComboEntry(c, entry)) << list << " " << entry;
        Settle();
    }
    void ChooseTab(int tab) {
        auto* tabs = static_cast<CTabCtrl*>(Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        tabs->ChooseTab(tab);
        Settle();
    }
    void SetProcess(float pressure, float current) {
        sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::b711::SetProcessValues(s, pressure, current); });
    }
    // Joins the caption and the text. Many of the page's error texts begin with the same word as
    // the caption, which is why it stands twice in the expected strings. Boxes pile up over
    // several clicks until ClearBoxes is called.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& b : Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void CopyTemplates() {
        std::filesystem::create_directories(Dir() + "/Template");
        // The templates that come with the program are copied into the test's own folder, so a
        // test can write beside them without touching the originals. The check for empty bytes
        // catches a wrong source path, since Read gives an empty string for a file that is not
        // there.
        const std::string built = std::string(BASICSET_DRIVER_DIR) + "/../Template/";
        for (const char* name : {"模板1.docx", "通用模板.docx"}) {
            const std::string bytes = Read(built + name);
            ASSERT_FALSE(bytes.empty()) << built << name;
            folder_.WriteFile(std::string("Template/") + name, page_test::Bytes(bytes.begin(), bytes.end()));
        }
    }
};

// The stored tab and the tab the page opens on.
struct TabCase {
    // Text added to config.ini after a foreign section. Empty means that no tab has been stored.
    const char* config;
    bool general;
};
class TemplateTabs : public TemplatePage, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TemplateTabs, TabMemoryInConfigIni) {
    const TabCase c = GetParam();
    // The page is made when the driver loads.
    WriteText("config.ini", std::string("[OTHER]\r\nKEY=kept\r\n") + c.config);
    Open(PageOf());
    EnterPage();
    EXPECT_EQ(uitest::IsShown(Form(true)), c.general);
    EXPECT_EQ(uitest::IsShown(Form(false)), !c.general);
    EXPECT_EQ(static_cast<CTabCtrl*>(Control(kTabs))->GetCurSel(), c.general ? 0 : 1);
    EXPECT_EQ(page::ReadIniString("TAB_PAGE", "VALUE", IniPath(), "<none>"), c.general && !*c.config ? "<none>" : page::ReadIniString("TAB_PAGE", "VALUE", IniPath()))
        << "opening writes nothing";
    // Choosing the other tab stores its index at once, 1 for form 1 and 0 for the general form,
    // and must leave the foreign section in the file alone.
    ChooseTab(c.general ? 1 : 0);
    EXPECT_EQ(page::ReadIniString("TAB_PAGE", "VALUE", IniPath()), c.general ? "1" : "0");
    EXPECT_EQ(page::ReadIniString("OTHER", "KEY", IniPath()), "kept");
    EXPECT_EQ(uitest::IsShown(Form(false)), c.general);
    EXPECT_EQ(uitest::IsShown(Form(true)), !c.general);
}

// The third case stores 2, which is no tab of this page: it opens on the general form, as with no
// value at all.
INSTANTIATE_TEST_SUITE_P(Stored, TemplateTabs,
                         ::testing::Values(TabCase{"", true}, TabCase{"[TAB_PAGE]\r\nVALUE=1\r\n", false},
                                           TabCase{"[TAB_PAGE]\r\nVALUE=2\r\n", true}));

TEST_F(TemplatePage, EnterReadsTheRangeOnceAndFillsBothForms) {
    Open(PageOf());
    EnterPage();
    // One command 15 without data fills both forms; a second frame here would mean that each form
    // reads for itself.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{15, {}}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(Text(kTitle), "精度测试") << "the title is the page's";
    for (const bool general : {true, false}) {
        EXPECT_EQ(FormText(general, kRangeField), "0.000 ~ 100.000 kPa");
        EXPECT_EQ(FormText(general, 9120), "kPa");
        EXPECT_EQ(FormText(general, 9124), "(kPa)");
        EXPECT_EQ(FormText(general, kVerifyDate).size(), 10u);
    }
    // The same id carries different things on the two forms: a pressure unit in brackets on the
    // general form, the current unit on form 1.
    EXPECT_EQ(FormText(true, 9125), "(kPa)");
    EXPECT_EQ(FormText(false, 9125), "mA");
    // The page's cursor over the fields a report fills, on either form.
    EXPECT_EQ(uitest::HoverCursor(In(true, kAllowedError), CPoint(3, 3)), static_cast<unsigned>(kEditCursor));
    EXPECT_NE(uitest::HoverCursor(In(true, kTemplatePath), CPoint(3, 3)), static_cast<unsigned>(kEditCursor));

    // With the range already read the enter read sends nothing more.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        // The device's range is changed behind the page's back. If the second enter did read
        // again, the frame list and the field would both show it; the old 100.000 proves that the
        // values of the first read are reused.
        auto settings = sim::b711::ReadSettings(s);
        settings.upperRange = 250.0f;
        sim::b711::WriteSettings(s, settings);
    });
    pagehost_test::SendEnter(Dir(), kPlugin);
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(FormText(true, kRangeField), "0.000 ~ 100.000 kPa");
}

TEST_F(TemplatePage, ARangeUnitOutsideTheTableShowsNoUnit) {
    // The unit has to be set before the page enters, because the range is read only once. The
    // unknown code gives an empty name and not an error, so the space before the unit and the
    // brackets around it remain.
    Open(PageOf(), [](sim::Simulator& s) {
        s.ModifyState(0, [](sim::DeviceState& d) {
            auto settings = sim::b711::ReadSettings(d);
            settings.rangeUnit = 250;
            sim::b711::WriteSettings(d, settings);
        });
    });
    EnterPage();
    EXPECT_EQ(FormText(true, kRangeField), "0.000 ~ 100.000 ");
    EXPECT_EQ(FormText(true, 9120), "");
    EXPECT_EQ(FormText(false, 9124), "()");
}

TEST_F(TemplatePage, AFailedEnterReadShowsItsBoxAndKeepsTheFields) {
    // The fault is set before the page opens, so that it meets the very first read. The waiting is
    // done on the box, since the range field never fills in this case.
    Open(PageOf(), [](sim::Simulator& s) { s.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 命令发送失败!\n仪表拒绝了命令15：设备专用命令错误（响应码6）。"}));
    EXPECT_EQ(FormText(true, kRangeField), "");
}

TEST_F(TemplatePage, GeneralFormCollectsPressureOrCurrent) {
    Open(PageOf());
    EnterPage();
    Choose(true, kTypeList, "压力值");
    Choose(true, kGroupsList, "2");
    Choose(true, kPointsList, "5");
    SetProcess(42.5f, 10.8f);
    // Drops the frames sent so far, here the enter read, so that the next ReadFrames lists only
    // what the click caused.
    Frames();
    // The arguments count from zero: group, row, direction with 1 for downward. The target's id
    // follows as 1039 + 20 x group + 10 x direction + row, here 1039 + 20 + 10 + 3 = 1072.
    Click(true, GeneralButton(1, 3, 1));   // group 2, row 4, downward
    // Collecting a pressure sends command 15 before command 1, while collecting a current below
    // sends command 2 alone.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15, 1}));
    EXPECT_EQ(FormText(true, GeneralTarget(1, 3, 1)), "42.500000");
    EXPECT_EQ(GeneralTarget(1, 3, 1), 1072);

    Choose(true, kTypeList, "电流值");
    EXPECT_EQ(FormText(true, kSourceHeading), "电流源实际值");
    EXPECT_EQ(FormText(true, 9120), "mA");
    Click(true, GeneralButton(0, 0, 0));
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{2}));
    EXPECT_EQ(FormText(true, 1039), "10.800000");
    EXPECT_TRUE(Boxes().empty());

    // Failures leave the field and say which value could not be read.
    sim_.SetFault(0, 2, sim::Fault{sim::FaultKind::ResponseCode, 6});
    // The current is changed while the read is refused. If the page wrote anything after the
    // failure, the field would no longer show the 10.800000 collected before.
    SetProcess(1.0f, 5.0f);
    Click(true, GeneralButton(0, 0, 0));
    EXPECT_EQ(FormText(true, 1039), "10.800000");
    Choose(true, kTypeList, "压力值");
    sim_.ClearFaults();
    sim_.SetFault(0, 1, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Click(true, GeneralButton(0, 1, 0));
    // Frames are taken together for both failed clicks: 2 from the current, then 15 and 1 from the
    // pressure. Switching the type in between sends nothing.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{2, 15, 1}));
    EXPECT_EQ(FormText(true, 1040), "");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 读取当前电流值失败!\n仪表拒绝了命令2：设备专用命令错误（响应码6）。",
                                                  "错误: 错误: 读取当前压力失败!\n仪表拒绝了命令1：设备专用命令错误（响应码6）。"}));
}

// A loaded file may leave the type without a selection while the rows stay
// open: a collect then reads the current, as a current verification does.
TEST_F(TemplatePage, ACollectWithoutAChosenTypeReadsTheCurrent) {
    Open(PageOf());
    EnterPage();
    Choose(true, kTypeList, "压力值");
    Choose(true, kGroupsList, "2");
    Choose(true, kPointsList, "5");
    // The -1 for 1160 empties the type list, while the other two values keep the rows enabled. The
    // two assertions before the collection make sure that this state was really reached.
    WriteText("no_type.tpl", "[COMBO]\r\n1154=2\r\n1159=5\r\n1160=-1\r\n");
    {
        uitest::FileDialogRecorder files;
        files.Answer(Dir() + "/no_type.tpl");
        Click(true, kLoadInterface);
    }
    ASSERT_EQ(FormText(true, kTypeList), "");
    ASSERT_TRUE(FormEnabled(true, GeneralButton(0, 0, 0)));
    SetProcess(42.5f, 10.8f);
    Frames();
    // Loading a file can raise a box of its own, for example when no report template is found. It
    // is cleared so that the last check sees only boxes from the collection.
    ClearBoxes();
    Click(true, GeneralButton(0, 0, 0));
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{2}));
    EXPECT_EQ(FormText(true, 1039), "10.800000");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TemplatePage, FormOneCollectsPressureAndCurrentTogether) {
    Open(PageOf());
    EnterPage();
    ChooseTab(1);
    Choose(false, kPointsList, "5");
    Click(false, kSpread);
    // Spreading on form 1 fills two columns at once, pressures from 1019 and theory currents from
    // 1029. With five points the currents step by (20 - 4) / 4 = 4, so row 4 has 4 + 3 x 4 = 16.
    EXPECT_EQ(FormText(false, 1019), "0.000");
    EXPECT_EQ(FormText(false, 1023), "100.000");
    EXPECT_EQ(FormText(false, 1032), "16.000");
    SetProcess(75.25f, 16.5f);
    Frames();
    Click(false, kForm1Travels[1].button + 3);   // downward, row 4
    // One click reads both values, command 1 first. They are written with five decimals, where the
    // general form uses six.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{1, 2}));
    EXPECT_EQ(FormText(false, 1062), "75.25000");
    EXPECT_EQ(FormText(false, 1072), "16.50000");
    // Collected minus theory: (16.5 - 16) x 0.0625 x 100.
    EXPECT_EQ(FormText(false, 1092), "3.125 %");
    EXPECT_TRUE(Boxes().empty());

    // Only the second of the two commands is refused. The row still stays empty although command 1
    // succeeded: a row gets both values or neither, so a pressure never stands beside a current
    // from another moment.
    sim_.SetFault(0, 2, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Click(false, kForm1Travels[0].button + 0);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{1, 2}));
    EXPECT_EQ(FormText(false, 1039), "");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 读取当前压力失败!\n仪表拒绝了命令2：设备专用命令错误（响应码6）。"}));
}

TEST_F(TemplatePage, GroupsAndPointsEnableRowsAndSpreadingFillsTheTheory) {
    Open(PageOf());
    EnterPage();
    EXPECT_FALSE(FormEnabled(true, GeneralButton(0, 0, 0))) << "nothing chosen yet";
    Choose(true, kTypeList, "压力值");
    Choose(true, kGroupsList, "3");
    Choose(true, kPointsList, "10");
    // The largest choice is checked first, three groups of ten rows. Going down to one group and
    // one point afterwards shows that rows opened earlier are closed again and not merely left as
    // they were.
    for (int g = 0; g < 3; ++g)
        for (int p = 0; p < 10; ++p) {
            EXPECT_TRUE(FormEnabled(true, GeneralButton(g, p, 1))) << g << " " << p;
            EXPECT_TRUE(FormEnabled(true, GeneralTarget(g, p, 0)));
        }
    Choose(true, kGroupsList, "1");
    Choose(true, kPointsList, "1");
    for (int g = 0; g < 3; ++g)
        for (int p = 0; p < 10; ++p)
            for (int d = 0; d < 2; ++d) {
                // Of the sixty buttons only the two of the first row, upward and downward, may
                // stay enabled, and the fields they fill follow them.
                const bool on = g == 0 && p == 0;
                EXPECT_EQ(FormEnabled(true, GeneralButton(g, p, d)), on) << g << " " << p << " " << d;
                EXPECT_EQ(FormEnabled(true, GeneralTarget(g, p, d)), on);
            }
    EXPECT_TRUE(FormEnabled(true, 1019));
    EXPECT_FALSE(FormEnabled(true, 1020));

    Click(true, kSpread);
    // The general form spreads over the range read from the device, or over 4 to 20 for a current.
    // With one point that gives 0.000, with five steps of 25, and for the current 4 + 4 = 8 in the
    // second row.
    EXPECT_EQ(FormText(true, 1029), "0.000") << "one point: the low value";
    Choose(true, kPointsList, "5");
    Click(true, kSpread);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(FormText(true, 1029 + i), std::vector<std::string>({"0.000", "25.000", "50.000", "75.000", "100.000"})[i]);
    Choose(true, kTypeList, "电流值");
    Click(true, kSpread);
    EXPECT_EQ(FormText(true, 1030), "8.000");
}

TEST_F(TemplatePage, GeneralEvaluationComputesRowsClassAndVerdict) {
    Open(PageOf());
    EnterPage();
    // Without a point count nothing is sent.
    Frames();
    Click(true, kCompute);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 请先选择检定点数!"}));
    ClearBoxes();

    Choose(true, kTypeList, "压力值");
    Choose(true, kGroupsList, "1");
    Choose(true, kPointsList, "3");
    const char* theory[] = {"0", "50", "100"};
    const char* up[] = {"0.010", "49.980", "100.005"};
    const char* down[] = {"-0.010", "50.020", "99.995"};
    for (int i = 0; i < 3; ++i) {
        SetFormText(true, 1029 + i, theory[i]);
        SetFormText(true, 1039 + i, up[i]);
        // The third downward value is left out, so the data are one value short of complete.
        if (i < 2) SetFormText(true, 1049 + i, down[i]);
    }
    Click(true, kCompute);
    // Here command 15 is sent before the gap is noticed. The refusal names the group and the
    // direction that lack data, and no result is written, not even for the two complete rows.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 请首先完成\"行程组1\"反行程采集!"}));
    EXPECT_EQ(FormText(true, kMeasuredError), "");
    ClearBoxes();

    SetFormText(true, 1051, down[2]);
    // The limits are set exactly to what the rows will give. Upward errors are 0.010, -0.020 and
    // 0.005, downward -0.010, 0.020 and -0.005. The differences between the two directions are
    // 0.020, 0.040 and 0.010, so the largest error is 0.020 and the largest hysteresis 0.040.
    SetFormText(true, kAllowedError, "0.02");
    SetFormText(true, kAllowedHysteresis, "0.04");
    Click(true, kCompute);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(FormText(true, 1099), "-0.010000") << "downward wins equal magnitudes";
    EXPECT_EQ(FormText(true, 1100), "0.020000");
    EXPECT_EQ(FormText(true, 1101), "-0.005000");
    EXPECT_EQ(FormText(true, 1110), "0.040000");
    EXPECT_EQ(FormText(true, kMeasuredError), "0.020000");
    EXPECT_EQ(FormText(true, kMeasuredHysteresis), "0.040000");
    EXPECT_EQ(FormText(true, kClassDisplay), "0.05 级") << "0.02 of a span of 100";
    EXPECT_EQ(FormText(true, kConclusion), "合格") << "equal magnitudes pass";
    EXPECT_EQ(FormText(true, 1102), "") << "rows beyond the count keep their texts";

    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 6});
    // With this limit a fresh evaluation would fail the device. The old verdict therefore proves
    // that a refused command 15 stops the evaluation before it writes, and clearing the fault
    // proves that the new limit then takes effect.
    SetFormText(true, kAllowedError, "0.01");
    Click(true, kCompute);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 读取变送器信息失败!\n仪表拒绝了命令15：设备专用命令错误（响应码6）。"}));
    EXPECT_EQ(FormText(true, kConclusion), "合格") << "nothing changed";
    sim_.ClearFaults();
    Click(true, kCompute);
    EXPECT_EQ(FormText(true, kConclusion), "不合格");
}

// The refusals come in a fixed order: point count, collected data, allowed error, allowed
// hysteresis. On this form they come before command 15, so no frame goes out until the input is
// complete; the general form asks the device before it looks for gaps in the data.
TEST_F(TemplatePage, FormOneEvaluationRefusesBeforeSendingAndWritesTheClass) {
    Open(PageOf());
    EnterPage();
    ChooseTab(1);
    Frames();
    Click(false, kCompute);
    Choose(false, kPointsList, "2");
    Click(false, kCompute);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 请先选择检定点数!", "错误: 错误: 请先完成数据采集！"}));
    ClearBoxes();
    Click(false, kSpread);   // 0 and 100 kPa, 4 and 20 mA
    // Each click collects what the simulator holds at that moment, so the process values have to
    // be set before it. Row 1 gets 0.04 upward and -0.02 downward against a theory of 0, which
    // gives an error of 0.040 and a hysteresis of 0.060.
    SetProcess(0.04f, 4.0f);
    Click(false, kForm1Travels[0].button);
    SetProcess(-0.02f, 4.0f);
    Click(false, kForm1Travels[1].button);
    SetProcess(100.01f, 20.0f);
    Click(false, kForm1Travels[0].button + 1);
    Click(false, kForm1Travels[1].button + 1);
    // The collections above sent frames of their own; they are dropped so that the next check
    // concerns the evaluation only.
    Frames();
    Click(false, kCompute);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 请输入示值误差的最大允许值！"}));
    ClearBoxes();
    SetFormText(false, kAllowedError, "0.05");
    Click(false, kCompute);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 请输入回差的最大允许值！"}));
    ClearBoxes();
    SetFormText(false, kAllowedHysteresis, "0.05");
    Click(false, kCompute);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(FormText(false, 1099), "0.040");
    EXPECT_EQ(FormText(false, 1109), "0.060");
    EXPECT_EQ(FormText(false, kMeasuredError), "0.040000");
    EXPECT_EQ(FormText(false, kClassDisplay), "0.05 级");
    // Form 1 writes the class into this second field as well as into the display.
    EXPECT_EQ(FormText(false, kAccuracyClassField), "0.05 级");
    EXPECT_EQ(FormText(false, kConclusion), "不合格") << "hysteresis 0.06 above 0.05";
}

TEST_F(TemplatePage, InterfaceFilesThroughThePage) {
    Open(PageOf());
    CopyTemplates();
    // The file already exists with a key that the page does not know, so the save has to merge and
    // must not start a new file.
    WriteText("Template/mine.tpl", "[TEXT]\r\n9999=extra\r\n");   // after the folder is made
    EnterPage();
    Choose(true, kTypeList, "电流值");
    Choose(true, kGroupsList, "2");
    Choose(true, kPointsList, "5");
    SetFormText(true, 1002, "某某计量院");
    SetFormText(true, 1011, "line one\nline two");
    SetFormText(true, 1029, "4.000");
    SetFormText(true, 1039, "collected");
    {
        uitest::FileDialogRecorder files;
        // The answer has no ending; the page adds ".tpl", and the result is the file prepared
        // above.
        files.Answer(Dir() + "/Template/mine");
        Click(true, kSaveInterface);
        ASSERT_EQ(files.Requests().size(), 1u);
        EXPECT_EQ(files.Requests()[0].filter, "(*.tpl)|*.tpl|");
    }
    const std::string path = Dir() + "/Template/mine.tpl";
    // The file is read with the general ini reader and not through the page, so a mistake shared
    // by the page's saving and loading cannot hide.
    EXPECT_EQ(page::ReadIniString("TEXT", "1002", path), "某某计量院");
    EXPECT_EQ(page::ReadIniString("TEXT", "9999", path), "extra");
    EXPECT_EQ(page::ReadIniString("TEXT", "1039", path, "<none>"), "<none>") << "collected values are not kept";
    EXPECT_EQ(page::ReadIniString("COMBO", "1160", path), "1");

    // A text GBK cannot hold is refused before anything is written.
    SetFormText(true, 1003, "😀");
    // The bytes are kept to show that the refused save did not write some fields before it met the
    // one that does not fit.
    const std::string before = Read(path);
    {
        uitest::FileDialogRecorder files;
        files.Answer(path);
        Click(true, kSaveInterface);
    }
    EXPECT_EQ(Read(path), before);
    // The dialog's overwrite question, then the refusal.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "错误: 界面数据文件不能保存字段1003的文字!");
    ClearBoxes();

    // Loaded into form 1 and back into the general form.
    ChooseTab(1);
    {
        uitest::FileDialogRecorder files;
        files.Answer(path);
        Click(false, kLoadInterface);
    }
    // The streamed text is evaluated only when the check fails, so taking the first box is valid
    // here even though the list is normally empty.
    EXPECT_TRUE(Boxes().empty()) << BoxTexts()[0];
    EXPECT_EQ(FormText(false, 1002), "某某计量院");
    EXPECT_EQ(FormText(false, 1011), "line one\nline two");
    // The theory column crosses from one form to the other through the file, so the collection
    // below works without spreading first. A current of 4.5 against 4.000 gives 0.5 x 6.25 = 3.125
    // %.
    EXPECT_EQ(FormText(false, 1029), "4.000");
    EXPECT_EQ(FormText(false, 1034), "") << "rows beyond five points emptied";
    // A collection computes its error from the loaded theory: (4.5 - 4) x 6.25.
    SetProcess(1.0f, 4.5f);
    Click(false, kForm1Travels[0].button);
    EXPECT_EQ(FormText(false, 1079), "3.125 %");
    ChooseTab(0);
    // The field is changed and the template path emptied first, so that the load has something to
    // restore. The text comes back, the path stays empty, and the missing template is reported in
    // a box.
    SetFormText(true, 1002, "changed");
    SetFormText(true, kTemplatePath, "");
    {
        uitest::FileDialogRecorder files;
        files.Answer(path);
        Click(true, kLoadInterface);
    }
    EXPECT_EQ(FormText(true, 1002), "某某计量院");
    EXPECT_EQ(FormText(true, 9120), "mA");
    EXPECT_EQ(FormText(true, kTemplatePath), "");
    // The rows follow the loaded lists: two groups of five points. Group index 2 is closed, the
    // last row of the second group is open and the row after it is closed.
    EXPECT_FALSE(FormEnabled(true, GeneralButton(2, 0, 0)));
    EXPECT_TRUE(FormEnabled(true, GeneralButton(1, 4, 1)));
    EXPECT_FALSE(FormEnabled(true, GeneralButton(1, 5, 1)));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 未找到报告单模板"}));
}

// A data file whose list data is not a whole number is refused whole: the
// form keeps what it showed, and the box names the file and the value.
TEST_F(TemplatePage, AnInterfaceFileWithListDataThatIsNoNumberLoadsNothing) {
    Open(PageOf());
    EnterPage();
    SetFormText(true, 1002, "kept");
    // The four texts fail in different ways: trailing letters after a number, a word that some
    // parsers accept as a number, a value too large for a double, and a whole number beyond the
    // range of a 32-bit int.
    for (const char* stored : {"2x", "nan", "1e999", "99999999999"}) {
        SCOPED_TRACE(stored);
        // The text entry is valid and stands before the bad list value. If the page applied
        // entries as it read them, 1002 would already show "loaded", so the check on "kept" proves
        // that the file is judged as a whole first.
        WriteText("bad.tpl", std::string("[TEXT]\r\n1002=loaded\r\n[COMBO]\r\n1154=") + stored + "\r\n");
        ClearBoxes();
        {
            uitest::FileDialogRecorder files;
            files.Answer(Dir() + "/bad.tpl");
            Click(true, kLoadInterface);
        }
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 错误: 界面数据文件中的列表数据不是有效的数字, 文件未载入: " +
                                                        Dir() + "/bad.tpl [COMBO] 1154=" + stored}));
        EXPECT_EQ(FormText(true, 1002), "kept");
    }
}

TEST_F(TemplatePage, ReportIsWrittenFromTheChosenTemplate) {
    Open(PageOf());
    CopyTemplates();
    EnterPage();
    const std::string general = Dir() + "/Template/通用模板.docx";
    const std::string before = Read(general);
    {
        uitest::FileDialogRecorder files;
        files.Answer(general);
        Click(true, kChooseTemplate);
    }
    EXPECT_EQ(FormText(true, kTemplatePath), general);
    // The characters that XML reserves go in on purpose: they have to be escaped in the document
    // and come back unchanged when it is read.
    SetFormText(true, 1002, "A&B <测试>");
    SetFormText(true, kTemperature, "20");
    SetFormText(true, kAllowedError, "0.1");
    SetFormText(true, kVerifier, "张三");
    const std::string out = Dir() + "/report.docx";
    {
        uitest::FileDialogRecorder files;
        files.Answer(out);
        Click(true, kOutputReport);
        ASSERT_EQ(files.Requests().size(), 1u);
        // The file name offered by the save dialog is taken from the device and not from the
        // chosen template.
        EXPECT_EQ(files.Requests()[0].fileName, "0B7110") << "the device id";
        EXPECT_EQ(files.Requests()[0].filter, "(*.docx)|*.docx|");
        EXPECT_EQ(files.Requests()[0].title, "保存");
    }
    EXPECT_TRUE(Boxes().empty()) << BoxTexts()[0];
    EXPECT_EQ(Read(general), before);
    const DocxText text = ReadDocxFile(out);
    ASSERT_TRUE(text.ok) << text.error;
    std::string all;
    // The paragraphs are joined so that the checks do not depend on where the template places its
    // keywords. The units are added by the page: "20" was typed and "20 degC" is printed.
    for (const auto& p : text.paragraphs) all += p + "\n";
    EXPECT_NE(all.find("A&B <测试>"), std::string::npos) << all;
    EXPECT_NE(all.find("20 degC"), std::string::npos);
    EXPECT_NE(all.find("0.1 kPa"), std::string::npos);
    EXPECT_NE(all.find("检定员: 张三"), std::string::npos);
    // Most fields were left empty, yet no keyword from T001 to T099 may remain: an empty field
    // replaces its keyword with nothing.
    EXPECT_EQ(all.find("T0"), std::string::npos) << all;
    EXPECT_EQ(all.find("TUNIT"), std::string::npos);

    // A .doc template is refused; a broken one gives its message; neither writes.
    for (const auto& [name, message] : {std::pair{"old.doc", "错误: 报告单模板必须是.docx文件: "},
                                        std::pair{"broken.docx", "错误: 报告单模板无法读取: "}}) {
        // Both files have the same content, so the different messages come from the name alone:
        // the ending is checked before the file is read as a document.
        WriteText(std::string("Template/") + name, "not a document");
        SetFormText(true, kTemplatePath, Dir() + "/Template/" + name);
        ClearBoxes();
        uitest::FileDialogRecorder files;
        files.Answer(Dir() + "/second.docx");
        Click(true, kOutputReport);
        EXPECT_FALSE(std::filesystem::exists(Dir() + "/second.docx")) << name;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("错误: ") + message + Dir() + "/Template/" + name}));
    }
}

// A report or a data file the system refuses: the page's text, then why, in
// Chinese; what stood at the chosen name stays, and no temporary is left
// beside it.
TEST_F(TemplatePage, AFileThatCannotBeWrittenIsToldWithItsReason) {
    Open(PageOf());
    CopyTemplates();
    EnterPage();
    {
        uitest::FileDialogRecorder files;
        files.Answer(Dir() + "/Template/通用模板.docx");
        Click(true, kChooseTemplate);
    }
    const std::string out = Dir() + "/refused";
    // A folder is put where the report should go, which makes writing under that name fail for a
    // reason other than a missing path. The file inside it shows later that the folder was not
    // replaced.
    std::filesystem::create_directories(out + "/taken.docx");
    WriteText("refused/taken.docx/inside", "kept");
    const std::string notFound = "文件或其所在的文件夹不存在";
    const struct {
        int button;
        std::string path;
        std::string text;   // the page's own, before the path
        std::string reason;
    } cases[] = {
        {kOutputReport, out + "/gone/report.docx", "报告单无法写入: ", notFound},
        {kOutputReport, out + "/taken.docx", "报告单无法写入: ",   // a folder of that name
         "系统错误 " + std::to_string(EISDIR) + "：Is a directory"},
        {kSaveInterface, out + "/gone/form.tpl", "界面数据文件无法写入: ", notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ClearBoxes();
        uitest::FileDialogRecorder files;
        files.Answer(c.path);
        Click(true, c.button);
        // A name that is taken is asked about first (the save dialog's question).
        const std::vector<std::string> boxes = BoxTexts();
        // A second box is expected only for the name that exists, where the save dialog asks
        // before overwriting. The refusal itself is the last box in either case.
        ASSERT_EQ(boxes.size(), std::filesystem::exists(c.path) ? 2u : 1u);
        EXPECT_EQ(boxes.back(), "错误: 错误: " + c.text + c.path + "\n" + c.reason + "。");
    }
    // The missing folder is not created to make the save succeed.
    EXPECT_FALSE(std::filesystem::exists(out + "/gone"));
    EXPECT_EQ(Read(out + "/taken.docx/inside"), "kept");
    // The one entry left is the folder taken.docx. A further one would be a temporary from the
    // failed report.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 1)
        << "no temporary left";
}

TEST_F(TemplatePage, ChoosingATemplateShowsOnlyItsFields) {
    Open(PageOf());
    CopyTemplates();
    EnterPage();
    {
        uitest::FileDialogRecorder files;
        files.Answer(Dir() + "/Template/通用模板.docx");
        Click(true, kChooseTemplate);
    }
    // The field is visible with the full template, so its absence after the next choice comes from
    // the changed template.
    EXPECT_TRUE(uitest::IsShown(In(true, kAllowedHysteresis)));
    // A template without T121 hides its field and only that one.
    const std::string lacking = Dir() + "/Template/no121.docx";
    // The filler itself makes the lacking template: replacing T121 with a dash removes that
    // keyword and leaves the others in place, so the two templates differ in nothing else the page
    // looks for.
    ASSERT_EQ(FillDocx(Dir() + "/Template/通用模板.docx", {{"T121", "-"}}, lacking), "");
    {
        uitest::FileDialogRecorder files;
        files.Answer(lacking);
        Click(true, kChooseTemplate);
    }
    EXPECT_FALSE(uitest::IsShown(In(true, kAllowedHysteresis)));
    EXPECT_TRUE(uitest::IsShown(In(true, kAllowedError)));
    EXPECT_TRUE(uitest::IsShown(In(true, 1118)));
    EXPECT_TRUE(Boxes().empty());
}

// Both tabs in the host of each language (the page's own texts are fixed
// Chinese).
class TemplateScreens : public TemplatePage, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplateScreens, BothTabs) {
    Open(PageOf(GetParam()));
    EnterPage();
    // The range is kept from before the tabs are switched, so the later comparison also shows that
    // switching leaves it alone.
    const std::string range = FormText(true, kRangeField);
    EXPECT_NE(range.find("100.000"), std::string::npos) << range;
    for (const int tab : {0, 1}) {
        ChooseTab(tab);
        // Each tab shows its own form, the other hidden, with a text of it
        // drawn: the general form's range as read, form 1's error heading.
        const bool general = tab == 0;
        const screen_check::Picture shot = screen_check::ExpectShot(
            Page(), uitest::OutputPath(std::string("printinfo/PrintInfoPage02_tab") + std::to_string(tab) + "_" +
                                       GetParam() + ".png"),
            {});
        ASSERT_NE(Form(true), nullptr);
        ASSERT_NE(Form(false), nullptr);
        EXPECT_EQ(uitest::IsShown(Form(true)), general);
        EXPECT_EQ(uitest::IsShown(Form(false)), !general);
        // One text is picked for each form. Reading it shows that the control has the text, but
        // not that it was painted.
        CWnd* drawn = In(general, general ? kRangeField : kForm1ErrorHeading);
        ASSERT_NE(drawn, nullptr);
        const std::string text = uitest::ReadText(drawn);
        if (general) EXPECT_EQ(text, range);
        else EXPECT_FALSE(text.empty());
        // Looking for ink at the control's place in the picture catches a text that is set but
        // covered or not drawn. The check is left out when there is no picture to look at.
        if (!shot.Empty())
            EXPECT_GE(screen_check::InkIn(shot, screen_check::PlaceIn(Page(), drawn)), 6) << "\"" << text << "\" drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TemplateScreens, ::testing::Values("CN", "EN"));

}  // namespace template_page_test
