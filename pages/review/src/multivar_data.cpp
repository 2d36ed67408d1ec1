// The data table, read rows and display of the multi-parameter flow review
// pages.
#include "review/multivar.h"

#include "review/config_tables.h"

#include "common/parameter_record.h"
#include "common/shared_decoders.h"
#include "common/unit_lists.h"

#include "platform/implementation_settings.h"

namespace review::multivar {

namespace multivar_data {

using page::records::FieldKind;

// Data byte n of a 204 reply is record byte n + 2.
constexpr std::uint8_t Record(int dataByte) { return static_cast<std::uint8_t>(dataByte + 2); }
// Maps offset 4 to slot 0, 9 to slot 1 and anything else, 14 included, to slot 2. An offset
// outside those three is not detected.
constexpr int FloatSlot(int dataByte) { return dataByte == 4 ? 0 : dataByte == 9 ? 1 : 2; }

// What each selector of command 204 carries: floats at data bytes 4, 9,
// 14, single bytes, and for a table its row count (the row's two values at
// 4 and 9).  `first` false: only the first firmware keeps it.
struct SelectorSpec {
    std::uint8_t selector;
    std::vector<int> floatsAt;
    std::vector<int> bytesAt;
    // Zero means the selector carries no table.
    std::size_t rows = 0;
    bool second = true;
};

// The constructor creates storage from this list and InstallDecoders binds replies to that
// storage, so one entry serves both. A selector missing here has no storage, and the accessors
// below throw for it. Selector 34 leaves out byte 3 because InstallDecoders splits that byte into
// two nibbles.
const std::vector<SelectorSpec>& Selectors() {
    static const std::vector<SelectorSpec> specs{
        {0, {4, 9}, {}},      {1, {4, 9}, {}},      {2, {4, 9, 14}, {}},  {3, {9, 14}, {}},
        {4, {4, 9, 14}, {}},  {5, {4, 9}, {}},      {6, {}, {}, 5},       {7, {}, {}, 5},
        {31, {}, {1}},        {32, {}, {1}},        {33, {}, {1}},
        {34, {}, {1, 2, 4, 5, 6, 7, 8, 9, 10}},     {35, {4, 9}, {}},     {36, {4, 9}, {}},
        {37, {4, 9}, {}},     {38, {}, {1}, 0, false}, {39, {}, {}, 10, false},
        {40, {}, {1}},        {41, {}, {1}},        {42, {}, {1, 2}},     {43, {4}, {}},
        {44, {}, {}, 5},      {45, {}, {}, 5},      {46, {4, 9}, {}},     {47, {}, {}, 5},
        {48, {}, {}, 2, false}, {60, {}, {1}, 0, false}, {61, {4}, {}, 0, false},
        {70, {}, {1}, 0, false}, {71, {}, {}, 10, false},
    };
    return specs;
}

// What the tables of 202 (and the echo of 201) carry into the data table.
ConfigTables Tables(MultivarData& d) {
    ConfigTables t;
    t.SharedTableEchoes(d, true);
    t.PointCounts(d.TempPoints, d.PressurePoints, d.LinePoints, &d.UserPoints);
    t.PairRows(4, d.Line, &Row::a, &Row::b);
    t.PairRows(5, d.User, &Row::a, &Row::b);
    // The first firmware gets no target for byte 1 of table 10, so SmallSignalCode is never filled
    // from it there. The value at byte 4 is taken for both.
    if (d.firmware == Firmware::Second) t.Integer(10, 1, d.SmallSignalCode);
    t.Float(10, 4, d.SmallSignalValue);
    t.PairRows(11, d.CompTemperature, &Row::a, &Row::b);
    t.Block(12, d.CompPressure, Group::RowByte);
    t.MatrixBlock(13, d.CompCell, Group::Byte2Always);
    t.Integer(64, 1, d.Amplification);
    t.Integer(65, 1, d.ExcitationMode);
    t.Integer(68, 1, d.ExcitationCode);
    return t;
}

}  // namespace multivar_data

// Creates the storage for this firmware's selectors, registers the items and installs the decoders
// last. The order matters: registration and decoders work on the elements themselves, so the row
// vectors must have their final size first, and resizing one later would leave the decoders with
// dangling pointers.
MultivarData::MultivarData(Firmware fw) : firmware(fw) {
    using multivar_data::Selectors;
    for (const auto& spec : Selectors()) {
        // InstallDecoders skips by the same test; the two must stay alike.
        if (!spec.second && firmware == Firmware::Second) continue;
        // The subscript alone creates the entry, with default items.
        if (!spec.floatsAt.empty()) floats_[spec.selector];
        // Eleven elements let a data byte offset serve directly as the index, as the highest
        // offset in Selectors is 10.
        if (!spec.bytesAt.empty()) bytes_.emplace(spec.selector, std::array<page::CHartEnumItem, 11>{});
        if (spec.rows != 0) rows_[spec.selector].resize(spec.rows);
    }
    for (auto& [selector, items] : floats_) Register(items);
    for (auto& [selector, items] : bytes_) Register(items);
    for (auto& [selector, rows] : rows_)
        for (Row& r : rows) {
            Register(r.a);
            Register(r.b);
        }
    for (page::CHartItem* item : std::initializer_list<page::CHartItem*>{
             &TempPoints, &PressurePoints, &LinePoints, &UserPoints, &SmallSignalCode, &SmallSignalValue,
             &Amplification, &ExcitationMode, &ExcitationCode, &WorkType, &FlowUnit, &TemperatureMode, &PressureMode})
        Register(*item);
    // Spans give the three arrays one type, so a single loop can take them whatever their lengths.
    for (const std::span<Row> rows : {std::span<Row>(Line), std::span<Row>(User), std::span<Row>(CompTemperature)})
        for (Row& r : rows) {
            Register(r.a);
            Register(r.b);
        }
    Register(CompPressure);
    for (auto& row : CompCell) Register(row);
    InstallDecoders();
}

// Throws std::out_of_range when this firmware keeps no floats for the selector. Float(46, 9) gives
// slot 1. A slot whose offset is not listed for the selector exists but is filled by no decoder.
page::CHartItem& MultivarData::Float(std::uint8_t selector, int at) {
    return floats_.at(selector)[static_cast<std::size_t>(multivar_data::FloatSlot(at))];
}
// The selector is checked by at(), the offset is not, so callers must keep it between 0 and 10.
page::CHartEnumItem& MultivarData::Byte(std::uint8_t selector, int at) {
    return bytes_.at(selector)[static_cast<std::size_t>(at)];
}
// Both the selector and the row are checked, and either one out of range throws.
Row& MultivarData::TableRow(std::uint8_t selector, std::size_t row) { return rows_.at(selector).at(row); }


// Installs the shared decoders and those of the 202 tables, then turns the selector list into a
// record layout for 204 whose fields point at this object's items.
void MultivarData::InstallDecoders() {
    page::SharedDecoderSet set;
    set.cmd128 = page::ConstructionLayout::Base;
    set.cmd162And163 = set.cmd164And165 = set.cmd202 = set.cmd253 = true;
    // Of the display record the report uses the two lines' variables.
    set.notUsed = NotUsedFields({page::ElementField<&MultivarData::DisplayLines, 2>,
                                 page::ElementField<&MultivarData::DisplayLines, 3>});
    page::InstallSharedDecoders(*this, set);
    InstallConfigTables(*this, multivar_data::Tables(*this), true);

    using multivar_data::Record;
    page::records::RecordLayout layout;
    for (const auto& spec : multivar_data::Selectors()) {
        // Without this skip, the accessors below would throw for selectors the constructor created
        // no storage for.
        if (!spec.second && firmware == Firmware::Second) continue;
        for (const int at : spec.floatsAt)
            layout.fields.push_back({spec.selector, Record(at), page::records::FieldKind::Float, &Float(spec.selector, at)});
        for (const int at : spec.bytesAt)
            layout.fields.push_back({spec.selector, Record(at), page::records::FieldKind::Byte, &Byte(spec.selector, at)});
        if (spec.rows != 0) {
            // A table becomes two row fields, one for the values at byte 4 and one for those at
            // byte 9, with one target per row in row order. Selector 6, with five rows, gives two
            // fields of five pointers.
            page::records::RowField a{spec.selector, Record(4), {}}, b{spec.selector, Record(9), {}};
            for (Row& r : rows_.at(spec.selector)) {
                a.items.push_back(&r.a);
                b.items.push_back(&r.b);
            }
            layout.rows.push_back(std::move(a));
            layout.rows.push_back(std::move(b));
        }
    }
    // WorkType and FlowUnit are second targets for bytes the list above already binds. Display
    // reads WorkType, while the report reads the same byte through Byte(31, 1).
    layout.fields.push_back({31, Record(1), page::records::FieldKind::Byte, &WorkType});
    layout.fields.push_back({34, Record(1), page::records::FieldKind::Byte, &FlowUnit});
    // One byte feeds two items. MultiParameter compares TemperatureMode with 0x01 and PressureMode
    // with 0x10, so a change in how either nibble is stored must be matched there.
    layout.fields.push_back({34, Record(3), page::records::FieldKind::LowNibble, &TemperatureMode});
    layout.fields.push_back({34, Record(3), page::records::FieldKind::HighNibble, &PressureMode});
    page::records::InstallRecordDecoders(*this, std::move(layout));
}

namespace multivar_data {

// Reads the trim flags and point counts for the trim texts, and the work type because Display
// chooses the unit list by it.
std::vector<ReadRow> Rows(page::CDeviceData& table) {
    auto& d = static_cast<MultivarData&>(table);
    std::vector<ReadRow> rows = IdentityRows(d);
    rows.insert(rows.end(), {
        {202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
        {202, ConfigRead(1), {&d.TempPoints, &d.PressurePoints}},
        {202, ConfigRead(2), {&d.LinePoints}},
        {202, ConfigRead(3), {&d.UserPoints}},
        // Selector 31 of 204 with the bytes of a table read, its index 4.
        {204, ConfigRead(31).Byte(3, 4), {&d.WorkType}},
    });
    return rows;
}

// The unit tables are set before the texts are made, so that the texts come from the list that
// fits the current work type.
DisplayTexts Display(page::CDeviceData& table, const DisplayContext& ctx, bool revisionRows) {
    auto& d = static_cast<MultivarData&>(table);
    const int workType = d.WorkType.GetInteger();
    // Work types 0 and 3 use the list of their own number and any other code uses list 1; work
    // type 2, for example, gets list 1.
    const page::CodeTextTable units = page::ListByPvKind(workType == 0 ? 0 : workType == 3 ? 3 : 1);
    d.FlowUnit.SetTable(page::ListByPvKind(0));
    d.SensorLimitUnit.SetTable(units);
    d.RangeUnit.SetTable(units);
    DisplayTexts texts = IdentityAndRangeTexts(d, ctx, revisionRows);
    const DisplayTexts trims =
        TrimStateTexts({&d.ConfigFlags[0], &d.LinePoints, &d.TempPoints, &d.PressurePoints, &d.UserPoints}, ctx);
    texts.insert(texts.end(), trims.begin(), trims.end());
    return texts;
}

}  // namespace multivar_data

// The lambda runs once, on the first call. The two revision labels in the layout go with the true
// passed to Display, so change them together.
const Deliverable& ReviewPage02() {
    static const Deliverable d = [] {
        Deliverable v;
        v.pageId = "ReviewPage02";
        v.layout = {470,
                    {21023, 21024, kLabelEmbeddedRevision, kLabelSoftwareRevision, 21027, 21025, 21026, 21028, 21029,
                     21030, 21031, 21032, 21033, 21034, 21035, 21036, 21037, 21038, 21039, 21040, 21041, 21042},
                    402, 448, 354, 444};
        v.rows = multivar_data::Rows;
        v.display = [](page::CDeviceData& t, const DisplayContext& c) { return multivar_data::Display(t, c, true); };
        v.report = &Report(Firmware::First);
        return v;
    }();
    return d;
}

// Differs from ReviewPage02 in having no revision labels, hence the false passed to Display, and
// in taking the report of the second firmware.
const Deliverable& ReviewPage03() {
    static const Deliverable d = [] {
        Deliverable v;
        v.pageId = "ReviewPage03";
        v.layout = {440,
                    {21023, 21024, 21025, 21026, 21027, 21028, 21029, 21030, 21031, 21032, 21033, 21034, 21035, 21036,
                     21037, 21038, 21039, 21040, 21041, 21042},
                    376, 420, 378, 414};
        v.rows = multivar_data::Rows;
        v.display = [](page::CDeviceData& t, const DisplayContext& c) { return multivar_data::Display(t, c, false); };
        v.report = &Report(Firmware::Second);
        return v;
    }();
    return d;
}

}  // namespace review::multivar
