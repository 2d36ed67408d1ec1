// MonitorPage03 and MonitorPage04: the single-output monitor pages, one
// source.  Direct design; 04 shows fewer fields and reads the temperature
// without showing it.
#include "common/unit_table.h"
#include "monitor/layout.h"
#include "monitor/pages.h"

namespace monitor {

namespace {

// The flag must match the one given to SingleLayout and SingleSpec; otherwise the tables here name
// value controls that the page lacks, such as 24010.
Variant SingleOutput(bool withTemperature) {
    Variant v{};
    v.name = v.pageId = withTemperature ? "MonitorPage03" : "MonitorPage04";
    v.design = Design::Direct;
    // The entry's command 33 {4, 3, 1, 2} is sent only while units are unread, so a second entry
    // goes straight to polling until the data are invalidated.
    v.entry = {.progressRange = 2, .handshake = true, .command15 = true,
               .variables = EntryRead::Variables::WhenUnitsUnread};
    // A code missing here is dropped from a command 33 reply, so the list has to cover the entry
    // read and requests A and B.
    v.decodedCodes = {0, 1, 2, 3, 4};
    v.units = {{{-1, kPv}, PvUnitTableNoDegF()},
               {{kTemperature, kSensor}, page::UnitTable(page::UnitTableForm::WithoutMicroseconds)}};
    v.decoders.cmd253 = true;
    // With this a command 128 reply also updates the range unit: 237 at byte 13 of the record
    // becomes "MPa".
    v.decoders.cmd128 = page::ConstructionLayout::Base;
    v.rangeUnitControls = {24011, 24027, 24030};
    v.sensorUnitControls = {24021};
    if (withTemperature) {
        // Temperature (code 3) comes only with request A and the sensor value (code 4) only with
        // request B, so a full set of fields needs both replies.
        v.requestA = {0, 1, 2, 3};
        v.requestB = {4, 0, 1, 2};
        v.blankOnEnter = {24007, 24026, 24029, 24023, 24008, 24009, 24020, 24010};
        // PV and current appear once request A is in; if request B then fails, blankOnFailure
        // clears them too.
        v.afterRequestA = {{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv}};
        v.onSuccess = {{24009, Source::Value, kPercent},        {24020, Source::Value, kSensor},
                       {24010, Source::Value, kTemperature, 2}, {24023, Source::Damping},
                       {24026, Source::Lower, 0, -1},           {24029, Source::Upper, 0, -1}};
        v.blankOnFailure = {24008, 24007, 24009, 24020, 24010, 24023, 24026, 24029};
    } else {
        v.requestA = {0, 1, 2, 4};
        v.requestB = {0, 1, 2, 3};
        // A request B reply of 18 data bytes, three whole slots of 6, still makes a good cycle; 17
        // bytes cut into a shown slot and fail it.
        v.unshownCodes = {kTemperature};   // read in request B, not shown
        v.blankOnEnter = {24007, 24026, 24029, 24008, 24009, 24020};
        v.afterRequestA = {{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv},
                           {24009, Source::Value, kPercent},     {24020, Source::Value, kSensor}};
        // Request B does not carry code 4: the sensor value shown is request A's.
        v.onSuccess = {{24007, Source::Value, kPv},       {24008, Source::Value, kLoopCurrent},
                       {24009, Source::Value, kPercent},  {24020, Source::Value, kSensor},
                       {24026, Source::Lower, 0, -1},     {24029, Source::Upper, 0, -1}};
        v.blankOnFailure = {24008, 24007, 24009, 24020, 24026, 24029};
    }
    // Has to follow the branches, which fill blankOnEnter; copied earlier it would be empty.
    v.blankAtStart = v.blankOnEnter;
    return v;
}

Layout SingleLayout(bool withTemperature) {
    Layout l{};
    l.width = 566;
    l.height = 392;
    l.left = {36, withTemperature ? 117 : 118, 209};
    l.right = {withTemperature ? 286 : 288, 358, 450, 68, 82, 40};
    // MonitorPage03 fits four rows at 239, 270, 301 and 332, all above the button at 366;
    // MonitorPage04 has three at 240, 272 and 304.
    const int y0 = withTemperature ? 239 : 240;
    const int dy = withTemperature ? 31 : 32;
    l.rows = {
        {y0, Cell{24015, 24007, 24011, "主变量:", "kPa"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {y0 + dy, Cell{24025, 24026, 24027, "量程下限:", "kPa"}, Cell{24017, 24009, 24013, "百分比:", "%"}},
        {y0 + 2 * dy, Cell{24028, 24029, 24030, "量程上限:", "kPa"}, Cell{24018, 24020, 24021, "传感器:", "Spcl"}},
    };
    if (withTemperature)
        l.rows.push_back({y0 + 3 * dy, Cell{24032, 24023, 24024, "量程上限:", "s"},
                          Cell{24019, 24010, 24014, "温度:", "degC"}});
    l.note = 15028, l.noteX = 0, l.noteY = 372, l.noteWidth = 318, l.noteHeight = 16;
    l.reEnter = 15027, l.reEnterX = 348, l.reEnterY = 366, l.reEnterWidth = 78, l.reEnterHeight = 24;
    return l;
}

PageSpec SingleSpec(const Variant& v, bool withTemperature) {
    std::vector<ControlText> texts{{24015, "pv"},      {24025, "pv_lrv"},  {24028, "pv_urv"},
                                   {24016, "current"}, {24017, "percent"}, {24018, "sensor"},
                                   {15028, "enter_failed", false}, {15027, "resend", false}};
    // These two labels exist only in the fourth row, which SingleLayout adds under the same flag.
    if (withTemperature) {
        texts.push_back({24032, "pv_damp"});
        texts.push_back({24019, "temperature"});
    }
    // The font lists assigned after this replace whatever MakeSpec set and name controls by id, so
    // a control added to the layout needs an entry there too.
    PageSpec s = MakeSpec(v, SingleLayout(withTemperature), texts);
    // Their own SimSun fonts: labels 14 high, values 16 high at weight 500
    // (MonitorPage03 gives its two range labels the value font as well).
    if (withTemperature)
        s.fonts = {{kPageFace, 14, FW_NORMAL, {24006, 24011, 24012, 24013, 24014, 24021, 24027, 24030, 24015, 24016,
                                               24024, 24017, 24018, 24019, 24032, 15028, 15027}},
                   {kPageFace, 16, kValueWeight, {24007, 24008, 24009, 24010, 24020, 24023, 24025, 24026, 24028, 24029}}};
    else
        s.fonts = {{kPageFace, 14, FW_NORMAL, {24006, 24011, 24012, 24013, 24021, 24027, 24030, 24015, 24016, 24025,
                                               24028, 24017, 24018, 15028, 15027}},
                   {kPageFace, 16, kValueWeight, {24007, 24008, 24009, 24020, 24026, 24029}}};
    return s;
}

}  // namespace

const PageSpec& Page03() {
    // The spec gives access to its Variant through a pointer, so v is static as well and is built
    // before the spec.
    static const Variant v = SingleOutput(true);
    static const PageSpec spec = SingleSpec(v, true);
    return spec;
}

const PageSpec& Page04() {
    static const Variant v = SingleOutput(false);
    static const PageSpec spec = SingleSpec(v, false);
    return spec;
}

}  // namespace monitor
