// The data tables, read rows and displays of the fixed-text review pages.
#include "review/fixedtext.h"

#include "review/config_tables.h"

#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/unit_lists.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

namespace review::fixedtext {

namespace fixedtext_data {

using page::CodeText;
using page::StrPrintf;

// Units for the vortex flowmeter's sensor limits and range, installed by its constructor through
// VortexFlowUnits. The codes are not in ascending order, so a lookup can't rely on sorting. The
// report takes its unit names from another table, see FlowUnit.
constexpr CodeText kFlowUnits[] = {
    {29, "m3/d"},    {19, "m3/h"},   {131, "m3/min"}, {28, "m3/s"},   {138, "l/h"},    {17, "l/min"},
    {24, "l/s"},     {188, "Nm3/h"}, {189, "Nm3/min"}, {190, "Nm3/s"}, {186, "Scf/s"}, {123, "Scf/min"},
    {185, "Scf/h"},  {26, "cf/s"},   {15, "cf/min"},  {130, "cf/h"},  {22, "USG/s"},   {16, "USG/min"},
    {136, "USG/h"},  {137, "UKG/s"}, {18, "UKG/min"}, {30, "UKG/h"},  {134, "bbl/h"},  {135, "bbl/d"},
    {79, "t/d"},     {78, "t/h"},    {77, "t/min"},   {76, "kg/d"},   {75, "kg/h"},    {74, "kg/min"},
    {73, "kg/s"},    {72, "g/h"},    {71, "g/min"},   {70, "g/s"},    {82, "lb/h"},    {83, "lb/d"},
};

// The vortex flowmeter's settings: flow mode (command 144), pulse unit,
// work mode, caliber and medium (command 150).
constexpr CodeText kFlowModes[] = {{0, "Liquid QV"}, {1, "Liquid QM"},  {2, "Gas QV"},      {3, "Gas QM"},
                                   {4, "Steam QV"},  {5, "Steam PT"},   {6, "SAT Steam T"}, {7, "SAT Steam P"}};
// The number in the F_ label is one above the code: code 0 shows as F_1.
constexpr CodeText kWorkModes[] = {{0, "F_1:抗震模式"}, {1, "F_2:标准模式"}, {2, "F_3:涡轮模式"}, {3, "F_4:测试模式"}};
constexpr CodeText kMedia[] = {{0, "液体"}, {1, "气体"}};
// Codes 7 and 8 are both 80 mm.
constexpr CodeText kCalibers[] = {{0, "15"},   {1, "20"},   {2, "25"},   {3, "32"},   {4, "40"},  {5, "50"},  {6, "65"},
                                  {7, "80"},   {8, "80"},   {9, "100"},  {10, "150"}, {11, "200"}, {12, "250"},
                                  {13, "300"}, {14, "350"}, {15, "400"}, {16, "450"}, {17, "500"}, {18, "600"}};

// Stands in for the host's "unknown" text when DeviceName finds no entry under either key.
constexpr std::string_view kUnknownDevice = "未知设备";

unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

// The identity rows: the page names an unknown instrument with its own text
// and shows write protection as fixed texts.
DisplayTexts IdentityTexts(page::CDeviceData& d, const DisplayContext& ctx) {
    // The change is made on a copy, so the caller's context keeps its own text function. Device
    // names still come from the host's lookup; just the words are replaced.
    DisplayContext own = ctx;
    // Answers the one key DeviceName needs and returns an empty string for the rest. A new text
    // key used in IdentityAndRangeTexts would therefore show as blank on these pages until it is
    // handled here.
    own.text = [](std::string_view key) { return key == "unknown" ? std::string(kUnknownDevice) : std::string(); };
    DisplayTexts texts = IdentityAndRangeTexts(d, own, false);
    // The write protect row comes back empty, because the replaced text function knows neither
    // "on" nor "off". It is found by its control id, not by position, so the row order may change
    // freely.
    for (auto& [control, text] : texts)
        if (control == kValueWriteProtect) text = d.WriteProtect.GetInteger() == 1 ? "开启" : "关闭";
    return texts;
}

// --- ReviewPage11 ---

std::vector<ReadRow> Rows11(page::CDeviceData& table) {
    // The cast is unchecked: these functions must be given the data table type that belongs to
    // their page. The same holds for the casts in Display11, Rows14 and Display14.
    auto& d = static_cast<PressureTextData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.push_back({202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}});
    // One reply carries both counts, so the two items share a row.
    rows.push_back({202, ConfigRead(1), {&d.TemperaturePoints, &d.PressurePoints}});
    rows.push_back({202, ConfigRead(2), {&d.LinePoints}});
    rows.push_back({202, ConfigRead(3), {&d.UserPoints}});
    // The custom unit only when its factor is still unread, and never by
    // the full read.
    rows.push_back({239, page::Request(0), {&d.CustomUnitFactor}, true});
    return rows;
}

// Adds five calibration rows to the identity rows, reading the same bits as TrimStateTexts but
// with fixed Chinese texts. Flags 0x05, for example, show line and user calibration with their
// point counts and the other three as not done.
DisplayTexts Display11(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<PressureTextData&>(table);
    DisplayTexts texts = IdentityTexts(d, ctx);
    const unsigned flags = Value(d.ConfigFlags[0]);
    const auto bit = [flags](int n) { return ((flags >> n) & 1u) != 0; };
    texts.emplace_back(kValueLinearisation, bit(0) ? StrPrintf("%d点线性化.", d.LinePoints.GetInteger()) : "未线性化.");
    texts.emplace_back(kValueTempCompensation,
                       bit(1) ? StrPrintf("%d点温度, %d点压力补偿.", d.TemperaturePoints.GetInteger(),
                                          d.PressurePoints.GetInteger())
                              : "未补偿.");
    texts.emplace_back(kValueUserTrim, bit(2) ? StrPrintf("%d点用户校准.", d.UserPoints.GetInteger()) : "未校准.");
    // Bit 3 picks the format and bit 4 the argument, so the lower limit is named first. Flags 0x08
    // give "下限未校准, 已校准上限."
    texts.emplace_back(kValueHighLowTrim,
                       StrPrintf(bit(3) ? "%s, 已校准上限." : "%s, 上限未校准.", bit(4) ? "已校准下限" : "下限未校准"));
    texts.emplace_back(kValueZeroTrim, bit(5) ? "已校准." : "未校准.");
    return texts;
}

// Describes the page as data plus the functions that fill it. Rows11 and Display11 are stored here
// and run later, with the table passed in then.
Deliverable Make11() {
    Deliverable v;
    v.pageId = "ReviewPage11";
    // The list holds twenty ids, as many as Display11 yields texts: fifteen from
    // IdentityAndRangeTexts without the revision rows, and five for calibration. A row added there
    // needs an id here as well.
    v.layout = {440,
                {21023, 21024, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032, 21033, 21034, 21035, 21036,
                 21037, 21038, 21039, 21040, 21041, 21042},
                376, 420, 378, 414};
    v.layout.labelX = 28;
    v.layout.labelWidth = 90;
    // The title follows the host's language: the frame's width, so that an
    // English page name fits.
    v.layout.saveX = 335;
    v.layout.saveY = 84;
    v.readButtonX = 335;
    v.readButtonY = 49;
    v.fixedTexts = true;
    // These ids are the last five in the layout list above, so the calibration labels stand below
    // the identity rows.
    v.labels = {{21038, nullptr, "线性化:"}, {21039, nullptr, "温度补偿:"}, {21040, nullptr, "用户校准:"},
                {21041, nullptr, "上下限校准:"}, {21042, nullptr, "零点校准:"}};
    v.failure = FailureDisplay::ChineseBox;
    v.handshakeStepAboveMs = 50;
    v.rows = Rows11;
    v.display = Display11;
    // Report11 returns a function-local static, so this pointer stays valid for the rest of the
    // program.
    v.report = &Report11();
    return v;
}

// --- ReviewPage14 ---

std::vector<ReadRow> Rows14(page::CDeviceData& table) {
    auto& d = static_cast<VortexTextData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.push_back({202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}});
    // For this instrument the table holds the user point count alone; there are no line or
    // temperature counts to ask for as in Rows11.
    rows.push_back({202, ConfigRead(3), {&d.UserPoints}});
    // 0xFF is the table that Tables(VortexTextData&) enters as 255, from which SensorVersion is
    // taken.
    rows.push_back({202, ConfigRead(0xFF), {&d.ConfigCodes[0], &d.SensorVersion}});
    return rows;
}

// Shows the embedded, software and sensor versions as whole hex bytes, where the shared revision
// rows would split two of them into halves. That is why IdentityTexts asks for the identity rows
// without the revisions.
DisplayTexts Display14(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<VortexTextData&>(table);
    DisplayTexts texts = IdentityTexts(d, ctx);
    texts.emplace_back(21018, StrPrintf("0x%02X", Value(d.ConfigCodes[0])));
    texts.emplace_back(21019, StrPrintf("0x%02X", Value(d.IdentityBytes[page::kSoftwareRevision])));
    texts.emplace_back(21021, StrPrintf("0x%02X", Value(d.SensorVersion)));
    // Mask 4 is bit 2, the same user calibration flag that Display11 tests. The point count is
    // shown just when it is set.
    const bool user = (Value(d.ConfigFlags[0]) & 4u) != 0;
    texts.emplace_back(kValueUserTrim, user ? StrPrintf("%d点用户校准.", d.UserPoints.GetInteger()) : "未校准.");
    return texts;
}

Deliverable Make14() {
    Deliverable v;
    v.pageId = "ReviewPage14";
    // Nineteen ids for nineteen texts: fifteen identity rows and the four that Display14 adds. The
    // three version labels stand third to fifth here, though Display14 appends their values near
    // the end, so the order on the page comes from this list.
    v.layout = {440,
                {21023, 21024, 21038, 21041, 21039, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032, 21033,
                 21034, 21035, 21036, 21037, 21040},
                312, 405, 414, 385};
    v.layout.rowStep = 16;
    v.layout.labelX = 24;
    v.layout.labelWidth = 90;
    v.layout.valueX = 129;
    v.layout.valueWidth = 155;
    v.layout.ruleMiddleX = 292;
    v.layout.saveX = 323;
    v.layout.saveY = 42;
    v.layout.noteWidth = 408;
    v.layout.noteHeight = 24;
    v.fixedTexts = true;
    v.labels = {{21038, nullptr, "嵌入式软件版本号:"}, {21041, nullptr, "传感器版本号:"},
                {21039, nullptr, "软件版本号:"}, {21040, nullptr, "用户校准:"}};
    // Applies to the page's own reading; the report behind v.report sets its own failure display,
    // ChineseBox.
    v.failure = FailureDisplay::None;
    v.handshake = false;
    v.rows = Rows14;
    v.display = Display14;
    v.report = &Report14();
    return v;
}

// What the tables of 202 (and the echo of 201) carry into the data tables.
ConfigTables Tables(PressureTextData& d) {
    ConfigTables t;
    t.SharedTableEchoes(d, false);
    t.PointCounts(d.TemperaturePoints, d.PressurePoints, d.LinePoints, &d.UserPoints);
    // Tables 4, 5 and 11 hold rows of value pairs. The member pointers say which half of a Pair
    // takes the acquired value and which the calibrated one.
    t.PairRows(4, d.Line, &Pair::acquired, &Pair::calibrated);
    t.PairRows(5, d.User, &Pair::acquired, &Pair::calibrated);
    t.PressureTrims({&d.LowPoint.acquired, &d.LowPoint.calibrated}, {&d.HighPoint.acquired, &d.HighPoint.calibrated},
                    {&d.Table8[0], &d.Table8[1]}, d.ZeroTrim, d.Table10Code, d.Table10Value);
    t.PairRows(11, d.CompTemperature, &Pair::acquired, &Pair::calibrated);
    t.Block(12, d.CompPoints, Group::RowByte);
    t.MatrixBlock(13, d.CompMatrix, Group::Byte2);
    t.Integer(64, 1, d.Table64Count);
    t.Integer(65, 1, d.Table65Code);
    t.Integer(66, 1, d.Table66Code);
    t.Integer(68, 1, d.Table68Count);
    return t;
}

// The table numbers overlap with those of the pressure transmitter but carry other values: 10 is
// the cut-off value and 11 the meter factor here, while there they are the cut-off record and the
// compensation temperatures. The two lists can't be merged.
ConfigTables Tables(VortexTextData& d) {
    ConfigTables t;
    t.Integer(3, 1, d.UserPoints);
    t.PairRows(5, d.User, &Pair::acquired, &Pair::calibrated);
    t.Float(10, 4, d.CutOffValue);
    t.Float(11, 4, d.MeterFactor);
    // Table 26 + k fills Acquisition[k], so 26 to 29 reach entries 0 to 3, which the report prints
    // by those indexes. The counter is one byte wide, so the array has to stay shorter than 256
    // entries or the loop would not end.
    for (std::uint8_t k = 0; k < d.Acquisition.size(); ++k)
        t.Pair(static_cast<std::uint8_t>(26 + k), d.Acquisition[k].acquired, d.Acquisition[k].calibrated);
    t.Float(33, 4, d.SmallPressureCutOff);
    // The indexes run against the table numbers: 36 goes to entry 1, which the report prints as
    // the lower limit, and 37 to entry 0, the upper one.
    t.Float(36, 4, d.FlowLimit[1]);
    t.Float(37, 4, d.FlowLimit[0]);
    t.Float(48, 4, d.Table48Value);
    t.Integer(49, 1, d.DisplayMode);
    t.Float(53, 4, d.AtmosphericPressure);
    t.Integer(255, 2, d.SensorVersion);
    return t;
}

// Registers both halves of each pair, since a Pair is not itself an item. It is called from the
// constructors of the data tables.
void RegisterPairs(page::CDeviceData& data, std::span<Pair> pairs) {
    for (Pair& p : pairs) {
        data.Register(p.acquired);
        data.Register(p.calibrated);
    }
}

}  // namespace fixedtext_data

page::CodeTextTable VortexFlowUnits() { return fixedtext_data::kFlowUnits; }

// Registers the items, sets the unit tables, then installs the decoders: first the shared ones,
// then the 202 tables, then 184 and 185. The decoder for 184 and 185 captures this, so a copied or
// moved object would still have decoders writing into the old one.
PressureTextData::PressureTextData() {
    // Single items go through this list; arrays, the matrix and the pairs follow below. A new item
    // belongs in one of the two places.
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &TemperaturePoints, &PressurePoints, &LinePoints, &UserPoints, &LowPoint.acquired,
             &LowPoint.calibrated, &HighPoint.acquired, &HighPoint.calibrated, &ZeroTrim, &Table10Value,
             &Table10Code, &Table64Count, &Table65Code, &Table66Code, &Table68Count, &OutputFlags})
        Register(*item);
    Register(Table8);
    Register(CompPoints);
    for (auto& row : CompMatrix) Register(row);
    fixedtext_data::RegisterPairs(*this, Line);
    fixedtext_data::RegisterPairs(*this, User);
    fixedtext_data::RegisterPairs(*this, CompTemperature);
    SensorLimitUnit.SetTable(page::units::PressureWithDegF());
    RangeUnit.SetTable(page::units::PressureWithDegF());

    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = set.cmd132 = set.cmd162And163 = set.cmd164And165 = set.cmd169 = set.cmd202 = set.cmd253 = true;
    set.cmd238And239 = page::CustomUnitFamily::FiveCharWithCode;
    // Of the custom unit record the pages use the text and the factor.
    set.notUsed = NotUsedFields(
        {page::Field<&PressureTextData::CustomUnitCode>, page::Field<&PressureTextData::CustomUnitSecondValue>});
    page::InstallSharedDecoders(*this, set);
    // True also takes the echo of command 201, which this table does not leave to the shared
    // decoders; compare the call in VortexTextData, which passes false.
    InstallConfigTables(*this, fixedtext_data::Tables(*this), true);
    // Commands 184 and 185 answer in the same form, so one decoder serves both. The report sends
    // 184 before it tests the flags.
    const page::Decoder flags = [this](const page::ReplyData& d) { d.Integer(OutputFlags, 0); };
    SetDecoder(184, flags);
    SetDecoder(185, flags);
}


// Follows the same steps as PressureTextData, with the flowmeter's own code tables in place of the
// pressure units. Its decoder for command 200 also captures this, so the object has to stay where
// it was built.
VortexTextData::VortexTextData() {
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &SensorVersion, &UserPoints, &MeterFactor, &CutOffValue, &DisplayMode, &AtmosphericPressure,
             &Table48Value, &SmallPressureCutOff, &Cmd200Code, &Cmd200Value})
        Register(*item);
    Register(FlowLimit);
    fixedtext_data::RegisterPairs(*this, User);
    fixedtext_data::RegisterPairs(*this, Acquisition);
    SensorLimitUnit.SetTable(VortexFlowUnits());
    RangeUnit.SetTable(VortexFlowUnits());
    ValueSetSelector.SetTable(fixedtext_data::kFlowModes);
    Cmd150Items.lastCode.SetTable(page::units::Pulse());
    // The position in codes decides the table: 1 is the work mode, 2 the caliber and 3 the medium.
    // The report reads them by the same indexes.
    Cmd150Items.codes[1].SetTable(fixedtext_data::kWorkModes);
    Cmd150Items.codes[2].SetTable(fixedtext_data::kCalibers);
    Cmd150Items.codes[3].SetTable(fixedtext_data::kMedia);

    page::SharedDecoderSet set;
    set.cmd138 = set.cmd139 = page::PairUnits::Single;
    // Set 0 of the vortex flowmeter is one unit and two values (11 bytes).
    set.cmd144 = page::ValueSetForm::OneUnitSet0;
    set.cmd132 = set.cmd150 = set.cmd164And165 = set.cmd169 = set.cmd202 = set.cmd253 = true;
    set.cmd201 = true;
    // Of the display record the flowmeter uses the third line's variable and
    // its decimals.
    set.notUsed = NotUsedFields({page::ElementField<&VortexTextData::DisplayLines, 2>,
                                 page::ElementField<&VortexTextData::DisplayLines, 3>});
    page::InstallSharedDecoders(*this, set);
    // Only the reply of 202: the echo of 201 is the shared decoder's.
    InstallConfigTables(*this, fixedtext_data::Tables(*this), false);
    SetDecoder(200, [this](const page::ReplyData& d) {
        // A reply whose first byte is not 1, or that has no byte at all, leaves both items as they
        // were. An empty optional never equals one that holds a value, so short replies need no
        // separate test.
        if (d.Byte(0) != std::optional<std::uint8_t>(1)) return;
        d.Integer(Cmd200Code, 1);
        d.Float(Cmd200Value, 2);
    });
}

// Built on the first call and shared afterwards; callers get a reference to the same object each
// time.
const Deliverable& ReviewPage11() {
    static const Deliverable d = fixedtext_data::Make11();
    return d;
}

const Deliverable& ReviewPage14() {
    static const Deliverable d = fixedtext_data::Make14();
    return d;
}

}  // namespace review::fixedtext
