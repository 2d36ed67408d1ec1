// TempTrimPage01 as the program runs it against the simulated transmitter
// with temperature compensation: the enter read, the table read by counts,
// the write with every request byte in order and its gain and offset, the
// refusals before any frame, the cancel, the continue (same unit, another
// unit, another kind), the collection dialog, the point file through the
// file dialogs, the database the page keeps, and screenshots in both
// languages.
#include "dialog_driver.h"
#include "page_fixture.h"
#include "point_file_cases.h"

#include "common/sqlite3_wrapper.h"
#include "platform/core.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/test_tools.h"
#include "sim/general_commands.h"
#include "sim/tempcomp_profile.h"
#include "temptrim/temptrim.h"
#include "temptrim/temptrim_dlg.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <unistd.h>

namespace {

using dialog_driver::DialogScript;
using dialog_driver::kDialogNeverCame;

using namespace page_test;
using namespace temptrim;

const PageSetup kPage{"TempTrimPage01", "tempcomp", "5C3DB7C40203B.men", "CN", kTitle};

Bytes Read(std::uint8_t sub, std::uint8_t a = 0, std::uint8_t b = 0) { return Guarded({sub, a, b}); }

// A compensated table in the transmitter: T x P points.
sim::tempcomp::Table Compensated(int temps, int pres) {
    sim::tempcomp::Table t;
    t.flags = 0x42;
    t.temperaturePoints = static_cast<std::uint8_t>(temps);
    t.pressurePoints = static_cast<std::uint8_t>(pres);
    for (int i = 0; i < temps; ++i) {
        t.standardTemperature[i] = -20.0f + 40.0f * i;
        t.sensorTemperature[i] = -19.5f + 40.0f * i;
        for (int j = 0; j < pres; ++j) t.sensorPressure[i][j] = 10.0f * j + i;
    }
    for (int j = 0; j < pres; ++j) t.standardPressure[j] = 10.0f * j;
    return t;
}

std::string DatabaseFile() { return DatabasePath(::GetProgramFolder()); }

class TempTrim01Test : public PageFixture {
public:
    // The page keeps its database in the program folder: each test has its
    // own (the fixture's), so tests running side by side never share one.
    void SetUp() override {
        PageFixture::SetUp();
        SetProgramFolderForTesting(folder_.Path());
    }
    void TearDown() override {
        PageFixture::TearDown();
        SetProgramFolderForTesting("");
    }
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        PageSetup setup = kPage;
        setup.language = std::move(language);
        Open(setup, prepare);
        Enter();
        // The enter job has ended when the trim state shows.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kStateEdit).empty(); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    static void SetTable(sim::Simulator& sim, const sim::tempcomp::Table& t) {
        sim.ModifyState(0, [&](sim::DeviceState& s) { sim::tempcomp::WriteTable(s, t); });
    }
    sim::tempcomp::Table Device() { return sim::tempcomp::ReadTable(sim_.StateOf(0)); }
    // The live-value polls the instrument has seen.
    std::size_t Polls() const {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests())
            if (r.frame.command == 200) ++n;
        return n;
    }
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    void ChooseCounts(int temps, int pres) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTempCountCombo), std::to_string(temps)));
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kPresCountCombo), std::to_string(pres)));
        Settle();
        ASSERT_TRUE(WaitFor([&] { return Enabled(CollectButton(temps - 1, pres - 1)); }));
    }
    // Types a whole table: standard temperatures, sensor temperatures,
    // standard pressures and the grid.
    void TypeTable(const std::vector<const char*>& stdTemp, const std::vector<const char*>& snsrTemp,
                   const std::vector<const char*>& stdPres, const std::vector<std::vector<const char*>>& grid) {
        for (std::size_t i = 0; i < stdTemp.size(); ++i) ASSERT_TRUE(Type(StdTempEdit(int(i)), stdTemp[i]));
        for (std::size_t i = 0; i < snsrTemp.size(); ++i) ASSERT_TRUE(Type(SnsrTempEdit(int(i)), snsrTemp[i]));
        for (std::size_t j = 0; j < stdPres.size(); ++j) ASSERT_TRUE(Type(StdPresEdit(int(j)), stdPres[j]));
        for (std::size_t i = 0; i < grid.size(); ++i)
            for (std::size_t j = 0; j < grid[i].size(); ++j) ASSERT_TRUE(Type(GridEdit(int(i), int(j)), grid[i][j]));
    }
    std::vector<Frame> enterFrames_;
};

TEST_F(TempTrim01Test, EnterReadsWhatIsMissingAndShowsTheTrimState) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, Compensated(3, 2)); });
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(1)}}));
    EXPECT_EQ(Text(kStateEdit), "已补偿: 温度点 3, 压力点 2");
    EXPECT_EQ(Text(kUnitLabel), "标定值单位: kPa.");
    // The points themselves are not read yet: no count chosen, the grid empty.
    EXPECT_EQ(Text(kTempCountCombo), "");
    EXPECT_EQ(Text(GridEdit(0, 0)), "");
    EXPECT_FALSE(Enabled(CollectButton(0, 0)));
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_TRUE(Enabled(kContinueButton)) << "the database was made";
    EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
    EXPECT_TRUE(Boxes().empty());
}

// The page as the template gives it: 602 x 415 dialog units, and the sensor
// temperature column headed by the unit the transmitter reports it in.
TEST_F(TempTrim01Test, PageSizeAndColumnUnits) {
    OpenAndEnter();
    CRect client;
    Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 602 * 6 / 4);
    EXPECT_EQ(client.Height(), 415 * 13 / 8);
    EXPECT_EQ(Text(kStdTempUnit), "degC");
    EXPECT_EQ(Text(kSnsrTempUnit), "degC");
}

TEST_F(TempTrim01Test, ReadFillsTheGridByTheCounts) {
    OpenAndEnter([](sim::Simulator& sim) {
        SetTable(sim, Compensated(3, 4));
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[2] = 7; });   // bar
    });
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}, {15, {}}, {202, Read(1)}, {202, Read(11, 0)},
                                           {202, Read(11, 1)}, {202, Read(11, 2)}, {202, Read(12, 0)},
                                           {202, Read(12, 1)}, {202, Read(13, 0, 0)}, {202, Read(13, 0, 1)},
                                           {202, Read(13, 1, 0)}, {202, Read(13, 1, 1)}, {202, Read(13, 2, 0)},
                                           {202, Read(13, 2, 1)}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kTempCountCombo), "3");
    EXPECT_EQ(Text(kPresCountCombo), "4");
    EXPECT_EQ(Text(StdTempEdit(1)), "20.00");
    EXPECT_EQ(Text(SnsrTempEdit(1)), "20.500");
    EXPECT_EQ(Text(StdPresEdit(3)), "0.300000") << "kPa shown in bar";
    EXPECT_EQ(Text(GridEdit(2, 3)), "0.320000");
    EXPECT_TRUE(Enabled(GridEdit(2, 3)));
    EXPECT_TRUE(Enabled(CollectButton(2, 3)));
    EXPECT_FALSE(Enabled(GridEdit(3, 0)));
    EXPECT_FALSE(Enabled(CollectButton(2, 4)));
    EXPECT_EQ(Text(kStateEdit), "已补偿: 温度点 3, 压力点 4");
    EXPECT_EQ(Count(kCollectTempCombo), 3);
    EXPECT_EQ(Count(kCollectPresCombo), 4);
    // The point to collect next is drawn yellow.
    EXPECT_EQ(uitest::PixelAt(Control(GridEdit(0, 0)), CPoint(3, 3)), RGB(255, 255, 0));
    EXPECT_EQ(uitest::PixelAt(Control(GridEdit(0, 1)), CPoint(3, 3)), RGB(255, 255, 255));

    // Without a table in effect the question comes first; No reads nothing.
    sim_.ModifyState(0, [](sim::DeviceState& s) { sim::MutableRecord(s, "config/0", 2)[0] = 0x40; });
    Press(kCancelButton);   // the cancel asks first, then clears the flags
    Frames();
    Press(kReadButton, IDNO);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "变送器中没有温度补偿数据, 读取全部点需要较长时间, 是否继续?");
    EXPECT_TRUE(Frames().empty());
    Press(kReadButton);
    EXPECT_EQ(Commands(Frames()).size(), 3u + 7u + 2u + 14u) << "all seven points and five pressures";
    EXPECT_FALSE(Enabled(StdTempEdit(0)));
    EXPECT_EQ(Text(kStateEdit), "未校准");
}

// The write of T = 2 and P = 4 (two chunks, the second with one empty
// slot): every request byte in order, the table in the transmitter
// afterwards, gain and offset within one ulp, and the record in the database.
TEST_F(TempTrim01Test, WriteSendsTheWholeTableAndStoresIt) {
    OpenAndEnter();
    ChooseCounts(2, 4);
    TypeTable({"-20", "60"}, {"-19.5", "59.5"}, {"0", "50", "100", "150"},
              {{"0.5", "50.5", "100.5", "150.5"}, {"1", "51", "101", "151"}});
    Frames();
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind("提示:", 0), 0u) << "the overwrite question";
    // The bytes each request names; the rest of a twenty-byte request goes
    // out as the host's buffer holds it and is not the page's to check.
    const auto w = [](Bytes afterPrefix) { return Guarded(std::move(afterPrefix)); };
    const auto chunk = [](std::initializer_list<float> values) {
        Bytes b;
        for (const float v : values) b = Cat(Cat(b, {12}), FloatBytes(v));
        return b;
    };
    const float gain = 80.0f / 79.0f, offset = -20.0f - (-19.5f * gain);
    const std::vector<Frame> frames = Frames();
    const std::vector<Frame> expected{
        {1, {}},
        {15, {}},
        {202, Read(0)},
        {201, w({0, 0x00, 0x00})},
        {201, w({1, 2, 4})},
        {201, Cat(Cat(Guarded({11, 0, 0, 0x20}), FloatBytes(-19.5f)), Cat({0x20}, FloatBytes(-20.0f)))},
        {201, Cat(Cat(Guarded({11, 1, 0, 0x20}), FloatBytes(59.5f)), Cat({0x20}, FloatBytes(60.0f)))},
        {201, Cat(Guarded({12, 0, 0}), chunk({0, 50, 100}))},
        {201, Cat(Guarded({12, 1, 0}), chunk({150, 0, 0}))},
        {201, Cat(Guarded({13, 0, 0}), chunk({0.5f, 50.5f, 100.5f}))},
        {201, Cat(Guarded({13, 0, 1}), chunk({150.5f, 0, 0}))},
        {201, Cat(Guarded({13, 1, 0}), chunk({1, 51, 101}))},
        {201, Cat(Guarded({13, 1, 1}), chunk({151, 0, 0}))},
        {201, Cat(Cat(Guarded({8, 0, 0, 0}), FloatBytes(gain)), Cat({0}, FloatBytes(offset)))},
        {202, Read(0)},
    };
    ASSERT_GE(frames.size(), expected.size() + 4);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(frames[k].command, expected[k].command) << k;
        EXPECT_EQ(Head(frames[k], expected[k].data.size()), expected[k].data) << k;
        if (frames[k].command == 201) { EXPECT_EQ(frames[k].data.size(), 20u) << k; }
    }
    // The flags of a finished table, then the store, commit and take-over:
    // the guard prefix and their sub-command, zeros after.
    EXPECT_EQ(Head(frames[expected.size()], 5), Guarded({0, 0x42, 0x00}));
    const std::uint8_t steps[] = {249, 254, 255};
    for (std::size_t k = 0; k < 3; ++k) {
        const Frame& f = frames[expected.size() + 1 + k];
        Bytes step = Guarded({steps[k]});
        step.resize(20, 0);
        EXPECT_EQ(f.command, 201);
        EXPECT_EQ(f.data, step) << k;
    }
    EXPECT_EQ(frames.size(), expected.size() + 4);
    EXPECT_EQ(Boxes().size(), 1u) << "no failure box";
    EXPECT_EQ(Text(kStateEdit), "已补偿: 温度点 2, 压力点 4");

    const sim::tempcomp::Table t = Device();
    EXPECT_EQ(t.flags, 0x42);
    EXPECT_EQ(t.temperaturePoints, 2);
    EXPECT_EQ(t.pressurePoints, 4);
    EXPECT_EQ(t.standardPressure[3], 150.0f);
    EXPECT_EQ(t.sensorPressure[1][3], 151.0f);
    EXPECT_LE(std::fabs(t.gain - gain), std::nextafter(gain, 2.0f) - gain);
    EXPECT_LE(std::fabs(t.offset - offset), std::fabs(std::nextafter(offset, 0.0f) - offset));

    // The table went to the database before the transmitter.
    CppSQLite3DB db;
    db.Open(DatabaseFile());
    EXPECT_EQ(db.QueryInteger("select count(*) from TempTrim001;"), 1);
    CppSQLite3Query q = db.RunQuery("select * from TempTrim001;");
    EXPECT_EQ(q.GetIntField("DeviceID", 0), sim::tempcomp::kDeviceType);
    EXPECT_EQ(q.GetIntField("LongAddress", 0), sim::tempcomp::kDeviceId);
    EXPECT_EQ(q.GetIntField("SubVersion", -1), sim::tempcomp::kIdentification[2]);
    EXPECT_EQ(q.GetDoubleField("PresCJZ1_3", 0), 151.0);
    EXPECT_TRUE(q.FieldIsNull("PresCJZ1_4"));
    EXPECT_TRUE(q.FieldIsNull("TempBDZ2"));
}

// The write waits between the commit (254) and the take-over (255); the
// wait is a page pause and follows the pages' timing (here three times its
// real length), so it is the pause and not the line that spaces them.
TEST_F(TempTrim01Test, CommitPausesOnThePagesTiming) {
    OpenAndEnter();
    ChooseCounts(2, 2);
    TypeTable({"-20", "60"}, {"-19.5", "59.5"}, {"0", "50"}, {{"0.5", "50.5"}, {"1", "51"}});
    Frames();
    hart::Timing slow = hart::Timing::Fast();
    slow.pagePausePercent = 300;
    hart::UsePageTiming(slow);
    Press(kWriteButton);
    hart::UsePageTiming(hart::Timing::Fast());
    std::int64_t commitEnd = 0, takeOverStart = 0;
    for (const auto& r : sim_.Requests()) {
        if (r.frame.command != 201 || r.frame.data.size() < 3) continue;
        if (r.frame.data[2] == 254) commitEnd = r.replyEndNs;
        if (r.frame.data[2] == 255) takeOverStart = r.firstByteNs;
    }
    ASSERT_NE(commitEnd, 0);
    ASSERT_NE(takeOverStart, 0);
    EXPECT_GE(takeOverStart - commitEnd, 870'000'000);
    EXPECT_EQ(Text(kStateEdit), "已补偿: 温度点 2, 压力点 2");
}

TEST_F(TempTrim01Test, RefusalsSendNothing) {
    struct Case {
        const char* what;
        std::function<void(TempTrim01Test&)> fill;
        const char* box;
    };
    const Case cases[] = {
        {"no counts", [](TempTrim01Test&) {}, "错误: 标定温度值必须依次增大或依次减小。"},
        {"an empty sensor value",
         [](TempTrim01Test& t) {
             t.ChooseCounts(2, 1);
             t.TypeTable({"0", "50"}, {"0.1", ""}, {"10"}, {{"1"}, {"2"}});
         },
         "错误: 温度传感器值不能为空。"},
        {"not a number",
         [](TempTrim01Test& t) {
             t.ChooseCounts(2, 1);
             t.TypeTable({"0", "50"}, {"0.1", "abc"}, {"10"}, {{"1"}, {"2"}});
         },
         "错误: 温度传感器值 2不是有效的数值，请输入数值。"},
        {"a second row falling",
         [](TempTrim01Test& t) {
             t.ChooseCounts(2, 2);
             t.TypeTable({"0", "50"}, {"0.1", "50.1"}, {"10", "20"}, {{"1", "2"}, {"3", "2.5"}});
         },
         "错误: 温度 50.00 下的压力传感器值与第一行的方向不同。"},
    };
    OpenAndEnter();
    for (const Case& c : cases) {
        c.fill(*this);
        Frames();
        Press(kWriteButton);
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        EXPECT_EQ(Boxes()[0].caption + ": " + Boxes()[0].text, c.box) << c.what;
        EXPECT_TRUE(Frames().empty()) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()) && [] {
        CppSQLite3DB db;
        db.Open(DatabaseFile());
        return db.QueryInteger("select count(*) from TempTrim001;") > 0;
    }()) << "nothing stored";
}

// A value that is no finite single is refused naming its edit, before any
// frame; the edit keeps what was typed.
TEST_F(TempTrim01Test, ValuesThatAreNoNumberAreRefusedByName) {
    struct Case {
        const char* what;
        int edit;
        const char* typed;
        const char* box;
    };
    const std::string most = "-3.402823e+38 到 3.402823e+38";
    const Case cases[] = {
        {"a word", StdTempEdit(0), "abc", "标定温度值 1不是有效的数值，请输入数值。"},
        {"nan", SnsrTempEdit(1), "nan", "温度传感器值 2不是有效的数值，请输入数值。"},
        {"past any double", StdPresEdit(1), "1e999", nullptr},
        {"past single precision", GridEdit(1, 0), "-1e39", nullptr},
        {"infinity", GridEdit(0, 1), "inf", "温度点 1 压力点2不是有效的数值，请输入数值。"},
    };
    OpenAndEnter();
    ChooseCounts(2, 2);
    for (const Case& c : cases) {
        TypeTable({"0", "50"}, {"0.1", "50.1"}, {"10", "20"}, {{"1", "2"}, {"3", "4"}});
        ASSERT_TRUE(Type(c.edit, c.typed)) << c.what;
        Frames();
        Press(kWriteButton);
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        const std::string field = c.edit == StdPresEdit(1) ? "标定值2" : "温度点 2 压力点1";
        const std::string box = c.box != nullptr ? c.box : field + "超出范围，请输入 " + most + " 之间的数值。";
        EXPECT_EQ(Boxes()[0].caption + ": " + Boxes()[0].text, "错误: " + box) << c.what;
        EXPECT_TRUE(Frames().empty()) << c.what;
        EXPECT_EQ(Text(c.edit), c.typed) << c.what;
    }
}

TEST_F(TempTrim01Test, CancelClearsTheCompensationBits) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, Compensated(3, 2)); });
    Press(kCancelButton, IDNO);
    EXPECT_TRUE(Frames().empty());
    Press(kCancelButton);
    const std::vector<Frame> frames = Frames();
    ASSERT_EQ(Commands(frames), (std::vector<int>{202, 201, 201}));
    EXPECT_EQ(frames[0].data, Read(0));
    EXPECT_EQ(Head(frames[1], 5), Guarded({0, 0x40, 0}));
    Bytes takeOver = Guarded({255});
    takeOver.resize(20, 0);
    EXPECT_EQ(frames[2].data, takeOver);
    EXPECT_EQ(Device().flags, 0x40);
    EXPECT_EQ(Text(kStateEdit), "未校准");
}

// A write stopped after the compensation flags were cleared: the
// transmitter holds no table in effect, and the state field says so.
TEST_F(TempTrim01Test, AWriteStoppedHalfWayShowsNotCalibrated) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, Compensated(3, 2)); });
    EXPECT_EQ(Text(kStateEdit), "已补偿: 温度点 3, 压力点 2");
    ChooseCounts(2, 1);
    TypeTable({"-20", "60"}, {"-19.5", "59.5"}, {"100"}, {{"99.5"}, {"101.5"}});
    Frames();
    // The instrument falls silent for 201 right after it has cleared the flags.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        if (r.frame.command == 201 && r.answered)
            sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    });
    Press(kWriteButton);
    sim_.SetObserver({});
    const std::vector<Frame> frames = Frames();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(Head(frames[3], 5), Guarded({0, 0x40, 0x00})) << "the flags cleared";
    EXPECT_EQ(frames.back().command, 201);
    EXPECT_EQ(Device().flags, 0x40);
    ASSERT_EQ(Boxes().size(), 2u) << "the question, then the failure";
    EXPECT_EQ(Boxes()[1].text, "操作未能完成。\n仪表没有应答命令201。");
    EXPECT_EQ(Text(kStateEdit), "未校准");
}

// A failed database check at the first enter: the continue stays off for
// the page's life, whatever shows the trim state again.
TEST_F(TempTrim01Test, AFailedDatabaseCheckKeepsContinueOff) {
    std::filesystem::create_directories(std::filesystem::path(DatabaseFile()).parent_path());
    {
        CppSQLite3DB db;
        db.Open(DatabaseFile());
        db.Execute("create table TempTrim001 (DeviceID integer);");
    }
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, Compensated(3, 2)); });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_FALSE(Enabled(kContinueButton));
    EXPECT_TRUE(Enabled(kWriteButton));
    // The cancel shows the trim state again; so does a second enter.
    Press(kCancelButton);
    EXPECT_EQ(Text(kStateEdit), "未校准");
    EXPECT_FALSE(Enabled(kContinueButton));
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    ClearBoxes();
    Enter();
    Settle();
    EXPECT_TRUE(Boxes().empty()) << "the check runs once";
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_FALSE(Enabled(kContinueButton));
    // Even the command itself, as a keyboard or a stale click could send it, starts nothing.
    Frames();
    ClearBoxes();
    Page()->SendMessage(WM_COMMAND, MAKEWPARAM(kContinueButton, BN_CLICKED), 0);
    Settle();
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

// ----------------------------------------------------------------- continue

class ContinueTest : public TempTrim01Test {
protected:
    // A record of the connected unit in the database, made by a collection-free write of the grid.
    void StoreRecord() {
        ChooseCounts(2, 1);
        TypeTable({"-20", "60"}, {"-19.5", "59.5"}, {"100"}, {{"99.5"}, {"101.5"}});
        Press(kWriteButton);
        // The write stores the record before its first frame, which a loaded
        // machine can make longer than a settle's quiet spell.
        ASSERT_TRUE(WaitFor([&] {
            const sim::tempcomp::Table t = Device();
            return t.temperaturePoints == 2 && t.pressurePoints == 1 && !busy_.IsBusy();
        }));
        Settle();
        ChooseCounts(3, 3);   // the page moves on; the continue brings the record back
        ASSERT_TRUE(Type(StdTempEdit(0), "7"));
        Frames();
        ClearBoxes();
    }
};

TEST_F(ContinueTest, SameUnitSendsTwoRawFramesAndLoadsItsRecord) {
    OpenAndEnter();
    StoreRecord();
    Press(kContinueButton);
    const std::vector<Frame> frames = Frames();
    ASSERT_EQ(Commands(frames), (std::vector<int>{0, 202}));
    EXPECT_EQ(frames[1].data, Read(255));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kTempCountCombo), "2");
    EXPECT_EQ(Text(kPresCountCombo), "1");
    EXPECT_EQ(Text(StdTempEdit(0)), "-20.00");
    EXPECT_EQ(Text(SnsrTempEdit(1)), "59.500");
    EXPECT_EQ(Text(GridEdit(1, 0)), "101.5000");
    EXPECT_FALSE(Enabled(GridEdit(2, 0)));
}

TEST_F(ContinueTest, AnotherUnitOfTheKindSwitchesTheHost) {
    OpenAndEnter();
    StoreRecord();
    // Another transmitter of the same kind now answers at address 0; it has no record.
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.identity.deviceId = 0x0A0B0C; });
    Press(kContinueButton);
    const std::vector<int> commands = Commands(Frames());
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 3), (std::vector<int>{0, 202, 0}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "数据库中没有该变送器的记录 (厂商 5C3D, 类型 B7C4, 编号 658188)。");
}

TEST_F(ContinueTest, AnotherKindIsRefused) {
    OpenAndEnter();
    StoreRecord();
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.identity.deviceType = 0xB711; });
    Press(kContinueButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{0, 202}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text.rfind("变送器类型不符。", 0), 0u);
    EXPECT_EQ(Boxes()[1].text, "读取温度补偿数据失败。");
    EXPECT_EQ(Text(kStateEdit), "");
}

// Another program holding the database locked (as an open transaction of its
// own does): the continue waits a few seconds for it, not SQLite's minute,
// then says the database is in use, and the page is usable again; once the
// lock is gone the record loads.  The bound is the user's, not the page's
// own wait: a box after longer than 5 s reads as a hung page.
TEST_F(ContinueTest, ALockedDatabaseIsInUseAfterAShortWait) {
    OpenAndEnter();
    StoreRecord();
    CppSQLite3DB other;
    other.Open(DatabaseFile());
    other.Execute("begin exclusive;");
    const auto start = std::chrono::steady_clock::now();
    Press(kContinueButton);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(busy_.IsBusy());
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{0, 202}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Boxes()[0].text, "温度补偿数据库正被其他程序使用: " + DatabaseFile() + "\n请关闭该程序后再试。");
    EXPECT_TRUE(Enabled(kContinueButton));
    other.Execute("rollback;");
    other.Close();
    Press(kContinueButton);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kTempCountCombo), "2");
    EXPECT_EQ(Text(GridEdit(1, 0)), "101.5000");
}

// The same lock at the page's first enter: the database is there, only in
// use, so the continue stays on and the next enter checks it again.
TEST_F(ContinueTest, ALockedDatabaseAtEnterLeavesContinueOn) {
    std::filesystem::create_directories(std::filesystem::path(DatabaseFile()).parent_path());
    CppSQLite3DB other;
    other.Open(DatabaseFile());
    other.Execute("begin exclusive;");
    OpenAndEnter();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "温度补偿数据库正被其他程序使用: " + DatabaseFile() + "\n请关闭该程序后再试。");
    EXPECT_TRUE(Enabled(kContinueButton));
    other.Execute("rollback;");
    other.Close();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    ClearBoxes();
    Enter();
    Settle();
    EXPECT_TRUE(Boxes().empty()) << "the check made the table this time";
    StoreRecord();
    Press(kContinueButton);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kTempCountCombo), "2");
}

// An identification reply too short to hold byte 3: a failure, never a
// comparison with what an earlier reply left in the buffer.
TEST_F(ContinueTest, AShortIdentificationReplyIsAFailure) {
    OpenAndEnter();
    StoreRecord();
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/255"] = {sim::tempcomp::kIdentification[0]}; });
    Press(kContinueButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{0, 202}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "读取温度补偿数据失败。");
    EXPECT_EQ(Text(kStateEdit), "");
}

// ---------------------------------------------------------------- point file

class PointFileOnThePage : public TempTrim01Test {
protected:
    void SetUp() override {
        TempTrim01Test::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("korvane_ttf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        TempTrim01Test::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(PointFileOnThePage, SaveAndLoadTheStandardValues) {
    OpenAndEnter();
    const std::string path = (dir_ / "points.ttf").string();
    ChooseCounts(3, 2);
    TypeTable({"-20", "20", "60"}, {}, {"0", "100"}, {});
    uitest::FileDialogRecorder files;
    files.Answer(path);
    Press(kSaveButton);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(Type(StdTempEdit(1), "5"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTempCountCombo), "7"));
    files.Answer(path);
    Press(kLoadButton);
    EXPECT_EQ(Text(kTempCountCombo), "3");
    EXPECT_EQ(Text(StdTempEdit(1)), "20");
    EXPECT_EQ(Text(StdPresEdit(1)), "100");
    EXPECT_FALSE(Enabled(StdTempEdit(3)));
    EXPECT_EQ(Count(kCollectTempCombo), 3);

    // A file whose pressure count is missing: refused, the page stays.
    const std::string bad = (dir_ / "bad.ttf").string();
    {
        std::ofstream f(bad);
        f << "[TTRIM_DATA]\nTPOINTS=2\nTEMPVAL0=99\n";
    }
    files.Answer(bad);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, bad + " 不是本页面的点文件：其中没有 [TTRIM_DATA] PPOINTS。未载入任何数据。");
    EXPECT_EQ(Text(StdTempEdit(0)), "-20");
    EXPECT_EQ(Text(kTempCountCombo), "3");

    // A file with a value that is no number: refused whole, with the key
    // and what it holds; nothing of it is loaded.
    {
        std::ofstream f(bad);
        f << "[TTRIM_DATA]\nTPOINTS=2\nPPOINTS=1\nTEMPVAL0=-5\nTEMPVAL1=1e999\nPRESVAL0=7\n";
    }
    files.Answer(bad);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "点文件 " + bad + " 中 TEMPVAL1 的值 \"1e999\" 不是有效的数值，未载入任何数据。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Text(StdTempEdit(0)), "-20");
    EXPECT_EQ(Text(StdPresEdit(0)), "0");
    EXPECT_EQ(Text(kTempCountCombo), "3");

    // Files not whole (cut short, fewer values than the counts promise,
    // empty, random bytes, counts of -1 or past the rows, not there): one
    // box naming the file and what is wrong, the table as it was.
    point_file_cases::Shape shape;
    shape.section = "TTRIM_DATA";
    shape.head = "TPOINTS=2\r\nTEMPVAL0=1\r\nTEMPVAL1=2\r\n";
    shape.firstCountKey = "TPOINTS";
    shape.countKey = "PPOINTS";
    shape.lowest = 1;
    shape.highest = kPresPoints;
    shape.rowLines = [](int j) { return "PRESVAL" + std::to_string(j) + "=" + std::to_string(j) + "\r\n"; };
    shape.firstKey = [](int j) { return "PRESVAL" + std::to_string(j); };
    for (const point_file_cases::Case& c : point_file_cases::DamagedFiles(shape, bad)) {
        std::filesystem::remove(bad);
        if (!c.missing) std::ofstream(bad, std::ios::binary) << c.content;
        files.Answer(bad);
        Press(kLoadButton);
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        EXPECT_EQ(Boxes()[0].text, c.box) << c.what;
        EXPECT_EQ(Boxes()[0].caption, "错误") << c.what;
        EXPECT_EQ(Text(StdTempEdit(0)), "-20") << c.what;
        EXPECT_EQ(Text(StdPresEdit(1)), "100") << c.what;
        EXPECT_EQ(Text(kTempCountCombo), "3") << c.what;
    }

    // A save that fails says so, and why.
    const std::string gone = (dir_ / "gone" / "points.ttf").string();
    files.Answer(gone);
    Press(kSaveButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + gone + "：文件或其所在的文件夹不存在。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

// ------------------------------------------------------- the collection dialog

TEST_F(TempTrim01Test, CollectTakesBothLiveValuesStoresThemAndAdvances) {
    OpenAndEnter([](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::tempcomp::SetLive(s, -19.625f, 50.25f); });
    });
    ChooseCounts(2, 2);
    // Without a standard temperature no dialog opens.
    Press(CollectButton(0, 0));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "请先输入该点的标定温度值。");
    TypeTable({"-20", "60"}, {}, {"50", "100"}, {});
    Frames();
    std::string pressure, temperature, unit;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, 18203);
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk)); });
            pressure = uitest::ReadText(uitest::FindControl(dialog, kCollectPresValue));
            temperature = uitest::ReadText(uitest::FindControl(dialog, kCollectTempValue));
            unit = uitest::ReadText(uitest::FindControl(dialog, kCollectPresUnit));
            uitest::RenderToPng(dialog, uitest::OutputPath("temptrim/TempTrimPage01_collect_CN.png"));
            uitest::Click(uitest::FindControl(dialog, kCollectOk));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(CollectButton(0, 1))));
    }
    Settle();
    EXPECT_EQ(pressure, "50.250");
    EXPECT_EQ(temperature, "-19.625");
    EXPECT_EQ(unit, "kPa");
    EXPECT_EQ(Text(SnsrTempEdit(0)), "-19.625");
    EXPECT_EQ(Text(GridEdit(0, 1)), "50.25000");
    // Every poll asked for selector 4.
    for (const Frame& f : Frames()) EXPECT_EQ(f, (Frame{200, {4}}));
    // The next point: the row below, first column.
    EXPECT_EQ(Text(kCollectTempCombo), "2");
    EXPECT_EQ(Text(kCollectPresCombo), "1");
    // The collection went to the database, the rest of the table as NULL.
    ASSERT_TRUE(WaitFor([] {
        if (!std::filesystem::exists(DatabaseFile())) return false;
        CppSQLite3DB db;
        db.Open(DatabaseFile());
        return db.QueryInteger("select count(*) from TempTrim001 where PresCJZ0_1 is not null;") == 1;
    }));
    CppSQLite3DB db;
    db.Open(DatabaseFile());
    CppSQLite3Query q = db.RunQuery("select * from TempTrim001;");
    EXPECT_DOUBLE_EQ(q.GetDoubleField("PresCJZ0_1", 0), 50.25);
    EXPECT_DOUBLE_EQ(q.GetDoubleField("TempCJZ0", 0), -19.625);
    EXPECT_TRUE(q.FieldIsNull("PresCJZ0_0"));
}

// Only a reply of the asked selector is a reading: answers of another one
// never enable OK nor put values nobody read into the grid; after readings
// they leave what the dialog shows as it was.  The dialog ends 350 ms after
// its last command.
TEST_F(TempTrim01Test, OkTakesOnlyReadingsOfTheAskedSelector) {
    OpenAndEnter([](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) {
            sim::tempcomp::SetLive(s, -19.625f, 50.25f);
            s.records[std::string(sim::general::kTemperatureEchoRecord)] = {3};
        });
    });
    ChooseCounts(2, 2);
    TypeTable({"-20", "60"}, {}, {"50", "100"}, {});
    Frames();
    // The pages' pauses at their real length, to see the closing pause.
    hart::Timing real = hart::Timing::Fast();
    real.pagePausePercent = 100;
    hart::UsePageTiming(real);
    bool okOnOtherSelector = true, okKept = false;
    std::string shownOnOther = "x", shownKept;
    std::int64_t closedNs = 0;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, 18203);
            CWnd* ok = uitest::FindControl(dialog, kCollectOk);
            const std::size_t before = Polls();
            d.Until([&] { return Polls() >= before + 3; });
            okOnOtherSelector = uitest::IsEnabled(ok);
            shownOnOther = uitest::ReadText(uitest::FindControl(dialog, kCollectPresValue));
            // Readings come.
            sim_.ModifyState(0, [](sim::DeviceState& s) { s.records.erase(std::string(sim::general::kTemperatureEchoRecord)); });
            d.Until([&] { return uitest::IsEnabled(ok); });
            // Then answers of another selector again, with other values behind them.
            sim_.ModifyState(0, [](sim::DeviceState& s) {
                sim::tempcomp::SetLive(s, 1.0f, 2.0f);
                s.records[std::string(sim::general::kTemperatureEchoRecord)] = {3};
            });
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() >= seen + 3; });
            okKept = uitest::IsEnabled(ok);
            shownKept = uitest::ReadText(uitest::FindControl(dialog, kCollectPresValue));
            uitest::Click(ok);
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(CollectButton(0, 1))));
        closedNs = sim::SteadyNowNs();   // the click comes back when the dialog has ended
    }
    hart::UsePageTiming(hart::Timing::Fast());
    Settle();
    EXPECT_FALSE(okOnOtherSelector);
    EXPECT_EQ(shownOnOther, "");
    EXPECT_TRUE(okKept);
    EXPECT_EQ(shownKept, "50.250");
    EXPECT_EQ(Text(SnsrTempEdit(0)), "-19.625");
    EXPECT_EQ(Text(GridEdit(0, 1)), "50.25000");
    std::int64_t lastReplyNs = 0;
    for (const auto& r : sim_.Requests())
        if (r.frame.command == 200) lastReplyNs = std::max(lastReplyNs, r.replyEndNs);
    EXPECT_GE(closedNs - lastReplyNs, 350'000'000) << "the closing pause";
}

// A live value the instrument gives as NaN or infinity is no reading: it
// never enables OK, and after a good reading it never replaces it, neither
// in the grid nor in the database (which would get NULL for it).
TEST_F(TempTrim01Test, NonFiniteLiveValuesAreNoReading) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OpenAndEnter([&](sim::Simulator& sim) {
        sim.ModifyState(0, [&](sim::DeviceState& s) { sim::tempcomp::SetLive(s, nan, 50.25f); });
    });
    ChooseCounts(2, 2);
    TypeTable({"-20", "60"}, {}, {"50", "100"}, {});
    Frames();
    bool okOnNaN = true, okKept = false;
    std::string shownOnNaN = "x", shownKept;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, kCollectPresUnit);
            CWnd* ok = uitest::FindControl(dialog, kCollectOk);
            const std::size_t before = Polls();
            d.Until([&] { return Polls() >= before + 3; });
            okOnNaN = uitest::IsEnabled(ok);
            shownOnNaN = uitest::ReadText(uitest::FindControl(dialog, kCollectTempValue));
            sim_.ModifyState(0, [](sim::DeviceState& s) { sim::tempcomp::SetLive(s, -19.625f, 50.25f); });
            d.Until([&] { return uitest::IsEnabled(ok); });
            sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::tempcomp::SetLive(s, 1.0f, inf); });
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() >= seen + 3; });
            sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::tempcomp::SetLive(s, nan, 2.0f); });
            const std::size_t again = Polls();
            d.Until([&] { return Polls() >= again + 3; });
            okKept = uitest::IsEnabled(ok);
            shownKept = uitest::ReadText(uitest::FindControl(dialog, kCollectTempValue));
            uitest::Click(ok);
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(CollectButton(0, 1))));
    }
    Settle();
    EXPECT_FALSE(okOnNaN);
    EXPECT_EQ(shownOnNaN, "");
    EXPECT_TRUE(okKept);
    EXPECT_EQ(shownKept, "-19.625");
    EXPECT_EQ(Text(SnsrTempEdit(0)), "-19.625");
    EXPECT_EQ(Text(GridEdit(0, 1)), "50.25000");
    ASSERT_TRUE(WaitFor([] {
        if (!std::filesystem::exists(DatabaseFile())) return false;
        CppSQLite3DB db;
        db.Open(DatabaseFile());
        return db.QueryInteger("select count(*) from TempTrim001 where PresCJZ0_1 is not null;") == 1;
    }));
    CppSQLite3DB db;
    db.Open(DatabaseFile());
    CppSQLite3Query q = db.RunQuery("select * from TempTrim001;");
    ASSERT_FALSE(q.FieldIsNull("TempCJZ0"));
    EXPECT_DOUBLE_EQ(q.GetDoubleField("TempCJZ0", 0), -19.625);
    EXPECT_DOUBLE_EQ(q.GetDoubleField("PresCJZ0_1", 0), 50.25);
}

// The dialog names the pressure's unit from its opening, before any
// reading came: the range unit read on entering (here bar, not kPa).
TEST_F(TempTrim01Test, CollectDialogNamesTheRangeUnitBeforeAnyReading) {
    OpenAndEnter([](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[2] = 7; });
    });
    ChooseCounts(2, 2);
    TypeTable({"-20", "60"}, {}, {"0.5", "1"}, {});
    sim_.SetFault(0, 200, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Frames();
    std::string unit;
    bool ok = true;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, kCollectPresUnit);
            const std::size_t before = Polls();
            d.Until([&] { return Polls() >= before + 2; });
            unit = uitest::ReadText(uitest::FindControl(dialog, kCollectPresUnit));
            ok = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk));
            uitest::Click(uitest::FindControl(dialog, kCollectCancel));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(CollectButton(0, 0))));
    }
    Settle();
    EXPECT_EQ(unit, "bar");
    EXPECT_FALSE(ok);
}

// --------------------------------------------------------------- screenshots

class TempTrim01Languages : public TempTrim01Test, public testing::WithParamInterface<const char*> {};

TEST_P(TempTrim01Languages, Screenshot) {
    const std::string language = GetParam();
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, Compensated(3, 4)); }, language);
    Press(kReadButton);
    EXPECT_EQ(Text(kStateEdit), language == "EN" ? "Compensated: 3 temperature, 4 pressure points"
                                                 : "已补偿: 温度点 3, 压力点 4");
    EXPECT_EQ(Text(kReadButton), language == "EN" ? "Read" : "读取");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("temptrim/TempTrimPage01_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, TempTrim01Languages, testing::Values("CN", "EN"));

}  // namespace
