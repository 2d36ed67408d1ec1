// ClonePage13: the H6137 flow transmitters (5C3D/B712), five groups (the
// flow characteristic, range, a 16-point flow trim, basic settings and
// information), a block of 348 bytes.  Its files carry the H518 header.
// Data only.
#include "level_flow_rows.h"

namespace clonepage {

namespace page13 {

using namespace level_flow;

// Items written as name + n reserve a run of consecutive ids: 16 for each flow trim column, 7 for
// the codes, 4 and 6 for the two characteristic sets, 4 for the display setting. An enumerator
// inserted after a run's first name without widening the offset would share ids with the run.
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityExtra, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2,
    FlowTrimPointCount, FlowTrimCollected, FlowTrimCalib = FlowTrimCollected + 16, Param138Code1 = FlowTrimCalib + 16,
    Param138Value1, Param138Code2, Param138Value2, InfoCode, FlowCharSelector = InfoCode + 7, FlowChar0,
    FlowChar1 = FlowChar0 + 4, AlarmDirection = FlowChar1 + 6, DisplaySetting, InfoText1 = DisplaySetting + 4,
    InfoDate1, InfoDate2, InfoText2, OutputOptionValue, CustomUnitText, CustomUnitFactor, SensorSerialNumber,
    UpperSensorLimit, LowerSensorLimit, PvUnit, UpperRangeValue, LowerRangeValue, Damping, FinalAssemblyNumber, Tag,
    Descriptor, Message, Date, ItemCount
};

constexpr UniversalItems kUniversal{SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, PvUnit,
                                    UpperRangeValue,    LowerRangeValue,  Damping,          FinalAssemblyNumber,
                                    Tag,                Descriptor,       Message,          Date};
// The enum reserves its two trim runs with a literal 16, and the block offsets assume the same
// count, so this number cannot change alone.
constexpr int kFlowTrimPoints = 16;

// The flow characteristic sets of command 144.
std::vector<DecodeRow> CharacteristicRows() {
    std::vector<DecodeRow> rows;
    // Each pair takes two items, a code and then its float: set 0 fills FlowChar0 to FlowChar0 +
    // 3, set 1 fills FlowChar1 to FlowChar1 + 5.
    ParameterSetRows(rows, 0, FlowChar0, 2);
    ParameterSetRows(rows, 1, FlowChar1, 3);
    return rows;
}

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = UniversalRows(kUniversal);
    // Plain rows test no selector, so a reply for either set fills this item. Block() stores it at
    // byte 123, where the writer looks to choose the set.
    rows.push_back(Plain(144, 1, 1, FlowCharSelector));
    rows.push_back(Plain(145, 2, 1, FlowCharSelector));
    // The loop variable is a copy, so the 144 row is stored unchanged before the same copy is
    // turned into its 145 twin.
    for (DecodeRow r : CharacteristicRows()) {
        rows.push_back(r);
        // The write's echo: the guard first, the sets one byte later.
        r.command = 145;
        r.selectorAt = 2;
        // A float at data byte 3 of the 144 reply is thus expected at byte 4 of the echo, where
        // CharacteristicWriter puts it.
        r.at = static_cast<std::uint8_t>(r.at + 1);
        rows.push_back(r);
    }
    // Two code and float pairs, at bytes 0, 1, 5 and 6 of the 138 reply. With echo = 2 the command
    // becomes 139 and the same items come from bytes 2, 3, 7 and 8.
    for (const std::uint8_t echo : {0, 2}) {
        const auto c = static_cast<std::uint8_t>(138 + (echo != 0 ? 1 : 0));
        rows.push_back(Plain(c, static_cast<std::uint8_t>(0 + echo), 1, Param138Code1));
        rows.push_back(Plain(c, static_cast<std::uint8_t>(1 + echo), 4, Param138Value1));
        rows.push_back(Plain(c, static_cast<std::uint8_t>(5 + echo), 1, Param138Code2));
        rows.push_back(Plain(c, static_cast<std::uint8_t>(6 + echo), 4, Param138Value2));
    }
    // Both Point rows read table 0x05, so one reply supplies the collected value at byte 4 and the
    // calibrated value at byte 9 of the same point.
    WithEchoes(rows, {Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
                      Byte(202, 0x03, 1, FlowTrimPointCount), Point(202, 0x05, 4, FlowTrimCollected, kFlowTrimPoints),
                      Point(202, 0x05, 9, FlowTrimCalib, kFlowTrimPoints), Value(202, 0x0A, 4, OutputOptionValue)});
    // The -1 stands where page 12 passes its custom unit option; this page has no such item and no
    // block row for it.
    for (const auto& more : {IdentificationRows(MakerIdentityByte1, MakerIdentityExtra, MakerIdentityByte3),
                             InformationCodeRows(InfoCode), InspectionRows(InfoText1, InfoDate1, InfoDate2, InfoText2),
                             DisplayRows(AlarmDirection, DisplaySetting, 4),
                             CustomUnitRows(CustomUnitText, CustomUnitFactor, -1)})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

std::vector<BlockRow> Block() {
    using F = Field;
    // The same 24 is v.pvUnitAt in Make(); the two must agree.
    std::vector<BlockRow> rows = UniversalBlock(kUniversal, 24);
    // Offsets are the file format, and CharacteristicWriter repeats 123 to 160 as plain numbers,
    // so moving a row means changing both. Floats sit on multiples of four, which leaves gaps
    // after single bytes. The trim columns join exactly: 196 + 16 * 4 = 260, and 260 + 64 = 324.
    // Display settings 1 and 2 are stored in swapped order.
    const std::vector<BlockRow> own{
        {19, F::Byte, MakerIdentityExtra},   {100, F::Byte, Param138Code1},       {104, F::Float, Param138Value1},
        {108, F::Byte, Param138Code2},       {112, F::Float, Param138Value2},     {123, F::Byte, FlowCharSelector},
        {124, F::Byte, FlowChar0},           {128, F::Float, FlowChar0 + 1},      {132, F::Byte, FlowChar0 + 2},
        {136, F::Float, FlowChar0 + 3},      {140, F::Byte, FlowChar1},           {144, F::Float, FlowChar1 + 1},
        {148, F::Byte, FlowChar1 + 2},       {152, F::Float, FlowChar1 + 3},      {156, F::Byte, FlowChar1 + 4},
        {160, F::Float, FlowChar1 + 5},      {164, F::Byte, AlarmDirection},      {165, F::Byte, DisplaySetting},
        {166, F::Byte, DisplaySetting + 2},  {167, F::Byte, DisplaySetting + 1},  {168, F::Byte, DisplaySetting + 3},
        {169, F::Raw, InfoText1, 1, 0, 8},   {177, F::Raw, InfoDate1, 1, 0, 3},   {180, F::Raw, InfoDate2, 1, 0, 3},
        {183, F::Raw, InfoText2, 1, 0, 8},   {191, F::Byte, SubModuleFlags},      {192, F::Byte, SubModuleFlags2},
        {193, F::Byte, FlowTrimPointCount},  {196, F::Float, FlowTrimCollected, kFlowTrimPoints},
        {260, F::Float, FlowTrimCalib, kFlowTrimPoints}, {324, F::Float, OutputOptionValue},
        {328, F::Raw, CustomUnitText, 1, 0, 5}, {336, F::Float, CustomUnitFactor},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    // Seven one-byte codes from 116 end at 122, directly below the selector at 123.
    const auto codes = InformationCodeBlock(InfoCode, 116);
    rows.insert(rows.end(), codes.begin(), codes.end());
    return rows;
}

// The flow characteristic: set 1 when the block's selector byte is 1, else
// set 0 with its third pair zero; one frame of 18 bytes either way.
WriteStage CharacteristicWriter() {
    // The 18 bytes are two for the guard, one for the set number at byte 2, and three pairs of
    // five bytes starting at 3, 8 and 13.
    WriteStep set1{145, 18, {C(2, 1), B(3, 140), F(4, 144), B(8, 148), F(9, 152), B(13, 156), F(14, 160)}};
    WriteStep set0{145, 18, {C(2, 0), B(3, 124), F(4, 128), B(8, 132), F(9, 136), C(13, 0), C(14, 0, 4)}};
    set1.guarded = set0.guarded = true;
    // The group reads both sets but writes one: a selector of 0 or 2 in byte 123 sends set 0, and
    // set 1 of the block is then not sent.
    return WriteStage{123, 0, {{}, {set1}}, {{}, {set0}}, 1};
}

std::vector<Group> Groups() {
    // The index that opens each entry must follow the push order. Groups given an empty writer
    // here get theirs from ApplyWriteDriver in Make().
    std::vector<Group> g;
    g.push_back({0, 13003, 13071, "CHK3", 13046, 13054, 13062, "磁致特性", Reads({Parameter(1), Parameter(0)}),
                 WriteGroup{{CharacteristicWriter()}}, "err_magn_charac_data_invalid"});
    g.push_back({1, 13002, 13072, "CHK2", 13047, 13055, 13063, "量程设置", Reads({{14}, {15}}), {},
                 "err_pv_range_data_invalid"});
    g.push_back({2, 13004, 13073, "CHK4", 13048, 13056, 13064, "流量校准",
                 Reads({Table(0x03), Table(0x05, Fixed(kFlowTrimPoints))}), {}, "err_user_trim_data_invalid"});
    g.push_back({3, 13005, 13074, "CHK5", 13049, 13057, 13065, "基本设置",
                 Reads({{138}, {162}, {164}, Table(0x0A), {239}}), {}, "err_basic_setup_data_invalid"});
    g.push_back({4, 13008, 13075, "CHK8", 13050, 13058, 13066, "仪表信息", Reads({{128}, {12}, {13}, {16}, {172}}), {},
                 "err_information_data_invalid"});
    return g;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage12";
    v.modelText = "H518";
    v.fileNameFormat = "H6137-%d";
    v.iniSection = "H6137_CLONE_CONFIG";
    v.blockSize = 348;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB712;
    // Has to be filled before ApplyWriteDriver runs, since that call supplies the missing writers
    // of these groups.
    v.groups = Groups();
    // Indices already follow the dialog's rows here, unlike page 12, where groups 1 and 2 trade
    // places.
    v.frontOrder = {0, 1, 2, 3, 4};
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
    v.readTotal = 41;
    v.readRangeFirst = true;
    v.texts.confirmRead = {"note_read_orig_transmitter", "note"};
    v.keepSavedPath = true;
    v.pvUnitAt = 24;
    v.pvUnits = {121, 182, 122, 175, 19, 131, 24, 17, 138, 78, 75, 74, 72, 186, 123,
                 185, 26,  15,  130, 22, 16,  136, 137, 18, 30, 80, 81, 82, 253};
    // Rows are 18 apart within a section and 25 across a boundary: 78, the untitled entry at 96,
    // then 103. Moving a row means moving its section entries too.
    v.rows = {{13003, 60}, {13002, 78}, {13004, 103}, {13005, 128}, {13008, 146}};
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 96, nullptr}, {13017, 103, "流量校准:"},
                  {13026, 121, nullptr},     {13018, 128, "出厂设置:"}};
    // Keyed by control id, so 13071 is captioned as the flow characteristic although its group
    // carries another label.
    v.captions = WithCommonCaptions({{13071, "flow_characteristic"},
                           {13016, "snsr_config", true},
                           {13017, "flow_trim", true},
                           {13018, "factory_set", true},
                           {13072, "range"},
                           {13073, "flow_trim"},
                           {13074, "basic_set"},
                           {13075, "informations"}});
    // The range, flow trim, basic settings and information by the writers
    // the later clone pages share.
    ApplyWriteDriver(v, DriverPage::P13);
    return v;
}

}  // namespace page13

const Variant& ClonePage13() {
    // Built on the first call and then shared, so callers can keep the reference until the program
    // ends.
    static const Variant v = page13::Make();
    return v;
}

}  // namespace clonepage
