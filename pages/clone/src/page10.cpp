// ClonePage10: the H672 level transmitters (5C3D/B713), six groups, a block
// of 432 bytes.  The Z4917U4 page's groups without the sensor configuration
// and the user trim, a compensation table of three pressure columns, the
// level units, and a head that starts two bytes earlier.  Data only.
#include "page09_10_rows.h"

#include "clone/write_driver.h"

namespace clonepage {

namespace page10 {

using namespace tables;

// The compensation table takes 21 ids, 7 rows by 3 columns, from 54 to 74, so TempCompParam1 is
// 75. These numbers differ from page 9's for the same names, which is why the shared rows get
// their ids through kItems. A new item has to go before ItemCount.
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, TempCompTempPoints,
    TempCompPressurePoints, LinPointCount,
    LinCollectedPressure, LinCalibPressure = LinCollectedPressure + 15, TempCompCalibTemp = LinCalibPressure + 15,
    TempCompCollectedTemp = TempCompCalibTemp + 7, TempCompCalibPressure = TempCompCollectedTemp + 7,
    TempCompCollectedPressure = TempCompCalibPressure + 3, TempCompParam1 = TempCompCollectedPressure + 21,
    TempCompParam2, OutputOptionCode, OutputOptionValue, InfoValue2, InfoValue2Aux, InfoValue1, InfoValue1Aux,
    Selector9Value, InfoCode,
    SensorSerialNumber = InfoCode + 13, UpperSensorLimit, LowerSensorLimit, TransferFunction, PvUnit, UpperRangeValue,
    LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, Tag, Descriptor, Message, Date, AlarmDirection,
    DisplaySetting, CustomUnitText = DisplaySetting + 4, CustomUnitFactor, CustomUnitOption, CustomSecondValue,
    ItemCount
};

// Count variables of the read side: linearisation points n, compensation rows a.
enum ReadVar : int { rN, rA };

// In the last five, InfoValue2 stands before InfoValue1 on purpose: selector 6 fills the first and
// selector 7 the third, while command 128 puts byte 14 into InfoValue1 and byte 18 into
// InfoValue2. Swapping them would exchange the two values from both sources.
constexpr page09_10::CommonItems kItems{
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, LinPointCount, TempCompTempPoints,
    TempCompPressurePoints, TempCompParam1, TempCompParam2, OutputOptionCode, OutputOptionValue,
    Message, Tag, Descriptor, Date, SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, TransferFunction,
    PvUnit, UpperRangeValue, LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, AlarmDirection,
    DisplaySetting, InfoCode, CustomUnitText, CustomUnitFactor, CustomUnitOption, CustomSecondValue,
    InfoValue2, InfoValue2Aux, InfoValue1, InfoValue1Aux, Selector9Value};

// Collected pressure k of a compensation row: three columns a row, the row
// at data byte 1 (rows 0 to 6).
DecodeRow RowCell(std::uint8_t command, std::uint8_t at, std::uint8_t k) {
    DecodeRow r = Point(command, 0x0D, at, TempCompCollectedPressure, 21);
    // The cell lands at the table's start plus 3 * row + k: row 2 with k = 1 gives 7, and row 6
    // with k = 2 gives 20, the last of the 21. A stride of one would let rows overwrite each
    // other's columns.
    r.stride = 3;
    r.add = k;
    return r;
}

// A single 0x0C frame holds all three calibration pressures, so they are plain values at fixed
// items and need no frame index, unlike page 9's chunks.
std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> config = page09_10::SettingsRows(kItems);
    // Only the rows each table has: an index beyond them stores nothing.
    const std::vector<DecodeRow> tablesRows{
        Point(202, 0x04, 4, LinCollectedPressure, 15), Point(202, 0x04, 9, LinCalibPressure, 15),
        Point(202, 0x0B, 4, TempCompCalibTemp, 7),     Point(202, 0x0B, 9, TempCompCollectedTemp, 7),
        Value(202, 0x0C, 4, TempCompCalibPressure),    Value(202, 0x0C, 9, TempCompCalibPressure + 1),
        Value(202, 0x0C, 14, TempCompCalibPressure + 2),
        RowCell(202, 4, 0), RowCell(202, 9, 1), RowCell(202, 14, 2),
    };
    // The tables join config before EchoRows runs, as it makes 201 rows just for what config
    // holds.
    config.insert(config.end(), tablesRows.begin(), tablesRows.end());
    std::vector<DecodeRow> rows = config;
    const std::vector<DecodeRow> echoes = page09_10::EchoRows(config, kItems);
    rows.insert(rows.end(), echoes.begin(), echoes.end());
    const std::vector<DecodeRow> universal = page09_10::UniversalRows(kItems);
    rows.insert(rows.end(), universal.begin(), universal.end());
    return rows;
}

// The shorter compensation table moves all that follows it: three calibration pressures from 220
// end at 232, and 21 collected ones end at 316. WriteProtect has a byte here, at 333, while page
// 9's block has no row for it.
std::vector<BlockRow> Block() {
    using F = Field;
    std::vector<BlockRow> rows{
        {40, F::Float, LinCollectedPressure, 15}, {100, F::Float, LinCalibPressure, 15},
        {160, F::Byte, TempCompTempPoints}, {161, F::Byte, TempCompPressurePoints},
        {164, F::Float, TempCompCalibTemp, 7}, {192, F::Float, TempCompCollectedTemp, 7},
        {220, F::Float, TempCompCalibPressure, 3}, {232, F::Float, TempCompCollectedPressure, 21},
        {316, F::Float, TempCompParam1}, {320, F::Float, TempCompParam2},
        {324, F::Byte, OutputOptionCode}, {328, F::Float, OutputOptionValue},
        {332, F::Byte, AlarmDirection}, {333, F::Byte, WriteProtect},
        // The display settings in the order 0, 2, 1, 3 of the reply.
        {334, F::Byte, DisplaySetting}, {335, F::Byte, DisplaySetting + 2}, {336, F::Byte, DisplaySetting + 1},
        {337, F::Byte, DisplaySetting + 3}, {338, F::Byte, InfoCode, 11, 1}, {350, F::Byte, InfoCode + 12},
    };
    // The serial number goes to 352 and the sensor limits to 424 and 428, so the last float ends
    // at 432, the blockSize set in Make.
    const std::vector<BlockRow> common = page09_10::RangeInformationRows(kItems, 352, 424);
    rows.insert(rows.end(), common.begin(), common.end());
    return rows;
}

// shareExtra is signed because a group's share may count fewer requests than it sends; the
// temperature compensation passes -1. Both numbers have to fit a signed byte.
ReadProgram Reads(std::vector<ReadStep> steps, int enableBit = -1, int shareExtra = 0) {
    ReadProgram p;
    p.steps = std::move(steps);
    p.enableBit = static_cast<std::int8_t>(enableBit);
    p.shareExtra = static_cast<std::int8_t>(shareExtra);
    return p;
}

// Groups are numbered 0 to 5 afresh, but their control ids are those of page 9's matching groups,
// so linearisation is group 1 with 13002 and 13072. In the temperature compensation one column
// frame is enough, which makes 1 + 1 + a + 1 + a requests: 17 for a = 7, with 16 in the host's
// share.
std::vector<Group> Groups() {
    std::vector<Group> g;
    g.push_back({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}), {}});
    g.push_back({1, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性化",
                 Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0), {}});
    // The host's share counts one request fewer than the group sends.
    g.push_back({2, 13004, 13074, "CHK4", 13048, 13056, 13064, "温度补偿",
                 Reads({{202, 5, 0x01}, {202, 5, 0x08}, {202, 5, 0x0B, 0, 0, Var(rA)}, {202, 5, 0x0C},
                        {202, 5, 0x0D, 0, 0, Var(rA)}},
                       1, -1),
                 {}});
    // Command 15 brings the damping, 164 the display settings, 162 the alarm direction and
    // selector 0x0A the output option. Page 9 also sends 184 here, for a cutoff this page has no
    // item for.
    g.push_back({3, 13008, 13075, "CHK8", 13050, 13058, 13066, "基本设置",
                 Reads({{15}, {164}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}}), {}});
    g.push_back({4, 13007, 13076, "CHK7", 13051, 13059, 13067, "仪表信息", Reads({{128}, {12}, {13}, {16}}), {}});
    g.push_back({5, 13009, 13077, "CHK9", 13052, 13060, 13068, "自定义功能", Reads({{202, 5, 0x00}, {239, 2}}), {}});
    return g;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage10";
    v.modelText = "H672";
    v.fileNameWithDeviceId = false;
    v.iniSection = "CLONE_CONFIG";
    v.blockSize = 432;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB713;
    v.groups = Groups();
    v.frontOrder = {0, 1, 2, 3, 4, 5};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {6, 8, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    // The two entries stand at the positions of rN and rA. The pressure point count is still
    // decoded and stored at 161, but no read step repeats over it.
    v.readCounts = {{LinPointCount, 2, 15, 2}, {TempCompTempPoints, 2, 7, 2}};
    v.enterCounts = {{0, 0x02, {LinPointCount}}, {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}}};
    // Selector 0x00 fills SubModuleFlags, the item functionFlags names, and command 15 fills the
    // range unit and range values.
    v.headReads = {{15}, {202, 5, 0x00}};
    // This is the PvUnit byte of the shared rows, 352 + 5, and has to follow any change of the 352
    // in Block.
    v.pvUnitAt = 357;
    v.pvUnits = {49, 48, 45, 44, 47, 253};
    v.rows = {{13000, 60}, {13002, 90}, {13004, 108}, {13008, 138}, {13007, 156}, {13009, 186}};
    // Each height repeats a row above: 13000 at 60, 13002 at 90, 13008 at 138 and 13009 at 186.
    // The rules fall at 82, 130 and 178.
    v.sections = page09_10::Sections({60, 90, 138, 186}, "传感器配置:", "制造商校准:", "出厂设置:", "附加功能:");
    // The first six ids are the second control ids in Groups, and the last four, marked true, are
    // the labels made by Sections. A group added to Groups needs its caption key here as well.
    v.captions = WithCommonCaptions({{13070, "range"},
                                      {13072, "linearization"},
                                      {13074, "temp_comp"},
                                      {13075, "basic_set"},
                                      {13076, "informations"},
                                      {13077, "custom_func"},
                                      {13016, "snsr_config", true},
                                      {13017, "manu_trim", true},
                                      {13018, "factory_set", true},
                                      {13019, "ext_func", true}});
    // The temperature compensation's label sits where the user trim's is on
    // the pressure pages and toggles nothing.
    v.inertLabels = {13074};
    ApplyWriteDriver(v, DriverPage::P10);
    return v;
}

}  // namespace page10

// Make runs once, on the first call; later calls return the same constant object.
const Variant& ClonePage10() {
    static const Variant v = page10::Make();
    return v;
}

}  // namespace clonepage
