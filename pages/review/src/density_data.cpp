// The data table, read rows and display of the density review page.
#include "review/density.h"

#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/value_format.h"

#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"

namespace review::density {

namespace density_data {

using page::CodeText;

constexpr CodeText kRangeUnits[28] = {
    {55, "cP"}, {91, "g/cm3"}, {92, "kg/m3"}, {105, "%W/W"}, {106, "%V/V"}, {108, "Proof"},
};
constexpr CodeText kMeasureUnits[] = {
    {55, "cP"}, {91, "g/cm3"}, {92, "kg/m3"}, {101, "oBrix"}, {102, "degBaum hv"},
    {103, "degBaum lt"}, {105, "%"}, {106, "%"}, {108, "Proof"},
};
// What the instrument's local display shows.
constexpr CodeText kDisplayVariables[] = {
    {32, "第二变量"}, {0, "电流值"}, {1, "百分比"}, {8, "温度电流"}, {33, "测量单元"},
};

constexpr std::string_view kNotCalibrated = "未校准.";

std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<DensityData&>(table);
    const auto& id = d.IdentityBytes;
    return {
        {0, page::Request(0),
         {&d.ManufacturerId, &d.DeviceType, &id[page::kUniversalRevision], &id[page::kDeviceRevision],
          &id[page::kSoftwareRevision], &id[page::kHardwareRevision], &id[page::kDeviceId], &d.ResponsePreambles}},
        {12, page::Request(0), {&d.Message}},
        {13, page::Request(0), {&d.Tag, &d.Descriptor, &d.Date}},
        {14, page::Request(0), {&d.SensorSerial, &d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit, &d.MinimumSpan}},
        {15, page::Request(0),
         {&d.AlarmSelection, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.Damping,
          &d.WriteProtect}},
        {16, page::Request(0), {&d.FinalAssemblyNumber}},
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TemperaturePoints, &d.DensityPoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
        {202, ConfigRead(3), {&d.UserPoints}},
        {202, ConfigRead(0xFF), {&d.ConfigCodes[0]}},
    };
}

unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<DensityData&>(table);
    using page::StrPrintf;
    DisplayTexts texts = IdentityAndRangeTexts(d, ctx, false);
    // This family's short key leaves out the variant code.
    for (auto& [control, text] : texts)
        if (control == kValueDeviceName) {
            const unsigned maker = Value(d.ManufacturerId), type = Value(d.DeviceType);
            text = ctx.deviceName(StrPrintf("%04X%04X%02X%02X", maker, type, Value(d.ConfigCodes[1]),
                                            Value(d.ConfigCodes[0])));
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

}  // namespace density_data

page::CodeTextTable RangeUnits() { return density_data::kRangeUnits; }
page::CodeTextTable MeasureUnits() { return density_data::kMeasureUnits; }

std::string GetCodeText(int code) { return std::string(page::CodeTextOf(density_data::kDisplayVariables, code)); }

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

    page::SharedDecoderSet set;
    set.cmd132 = set.cmd162And163 = set.cmd164And165 = set.cmd169 = set.cmd202 = true;
    page::InstallSharedDecoders(*this, set);
    // Command 33 is no reply this page reads.
    SetDecoder(33, nullptr);
    SetDecoder(144, [this](const page::ReplyData& d) {
        for (std::size_t k = 0; k < SensorSetup.size(); ++k) d.Integer(SensorSetup[k], k);
        d.Float(SensorSetupValue, 3);
    });
    SetDecoder(145, [this](const page::ReplyData& d) {
        for (std::size_t k = 0; k < SensorSetup.size(); ++k) d.Integer(SensorSetup[k], 2 + k);
        d.Float(SensorSetupValue, 5);
        d.Float(UpperSensorLimit, 9);
        d.Float(LowerSensorLimit, 13);
    });
    const page::Decoder shared202 = DecoderOf(202);
    SetDecoder(202, [this, shared202](const page::ReplyData& d) {
        if (shared202) shared202(d);
        Decode202(d, 0);
    });
    SetDecoder(201, [this](const page::ReplyData& d) { Decode202(d, 2); });
}

void DensityData::Decode202(const page::ReplyData& d, std::size_t shift) {
    const auto at = [shift](std::size_t n) { return n + shift; };
    const std::optional<std::uint8_t> table = d.Byte(at(0));
    if (!table) return;
    const bool echo = shift != 0;
    // The point, row or block; 0xFF (no such index) when the reply lacks it.
    const std::size_t index = d.Byte(at(1)).value_or(0xFF);
    const auto pair = [&](Pair& p) {
        d.Float(p.acquired, at(4));
        d.Float(p.calibrated, at(9));
    };
    // Three floats at 4, 9 and 14 into entries 3b .. 3b + 2 of `row`.
    const auto block = [&](std::array<page::CHartItem, kDensityColumns>& row, std::size_t b) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::size_t entry = 3 * b + slot;
            if (entry < row.size()) d.Float(row[entry], at(4 + 5 * slot));
        }
    };
    switch (*table) {
    case 0:
        // The shared decoder has the read's reply.
        if (echo) {
            d.Integer(ConfigFlags[0], at(1));
            d.Integer(ConfigFlags[1], at(2));
        }
        break;
    case 1:
        d.Integer(TemperaturePoints, at(1));
        d.Integer(DensityPoints, at(2));
        break;
    case 2: d.Integer(LinePoints, at(1)); break;
    case 3: d.Integer(UserPoints, at(1)); break;
    case 4:
        if (index < Line.size()) pair(Line[index]);
        break;
    case 5:
        if (index < User.size()) pair(User[index]);
        break;
    case 6:
    case 7:
        if (echo) break;
        if (index < 2) pair(*table == 6 ? LowPoint[index] : HighPoint[index]);
        break;
    case 9:
        // The echo names no point: it is the density's.
        if (echo || index == 0) d.Float(DensityZeroShift, at(4));
        else if (index == 1) d.Float(ConcentrationZeroShift, at(4));
        break;
    case 10:
        if (echo) break;
        d.Integer(CutOffMode, at(1));
        d.Float(CutOffValue, at(4));
        break;
    case 11:
        if (index < CompTemperature.size()) pair(CompTemperature[index]);
        break;
    case 12:
        if (index <= 3) block(CompDensity, index);
        break;
    case 13: {
        if (echo || index >= CompMatrix.size()) break;
        const std::size_t b = d.Byte(at(2)).value_or(0xFF);
        if (b <= 3) block(CompMatrix[index], b);
        break;
    }
    default: break;
    }
    if (echo) return;
    switch (*table) {
    case 48:
        d.Float(FrequencyLow, 4);
        d.Float(FrequencyHigh, 9);
        break;
    case 49: d.Float(ChangeLimit, 4); break;
    case 50: d.Integer(TimeLimit, 1); break;
    case 51: d.Integer(InputMedian, 1); break;
    case 52: d.Integer(OutputAverage, 1); break;
    case 54:
        d.Float(Table54[0], 4);
        d.Float(Table54[1], 9);
        break;
    case 56: d.Integer(Table56Code, 1); break;
    case 57: d.Float(DryOreDensity, 4); break;
    case 58: d.Integer(MeasurementCode, 1); break;
    case 65: d.Integer(Table65Code, 1); break;
    case 70:
        if (index < 2) {
            d.Integer(MeasureUnit[index], 3);
            d.Float(MeasureValues[index][0], 4);
            d.Float(MeasureValues[index][1], 9);
        }
        break;
    default: break;
    }
}

const Deliverable& ReviewPage09() {
    static const Deliverable d = density_data::Make();
    return d;
}

}  // namespace review::density
