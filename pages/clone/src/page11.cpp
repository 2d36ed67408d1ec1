// ClonePage11: the H314 vortex flow transmitters (5C3D/B712), six groups, a
// block of 308 bytes, every text a fixed Chinese one shown in either
// language.  Data only.
#include "level_flow_rows.h"

#include <tuple>

namespace clonepage {

namespace page11 {

using namespace level_flow;

enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, LinPointCount, LinCollected,
    LinCalib = LinCollected + 5, OutputOptionValue = LinCalib + 5,
    // Sel202 + s: the first float of configuration table s; Sel202Second + s its second.
    Sel202, Sel202Second = Sel202 + 54, Sel202Code49 = Sel202Second + 54, Param138Code, Param138Value1,
    Param138Value2, SensorConfigByte, SensorConfig0, SensorConfig1 = SensorConfig0 + 3, Param150 = SensorConfig1 + 6,
    DisplaySetting = Param150 + 12, AlarmDirection = DisplaySetting + 2, InfoText1, InfoDate1, InfoDate2, InfoCode,
    SensorSerialNumber = InfoCode + 7, UpperSensorLimit, LowerSensorLimit, PvUnit, UpperRangeValue, LowerRangeValue,
    Damping, FinalAssemblyNumber, Tag, Descriptor, Message, Date, ItemCount
};

constexpr UniversalItems kUniversal{SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, PvUnit,
                                    UpperRangeValue,    LowerRangeValue,  Damping,          FinalAssemblyNumber,
                                    Tag,                Descriptor,       Message,          Date};
constexpr int kLinPoints = 5;
constexpr std::uint8_t kSingleTables[] = {11, 33, 36, 37, 48, 53};
constexpr std::uint8_t kPairTables[] = {26, 27, 28, 29};

// A field of a 149 echo: the guard first, the sub-code at data byte 2.
DecodeRow Echo149(int selector, std::uint8_t at, std::uint8_t width, ItemId item) {
    DecodeRow r = Byte(149, selector, at, item);
    r.selectorAt = 2;
    r.width = width;
    return r;
}

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = UniversalRows(kUniversal);
    // The sensor configuration sets of 144: the leading byte whatever the
    // selector, then a code and a float per pair from data byte 2.
    rows.push_back(Plain(144, 1, 1, SensorConfigByte));
    ParameterSetRows(rows, 0, SensorConfig0, 1);
    ParameterSetRows(rows, 1, SensorConfig1, 3);
    rows.push_back(Byte(144, 0, 7, SensorConfig0 + 2));
    // The amplifier and pulse block of 150 and its field writes by 149.
    const std::vector<std::tuple<std::uint8_t, std::uint8_t, int>> block150{
        {2, 1, 0}, {3, 2, 1}, {5, 2, 2}, {7, 2, 3}, {9, 1, 4}, {11, 1, 5}, {15, 1, 6}, {16, 1, 7}, {18, 1, 8},
        {19, 4, 9}, {23, 1, 10}, {24, 1, 11}};
    for (const auto& [at, width, k] : block150) rows.push_back(Plain(150, at, width, Param150 + k));
    const std::vector<DecodeRow> echoes{
        Echo149(6, 3, 1, SensorConfigByte),  Echo149(8, 4, 4, SensorConfig0 + 1), Echo149(11, 4, 4, SensorConfig1 + 1),
        Echo149(12, 4, 4, SensorConfig1 + 3), Echo149(13, 4, 4, SensorConfig1 + 5), Echo149(17, 5, 1, Param150),
        Echo149(17, 10, 2, Param150 + 3),     Echo149(17, 14, 1, Param150 + 5),     Echo149(21, 3, 1, Param150 + 6),
        Echo149(22, 3, 1, Param150 + 7),      Echo149(23, 4, 4, Param150 + 9),      Echo149(24, 3, 1, Param150 + 10),
        Echo149(25, 3, 1, Param150 + 11)};
    rows.insert(rows.end(), echoes.begin(), echoes.end());
    // Command 138: the second unit byte and the two values; 139 echoes them two bytes later.
    for (const std::uint8_t echo : {0, 2}) {
        const auto command = static_cast<std::uint8_t>(echo == 0 ? 138 : 139);
        rows.push_back(Plain(command, static_cast<std::uint8_t>(5 + echo), 1, Param138Code));
        rows.push_back(Plain(command, static_cast<std::uint8_t>(1 + echo), 4, Param138Value1));
        rows.push_back(Plain(command, static_cast<std::uint8_t>(6 + echo), 4, Param138Value2));
    }
    std::vector<DecodeRow> config{Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
                                  Byte(202, 0x03, 1, LinPointCount), Point(202, 0x05, 4, LinCollected, kLinPoints),
                                  Point(202, 0x05, 9, LinCalib, kLinPoints), Value(202, 0x0A, 4, OutputOptionValue),
                                  Byte(202, 49, 1, Sel202Code49)};
    for (const std::uint8_t t : kSingleTables) config.push_back(Value(202, t, 4, Sel202 + t));
    for (const std::uint8_t t : kPairTables) {
        config.push_back(Value(202, t, 4, Sel202 + t));
        config.push_back(Value(202, t, 9, Sel202Second + t));
    }
    WithEchoes(rows, config);
    for (const auto& more : {IdentificationRows(MakerIdentityByte1, -1, MakerIdentityByte3),
                             InformationCodeRows(InfoCode), InspectionRows(InfoText1, InfoDate1, InfoDate2, -1),
                             DisplayRows(AlarmDirection, DisplaySetting, 2)})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

std::vector<BlockRow> Block() {
    using F = Field;
    std::vector<BlockRow> rows = UniversalBlock(kUniversal, 25);
    const std::vector<BlockRow> own{
        {100, F::Byte, Param138Code},          {104, F::Float, Param138Value1},      {108, F::Float, Param138Value2},
        {112, F::Byte, InfoCode, 7, 1},        {119, F::Byte, SensorConfigByte},     {120, F::Byte, SensorConfig0},
        {124, F::Float, SensorConfig0 + 1},    {128, F::Byte, SensorConfig0 + 2},    {129, F::Byte, SensorConfig1},
        {132, F::Float, SensorConfig1 + 1},    {136, F::Byte, SensorConfig1 + 2},    {140, F::Float, SensorConfig1 + 3},
        {144, F::Byte, SensorConfig1 + 4},     {148, F::Float, SensorConfig1 + 5},   {152, F::Byte, Param150},
        {156, F::U32, Param150 + 2},           {160, F::U32, Param150 + 1},          {164, F::U32, Param150 + 3},
        {168, F::Byte, Param150 + 4, 5, 1},    {176, F::Float, Param150 + 9},        {180, F::Byte, Param150 + 10},
        {181, F::Byte, Param150 + 11},         {182, F::Byte, DisplaySetting + 1},   {183, F::Byte, DisplaySetting},
        {184, F::Raw, InfoText1, 1, 0, 8},     {192, F::Raw, InfoDate1, 1, 0, 3},    {195, F::Raw, InfoDate2, 1, 0, 3},
        {198, F::Byte, AlarmDirection},        {199, F::Byte, SubModuleFlags},       {200, F::Byte, SubModuleFlags2},
        {201, F::Byte, LinPointCount},         {204, F::Float, LinCollected, kLinPoints},
        {224, F::Float, LinCalib, kLinPoints}, {244, F::Float, OutputOptionValue},   {248, F::Float, Sel202 + 11},
        {284, F::Float, Sel202 + 33},          {288, F::Float, Sel202 + 36},         {292, F::Float, Sel202 + 37},
        {296, F::Float, Sel202 + 48},          {300, F::Byte, Sel202Code49},         {304, F::Float, Sel202 + 53},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    for (int j = 0; j < 4; ++j) {
        rows.push_back({static_cast<std::uint16_t>(252 + 8 * j), F::Float, Sel202 + kPairTables[j]});
        rows.push_back({static_cast<std::uint16_t>(256 + 8 * j), F::Float, Sel202Second + kPairTables[j]});
    }
    return rows;
}

// --- the writers of the groups only this page has ---------------------------------------------

// Through the host's request buffer, as every write of this page.
WriteStep Sub149(std::uint8_t sub, std::vector<Put> puts, std::uint8_t count = 14) {
    puts.insert(puts.begin(), C(2, sub));
    WriteStep s{149, count, std::move(puts)};
    s.viaHost = true;
    s.guarded = true;
    return s;
}
WriteStep Table201(std::uint8_t table, std::vector<Put> puts) {
    puts.insert(puts.begin(), {C(2, table), C(3, 0, 3)});
    WriteStep s{201, 20, std::move(puts)};
    s.viaHost = true;
    return s;
}

// The channel block mark the amplifier write carries after its sub-code
// (190): the setting every page that sends this write takes it from.
Put ChannelBlockMark(std::uint8_t at) {
    Put p{at, Src::Setting};
    p.value = 4;
    return p;
}

// The vortex parameters.  The amplifier frame's fifth byte comes from the
// block (byte 152), so a block loaded from a file writes its own value.
WriteProgram VortexWriter() {
    return {{},
            {Sub149(6, {B(3, 119)}), Sub149(22, {B(3, 171)}), Sub149(8, {C(3, 0), F(4, 124)}),
             Sub149(11, {C(3, 0), F(4, 132)}), Sub149(12, {C(3, 0), F(4, 140)}), Sub149(13, {C(3, 0), F(4, 148)}),
             Sub149(17, {ChannelBlockMark(3), C(4, 0), B(5, 152), B(10, 165), B(11, 164), C(12, 0), C(13, 0), B(14, 169)},
                    16),
             Sub149(21, {B(3, 170)}), Table201(36, {F(6, 288)}), Table201(37, {F(6, 292)}), Table201(11, {F(6, 248)}),
             Sub149(23, {C(3, 0), F(4, 176)}), Sub149(25, {B(3, 181), C(4, 0, 4)})}};
}

// The temperature and pressure calibration.  Table 33 is not written: no
// group of this page reads it, so its block bytes (284..287) hold no value
// of the source transmitter, only what the item held before (0, or the echo
// of an earlier write), and writing them would overwrite the new
// transmitter's own calibration value.
WriteProgram TempPressWriter() {
    WriteProgram p{{}, {Table201(53, {F(6, 304)}), Sub149(24, {B(3, 180)})}};
    for (int j = 0; j < 4; ++j) {
        const auto at = static_cast<std::int16_t>(252 + 8 * j);
        p.steps.push_back(Table201(kPairTables[j], {F(6, at), C(10, 0), F(11, static_cast<std::int16_t>(at + 4)),
                                                    C(15, 0), C(16, 0, 4)}));
    }
    return p;
}

// A group whose "not read" message names it as the page's message does
// (other words than its label).
Group Named(Group g, const char* notRead) {
    g.notReadText = notRead;
    return g;
}

// In read and write order; each group's index is its present flag in the
// block and its place in the dialog's rows.
std::vector<Group> Groups() {
    return {
        Named({1, 13003, 13071, "CHK3", 13046, 13054, 13062, "涡街参数",
               Reads({Parameter(0), Parameter(1), {150}, Table(11), Table(36), Table(37)}), Written(VortexWriter())},
              "错误: \"传感器配置\"数据未读取!"),
        Named({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}), {}},
              "错误: \"量程设置\"数据未读取!"),
        Named({2, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性修正",
               Reads({Table(0x03), Table(0x05, Fixed(kLinPoints)), Table(48)}), {}},
              "错误: \"线性化\"数据未读取!"),
        Named({3, 13004, 13073, "CHK4", 13048, 13056, 13064, "温压校准",
               Reads({Table(53), Table(26), Table(27), Table(28), Table(29)}), Written(TempPressWriter())},
              "错误: \"温度补偿\"数据未读取!"),
        Named({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "基本设置",
               Reads({{15}, {138}, {164}, Table(0x00), Table(0x0A), Table(49)}), {}},
              "错误: \"用户校准\"数据未读取!"),
        Named({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "仪表信息", Reads({{128}, {12}, {13}, {16}, {172}}), {}},
              "错误: \"基本设置\"数据未读取!"),
    };
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage05";
    v.modelText = "H314";
    v.displayLines = false;
    v.fileNameWithDeviceId = false;
    v.iniSection = "CLONE_CONFIG";
    v.blockSize = 308;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB712;
    v.groups = Groups();
    v.frontOrder = {0, 1, 2, 3, 4, 5};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {6, 8, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    v.texts.nothingToRead = {"错误: 请选择需要克隆变送器参数!", "错误", true};
    v.texts.confirmRead = {"提示: 将读取原始变送器信息, 耗时较长是否继续?", "提示", true};
    v.texts.readDone = {"提示: 原始变送器数据读取成功, 请连接目标变送器, 再点击\"写入新变送器\"按钮!", "提示", true};
    v.texts.readFailed = {"错误: 参数读取失败!", "错误", true};
    v.texts.enterFailed = {"错误: 命令发送失败!", "错误", true};
    v.texts.nothingToWrite = {"错误: 请选择参数!", "错误", true};
    v.texts.confirmWrite = {"提示: 请确认是否要将克隆数据写入到当前变送器?", "提示", true};
    v.texts.noTransmitter = {"错误: 连接目标变送器失败!", "错误", true};
    v.texts.failed = {"错误: 仪表克隆失败!", "错误", true};
    v.texts.fileOpenFailed = {"错误: 打开文件%s失败!", "错误", true};
    v.texts.fileBadSum = {"错误: 文件%s检验和错误!", "错误", true};
    v.texts.pvUnitRefused = {"错误: 文件中量程单位[0x%02X]不合理!", "错误", true};
    v.texts.manufacturerRefused = {"错误: 文件中厂商代码[0x%04X]不合理!", "错误", true};
    v.texts.deviceTypeRefused = {"错误: 文件中设备类型[0x%04X]不合理!", "错误", true};
    v.texts.longAddressRefused = {"错误: 文件中设备长地址[0x%06X]不合理!", "错误", true};
    v.handshake = false;
    v.enterFunctionFlags = false;
    v.enterSteps = 1;
    v.command169 = 1;
    v.readTotal = 34;
    v.fixedTexts = true;
    v.pvUnitAt = 25;
    v.pvUnits = {29, 19, 131, 28, 138, 17, 24, 188, 189, 190, 186, 123, 185, 26, 15, 130, 22, 16,
                 136, 137, 18, 30, 134, 135, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 82, 83};
    v.rows = {{13003, 60}, {13000, 78}, {13002, 96}, {13004, 121}, {13005, 146}, {13008, 164}};
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 114, nullptr}, {13017, 121, "制造商校准:"},
                  {13026, 139, nullptr},     {13018, 146, "出厂设置:"}};
    // The range, linear correction, basic settings and information by the
    // writers the later clone pages share; the "not read" refusals stay the
    // page's own words.
    const std::vector<Group> own = Groups();
    ApplyWriteDriver(v, DriverPage::P11);
    for (std::size_t i = 0; i < v.groups.size(); ++i) {
        v.groups[i].notReadKey = nullptr;
        v.groups[i].notReadText = own[i].notReadText;
    }
    return v;
}

}  // namespace page11

const Variant& ClonePage11() {
    static const Variant v = page11::Make();
    return v;
}

}  // namespace clonepage
