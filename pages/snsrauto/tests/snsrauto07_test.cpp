// SnsrAutoConfigPage07 on the simulated snsrcfg07: the page whose texts are
// fixed Chinese in both languages.  Its enter read (write protection asked
// after the settings), the rows each view shows, hides and moves, the
// edits some radios empty, and its four sequences by sensor model with
// their literal boxes.
#include "snsrauto_fixture.h"

namespace snsrauto07_test {

using namespace snsrauto_test;

// The language here is a default: OpenAndEnter overwrites it in its own copy of the setup, and the
// failed-enter test opens the page with it as it stands. The expected texts below are Chinese
// although this says EN, which is what shows that the page's texts do not follow the language.
const PageSetup kPage{"SnsrAutoConfigPage07", "snsrcfg07", "5C3DA5070107B.men", "EN", 3006};

const char* const kDone = "提示: 配置成功!";

class SnsrAuto07Test : public SnsrAutoFixture {
protected:
    SnsrAuto07Test() : SnsrAutoFixture(kPage) {}
    // A control's rectangle in the page's client pixels.
    CRect ClientRect(int id) {
        // GetWindowRect answers in screen coordinates, so the rectangle is moved to the page's
        // client area; otherwise the expected numbers would depend on where the window opened. The
        // control must exist, since the pointer is not checked here.
        CRect r;
        Control(id)->GetWindowRect(&r);
        Page()->ScreenToClient(&r);
        return r;
    }
};

TEST_F(SnsrAuto07Test, EnterAsksForProtectionLastAndKeepsTheTemplatesTexts) {
    OpenAndEnter();
    // The list is compared whole and in order: the four setting letters first and command 15 last.
    // The four-kind pages send command 15 first, so their list cannot be reused here.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{R('@'), R('A'), R('B'), R('D'), E(15)}));
    EXPECT_TRUE(Checked(2000));
    EXPECT_TRUE(Checked(2003));
    EXPECT_EQ(Text(2000), "差压/压力");
    EXPECT_EQ(Text(3004), "传感器配置参数:");
    EXPECT_EQ(Text(3009), "恒流传感器接线示意图");
    EXPECT_EQ(Text(kCurrentEdit), "2.000");
    EXPECT_EQ(Text(kAmpEdit), "4 (±400mV)");
    // A null control means the template has no such radio at all; a hidden one would still be
    // found.
    EXPECT_EQ(Control(2005), nullptr);
    // Three right double-clicks together must raise a single box, the one with the page's name.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "SnsrAutoConfigPage07");
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

TEST_F(SnsrAuto07Test, EachViewShowsHidesAndMovesItsRows) {
    OpenAndEnter();
    struct Row {
        int id;
        CRect at;   // empty: hidden
    };
    struct Layout {
        int radio;
        const char* caption;
        std::vector<Row> rows;
    };
    const CRect hidden;
    // The order matters. Each view is reached from the one before, so rows have to come back as
    // well as go: button 3001 stands at y 544 in view 2004, moves up to 394 in view 2001 and must
    // return to 544 in view 2002. The last entry returns to 2000, the view the enter shows.
    const std::vector<Layout> layouts = {
        {2004, "恒压传感器接线示意图",
         {{3004, {36, 377, 666, 525}}, {3010, hidden}, {2014, hidden}, {3011, {179, 445, 314, 468}},
          {2016, {330, 445, 432, 468}}, {2017, hidden}, {3001, {198, 544, 285, 573}}, {2015, {399, 544, 486, 573}}}},
        {2001, "PT100/PT1000接线示意图",
         {{3004, hidden}, {3010, hidden}, {2016, hidden}, {2017, hidden}, {3001, {198, 394, 285, 423}},
          {2015, {399, 394, 486, 423}}}},
        {2002, "磁翻板接线示意图",
         {{3004, {36, 377, 666, 525}}, {3010, {179, 408, 314, 428}}, {2014, {330, 406, 432, 429}},
          {3011, {179, 445, 314, 468}}, {2017, {330, 484, 432, 507}}, {3014, {444, 484, 471, 507}},
          {3001, {198, 544, 285, 573}}}},
        {2000, "恒流传感器接线示意图",
         {{3004, {36, 377, 666, 525}}, {3010, {179, 421, 314, 444}}, {2014, {330, 421, 432, 444}},
          {3012, {444, 421, 471, 444}}, {2016, {330, 465, 432, 488}}, {3013, hidden}, {2017, hidden},
          {2015, {399, 544, 486, 573}}}},
    };
    for (const Layout& l : layouts) {
        ClickAndSettle(l.radio);
        EXPECT_EQ(Text(3009), l.caption) << l.radio;
        for (const Row& row : l.rows) {
            // The empty rectangle doubles as the hidden mark, so a row's place is compared only
            // when it is expected to be visible.
            EXPECT_EQ(uitest::IsShown(Control(row.id)), !row.at.IsRectEmpty()) << l.radio << " " << row.id;
            if (!row.at.IsRectEmpty()) { EXPECT_EQ(ClientRect(row.id), row.at) << l.radio << " " << row.id; }
        }
        EXPECT_TRUE(uitest::RenderToPng(Page(), std::string(TEST_OUTPUT_DIR) + "/snsrauto07_view" +
                                                    std::to_string(l.radio) + ".png"));
    }
    EXPECT_TRUE(Enabled(2017) == false);
    // The temperature radios keep what the edits hold; the others empty them.
    ClickAndSettle(2002);
    // Typed after the click on 2002, because that click empties the edit.
    ASSERT_TRUE(Type(kOhmEdit, "2400"));
    ClickAndSettle(2001);
    EXPECT_EQ(Text(kOhmEdit), "2400");
    ClickAndSettle(2007);
    EXPECT_EQ(Text(kOhmEdit), "2400");
    // Coming back from the temperature view to 2002 clears 2400, and the amplification edit with
    // it.
    ClickAndSettle(2002);
    EXPECT_EQ(Text(kOhmEdit), "");
    EXPECT_EQ(Text(kAmpEdit), "");
}

// One configuration run and its expected outcome. The description also becomes the test's name
// with other characters turned to underscores, so two descriptions must not differ in punctuation
// alone.
struct RunCase {
    const char* what;
    sc::SensorModel model;
    std::vector<int> clicks;
    const char* ohms;   // typed into the resistance edit, or null
    std::vector<Frame> frames;
    std::vector<std::string> boxes;
};
// The frames end where the run stops. For the flap, the typed resistance picks the current code:
// 1000 ohm gives 36, 2400 gives 18 and 15000 gives 3, and D adds the complement, so 18 travels
// with 237. 15000 is still accepted, while 149.9 and 15000.1 are refused before anything is sent.
// An empty string is typed like any other text and tests the missing value; a null pointer skips
// the typing.
const RunCase kRunCases[] = {
    {"constant current: the gain only", {}, {2003}, nullptr,
     {W('B', 0), W('A', 2), W('@', 1), V(5), W('@', 5), V(5)},
     {"提示: 确定要进行恒流传感器自动配置吗?", "提示: 请给变送器施加最大压力!", kDone}},
    {"constant current beyond the window", {1000, 5, 2000, 110}, {2003}, nullptr,
     {W('B', 0), W('A', 2), W('@', 1), V(5)},
     {"提示: 确定要进行恒流传感器自动配置吗?", "提示: 请给变送器施加最大压力!",
      "错误代号0293: 传感器信号过大，或传感器有故障，请检查!"}},
    {"constant voltage: the unit always", {}, {2004}, nullptr,
     {W('B', 0), W('A', 0), W('@', 1), V(5), W('@', 3), V(5), R('D'), {44, {12}}, E(14), E(15), E(128), V(4)},
     {"提示: 确定要进行恒压传感器自动配置吗?", "提示: 请给变送器施加最大压力!", kDone}},
    {"Pt1000: no success box", {}, {2001, 2007}, nullptr,
     {W('B', 2), W('A', 2), {165, {2, 2, 1, 1}}, {44, {32}}, E(1), E(14), E(15), E(128), V(4)},
     {"提示: 是否要进行温度Pt1000(四线制)自动配置?"}},
    {"flap of 2400 ohm", {}, {2002}, "2400",
     {W('B', 3), W('A', 2), W('@', 0), D(18), {44, {49}}, E(14), E(15), E(128), V(4)},
     {"提示: 确定要进行磁翻板自动配置吗?", kDone}},
    {"flap of 1000 ohm: 1 mA", {}, {2002, 2008}, "1000",
     {W('B', 3), W('A', 2), W('@', 0), D(36), {44, {49}}, E(14), E(15), E(128), V(4)},
     {"提示: 确定要进行磁翻板自动配置吗?", kDone}},
    {"flap of 15000 ohm: 0.1 mA", {}, {2002, 2008}, "15000",
     {W('B', 3), W('A', 2), W('@', 0), D(3), {44, {49}}, E(14), E(15), E(128), V(4)},
     {"提示: 确定要进行磁翻板自动配置吗?", kDone}},
    {"no total resistance", {}, {2002}, "", {}, {"错误: 请输入总电阻值!"}},
    {"total resistance below 150", {}, {2002}, "149.9", {}, {"错误: 总电阻值范围超限!"}},
    {"total resistance above 15000", {}, {2002}, "15000.1", {}, {"错误: 总电阻值范围超限!"}},
};

class SnsrAuto07Runs : public SnsrAuto07Test, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SnsrAuto07Runs, SequenceBySensorModel) {
    const RunCase& c = GetParam();
    // The settings are spelled out because a bare {} would make an empty optional and leave the
    // instrument with whatever its profile holds.
    OpenAndEnter(c.model, sc::SensorSettings{});
    for (int radio : c.clicks) ClickAndSettle(radio);
    // Typing has to follow the clicks, since choosing the flap view empties this edit.
    if (c.ohms) { ASSERT_TRUE(Type(kOhmEdit, c.ohms)); }
    // Press empties the box list first and answers yes, so the boxes compared below come from this
    // run alone.
    Press(kConfigure);
    EXPECT_EQ(Sent(), c.frames) << c.what;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    for (const Box& b : Boxes()) EXPECT_TRUE(b.caption == "提示" || b.caption == "错误") << c.what;
}
INSTANTIATE_TEST_SUITE_P(Models, SnsrAuto07Runs, ::testing::ValuesIn(kRunCases), ByWhat());

TEST_F(SnsrAuto07Test, RtdFailureHasItsOwnBoxAndDecliningSendsNothing) {
    OpenAndEnter();
    ClickAndSettle(2001);
    // Answering no must stop the run before its first write.
    Press(kConfigure, IDNO);
    EXPECT_TRUE(SentFrames().empty());
    // Set after the declined run, so that the first half of the test meets a working instrument.
    sim_.SetFault(0, 165, sim::Fault{sim::FaultKind::NoAnswer});
    ClickAndSettle(2001);   // a finished task shows the instrument's own view again
    Press(kConfigure);
    // The page's own sentence comes first and the cause of the failure follows on a second line.
    EXPECT_EQ(Boxes().back().text, "错误: 温度自动配置失败!\nThe instrument did not answer command 165.");
    EXPECT_EQ(Boxes().back().caption, "错误");
    // The work mode is written before command 165, so the instrument keeps the new mode 1 when
    // that command fails; nothing puts the old one back.
    EXPECT_EQ(Device().workMode, 1);
}

TEST_F(SnsrAuto07Test, FailedEnterShowsItsNoteInBothLanguagesAlike) {
    // OpenAndEnter cannot be used here: it waits for the Read button, which a failed enter does
    // not show. Opening and entering separately also leaves room to set the fault in between.
    Open(kPage);
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(4009)); }));
    Settle();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "错误: 命令发送失败!\nThe instrument did not answer command 202.");
    EXPECT_EQ(Boxes().back().caption, "错误");
    ExpectReEnterLayout(3005, 4009, 4008);
    sim_.ClearFaults();
    // With the fault gone, the re-enter button must bring back the normal view and hide the note.
    Press(4008);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(4009)));
}

class SnsrAuto07Shots : public SnsrAuto07Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(SnsrAuto07Shots, Screenshot) {
    // The parameter is the language. The default sensor and settings are used with no write
    // protection, so the two pictures should differ in nothing but what the language changes.
    OpenAndEnter({}, sc::SensorSettings{}, false, GetParam());
    EXPECT_EQ(Text(3001), "读取");
    ExpectViewShot(std::string(TEST_OUTPUT_DIR) + "/snsrauto07_" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, SnsrAuto07Shots, ::testing::Values("EN", "CN"));

}  // namespace snsrauto07_test
