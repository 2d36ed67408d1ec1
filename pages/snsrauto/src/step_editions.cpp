// The step-class transmitters' page and its second build: six sensor kinds,
// parameter rows shown, hidden and moved by view instead of being disabled,
// and the step-class sequences of the sensor configuration library.
#include "snsrauto/snsrauto_dlg.h"

#include "common/str_printf.h"

namespace snsrauto {

using namespace sensorcfg;

namespace {

// WS_DISABLED is part of the template style, so a radio built with it takes no click until
// something enables it. Code that shows a view has to enable the radios it wants usable.
constexpr DWORD kRadioStyle = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_DISABLED;

// Positions (dialog units) of one build's template; the controls and their
// captions are the same in both.
struct Positions {
    // Dialog height; the width is not here because StepTemplate gives both builds the same 488
    // units.
    int cy;
    struct At {
        // The id is the key by which StepTemplate finds the control; x and y are the top left
        // corner, cx and cy the size.
        int id, x, y, cx, cy;
    };
    // 29 rows for the 29 controls, plus a closing row of zeros that matches no control. Adding a
    // control means adding a row to both tables, and growing the array once that spare row is
    // used.
    std::array<At, 30> at;
};

// Works in two steps: the controls are listed with zero rectangles, then each one takes the
// rectangle of the table row with its id. Styles and captions therefore exist once, while the
// positions come from the build.
DialogTemplate StepTemplate(const Positions& p) {
    const auto label = [](int id, const char* text, DWORD style = 0) {
        return ControlTemplate{id, ControlKind::Static, 0, 0, 0, 0, style, text};
    };
    // Group boxes, radios and push buttons all belong to the Win32 button class and differ only in
    // style, so the style has no default here, unlike in label.
    const auto button = [](int id, const char* text, DWORD style) {
        return ControlTemplate{id, ControlKind::Button, 0, 0, 0, 0, style, text};
    };
    DialogTemplate d;
    d.id = 3000;
    d.cx = 488;
    d.cy = p.cy;
    // A child window without a frame of its own: the page lives inside a parent window.
    d.style = WS_CHILD;
    // The current and amplification edits are ES_READONLY, as they only show what was read; the
    // resistance edit is the one the user types into. The last two entries begin with CTL_HIDDEN
    // because they belong to a failed enter.
    d.controls = {
        label(kTitle, "传感器自动配置"),
        label(kTopLine, "", SS_ETCHEDHORZ),
        button(kWorkGroup, "工作模式:", BS_GROUPBOX),
        button(kPressureRadio, "差压/压力", kRadioStyle),
        button(kTemperatureRadio, "温度", kRadioStyle),
        button(kFlapRadio, "磁翻板", kRadioStyle),
        button(kTypeGroup, "传感器类型:", BS_GROUPBOX),
        button(kCurrentRadio, "恒流", kRadioStyle),
        button(kVoltageRadio, "恒压", kRadioStyle),
        button(kCeramicRadio, "陶瓷电容", kRadioStyle),
        button(kPt100Radio, "Pt100(四线制)", kRadioStyle),
        button(kPt1000Radio, "Pt1000(四线制)", kRadioStyle),
        button(kResistanceRadio, "150~10k ohm", kRadioStyle),
        button(kDiagramGroup, "", BS_GROUPBOX),
        label(kDiagramCaption, "恒流传感器接线示意图", SS_CENTER),
        label(kPicture, "", SS_BITMAP),
        button(kParamGroup, "传感器当前配置参数:", BS_GROUPBOX),
        label(kCurrentLabel, "激励电流:", SS_RIGHT),
        {kCurrentEdit, ControlKind::Edit, 0, 0, 0, 0, ES_READONLY | ES_AUTOHSCROLL, ""},
        label(kMaLabel, "mA"),
        label(kAmplificationLabel, "信号放大倍数:", SS_RIGHT),
        {kAmplificationEdit, ControlKind::Edit, 0, 0, 0, 0, ES_READONLY | ES_AUTOHSCROLL, ""},
        label(kResistanceLabel, "总电阻值:", SS_RIGHT),
        {kResistanceEdit, ControlKind::Edit, 0, 0, 0, 0, ES_AUTOHSCROLL | WS_TABSTOP, ""},
        label(kOhmLabel, "ohm"),
        button(kReadButton, "读取", WS_TABSTOP),
        button(kConfigureButton, "自动配置", WS_TABSTOP),
        label(kEnterFailedNote, "进入页面失败，请按“重新进入”按钮", CTL_HIDDEN),
        button(kReEnterButton, "重新进入", CTL_HIDDEN | WS_TABSTOP),
    };
    // Matching is by id, so the rows may stand in another order than the controls. A control
    // without a row would keep its zero rectangle and be invisible, with no error; of two rows
    // with the same id the later one wins.
    for (ControlTemplate& c : d.controls)
        for (const Positions::At& a : p.at)
            if (a.id == c.id) {
                // For kReadButton the first build's row gives 129, 336, 58, 19, and the second
                // build's gives 132, 332, 58, 18.
                c.x = a.x;
                c.y = a.y;
                c.cx = a.cx;
                c.cy = a.cy;
            }
    return d;
}

// The leading 386 is the dialog height. These rectangles are the starting layout; the Placement
// rows of a view later override those of the parameter rows and the two buttons.
constexpr Positions kFirstPositions{
    386,
    {{{kTitle, 25, 10, 155, 12},          {kTopLine, 25, 26, 421, 1},           {kWorkGroup, 24, 36, 421, 34},
      {kPressureRadio, 71, 51, 79, 9},    {kTemperatureRadio, 208, 51, 92, 10}, {kFlapRadio, 339, 51, 99, 10},
      {kTypeGroup, 24, 75, 129, 158},     {kCurrentRadio, 54, 99, 96, 10},      {kVoltageRadio, 54, 120, 96, 10},
      {kCeramicRadio, 54, 141, 96, 10},   {kPt100Radio, 54, 162, 96, 10},       {kPt1000Radio, 54, 183, 96, 10},
      {kResistanceRadio, 54, 204, 96, 10}, {kDiagramGroup, 160, 75, 285, 158},  {kDiagramCaption, 189, 86, 214, 11},
      {kPicture, 167, 103, 267, 123},     {kParamGroup, 24, 238, 421, 84},      {kCurrentLabel, 114, 255, 97, 14},
      {kCurrentEdit, 221, 255, 68, 14},   {kMaLabel, 297, 255, 35, 14},         {kAmplificationLabel, 114, 278, 97, 13},
      {kAmplificationEdit, 221, 277, 68, 14}, {kResistanceLabel, 114, 299, 97, 13}, {kResistanceEdit, 221, 299, 68, 14},
      {kOhmLabel, 297, 299, 35, 14},      {kReadButton, 129, 336, 58, 19},      {kConfigureButton, 282, 336, 58, 19},
      {kEnterFailedNote, 0, 366, 342, 18}, {kReEnterButton, 378, 360, 72, 24},  {0, 0, 0, 0, 0}}}};

// 24 units taller than the first build, though the lowest controls still end at 384 (360 + 24 for
// the re-enter button). The sensor-type radios sit closer together, from 95 to 190 instead of 99
// to 204.
constexpr Positions kSecondPositions{
    410,
    {{{kTitle, 25, 10, 155, 12},          {kTopLine, 25, 26, 421, 1},           {kWorkGroup, 25, 36, 423, 34},
      {kPressureRadio, 71, 51, 97, 9},    {kTemperatureRadio, 208, 51, 86, 10}, {kFlapRadio, 339, 51, 87, 10},
      {kTypeGroup, 25, 75, 129, 158},     {kCurrentRadio, 57, 95, 93, 10},      {kVoltageRadio, 57, 115, 93, 10},
      {kCeramicRadio, 57, 134, 93, 10},   {kPt100Radio, 57, 153, 93, 10},       {kPt1000Radio, 57, 171, 93, 10},
      {kResistanceRadio, 57, 190, 93, 10}, {kDiagramGroup, 160, 75, 288, 158},  {kDiagramCaption, 189, 86, 214, 11},
      {kPicture, 167, 103, 267, 123},     {kParamGroup, 25, 238, 423, 84},      {kCurrentLabel, 134, 255, 77, 14},
      {kCurrentEdit, 221, 255, 68, 14},   {kMaLabel, 297, 255, 35, 14},         {kAmplificationLabel, 134, 278, 77, 13},
      {kAmplificationEdit, 221, 277, 68, 14}, {kResistanceLabel, 134, 299, 77, 13}, {kResistanceEdit, 221, 299, 68, 14},
      {kOhmLabel, 297, 299, 35, 14},      {kReadButton, 132, 332, 58, 18},      {kConfigureButton, 266, 332, 58, 18},
      {kEnterFailedNote, 0, 366, 342, 18}, {kReEnterButton, 378, 360, 72, 24},  {0, 0, 0, 0, 0}}}};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// PageEdition is given the function itself, which puts off the building until the template is
// asked for.
const DialogTemplate& FirstTemplate() {
    static const DialogTemplate t = StepTemplate(kFirstPositions);
    return t;
}
// Has its own static object, so the two builds' templates can exist side by side in one program.
const DialogTemplate& SecondTemplate() {
    static const DialogTemplate t = StepTemplate(kSecondPositions);
    return t;
}

// The rows of each layout (client pixels).
constexpr Placement Hide(int id) { return {id, -1, 0, 0, 0}; }
// Differs from Hide only in the second field, kShownInPlace instead of -1. The zeros after it are
// no rectangle: the control is to keep the place it has.
constexpr Placement Show(int id) { return {id, kShownInPlace, 0, 0, 0}; }
// The four numbers are left, top, right and bottom, not position and size as in Positions: 194 to
// 281 makes the read button 87 pixels wide. Index 0 is the read button and index 1 the configure
// button; the layouts with a visible parameter group use both.
constexpr Placement kLowButtons[] = {{kReadButton, 194, 538, 281, 569}, {kConfigureButton, 423, 538, 510, 569}};

// Like the other layouts, this one names the same eleven controls, hidden ones included. Views are
// switched in any order, so a control left out would have nothing here to undo what the previous
// view did to it.
constexpr Placement kFirstCurrent[] = {
    Show(kParamGroup), {kCurrentLabel, 170, 426, 316, 449}, {kCurrentEdit, 331, 426, 433, 449},
    {kMaLabel, 445, 426, 498, 449}, {kAmplificationLabel, 200, 471, 316, 492}, {kAmplificationEdit, 331, 470, 433, 493},
    Hide(kResistanceLabel), Hide(kResistanceEdit), Hide(kOhmLabel), kLowButtons[0], kLowButtons[1]};
// Only the current label differs from kFirstCurrent: it starts at 150 instead of 170 and still
// ends at 316. Its text is right-aligned, so the extra room opens on the left and the gap to the
// edit stays the same.
constexpr Placement kSecondCurrent[] = {
    Show(kParamGroup), {kCurrentLabel, 150, 426, 316, 449}, {kCurrentEdit, 331, 426, 433, 449},
    {kMaLabel, 445, 426, 498, 449}, {kAmplificationLabel, 200, 471, 316, 492}, {kAmplificationEdit, 331, 470, 433, 493},
    Hide(kResistanceLabel), Hide(kResistanceEdit), Hide(kOhmLabel), kLowButtons[0], kLowButtons[1]};
// With the current row hidden, the amplification row moves up 26 pixels, from 471 to 445. Both
// builds use this layout for constant voltage and ceramic.
constexpr Placement kAmplificationOnly[] = {
    Show(kParamGroup), Hide(kCurrentLabel), Hide(kCurrentEdit), Hide(kMaLabel),
    {kAmplificationLabel, 200, 445, 316, 466}, {kAmplificationEdit, 331, 444, 433, 467}, Hide(kResistanceLabel),
    Hide(kResistanceEdit), Hide(kOhmLabel), kLowButtons[0], kLowButtons[1]};
// With the whole group gone, the buttons move up from 538 to 400 into the space it leaves. Both
// four-wire views use it in both builds.
constexpr Placement kNoParameters[] = {
    Hide(kParamGroup), Hide(kCurrentLabel), Hide(kCurrentEdit), Hide(kMaLabel), Hide(kAmplificationLabel),
    Hide(kAmplificationEdit), Hide(kResistanceLabel), Hide(kResistanceEdit), Hide(kOhmLabel),
    {kReadButton, 194, 400, 281, 430}, {kConfigureButton, 423, 400, 510, 430}};
// The one layout with all three rows visible, so they are packed closer: the labels start at 414,
// 452 and 486, above the buttons at 538.
constexpr Placement kFirstFlap[] = {
    Show(kParamGroup), {kCurrentLabel, 170, 414, 317, 437}, {kCurrentEdit, 332, 414, 434, 437},
    {kMaLabel, 446, 414, 499, 437}, {kAmplificationLabel, 201, 452, 317, 473}, {kAmplificationEdit, 332, 450, 434, 473},
    {kResistanceLabel, 201, 486, 317, 507}, {kResistanceEdit, 332, 486, 434, 509}, {kOhmLabel, 446, 486, 499, 509},
    kLowButtons[0], kLowButtons[1]};
// The later front end's chain has no current row.
constexpr Placement kSecondFlap[] = {
    Show(kParamGroup), Hide(kCurrentLabel), Hide(kCurrentEdit), Hide(kMaLabel),
    {kAmplificationLabel, 201, 429, 317, 450}, {kAmplificationEdit, 332, 427, 434, 450},
    {kResistanceLabel, 201, 473, 317, 494}, {kResistanceEdit, 332, 473, 434, 496}, {kOhmLabel, 446, 473, 499, 496},
    kLowButtons[0], kLowButtons[1]};

// Six views; the rows stay enabled (they are shown or hidden instead) and
// the auto-configure button is left as the read set it.
constexpr std::array<int, 3> kPressureTypes{kCurrentRadio, kVoltageRadio, kCeramicRadio};
// The zero fills up the fixed three entries and names no radio.
constexpr std::array<int, 3> kTemperatureTypes{kPt100Radio, kPt1000Radio, 0};
// One sensor type only, so two of the three entries are filler zeros.
constexpr std::array<int, 3> kFlapTypes{kResistanceRadio, 0, 0};
// Views with the same work-mode radio carry the same list of type radios. The Pt100 and Pt1000
// views also share diagram and layout, and differ only in kind and type radio.
constexpr View kFirstViews[] = {
    {Kind::ConstantCurrent, kPressureRadio, kCurrentRadio, kPressureTypes, Diagram::ConstantCurrent, true, true, true, -1,
     kFirstCurrent},
    {Kind::ConstantVoltage, kPressureRadio, kVoltageRadio, kPressureTypes, Diagram::ConstantVoltage, true, true, true, -1,
     kAmplificationOnly},
    {Kind::Ceramic, kPressureRadio, kCeramicRadio, kPressureTypes, Diagram::Ceramic, true, true, true, -1, kAmplificationOnly},
    {Kind::Pt100, kTemperatureRadio, kPt100Radio, kTemperatureTypes, Diagram::FourWire, true, true, true, -1, kNoParameters},
    {Kind::Pt1000, kTemperatureRadio, kPt1000Radio, kTemperatureTypes, Diagram::FourWire, true, true, true, -1, kNoParameters},
    {Kind::Flap, kFlapRadio, kResistanceRadio, kFlapTypes, Diagram::ResistanceChain, true, true, true, -1, kFirstFlap},
};
// Differs from kFirstViews only in the layouts of constant current and flap; a change to another
// row usually has to be made in both tables.
constexpr View kSecondViews[] = {
    {Kind::ConstantCurrent, kPressureRadio, kCurrentRadio, kPressureTypes, Diagram::ConstantCurrent, true, true, true, -1,
     kSecondCurrent},
    {Kind::ConstantVoltage, kPressureRadio, kVoltageRadio, kPressureTypes, Diagram::ConstantVoltage, true, true, true, -1,
     kAmplificationOnly},
    {Kind::Ceramic, kPressureRadio, kCeramicRadio, kPressureTypes, Diagram::Ceramic, true, true, true, -1, kAmplificationOnly},
    {Kind::Pt100, kTemperatureRadio, kPt100Radio, kTemperatureTypes, Diagram::FourWire, true, true, true, -1, kNoParameters},
    {Kind::Pt1000, kTemperatureRadio, kPt1000Radio, kTemperatureTypes, Diagram::FourWire, true, true, true, -1, kNoParameters},
    {Kind::Flap, kFlapRadio, kResistanceRadio, kFlapTypes, Diagram::ResistanceChain, true, true, true, -1, kSecondFlap},
};

// Each build's own drawings, numbered from `base` (+1 flap, +2 constant
// current, +3 constant voltage, +4 ceramic, +5 four-wire RTD; English +7 more).
constexpr std::array<Picture, 5> StepPictures(int base) {
    // Five drawings serve six views, since Pt100 and Pt1000 share the four-wire one. The name
    // strings do not depend on base, so the builds differ in the numbers alone.
    return {{{Diagram::ResistanceChain, base + 1, base + 8, "magn_flap_snsr_conn"},
             {Diagram::ConstantCurrent, base + 2, base + 9, "const_curr_snsr_conn"},
             {Diagram::ConstantVoltage, base + 3, base + 10, "const_volt_snsr_conn"},
             {Diagram::Ceramic, base + 4, base + 11, "cera_cap_snsr_conn"},
             {Diagram::FourWire, base + 5, base + 12, "pt100_pt1000_snsr_conn"}}};
}
// Gives 3101 to 3105 for the first set and 3108 to 3112 for the English one.
constexpr auto kFirstPictures = StepPictures(3100);
// Gives 3201 to 3205 and 3208 to 3212, clear of the first build's numbers.
constexpr auto kSecondPictures = StepPictures(3200);

// Every radio's pick empties the parameter edits.
constexpr int kAllRadios[] = {kPressureRadio, kTemperatureRadio, kFlapRadio, kCurrentRadio, kVoltageRadio,
                              kCeramicRadio, kPt100Radio, kPt1000Radio, kResistanceRadio};

// Maps the view's kind to its sequence and hands the result back unchanged. Only the flap sequence
// uses ohms; for the other kinds its value does not matter.
int RunStepped(Kind kind, const SequenceContext& c, float ohms, const StepFrontEnd& e) {
    switch (kind) {
    case Kind::ConstantCurrent: return ConfigureBridgeStepped(c, e);
    case Kind::ConstantVoltage: return ConfigureConstantVoltageStepped(c, e);
    case Kind::Ceramic: return ConfigureCeramicStepped(c, e);
    // Pt100 and Pt1000 run the same sequence and differ only in the constant set passed to it.
    case Kind::Pt100: return ConfigureFourWireRtdStepped(c, e, kPt100FourWire);
    case Kind::Pt1000: return ConfigureFourWireRtdStepped(c, e, kPt1000FourWire);
    case Kind::Flap: return ConfigureMagneticFlapStepped(c, e, ohms);
    }
    // Reached only by a value outside the six kinds, for which no sequence is started.
    return 0;
}

// Holds what the two builds have in common; what differs comes in as arguments. The spans do not
// own their elements, so views and pictures must be arrays that outlive the edition, as the
// namespace-level tables do. The two callbacks are plain function pointers, so a lambda passed
// here cannot capture anything.
PageEdition StepEdition(const char* pageId, const DialogTemplate& (*dialogTemplate)(), Edition decoding,
                        std::span<const View> views, std::span<const Picture> pictures,
                        std::string (*amplification)(const Settings&),
                        int (*run)(Kind, const SequenceContext&, float)) {
    // The chain's own run measures no more than 10000 ohm (as the radio
    // says), so the page admits and names that range.
    PageEdition e{pageId, dialogTemplate, decoding, views, pictures, BaseCurrentText, amplification,
                  {true, kMinChainOhms, kMaxSteppedChainOhms, "err_tot_resistance_out_range_150_10k"}, run};
    // Lists work-mode and type radios alike, so a pick in either group leaves no values of the
    // former sensor in the edits.
    e.clearingRadios = kAllRadios;
    e.readProgressAfterMs = 100;
    e.pageColouredDialog = true;
    return e;
}

}  // namespace

// The edition is assembled on the first call and the same object is returned from then on, so
// callers may keep the reference.
const PageEdition& StepClassEdition() {
    static const PageEdition e = StepEdition(
        "SnsrAutoConfigPage01", FirstTemplate, Edition::Base, kFirstViews, kFirstPictures,
        [](const Settings& s) {
            // The casts keep the low eight bits of each code; the amplification is passed on as it
            // is.
            return StepClassAmplificationText(static_cast<std::uint8_t>(s.workMode),
                                              static_cast<std::uint8_t>(s.excitationMode), s.amplification);
        },
        [](Kind kind, const SequenceContext& c, float ohms) { return RunStepped(kind, c, ohms, StepFrontEnd{false}); });
    // The front end flag is written inside the lambda above because a function pointer has no room
    // to carry it; this build passes false.
    return e;
}

// Same assembly as StepClassEdition with the second template, views and pictures, and
// StepFrontEnd{true} for each sequence.
const PageEdition& ResponseTimeEdition() {
    static const PageEdition e = StepEdition(
        "SnsrAutoConfigPage02", SecondTemplate, Edition::ResponseTime, kSecondViews, kSecondPictures,
        [](const Settings& s) {
            // Here the text also depends on the excitation code, so it has to be built from one
            // complete set of settings, not from the gain alone.
            return ResponseTimeAmplificationText(static_cast<std::uint8_t>(s.workMode),
                                                 static_cast<std::uint8_t>(s.excitationMode),
                                                 static_cast<std::uint8_t>(s.excitationCode), s.amplification);
        },
        [](Kind kind, const SequenceContext& c, float ohms) { return RunStepped(kind, c, ohms, StepFrontEnd{true}); });
    return e;
}

}  // namespace snsrauto
