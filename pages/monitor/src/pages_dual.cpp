// MonitorPage06 and MonitorPage07 (dual output, direct design, three
// requests a cycle) and MonitorPage01 (the 73K5 family: the quantities of 06
// in the posted design, retries left alone).
#include "common/unit_table.h"
#include "monitor/layout.h"
#include "monitor/pages.h"

namespace monitor {

namespace {

// The twelve ids are the label, value and unit controls of the last two rows in Layout06.
// Variant06 reads this vector on the first Page06 call, so that call must come after this file's
// namespace-scope objects have been constructed.
const std::vector<int> kSecondFloat06{24032, 24033, 24034, 24035, 24036, 24037,
                                      24038, 24039, 24040, 24041, 24042, 24043};

// Code 9 shares the PV's level table and code 11 the sensor's table. Codes 7 and 8 have no
// binding, since their cells carry fixed mA and % captions in the layouts.
std::vector<UnitBinding> LevelUnits() {
    return {{{-1, kPv, 9}, LevelUnitTable()},
            {{kSensor, 11}, page::UnitTable(page::UnitTableForm::WithoutMicroseconds)}};
}

// The quantities 06 and 01 share: codes, units and requests.
void LevelQuantities(Variant& v) {
    // The list is exactly the union of the three requests below. A code added to a request belongs
    // here too, and in LevelUnits if its unit varies.
    v.decodedCodes = {0, 1, 2, 4, 7, 8, 9, 11, 64};
    v.units = LevelUnits();
    v.decodesLevelFlags = true;
    v.requestA = {0, 1, 2, 4};
    v.requestB = {64, 7, 8, 9};
    // Codes 7, 8 and 9 already come with requestB, so 11 is the only one that depends on this
    // request. It goes out only when a second float is reported.
    v.requestC = {7, 8, 9, 11};
    v.sendsC = RequestC::WhenSecondFloat;
}

Variant Variant06() {
    Variant v{};
    v.name = "MonitorPage06";
    v.pageId = "MonitorPage09";  // the base page's name, as the instruments' pages have always shown
    v.design = Design::Direct;
    v.entry = {.progressRange = 3, .command15 = true, .variables = EntryRead::Variables::Always, .levelFlags = true};
    LevelQuantities(v);
    // Set after LevelQuantities, and for this page alone: Variant01 shares the same requests but
    // keeps the default. Code 11, shown in 24042 and 24043, is the only quantity that requestC
    // adds.
    v.cFailureFailsCycle = false;
    // The same twelve value controls appear in blankAtStart, blankOnFailure and blankAfterEntry,
    // in different orders. Keep the three in step when a value is added. Unit controls such as
    // 24040 and 24043 are left out.
    v.blankAtStart = {24007, 24026, 24029, 24023, 24033, 24036, 24008, 24009, 24020, 24039, 24042, 24044};
    // Current and level are filled as soon as requestA is in, so they are not repeated in
    // onSuccess, which holds the fields for the end of the cycle.
    v.afterRequestA = {{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv}};
    v.onSuccess = {{24009, Source::Value, kPercent}, {24020, Source::Value, kSensor}, {24023, Source::Damping},
                   {24026, Source::Lower, 0, -1},    {24029, Source::Upper, 0, -1},
                   {24044, Source::Integer, kSignalStrength},
                   {24033, Source::Value, 7},        {24039, Source::Value, 9}, {24040, Source::Unit, 9},
                   {24036, Source::Value, 8},        {24042, Source::Value, 11}, {24043, Source::Unit, 11}};
    v.blankOnFailure = {24007, 24008, 24009, 24020, 24023, 24026, 24029, 24044, 24033, 24036, 24039, 24042};
    // 24040 is the unit of the second float's level (code 9). It joins the range units because
    // code 9 uses the same unit table as the PV.
    v.rangeUnitControls = {24011, 24027, 24030, 24040};
    v.sensorUnitControls = {24021};
    v.blankAfterEntry = {24023, 24026, 24029, 24007, 24008, 24009, 24020, 24044, 24033, 24036, 24039, 24042};
    v.secondFloatGroup = kSecondFloat06;
    return v;
}

// The four rows the level pages share: level | current, range | percent,
// range | sensor, damping | signal strength, `dy` apart.
std::vector<Row> LevelRows(int dy) {
    // The step is a parameter because both callers append two rows at fixed heights. A dy of 28
    // gives 236, 264, 292 and 320, and Layout06 goes on at 348; a dy of 27 gives 236, 263, 290 and
    // 317, and Layout01 goes on at 344.
    constexpr int y = 236;
    return {
        {y, Cell{24015, 24007, 24011, "液位值:"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {y + dy, Cell{24025, 24026, 24027, "量程下限:"}, Cell{24017, 24009, 24013, "百分比:", "%"}},
        {y + 2 * dy, Cell{24028, 24029, 24030, "量程上限:"}, Cell{24018, 24020, 24021, "传感器:"}},
        {y + 3 * dy, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24046, 24044, 0, "信号强度:"}},
    };
}

Layout Layout06() {
    Layout l{};
    l.width = 566;
    l.height = 476;
    l.left = {42, 118, 209};
    l.right = {282, 358, 448};
    l.rows = LevelRows(28);
    // These rows continue the 28 step of LevelRows (320, 348, 376) and must move with it. Their
    // cells end in a true flag that the shared rows lack, and their ids are those of
    // kSecondFloat06.
    l.rows.insert(l.rows.end(), {
        {348, Cell{24032, 24033, 24034, "第2浮子电流值:", "mA", false, true},
         Cell{24038, 24039, 24040, "第2浮子液位值:", "mm", false, true}},
        {376, Cell{24035, 24036, 24037, "第2浮子百分比:", "%", false, true},
         Cell{24041, 24042, 24043, "第2浮子传感器:", "", false, true}},
    });
    l.note = 3016, l.noteX = 0, l.noteY = 458, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 452, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

Variant Variant07() {
    Variant v{};
    v.name = "MonitorPage07";
    v.pageId = "MonitorPage09";
    v.design = Design::Direct;
    v.entry = {.progressRange = 2, .command15 = true, .variables = EntryRead::Variables::Always};
    // Exactly the codes that the three requests carry between them. Codes 12 and 14 are in both
    // requestB and requestC, so they are asked for twice a cycle; 9 and 10 come with requestC
    // alone, which is why it is sent every time.
    v.decodedCodes = {0, 1, 2, 3, 4, 8, 9, 10, 12, 14};
    // Codes 12 and 14 take their units from the PV's density table. Codes 8 and 9 have no binding
    // because Layout07 gives them fixed mA and % captions.
    v.units = {{{-1, kPv, 12, 14}, DensityUnitTable()},
               {{kTemperature, kSensor, 10}, page::UnitTable(page::UnitTableForm::WithoutMicroseconds)}};
    v.requestA = {0, 1, 2, 3};
    v.requestB = {4, 12, 14, 8};
    v.requestC = {9, 10, 12, 14};
    v.sendsC = RequestC::Always;
    v.blankAtStart = {24007, 24008, 24009, 24010, 24020};
    v.afterRequestA = {{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv}};
    // Control ids change their role between pages. 24033 is the unit of code 12 here but the value
    // of code 7 in Variant06, and 24032 is a value here but a label there, so field lists cannot
    // be copied from one page to another.
    v.onSuccess = {{24009, Source::Value, kPercent},        {24020, Source::Value, kSensor},
                   {24010, Source::Value, kTemperature, 2}, {24023, Source::Damping},
                   {24026, Source::Lower, 0, -1},           {24029, Source::Upper, 0, -1},
                   {24038, Source::Value, 8},               {24041, Source::Value, 9},
                   {24032, Source::Value, 12, 4},           {24033, Source::Unit, 12},
                   {24035, Source::Value, 14, 2},           {24036, Source::Unit, 14}};
    // The twelve value controls here are the same set as in blankAfterEntry and in the 16-high
    // font list in Page07. blankAtStart covers only five of them.
    v.blankOnFailure = {24007, 24008, 24009, 24026, 24029, 24023, 24010, 24038, 24041, 24032, 24035, 24020};
    v.rangeUnitControls = {24011, 24027, 24030};
    v.sensorUnitControls = {24021};
    v.blankAfterEntry = {24023, 24026, 24029, 24007, 24008, 24009, 24020, 24010, 24038, 24041, 24032, 24035};
    return v;
}

Layout Layout07() {
    Layout l{};
    l.width = 566;
    l.height = 482;
    l.left = {42, 118, 209};
    l.right = {278, 353, 444};
    // The row heights are uneven (steps of 25, 24, 22, 24 and 25), so they are listed and not
    // computed. In the right column the label often has the highest id, as in 24040, 24038, 24039:
    // the position in the cell gives the role, not the number.
    l.rows = {
        {239, Cell{24015, 24007, 24011, "主变量:"}, Cell{24019, 24010, 24014, "温度值:", "degC"}},
        {264, Cell{24016, 24008, 24012, "电流:", "mA"}, Cell{24040, 24038, 24039, "温度电流值:", "mA"}},
        {288, Cell{24017, 24009, 24013, "百分比:", "%"}, Cell{24043, 24041, 24042, "温度百分比:", "%"}},
        {310, Cell{24025, 24026, 24027, "量程下限:"}, Cell{24034, 24032, 24033, "密度值:", "g/cm3"}},
        {334, Cell{24028, 24029, 24030, "量程上限:"}, Cell{24037, 24035, 24036, "浓度值:"}},
        {359, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24018, 24020, 24021, "传感器:", "Hz"}},
    };
    l.note = 3016, l.noteX = 0, l.noteY = 457, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 451, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

Variant Variant01() {
    Variant v{};
    v.name = v.pageId = "MonitorPage01";
    v.design = Design::Posted;
    v.entry = {.progressRange = 3, .command15 = true, .variables = EntryRead::Variables::Always, .levelFlags = true};
    // Fills in the codes, units and requests shared with Variant06. What follows differs mainly in
    // the control ids, as this page shows codes 7 and 8 in 24047 and 24050 instead of 24033 and
    // 24036.
    LevelQuantities(v);
    v.pacesAfterFailure = true;
    v.setsRetries = false;
    v.blankAtStart = {24007, 24026, 24029, 24023, 24008, 24009, 24020, 24039, 24042, 24044};
    // Everything is shown from this one list, current and level included; unlike Variant06, this
    // page leaves afterRequestA empty.
    v.onSuccess = {{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv},
                   {24009, Source::Value, kPercent},     {24020, Source::Value, kSensor},
                   {24023, Source::Damping},             {24026, Source::Lower, 0, -1},
                   {24029, Source::Upper, 0, -1},        {24044, Source::Integer, kSignalStrength},
                   {24039, Source::Value, 9},            {24040, Source::Unit, 9},
                   {24042, Source::Value, 11},           {24043, Source::Unit, 11},
                   {24047, Source::Value, 7},            {24050, Source::Value, 8}};
    v.blankOnFailure = {24007, 24008, 24009, 24020, 24023, 24026, 24029, 24044, 24039, 24042, 24050, 24047};
    // Same twelve controls as blankOnFailure, so a new value field needs its id in both. This page
    // fills blankOnLeave where Variant06 fills blankAfterEntry.
    v.blankOnLeave = {24007, 24023, 24026, 24029, 24008, 24009, 24020, 24044, 24039, 24047, 24050, 24042};
    v.rangeUnitControls = {24011, 24027, 24030, 24040};
    v.sensorUnitControls = {24021};
    v.levelLabel = 24015;
    // The ids have gaps on purpose: 24044 and 24046 are the value and label of the signal
    // strength, which LevelRows places among the shared rows. Replacing the list with a range from
    // 24038 to 24051 would pull them into the second float's group.
    v.secondFloatGroup = {24038, 24039, 24040, 24041, 24042, 24043, 24045, 24047, 24048, 24049, 24050, 24051};
    return v;
}

Layout Layout01() {
    Layout l{};
    l.width = 566;
    l.height = 476;
    l.left = {20, 118, 209, 90};
    l.right = {266, 359, 449, 88};
    l.rows = LevelRows(27);
    // Continues the 27 step (317, 344, 371). The cells are arranged differently from Layout06:
    // level comes before current, and the percentage sits beside the sensor.
    l.rows.insert(l.rows.end(), {
        {344, Cell{24038, 24039, 24040, "第2浮子液位值:", "mm", false, true},
         Cell{24045, 24047, 24048, "第2浮子电流值:", "mA", false, true}},
        {371, Cell{24049, 24050, 24051, "第2浮子百分比:", "%", false, true},
         Cell{24041, 24042, 24043, "第2浮子传感器:", "", false, true}},
    });
    l.note = 3016, l.noteX = 0, l.noteY = 458, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 452, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

}  // namespace

// Both objects are static and built in this order: the spec is made from v, and a PageSpec refers
// to its variant by address, as Page09 shows. Later calls return the same spec.
const PageSpec& Page06() {
    static const Variant v = Variant06();
    static const PageSpec spec = MakeSpec(
        v, Layout06(),
        {{24015, "level"}, {24025, "pv_lrv"}, {24028, "pv_urv"}, {24022, "pv_damp"}, {24016, "current"},
         {24017, "percent"}, {24018, "sensor"}, {24046, "signal_strength"}, {24032, "2nd_current"},
         {24035, "2nd_percent"}, {24038, "2nd_level"}, {24041, "2nd_sensor"}, {3016, "enter_failed", false},
         {3015, "resend", false}});
    return spec;
}

const PageSpec& Page07() {
    static const Variant v = Variant07();
    // The temperature-output, density and concentration rows stay visible.
    static const PageSpec spec = [] {
        // The last argument holds the same twelve ids as kSecondFloat06, but here they belong to
        // rows that are always part of the page. Labels 24034, 24037, 24040 and 24043 have no text
        // key, so the layout's captions are all this page supplies for them.
        PageSpec s = MakeSpec(
            v, Layout07(),
            {{24015, "pv"}, {24025, "pv_lrv"}, {24028, "pv_urv"}, {24022, "pv_damp"}, {24016, "current"},
             {24017, "percent"}, {24018, "sensor"}, {24019, "temperature"}, {3016, "enter_failed", false},
             {3015, "resend", false}},
            {24032, 24033, 24034, 24035, 24036, 24037, 24038, 24039, 24040, 24041, 24042, 24043});
        // The language font, then the language's 16-high font on the twelve value fields.
        s.fonts = {{nullptr, -1, FW_NORMAL, {}},
                   {nullptr, 16, FW_NORMAL,
                    {24007, 24008, 24026, 24009, 24029, 24020, 24023, 24010, 24038, 24032, 24041, 24035}}};
        return s;
    }();
    return spec;
}

const PageSpec& Page01() {
    static const Variant v = Variant01();
    // The keys follow this page's own ids: "2nd_current" belongs to 24045 here and to 24032 on
    // Page06, "2nd_percent" to 24049 and 24035.
    static const PageSpec spec = MakeSpec(
        v, Layout01(),
        {{24015, "level"}, {24025, "pv_lrv"}, {24028, "pv_urv"}, {24022, "pv_damp"}, {24016, "current"},
         {24017, "percent"}, {24018, "sensor"}, {24046, "signal_strength"}, {24038, "2nd_level"},
         {24045, "2nd_current"}, {24041, "2nd_sensor"}, {24049, "2nd_percent"}, {3016, "enter_failed", false},
         {3015, "resend", false}});
    return spec;
}

}  // namespace monitor
