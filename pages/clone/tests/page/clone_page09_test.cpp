// ClonePage09 through the real host against the simulated Z4917U4 firmware
// (b711r90): texts fixed in Chinese in either language, the question before
// a read, the read's head with command 239, the 544-byte block and its file,
// the file's checks with the page's own formats, and a group failing
// mid-run.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clone910.h"

#include <filesystem>

namespace clone_page09_test {

using namespace clone_page_fixture;
namespace c910 = sim::clone910;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kUserBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007, kCustomBox = 13009;
constexpr std::size_t kBlockSize = 544, kFileSize = 591, kHead = kFileHead;

inline Frame Custom() { return {239, Guarded({})}; }

class ClonePage09 : public CloneFixture {
protected:
    ClonePage09() {
        groupBoxes_ = {kRangeBox, kSensorBox, kLinBox, kTempBox, kUserBox, kBasicBox, kInfoBox, kCustomBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage09", c910::kPressureName.data(), "5C3DB7110490B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-09"); }
    // Reads every group into a file of the test output.
    Bytes ReadAll(const std::string& name, uitest::FileDialogRecorder& files) {
        Press(kSelectAll);
        return ReadAndSave(Dir() + "/" + name, files);
    }
};

// The captions stay the template's Chinese in English too; the enter reads
// the protection, the function flags and the three counts.
TEST_F(ClonePage09, EnterAndCaptionsInChineseWhateverTheLanguage) {
    OpenPage("EN");
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    const std::vector<std::pair<int, std::string>> captions{
        {13070, "量程设置"}, {13071, "传感器配置"}, {13077, "自定义功能"}, {13016, "传感器配置:"},
        {13017, "制造商校准:"}, {13019, "附加功能:"}, {kRead, "读取变送器"}, {kWrite, "写入新变送器"}};
    for (const auto& [id, text] : captions) EXPECT_EQ(Text(id), text) << id;
    EXPECT_FALSE(Enabled(kWrite));
}

// Nothing ticked, or No to the question: no frame, the page's own texts.
TEST_F(ClonePage09, TheReadAsksFirstAndRefusesNothingTicked) {
    OpenPage();
    Tick({});
    Frames();
    Press(kRead);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 请选择需要克隆变送器参数!"});
    Tick({kRangeBox});
    Press(kRead, IDNO);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"提示: 将读取原始变送器信息, 耗时较长是否继续?"});
    EXPECT_TRUE(Frames().empty());
}

// Every group with the three tables in use: the head with the function
// flags and command 239, then the groups in the page's order; the matrix
// two column frames a row (five columns), the host's total counting
// T = 3a + 2 for the compensation.
TEST_F(ClonePage09, ReadingEveryGroupSendsTheExactRequests) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Custom(), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15)});
    add({E(14), Cfg(0x42), Cfg(0x41), Cfg(0x44), Cfg(0x40)});
    add({Cfg(0x02), Cfg(0x04, 0), Cfg(0x04, 1), Cfg(0x04, 2)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0B, 2), Cfg(0x0C, 0), Cfg(0x0C, 1)});
    for (std::uint8_t r = 0; r < 3; ++r) add({Cfg(0x0D, r, 0), Cfg(0x0D, r, 1)});
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1), Cfg(0x05, 2)});
    add({E(15), E(164), E(184), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    add({Cfg(0x00), Custom()});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"提示: 将读取原始变送器信息, 耗时较长是否继续?",
                                                    "提示: 原始变送器数据读取成功, 请连接目标变送器, 再点击\"写入新变送器\"按钮!"}));
    // 4, range 2, sensor 5, linearisation n + 1 = 4, compensation T + 1 = 12,
    // user trim m + 1 = 4, basic settings 6, information 4, custom functions 2.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 4 + 12 + 4 + 6 + 4 + 2);
    EXPECT_TRUE(Enabled(kWrite));
}

// The file: 591 bytes, the header filling its 26 bytes without a NUL, the
// name with the device id in decimal, and every field where the layout puts it.
TEST_F(ClonePage09, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    const Bytes file = ReadAll("all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), "TORVAX Z4917U4 Clone File.");
    EXPECT_EQ(files.Requests().front().fileName, "H4917T2_H5520_" + std::to_string(c910::kPressureDeviceId));
    EXPECT_EQ(Text(kPath), Dir() + "/all.cf7");
    const sim::DeviceState s = sim_.StateOf(0);
    ExpectFields(file, {
        {0, Bytes(8, 1)},
        {8, {0x3D, 0x5C, 0x11, 0xB7, 0x90, 0x71, 0x0B, 0x00, 0x04, c910::kPressureRevision, 0x02}},
        {19, {12, 26, 26, 26, 26}}, {24, Le(2.5f)}, {28, {3, 0, 0, 0}}, {32, Le(0.75f)},
        {36, {0x47, 0x12, 3, 0}},    {40 + 4, Le(10.5f)},    {100 + 8, Le(20.0f)},
        {160, {3, 5, 0, 0}},         {164 + 4, Le(10.0f)},   {192 + 8, Le(40.5f)},
        {220 + 16, Le(400.0f)},      {240 + 4 * (5 * 1 + 3), Le(302.5f)}, {240 + 4 * (5 * 2 + 4), Le(404.0f)},
        {380, {3, 0, 0, 0}},         {384 + 8, Le(51.0f)},   {404 + 4, Le(25.0f)},
        // The write protection is not kept.
        {446, {0}},
    });
    // The universal fields at the offsets of the range, basic settings and
    // information groups, as the instrument's own replies carry them.
    const auto sensor = sim::Record(s, "sensor");
    EXPECT_EQ(Sub(file, kHead + 464, 4), (Bytes{sensor[2], sensor[1], sensor[0], 0}));
    EXPECT_EQ(BlockFloat(file, kHead + 536), Bytes(sensor.begin() + 4, sensor.begin() + 8));
    const auto pv = sim::Record(s, "pv");
    EXPECT_EQ(file[kHead + 468], pv[1]);
    EXPECT_EQ(file[kHead + 469], pv[2]);
    EXPECT_EQ(BlockFloat(file, kHead + 472), Bytes(pv.begin() + 3, pv.begin() + 7));
    EXPECT_EQ(BlockFloat(file, kHead + 480), Bytes(pv.begin() + 11, pv.begin() + 15));
    const auto display = sim::Record(s, "display");
    EXPECT_EQ(Sub(file, kHead + 447, 4), (Bytes{display[0], display[2], display[1], display[3]}));
    EXPECT_EQ(Sub(file, kHead + 530, 3), (Bytes{s.date[0], s.date[1], s.date[2]}));
}

// A block the page may not write is refused with the page's own formats
// before any frame; a file whose sum is wrong leaves the block as it was.
TEST_F(ClonePage09, TheFileChecksRefuseBadBlocksBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    const Bytes good = ReadAll("good.cf7", files);
    ASSERT_EQ(good.size(), kFileSize);
    struct Case {
        Field change;
        std::string text;
    };
    const std::vector<Case> cases{
        {{469, {57}}, "错误: 文件中量程单位[0x39]不合理!"},
        {{8, {0x3E, 0x5C}}, "错误: 文件中厂商代码[0x5C3E]不合理!"},
        {{10, {0x12, 0xB7}}, "错误: 文件中设备类型[0xB712]不合理!"},
        {{12, {0, 0, 0, 0}}, "错误: 文件中设备长地址[0x000000]不合理!"},
        {{12, {0xFF, 0xFF, 0xFF, 0}}, "错误: 文件中设备长地址[0xFFFFFF]不合理!"},
    };
    for (const Case& c : cases) {
        LoadChanged(good, {c.change}, Dir() + "/bad.cf7", files);
        ASSERT_TRUE(Boxes().empty()) << c.text;
        EXPECT_TRUE(Write().empty()) << c.text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
    }
    Bytes corrupt = good;
    corrupt[kHead + 100] ^= 0x01;
    const std::string path = Dir() + "/sum.cf7";
    LoadFile(corrupt, path, files);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 文件" + path + "检验和错误!"});
    EXPECT_FALSE(Enabled(kWrite));
}

// A group failing mid-run: later groups are not read, no block is built (the
// write that the earlier read allowed is disabled), and the page's failure
// text.
TEST_F(ClonePage09, AGroupFailingMidRunKeepsTheBlock) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes before = ReadAndSave(Dir() + "/before.cf7", files);
    ASSERT_EQ(before.size(), kFileSize);
    ASSERT_TRUE(Enabled(kWrite));
    sim_.SetFault(0, 184, sim::Fault{sim::FaultKind::ResponseCode, 7});
    Tick({kRangeBox, kBasicBox, kInfoBox});
    Frames();
    Press(kRead);
    const std::vector<Frame> frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), E(184));
    EXPECT_EQ(std::count(frames.begin(), frames.end(), E(128)), 0);
    EXPECT_EQ(BoxTexts().back(), "错误: 参数读取失败!\nThe instrument refused command 184: Device is write-protected (response code 7).");
    EXPECT_FALSE(Enabled(kWrite));
}

// --- the write ----------------------------------------------------------------------------

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit, the sensor limits and the range values.
    {"range", {{469, 1, 7}, {472, 4}, {476, 4}, {536, 4}, {540, 4}}},
    // Amplification, excitation, sensor type and current.
    {"sensor configuration", {{432, 1, kFlip}, {433, 1, kFlip}, {434, 1, kFlip}, {435, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{38, 1, kLess}, {40, 4, kNudge}, {100, 4, kNudge}}},
    // Both counts, the first point of each series and of the first row, the
    // two further parameters.
    {"temperature compensation",
     {{160, 1, kLess}, {161, 1, kLess}, {164, 4, kNudge}, {192, 4, kNudge}, {220, 4, kNudge}, {240, 4, kNudge}, {424, 4}, {428, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{380, 1, kLess}, {384, 4, kNudge}, {404, 4, kNudge}}},
    // Damping, transfer function, cut-off, alarm, display and the output
    // option.
    {"basic settings",
     {{480, 4}, {468, 1, kFlip}, {444, 1, kFlip}, {445, 1, kFlip}, {447, 4}, {436, 1, kFlip}, {440, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{488, 6}, {494, 12}, {530, 3}, {484, 3}, {506, 24}, {451, 11}}},
    // The custom unit's text, factor, option and value.
    {"custom functions", {{19, 5}, {24, 4}, {28, 1, kFlip}, {32, 4}}},
};

// The second instrument: another device id, and settings that differ from
// the first in every group the page writes.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B71A0;
    s.records["config/2"] = {2};
    s.records["config/1"] = {2, 1};
    s.records["config/3"] = {2};
    s.records["config/0"] = {0x40, 0x00};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    s.records[std::string(c910::kCustomUnitRecord)] = Bytes(14, 0);
    SetOtherInformation(s);
}

// Every group written to a second instrument reads back equal (but its
// device id); no progress total is set for the groups.
TEST_F(ClonePage09, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{"提示: 请确认是否要将克隆数据写入到当前变送器?"});
    EXPECT_EQ(run.writeProgressTotal, run.readProgressTotal);
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B71A0u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The range with the sensor limits converted from bar to kilopascal before
// 35, the custom unit's one 238 frame and the function mode byte's bit 7.
TEST_F(ClonePage09, TheRangeAndCustomFunctionsWritersSendTheirFrames) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records["pv"][2] = 7;   // bar
        const Bytes upper = FloatBytes(2.5f), lower = FloatBytes(-0.5f);
        std::copy(upper.begin(), upper.end(), s.records["sensor"].begin() + 4);
        std::copy(lower.begin(), lower.end(), s.records["sensor"].begin() + 8);
        s.records["config/0"] = {0x47, 0x92};
    });
    Tick({kRangeBox, kCustomBox});
    const Bytes block = ReadBlock(Dir() + "/rows.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0x41, 0x05}; });
    const std::vector<Frame> frames = Write();
    const Bytes custom = Cat(Cat(Cat(Guarded(Sub(block, 19, 5)), BlockFloat(block, 24)), {block[28]}),
                             BlockFloat(block, 32));
    ASSERT_EQ(frames.size(), 9u) << ::testing::PrintToString(frames);
    EXPECT_EQ(frames[2], (Frame{44, {7}}));
    EXPECT_EQ(frames[3], (Frame{132, Cat(Guarded({0, 0, 12}), Cat(FloatBytes(250.0f), FloatBytes(-50.0f)))}));
    EXPECT_EQ(frames[4], (Frame{35, Cat(Cat({7}, BlockFloat(block, 472)), BlockFloat(block, 476))}));
    EXPECT_EQ(frames[5], (Frame{238, custom}));
    EXPECT_EQ(frames[6], Cfg(0x00));
    // The function byte as the instrument has it, bit 7 of the mode byte from the block.
    EXPECT_EQ(Head(frames[7], 5), Guarded({0x00, 0x41, 0x85}));
    EXPECT_EQ(Head(frames[8], 5), Guarded({0xFF, 0, 0}));
}

// Refusals of the writers and the driver, each before the frames it guards:
// a table's count (its message alone, the final one suppressed), a frame
// refused three times (nothing after it), another identity byte, a ticked
// group not read; a software revision alone does not stop this page's write.
TEST_F(ClonePage09, RefusalsComeBeforeTheFramesTheyGuard) {
    uitest::FileDialogRecorder files;
    OpenPage();
    const Bytes good = ReadAll("refusals.cf7", files);
    ASSERT_EQ(good.size(), kFileSize);
    const std::string confirm = "提示: 请确认是否要将克隆数据写入到当前变送器?";

    LoadChanged(good, {{38, {16}}}, Dir() + "/many.cf7", files);
    EXPECT_EQ(WriteTicked({kLinBox}), (std::vector<Frame>{E(0), Identification()}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{confirm, "错误: 线性化点数不合理!"}));

    Load(Dir() + "/refusals.cf7", files);
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 7});
    EXPECT_EQ(WriteTicked({kRangeBox, kInfoBox}),
              (std::vector<Frame>{E(0), Identification(), {44, {good[kHead + 469]}}, {44, {good[kHead + 469]}},
                                  {44, {good[kHead + 469]}}}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{confirm, "错误: 仪表克隆失败!"}));
    sim_.ClearFaults();

    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/255"][2] = 0x05; });
    EXPECT_EQ(WriteTicked({kRangeBox}), (std::vector<Frame>{E(0), Identification()}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{confirm, "错误: 变送器类型不匹配[T:5C3DB71105][S:5C3DB71104]!"}));

    sim_.ModifyState(0, [](sim::DeviceState& s) {
        s.records["config/255"][2] = 0x04;
        s.identity.softwareRevision = 0x95;
    });
    EXPECT_EQ(Commands(Write()), (std::vector<int>{0, 202, 44, 132, 35}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{confirm});

    // A ticked group this read did not read: its label quoted, no frame.
    Tick({kRangeBox});
    Press(kRead);
    ExpectWriteRefused({kRangeBox, kTempBox}, "错误: \"温度补偿\"数据未读取!");
}

// The special unit's factor comes from the custom unit's factor the page
// read; a factor of 0 gives no finite limits: the range group fails with
// one message before its first frame (no new unit over the old range).
TEST_F(ClonePage09, AnUnusableUnitFactorFailsTheRangeBeforeItsFirstFrame) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records["pv"][2] = 253;
        Bytes& unit = s.records[std::string(c910::kCustomUnitRecord)];
        std::fill(unit.begin() + 5, unit.begin() + 9, 0);
    });
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/special.cf7", files).size(), kFileSize);
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification()}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"提示: 请确认是否要将克隆数据写入到当前变送器?",
                                                    "错误: 量程单位没有可用的换算系数, 无法写入!"}));
}

// The compensation of five pressure columns: two frames a row, the second
// carrying columns 3 and 4 and then the float after the row (the next row's
// first value); the sizes, temperatures and closing sub-commands around them.
TEST_F(ClonePage09, TheCompensationSendsTwoFramesARowOfFiveColumns) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kTempBox});
    const Bytes block = ReadBlock(Dir() + "/temp.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    std::vector<Frame> sub13;
    std::vector<int> subs;
    for (const Frame& f : Write())
        if (f.command == 201 && f.data.size() == 20) {
            subs.push_back(f.data[2]);
            if (f.data[2] == 13) sub13.push_back(f);
        }
    // Sizes, three temperatures, two calibration frames, six matrix frames,
    // the two further values, the function byte, the three closings.
    EXPECT_EQ(subs, (std::vector<int>{1, 11, 11, 11, 12, 12, 13, 13, 13, 13, 13, 13, 8, 0, 249, 254, 255}));
    ASSERT_EQ(sub13.size(), 6u);
    const Frame& row0 = sub13[1];
    EXPECT_EQ(Sub(row0.data, 2, 3), (Bytes{13, 0, 1}));
    EXPECT_EQ(Sub(row0.data, 6, 4), BlockFloat(block, 240 + 12));
    EXPECT_EQ(Sub(row0.data, 11, 4), BlockFloat(block, 240 + 16));
    EXPECT_EQ(Sub(row0.data, 16, 4), BlockFloat(block, 240 + 20));
}

// The user trim's function byte keeps bits 3 to 5 as the instrument has them.
TEST_F(ClonePage09, TheUserTrimKeepsTheFunctionBytesBitsThreeToFive) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kUserBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/trim.cf7", files).size(), kFileSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0x38, 0x00}; });
    const std::vector<Frame> frames = Write();
    const auto write = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
        return f.command == 201 && f.data.size() > 4 && f.data[2] == 0x00;
    });
    ASSERT_NE(write, frames.end());
    EXPECT_EQ(write->data[3], 0x3C);
    EXPECT_EQ(Head(frames.back(), 3), Guarded({0xFF}));
}

class Clone09Shots : public ClonePage09, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone09Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox, kLinBox});
    Press(kRead);
    ExpectRangeShot("clone09-" + GetParam() + ".png", {.ownButtonTexts = true});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone09Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page09_test
