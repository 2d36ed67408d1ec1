// The data table, read rows and display of the density review page.
#include "review/density.h"

#include "review/config_tables.h"

#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/unit_lists.h"
#include "common/value_format.h"

#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"

namespace review::density {

namespace density_data {

using page::CodeText;

// Six of the 28 entries are given; the other 22 are initialised from empty braces, so a walk over
// the full size meets them too.
constexpr CodeText kRangeUnits[28] = {
    {55, "cP"}, {91, "g/cm3"}, {92, "kg/m3"}, {105, "%W/W"}, {106, "%V/V"}, {108, "Proof"},
};
// What the instrument's local display shows.
constexpr CodeText kDisplayVariables[] = {
    {32, "第二变量"}, {0, "电流值"}, {1, "百分比"}, {8, "温度电流"}, {33, "测量单元"},
};

constexpr std::string_view kNotCalibrated = "未校准.";

// Puts the configuration reads behind the shared identity rows, each with the items it fills.
// Display depends on them: the flags from read 0 decide whether the point counts from reads 1 to 3
// are shown.
std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<DensityData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.insert(rows.end(), {
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TemperaturePoints, &d.DensityPoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
        {202, ConfigRead(3), {&d.UserPoints}},
        {202, ConfigRead(0xFF), {&d.ConfigCodes[0]}},
    });
    return rows;
}

unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

// Takes the shared texts first, rewrites the device name among them in place, then appends the
// controls special to this page. Bits 0, 1 and 2 of ConfigFlags[0] choose between a point count
// and the not-calibrated text: with flags 0x05 the linearisation and user calibration show their
// counts and the temperature compensation shows that it is not calibrated.
DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<DensityData&>(table);
    using page::StrPrintf;
    DisplayTexts texts = IdentityAndRangeTexts(d, ctx, false);
    // This family's short key leaves out the variant code.
    for (auto& [control, text] : texts)
        if (control == kValueDeviceName) {
            const unsigned maker = Value(d.ManufacturerId), type = Value(d.DeviceType);
            // Maker 0x1234, type 0x5678 and codes 2 and 3 give the key 123456780203;
            // ConfigCodes[1] comes before ConfigCodes[0].
            text = ctx.deviceName(StrPrintf("%04X%04X%02X%02X", maker, type, Value(d.ConfigCodes[1]),
                                            Value(d.ConfigCodes[0])));
            // The text "0.000" is treated as a lookup without a result. The key is then cut to
            // maker and type, 12345678 in the example, and if that finds nothing either the
            // dictionary's word for unknown is shown.
            if (text == "0.000") text = ctx.deviceName(StrPrintf("%04X%04X", maker, type));
            if (text == "0.000") text = ctx.text(TEXT_KEY("unknown"));
        }
    const unsigned flags = Value(d.ConfigFlags[0]);
    texts.emplace_back(21018, StrPrintf("0x%02X", Value(d.ConfigCodes[0])));
    texts.emplace_back(21019, StrPrintf("0x%02X", Value(d.IdentityBytes[page::kSoftwareRevision])));
    texts.emplace_back(21021, (flags & 1u) ? StrPrintf("%d点线性化.", d.LinePoints.GetInteger())
                                           : std::string(kNotCalibrated));
    texts.emplace_back(21022, (flags & 2u) ? StrPrintf("%d点温度%d点密度温度补偿.", d.TemperaturePoints.GetInteger(),
                                                       d.DensityPoints.GetInteger())
                                           : std::string(kNotCalibrated));
    texts.emplace_back(kValueUserTrim, (flags & 4u) ? korvane::CheckedFormat(ctx.text(TEXT_KEY("format_user_calibrate")),
                                                                             {d.UserPoints.GetInteger()})
                                                    : ctx.text(TEXT_KEY("not_calibrated")));
    return texts;
}

Deliverable Make() {
    Deliverable v;
    v.pageId = "ReviewPage09";
    // Rows 16 units apart; the revision rows sit on 21038/21039 and the
    // linearisation and compensation rows on 21041/21042, with the
    // template's texts in both languages.
    v.layout = {476,
                {21023, 21024, 21038, 21039, 21027, 21025, 21026, 21028, 21029, 21030, 21031, 21032, 21033, 21034,
                 21035, 21036, 21037, 21041, 21042, 21040},
                384, 458, 378, 452};
    // Has to follow the brace assignment above, which replaces the whole layout.
    v.layout.rowStep = 16;
    v.labels = {{21038, nullptr, "嵌入式软件版本号:"}, {21039, nullptr, "软件版本号:"},
                {21041, nullptr, "线性化:"},          {21042, nullptr, "温度补偿:"},
                {21040, TEXT_KEY("user_trim_state"), "用户校准:"}};
    v.failure = FailureDisplay::DictionaryBox;
    v.handshake = false;
    v.rows = Rows;
    v.display = Display;
    v.report = &Report();
    return v;
}

// What the tables of 202 (and the echo of 201) carry into the data table.
ConfigTables Tables(DensityData& d) {
    ConfigTables t;
    t.SharedTableEchoes(d, false);
    t.PointCounts(d.TemperaturePoints, d.DensityPoints, d.LinePoints, &d.UserPoints);
    t.PairRows(4, d.Line, &Pair::acquired, &Pair::calibrated);
    t.PairRows(5, d.User, &Pair::acquired, &Pair::calibrated);
    // Row 0 of tables 6 and 7 is the density's point and row 1 the concentration's; the report
    // requests them by these numbers.
    t.PairRows(6, d.LowPoint, &Pair::acquired, &Pair::calibrated, From::Read);
    t.PairRows(7, d.HighPoint, &Pair::acquired, &Pair::calibrated, From::Read);
    // The echo names no point: it is the density's.
    t.Float(9, 4, d.DensityZeroShift, From::Echo);
    // In a read, byte 1 picks the item: 0 the density's shift, 1 the concentration's. A higher or
    // absent row byte stores nothing.
    t.rows.push_back({9, 4, Stored::Float, {&d.DensityZeroShift, &d.ConcentrationZeroShift}, From::Read});
    t.Integer(10, 1, d.CutOffMode, From::Read);
    t.Float(10, 4, d.CutOffValue, From::Read);
    t.PairRows(11, d.CompTemperature, &Pair::acquired, &Pair::calibrated);
    t.Block(12, d.CompDensity, Group::RowByte);
    // Unlike table 12, whose group of three comes from byte 1, the group here comes from byte 2,
    // because byte 1 is needed for the temperature row.
    t.MatrixBlock(13, d.CompMatrix, Group::Byte2, From::Read);
    t.Pair(48, d.FrequencyLow, d.FrequencyHigh, From::Read);
    t.Float(49, 4, d.ChangeLimit, From::Read);
    t.Integer(50, 1, d.TimeLimit, From::Read);
    t.Integer(51, 1, d.InputMedian, From::Read);
    t.Integer(52, 1, d.OutputAverage, From::Read);
    t.Pair(54, d.Table54[0], d.Table54[1], From::Read);
    t.Integer(56, 1, d.Table56Code, From::Read);
    t.Float(57, 4, d.DryOreDensity, From::Read);
    t.Integer(58, 1, d.MeasurementCode, From::Read);
    t.Integer(65, 1, d.Table65Code, From::Read);
    // The three entries of table 70 share the row byte, so one reply fills the unit and both
    // values of one measurement: unit at byte 3, floats at bytes 4 and 9. Byte 8 is not stored.
    t.rows.push_back({70, 3, Stored::Integer, {&d.MeasureUnit[0], &d.MeasureUnit[1]}, From::Read});
    t.rows.push_back({70, 4, Stored::Float, {&d.MeasureValues[0][0], &d.MeasureValues[1][0]}, From::Read});
    t.rows.push_back({70, 9, Stored::Float, {&d.MeasureValues[0][1], &d.MeasureValues[1][1]}, From::Read});
    return t;
}

}  // namespace density_data

page::CodeTextTable RangeUnits() { return density_data::kRangeUnits; }
page::CodeTextTable MeasureUnits() { return page::units::Density(); }

std::string GetCodeText(int code) { return std::string(page::CodeTextOf(density_data::kDisplayVariables, code)); }

// Registers the items, attaches the unit tables and then installs the decoders. The decoders keep
// this object's address and pointers to its members, so the object must stay where it was built
// for as long as replies are decoded.
DensityData::DensityData() {
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &SensorSetupValue, &LinePoints, &TemperaturePoints, &DensityPoints, &UserPoints, &DensityZeroShift,
             &SpareFloat, &ConcentrationZeroShift, &CutOffValue, &CutOffMode, &FrequencyLow, &FrequencyHigh,
             &ChangeLimit, &TimeLimit, &InputMedian, &OutputAverage, &Table56Code, &DryOreDensity,
             &MeasurementCode, &Table65Code})
        Register(*item);
    Register(SensorSetup);
    Register(Table54);
    Register(MeasureUnit);
    for (auto& values : MeasureValues) Register(values);
    for (auto* pairs : {&LowPoint, &HighPoint})
        for (Pair& p : *pairs) {
            Register(p.acquired);
            Register(p.calibrated);
        }
    for (Pair& p : Line) {
        Register(p.acquired);
        Register(p.calibrated);
    }
    for (Pair& p : User) {
        Register(p.acquired);
        Register(p.calibrated);
    }
    for (Pair& p : CompTemperature) {
        Register(p.acquired);
        Register(p.calibrated);
    }
    Register(CompDensity);
    for (auto& row : CompMatrix) Register(row);

    SensorLimitUnit.SetTable(RangeUnits());
    RangeUnit.SetTable(RangeUnits());
    for (auto& unit : MeasureUnit) unit.SetTable(MeasureUnits());

    // The shared decoders have to go in before InstallConfigTables, which picks up the 202 decoder
    // present at that moment and chains to it. With the order reversed it would not find the
    // shared one.
    page::SharedDecoderSet set;
    set.cmd132 = set.cmd162And163 = set.cmd164And165 = set.cmd169 = set.cmd202 = true;
    set.notUsed = NotUsedFields();
    page::InstallSharedDecoders(*this, set);
    // Command 33 is no reply this page reads.
    SetDecoder(33, nullptr);
    SetDecoder(144, [this](const page::ReplyData& d) {
        for (std::size_t k = 0; k < SensorSetup.size(); ++k) d.Integer(SensorSetup[k], k);
        d.Float(SensorSetupValue, 3);
    });
    // Same block as in 144 but two bytes later: codes from byte 2 and the value at byte 5 instead
    // of 0 and 3. The upper and lower sensor limits follow it.
    SetDecoder(145, [this](const page::ReplyData& d) {
        for (std::size_t k = 0; k < SensorSetup.size(); ++k) d.Integer(SensorSetup[k], 2 + k);
        d.Float(SensorSetupValue, 5);
        d.Float(UpperSensorLimit, 9);
        d.Float(LowerSensorLimit, 13);
    });
    // The last argument also installs the 201 echo decoder; the entries marked From::Read are
    // passed over when an echo is decoded.
    InstallConfigTables(*this, density_data::Tables(*this), true);
}



// Built on the first call, so the plug-in's static page object can use it during static
// initialisation, whatever the order in which the source files are initialised. The reference
// stays valid until the program ends.
const Deliverable& ReviewPage09() {
    static const Deliverable d = density_data::Make();
    return d;
}

}  // namespace review::density
