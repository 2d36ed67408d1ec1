// The flow monitor pages: MonitorPage02 and 05 (multi-parameter flow, two
// chosen variables; 05 posted and with the dryness), MonitorPage11 (total
// flow) and MonitorPage08 and 10 (flow-sensor diagnostics, Chinese only).
#include "common/unit_table.h"
#include "monitor/layout.h"
#include "monitor/pages.h"

#include <string_view>

namespace monitor {

namespace {

// --- MonitorPage02 and 05 ----------------------------------------------------

Variant MultiParameter(bool posted) {
    // One builder serves both pages. The flag selects the name, the design, the extra code 13 with
    // its chooser row, the list that gets the first two fields, and the blanking lists.
    Variant v{};
    v.name = v.pageId = posted ? "MonitorPage05" : "MonitorPage02";
    v.design = posted ? Design::Posted : Design::Direct;
    v.entry = {.progressRange = 2, .handshake = true, .command15 = true, .variables = EntryRead::Variables::Never};
    v.decodedCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int> unitCodes{3, 4, 5, 6, 7, 8, 9, 10};
    if (posted) {
        // Code 13 has to be in both lists before v.units is built from unitCodes below; added
        // later, it would have no unit table.
        v.decodedCodes.push_back(13);
        unitCodes.push_back(13);
    }
    v.units = {{{-1, kPv}, FlowPvUnitTable()}, {unitCodes, page::UnitTable(page::UnitTableForm::WithNormalVolume)}};
    v.decoders.cmd253 = true;
    v.requestA = {0, 1, 2, 0};
    // The last two slots stand for whatever the choosers have selected. Codes 3 to 8, and 13 when
    // posted, reach a request only this way, so a code missing from the chooser rows is not asked
    // for.
    v.requestB = {9, 10, kChosen1, kChosen2};
    // A chooser names its combo, value and unit controls, then its rows, then the row selected
    // first. The three ids must match the cells in MultiParameterLayout, here 24033, 24020 and
    // 24021.
    v.choosers = {{24033, 24020, 24021, {{5, "forward_total", -1}, {6, "reverse_total", -1},
                                         {7, "differential_total", -1}}, 0},
                  {24034, 24010, 24014, {{8, "dp_value", -1}, {4, "dp_snsr", -1}, {3, "dp_temp", -1}}, 0}};
    // Appended at the end, so the existing rows keep their indices and initial row 0 is still
    // "dp_value". It relies on the second chooser having been set just above.
    if (posted) v.choosers[1].rows.push_back({13, "dryness", 3});
    v.blankAtStart = {24007, 24008, 24009, 24010, 24020};
    // The twelve fields common to both designs are written once, so the two pages cannot drift
    // apart. The index in ChosenUnit and ChosenValue is the position in v.choosers: 0 for 24021
    // and 24020, 1 for 24014 and 24010.
    const std::vector<Field> rest{{24009, Source::Value, kPercent}, {24023, Source::Damping},
                                  {24026, Source::Lower, 0, -1},    {24029, Source::Upper, 0, -1},
                                  {24035, Source::Unit, 9},         {24032, Source::Value, 9, -1},
                                  {24037, Source::Unit, 10},        {24036, Source::Value, 10, 2},
                                  {24021, Source::ChosenUnit, 0},   {24020, Source::ChosenValue, 0},
                                  {24014, Source::ChosenUnit, 1},   {24010, Source::ChosenValue, 1}};
    const std::vector<Field> firstTwo{{24008, Source::Value, kLoopCurrent}, {24007, Source::Value, kPv}};
    // The posted page shows all fourteen fields at the end of the cycle, current and PV first. The
    // direct page shows those two after requestA and the other twelve on success.
    if (posted) {
        v.onSuccess = firstTwo;
        v.onSuccess.insert(v.onSuccess.end(), rest.begin(), rest.end());
        v.blankOnFailure = {24007, 24009, 24026, 24029, 24023, 24008, 24032, 24036, 24020, 24010};
        v.blankOnLeave = v.blankOnFailure;
    } else {
        v.afterRequestA = firstTwo;
        v.onSuccess = rest;
        v.blankOnFailure = {24007, 24008, 24009, 24010, 24020, 24023, 24026, 24029};
    }
    v.rangeUnitControls = {24011, 24027, 24030};
    v.blankAfterEntry = {24023, 24026, 24029, 24007, 24008, 24009, 24020, 24010};
    return v;
}

Layout MultiParameterLayout() {
    Layout l{};
    l.width = 566;
    l.height = 428;
    l.left = {42, 118, 209};
    l.right = {281, 358, 448};
    // In the last two rows the label position holds a chooser's combo, 24033 or 24034. Their
    // captions are empty and the final flag is set, because the combo's rows name the quantity.
    // Rows are 32 apart.
    l.rows = {
        {239, Cell{24015, 24007, 24011, "主变量:"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {271, Cell{24017, 24009, 24013, "百分比:", "%"}, Cell{24018, 24032, 24035, "介质压力:", "kPa"}},
        {303, Cell{24025, 24026, 24027, "量程下限:"}, Cell{24019, 24036, 24037, "介质温度:", "degC"}},
        {335, Cell{24028, 24029, 24030, "量程上限:"}, Cell{24033, 24020, 24021, "", "", true}},
        {367, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24034, 24010, 24014, "", "", true}},
    };
    l.note = 3016, l.noteX = 0, l.noteY = 404, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 398, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

std::vector<ControlText> MultiParameterTexts() {
    // Combos 24033 and 24034 have no entry, since their wording comes from the text keys in the
    // chooser rows. That also lets both pages share this list although only one offers the
    // dryness.
    return {{24015, "pv"},          {24016, "current"}, {24017, "percent"}, {24018, "medium_press"},
            {24025, "pv_lrv"},      {24019, "medium_temp"}, {24028, "pv_urv"}, {24022, "pv_damp"},
            {3016, "enter_failed", false}, {3015, "resend", false}};
}

// --- MonitorPage11 ------------------------------------------------------------

Variant TotalFlow() {
    Variant v{};
    v.name = v.pageId = "MonitorPage11";
    v.design = Design::Direct;
    v.entry = {.progressRange = 1, .command15 = true, .variables = EntryRead::Variables::Never};
    v.entryBox = EntryFailureBox::Chinese;
    v.decodedCodes = {0, 1, 2, 4, 5, 6, 7};
    v.units = {{{-1, kPv}, TotalFlowRateUnitTable()},
               {{5}, TotalFlowQuantityUnitTable()},
               {{kSensor, 6, 7}, page::UnitTable()}};
    v.requestA = {0, 1, 2, 4};
    // The second 7 only fills the fourth slot.
    v.requestB = {5, 6, 7, 7};
    // Both codes are requested and decoded, yet no field below names them.
    v.unshownCodes = {6, 7};
    // blankOnEnter, blankAtStart and blankOnFailure hold the same eight value controls in
    // different orders, so a new value field goes into all three.
    v.blankOnEnter = {24007, 24026, 24029, 24023, 24008, 24009, 24020, 24010};
    v.blankAtStart = {24007, 24008, 24009, 24010, 24020, 24023, 24026, 24029};
    // The PV's unit is written to all three range unit controls ahead of the PV itself, so the
    // number does not appear next to an old unit.
    v.afterRequestA = {{24008, Source::Value, kLoopCurrent}, {24011, Source::Unit, kPv}, {24027, Source::Unit, kPv},
                       {24030, Source::Unit, kPv},           {24007, Source::Value, kPv}};
    v.onSuccess = {{24009, Source::Value, kPercent}, {24020, Source::Value, kSensor}, {24021, Source::Unit, kSensor},
                   {24023, Source::Damping},         {24026, Source::Lower, 0, -1},   {24029, Source::Upper, 0, -1},
                   {24010, Source::Value, 5},        {24014, Source::Unit, 5}};
    v.blankOnFailure = {24008, 24007, 24009, 24020, 24010, 24023, 24026, 24029};
    v.rangeUnitControls = {24011, 24027, 24030};
    return v;
}

Layout TotalFlowLayout() {
    Layout l{};
    l.width = 566;
    l.height = 386;
    l.left = {32, 102, 190, 68, 82, 94};
    l.right = {290, 361, 449, 68, 82, 54};
    l.rows = {
        {232, Cell{24015, 24007, 24011, "主变量:", "kPa"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {260, Cell{24025, 24026, 24027, "量程下限:", "kPa"}, Cell{24017, 24009, 24013, "百分比:", "%"}},
        {290, Cell{24028, 24029, 24030, "量程上限:", "kPa"}, Cell{24018, 24020, 24021, "传感器:"}},
        {320, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24019, 24010, 24014, "累积流量:"}},
    };
    // The note and button ids differ from the other pages' 3016 and 3015. The text list in Page11
    // uses the same 15028 and 15027 and must change with them.
    l.note = 15028, l.noteX = 0, l.noteY = 359, l.noteWidth = 318, l.noteHeight = 16;
    l.reEnter = 15027, l.reEnterX = 348, l.reEnterY = 353, l.reEnterWidth = 78, l.reEnterHeight = 24;
    return l;
}

// --- MonitorPage08 and 10 -----------------------------------------------------

Chooser Diagnostics(int combo, int value, int unit, bool withDensityAndVelocity, int temperatureDecimals,
                    int initialRow) {
    // Temperature and pressure come first on both pages, so the initial rows 0 and 1 passed by
    // FlowSensor select codes 20 and 19 whether or not the optional rows are added.
    Chooser c{combo, value, unit, {{20, "温度:", temperatureDecimals}, {19, "压力:", 3}}, initialRow};
    // The optional rows shift those after them: code 10 is row 4 with them and row 2 without, so a
    // fixed index past 1 would mean different quantities on the two pages.
    if (withDensityAndVelocity) {
        c.rows.push_back({18, "密度:", 3});
        c.rows.push_back({25, "流速:", 3});
    }
    // These three rows end in false, unlike the ones above, and FlowSensor does not list 10, 6 or
    // 7 among its unitCodes.
    c.rows.push_back({10, "溢出次数:", 3, false});
    c.rows.push_back({6, "放大倍数:", 3, false});
    c.rows.push_back({7, "工作通道:", 3, false});
    return c;
}

Variant FlowSensor(bool full) {
    Variant v{};
    v.name = v.pageId = full ? "MonitorPage08" : "MonitorPage10";
    v.design = Design::Direct;
    v.entry = {.progressRange = 1, .command15 = true, .variables = EntryRead::Variables::Never};
    v.entryBox = EntryFailureBox::Chinese;
    v.decodedCodes = {0, 1, 2, 4, 5, 6, 7, 10, 19, 20};
    std::vector<int> unitCodes{kSensor, 19, 20};
    // Codes 18 and 25 need three things together: decoding, a unit table and the chooser rows that
    // Diagnostics adds for the same flag. With one of them missing, the row could be picked but
    // not shown properly.
    if (full) {
        v.decodedCodes.insert(v.decodedCodes.end(), {18, 25});
        unitCodes.insert(unitCodes.end(), {18, 25});
    }
    v.units = {{{-1, kPv}, FlowRateUnitTable()}, {{5}, TotalUnitTable()}, {unitCodes, page::UnitTable()}};
    v.requestA = {0, 1, 2, 5};
    v.requestB = {4, kChosen1, kChosen2, 0};
    v.sleepAfterCycleMs = 1;
    // The first chooser starts on temperature and the second on pressure, which matches the degC
    // and kPa captions in FlowSensorLayout. Changing an initial row means changing that caption
    // too. Temperature gets 3 in the first and 2 in the second.
    v.choosers = {Diagnostics(24038, 24035, 24036, full, 3, 0), Diagnostics(24039, 24032, 24033, full, 2, 1)};
    // One list serves both blanking cases. MonitorPage10 uses it only on failure and leaves
    // blankAtStart empty.
    const std::vector<int> values{24007, 24008, 24019, 24009, 24026, 24010, 24029, 24035, 24023, 24032};
    if (full) v.blankAtStart = values;
    // Some ids have other roles here than on the other flow pages: 24019 is the value of code 5
    // and 24020 its unit, while 24010 shows the sensor. The three range units use RangeUnit, not
    // the unit of a given code.
    v.onSuccess = {{24007, Source::Value, kPv},       {24011, Source::RangeUnit}, {24027, Source::RangeUnit},
                   {24030, Source::RangeUnit},        {24008, Source::Value, kLoopCurrent},
                   {24019, Source::Value, 5, -1},     {24020, Source::Unit, 5},   {24009, Source::Value, kPercent},
                   {24026, Source::Lower},            {24029, Source::Upper},     {24023, Source::Damping},
                   {24010, Source::Value, kSensor},   {24014, Source::Unit, kSensor},
                   {24035, Source::ChosenValue, 0},   {24036, Source::ChosenUnit, 0},
                   {24032, Source::ChosenValue, 1},   {24033, Source::ChosenUnit, 1}};
    v.blankOnFailure = values;
    v.rangeUnitControls = {24011, 24027, 24030};
    return v;
}

Layout FlowSensorLayout() {
    Layout l{};
    l.width = 566;
    l.height = 428;
    l.left = {35, 111, 202, 70, 86, 52};
    l.right = {334, 382, 473, 46, 86, 40};
    l.graphX = 30;
    l.graphWidth = 504;
    l.graphHeight = 174;
    l.rows = {
        {237, Cell{24015, 24007, 24011, "主变量:"}, Cell{24016, 24008, 24012, "电流:", "mA"}},
        {268, Cell{24021, 24019, 24020, "累积流量:"}, Cell{24017, 24009, 24013, "百分比:", "%"}},
        {299, Cell{24025, 24026, 24027, "量程下限:"}, Cell{24018, 24010, 24014, "传感器:", "Hz"}},
        {330, Cell{24028, 24029, 24030, "量程上限:"}, Cell{24038, 24035, 24036, "", "degC", true}},
        {361, Cell{24022, 24023, 24024, "阻尼:", "s"}, Cell{24039, 24032, 24033, "", "kPa", true}},
    };
    l.note = 3016, l.noteX = 0, l.noteY = 404, l.noteWidth = 342, l.noteHeight = 18;
    l.reEnter = 3015, l.reEnterX = 378, l.reEnterY = 398, l.reEnterWidth = 72, l.reEnterHeight = 24;
    return l;
}

// The text list is empty because these pages keep the Chinese captions of the layout and the
// chooser rows.
PageSpec FlowSensorSpec(const Variant& v) {
    PageSpec s = MakeSpec(v, FlowSensorLayout(), {});
    s.ownTexts = true;
    s.pageIdCaption = "提示";
    // Chinese-only pages with their own SimSun fonts: 14 high everywhere,
    // MonitorPage08's value fields 16 high at weight 500.
    s.fonts = {{kPageFace, 14, FW_NORMAL, {}}};
    // Comparing through string_view tests the characters and not a pointer's address. The name
    // must stay equal to the one FlowSensor sets when full is true, or the value fields lose their
    // larger font.
    if (v.name == std::string_view("MonitorPage08"))
        s.fonts.push_back({kPageFace, 16, kValueWeight,
                           {24007, 24019, 24026, 24029, 24023, 24008, 24009, 24010, 24035, 24032}});
    return s;
}

}  // namespace

const PageSpec& Page02() {
    static const Variant v = MultiParameter(false);
    static const PageSpec spec = MakeSpec(v, MultiParameterLayout(), MultiParameterTexts());
    return spec;
}

const PageSpec& Page05() {
    static const Variant v = MultiParameter(true);
    static const PageSpec spec = MakeSpec(v, MultiParameterLayout(), MultiParameterTexts());
    return spec;
}

// The static variant is initialised before the spec made from it, and both last until the program
// ends, so callers may keep the returned reference.
const PageSpec& Page11() {
    static const Variant v = TotalFlow();
    static const PageSpec spec =
        MakeSpec(v, TotalFlowLayout(),
                 {{24015, "pv"}, {24025, "pv_lrv"}, {24028, "pv_urv"}, {24022, "pv_damp"}, {24016, "current"},
                  {24017, "percent"}, {24018, "sensor"}, {24019, "total_flow"}, {15028, "enter_failed", false},
                  {15027, "resend", false}});
    return spec;
}

const PageSpec& Page08() {
    static const Variant v = FlowSensor(true);
    static const PageSpec spec = FlowSensorSpec(v);
    return spec;
}

// Has its own static variant, separate from Page08's, so the two pages share builders but no
// state.
const PageSpec& Page10() {
    static const Variant v = FlowSensor(false);
    static const PageSpec spec = FlowSensorSpec(v);
    return spec;
}

}  // namespace monitor
