// The data table, read rows and display of the pressure review pages.
#include "review/pressure.h"

#include "review/fixedtext.h"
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
constexpr TableSizes kLargeLineSizes{21, 11, 11, 11};
constexpr TableSizes kSevenRowSizes{15, 5, 7, 5};
constexpr TableSizes kEightRowSizes{15, 5, 8, 3};

constexpr PageForm kForms[] = {
    // id, id box caption, sizes, revisions, 239, degF, decimal, dashed, fixed unknown, six-char unit, 244, ms
    {"ReviewPage04", "提示", kBaseSizes, true, true, true, false, false, false, true, false, 50},
    {"ReviewPage05", "提示", kBaseSizes, true, true, true, false, false, false, true, false, 50},
    {"ReviewPage06", "Note", kLargeLineSizes, true, false, false, true, true, false, true, true, 50},
    {"ReviewPage07", "Note", kSevenRowSizes, false, false, true, false, false, true, false, false, 100},
    {"ReviewPage08", "Note", kEightRowSizes, false, false, true, false, false, true, false, false, 100},
};

constexpr std::string_view kUnknownDevice = "未知设备";

std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<PressureData&>(table);
    const PageForm& form = Form(d.which);
    const auto& id = d.IdentityBytes;
    std::vector<ReadRow> rows{
        {0, page::Request(0),
         {&d.ManufacturerId, &d.DeviceType, &id[page::kUniversalRevision], &id[page::kDeviceRevision],
          &id[page::kSoftwareRevision], &id[page::kHardwareRevision], &id[page::kDeviceId], &d.ResponsePreambles}},
        {12, page::Request(0), {&d.Message}},
        {13, page::Request(0), {&d.Tag, &d.Descriptor, &d.Date}},
        {14, page::Request(0), {&d.SensorSerial, &d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit, &d.MinimumSpan}},
        {15, page::Request(0),
         {&d.AlarmSelection, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.Damping,
          &d.WriteProtect}},
        // The page shows the final assembly number: read it rather than show
        // 0 for an instrument whose number no page has read yet.
        {16, page::Request(0), {&d.FinalAssemblyNumber}},
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TempPoints, &d.PressurePoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
        {202, ConfigRead(3), {&d.UserPoints}},
    };
    if (form.unitRecordRow) {
        const auto& g = korvane::GetImplementationSettings().guardPrefix;
        rows.push_back({239, page::Request(2).Byte(0, g[0]).Byte(1, g[1]), {&d.CustomUnitFactor, &d.CustomUnitSecondValue}});
    }
    return rows;
}

DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx) {
    auto& d = static_cast<PressureData&>(table);
    const PageForm& form = Form(d.which);
    // The second layout names an unknown instrument with its own text, in
    // every language.
    DisplayContext own = ctx;
    if (form.fixedUnknownName)
        own.text = [&ctx](std::string_view key) {
            return key == "unknown" ? std::string(kUnknownDevice) : ctx.text(key);
        };
    DisplayTexts texts = IdentityAndRangeTexts(d, own, form.revisionRows);
    const auto value = [](const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); };
    const auto& id = d.IdentityBytes;
    for (auto& [control, text] : texts) {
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
    const DisplayTexts trims =
        TrimStateTexts({&d.ConfigFlags[0], &d.LinePoints, &d.TempPoints, &d.PressurePoints, &d.UserPoints}, ctx);
    texts.insert(texts.end(), trims.begin(), trims.end());
    return texts;
}

Deliverable Make(Page page) {
    const PageForm& form = Form(page);
    Deliverable v;
    v.pageId = form.pageId;
    v.pageIdCaption = form.pageIdCaption;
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
        v.layout.noteId = kEnterFailedNote06;
        v.layout.reEnterId = kReEnter06;
    } else if (!form.revisionRows) {
        v.layout.noteId = kEnterFailedNote07;
        v.layout.reEnterId = kReEnter07;
    }
    v.revisionLabelKeys = form.revisionRows;
    v.handshakeStepAboveMs = form.handshakeStepAboveMs;
    v.rows = Rows;
    v.display = Display;
    v.report = &Report(page);
    return v;
}

}  // namespace pressure_data

const PageForm& Form(Page page) {
    static_assert(std::size(pressure_data::kForms) == static_cast<std::size_t>(Page::Review10),
                  "a form for every pressure page, none for the report-only rows");
    return pressure_data::kForms[std::min(static_cast<std::size_t>(page), std::size(pressure_data::kForms) - 1)];
}

page::CodeTextTable UnitTable(bool degF) { return degF ? page::units::PressureWithDegF() : page::units::Pressure(); }

PressureData::PressureData(Page page) : which(page) {
    const TableSizes& sizes = Form(page).sizes;
    Line.resize(sizes.linePoints);
    User.resize(sizes.userPoints);
    CompTemperature.resize(sizes.temperatures);
    CompPressure.resize(sizes.pressures);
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
    if (Form(page).keeps244) Register(Cmd244Flags);

    const page::CodeTextTable units = UnitTable(Form(page).degFUnit);
    SensorLimitUnit.SetTable(units);
    RangeUnit.SetTable(units);

    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd129 = set.cmd132 = true;
    set.cmd162And163 = set.cmd202 = set.cmd253 = true;
    set.cmd164And165 = page != Page::Review07 && page != Page::Review08;
    set.cmd238And239 = Form(page).sixCharUnitRecord ? page::CustomUnitFamily::SixCharText
                                                    : page::CustomUnitFamily::FiveCharWithCode;
    page::InstallSharedDecoders(*this, set);
    const page::Decoder shared202 = DecoderOf(202);
    SetDecoder(202, [this, shared202](const page::ReplyData& d) {
        if (shared202) shared202(d);
        Decode202(d, 0);
    });
    // The write's reply repeats the request: the guard prefix, then the table.
    SetDecoder(201, [this](const page::ReplyData& d) { Decode202(d, 2); });
    if (set.cmd164And165) SetDecoder(184, [this](const page::ReplyData& d) { d.Integer(OutputFlags, 0); });
    if (Form(page).keeps244)
        SetDecoder(244, [this](const page::ReplyData& d) {
            for (std::size_t k = 0; k < Cmd244Flags.size(); ++k) d.Integer(Cmd244Flags[k], k);
        });
}

void PressureData::Decode202(const page::ReplyData& d, std::size_t shift) {
    const auto at = [shift](std::size_t n) { return n + shift; };
    const std::optional<std::uint8_t> table = d.Byte(at(0));
    if (!table) return;
    const std::size_t index = d.Byte(at(1)).value_or(0xFF);
    const auto pair = [&](Row& row) {
        d.Float(row.a, at(4));
        d.Float(row.b, at(9));
    };
    const auto indexed = [&](std::vector<Row>& rows) {
        if (index < rows.size()) pair(rows[index]);
    };
    // Three floats at 4, 9 and 14 into the columns 3k .. 3k + 2 of `row`.
    const auto group = [&](std::vector<page::CHartItem>& row, std::size_t k) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::size_t column = 3 * k + slot;
            if (column < row.size()) d.Float(row[column], at(4 + 5 * slot));
        }
    };
    switch (*table) {
    case 0:
    case 255:
        // The shared decoder's for the read; the write's echo lands here.
        if (shift == 0) break;
        if (*table == 0) {
            d.Integer(ConfigFlags[0], at(1));
            d.Integer(ConfigFlags[1], at(2));
        } else {
            d.Integer(ConfigCodes[0], at(1));
            d.Integer(ConfigCodes[1], at(3));
        }
        break;
    case 1:
        d.Integer(TempPoints, at(1));
        d.Integer(PressurePoints, at(2));
        break;
    case 2: d.Integer(LinePoints, at(1)); break;
    case 3: d.Integer(UserPoints, at(1)); break;
    case 4: indexed(Line); break;
    case 5: indexed(User); break;
    case 6: pair(LowerTrim); break;
    case 7: pair(UpperTrim); break;
    case 8: pair(TemperatureParameters); break;
    case 9: d.Float(ZeroTrim, at(4)); break;
    case 10:
        d.Integer(CutOffMode, at(1));
        d.Float(CutOffValue, at(4));
        break;
    case 11: indexed(CompTemperature); break;
    case 12: group(CompPressure, index); break;
    case 13:
        if (index < CompCell.size()) group(CompCell[index], d.Byte(at(2)).value_or(0xFF));
        break;
    case 64: d.Integer(Amplification, at(1)); break;
    case 65: d.Integer(ExcitationMode, at(1)); break;
    case 66: d.Integer(WorkMode, at(1)); break;
    case 68: d.Integer(ExcitationCode, at(1)); break;
    default: break;
    }
}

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
    return Deliverable04();
}

}  // namespace review::pressure
