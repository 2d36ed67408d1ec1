// The data table, read rows and display of the pressure review pages.
#include "review/pressure.h"

#include "review/fixedtext.h"
#include "review/config_tables.h"
#include "review/levelmeter.h"

#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/unit_lists.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>

namespace review::pressure {

namespace pressure_data {

// The deliverables as data: page id, table sizes, what the read and the
// display carry.
constexpr TableSizes kBaseSizes{15, 15, 11, 15};
// The same four numbers stand again as the limits in this page's row of the report's form table.
// PressureData sizes its vectors from here while the report indexes them up to its own limits, so
// a limit raised above the size here would read past the end of a vector.
constexpr TableSizes kLargeLineSizes{21, 11, 11, 11};
constexpr TableSizes kSevenRowSizes{15, 5, 7, 5};
constexpr TableSizes kEightRowSizes{15, 5, 8, 3};

// The position of a row is its page: Form uses the value of Page as the index, so ReviewPage04 is
// index 0 and ReviewPage08 is index 4. The static_assert in Form checks how many rows there are
// and not their order.
constexpr PageForm kForms[] = {
    // id, id box caption, sizes, revisions, 239, degF, decimal, dashed, fixed unknown, six-char unit, 244, ms
    {"ReviewPage04", "提示", kBaseSizes, true, true, true, false, false, false, true, false, 50},
    {"ReviewPage05", "提示", kBaseSizes, true, true, true, false, false, false, true, false, 50},
    {"ReviewPage06", "Note", kLargeLineSizes, true, false, false, true, true, false, true, true, 50},
    {"ReviewPage07", "Note", kSevenRowSizes, false, false, true, false, false, true, false, false, 100},
    {"ReviewPage08", "Note", kEightRowSizes, false, false, true, false, false, true, false, false, 100},
};

constexpr std::string_view kUnknownDevice = "未知设备";

// The rows hold addresses of items inside the table, so the table must outlive the list. The cast
// is unchecked: the caller has to pass a PressureData.
std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<PressureData&>(table);
    const PageForm& form = Form(d.which);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.insert(rows.end(), {
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TempPoints, &d.PressurePoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
        {202, ConfigRead(3), {&d.UserPoints}},
    });
    // Set for ReviewPage04 and ReviewPage05. The two request bytes are the guard prefix as the
    // settings hold it when the list is built.
    if (form.unitRecordRow) {
        const auto& g = korvane::GetImplementationSettings().guardPrefix;
        rows.push_back({239, page::Request(2).Byte(0, g[0]).Byte(1, g[1]), {&d.CustomUnitFactor, &d.CustomUnitSecondValue}});
    }
    return rows;
}

// Starts from the shared identity and range texts, rewrites some of them in place, then appends
// the trim states. The loop matches by control id and adds no entry, so a control missing from the
// shared texts stays missing.
DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<PressureData&>(table);
    const PageForm& form = Form(d.which);
    // The second layout names an unknown instrument with its own text, in
    // every language.
    DisplayContext own = ctx;
    // The lambda refers to ctx instead of copying it, which holds because own ends with this call.
    // Keys other than "unknown" still go to the caller's lookup.
    if (form.fixedUnknownName)
        own.text = [&ctx](std::string_view key) {
            return key == "unknown" ? std::string(kUnknownDevice) : ctx.text(key);
        };
    DisplayTexts texts = IdentityAndRangeTexts(d, own, form.revisionRows);
    const auto value = [](const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); };
    const auto& id = d.IdentityBytes;
    for (auto& [control, text] : texts) {
        // The widths are minimums filled with zeros: a manufacturer id of 0x26 prints as 0026 and
        // a device id of 0x1234 as 001234. ConfigCodes[1] comes before the software revision and
        // ConfigCodes[0] after it.
        if (control == kValueIdentification && form.dashedIdentification)
            text = page::StrPrintf("%04X-%04X-%02X-%02X-%02X-%06X", value(d.ManufacturerId), value(d.DeviceType),
                                   value(d.ConfigCodes[1]), value(id[page::kSoftwareRevision]),
                                   value(d.ConfigCodes[0]), value(id[page::kDeviceId]));
        if (form.decimalRevisions) {
            if (control == kValueUniversalRevision) text = page::StrPrintf("%d", value(id[page::kUniversalRevision]));
            if (control == kValueDeviceRevision) text = page::StrPrintf("%d", value(id[page::kDeviceRevision]));
            if (control == kValueHardwareRevision) text = page::StrPrintf("%d", value(id[page::kHardwareRevision]));
        }
    }
    // The trim states take the caller's ctx and not own, so the fixed name for an unknown
    // instrument does not reach them.
    const DisplayTexts trims =
        TrimStateTexts({&d.ConfigFlags[0], &d.LinePoints, &d.TempPoints, &d.PressurePoints, &d.UserPoints}, ctx);
    texts.insert(texts.end(), trims.begin(), trims.end());
    return texts;
}

// What the tables of 202 (and the echo of 201) carry into the data table.
ConfigTables Tables(PressureData& d) {
    // The numbers below are the table numbers of a 202 request, and the report sends the same
    // ones. Change one here without the report and it prints items that its own request did not
    // fill.
    ConfigTables t;
    t.SharedTableEchoes(d, true);
    t.PointCounts(d.TempPoints, d.PressurePoints, d.LinePoints, &d.UserPoints);
    t.PairRows(4, d.Line, &Row::a, &Row::b);
    t.PairRows(5, d.User, &Row::a, &Row::b);
    t.PressureTrims({&d.LowerTrim.a, &d.LowerTrim.b}, {&d.UpperTrim.a, &d.UpperTrim.b},
                    {&d.TemperatureParameters.a, &d.TemperatureParameters.b}, d.ZeroTrim, d.CutOffMode, d.CutOffValue);
    t.PairRows(11, d.CompTemperature, &Row::a, &Row::b);
    // A request for table 12 carries the column group where other tables carry the row. Table 13
    // needs the row there, so its group moves to the byte after it; that is why the two blocks
    // name different group positions.
    t.Block(12, d.CompPressure, Group::RowByte);
    t.MatrixBlock(13, d.CompCell, Group::Byte2);
    t.Integer(64, 1, d.Amplification);
    t.Integer(65, 1, d.ExcitationMode);
    t.Integer(66, 1, d.WorkMode);
    t.Integer(68, 1, d.ExcitationCode);
    return t;
}

Deliverable Make(Page page) {
    const PageForm& form = Form(page);
    Deliverable v;
    v.pageId = form.pageId;
    v.pageIdCaption = form.pageIdCaption;
    // Pages with revision rows get two more label ids after 21024, which makes 22 control ids
    // against 20.
    if (form.revisionRows)
        v.layout = {form.decimalRevisions ? 482 : 470,
                    {21023, 21024, kLabelEmbeddedRevision, kLabelSoftwareRevision, 21025, 21026, 21027, 21028, 21029,
                     21030, 21031, 21032, 21033, 21034, 21035, 21036, 21037, 21038, 21039, 21040, 21041, 21042},
                    form.decimalRevisions ? 412 : 402, form.decimalRevisions ? 456 : 448, 354, 444};
    else
        v.layout = {440,
                    {21023, 21024, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032, 21033, 21034, 21035, 21036,
                     21037, 21038, 21039, 21040, 21041, 21042},
                    376, 420, 378, 414};
    // The second layouts number the entry-failure pair on their own.
    if (page == Page::Review06) {
        // These ids must be set after the assignments above, which replace the whole layout.
        // ReviewPage07 and ReviewPage08 share one pair, and the first two pages keep the layout's
        // defaults.
        v.layout.noteId = kEnterFailedNote06;
        v.layout.reEnterId = kReEnter06;
    } else if (!form.revisionRows) {
        v.layout.noteId = kEnterFailedNote07;
        v.layout.reEnterId = kReEnter07;
    }
    v.revisionLabelKeys = form.revisionRows;
    v.handshakeStepAboveMs = form.handshakeStepAboveMs;
    // The same two functions serve the five pages made here; they find the page again through the
    // table's own which.
    v.rows = Rows;
    v.display = Display;
    v.report = &Report(page);
    return v;
}

}  // namespace pressure_data

// A page past the last row is held to it instead of running off the array: Review10 has the value
// 5 and gets index 4, the ReviewPage08 row.
const PageForm& Form(Page page) {
    static_assert(std::size(pressure_data::kForms) == static_cast<std::size_t>(Page::Review10),
                  "a form for every pressure page, none for the report-only rows");
    return pressure_data::kForms[std::min(static_cast<std::size_t>(page), std::size(pressure_data::kForms) - 1)];
}

page::CodeTextTable UnitTable(bool degF) { return degF ? page::units::PressureWithDegF() : page::units::Pressure(); }

// The vectors get their final size before an item is registered or a decoder installed. They must
// not be resized later, because that can move the elements and ItemsOf hands out pointers to them.
PressureData::PressureData(Page page) : which(page) {
    const TableSizes& sizes = Form(page).sizes;
    Line.resize(sizes.linePoints);
    User.resize(sizes.userPoints);
    CompTemperature.resize(sizes.temperatures);
    CompPressure.resize(sizes.pressures);
    // The outer index is the temperature row and the inner one the pressure column, the order in
    // which the report reads a cell.
    CompCell.resize(sizes.temperatures);
    for (auto& row : CompCell) row.resize(sizes.pressures);
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &TempPoints, &PressurePoints, &LinePoints, &UserPoints, &LowerTrim.a, &LowerTrim.b, &UpperTrim.a,
             &UpperTrim.b, &TemperatureParameters.a, &TemperatureParameters.b, &ZeroTrim, &CutOffMode, &CutOffValue,
             &Amplification, &ExcitationMode, &WorkMode, &ExcitationCode, &OutputFlags})
        Register(*item);
    for (std::vector<Row>* rows : {&Line, &User, &CompTemperature})
        for (Row& r : *rows) {
            Register(r.a);
            Register(r.b);
        }
    for (page::CHartItem& item : CompPressure) Register(item);
    for (auto& row : CompCell)
        for (page::CHartItem& item : row) Register(item);
    // The same flag guards the 244 decoder below, so registration and decoding of these flags go
    // together.
    if (Form(page).keeps244) Register(Cmd244Flags);

    const page::CodeTextTable units = UnitTable(Form(page).degFUnit);
    SensorLimitUnit.SetTable(units);
    RangeUnit.SetTable(units);

    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = set.cmd132 = true;
    set.cmd162And163 = set.cmd202 = set.cmd253 = true;
    // This has to agree with the 184 and 164 columns of the report's form table, which are false
    // for the same two pages. The flag also decides below whether 184 gets a decoder.
    set.cmd164And165 = page != Page::Review07 && page != Page::Review08;
    set.cmd238And239 = Form(page).sixCharUnitRecord ? page::CustomUnitFamily::SixCharText
                                                    : page::CustomUnitFamily::FiveCharWithCode;
    set.notUsed = NotUsedFields();
    page::InstallSharedDecoders(*this, set);
    // The write's reply repeats the request: the guard prefix, then the table.
    InstallConfigTables(*this, pressure_data::Tables(*this), true);
    // The decoder captures this, so the table must stay at its address once it is built.
    if (set.cmd164And165) SetDecoder(184, [this](const page::ReplyData& d) { d.Integer(OutputFlags, 0); });
    if (Form(page).keeps244)
        SetDecoder(244, [this](const page::ReplyData& d) {
            for (std::size_t k = 0; k < Cmd244Flags.size(); ++k) d.Integer(Cmd244Flags[k], k);
        });
}


// This and the four functions below build their deliverable on the first call and keep it for the
// life of the program, so callers may hold the reference.
const Deliverable& Deliverable04() {
    static const Deliverable d = pressure_data::Make(Page::Review04);
    return d;
}
const Deliverable& Deliverable05() {
    static const Deliverable d = pressure_data::Make(Page::Review05);
    return d;
}
const Deliverable& Deliverable06() {
    static const Deliverable d = pressure_data::Make(Page::Review06);
    return d;
}
const Deliverable& Deliverable07() {
    static const Deliverable d = pressure_data::Make(Page::Review07);
    return d;
}
const Deliverable& Deliverable08() {
    static const Deliverable d = pressure_data::Make(Page::Review08);
    return d;
}

const Deliverable& DeliverableOf(Page page) {
    switch (page) {
    case Page::Review04: return Deliverable04();
    case Page::Review05: return Deliverable05();
    case Page::Review06: return Deliverable06();
    case Page::Review07: return Deliverable07();
    case Page::Review08: return Deliverable08();
    case Page::Review10: return levelmeter::ReviewPage10();
    case Page::Review11: return fixedtext::ReviewPage11();
    }
    // Reached when the value is none of the enumerators; such a page gets the ReviewPage04
    // deliverable.
    return Deliverable04();
}

}  // namespace review::pressure
