// MonitorPage09: the base monitor page (pressure, level or temperature PV;
// the sensor type, when reported, in place of the temperature).  Posted
// design: the dialog shows each cycle and stages the trend pair.
#include "common/unit_table.h"
#include "monitor/layout.h"
#include "monitor/pages.h"

namespace monitor {

namespace {

// The variant is built once, on the first call, and lives until the program ends. Page09 puts its
// address into the PageSpec, so a local or temporary variant would leave that pointer dangling.
const Variant& Variant09() {
    static const Variant v = [] {
        Variant v{};
        v.name = v.pageId = "MonitorPage09";
        v.design = Design::Posted;
        v.entry = {.progressRange = 4, .handshake = true, .command15 = true, .sensorType = true,
                   .variables = EntryRead::Variables::Always};
        v.decodedCodes = {0, 1, 2, 3, 4, 5};
        v.units = {{{-1, kPv}, PvUnitTable()},
                   {{kTemperature, kSensor, 5}, page::UnitTable(page::UnitTableForm::WithoutMicroseconds)}};
        v.decoders.cmd253 = true;
        v.decodesSensorType = true;
        v.requestA = {0, 1, 2, 3};
        // Only code 4 is new here; 0, 1 and 2 repeat requestA and fill the four slots.
        v.requestB = {4, 0, 1, 2};
        v.postsRepeatedFailures = false;
        v.pacesAfterFailure = true;
        v.sleepAfterCycleMs = 1;
        v.blankAtStart = {24007, 24008, 24009, 24010, 24020};
        // These eight value controls are also the ones in blankOnFailure and blankAfterEntry, in
        // another order. A field added here needs its id in both lists, or its old value stays on
        // screen after a failure.
        v.onSuccess = {{24008, Source::Value, kLoopCurrent},
                       {24007, Source::Value, kPv},
                       {24009, Source::Value, kPercent},
                       {24020, Source::Value, kSensor},
                       {24010, Source::SensorTypeOrTemperature, 0, 2},
                       {24023, Source::Damping},
                       {24026, Source::Lower, 0, -1},
                       {24029, Source::Upper, 0, -1}};
        v.blankOnFailure = {24007, 24008, 24009, 24020, 24023, 24026, 24029, 24010};
        v.rangeUnitControls = {24011, 24027, 24030};
        v.sensorUnitControls = {24021};
        v.blankAfterEntry = {24023, 24026, 24029, 24007, 24008, 24009, 24020, 24010};
        // Label 24019 and unit 24014 belong to the same layout cell as value 24010, so the caption
        // and unit can change along with the SensorTypeOrTemperature field.
        v.sensorTypeLabel = 24019;
        v.sensorTypeUnit = 24014;
        return v;
    }();
    return v;
}

// A cell lists its label, value and unit ids in that order, and Variant09 relies on these ids.
// Rows are 33 apart (239, 272, 305, 338).
Layout Layout09() {
    Layout l{};
    l.width = 566;
    l.height = 392;
    l.left = {42, 118, 209};
    l.right = {282, 358, 448, 67, 82, 40};
    l.rows = {
        {239, Cell{24015, 24007, 24011, "主变量:"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {272, Cell{24025, 24026, 24027, "量程下限:"}, Cell{24017, 24009, 24013, "百分比:", "%"}},
        {305, Cell{24028, 24029, 24030, "量程上限:"}, Cell{24018, 24020, 24021, "传感器:"}},
        {338, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24019, 24010, 24014, "温度:", "degC"}},
    };
    l.note = 3016, l.noteX = 0, l.noteY = 372, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 366, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

}  // namespace

const PageSpec& Page09() {
    static const PageSpec spec = [] {
        const Layout l = Layout09();
        // One Layout feeds the dialog, the controls and the labels, so their ids agree. The
        // literals 3016 and 3015 must equal its note and reEnter.
        PageSpec s{&Variant09(), MakeDialog(l), {}, false, "Note", 3016, 3015, PageControls(l), Labels(l)};
        s.texts = {{24015, "pv"},      {24025, "pv_lrv"},  {24028, "pv_urv"}, {24022, "pv_damp"},
                   {24016, "current"}, {24017, "percent"}, {24018, "sensor"}, {24019, "temperature"},
                   {3016, "enter_failed", false}, {3015, "resend", false}};
        return s;
    }();
    return spec;
}

}  // namespace monitor
