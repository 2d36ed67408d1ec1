// The editions of the sensor auto-configuration page as data: the base
// transmitters' page and the 4917 transmitters' four-kind pages.
#include "snsrauto/snsrauto_dlg.h"

#include "common/str_printf.h"

#include <algorithm>
#include <vector>

namespace snsrauto {

using namespace sensorcfg;

namespace {

// Three decimals whatever the value: 2.0f comes out as "2.000". The editions' current texts below
// go through here, so the format is changed in one place.
std::string Milliamps(float mA) { return page::StrPrintf("%.03f", static_cast<double>(mA)); }

// Six kinds, as the base transmitters know them.
constexpr View kBaseViews[] = {
    {Kind::ConstantCurrent, kPressureRadio, kCurrentRadio, {2003, 2004, 2005}, Diagram::ConstantCurrent, true, true, false, 1},
    {Kind::ConstantVoltage, kPressureRadio, kVoltageRadio, {2003, 2004, 2005}, Diagram::ConstantVoltage, false, true, false, 1},
    {Kind::Ceramic, kPressureRadio, kCeramicRadio, {2003, 2004, 2005}, Diagram::Ceramic, false, true, false, -1},
    {Kind::Pt100, kTemperatureRadio, kPt100Radio, {2006, 2007, 0}, Diagram::FourWire, false, false, false, -1},
    {Kind::Pt1000, kTemperatureRadio, kPt1000Radio, {2006, 2007, 0}, Diagram::FourWire, false, false, false, -1},
    {Kind::Flap, kFlapRadio, kResistanceRadio, {2008, 0, 0}, Diagram::ResistanceChain, false, false, true, 1},
};

// Four kinds: no ceramic sensor and no Pt1000.
constexpr View kFourKindViews[] = {
    {Kind::ConstantCurrent, kPressureRadio, kCurrentRadio, {2003, 2004, 0}, Diagram::ConstantCurrent, true, true, false, 1},
    {Kind::ConstantVoltage, kPressureRadio, kVoltageRadio, {2003, 2004, 0}, Diagram::ConstantVoltage, false, true, false, 1},
    {Kind::Pt100, kTemperatureRadio, kPt100Radio, {2006, 0, 0}, Diagram::FourWire, false, false, false, -1},
    {Kind::Flap, kFlapRadio, kResistanceRadio, {2008, 0, 0}, Diagram::ResistanceChain, false, false, true, 1},
};

// The list is filled on the first call because the bitmap numbers come from DiagramBitmap at run
// time. It is static since the returned span only points into it, and the base edition keeps that
// span for as long as the page lives.
std::span<const Picture> BasePictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> p;
        // Five diagrams in two languages make ten bitmaps, which is exactly what the dialog's
        // bitmap array holds. A sixth diagram here would find no slot. The order does not matter
        // for showing them, as the dialog looks a picture up by its diagram.
        for (Diagram d : {Diagram::ResistanceChain, Diagram::ConstantCurrent, Diagram::ConstantVoltage, Diagram::Ceramic,
                          Diagram::FourWire})
            p.push_back({d, DiagramBitmap(d, "CN"), DiagramBitmap(d, "EN"), DiagramCaptionKey(d)});
        return p;
    }();
    return pictures;
}

// The four-kind pictures of an edition: its own drawings, numbered from
// `base` (+2 constant current, +3 constant voltage, +5 Pt100, +1 flap;
// English +7 more).
constexpr std::array<Picture, 4> FourKindPictures(int base) {
    // The array's order is free, but each diagram used by the edition's views needs an entry, or
    // the dialog keeps the former picture and caption when that view is picked.
    return {{{Diagram::ConstantCurrent, base + 2, base + 9, "const_curr_snsr_conn"},
             {Diagram::ConstantVoltage, base + 3, base + 10, "const_volt_snsr_conn"},
             {Diagram::FourWire, base + 5, base + 12, "pt100_snsr_conn"},
             {Diagram::ResistanceChain, base + 1, base + 8, "magn_flap_snsr_conn"}}};
}
// With base 3400 the constant current picture is 3402 in Chinese and 3409 in English, and the flap
// picture is 3401 and 3408. The highest number used is 3412, so bases a hundred apart never
// overlap.
constexpr auto kT4Pictures = FourKindPictures(3400);
constexpr auto kTr4917Pictures = FourKindPictures(3500);
constexpr auto kGc4917Pictures = FourKindPictures(3600);

// Picks the base transmitters' sequence for a kind. The total resistance matters to the flap run
// alone; the dialog has checked it before calling and passes 0 for the other kinds.
int RunBase(Kind kind, const SequenceContext& c, float ohms) {
    // Working state of one run, handed to the constant current and the flap sequence. Being local,
    // it starts fresh at each press of the auto-configure button.
    ConstantCurrentRun run;
    switch (kind) {
    case Kind::ConstantCurrent: return ConfigureConstantCurrent(run, c);
    case Kind::ConstantVoltage: return ConfigureConstantVoltage(c);
    case Kind::Ceramic: return ConfigureCeramicCapacitance(c);
    case Kind::Pt100: return ConfigureFourWireRtd(c, kPt100FourWire);
    case Kind::Pt1000: return ConfigureFourWireRtd(c, kPt1000FourWire);
    case Kind::Flap: return ConfigureMagneticFlap(run, c, ohms);
    }
    // Reached only by a value that is no Kind. The dialog does not use the returned number: it
    // judges a run by whether the instrument answered.
    return 0;
}

// The 4917 transmitters share the temperature and resistor-chain runs.
int RunFourKind(Kind kind, const SequenceContext& c, int (*currentRun)(ConstantCurrentRun&, const SequenceContext&),
                int (*voltageRun)(const SequenceContext&)) {
    // Only the two pressure sequences differ between the 4917 editions, so they come in as plain
    // function pointers. A lambda passed here therefore cannot capture anything. No resistance is
    // passed on, which fits editions whose ResistanceInput is not present.
    ConstantCurrentRun run;
    switch (kind) {
    case Kind::ConstantCurrent: return currentRun(run, c);
    case Kind::ConstantVoltage: return voltageRun(c);
    case Kind::Pt100: return RunSettingChain(c, Tr4917Pt100Chain());
    case Kind::Flap: return RunSettingChain(c, Tr4917FlapChain());
    // Ceramic and Pt1000 end here. The four-kind views offer no radio for them, so nothing is sent
    // to the instrument.
    default: return 0;
    }
}

// The base template with four sensor-type radios spread over their group.
DialogTemplate FourKinds(const char* flapText, bool resistanceRow) {
    // Works on a copy, so the base page's template stays as it is. Whatever is moved or renumbered
    // in PageTemplate shows up here too, since the controls are found by their ids.
    DialogTemplate d = PageTemplate();
    std::vector<int> absent{kCeramicRadio, kPt1000Radio};
    // Without the resistance row its label, edit and unit go together. The dialog looks controls
    // up and skips the missing ones when it enables rows, so the same code serves both shapes.
    if (!resistanceRow) absent.insert(absent.end(), {kResistanceLabel, kResistanceEdit, kOhmLabel});
    std::erase_if(d.controls, [&](const ControlTemplate& c) {
        return std::find(absent.begin(), absent.end(), c.id) != absent.end();
    });
    // The four remaining radios stand 26 units apart, at 100, 126, 152 and 178, which fills the
    // gaps left by the two removed ones.
    for (ControlTemplate& c : d.controls) {
        if (c.id == kCurrentRadio) c.y = 100;
        if (c.id == kVoltageRadio) c.y = 126;
        if (c.id == kPt100Radio) c.y = 152;
        if (c.id == kResistanceRadio) {
            c.y = 178;
            // The resistor chain's range differs by edition, so the caller supplies the caption,
            // for instance "50~10k ohm" for T4.
            c.text = flapText;
        }
    }
    return d;
}

// The four-kind template with the resistance row, its failure note and re-enter button renumbered.
// The new ids have to agree with enterNote and reEnterButton in T4Edition, because the dialog
// shows and hides these two controls by the edition's numbers.
const DialogTemplate& T4Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKinds("50~10k ohm", true);
        for (ControlTemplate& c : d.controls) {
            if (c.id == kEnterFailedNote) {
                c.id = kT4EnterFailedNote;
                // This caption stands only until the dialog is initialised: T4 has no literals, so
                // the dictionary's "enter_failed" text then replaces it.
                c.text = "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.";
            }
            if (c.id == kReEnterButton) c.id = kT4ReEnterButton;
        }
        return d;
    }();
    return t;
}

// The Chinese-text page: four kinds, rows shown, hidden and moved by view.
constexpr Placement kHide(int id) { return {id, -1, 0, 0, 0}; }
// Edges as left, top, right, bottom in pixels, not template units. The parameter group at 24, 232
// sized 420 by 91 becomes 36, 377, 666, 525 at 1.5 pixels per unit across and 1.625 down. Each of
// the four layouts names the same eleven controls, hidden ones included, so that no control keeps
// the place an earlier view gave it.
constexpr Placement kCnCurrentLayout[] = {
    {kParamGroup, 36, 377, 666, 525},   {kCurrentLabel, 179, 421, 314, 444}, {kCurrentEdit, 330, 421, 432, 444},
    {kMaLabel, 444, 421, 471, 444},     {kAmplificationLabel, 179, 465, 314, 488},
    {kAmplificationEdit, 330, 465, 432, 488}, kHide(kResistanceLabel), kHide(kResistanceEdit), kHide(kOhmLabel),
    {kReadButton, 198, 544, 285, 573},  {kConfigureButton, 399, 544, 486, 573}};
// With the current row hidden, the amplification row moves up from 465 to 445 to sit in the middle
// of the unchanged group box.
constexpr Placement kCnVoltageLayout[] = {
    {kParamGroup, 36, 377, 666, 525},   kHide(kCurrentLabel), kHide(kCurrentEdit), kHide(kMaLabel),
    {kAmplificationLabel, 179, 445, 314, 468}, {kAmplificationEdit, 330, 445, 432, 468}, kHide(kResistanceLabel),
    kHide(kResistanceEdit), kHide(kOhmLabel), {kReadButton, 198, 544, 285, 573}, {kConfigureButton, 399, 544, 486, 573}};
// A temperature sensor has no parameters to show, so the whole group goes and the two buttons move
// up by 150 pixels, from 544 to 394.
constexpr Placement kCnRtdLayout[] = {
    kHide(kParamGroup), kHide(kCurrentLabel), kHide(kCurrentEdit), kHide(kMaLabel), kHide(kAmplificationLabel),
    kHide(kAmplificationEdit), kHide(kResistanceLabel), kHide(kResistanceEdit), kHide(kOhmLabel),
    {kReadButton, 198, 394, 285, 423}, {kConfigureButton, 399, 394, 486, 423}};
// All three rows are visible here, in tighter spacing. Visible is not enabled: the flap view's row
// flags leave only the resistance row enabled, so the current and the amplification appear greyed.
constexpr Placement kCnFlapLayout[] = {
    {kParamGroup, 36, 377, 666, 525},   {kCurrentLabel, 179, 408, 314, 428}, {kCurrentEdit, 330, 406, 432, 429},
    {kMaLabel, 444, 406, 471, 429},     {kAmplificationLabel, 179, 445, 314, 468},
    {kAmplificationEdit, 330, 445, 432, 468}, {kResistanceLabel, 179, 484, 314, 505},
    {kResistanceEdit, 330, 484, 432, 507}, {kOhmLabel, 444, 484, 471, 507}, {kReadButton, 198, 544, 285, 573},
    {kConfigureButton, 399, 544, 486, 573}};
// The row flags decide what is enabled and the layout decides what is visible and where, so a
// change to a row usually needs both. The two temperature kinds share one layout and, with -1,
// leave the auto-configure button in the state it had.
constexpr View kCnViews[] = {
    {Kind::ConstantCurrent, kPressureRadio, kCurrentRadio, {2003, 2004, 0}, Diagram::ConstantCurrent, true, true, false, 1,
     kCnCurrentLayout},
    {Kind::ConstantVoltage, kPressureRadio, kVoltageRadio, {2003, 2004, 0}, Diagram::ConstantVoltage, false, true, false, 1,
     kCnVoltageLayout},
    {Kind::Pt100, kTemperatureRadio, kPt100Radio, {2006, 2007, 0}, Diagram::FourWire, false, false, false, -1, kCnRtdLayout},
    {Kind::Pt1000, kTemperatureRadio, kPt1000Radio, {2006, 2007, 0}, Diagram::FourWire, false, false, false, -1,
     kCnRtdLayout},
    {Kind::Flap, kFlapRadio, kResistanceRadio, {2008, 0, 0}, Diagram::ResistanceChain, false, false, true, 1, kCnFlapLayout},
};
// One set of pictures, the base page's Chinese drawings (same terminals and wiring).
constexpr Picture kCnPictures[] = {
    {Diagram::ConstantCurrent, 3002, 3002, "const_curr_snsr_conn"},
    {Diagram::ConstantVoltage, 3003, 3003, "const_volt_snsr_conn"},
    {Diagram::FourWire, 3005, 3005, "pt100_pt1000_snsr_conn"},
    {Diagram::ResistanceChain, 3001, 3001, "magn_flap_snsr_conn"},
};
// Its texts, in both languages as they stand.
constexpr Literal kCnLiterals[] = {
    {"note", "提示"},
    {"error", "错误"},
    {"note_auto_config_const_curr", "提示: 确定要进行恒流传感器自动配置吗?"},
    {"note_auto_config_const_volt", "提示: 确定要进行恒压传感器自动配置吗?"},
    {"note_apply_high_pres", "提示: 请给变送器施加最大压力!"},
    {"err0293", "错误代号0293: 传感器信号过大，或传感器有故障，请检查!"},
    {"note_auto_config_pt100_4", "提示: 是否要进行温度Pt100(四线制)自动配置?"},
    {"note_auto_config_pt1000_4", "提示: 是否要进行温度Pt1000(四线制)自动配置?"},
    {kRtdFailedKey, "错误: 温度自动配置失败!"},
    {"note_auto_config_magn_flap", "提示: 确定要进行磁翻板自动配置吗?"},
    {"note_snsr_config_succeed", "提示: 配置成功!"},
    {"note_snsr_config_failed", "错误: 配置失败!"},
    {"send_failed", "错误: 命令发送失败!"},
    {"err_input_tot_resistance", "错误: 请输入总电阻值!"},
    {"err_tot_resistance_out_range", "错误: 总电阻值范围超限!"},
    {"err_tot_resistance_not_number", "错误: 总电阻值不是有效的数字!"},
    {"const_curr_snsr_conn", "恒流传感器接线示意图"},
    {"const_volt_snsr_conn", "恒压传感器接线示意图"},
    {"pt100_pt1000_snsr_conn", "PT100/PT1000接线示意图"},
    {"magn_flap_snsr_conn", "磁翻板接线示意图"},
};
// The temperature radio and the two Pt radios are left out: their layout hides the edits, so there
// is nothing to empty on screen.
constexpr int kCnClearingRadios[] = {kPressureRadio, kCurrentRadio, kVoltageRadio, kFlapRadio, kResistanceRadio};

// Stands alone instead of being derived from PageTemplate. The dialog leaves these captions
// untouched, because this edition has literals and the dictionary pass is skipped for it. The
// control ids must still be the shared ones, as the views, layouts and button handling refer to
// them.
const DialogTemplate& ChineseTextTemplate() {
    static const DialogTemplate t = [] {
        // The radios are created disabled. Each view then names in typesEnabled the sensor-type
        // radios that may be picked with it.
        constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_DISABLED;
        // Current and amplification are only displayed, never typed. The resistance edit below
        // does not use this style, since the flap run needs a typed value.
        constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL | WS_DISABLED;
        const auto label = [](int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
            return ControlTemplate{id, ControlKind::Static, x, y, cx, cy, style, text};
        };
        const auto button = [](int id, int x, int y, int cx, int cy, const char* text, DWORD style) {
            return ControlTemplate{id, ControlKind::Button, x, y, cx, cy, style, text};
        };
        // Sizes are in dialog units. The note and the re-enter button at the bottom start hidden
        // and belong to the failed enter read; their ids must match the ones ChineseTextEdition
        // sets.
        DialogTemplate d;
        d.id = 3000;
        d.cx = 488;
        d.cy = 392;
        d.style = WS_CHILD;
        d.controls = {
            label(kTitle, 25, 10, 161, 12, "传感器自动配置"),
            label(kTopLine, 25, 26, 421, 1, "", SS_ETCHEDHORZ),
            button(kWorkGroup, 25, 36, 420, 34, "工作模式:", BS_GROUPBOX),
            button(kPressureRadio, 70, 51, 79, 10, "差压/压力", kRadio),
            button(kTemperatureRadio, 207, 51, 68, 10, "温度", kRadio),
            button(kFlapRadio, 339, 51, 63, 10, "磁翻板", kRadio),
            button(kTypeGroup, 25, 73, 132, 155, "传感器类型:", BS_GROUPBOX),
            button(kCurrentRadio, 70, 100, 80, 10, "恒流", kRadio),
            button(kVoltageRadio, 70, 123, 80, 10, "恒压", kRadio),
            button(kPt100Radio, 70, 146, 80, 10, "Pt100(四线制)", kRadio),
            button(kPt1000Radio, 70, 169, 80, 10, "Pt1000(四线制)", kRadio),
            button(kResistanceRadio, 70, 192, 80, 10, "150~15k ohm", kRadio),
            button(kDiagramGroup, 164, 73, 281, 155, "", BS_GROUPBOX),
            label(kDiagramCaption, 192, 84, 214, 11, "恒流传感器接线示意图", SS_CENTER),
            label(kPicture, 171, 99, 267, 123, "", SS_BITMAP),
            button(kParamGroup, 24, 232, 420, 91, "传感器配置参数:", BS_GROUPBOX),
            label(kCurrentLabel, 119, 251, 90, 12, "激励电流:", SS_RIGHT),
            {kCurrentEdit, ControlKind::Edit, 220, 250, 68, 14, kReadOnly, ""},
            label(kMaLabel, 296, 250, 18, 14, "mA"),
            label(kAmplificationLabel, 119, 274, 90, 14, "信号放大倍数:", SS_RIGHT),
            {kAmplificationEdit, ControlKind::Edit, 220, 274, 68, 14, kReadOnly, ""},
            label(kResistanceLabel, 119, 298, 90, 13, "总电阻值:", SS_RIGHT | WS_DISABLED),
            {kResistanceEdit, ControlKind::Edit, 220, 298, 68, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, ""},
            label(kOhmLabel, 296, 298, 18, 14, "ohm", WS_DISABLED),
            button(kReadButton, 132, 335, 58, 18, "读取", WS_TABSTOP),
            button(kConfigureButton, 266, 335, 58, 18, "自动配置", WS_TABSTOP),
            label(kCnEnterFailedNote, 0, 366, 360, 18, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            button(kCnReEnterButton, 372, 360, 72, 25, "重新进入", CTL_HIDDEN | WS_TABSTOP),
        };
        return d;
    }();
    return t;
}

}  // namespace

// The two-milliamp code is tested first because it lies outside the scale conversion. The test
// sees the whole integer, whereas the conversion gets only its low eight bits.
std::string BaseCurrentText(const Settings& s) {
    return Milliamps(s.excitationCode == kTwoMilliampCode
                         ? 2.0f
                         : ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode)));
}

// The fields without defaults are given in declaration order, the rest by name afterwards, so a
// field inserted into the first part of PageEdition shifts the values here. The object is static
// because the dialog holds a reference to it.
const PageEdition& ChineseTextEdition() {
    static const PageEdition e = [] {
        PageEdition t{
            "SnsrAutoConfigPage07", ChineseTextTemplate, Edition::ExtraLetter, kCnViews, kCnPictures,
            BaseCurrentText,
            [](const Settings& s) {
                // The index is the amplification code and the gain is two to that power. The range
                // shown is 1600 mV divided by the gain: code 3 gives 8 and ±200mV, and code 7
                // gives 128 and 12.5 mV, written as 12.
                static constexpr const char* kTexts[] = {"1 (±1600mV)", "2 (±800mV)", "4 (±400mV)", "8 (±200mV)",
                                                         "16 (±100mV)", "32 (±50mV)", "64 (±25mV)", "128 (±12mV)"};
                // The bounds are checked before indexing, since the code comes from the
                // instrument. A code of 8 is shown as "Error(8)" and does not read past the table.
                if (s.amplification >= 0 && s.amplification < 8) return std::string(kTexts[s.amplification]);
                return page::StrPrintf("Error(%d)", s.amplification);
            },
            {true, kMinChainOhms, kMaxChainOhms},
            [](Kind kind, const SequenceContext& c, float ohms) {
                // Used by the flap sequence only; the fixed-gain current sequence takes no such
                // state.
                ConstantCurrentRun run;
                switch (kind) {
                case Kind::ConstantCurrent: return ConfigureConstantCurrentFixedGain(c);
                case Kind::ConstantVoltage: return ConfigureConstantVoltageAlwaysUnit(c);
                case Kind::Pt100: return ConfigureFourWireRtdAlwaysUnit(c, kPt100FourWire);
                case Kind::Pt1000: return ConfigureFourWireRtdAlwaysUnit(c, kPt1000FourWire);
                case Kind::Flap: return ConfigureMagneticFlapAlwaysUnit(run, c, ohms);
                default: return 0;
                }
            }};
        // These two ids exist only in this edition's own template. With the default numbers a
        // failed enter would look for controls that are not there.
        t.enterNote = kCnEnterFailedNote;
        t.reEnterButton = kCnReEnterButton;
        // Changes the order within the enter read only. The dialog still asks for the write
        // protection once a read has succeeded.
        t.readWriteProtectFirst = false;
        // A non-empty list does more than supply texts: it also makes the dialog keep the
        // template's captions and build its message boxes from Say. Keys that are not listed still
        // go to the dictionary.
        t.literals = kCnLiterals;
        t.clearingRadios = kCnClearingRadios;
        t.pageIdCaption = "提示";
        return t;
    }();
    return e;
}

// This edition's reply carries the current as a float, so it is formatted as it stands and the
// excitation code is not converted. The views are the plain four-kind ones without layouts, so the
// rows stay where the template puts them.
const PageEdition& T4Edition() {
    static const PageEdition e = [] {
        PageEdition t{
        "SnsrAutoConfigPage04", T4Template, Edition::CurrentFloat, kFourKindViews, kT4Pictures,
        [](const Settings& s) { return Milliamps(s.excitationCurrent); },
        [](const Settings& s) { return T4AmplificationText(s.amplification); },
        {true, 50.0, 10000.0, "err_tot_resistance_out_range_50_10k"},
        [](Kind kind, const SequenceContext& c, float ohms) {
            // Only the constant current sequence works on this state; the T4 flap sequence takes
            // the resistance directly.
            ConstantCurrentRun run;
            switch (kind) {
            case Kind::ConstantCurrent: return ConfigureConstantCurrentT4(run, c);
            case Kind::ConstantVoltage: return ConfigureConstantVoltageT4(c);
            case Kind::Pt100: return RunSettingChain(c, T4Pt100Chain());
            case Kind::Flap: return ConfigureMagneticFlapT4(c, ohms);
            default: return 0;
            }
        }};
        // The ids T4Template gives to the renumbered controls; change them in both places
        // together.
        t.enterNote = kT4EnterFailedNote;
        t.reEnterButton = kT4ReEnterButton;
        return t;
    }();
    return e;
}

// A function-local static is built on first use. The plug-ins construct their page object at
// namespace scope and call this from its initialiser, so a plain global here could be used before
// it was constructed.
const PageEdition& BaseEdition() {
    static const PageEdition e{
        "SnsrAutoConfigPage03", PageTemplate, Edition::Base, kBaseViews, BasePictures(),
        BaseCurrentText,
        [](const Settings& s) {
            // The amplification code alone does not fix the text: the work mode and the excitation
            // mode go in too, each cut to a byte.
            return AmplificationText(static_cast<std::uint8_t>(s.workMode), static_cast<std::uint8_t>(s.excitationMode),
                                     s.amplification);
        },
        {true, kMinChainOhms, kMaxChainOhms}, RunBase};
    return e;
}

// No total resistance is typed on this page. The dialog then skips the check and passes 0, which
// the run ignores, and the template has no resistance row either.
const PageEdition& Tr4917Edition() {
    static const PageEdition e{
        "SnsrAutoConfigPage05", FourKindTemplate, Edition::Base, kFourKindViews, kTr4917Pictures,
        [](const Settings& s) {
            // This transmitter has its own code for 2 mA and the finer scale for the others, so
            // BaseCurrentText would show wrong values here.
            return Milliamps(s.excitationCode == kTr4917TwoMilliampCode
                                 ? 2.0f
                                 : ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode), FineScale()));
        },
        [](const Settings& s) { return Tr4917AmplificationText(static_cast<std::uint8_t>(s.workMode), s.amplification); },
        {false, 0, 0},
        [](Kind kind, const SequenceContext& c, float) {
            // The lambda binds the 4917TR search plan to the general constant current sequence,
            // giving it the two-parameter form RunFourKind expects. The voltage sequence already
            // fits and is the base page's own.
            return RunFourKind(
                kind, c, [](ConstantCurrentRun& run, const SequenceContext& sc) {
                    return ConfigureConstantCurrent(run, sc, Tr4917SearchPlan());
                },
                ConfigureConstantVoltage);
        }};
    return e;
}

// Shares the views and the template with the 4917TR page; the pictures, the two value texts and
// the pressure sequences are its own.
const PageEdition& Gc4917Edition() {
    // Its identification text is the 4917TR page's, as the transmitter's
    // documentation has it.
    static const PageEdition e{
        "SnsrAutoConfigPage05", FourKindTemplate, Edition::Base, kFourKindViews, kGc4917Pictures,
        [](const Settings& s) {
            // No code is singled out for 2 mA: each one goes through this edition's display scale.
            return Milliamps(ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode), Gc4917DisplayScale()));
        },
        [](const Settings& s) {
            // Unlike in the other editions, the excitation code is needed for the amplification
            // text as well.
            return Gc4917AmplificationText(static_cast<std::uint8_t>(s.workMode), static_cast<std::uint8_t>(s.excitationMode),
                                           s.amplification, static_cast<std::uint8_t>(s.excitationCode));
        },
        {false, 0, 0},
        [](Kind kind, const SequenceContext& c, float) {
            return RunFourKind(kind, c, ConfigureConstantCurrentGc4917, ConfigureConstantVoltageGc4917);
        }};
    return e;
}

// Shared by both 4917 editions, so a change here shows on both pages. The range in the flap
// radio's caption is plain text; no bound is checked against it.
const DialogTemplate& FourKindTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKinds("50~14k ohm", false);
        // The two edits grow from 68 to 72 units. Starting at 214 they now end at 286, still short
        // of the unit label at 290.
        for (ControlTemplate& c : d.controls)
            if (c.id == kCurrentEdit || c.id == kAmplificationEdit) c.cx = 72;
        return d;
    }();
    return t;
}

}  // namespace snsrauto
