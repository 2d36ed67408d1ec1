// ClonePage12: the H518 level transmitters (5C3D/B713) with a magnet float
// and a second float, six groups, a block of 312 bytes.  ClonePage01 is the
// same page on the 73K5 tree: it enters by the service state (command 169)
// and is usable only while that state is the accepted one.  Their files are
// one format and load in both.  Data only.
#include "level_flow_rows.h"

namespace clonepage {

namespace page12 {

using namespace level_flow;

enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityExtra, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2,
    UserTrimPointCount, UserTrimCollected, UserTrimCalib = UserTrimCollected + 11,
    // Param144 + s: the float of parameter s (0 to 11) of commands 144 and 145.
    Param144 = UserTrimCalib + 11, Param146 = Param144 + 12, AlarmDirection = Param146 + 13, DisplaySetting,
    InfoText1 = DisplaySetting + 4, InfoDate1, InfoDate2, InfoText2, InfoCode, CustomUnitText = InfoCode + 7,
    CustomUnitFactor, CustomUnitOption, SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, PvUnit,
    UpperRangeValue, LowerRangeValue, Damping, FinalAssemblyNumber, Tag, Descriptor, Message, Date, ItemCount
};

constexpr UniversalItems kUniversal{SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, PvUnit,
                                    UpperRangeValue,    LowerRangeValue,  Damping,          FinalAssemblyNumber,
                                    Tag,                Descriptor,       Message,          Date};

// The parameters of commands 144 and 145.
constexpr std::uint8_t kParameters[] = {1, 2, 5, 6, 7, 8, 9, 10, 11};
constexpr int kUserTrimPoints = 11;

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = UniversalRows(kUniversal);
    for (const std::uint8_t s : kParameters) {
        rows.push_back(Value(144, s, 2, Param144 + s));
        rows.push_back(Echo(145, Value(144, s, 2, Param144 + s)));
    }
    // The magnet characteristic record: six bytes, three 16-bit values, four bytes.
    for (std::uint8_t k = 0; k < 6; ++k) rows.push_back(Plain(146, k, 1, Param146 + k));
    for (std::uint8_t k = 0; k < 3; ++k)
        rows.push_back(Plain(146, static_cast<std::uint8_t>(6 + 2 * k), 2, Param146 + 6 + k));
    for (std::uint8_t k = 0; k < 4; ++k) rows.push_back(Plain(146, static_cast<std::uint8_t>(12 + k), 1, Param146 + 9 + k));
    WithEchoes(rows, {Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
                      Byte(202, 0x03, 1, UserTrimPointCount), Point(202, 0x05, 4, UserTrimCollected, kUserTrimPoints),
                      Point(202, 0x05, 9, UserTrimCalib, kUserTrimPoints)});
    for (const auto& more : {IdentificationRows(MakerIdentityByte1, MakerIdentityExtra, MakerIdentityByte3),
                             InformationCodeRows(InfoCode), InspectionRows(InfoText1, InfoDate1, InfoDate2, InfoText2),
                             DisplayRows(AlarmDirection, DisplaySetting, 4),
                             CustomUnitRows(CustomUnitText, CustomUnitFactor, CustomUnitOption)})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

std::vector<BlockRow> Block() {
    using F = Field;
    std::vector<BlockRow> rows = UniversalBlock(kUniversal, 25);
    const std::vector<BlockRow> own{
        {19, F::Byte, MakerIdentityExtra},      {120, F::Float, Param144 + 1},          {124, F::Float, Param144 + 2},
        {128, F::Float, Param144 + 5, 7},       {156, F::Byte, Param146 + 2, 4, 1},     {160, F::U32, Param146 + 6},
        {164, F::U32, Param146 + 7},            {168, F::U32, Param146 + 8},            {172, F::Byte, Param146 + 9, 3, 1},
        {175, F::Byte, AlarmDirection},         {176, F::Byte, DisplaySetting},         {177, F::Byte, DisplaySetting + 2},
        {178, F::Byte, DisplaySetting + 1},     {179, F::Byte, DisplaySetting + 3},     {180, F::Raw, InfoText1, 1, 0, 8},
        {188, F::Raw, InfoDate1, 1, 0, 3},      {191, F::Raw, InfoDate2, 1, 0, 3},      {194, F::Raw, InfoText2, 1, 0, 8},
        {202, F::Byte, SubModuleFlags},         {203, F::Byte, SubModuleFlags2},        {204, F::Byte, UserTrimPointCount},
        {208, F::Float, UserTrimCollected, 11}, {252, F::Float, UserTrimCalib, 11},     {296, F::Raw, CustomUnitText, 1, 0, 5},
        {304, F::Float, CustomUnitFactor},      {308, F::Byte, CustomUnitOption},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    const auto codes = InformationCodeBlock(InfoCode, 112);
    rows.insert(rows.end(), codes.begin(), codes.end());
    return rows;
}

// --- the writers of the groups only this page has ---------------------------------------------

WriteStep Frame(std::uint8_t command, std::uint8_t count, std::vector<Put> puts) {
    WriteStep s{command, count, std::move(puts)};
    s.guarded = true;
    return s;
}

// A 16-bit word of the block, high byte first.
std::vector<Put> Word(std::uint8_t at, std::int16_t off) {
    return {B(at, static_cast<std::int16_t>(off + 1)), B(static_cast<std::uint8_t>(at + 1), off)};
}

// The magnetostrictive characteristic: the record, the function mode's bit 6
// from the block, the take-over, and the two lengths in millimetres
// whatever the range unit.
WriteProgram MagnetCharacteristicWriter() {
    std::vector<Put> record{B(2, 156), B(3, 157), B(4, 158), B(5, 159)};
    for (const auto& [at, off] : {std::pair{6, 160}, std::pair{8, 164}, std::pair{10, 168}}) {
        const auto w = Word(static_cast<std::uint8_t>(at), static_cast<std::int16_t>(off));
        record.insert(record.end(), w.begin(), w.end());
    }
    record.insert(record.end(), {B(12, 172), B(13, 173), B(14, 174), C(15, 0)});
    WriteStep read{202, 5, {C(2, 0x00), C(3, 0, 2)}};
    read.readBack = true;
    return {{},
            {Frame(147, 16, std::move(record)), read,
             WriteStep{201, 20, {C(2, 0x00), RB(3, 0, 0xFF, 0), RB(4, 1, 0xBF, 0, 203, 0x40)}},
             WriteStep{201, 20, {C(2, 0xFF), C(3, 0), C(4, 0)}}, Frame(145, 8, {C(2, 1), C(3, 49), F(4, 120)}),
             Frame(145, 8, {C(2, 2), C(3, 49), F(4, 124)})}};
}

// The second float: parameters 7 to 11 in the block's range unit.
WriteProgram SecondFloatWriter() {
    WriteProgram p;
    for (std::uint8_t s = 7; s <= 11; ++s)
        p.steps.push_back(Frame(145, 8, {C(2, s), B(3, 25), F(4, static_cast<std::int16_t>(136 + 4 * (s - 7)))}));
    return p;
}

// Groups in the order of the dialog's rows, which is the read and write
// order; each group's index is its present flag in the block.
std::vector<Group> Groups() {
    std::vector<Group> g;
    g.push_back({0, 13003, 13071, "CHK3", 13046, 13054, 13062, "磁致特性",
                 Reads({Parameter(1), Parameter(2), {146}}), Written(MagnetCharacteristicWriter()),
                 "err_magn_charac_data_invalid"});
    g.push_back({2, 13002, 13072, "CHK2", 13047, 13055, 13063, "量程设置", Reads({{14}, {15}}), {},
                 "err_pv_range_data_invalid"});
    g.push_back({1, 13000, 13070, "CHK1", 13045, 13053, 13061, "第二浮子",
                 Reads({Parameter(7), Parameter(8), Parameter(9), Parameter(10), Parameter(11)}),
                 Written(SecondFloatWriter()), "err_float2_data_invalid"});
    g.push_back({3, 13004, 13073, "CHK4", 13048, 13056, 13064, "用户校准",
                 Reads({Table(0x03), Table(0x05, Fixed(kUserTrimPoints))}), {}, "err_user_trim_data_invalid"});
    g.push_back({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "基本设置",
                 Reads({{162}, {164}, Parameter(5), Parameter(6), {239}}), {}, "err_basic_setup_data_invalid"});
    g.push_back({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "仪表信息", Reads({{128}, {12}, {13}, {16}, {172}}), {},
                 "err_information_data_invalid"});
    return g;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage12";
    v.modelText = "H518";
    v.fileNameFormat = "H518-%d";
    v.iniSection = "H518_CLONE_CONFIG";
    v.blockSize = 312;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB713;
    v.groups = Groups();
    v.frontOrder = {0, 2, 1, 3, 4, 5};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {6, 8, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    v.texts.nothingToRead = {"err_select_clone_param", "error"};
    v.handshake = false;
    v.enterFunctionFlags = false;
    v.enterSteps = 1;
    v.command169 = 1;
    v.readTotal = 36;
    v.readRangeFirst = true;
    v.texts.confirmRead = {"note_read_orig_transmitter", "note"};
    v.keepSavedPath = true;
    v.presentGatesBoxes = true;
    v.pvUnitAt = 25;
    v.pvUnits = {49, 48, 45, 47, 44, 253};
    v.rows = {{13003, 60}, {13002, 78}, {13000, 96}, {13004, 121}, {13005, 146}, {13008, 164}};
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 114, nullptr}, {13017, 121, "用户校准:"},
                  {13026, 139, nullptr},     {13018, 146, "出厂设置:"}};
    v.captions = WithCommonCaptions({{13071, "magnet_characteristic"},
                           {13016, "snsr_config", true},
                           {13017, "user_trim", true},
                           {13018, "factory_set", true},
                           {13072, "range"},
                           {13070, "float2"},
                           {13073, "user_trim"},
                           {13074, "basic_set"},
                           {13075, "informations"}});
    // The range, user trim, basic settings and information by the writers
    // the later clone pages share.
    ApplyWriteDriver(v, DriverPage::P12);
    return v;
}

// The same page on the 73K5 tree: the service state first, and its answer
// gates the controls.
Variant MakeDiagnostic() {
    Variant v = Make();
    v.enterServiceQuery = true;
    v.enterSteps = 2;
    v.command169 = 2;
    return v;
}

}  // namespace page12

const Variant& ClonePage12() {
    static const Variant v = page12::Make();
    return v;
}

const Variant& ClonePage01() {
    static const Variant v = page12::MakeDiagnostic();
    return v;
}

}  // namespace clonepage
