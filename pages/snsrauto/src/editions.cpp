// The editions of the sensor auto-configuration page as data: the base
// transmitters' page and the 4917 transmitters' four-kind pages.
#include "snsrauto/snsrauto_dlg.h"

#include "common/str_printf.h"

#include <algorithm>
#include <vector>

namespace snsrauto {

using namespace sensorcfg;

namespace {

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

std::span<const Picture> BasePictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> p;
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
    return {{{Diagram::ConstantCurrent, base + 2, base + 9, "const_curr_snsr_conn"},
             {Diagram::ConstantVoltage, base + 3, base + 10, "const_volt_snsr_conn"},
             {Diagram::FourWire, base + 5, base + 12, "pt100_snsr_conn"},
             {Diagram::ResistanceChain, base + 1, base + 8, "magn_flap_snsr_conn"}}};
}
constexpr auto kT4Pictures = FourKindPictures(3400);
constexpr auto kTr4917Pictures = FourKindPictures(3500);
constexpr auto kGc4917Pictures = FourKindPictures(3600);

int RunBase(Kind kind, const SequenceContext& c, float ohms) {
    ConstantCurrentRun run;
    switch (kind) {
    case Kind::ConstantCurrent: return ConfigureConstantCurrent(run, c);
    case Kind::ConstantVoltage: return ConfigureConstantVoltage(c);
    case Kind::Ceramic: return ConfigureCeramicCapacitance(c);
    case Kind::Pt100: return ConfigureFourWireRtd(c, kPt100FourWire);
    case Kind::Pt1000: return ConfigureFourWireRtd(c, kPt1000FourWire);
    case Kind::Flap: return ConfigureMagneticFlap(run, c, ohms);
    }
    return 0;
}

// The 4917 transmitters share the temperature and resistor-chain runs.
int RunFourKind(Kind kind, const SequenceContext& c, int (*currentRun)(ConstantCurrentRun&, const SequenceContext&),
                int (*voltageRun)(const SequenceContext&)) {
    ConstantCurrentRun run;
    switch (kind) {
    case Kind::ConstantCurrent: return currentRun(run, c);
    case Kind::ConstantVoltage: return voltageRun(c);
    case Kind::Pt100: return RunSettingChain(c, Tr4917Pt100Chain());
    case Kind::Flap: return RunSettingChain(c, Tr4917FlapChain());
    default: return 0;
    }
}

// The base template with four sensor-type radios spread over their group.
DialogTemplate FourKinds(const char* flapText, bool resistanceRow) {
    DialogTemplate d = PageTemplate();
    std::vector<int> absent{kCeramicRadio, kPt1000Radio};
    if (!resistanceRow) absent.insert(absent.end(), {kResistanceLabel, kResistanceEdit, kOhmLabel});
    std::erase_if(d.controls, [&](const ControlTemplate& c) {
        return std::find(absent.begin(), absent.end(), c.id) != absent.end();
    });
    for (ControlTemplate& c : d.controls) {
        if (c.id == kCurrentRadio) c.y = 100;
        if (c.id == kVoltageRadio) c.y = 126;
        if (c.id == kPt100Radio) c.y = 152;
        if (c.id == kResistanceRadio) {
            c.y = 178;
            c.text = flapText;
        }
    }
    return d;
}

const DialogTemplate& T4Template() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKinds("50~10k ohm", true);
        for (ControlTemplate& c : d.controls) {
            if (c.id == kEnterFailedNote) {
                c.id = kT4EnterFailedNote;
                c.text = "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.";
            }
            if (c.id == kReEnterButton) c.id = kT4ReEnterButton;
        }
        return d;
    }();
    return t;
}

}  // namespace

const PageEdition& T4Edition() {
    static const PageEdition e{
        "SnsrAutoConfigPage04", T4Template, Edition::CurrentFloat, kFourKindViews, kT4Pictures,
        [](const Settings& s) { return Milliamps(s.excitationCurrent); },
        [](const Settings& s) { return T4AmplificationText(s.amplification); },
        {true, 50.0, 10000.0},
        [](Kind kind, const SequenceContext& c, float ohms) {
            ConstantCurrentRun run;
            switch (kind) {
            case Kind::ConstantCurrent: return ConfigureConstantCurrentT4(run, c);
            case Kind::ConstantVoltage: return ConfigureConstantVoltageT4(c);
            case Kind::Pt100: return RunSettingChain(c, T4Pt100Chain());
            case Kind::Flap: return ConfigureMagneticFlapT4(c, ohms);
            default: return 0;
            }
        }};
    return e;
}

const PageEdition& BaseEdition() {
    static const PageEdition e{
        "SnsrAutoConfigPage03", PageTemplate, Edition::Base, kBaseViews, BasePictures(),
        [](const Settings& s) {
            return Milliamps(s.excitationCode == kTwoMilliampCode
                                 ? 2.0f
                                 : ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode)));
        },
        [](const Settings& s) {
            return AmplificationText(static_cast<std::uint8_t>(s.workMode), static_cast<std::uint8_t>(s.excitationMode),
                                     s.amplification);
        },
        {true, kMinChainOhms, kMaxChainOhms}, RunBase};
    return e;
}

const PageEdition& Tr4917Edition() {
    static const PageEdition e{
        "SnsrAutoConfigPage05", FourKindTemplate, Edition::Base, kFourKindViews, kTr4917Pictures,
        [](const Settings& s) {
            return Milliamps(s.excitationCode == kTr4917TwoMilliampCode
                                 ? 2.0f
                                 : ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode), FineScale()));
        },
        [](const Settings& s) { return Tr4917AmplificationText(static_cast<std::uint8_t>(s.workMode), s.amplification); },
        {false, 0, 0},
        [](Kind kind, const SequenceContext& c, float) {
            return RunFourKind(
                kind, c, [](ConstantCurrentRun& run, const SequenceContext& sc) {
                    return ConfigureConstantCurrent(run, sc, Tr4917SearchPlan());
                },
                ConfigureConstantVoltage);
        }};
    return e;
}

const PageEdition& Gc4917Edition() {
    // Its identification text is the 4917TR page's, as the transmitter's
    // documentation has it.
    static const PageEdition e{
        "SnsrAutoConfigPage05", FourKindTemplate, Edition::Base, kFourKindViews, kGc4917Pictures,
        [](const Settings& s) {
            return Milliamps(ExcitationCurrentFromCode(static_cast<std::uint8_t>(s.excitationCode), Gc4917DisplayScale()));
        },
        [](const Settings& s) {
            return Gc4917AmplificationText(static_cast<std::uint8_t>(s.workMode), static_cast<std::uint8_t>(s.excitationMode),
                                           s.amplification, static_cast<std::uint8_t>(s.excitationCode));
        },
        {false, 0, 0},
        [](Kind kind, const SequenceContext& c, float) {
            return RunFourKind(kind, c, ConfigureConstantCurrentGc4917, ConfigureConstantVoltageGc4917);
        }};
    return e;
}

const DialogTemplate& FourKindTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d = FourKinds("50~14k ohm", false);
        for (ControlTemplate& c : d.controls)
            if (c.id == kCurrentEdit || c.id == kAmplificationEdit) c.cx = 72;
        return d;
    }();
    return t;
}

}  // namespace snsrauto
