// The data table, read rows and display of the level meters' review page.
#include "review/levelmeter.h"

#include "review/config_tables.h"

#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/unit_lists.h"

#include "platform/implementation_settings.h"

namespace review::levelmeter {

namespace levelmeter_data {

// Identity rows come first, then one read each of tables 0, 1 and 2 of command 202. Each entry
// ties a request to the items its reply brings. The argument must be a LevelMeterData, since the
// downcast is not checked.
std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<LevelMeterData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.insert(rows.end(), {
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TemperaturePoints, &d.PressurePoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
    });
    return rows;
}

// The unsigned result fits the hexadecimal formats in Display.
unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

// Takes the texts of IdentityAndRangeTexts, rewrites four of them in this page's formats and
// appends the trim states. TrimStateTexts wants five items, the last for the user calibration.
// This page has none, so LinePoints fills the place and the resulting kValueUserTrim text is
// dropped.
DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<LevelMeterData&>(table);
    using page::StrPrintf;
    const auto& id = d.IdentityBytes;
    DisplayTexts texts = IdentityAndRangeTexts(d, ctx, false);
    // Texts are replaced in place by control id, so the binding must be a reference, and a control
    // that is not already in the list gets no text here.
    for (auto& [control, text] : texts) {
        // For example, codes 0x26 and 0x1234, then 1, 2 and 3, and device id 0xABCD give
        // 0026-1234-01-02-03-00ABCD. ConfigCodes[1] stands before the software revision and
        // ConfigCodes[0] after it.
        if (control == kValueIdentification)
            text = StrPrintf("%04X-%04X-%02X-%02X-%02X-%06X", Value(d.ManufacturerId), Value(d.DeviceType),
                             Value(d.ConfigCodes[1]), Value(id[page::kSoftwareRevision]), Value(d.ConfigCodes[0]),
                             Value(id[page::kDeviceId]));
        if (control == kValueUniversalRevision) text = StrPrintf("%d", Value(id[page::kUniversalRevision]));
        if (control == kValueDeviceRevision) text = StrPrintf("%d", Value(id[page::kDeviceRevision]));
        if (control == kValueHardwareRevision) text = StrPrintf("%d", Value(id[page::kHardwareRevision]));
    }
    // No user calibration row on this page.
    for (auto& t : TrimStateTexts({&d.ConfigFlags[0], &d.LinePoints, &d.TemperaturePoints, &d.PressurePoints,
                                   &d.LinePoints},
                                  ctx))
        if (t.first != kValueUserTrim) texts.push_back(std::move(t));
    return texts;
}

// What the tables of 202 carry into the data table.
ConfigTables Tables(LevelMeterData& d) {
    ConfigTables t;
    // The null fourth argument leaves out the user point count, which the flow pages do pass.
    t.PointCounts(d.TemperaturePoints, d.PressurePoints, d.LinePoints, nullptr);
    t.PairRows(4, d.Line, &Pair::acquired, &Pair::calibrated);
    // The low point goes before the high point, and within each the acquired value before the
    // calibrated one.
    t.PressureTrims({&d.LowPoint.acquired, &d.LowPoint.calibrated}, {&d.HighPoint.acquired, &d.HighPoint.calibrated},
                    {&d.Table8[0], &d.Table8[1]}, d.ZeroTrim, d.Table10Code, d.Table10Value);
    t.PairRows(11, d.CompTemperature, &Pair::acquired, &Pair::calibrated);
    t.Block(12, d.CompPoints, Group::First);
    t.MatrixBlock(13, d.CompMatrix, Group::First);
    return t;
}

Deliverable Make() {
    Deliverable v;
    v.pageId = "ReviewPage10";
    v.pageIdCaption = "Note";
    // The braces assign the whole layout, so the single fields set below must follow it or they
    // would be overwritten. The label ids skip 21040, in step with Display dropping the user trim
    // text.
    v.layout = {420,
                {21023, 21024, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032, 21033, 21034, 21035, 21036,
                 21037, 21038, 21039, 21041, 21042},
                351, 399, 348, 393};
    v.layout.labelX = 23;
    v.layout.labelWidth = 107;
    v.layout.valueX = 138;
    v.layout.valueWidth = 180;
    v.layout.titleWidth = 224;
    v.layout.ruleMiddleX = 327;
    v.layout.saveX = 348;
    v.layout.saveY = 43;
    v.layout.noteWidth = 318;
    v.layout.noteHeight = 16;
    // The linearisation and compensation rows' own texts, not the
    // differential-pressure ones of the frame.
    v.labels = {{21038, "linearization_state", "线性化:"}, {21039, "temp_cali_state", "温度补偿:"},
                {21041, "hig_low_trim_state", "上下限校准:"}, {21042, "zero_trim_state", "零点校准:"}};
    v.failure = FailureDisplay::DictionaryBox;
    v.handshakeStepAboveMs = 50;
    v.rows = Rows;
    v.display = Display;
    // Static because the Deliverable keeps just a pointer to the family, which must outlive this
    // call.
    static const ReportFamily report = pressure::MakeReport(pressure::Page::Review10, [](const page::CDeviceData& t) {
        return ItemsOf(static_cast<const LevelMeterData&>(t));
    });
    v.report = &report;
    return v;
}

}  // namespace levelmeter_data

// Registers the items, sets the unit tables and then installs the decoders. The decoder lambdas
// capture this, so they write into this very object and hold good only while it stays at its
// address.
LevelMeterData::LevelMeterData() {
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &TemperaturePoints, &PressurePoints, &LinePoints, &LowPoint.acquired, &LowPoint.calibrated,
             &HighPoint.acquired, &HighPoint.calibrated, &ZeroTrim, &Table10Value, &Table10Code, &Cmd200Code,
             &Cmd200Value})
        Register(*item);
    Register(Table8);
    Register(CompPoints);
    Register(Cmd244Flags);
    for (auto& row : CompMatrix) Register(row);
    // The outer list has one element; both halves of a pair are registered as separate items.
    for (auto* pairs : {&Line}) for (Pair& p : *pairs) { Register(p.acquired); Register(p.calibrated); }
    for (Pair& p : CompTemperature) {
        Register(p.acquired);
        Register(p.calibrated);
    }
    SensorLimitUnit.SetTable(page::units::LengthFt());
    RangeUnit.SetTable(page::units::LengthFt());

    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = set.cmd132 = set.cmd162And163 = set.cmd164And165 = set.cmd169 = set.cmd202 = set.cmd253 = true;
    set.cmd238And239 = page::CustomUnitFamily::FiveCharWithCode;
    set.notUsed = NotUsedFields();
    page::InstallSharedDecoders(*this, set);
    // Only the reply of 202: this page writes no table.
    InstallConfigTables(*this, levelmeter_data::Tables(*this), false);
    SetDecoder(200, [this](const page::ReplyData& d) {
        // Data byte 0 must be 1 for the reply to count. An empty optional also differs from 1, so
        // with any other or no first byte both items keep their values.
        if (d.Byte(0) != std::optional<std::uint8_t>(1)) return;
        d.Integer(Cmd200Code, 1);
        d.Float(Cmd200Value, 2);
    });
    SetDecoder(244, [this](const page::ReplyData& d) {
        // Data byte k goes to flag k, and the array's size sets how many bytes are taken.
        for (std::size_t k = 0; k < Cmd244Flags.size(); ++k) d.Integer(Cmd244Flags[k], k);
    });
}

// Hands the report pointers into d instead of copied values, so later replies show through them
// and d must outlive the result.
pressure::ReportItems ItemsOf(const LevelMeterData& d) {
    using pressure::PairsOf;
    pressure::ReportItems items;
    items.linePoints = &d.LinePoints;
    items.tempPoints = &d.TemperaturePoints;
    items.pressurePoints = &d.PressurePoints;
    items.line = PairsOf<Pair>(d.Line, &Pair::acquired, &Pair::calibrated);
    items.lowerTrim = {&d.LowPoint.acquired, &d.LowPoint.calibrated};
    items.upperTrim = {&d.HighPoint.acquired, &d.HighPoint.calibrated};
    items.temperatureParameters = {&d.Table8[0], &d.Table8[1]};
    items.zeroTrim = &d.ZeroTrim;
    items.cutOffMode = &d.Table10Code;
    items.cutOffValue = &d.Table10Value;
    items.compTemperature = PairsOf<Pair>(d.CompTemperature, &Pair::acquired, &Pair::calibrated);
    pressure::SetCompensation(items, d.CompPoints, d.CompMatrix);
    return items;
}

// Built once on the first call; the reference stays valid until the program ends.
const Deliverable& ReviewPage10() {
    static const Deliverable d = levelmeter_data::Make();
    return d;
}

}  // namespace review::levelmeter
