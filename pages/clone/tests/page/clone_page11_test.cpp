// ClonePage11 through the real host against the simulated vortex flowmeter
// on its H314 firmware (B712): the fixed Chinese texts in either language,
// the read of the six groups in its own order with its fixed total, the
// 308-byte block, and the checks of a loaded file with their fixed texts.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clonelvl.h"

#include <cstdio>
#include <filesystem>

namespace clone_page11_test {

using namespace clone_page_fixture;
namespace lvl = sim::clonelvl;

constexpr int kRangeBox = 13000, kVortexBox = 13003, kLinBox = 13002, kTempPressBox = 13004, kBasicBox = 13005,
              kInfoBox = 13008;
constexpr std::size_t kBlockSize = 308, kFileSize = 26 + 17 + 308 + 4;


class ClonePage11 : public CloneFixture {
protected:
    ClonePage11() {
        groupBoxes_ = {kRangeBox, kVortexBox, kLinBox, kTempPressBox, kBasicBox, kInfoBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage11", lvl::kH314ProfileName.data(), "5C3DB71201A2B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-11"); }
};

// The enter reads the range alone; every control keeps its Chinese text in
// the English program too.
TEST_F(ClonePage11, EntersByTheRangeReadAndKeepsItsChineseTexts) {
    OpenPage("EN");
    EXPECT_EQ(enterFrames_, std::vector<Frame>{E(15)});
    EXPECT_EQ(Text(13071), "涡街参数");
    EXPECT_EQ(Text(13073), "温压校准");
    EXPECT_EQ(Text(13017), "制造商校准:");
    EXPECT_EQ(Text(kRead), "读取变送器");
    EXPECT_TRUE(Enabled(kRead));
}

// The question first; then the start without the range, and the groups in
// the page's own order: the vortex parameters before the range.
TEST_F(ClonePage11, ReadingEveryGroupSendsTheGroupsInTheirOrder) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({Parameter(0), Parameter(1), E(150), Cfg(11), Cfg(36), Cfg(37)});
    add({E(14), E(15)});
    add({Cfg(0x03)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Cfg(0x05, i)});
    add({Cfg(48)});
    add({Cfg(53), Cfg(26), Cfg(27), Cfg(28), Cfg(29)});
    add({E(15), E(138), E(164), Cfg(0x00), Cfg(0x0A), Cfg(49)});
    add({E(128), E(12), E(13), E(16), E(172)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "提示: 将读取原始变送器信息, 耗时较长是否继续?",
                              "提示: 原始变送器数据读取成功, 请连接目标变送器, 再点击\"写入新变送器\"按钮!"}));
    EXPECT_EQ(LastProgressTotal(), 34);
    EXPECT_TRUE(Enabled(kWrite));
}

// Nothing ticked, a failed read (and read and save): the page's fixed texts.
TEST_F(ClonePage11, ItsRefusalsAndFailuresAreFixedTexts) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({});
    Frames();
    Press(kRead);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 请选择需要克隆变送器参数!"});
    EXPECT_TRUE(Frames().empty());
    Tick({kRangeBox});
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Press(kRead);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"提示: 将读取原始变送器信息, 耗时较长是否继续?", "错误: 参数读取失败!\nThe instrument refused command 14: Device-specific command error (response code 6)."}));
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_TRUE(ReadAndSave(Dir() + "/failed.cf7", files).empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 参数读取失败!\nThe instrument refused command 14: Device-specific command error (response code 6)."});
}

// The file: 355 bytes, the name without device id, every field where the
// layout puts it.
TEST_F(ClonePage11, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 24), std::string("TORVAX H314 Clone File.") + '\0');
    EXPECT_EQ(files.Requests().front().fileName, "H314");
    Bytes wang{'W', 'A', 'N', 'G', 0, 0, 0, 0};
    // Offset 198 keeps the alarm direction, which no read of this page asks: 0.
    const std::vector<Field> layout{
        {0, Bytes(6, 1)},
        {6, {0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0xA2, 0x72, 0x0B, 0}},
        {17, {lvl::kH314SoftwareRevision}},
        {19, {0}},
        {100, {57, 0, 0, 0}},          {104, Le(110.0f)},     {108, Le(-5.0f)},
        {112, {2, 4, 1, 0, 1, 1, 0}},  {119, {2, 0, 0, 0}},   {124, Le(0.998f)}, {128, {0, 0}},
        {132, Le(1.205f)},             {136, {0, 0, 0, 0}},   {140, Le(101.325f)}, {148, Le(20.0f)},
        {152, {7, 0, 0, 0}},           {156, {0, 0, 0, 0}},   {160, {0, 0, 0, 0}}, {164, {0xF4, 0x01, 0, 0}},
        {168, {0, 1, 7, 1, 0}},        {176, Le(2300.0f)},    {180, {0, 43, 1, 3}}, {184, wang},
        {192, {7, 8, 123, 9, 10, 125}}, {198, {0}},           {201, {3}},          {204, Le(10.0f)},
        {208, Le(50.0f)},              {212, Le(90.0f)},      {224, Le(10.5f)},    {228, Le(49.0f)},
        {244, Le(5.0f)},               {248, Le(2300.0f)},    {252, Le(0.0f)},     {256, Le(0.1f)},
        {260, Le(1.0f)},               {264, Le(1.02f)},      {268, Le(-20.0f)},   {272, Le(-19.5f)},
        {276, Le(150.0f)},             {280, Le(150.5f)},     {284, Le(0.0f)},     {288, Le(90.0f)},
        {292, Le(900.0f)},             {296, Le(1.0f)},       {300, {2, 0, 0, 0}}, {304, Le(101.325f)},
    };
    ExpectFields(file, layout);
}

// A ticked group not read is refused with the page's own words for it
// (which are not its label's), before any frame.
TEST_F(ClonePage11, AnUnreadGroupIsRefusedInThePagesWords) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/range.cf7", files).size(), kFileSize);
    struct Case {
        int box;
        const char* text;
    };
    const std::vector<Case> cases{{kVortexBox, "错误: \"传感器配置\"数据未读取!"},
                                  {kLinBox, "错误: \"线性化\"数据未读取!"},
                                  {kTempPressBox, "错误: \"温度补偿\"数据未读取!"},
                                  {kBasicBox, "错误: \"用户校准\"数据未读取!"},
                                  {kInfoBox, "错误: \"基本设置\"数据未读取!"}};
    for (const Case& c : cases) ExpectWriteRefused({kRangeBox, c.box}, c.text);
}

// A loaded file's checks, each refusing before any frame with its fixed
// text and the value in hexadecimal.
TEST_F(ClonePage11, TheChecksOfALoadedFileRefuseBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/checks.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        Field change;
        const char* text;
    };
    const std::vector<Case> cases{
        {{25, {57}}, "错误: 文件中量程单位[0x39]不合理!"},
        {{6, {0x3E, 0x5C}}, "错误: 文件中厂商代码[0x5C3E]不合理!"},
        {{8, {0x13, 0xB7}}, "错误: 文件中设备类型[0xB713]不合理!"},
        {{12, {0xFF, 0xFF, 0xFF, 0}}, "错误: 文件中设备长地址[0xFFFFFF]不合理!"},
    };
    for (const Case& c : cases) {
        LoadChanged(file, {c.change}, Dir() + "/check.cf7", files);
        ASSERT_TRUE(Boxes().empty()) << c.text;
        ExpectWriteRefused({kRangeBox}, c.text);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "错误");
    }
    // A file one byte short: its fixed text with the path.
    const std::string shortPath = Dir() + "/short.cf7";
    LoadFile(Bytes(file.begin(), file.end() - 1), shortPath, files);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 文件" + shortPath + "检验和错误!"});
}

// --- writing ---------------------------------------------------------------------------------

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The sensor configuration sets, the amplifier and pulse block, tables
    // 11, 36 and 37.
    {"vortex parameters",
     {{119, 1, kFlip}, {171, 1, kFlip}, {124, 4}, {132, 4}, {140, 4}, {148, 4}, {152, 1, kFlip}, {164, 2},
      {169, 1, kFlip}, {170, 1, kFlip}, {288, 4}, {292, 4}, {248, 4}, {176, 4}, {181, 1, kFlip}}},
    // The unit, the range values and the sensor serial number.
    {"range", {{20, 3}, {25, 1, 17}, {28, 4}, {32, 4}}},
    // The point count, the first point of both series and the final float.
    {"linear correction", {{201, 1}, {204, 4}, {224, 4}, {296, 4}}},
    // Table 53, the pressure byte and the four calibration pairs.
    {"temperature and pressure calibration",
     {{304, 4}, {180, 1, kFlip}, {252, 4}, {256, 4}, {260, 4}, {264, 4}, {268, 4}, {272, 4}, {276, 4}, {280, 4}}},
    // Damping, the alarm limits, display, the vortex option, the output
    // option and the function bytes.
    {"basic settings", {{36, 4}, {100, 1}, {104, 4}, {108, 4}, {183, 1, kFlip}, {182, 1, kFlip}, {300, 1, kFlip}, {244, 4}}},
    // Tag, descriptor, date, final assembly, message, the construction
    // record and the inspection record.
    {"information", {{44, 6}, {50, 12}, {86, 3}, {40, 3}, {62, 24}, {112, 7}, {184, 8}, {192, 3}, {195, 3}}},
};

// The second instrument: another device id and other values in every group.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B72B2;
    // The flow value records lead with their selector, as their replies do.
    s.records["vortex/144/0"] = Bytes(11, 0);
    s.records["vortex/144/1"] = Bytes(17, 0);
    s.records["vortex/144/1"][0] = 1;
    s.records["vortex/150"] = Bytes(28, 0);
    for (const char* table : {"config/11", "config/36", "config/37", "config/48", "config/53", "config/10"})
        s.records[table] = Bytes(7, 0);
    for (const char* table : {"config/26", "config/27", "config/28", "config/29"}) s.records[table] = Bytes(12, 0);
    s.records["config/49"] = {0};
    s.records[std::string(lvl::kH314AlarmLimitsRecord)] = Bytes(10, 0);
    s.records[std::string(lvl::kH314DisplayRecord)] = {0, 0};
    SetOtherInformation(s);
}

// Every group written to a second instrument reads back equal (the
// alarm direction, which the page never reads, aside).
TEST_F(ClonePage11, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{"提示: 请确认是否要将克隆数据写入到当前变送器?"});
    EXPECT_EQ(run.writeProgressTotal, 50);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The vortex parameters and the temperature and pressure calibration, each
// request in the host's buffer: the amplifier frame of 16 bytes with the
// block's byte 152, the calibration pairs without table 33.
TEST_F(ClonePage11, TheVortexAndCalibrationWritersSendTheirRequests) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kVortexBox, kTempPressBox});
    const Bytes file = ReadAndSave(Dir() + "/vortex.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    // A file whose amplifier byte differs from what the page last read.
    const Bytes changed = WithChanges(file, kBlockSize, {{152, {0x03}}});
    LoadFile(changed, Dir() + "/vortex3.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    const Bytes b = BlockOf(changed);
    const auto frames = Write();
    const auto requestsOf = [&frames](std::uint8_t command) {
        std::vector<Bytes> out;
        for (const Frame& f : frames)
            if (f.command == command) out.push_back(f.data);
        return out;
    };
    const std::vector<Bytes> v149 = requestsOf(149);
    ASSERT_EQ(v149.size(), 11u);
    EXPECT_EQ(Sub(v149[0], 2, 2), (Bytes{6, b[119]}));
    EXPECT_EQ(Sub(v149[1], 2, 2), (Bytes{22, b[171]}));
    EXPECT_EQ(Sub(v149[2], 2, 6), Join({{8, 0}, BlockFloat(b, 124)}));
    EXPECT_EQ(v149[6].size(), 16u);
    // The channel block mark, 0xBE, as the vortex parameter pages send it.
    EXPECT_EQ(Sub(v149[6], 2, 4), (Bytes{17, 0xBE, 0, 0x03}));
    EXPECT_EQ(Sub(v149[6], 10, 5), (Bytes{b[165], b[164], 0, 0, b[169]}));
    EXPECT_EQ(v149[7].size(), 14u);
    EXPECT_EQ(Sub(v149[9], 2, 6), Join({{25, b[181]}, Bytes(4, 0)}));
    EXPECT_EQ(Sub(v149[10], 2, 2), (Bytes{24, b[180]}));
    std::vector<std::uint8_t> tables;
    for (const Bytes& r : requestsOf(201)) tables.push_back(r[2]);
    EXPECT_EQ(tables, (std::vector<std::uint8_t>{36, 37, 11, 53, 26, 27, 28, 29}));
    const Bytes pair = requestsOf(201)[4];
    EXPECT_EQ(pair.size(), 20u);
    EXPECT_EQ(Sub(pair, 6, 4), BlockFloat(b, 252));
    EXPECT_EQ(Sub(pair, 10, 5), Join({{0}, BlockFloat(b, 256)}));
    EXPECT_EQ(Sub(pair, 15, 5), Bytes(5, 0));
    EXPECT_EQ(sim_.StateOf(0).records.at("vortex/150")[2], 0x03);
}

class Clone11Shots : public ClonePage11, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone11Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone11-" + GetParam() + ".png", {.ownButtonTexts = true});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone11Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page11_test
