// The eight sensor manual configuration pages as data: their templates,
// states, tables, write sequences, pictures and texts.
#include "manualcfg/manualcfg_dlg.h"

#include "platform/text_key.h"

#include <algorithm>
#include <initializer_list>

namespace manualcfg {

using namespace sensorcfg;

namespace variants {

// ---- templates ------------------------------------------------------------

constexpr DWORD kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Builds a static text record. The style defaults to 0, so alignment such as SS_RIGHT or the
// CTL_HIDDEN flag has to be passed by the caller.
ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
// A group box belongs to the Windows button class, hence ControlKind::Button with BS_GROUPBOX. It
// gets no WS_TABSTOP, so the keyboard skips the frame.
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}
// A list starts out disabled unless the caller says otherwise: an argument for `more` replaces the
// default instead of adding to it. Passing 0, as Page01Template does for its rate and current
// lists, therefore gives a list that is enabled from the start. `cy` is the height with the list
// dropped down, as usual for combo boxes, which explains values like 176 beside an edit of 14.
ControlTemplate List(int id, int x, int y, int cx, int cy, DWORD more = WS_DISABLED) {
    return {id, ControlKind::ComboBox, x, y, cx, cy, kListStyle | more, ""};
}
// WS_TABSTOP is part of each button made here; `more` adds to it, for example CTL_HIDDEN for a
// button that must not be visible at first.
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD more = 0) {
    return {id, ControlKind::Button, x, y, cx, cy, WS_TABSTOP | more, text};
}

// The text quotes the caption of the re-enter button. That caption is written out again wherever a
// template adds the button, so a change to one has to be made in the others too.
constexpr const char* kEnterFailedText = "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.";

// Returns a fresh copy on each call, so a page can remove, move and restyle controls without
// touching its siblings. The pages are written as differences from this layout: changing a
// position, text or style here reaches each page that doesn't set that property itself.
DialogTemplate BaseTemplate() {
    DialogTemplate d;
    d.id = 2000;
    d.cx = 488;
    d.cy = 392;
    d.style = WS_CHILD;
    d.controls = SensorChoiceControls({kTitle, kTopLine, kWorkGroup, kTypeGroup, kDiagramGroup, kCaption, kPicture},
                                      "传感器手动配置");
    d.controls.insert(d.controls.end(), {
        Group(kParamGroup, 24, 238, 421, 84, "传感器手动配置参数:"),
        Label(kPresetLabel, 92, 255, 113, 14, "选择激励电流:", SS_RIGHT),
        List(kPresetList, 214, 255, 68, 176),
        Label(kCurrentLabel, 92, 277, 113, 13, "激励电流:", SS_RIGHT),
        {kCurrentEdit, ControlKind::Edit, 214, 276, 68, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, ""},
        Label(kUnitLabel, 290, 276, 20, 14, "mA"),
        Label(kGainLabel, 92, 298, 113, 13, "信号放大倍数:", SS_RIGHT),
        List(kGainList, 214, 298, 68, 135),
        Button(kReadButton, 129, 337, 58, 19, "读取"),
        Button(kWriteButton, 282, 337, 58, 19, "写入"),
        Button(kReEnterButton, 365, 366, 73, 24, "重新进入", CTL_HIDDEN),
        Label(kEnterNote, 0, 366, 348, 24, kEnterFailedText, CTL_HIDDEN),
    });
    return d;
}

// Drops each control whose id is listed; an id that isn't in the template has no effect. It works
// by id alone, so it has to run before a replacement control is added under the same id, or the
// replacement would go as well.
void Remove(DialogTemplate& d, std::initializer_list<int> ids) {
    std::erase_if(d.controls, [&](const ControlTemplate& c) { return std::find(ids.begin(), ids.end(), c.id) != ids.end(); });
}
// The id must be present, because the iterator found is dereferenced directly: edit a control
// before removing it, not after. The reference points into the vector, so don't keep it across a
// Remove or push_back.
ControlTemplate& At(DialogTemplate& d, int id) {
    return *std::find_if(d.controls.begin(), d.controls.end(), [id](const ControlTemplate& c) { return c.id == id; });
}
// Changes the geometry and nothing else; text, style and position in the control list stay as they
// were. Sizes are width and height here, whereas the Placement tables further down give right and
// bottom edges.
void Place(DialogTemplate& d, int id, int x, int y, int cx, int cy) {
    ControlTemplate& c = At(d, id);
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
}
// The sensor-type radios at `x`, one below the other.
void TypeRadios(DialogTemplate& d, int x, std::initializer_list<std::pair<int, int>> idAndY, int cx, int cy) {
    // Goes through Place, so each id in the list must still exist. That is why the lists after a
    // Remove name just the radios that are left.
    for (const auto& [id, y] : idAndY) Place(d, id, x, y, cx, cy);
}

// Four kinds: no ceramic sensor and no Pt1000.
DialogTemplate FourKindTemplate() {
    DialogTemplate d = BaseTemplate();
    // The two radios go first, then the remaining four are spread over the group, 30 units apart
    // from 102 to 192, which closes the gaps the removed ones leave.
    Remove(d, {kCeramicRadio, kPt1000Radio});
    TypeRadios(d, 43, {{kCurrentRadio, 102}, {kVoltageRadio, 132}, {kPt100Radio, 162}, {kResistanceRadio, 192}}, 101, 10);
    // The range in this text is part of the template and differs between pages: 50~14k here,
    // 150~10k on two pages built straight from the base, 50~10k on another.
    At(d, kResistanceRadio).text = "50~14k ohm";
    return d;
}

// The template is built on the first call and kept until the program ends, so the returned
// reference can be held. Variants take the address of this function, not its result, so creating a
// variant doesn't yet build its template. The other page functions work the same way.
const DialogTemplate& Page02Template() {
    static const DialogTemplate t = BaseTemplate();
    return t;
}

// Widens the value column from 68 to 75 units. The column now ends at 214 + 75 = 289, so the unit
// label moves from 290 to 294 to keep a gap.
const DialogTemplate& Page05Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKindTemplate();
        Place(d, kPresetList, 214, 255, 75, 176);
        Place(d, kCurrentEdit, 214, 276, 75, 14);
        Place(d, kGainList, 214, 298, 75, 135);
        Place(d, kUnitLabel, 294, 276, 23, 14);
        return d;
    }();
    return t;
}

// The current edit with its label and unit is gone, since ComputedGainVariant takes the current
// from the preset list (CurrentInput::List). The two rows left are spread over the height of the
// former three.
const DialogTemplate& Page08Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKindTemplate();
        Remove(d, {kCurrentLabel, kCurrentEdit, kUnitLabel});
        Place(d, kPresetLabel, 92, 259, 113, 14);
        Place(d, kPresetList, 214, 260, 86, 176);
        Place(d, kGainLabel, 92, 292, 113, 13);
        Place(d, kGainList, 214, 292, 86, 135);
        return d;
    }();
    return t;
}

const DialogTemplate& Page01Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = BaseTemplate();
        d.cy = 398;
        // kPresetLabel is removed as a label here and comes back at the end of this function as a
        // combo box under the same id. Moving this call below those push_back lines would delete
        // the new list too.
        Remove(d, {kPresetList, kPresetLabel, kCurrentEdit});
        Place(d, kTitle, 25, 10, 161, 12);
        Place(d, kWorkGroup, 25, 36, 425, 34);
        Place(d, kPressureRadio, 71, 51, 103, 9);
        Place(d, kTemperatureRadio, 208, 51, 92, 10);
        Place(d, kFlapRadio, 339, 51, 93, 10);
        Place(d, kTypeGroup, 25, 75, 129, 158);
        // The literal ids are the type radios in the same numbering that the State tables use,
        // 2003 to 2008 from constant current to magnetic flap.
        TypeRadios(d, 57, {{2003, 95}, {2004, 115}, {2005, 134}, {2006, 153}, {2007, 171}, {2008, 190}}, 93, 10);
        At(d, kResistanceRadio).text = "150~10k ohm";
        Place(d, kDiagramGroup, 160, 75, 290, 158);
        Place(d, kParamGroup, 25, 238, 425, 84);
        Place(d, kCurrentLabel, 102, 278, 90, 12);
        Place(d, kUnitLabel, 304, 278, 134, 12);
        Place(d, kGainLabel, 103, 301, 90, 12);
        Place(d, kGainList, 206, 301, 84, 135);
        // Assigning the plain list style drops the WS_DISABLED that the base template sets.
        // OutputRateVariant switches statesEnableRows off, so the lists of this page start enabled
        // instead of relying on the states for it.
        At(d, kGainList).style = kListStyle;
        Place(d, kReadButton, 132, 332, 58, 18);
        Place(d, kWriteButton, 266, 332, 58, 18);
        d.controls.push_back(Label(kRateLabel, 103, 255, 90, 12, "输出速率:", SS_RIGHT));
        d.controls.push_back(List(kRateList, 206, 255, 84, 135, 0));
        d.controls.push_back(Label(kRateNote, 304, 255, 142, 12, "高速: 更快的响应速度."));
        d.controls.push_back(List(kPresetLabel, 205, 278, 84, 135, 0));   // the excitation-current list
        return d;
    }();
    return t;
}

// Layout for a page that shows the excitation current but doesn't let the user enter it, so the
// preset list and its label are removed. It pairs with CurrentInput::ReadOnlyEdit in
// ShownCurrentVariant.
const DialogTemplate& Page03Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = BaseTemplate();
        Remove(d, {kPresetList, kPresetLabel});
        Place(d, kTitle, 25, 10, 161, 12);
        Place(d, kPressureRadio, 71, 51, 85, 9);
        Place(d, kTemperatureRadio, 208, 51, 92, 10);
        Place(d, kFlapRadio, 339, 51, 93, 10);
        TypeRadios(d, 54, {{2003, 99}, {2004, 120}, {2005, 141}, {2006, 162}, {2007, 183}, {2008, 204}}, 96, 10);
        At(d, kResistanceRadio).text = "150~10k ohm";
        Place(d, kCurrentLabel, 103, 262, 90, 14);
        Place(d, kCurrentEdit, 206, 262, 84, 14);
        // The style is replaced as a whole: WS_DISABLED and WS_TABSTOP go away, ES_READONLY comes
        // in. The text can still be selected, but typing is refused and the Tab key passes over
        // the field.
        At(d, kCurrentEdit).style = ES_AUTOHSCROLL | ES_READONLY;
        Place(d, kUnitLabel, 296, 262, 20, 14);
        Place(d, kGainLabel, 103, 288, 90, 13);
        Place(d, kGainList, 206, 288, 84, 135);
        // Enabled from the start for the same reason as on the output-rate page: statesEnableRows
        // is off for this variant.
        At(d, kGainList).style = kListStyle;
        Place(d, kReadButton, 129, 336, 58, 19);
        Place(d, kWriteButton, 282, 336, 58, 19);
        return d;
    }();
    return t;
}

const DialogTemplate& Page04Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = BaseTemplate();
        // The shared re-enter button and failure note are taken out because this page adds its own
        // pair at the end, under the ids 2031 and 2032. LowCurrentVariant has to name the same two
        // numbers.
        Remove(d, {kCeramicRadio, kPt1000Radio, kReEnterButton, kEnterNote});
        Place(d, kTitle, 25, 10, 221, 12);
        Place(d, kWorkGroup, 25, 36, 420, 34);
        Place(d, kPressureRadio, 68, 51, 79, 10);
        Place(d, kTemperatureRadio, 205, 51, 68, 10);
        Place(d, kFlapRadio, 336, 51, 93, 10);
        Place(d, kTypeGroup, 25, 73, 132, 155);
        TypeRadios(d, 67, {{2003, 101}, {2004, 128}, {2006, 155}, {2008, 182}}, 80, 10);
        At(d, kResistanceRadio).text = "50~10k ohm";
        Place(d, kDiagramGroup, 164, 73, 281, 155);
        Place(d, kCaption, 192, 84, 214, 11);
        Place(d, kPicture, 171, 99, 267, 123);
        Place(d, kParamGroup, 24, 234, 420, 89);
        Place(d, kPresetLabel, 66, 253, 143, 12);
        Place(d, kPresetList, 222, 253, 71, 176);
        Place(d, kCurrentLabel, 66, 276, 143, 14);
        Place(d, kCurrentEdit, 222, 276, 71, 14);
        Place(d, kUnitLabel, 299, 276, 139, 14);
        // The limits in this text are written by hand, while the variant takes its limits from
        // kLowCurrentMin and kLowCurrentMax. Keep them in step, together with the text that
        // kLowTexts assigns to the same label.
        At(d, kUnitLabel).text = "mA (范围: 0.091mA ~ 0.7mA)";
        Place(d, kGainLabel, 66, 300, 143, 13);
        Place(d, kGainList, 222, 300, 71, 135);
        Place(d, kReadButton, 132, 337, 58, 18);
        Place(d, kWriteButton, 266, 337, 58, 18);
        // An extra label beside the gain list for the measuring range, needed because the entries
        // of kLowCurrentGain carry no range of their own. LowCurrentVariant turns it on with
        // rangeLabel.
        d.controls.push_back(Label(kRangeLabel, 299, 299, 139, 14, "   (范围:)"));
        d.controls.push_back(Label(2032, 0, 372, 342, 18, kEnterFailedText, CTL_HIDDEN));
        d.controls.push_back(Button(2031, 378, 366, 72, 24, "重新进入", CTL_HIDDEN));
        return d;
    }();
    return t;
}

// Common layout of the two pages with fixed Chinese texts; `ceramic` decides whether there are six
// sensor types or five. The placement tables kCnFullRows, kCnGainRows and kCnRtdRows are measured
// against this layout, so moving a parameter row here calls for the same move there.
DialogTemplate ChineseTemplate(bool ceramic) {
    DialogTemplate d = BaseTemplate();
    Remove(d, {kReEnterButton, kEnterNote});
    Place(d, kTitle, 25, 10, 161, 12);
    Place(d, kWorkGroup, 25, 36, 420, 34);
    Place(d, kPressureRadio, 70, 51, 79, 10);
    Place(d, kTemperatureRadio, 207, 51, 68, 10);
    Place(d, kFlapRadio, 339, 51, 63, 10);
    Place(d, kTypeGroup, 25, 73, 132, 155);
    if (ceramic) {
        TypeRadios(d, 70, {{2003, 95}, {2004, 115}, {2005, 135}, {2006, 155}, {2007, 175}, {2008, 195}}, 80, 10);
    } else {
        // Without the ceramic radio the remaining five are set 23 units apart from 100 to 192,
        // instead of six at 20 apart from 95 to 195, so both versions fill about the same height.
        Remove(d, {kCeramicRadio});
        TypeRadios(d, 70, {{2003, 100}, {2004, 123}, {2006, 146}, {2007, 169}, {2008, 192}}, 80, 10);
    }
    Place(d, kDiagramGroup, 164, 73, 281, 155);
    Place(d, kCaption, 192, 84, 214, 11);
    Place(d, kPicture, 171, 99, 267, 123);
    Place(d, kParamGroup, 24, 232, 420, 91);
    Place(d, kPresetLabel, 119, 251, 90, 12);
    Place(d, kPresetList, 222, 251, 71, 176);
    Place(d, kCurrentLabel, 119, 274, 90, 14);
    Place(d, kCurrentEdit, 222, 274, 71, 14);
    Place(d, kUnitLabel, 297, 274, 20, 14);
    Place(d, kGainLabel, 119, 298, 90, 13);
    Place(d, kGainList, 222, 298, 71, 135);
    Place(d, kReadButton, 132, 335, 58, 18);
    Place(d, kWriteButton, 266, 335, 58, 18);
    // The note and button use ids of their own in place of the base pair removed above.
    // ChineseVariant passes these ids on as enterNote and reEnterButton.
    d.controls.push_back(Label(kCnEnterNote, 0, 363, 360, 18, kEnterFailedText, CTL_HIDDEN));
    d.controls.push_back(Button(kCnReEnterButton, 372, 357, 72, 25, "重新进入", CTL_HIDDEN));
    return d;
}
const DialogTemplate& Page06Template() {
    static const DialogTemplate t = ChineseTemplate(true);
    return t;
}
const DialogTemplate& Page07Template() {
    static const DialogTemplate t = ChineseTemplate(false);
    return t;
}

// ---- lists -----------------------------------------------------------------

constexpr CodeText kBasePresets[] = {{3, "0.1 mA"},  {7, "0.2 mA"},  {14, "0.4 mA"}, {21, "0.6 mA"},
                                     {29, "0.8 mA"}, {36, "1.0 mA"}, {43, "1.2 mA"}, {50, "1.4 mA"},
                                     {58, "1.6 mA"}, {65, "1.8 mA"}, {72, "2.0 mA"}};
// Runs parallel to kBasePresets: entry i is the current of preset i. Index 2, for instance, is
// code 14, the text "0.4 mA" and the value 0.4. Add, remove or reorder entries in both arrays
// together.
constexpr double kBaseMilliamps[] = {0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0};
// Codes on the fine scale, about 77 per mA where kBasePresets has about 36: 1.0 mA is code 77 here
// and code 36 there. A code therefore means nothing without its scale, and the presets must be
// used with the matching FineShown and FineCodeForCurrent.
constexpr CodeText kFinePresets[] = {{16, "0.2 mA"}, {31, "0.4 mA"},  {46, "0.6 mA"},  {62, "0.8 mA"},
                                     {77, "1.0 mA"}, {93, "1.2 mA"},  {108, "1.4 mA"}, {124, "1.6 mA"},
                                     {139, "1.8 mA"}, {154, "2.0 mA"}};
// Parallel to kFinePresets, ten entries each. There is no 0.1 mA on this scale's list, so the
// indexes don't line up with kBaseMilliamps.
constexpr double kFineMilliamps[] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0};
// The same scale of about 77 per mA as kFinePresets (0.6 mA is 46 in both), cut to 0.5 to 1.0 mA
// in finer steps. No milliamp array goes with it, because the page sends the chosen code and never
// fills an edit from it.
constexpr CodeText kHalfToOnePresets[] = {{39, "0.5 mA"}, {46, "0.6 mA"}, {54, "0.7 mA"},
                                          {62, "0.8 mA"}, {70, "0.9 mA"}, {77, "1.0 mA"}};
// On the base scale: 36 is 1 mA here as in kBasePresets, and 18 is half of it.
constexpr CodeText kRateCurrents[] = {{18, "0.5 mA"}, {36, "1 mA"}};
// A third scale, at about 76 codes per mA: 0.5 mA is 38. It is used with LowCurrentCodeForCurrent,
// not with the base or fine conversion.
constexpr CodeText kLowPresets[] = {{7, "0.1 mA"},  {15, "0.2 mA"}, {23, "0.3 mA"}, {30, "0.4 mA"},
                                    {38, "0.5 mA"}, {46, "0.6 mA"}, {54, "0.7 mA"}};
// Parallel to kLowPresets, seven entries each.
constexpr double kLowMilliamps[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
// The first four entries of kBasePresets, in the same order. ChineseFiveKindVariant swaps in this
// list but keeps kBaseMilliamps, which works because indexes 0 to 3 mean the same currents in
// both. Inserting an entry in the middle would break that match.
constexpr CodeText kFourPresets[] = {{3, "0.1 mA"}, {7, "0.2 mA"}, {14, "0.4 mA"}, {21, "0.6 mA"}};

// In the gain tables the code sent to the device is the power of two of the gain: code 5 stands
// for 2^5 = 32. The range in brackets is plain text and isn't computed, so it has to be edited by
// hand if the input range changes.
constexpr CodeText kCurrentGain[] = {{0, "1 (±3300mV)"}, {1, "2 (±825mV)"}, {2, "4 (±410mV)"}, {3, "8 (±200mV)"},
                                     {4, "16 (±100mV)"}, {5, "32 (±50mV)"}, {6, "64 (±25mV)"}, {7, "128 (±12mV)"}};
constexpr CodeText kVoltageGain[] = {{0, "1 (±5000mV)"}, {1, "2 (±2500mV)"}, {2, "4 (±1250mV)"}, {3, "8 (±625mV)"},
                                     {4, "16 (±310mV)"}, {5, "32 (±150mV)"}, {6, "64 (±75mV)"}, {7, "128 (±35mV)"}};
// Equal to the first three entries of kVoltageGain; ceramic sensors are offered gains up to 4.
constexpr CodeText kCeramicGain[] = {{0, "1 (±5000mV)"}, {1, "2 (±2500mV)"}, {2, "4 (±1250mV)"}};
// Equal to the first three entries of kCurrentGain.
constexpr CodeText kFlapGain[] = {{0, "1 (±3300mV)"}, {1, "2 (±825mV)"}, {2, "4 (±410mV)"}};
// Goes into CompletionVariant as the initial gain list. The states of that page use
// GainSource::Keep, so they bring no table that would replace it.
constexpr CodeText kFineGain[] = {{0, "1 (±1600mV)"}, {1, "2 (±800mV)"}, {2, "4 (±400mV)"}, {3, "8 (±200mV)"},
                                  {4, "16 (±100mV)"}, {5, "32 (±50mV)"}, {6, "64 (±25mV)"}, {7, "128 (±12.5mV)"}};
// The range is 1000 mV divided by the gain, so 16 gives 62.5 mV. The list stops at code 4.
constexpr CodeText kFixedFiveGain[] = {{0, "1 (±1000mV)"}, {1, "2 (±500mV)"}, {2, "4 (±250mV)"},
                                       {3, "8 (±125mV)"}, {4, "16 (±62.5mV)"}};
// Entry for entry about half the range of kOneMilliampGain: 825 against 1650 mV at gain 1, 6
// against 12 mV at gain 128. The constant-current state of kRateStates carries both tables.
constexpr CodeText kBridgeCurrentGain[] = {{0, "1 (±825mV)"}, {1, "2 (±410mV)"}, {2, "4 (±200mV)"},
                                           {3, "8 (±100mV)"}, {4, "16 (±50mV)"}, {5, "32 (±25mV)"},
                                           {6, "64 (±12mV)"}, {7, "128 (±6mV)"}};
constexpr CodeText kOneMilliampGain[] = {{0, "1 (±1650mV)"}, {1, "2 (±825mV)"}, {2, "4 (±410mV)"},
                                         {3, "8 (±200mV)"}, {4, "16 (±100mV)"}, {5, "32 (±50mV)"},
                                         {6, "64 (±25mV)"}, {7, "128 (±12mV)"}};
// For a resistance chain the range is given in ohms: 10k divided by the gain, so gain 4 covers 0
// to 2.5k.
constexpr CodeText kChainOhms[] = {{0, "1 (0~10k ohm)"}, {1, "2 (0~5k ohm)"}, {2, "4 (0~2.5k ohm)"}};
constexpr CodeText kLowCurrentGain[] = {{0, "1"}, {1, "2"}, {2, "4"}};
constexpr CodeText kLowVoltageGain[] = {{0, "1 (±375mV)"}, {1, "2 (±180mV)"}, {2, "4 (±90mV)"},
                                        {3, "8 (±45mV)"},  {4, "16 (±20mV)"}, {5, "32 (±10mV)"}};
// Same codes and texts as kFineGain except for the last range, which reads 12 instead of 12.5 mV.
constexpr CodeText kFiveKindGain[] = {{0, "1 (±1600mV)"}, {1, "2 (±800mV)"}, {2, "4 (±400mV)"}, {3, "8 (±200mV)"},
                                      {4, "16 (±100mV)"}, {5, "32 (±50mV)"}, {6, "64 (±25mV)"}, {7, "128 (±12mV)"}};

// ---- shown currents and codes -------------------------------------------------

double BaseShown(int code, float) {
    // The 2 mA code is answered with exactly 2.0 instead of the value the scale conversion returns
    // for it. Other codes go through the conversion as one byte, so the caller must pass 0 to 255.
    // The float parameter is there to fit the shared function type and isn't used.
    return code == kTwoMilliampCode ? 2.0 : ExcitationCurrentFromCode(static_cast<std::uint8_t>(code));
}
double FineShown(int code, float) {
    // Same treatment as BaseShown, but with the fine scale and that scale's own 2 mA code.
    return code == kTr4917TwoMilliampCode ? 2.0 : ExcitationCurrentFromCode(static_cast<std::uint8_t>(code), FineScale());
}
// Ignores the code and shows the current the device itself reported. That needs settings decoded
// with a current value in them, which is why LowCurrentVariant sets it along with
// Edition::CurrentFloat.
double DeviceShown(int, float deviceCurrent) { return deviceCurrent; }
// Adapter for the codeForCurrent pointer: takes a double and narrows it to the float that the
// conversion expects.
std::uint8_t BaseCode(double mA) { return ExcitationCodeForCurrent(static_cast<float>(mA)); }

// ---- states ----------------------------------------------------------------------

constexpr Diagram kCc = Diagram::ConstantCurrent, kCv = Diagram::ConstantVoltage, kCer = Diagram::Ceramic,
                  kPt = Diagram::FourWire, kChain = Diagram::ResistanceChain;
// Table means the state brings its own gain list in the next field. Keep is used by states that
// name no table and leave the list alone.
constexpr auto kTable = GainSource::Table;
constexpr auto kKeep = GainSource::Keep;

// One row per sensor kind: the work-mode radio, the type radio, the type radios offered under that
// work mode (0 fills unused places), the diagram, two flags for the current and the gain row, and
// the gain source with its table. The flags agree with what kBaseWrites takes from the page:
// constant current and flap take both values, voltage and ceramic just the gain, Pt100 and Pt1000
// neither. Change state and write sequence together.
constexpr State kBaseStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 2005}, kCc, true, true, kTable, kCurrentGain},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 2005}, kCv, false, true, kTable, kVoltageGain},
    {Kind::Ceramic, 2000, 2005, {2003, 2004, 2005}, kCer, false, true, kTable, kCeramicGain},
    {Kind::Pt100, 2001, 2006, {2006, 2007, 0}, kPt, false, false, kKeep},
    {Kind::Pt1000, 2001, 2007, {2006, 2007, 0}, kPt, false, false, kKeep},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, true, true, kTable, kFlapGain},
};

// Four kinds, none of them with a gain table: the list set through initialGain stays in place
// whichever kind is chosen. The flap has both flags off because its write, kFixedFlapSteps, takes
// no value from the page.
constexpr State kCompletionStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 0}, kCc, true, true, kKeep},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 0}, kCv, false, true, kKeep},
    {Kind::Pt100, 2001, 2006, {2006, 0, 0}, kPt, false, false, kKeep},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, false, false, kKeep},
};

// Constant current has no fixed gain table, since the texts depend on the current chosen
// (GainSource::FromCurrent). The other three kinds bring kFixedFiveGain, which puts the fixed list
// back after constant current was selected.
constexpr State kComputedStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 0}, kCc, true, true, GainSource::FromCurrent},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 0}, kCv, false, true, kTable, kFixedFiveGain},
    {Kind::Pt100, 2001, 2006, {2006, 0, 0}, kPt, false, false, kTable, kFixedFiveGain},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, false, false, kTable, kFixedFiveGain},
};

// Short form for the tables below. It stands in the place of the left edge and marks the control
// as hidden, so the three numbers after it are just fillers.
constexpr int H = kHidden;
// Edges are left, top, right, bottom in pixels, while the template uses dialog units with width
// and height. The factors are 1.5 across and 1.625 down: kRateLabel at 103, 255 sized 90 by 12
// becomes 154.5, 414.4, 289.5, 433.9, rounded to 155, 414, 290, 434. kShownInPlace shows the group
// without moving it. The four tables of this page list the same eleven controls, so each state
// undoes what the previous one hid or moved; keep that when adding a control.
constexpr Placement kRateCurrentRows[] = {
    {kRateLabel, 155, 414, 290, 434}, {kRateList, 309, 414, 435, 435}, {kRateNote, 445, 414, 670, 434},
    {kCurrentLabel, 130, 453, 290, 473}, {kPresetLabel, 309, 453, 435, 474}, {kUnitLabel, 445, 453, 662, 473},
    {kGainLabel, 155, 492, 290, 512}, {kGainList, 309, 492, 435, 514}, {kReadButton, 194, 538, 281, 569},
    {kWriteButton, 423, 538, 510, 569}, {kParamGroup, kShownInPlace, 0, 0, 0}};
// The current row is hidden and the rate and gain rows move towards the middle of the group: rate
// from 414 down to 429, gain from 492 up to 479.
constexpr Placement kRateVoltageRows[] = {
    {kRateLabel, 155, 429, 290, 449}, {kRateList, 309, 429, 435, 451}, {kRateNote, 445, 429, 670, 449},
    {kCurrentLabel, H, 0, 0, 0}, {kPresetLabel, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0},
    {kGainLabel, 155, 479, 290, 499}, {kGainList, 309, 479, 435, 501}, {kReadButton, 194, 538, 281, 569},
    {kWriteButton, 423, 538, 510, 569}, {kParamGroup, kShownInPlace, 0, 0, 0}};
// With the whole parameter group hidden, the two buttons move up from 538 to 400, into the space
// the group leaves. The other tables of this page therefore have to give the button positions as
// well, or the buttons would stay up there.
constexpr Placement kRateRtdRows[] = {
    {kRateLabel, H, 0, 0, 0}, {kRateList, H, 0, 0, 0}, {kRateNote, H, 0, 0, 0}, {kCurrentLabel, H, 0, 0, 0},
    {kPresetLabel, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0}, {kGainLabel, H, 0, 0, 0}, {kGainList, H, 0, 0, 0},
    {kReadButton, 194, 400, 281, 430}, {kWriteButton, 423, 400, 510, 430}, {kParamGroup, H, 0, 0, 0}};
// The gain row is the single row left, so it is centred in the group; the current is hidden
// because the flap write doesn't take one on this page.
constexpr Placement kRateFlapRows[] = {
    {kRateLabel, H, 0, 0, 0}, {kRateList, H, 0, 0, 0}, {kRateNote, H, 0, 0, 0}, {kCurrentLabel, H, 0, 0, 0},
    {kPresetLabel, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0}, {kGainLabel, 179, 443, 314, 465},
    {kGainList, 333, 443, 460, 465}, {kReadButton, 194, 538, 281, 569}, {kWriteButton, 423, 538, 510, 569},
    {kParamGroup, kShownInPlace, 0, 0, 0}};

// Constant current is the one state here with a second gain table, as its measuring range depends
// on which of the two currents in kRateCurrents is in use. The rows field at the end picks the
// layout; voltage shares its layout with ceramic, and Pt100 with Pt1000.
constexpr State kRateStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 2005}, kCc, true, true, kTable, kOneMilliampGain, kBridgeCurrentGain,
     kRateCurrentRows},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 2005}, kCv, false, true, kTable, kVoltageGain, {}, kRateVoltageRows},
    {Kind::Ceramic, 2000, 2005, {2003, 2004, 2005}, kCer, false, true, kTable, kCeramicGain, {}, kRateVoltageRows},
    {Kind::Pt100, 2001, 2006, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kRateRtdRows},
    {Kind::Pt1000, 2001, 2007, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kRateRtdRows},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, true, true, kTable, kChainOhms, {}, kRateFlapRows},
};

// Four tables again, each naming the same eight controls, so that any change of kind leaves a
// complete layout. There is no preset row, as Page03Template removes it.
constexpr Placement kShownCurrentRows[] = {
    {kCurrentLabel, 179, 427, 314, 450}, {kCurrentEdit, 333, 427, 440, 450}, {kUnitLabel, 446, 427, 476, 450},
    {kGainLabel, 179, 468, 314, 490}, {kGainList, 333, 468, 440, 490}, {kReadButton, 194, 538, 281, 569},
    {kWriteButton, 423, 538, 510, 569}, {kParamGroup, kShownInPlace, 0, 0, 0}};
constexpr Placement kShownVoltageRows[] = {
    {kCurrentLabel, H, 0, 0, 0}, {kCurrentEdit, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0},
    {kGainLabel, 179, 447, 314, 468}, {kGainList, 333, 447, 440, 468}, {kReadButton, 194, 538, 281, 569},
    {kWriteButton, 423, 538, 510, 569}, {kParamGroup, kShownInPlace, 0, 0, 0}};
constexpr Placement kShownRtdRows[] = {
    {kCurrentLabel, H, 0, 0, 0}, {kCurrentEdit, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0}, {kGainLabel, H, 0, 0, 0},
    {kGainList, H, 0, 0, 0}, {kReadButton, 194, 400, 281, 430}, {kWriteButton, 423, 400, 510, 430},
    {kParamGroup, H, 0, 0, 0}};
// The edit and the list are 20 pixels wider than in kShownCurrentRows (right edge 460 instead of
// 440), and the unit label moves from 446 to 466 by the same amount.
constexpr Placement kShownFlapRows[] = {
    {kCurrentLabel, 179, 427, 314, 450}, {kCurrentEdit, 333, 427, 460, 450}, {kUnitLabel, 466, 427, 486, 450},
    {kGainLabel, 179, 468, 314, 490}, {kGainList, 333, 468, 460, 490}, {kReadButton, 194, 538, 281, 569},
    {kWriteButton, 423, 538, 510, 569}, {kParamGroup, kShownInPlace, 0, 0, 0}};

// The current flag stays true for constant current and flap although the edit is read-only: these
// are the kinds for which a current is shown at all.
constexpr State kShownStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 2005}, kCc, true, true, kTable, kBridgeCurrentGain, {},
     kShownCurrentRows},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 2005}, kCv, false, true, kTable, kVoltageGain, {}, kShownVoltageRows},
    {Kind::Ceramic, 2000, 2005, {2003, 2004, 2005}, kCer, false, true, kTable, kCeramicGain, {}, kShownVoltageRows},
    {Kind::Pt100, 2001, 2006, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kShownRtdRows},
    {Kind::Pt1000, 2001, 2007, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kShownRtdRows},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, true, true, kTable, kChainOhms, {}, kShownFlapRows},
};

// Pt100 and flap use neither current nor gain from the page; their writes read both back from the
// device instead (kLowPt100Steps, kLowFlapSteps).
constexpr State kLowStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 0}, kCc, true, true, kTable, kLowCurrentGain},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 0}, kCv, false, true, kTable, kLowVoltageGain},
    {Kind::Pt100, 2001, 2006, {2006, 0, 0}, kPt, false, false, kKeep},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, false, false, kKeep},
};

// Here the group gets real edges in place of kShownInPlace. They are the template's numbers
// converted: 24, 232 sized 420 by 91 ends at 444, 323, which gives 36, 377, 666, 525. The three
// tables of the Chinese pages name the same ten controls.
constexpr Placement kCnFullRows[] = {
    {kParamGroup, 36, 377, 666, 525}, {kPresetLabel, 179, 408, 314, 428}, {kPresetList, 333, 408, 440, 430},
    {kCurrentLabel, 179, 445, 314, 468}, {kCurrentEdit, 333, 445, 440, 468}, {kUnitLabel, 446, 445, 476, 468},
    {kGainLabel, 179, 484, 314, 505}, {kGainList, 333, 484, 440, 506}, {kReadButton, 198, 544, 285, 573},
    {kWriteButton, 399, 544, 486, 573}};
// The gain row moves up from 484 to 445, the height at which kCnFullRows has the current row, and
// so stands in the middle of the group.
constexpr Placement kCnGainRows[] = {
    {kParamGroup, 36, 377, 666, 525}, {kPresetLabel, H, 0, 0, 0}, {kPresetList, H, 0, 0, 0},
    {kCurrentLabel, H, 0, 0, 0}, {kCurrentEdit, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0},
    {kGainLabel, 179, 445, 314, 466}, {kGainList, 333, 445, 440, 466}, {kReadButton, 198, 544, 285, 573},
    {kWriteButton, 399, 544, 486, 573}};
// The parameter group is hidden with its contents, and the buttons move up from 544 to 394 into
// its place.
constexpr Placement kCnRtdRows[] = {
    {kParamGroup, H, 0, 0, 0}, {kPresetLabel, H, 0, 0, 0}, {kPresetList, H, 0, 0, 0}, {kCurrentLabel, H, 0, 0, 0},
    {kCurrentEdit, H, 0, 0, 0}, {kUnitLabel, H, 0, 0, 0}, {kGainLabel, H, 0, 0, 0}, {kGainList, H, 0, 0, 0},
    {kReadButton, 198, 394, 285, 423}, {kWriteButton, 399, 394, 486, 423}};

// Pt1000 changes only radios, picture and caption: the rows stay as they are.
constexpr State kCnSixStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 2005}, kCc, true, true, kTable, kCurrentGain, {}, kCnFullRows},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 2005}, kCv, false, true, kTable, kVoltageGain, {}, kCnGainRows},
    {Kind::Ceramic, 2000, 2005, {2003, 2004, 2005}, kCer, false, true, kTable, kCeramicGain, {}, kCnGainRows},
    {Kind::Pt100, 2001, 2006, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kCnRtdRows},
    {Kind::Pt1000, 2001, 2007, {2006, 2007, 0}, kPt, false, false, kKeep},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, true, true, kTable, kFlapGain, {}, kCnFullRows},
};
// Current, voltage and flap share kFiveKindGain, so switching between them doesn't alter the
// choice of gains. As in the six-kind table, Pt1000 names no rows; a new Pt1000-specific layout
// would need a rows table of its own.
constexpr State kCnFiveStates[] = {
    {Kind::ConstantCurrent, 2000, 2003, {2003, 2004, 0}, kCc, true, true, kTable, kFiveKindGain, {}, kCnFullRows},
    {Kind::ConstantVoltage, 2000, 2004, {2003, 2004, 0}, kCv, false, true, kTable, kFiveKindGain, {}, kCnGainRows},
    {Kind::Pt100, 2001, 2006, {2006, 2007, 0}, kPt, false, false, kKeep, {}, {}, kCnRtdRows},
    {Kind::Pt1000, 2001, 2007, {2006, 2007, 0}, kPt, false, false, kKeep},
    {Kind::Flap, 2002, 2008, {2008, 0, 0}, kChain, true, true, kTable, kFiveKindGain, {}, kCnFullRows},
};

// ---- pictures ---------------------------------------------------------------------

constexpr Picture kBasePictures[] = {
    {kCc, 2002, 2008, TEXT_KEY("const_curr_snsr_conn")}, {kCv, 2003, 2009, TEXT_KEY("const_volt_snsr_conn")},
    {kCer, 2004, 2010, TEXT_KEY("cera_cap_snsr_conn")},  {kPt, 2005, 2011, TEXT_KEY("pt100_pt1000_snsr_conn")},
    {kChain, 2001, 2007, TEXT_KEY("magn_flap_snsr_conn")},
};
// The board with the +5V and 24 V terminals.
constexpr Picture kBoardPictures[] = {
    {kCc, 2102, 2109, TEXT_KEY("const_curr_snsr_conn")}, {kCv, 2103, 2110, TEXT_KEY("const_volt_snsr_conn")},
    {kCer, 2104, 2111, TEXT_KEY("cera_cap_snsr_conn")},  {kPt, 2105, 2112, TEXT_KEY("pt100_pt1000_snsr_conn")},
    {kChain, 2101, 2108, TEXT_KEY("magn_flap_snsr_conn")},
};
// The four-kind boards with the 3.3 supply terminal.
constexpr Picture kFourKindPictures[] = {
    {kCc, 2402, 2408, TEXT_KEY("const_curr_snsr_conn")}, {kCv, 2403, 2409, TEXT_KEY("const_volt_snsr_conn")},
    {kPt, 2405, 2411, TEXT_KEY("pt100_snsr_conn")},      {kChain, 2401, 2407, TEXT_KEY("magn_flap_snsr_conn")},
};
// Chinese drawings only.
constexpr Picture kChinesePictures[] = {
    {kCc, 2002, 2002, "const_curr_snsr_conn"}, {kCv, 2003, 2003, "const_volt_snsr_conn"},
    {kCer, 2004, 2004, "cera_cap_snsr_conn"},  {kPt, 2005, 2005, "pt100_pt1000_snsr_conn"},
    {kChain, 2001, 2001, "magn_flap_snsr_conn"},
};

// ---- write sequences -------------------------------------------------------------

constexpr std::uint8_t kKpa = 12, kCelsius = 32, kMm = 49;
// A write whose value is fixed in the sequence.
constexpr SettingStep Put(std::uint8_t letter, std::uint8_t value) { return {false, letter, value}; }
// A write whose value comes from the page: `slot` says which of the collected operands to send,
// and the 0 before it is a filler.
constexpr SettingStep Take(std::uint8_t letter, std::uint8_t slot) { return {false, letter, 0, slot}; }
// A read request for the letter, with no value. After a write it fetches what the device now
// holds.
constexpr SettingStep Get(std::uint8_t letter) { return {true, letter, 0}; }
constexpr std::uint8_t B = kWorkModeLetter, A = kExcitationModeLetter, D = kExcitationCodeLetter,
                       G = kAmplificationLetter, C = kResponseTimeLetter;

// Kinds that share a unit. This array is handed to Chain as `same`: changing between bridge and
// ceramic stays within kPa, so the chain can run its short form without setting the unit and
// refreshing.
constexpr std::uint8_t kPressureKinds[] = {kBridge, kCeramicCapacitance};
constexpr std::uint8_t kChainKind[] = {kResistanceChain};
// Both resistance thermometers are in °C, so changing from one to the other counts as the same
// family.
constexpr std::uint8_t kRtdKinds[] = {kPt100FourWire, kPt1000FourWire};
// For the pages without Pt1000, where Pt100 is the one temperature kind.
constexpr std::uint8_t kPt100Kind[] = {kPt100FourWire};

// Command numbers that follow the steps in the long form of a chain, in array order. The five
// lists differ in whether 1 and 165 occur and where 165 stands; 44, 14, 15, 128 and 33 are in
// each, in that order. Adding an entry also means raising the long range of the chains that use
// the list.
constexpr std::uint8_t kUnitRefresh[] = {44, 14, 15, 128, 33};
constexpr std::uint8_t kDisplayFirstRefresh[] = {165, 44, 1, 14, 15, 128, 33};
constexpr std::uint8_t kUnitThenDisplayRefresh[] = {44, 165, 1, 14, 15, 128, 33};
constexpr std::uint8_t kCommandOneRefresh[] = {44, 1, 14, 15, 128, 33};
constexpr std::uint8_t kDisplayLateRefresh[] = {44, 1, 14, 15, 165, 128, 33};

// A chain of the manual pages: no question, no success box, "send_failed"
// (or the variant's own failure text) on any failure, zeros after the operands.
constexpr SettingChain Chain(std::span<const SettingStep> steps, std::span<const std::uint8_t> same, int shortRange,
                             int longRange, std::uint8_t unit, std::span<const std::uint8_t> refresh,
                             const char* failure = "send_failed") {
    // The chain keeps views of the arrays, not copies, so pass arrays that live as long as the
    // program, like the constants here. `unit` and `refresh` belong to the long form of the chain.
    SettingChain c{nullptr, steps, same, shortRange, longRange, unit, false, false};
    c.successKey = nullptr;
    c.failureKey = failure;
    c.refresh = refresh;
    c.zeroTail = true;
    return c;
}

// Two fixed settings, then two taken from the page: the current code and the gain code. With these
// four steps the short range is 4.
constexpr SettingStep kCurrentSteps[] = {Put(B, kBridge), Put(A, kConstantCurrent), Take(D, kCurrentSlot), Take(G, kGainSlot)};
// No current code is sent, as it has no use with constant voltage; this is why the current flag is
// off in the matching states.
constexpr SettingStep kVoltageSteps[] = {Put(B, kBridge), Put(A, kConstantVoltage), Take(G, kGainSlot)};
constexpr SettingStep kCeramicSteps[] = {Put(B, kCeramicCapacitance), Put(A, kConstantVoltage), Take(G, kGainSlot)};
// Differs from kCurrentSteps in the work mode alone.
constexpr SettingStep kFlapSteps[] = {Put(B, kResistanceChain), Put(A, kConstantCurrent), Take(D, kCurrentSlot),
                                      Take(G, kGainSlot)};
// The mode settings are enough for a thermometer: neither current nor gain is taken from the page,
// which matches the Pt states with both flags off.
constexpr SettingStep kPt100Steps[] = {Put(B, kPt100FourWire), Put(A, kConstantCurrent)};
constexpr SettingStep kPt1000Steps[] = {Put(B, kPt1000FourWire), Put(A, kConstantCurrent)};
// The gain is fixed at code 0, which the gain tables show as gain 1, and no current is sent. It is
// used where the flap state has both flags off.
constexpr SettingStep kFixedFlapSteps[] = {Put(B, kResistanceChain), Put(G, 0)};

// The two numbers are the short and the long range. The short one counts the steps, the long one
// adds the refresh commands: constant current has 4 steps and 5 refresh entries, so 4 and 9; Pt100
// has 2 steps and the 7 entries of kDisplayFirstRefresh, so 2 and 9. Adjust both when a sequence
// grows.
constexpr Write kBaseWrites[] = {
    {Kind::ConstantCurrent, Chain(kCurrentSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Ceramic, Chain(kCeramicSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Flap, Chain(kFlapSteps, kChainKind, 4, 9, kMm, kUnitRefresh)},
    {Kind::Pt100, Chain(kPt100Steps, kRtdKinds, 2, 9, kCelsius, kDisplayFirstRefresh)},
    {Kind::Pt1000, Chain(kPt1000Steps, kRtdKinds, 2, 9, kCelsius, kDisplayFirstRefresh)},
};
// For Pt100 the family is kPt100Kind, as this page offers no Pt1000.
constexpr Write kCompletionWrites[] = {
    {Kind::ConstantCurrent, Chain(kCurrentSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Pt100, Chain(kPt100Steps, kPt100Kind, 2, 9, kCelsius, kDisplayFirstRefresh)},
    {Kind::Flap, Chain(kFixedFlapSteps, kChainKind, 4, 9, kMm, kUnitRefresh)},
};
// Entry for entry the same as kCompletionWrites. The pages differ in how the slots are filled:
// here the current code comes straight from a list, there it is converted from the edit.
constexpr Write kComputedWrites[] = {
    {Kind::ConstantCurrent, Chain(kCurrentSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Pt100, Chain(kPt100Steps, kPt100Kind, 2, 9, kCelsius, kDisplayFirstRefresh)},
    {Kind::Flap, Chain(kFixedFlapSteps, kChainKind, 4, 9, kMm, kUnitRefresh)},
};

// The rate goes out first, and the closing read fetches the current code back after it was
// written. The read counts as a step, so the short range is 6 and the long one 6 + 5 = 11.
constexpr SettingStep kRateCurrentSteps[] = {Take(C, kRateSlot),   Put(B, kBridge),     Put(A, kConstantCurrent),
                                             Take(D, kCurrentSlot), Take(G, kGainSlot), Get(D)};
constexpr SettingStep kRateVoltageSteps[] = {Put(B, kBridge), Put(A, kConstantVoltage), Take(C, kRateSlot), Take(G, kGainSlot)};
// The response time is a fixed 85 here, where the current and voltage sequences take the value
// from the rate list.
constexpr SettingStep kRateCeramicSteps[] = {Put(C, 85), Put(B, kCeramicCapacitance), Put(A, kConstantVoltage),
                                             Take(G, kGainSlot)};
// No current is written, since the page hides that row for the flap; the final read asks the
// device for its code instead.
constexpr SettingStep kRateFlapSteps[] = {Put(B, kResistanceChain), Put(A, kConstantCurrent), Put(C, 85),
                                          Take(G, kGainSlot), Get(D)};
// Same fixed 85 as for ceramic and flap, because kRateRtdRows hides the rate list.
constexpr SettingStep kRatePt100Steps[] = {Put(B, kPt100FourWire), Put(A, kConstantCurrent), Put(C, 85)};
constexpr SettingStep kRatePt1000Steps[] = {Put(B, kPt1000FourWire), Put(A, kConstantCurrent), Put(C, 85)};
constexpr Write kRateWrites[] = {
    {Kind::ConstantCurrent, Chain(kRateCurrentSteps, kPressureKinds, 6, 11, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kRateVoltageSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::Ceramic, Chain(kRateCeramicSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::Flap, Chain(kRateFlapSteps, kChainKind, 5, 10, kMm, kUnitRefresh)},
    {Kind::Pt100, Chain(kRatePt100Steps, kRtdKinds, 3, 9, kCelsius, kUnitRefresh)},
    {Kind::Pt1000, Chain(kRatePt1000Steps, kRtdKinds, 3, 9, kCelsius, kUnitRefresh)},
};

// The current is never written on this page, as its edit is read-only. The last step reads the
// code from the device so that the field can show what is really set.
constexpr SettingStep kShownCurrentSteps[] = {Put(B, kBridge), Put(A, kConstantCurrent), Take(G, kGainSlot), Get(D)};
constexpr SettingStep kShownFlapSteps[] = {Put(B, kResistanceChain), Put(A, kConstantCurrent), Take(G, kGainSlot), Get(D)};
// Voltage, ceramic and the two thermometers reuse the base sequences. The thermometers refresh
// with the 5 entries of kUnitRefresh here, so their long range is 2 + 5 = 7 and not the 9 of the
// base page.
constexpr Write kShownWrites[] = {
    {Kind::ConstantCurrent, Chain(kShownCurrentSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Ceramic, Chain(kCeramicSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh)},
    {Kind::Flap, Chain(kShownFlapSteps, kChainKind, 4, 9, kMm, kUnitRefresh)},
    {Kind::Pt100, Chain(kPt100Steps, kRtdKinds, 2, 7, kCelsius, kUnitRefresh)},
    {Kind::Pt1000, Chain(kPt1000Steps, kRtdKinds, 2, 7, kCelsius, kUnitRefresh)},
};

// Writes the code taken from the page and then reads it back, so the short range is 5 where
// kCurrentSteps has 4.
constexpr SettingStep kLowCurrentSteps[] = {Put(B, kBridge), Put(A, kConstantCurrent), Take(D, kCurrentSlot),
                                            Take(G, kGainSlot), Get(D)};
constexpr SettingStep kLowVoltageSteps[] = {Put(B, kBridge), Put(A, kConstantVoltage), Take(G, kGainSlot), Get(D)};
// Writes just the work mode, then asks for gain and current code, so the page learns the values
// the device uses for this kind.
constexpr SettingStep kLowFlapSteps[] = {Put(B, kResistanceChain), Get(G), Get(D)};
constexpr SettingStep kLowPt100Steps[] = {Put(B, kPt100FourWire), Get(G), Get(D)};
// Pt100 uses the seven-entry list kUnitThenDisplayRefresh after its 3 steps, hence 10 as its long
// range.
constexpr Write kLowWrites[] = {
    {Kind::ConstantCurrent, Chain(kLowCurrentSteps, kPressureKinds, 5, 10, kKpa, kUnitRefresh)},
    {Kind::ConstantVoltage, Chain(kLowVoltageSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh)},
    {Kind::Flap, Chain(kLowFlapSteps, kChainKind, 3, 8, kMm, kUnitRefresh)},
    {Kind::Pt100, Chain(kLowPt100Steps, kPt100Kind, 3, 10, kCelsius, kUnitThenDisplayRefresh)},
};

// The fixed-text pages' own failure texts per kind.
constexpr const char* kCnCurrentFailed = "cn_current_write_failed";
constexpr const char* kCnVoltageFailed = "cn_voltage_write_failed";
constexpr const char* kCnCeramicFailed = "cn_ceramic_write_failed";
constexpr const char* kCnFlapFailed = "cn_flap_write_failed";
constexpr const char* kCnRtdFailed = "cn_rtd_write_failed";
// Texts by key for the two pages that carry fixed Chinese texts. The keys have to match those used
// elsewhere: the failure keys passed to Chain in the kCn writes, the captions in kChinesePictures,
// and the keys of the page's error messages. Rename a key in both places.
constexpr Literal kCnLiterals[] = {
    {"error", "错误"},
    {"note", "提示"},
    {"err_sel_work_mode", "错误: 请选择工作模式!"},
    {"err_sel_sensor_type", "错误: 请选择传感器类型!"},
    {"err_input_excit_curr", "错误: 激励电流值不能为空!"},
    {"err_input_amplification", "错误: 信号放大倍数不能为空!"},
    {"err_excit_curr_out_range", "错误: 激励电流值超出范围!"},
    {"send_failed", "错误: 命令发送失败!"},
    {kCnCurrentFailed, "错误: 写入恒流模式失败!"},
    {kCnVoltageFailed, "错误: 写入恒压模式失败!"},
    {kCnCeramicFailed, "错误: 写入陶瓷电容模式失败!"},
    {kCnFlapFailed, "错误: 写入磁翻板模式失败!"},
    {kCnRtdFailed, "错误: 写入温度模式失败!"},
    {"const_curr_snsr_conn", "恒流传感器接线示意图"},
    {"const_volt_snsr_conn", "恒压传感器接线示意图"},
    {"cera_cap_snsr_conn", "陶瓷电容传感器接线示意图"},
    {"pt100_pt1000_snsr_conn", "PT100/PT1000接线示意图"},
    {"magn_flap_snsr_conn", "磁翻板接线示意图"},
};
// Every write of the six-kind page sets the unit and refreshes.
constexpr Write kCnSixWrites[] = {
    {Kind::ConstantCurrent, Chain(kCurrentSteps, {}, 9, 9, kKpa, kUnitRefresh, kCnCurrentFailed)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, {}, 8, 8, kKpa, kUnitRefresh, kCnVoltageFailed)},
    {Kind::Ceramic, Chain(kCeramicSteps, {}, 9, 9, kKpa, kCommandOneRefresh, kCnCeramicFailed)},
    {Kind::Flap, Chain(kFlapSteps, {}, 9, 9, kMm, kUnitRefresh, kCnFlapFailed)},
    {Kind::Pt100, Chain(kPt100Steps, {}, 9, 9, kCelsius, kDisplayFirstRefresh, kCnRtdFailed)},
    {Kind::Pt1000, Chain(kPt1000Steps, {}, 9, 9, kCelsius, kDisplayFirstRefresh, kCnRtdFailed)},
};
// Unlike the six-kind table, these chains name the kinds that share a unit, so a change within a
// family takes the short form. Pt100 and Pt1000 use kDisplayLateRefresh, 2 + 7 = 9 in the long
// form.
constexpr Write kCnFiveWrites[] = {
    {Kind::ConstantCurrent, Chain(kCurrentSteps, kPressureKinds, 4, 9, kKpa, kUnitRefresh, kCnCurrentFailed)},
    {Kind::ConstantVoltage, Chain(kVoltageSteps, kPressureKinds, 3, 8, kKpa, kUnitRefresh, kCnVoltageFailed)},
    {Kind::Flap, Chain(kFlapSteps, kChainKind, 4, 9, kMm, kUnitRefresh, kCnFlapFailed)},
    {Kind::Pt100, Chain(kPt100Steps, kRtdKinds, 2, 9, kCelsius, kDisplayLateRefresh, kCnRtdFailed)},
    {Kind::Pt1000, Chain(kPt1000Steps, kRtdKinds, 2, 9, kCelsius, kDisplayLateRefresh, kCnRtdFailed)},
};

// For pages with a current edit. The range test stands last, after the test that a current was
// given, because an empty field has no value to compare.
constexpr Check kEditChecks[] = {Check::CurrentGiven, Check::GainChosen, Check::CurrentInRange};
// For pages where the current is chosen from a list: every entry is a valid code, so there is a
// choice to check but no range. OutputRateVariant and ComputedGainVariant share this list, and the
// first of them is the one that sets outputRate.
constexpr Check kListChecks[] = {Check::GainChosen, Check::CurrentChosen, Check::RateChosen};

// The flag at the end is true for labels whose template text ends in a colon and false for notes
// and units.
constexpr KeyText kPresetLabelText[] = {{kPresetLabel, TEXT_KEY("excit_curr"), true}};
constexpr KeyText kRateTexts[] = {{kRateLabel, TEXT_KEY("response_time"), true},
                                  {kRateNote, TEXT_KEY("note_fast_cap"), false}};
// These replace the Chinese texts of Page04Template with keyed ones, among them the range hint in
// the unit label.
constexpr KeyText kLowTexts[] = {{kPresetLabel, TEXT_KEY("excit_curr"), true},
                                 {kUnitLabel, TEXT_KEY("note_ragne_009_07"), false},
                                 {kRangeLabel, TEXT_KEY("range_brackets"), false}};

// `range` is the length of the progress bar for reading, so it has to grow with the number of
// letters read: OutputRateVariant, with the rate letter added, uses 7 where the base has 6.
// `letters` must refer to data that outlives the variant.
SettingsRead Read(int range, int stepAfterMs, bool writeProtectFirst, std::span<const std::uint8_t> letters) {
    SettingsRead r;
    r.progressRange = range;
    r.stepAfterCheckMs = stepAfterMs;
    r.writeProtectFirst = writeProtectFirst;
    r.letters = letters;
    return r;
}

// Starting point of the eight variants, directly or through ChineseVariant; each then overrides
// what differs. Presets, their milliamps, shownCurrent and codeForCurrent must all be on one
// scale, so a page that changes the scale replaces the four together. A new default set here
// reaches each page that doesn't override it.
Variant PresetVariant(const char* id, const DialogTemplate& (*tpl)(), std::span<const State> states,
                      std::span<const Picture> pictures, std::span<const Write> writes) {
    // The initializer is positional, so its order must follow the member order of Variant.
    Variant v{id, tpl, Edition::Base, states, pictures, writes, kEditChecks, Read(6, 50, true, BaseLetters()),
              CurrentInput::PresetAndEdit};
    v.presets = kBasePresets;
    v.presetMilliamps = kBaseMilliamps;
    v.shownCurrent = BaseShown;
    v.codeForCurrent = BaseCode;
    v.texts = kPresetLabelText;
    return v;
}

}  // namespace variants

using namespace variants;

// The base page takes the defaults of PresetVariant unchanged. Like the other variants it is built
// on the first call and then shared as a constant.
const Variant& BaseVariant() {
    static const Variant v = PresetVariant("SnsrManuConfigPage02", Page02Template, kBaseStates, kBasePictures, kBaseWrites);
    return v;
}

const Variant& CompletionVariant() {
    static const Variant v = [] {
        Variant t = PresetVariant("SnsrManuConfigPage05", Page05Template, kCompletionStates, kFourKindPictures,
                                  kCompletionWrites);
        // These four lines move the page to the fine scale as a unit. With just the presets
        // exchanged, choosing 1.0 mA (code 77) would be read back through the base conversion,
        // where 1.0 mA is code 36, and a wrong current would be shown.
        t.presets = kFinePresets;
        t.presetMilliamps = kFineMilliamps;
        t.shownCurrent = FineShown;
        t.codeForCurrent = FineCodeForCurrent;
        // Needed because the states of this page keep the list they find and never bring a table.
        t.initialGain = kFineGain;
        t.showAfterWrite = false;
        return t;
    }();
    return v;
}

const Variant& ComputedGainVariant() {
    static const Variant v = [] {
        Variant t = PresetVariant("SnsrManuConfigPage08", Page08Template, kComputedStates, kFourKindPictures,
                                  kComputedWrites);
        // The list entry already is the code to send, so nothing is converted: the milliamp array
        // and both conversion functions set by PresetVariant are cleared.
        t.currentInput = CurrentInput::List;
        t.presets = kHalfToOnePresets;
        t.presetMilliamps = {};
        t.shownCurrent = nullptr;
        t.codeForCurrent = nullptr;
        t.checks = kListChecks;
        // Gives the gain list its contents before a state applies; for constant current the texts
        // are then derived from the chosen current.
        t.initialGain = kFixedFiveGain;
        t.showAfterWrite = false;
        return t;
    }();
    return v;
}

const Variant& OutputRateVariant() {
    static const Variant v = [] {
        Variant t = PresetVariant("SnsrManuConfigPage01", Page01Template, kRateStates, kBoardPictures, kRateWrites);
        // The decoding and the letters read belong together: LettersWithRate asks for the response
        // time as well, and Edition::ResponseTime is the decoding that expects it. Changing one
        // without the other would leave the answers and their interpretation out of step.
        t.decoding = Edition::ResponseTime;
        t.read = Read(7, 100, true, LettersWithRate());
        t.currentInput = CurrentInput::List;
        // On this page kPresetLabel is the id of a combo box, not of a label, so the variant has
        // to say where the current list is.
        t.currentList = kPresetLabel;
        t.presets = kRateCurrents;
        t.presetMilliamps = {};
        t.shownCurrent = nullptr;
        t.codeForCurrent = nullptr;
        t.checks = kListChecks;
        // The rows are shown and hidden by the placement tables instead, and the template creates
        // the lists enabled.
        t.statesEnableRows = false;
        t.outputRate = true;
        t.texts = kRateTexts;
        return t;
    }();
    return v;
}

const Variant& ShownCurrentVariant() {
    static const Variant v = [] {
        Variant t = PresetVariant("SnsrManuConfigPage03", Page03Template, kShownStates, kBoardPictures, kShownWrites);
        t.read = Read(6, 100, true, BaseLetters());
        // The edit just displays the current, so there are no presets to offer. shownCurrent stays
        // BaseShown, which turns the code read from the device into the value to show.
        t.currentInput = CurrentInput::ReadOnlyEdit;
        t.presets = {};
        t.presetMilliamps = {};
        t.statesEnableRows = false;
        // The default text entry addresses kPresetLabel, which Page03Template removes, so the list
        // is emptied.
        t.texts = {};
        return t;
    }();
    return v;
}

const Variant& LowCurrentVariant() {
    static const Variant v = [] {
        Variant t = PresetVariant("SnsrManuConfigPage04", Page04Template, kLowStates, kFourKindPictures, kLowWrites);
        // This decoding supplies the device's own current value, which DeviceShown returns below;
        // the two settings depend on each other.
        t.decoding = Edition::CurrentFloat;
        t.presets = kLowPresets;
        t.presetMilliamps = kLowMilliamps;
        t.shownCurrent = DeviceShown;
        t.codeForCurrent = LowCurrentCodeForCurrent;
        // The limits for the current edit on this page, in place of the defaults. The range hint
        // in the unit label describes the same limits.
        t.minCurrent = kLowCurrentMin;
        t.maxCurrent = kLowCurrentMax;
        t.resendsDeviceCode = true;
        t.presetFollowsCode = false;
        t.initialGain = kLowCurrentGain;
        t.writeProtectFromItem = true;
        t.rangeLabel = true;
        // The ids of the note and button that Page04Template adds after removing the shared pair.
        t.enterNote = 2032;
        t.reEnterButton = 2031;
        t.texts = kLowTexts;
        return t;
    }();
    return v;
}

namespace variants {
// Applies what the two Chinese pages have in common on top of the base defaults. The base presets,
// conversions and edit checks stay in force unless the caller replaces them.
Variant ChineseVariant(const char* id, const DialogTemplate& (*tpl)(), std::span<const State> states,
                       std::span<const Write> writes) {
    Variant t = PresetVariant(id, tpl, states, kChinesePictures, writes);
    // Reads in 4 steps instead of 6 and doesn't ask for the write protection first, unlike the
    // other variants.
    t.read = Read(4, 50, false, BaseLetters());
    t.writeProtectFromItem = true;
    t.enterNote = kCnEnterNote;
    t.reEnterButton = kCnReEnterButton;
    // No keyed texts: the template already holds the Chinese wording, and messages and captions
    // are looked up in kCnLiterals.
    t.texts = {};
    t.literals = kCnLiterals;
    return t;
}
}  // namespace variants

const Variant& ChineseSixKindVariant() {
    static const Variant v = [] {
        Variant t = ChineseVariant("SnsrManuConfigPage06", Page06Template, kCnSixStates, kCnSixWrites);
        // Set for this page alone; the five-kind page keeps the default.
        t.chineseFontHeight = 14;
        return t;
    }();
    return v;
}

const Variant& ChineseFiveKindVariant() {
    static const Variant v = [] {
        Variant t = ChineseVariant("SnsrManuConfigPage07", Page07Template, kCnFiveStates, kCnFiveWrites);
        // Offers 0.1 to 0.6 mA. The milliamp array isn't replaced, because these four presets are
        // the first four of the base list and the indexes still agree.
        t.presets = kFourPresets;
        return t;
    }();
    return v;
}

}  // namespace manualcfg
