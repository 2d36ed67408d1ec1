// The data table, read rows and display of the level and float flow review
// pages.
#include "review/level.h"

#include "review/config_tables.h"

#include "common/code_text.h"
#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/unit_lists.h"
#include "common/value_format.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>

namespace review::level {

namespace level_data {

using page::CodeText;

// The magnet pole prints as its letter; the amplitude and work modes as the
// dictionary texts of these keys.
constexpr std::array<CodeText, 2> kMagnetPoles{{{160, "N"}, {161, "S"}}};
// These texts are dictionary keys, not words to show: the report gets the key with EnumText and
// then looks it up a second time, whereas the pole letter above prints directly.
constexpr std::array<CodeText, 3> kAmplitudeModes{{{0, TEXT_KEY("fixed")}, {1, TEXT_KEY("normal1")}, {2, TEXT_KEY("double")}}};
constexpr std::array<CodeText, 2> kWorkModes{{{192, TEXT_KEY("mode1")}, {193, TEXT_KEY("mode2")}}};

// The selector is used as the index into levelValues_ by the decoders of 144 and 145, so this test
// has to pass before the array is touched.
bool LevelSelector(std::uint8_t selector) {
    return std::find(kLevelSelectors.begin(), kLevelSelectors.end(), selector) != kLevelSelectors.end();
}

// Going to unsigned here keeps the masks and shifts of the callers free of sign effects.
unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

// Only the low byte counts, split into two halves that print in decimal: 0x53 gives "5.3" and 0xA3
// gives "10.3".
std::string Nibbles(const page::CHartItem& item) {
    const unsigned v = Value(item) & 0xFFu;
    return page::StrPrintf("%u.%u", v >> 4, v & 0x0Fu);
}

// Two digits are kept, so 7 prints as "0x07"; anything above the low byte is cut off.
std::string Hex(const page::CHartItem& item) { return page::StrPrintf("0x%02X", Value(item) & 0xFFu); }

}  // namespace level_data

// This one limit sizes the point rows in Tables, bounds the read loop of the report's Points and
// caps the points counted by ReportProgressTotal. A change here moves all three together, and
// PointA and PointB must hold at least this many items.
std::size_t PointCapacity(Form form) { return form == Form::Flow ? 16 : 11; }

namespace level_data {

// Command 202, or the echo of 201 (everything two bytes later).  The write
// never carries the identification; byte 1 is read only where a table has
// rows.
ConfigTables Tables(LevelData& d) {
    // The result holds the addresses of items inside `d`, so it may only be used while that same
    // object stays alive and in place.
    ConfigTables t;
    t.rowByteAlways = false;
    t.Integer(0, 1, d.ConfigFlags[0]);
    t.Integer(0, 2, d.ConfigFlags[1]);
    t.Integer(3, 1, d.UserPoints);
    const std::size_t points = PointCapacity(d.form);
    // Both columns belong to table 5 and share its rows: item k of either list is row k, with the
    // first float at byte 4 and the second at byte 9. The report asks for row k by sending 5 and k
    // with command 202.
    TableRows a{5, 4, Stored::Float, {}}, b{5, 9, Stored::Float, {}};
    for (std::size_t k = 0; k < points; ++k) {
        a.items.push_back(&d.PointA[k]);
        b.items.push_back(&d.PointB[k]);
    }
    t.rows = {std::move(a), std::move(b)};
    // Table 10 is known only to the flow form; the flow report reads it before it prints CutOff.
    if (d.form == Form::Flow) t.Float(10, 4, d.CutOff);
    // Table 255 is the identification, marked From::Read so that the echo of a write is not taken
    // as a source for it.
    t.Integer(255, 1, d.ConfigCodes[0], From::Read);
    t.Integer(255, 2, d.SensorVersion, From::Read);
    t.Integer(255, 3, d.ConfigCodes[1], From::Read);
    return t;
}

}  // namespace level_data

// `form` is set before the body runs because the unit tables, the point capacity and the choice of
// decoders all depend on it.
LevelData::LevelData(Form f) : form(f) {
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &UserPoints, &SensorVersion, &CutOff, &MagnetPole, &SignalAmplitude, &DeadZone, &FloatSpacing, &Block12,
             &WorkMode, &AmplitudeMode, &Block15})
        Register(*item);
    Register(PointA);
    Register(PointB);
    Register(BlockBytes);
    Register(levelValues_);
    // Both unit items take the same table, so a sensor limit and a range with equal unit codes
    // print the same text.
    const page::CodeTextTable units =
        form == Form::Flow ? page::units::FlowWithSpecial() : page::units::LengthInchFirst();
    SensorLimitUnit.SetTable(units);
    RangeUnit.SetTable(units);
    MagnetPole.SetTable(level_data::kMagnetPoles);
    AmplitudeMode.SetTable(level_data::kAmplitudeModes);
    WorkMode.SetTable(level_data::kWorkModes);
    InstallDecoders();
}


// The sensor block: the read (146) fills every byte, the echo of the write
// (147) the settings it repeats.
void LevelData::DecodeBlock(const page::ReplyData& d, bool whole) {
    // The raw bytes and the named items are decoded from the same reply. After an echo the raw
    // bytes, Block12 and Block15 keep what the last full read gave them, so they can be older than
    // the settings beside them.
    if (whole)
        for (std::size_t k = 0; k < BlockBytes.size(); ++k) d.Integer(BlockBytes[k], k);
    d.Integer(MagnetPole, 5);
    d.Integer(SignalAmplitude, 6);
    d.Integer(DeadZone, 8);
    d.Integer(FloatSpacing, 10);
    if (whole) d.Integer(Block12, 12);
    d.Integer(WorkMode, 13);
    d.Integer(AmplitudeMode, 14);
    if (whole) d.Integer(Block15, 15);
}

// The shared decoders go in first, then the configuration tables, then the decoders only the level
// forms need. Commands 144 and 145 mean different things by form: the flow form takes them from
// the shared set, while the level forms install their own at the end. The lambdas capture `this`,
// so the object must not be moved afterwards.
void LevelData::InstallDecoders() {
    page::SharedDecoderSet set;
    set.cmd132 = true;
    set.cmd162And163 = set.cmd164And165 = true;
    set.cmd238And239 = page::CustomUnitFamily::FiveCharWithCodeNoSecond;
    // Only this form's report has the Inspection section, which sends 172 and prints the decoded
    // date bytes.
    if (form == Form::LevelDebug) set.cmd172And173 = page::InspectionLayout::CountedFrom2000;
    if (form == Form::Flow) {
        set.cmd138 = set.cmd139 = page::PairUnits::Single;
        set.cmd144 = page::ValueSetForm::TwoSets;
        set.cmd145 = true;
    }
    // Of the custom unit record the pages use the text and the factor.
    set.notUsed = NotUsedFields({page::Field<&LevelData::CustomUnitCode>});
    page::InstallSharedDecoders(*this, set);
    InstallConfigTables(*this, level_data::Tables(*this), true);
    // Leaving here keeps the level decoders below from being set over the shared 144 and 145 of
    // the flow form.
    if (form == Form::Flow) return;
    // The reply names its own selector in byte 0, and that byte, not the one requested, decides
    // where the float goes. A reply without a selector, or with one outside the list, changes
    // nothing.
    SetDecoder(144, [this](const page::ReplyData& d) {
        const std::optional<std::uint8_t> selector = d.Byte(0);
        if (selector && level_data::LevelSelector(*selector)) d.Float(levelValues_[*selector], 2);
    });
    // The echo of the write carries the same selector and float two bytes later than 144: selector
    // at 2 instead of 0, float at 4 instead of 2.
    SetDecoder(145, [this](const page::ReplyData& d) {
        const std::optional<std::uint8_t> selector = d.Byte(2);
        if (selector && level_data::LevelSelector(*selector)) d.Float(levelValues_[*selector], 4);
    });
    SetDecoder(146, [this](const page::ReplyData& d) { DecodeBlock(d, true); });
    SetDecoder(147, [this](const page::ReplyData& d) { DecodeBlock(d, false); });
}

std::string FormatCustomUnitText(const page::CHartTextItem& item) {
    // The lambda supplies the characters outside the plain letters: code 37 becomes '0' + 37 - 30,
    // which is '7'. For codes it does not know, 29 among them, it returns 0 and leaves the outcome
    // to UnitCodeText.
    return UnitCodeText(item, [](int code) -> char {
        if (code == 26) return ' ';
        if (code == 27) return '/';
        if (code == 28) return '-';
        if (code >= 30 && code <= 39) return static_cast<char>('0' + code - 30);
        return 0;
    });
}

namespace level_data {

std::vector<ReadRow> Rows(page::CDeviceData& table) {
    // The cast is unchecked, so these rows may only be used with a table that really is a
    // LevelData.
    auto& d = static_cast<LevelData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.insert(rows.end(), {
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(3), {&d.UserPoints}},
        {202, ConfigRead(255), {&d.ConfigCodes[0], &d.SensorVersion}},
    });
    return rows;
}

DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<LevelData&>(table);
    // These pages name an instrument missing from config.ini in their own
    // words, in either language.
    DisplayContext named = ctx;
    // The wrapper refers to `ctx`, so `named` must not outlive this call. Only the identity and
    // range texts get it; the lines added further down ask `ctx` itself.
    named.text = [&ctx](std::string_view key) {
        return key == "unknown" ? std::string("未知设备") : ctx.text(key);
    };
    DisplayTexts texts = IdentityAndRangeTexts(d, named, false);
    const bool flow = d.form == Form::Flow;
    const auto& id = d.IdentityBytes;
    // The same byte reads differently by form: 0x12 shows as "0x12" on the flow page and as "1.2"
    // on the level pages.
    texts.emplace_back(ValueOf(21038), flow ? Hex(d.ConfigCodes[0]) : Nibbles(d.ConfigCodes[0]));
    texts.emplace_back(ValueOf(21039), flow ? Hex(id[page::kSoftwareRevision]) : Nibbles(id[page::kSoftwareRevision]));
    if (!flow) texts.emplace_back(ValueOf(21041), Nibbles(d.SensorVersion));
    // Bit 0x04 of the first flag byte says that user trim points exist; the report tests the same
    // bit in Points and in ReportProgressTotal.
    const bool trimmed = (Value(d.ConfigFlags[0]) & 0x04u) != 0;
    texts.emplace_back(kValueUserTrim, trimmed ? korvane::CheckedFormat(ctx.text(TEXT_KEY("format_user_calibrate")),
                                                                        {d.UserPoints.GetInteger()})
                                               : ctx.text(TEXT_KEY("not_trimed")));
    return texts;
}

FrameLayout Layout(bool flow) {
    FrameLayout f{440, {21023, 21024, 21038, 21039, 21041, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032,
                        21033, 21034, 21035, 21036, 21037, 21040},
                  324, 405, 414, 385};
    if (flow) {
        f.height = 398;
        // The flow page has no sensor version row, in step with Display, which gives 21041 no
        // value there. The erase relies on 21041 being in the list above, since erasing at end()
        // is undefined.
        f.rowLabels.erase(std::find(f.rowLabels.begin(), f.rowLabels.end(), 21041));
        f.noteY = 369;
        f.reEnterX = 419;
        f.reEnterY = 372;
    }
    // From here on the values are common to both forms, apart from noteX.
    f.rowStep = 17;
    f.labelX = 6;
    f.labelWidth = 108;
    f.valueX = 122;
    f.valueWidth = 192;
    f.titleWidth = 266;
    f.ruleMiddleX = 318;
    f.saveX = 335;
    f.saveY = 42;
    f.noteX = flow ? 5 : 0;
    f.noteWidth = 408;
    f.noteHeight = 24;
    return f;
}

// Builds the whole description of one page; the form picks the layout, the way a failure is shown,
// one label key and the report.
Deliverable Make(const char* pageId, Form form) {
    const bool flow = form == Form::Flow;
    Deliverable v;
    v.pageId = pageId;
    v.pageIdCaption = "Note";
    v.layout = Layout(flow);
    // The level pages tell a failed read only by the re-enter note.
    v.failure = flow ? FailureDisplay::DictionaryBox : FailureDisplay::None;
    v.handshake = false;
    v.labels = {{21038, TEXT_KEY("embed_soft_ver"), "嵌入式软件版本号:"},
                {21039, TEXT_KEY("soft_ver"), "软件版本号:"},
                {21041, TEXT_KEY("sensor_ver"), "传感器版本号:"},
                {21040, flow ? TEXT_KEY("flow_trim") : TEXT_KEY("user_trim_state"), "用户校准:"}};
    v.rows = Rows;
    v.display = Display;
    // The address stays valid because Report returns a reference to a static object that lives
    // until the program ends.
    v.report = &Report(form);
    return v;
}

}  // namespace level_data

// Built on the first call and then kept, so callers may hold on to the reference; the same goes
// for the two pages below.
const Deliverable& ReviewPage13() {
    static const Deliverable d = level_data::Make("ReviewPage13", Form::Level);
    return d;
}

const Deliverable& ReviewPage01() {
    static const Deliverable d = level_data::Make("ReviewPage01", Form::LevelDebug);
    return d;
}

const Deliverable& ReviewPage12() {
    static const Deliverable d = level_data::Make("ReviewPage12", Form::Flow);
    return d;
}

}  // namespace review::level
