// BasicSetPage01: the basic settings page of the 73K5 level transmitters.
// The level family's tables, checks and blocks; code of its own for the
// service PIN query, the output-mode record and the PIN gating.
#include "basicset/variant01.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace basicset {
namespace v01 {
namespace {

constexpr int kOutputModeSteps = 2;
constexpr std::uint8_t kPinQuery = 0;
constexpr std::uint8_t kPinQueryWithWords = 1;
constexpr std::uint8_t kConfigRecord = 0;
constexpr std::uint8_t kIdentificationRecord = 255;

const char* const kPinValid = "Service PIN State: Valid";
const char* const kPinInvalid = "Service PIN State: Invalid";

const Level73K5Data& Data(const BasicSetData& d) { return static_cast<const Level73K5Data&>(d); }

bool AnyNotRead(std::initializer_list<const page::CHartItem*> items) {
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
}

// The output-mode record is written on its own, then the configuration
// record read back so the flags follow.
int WriteOutputMode(WriteContext& c) {
    const auto mode = CodeByte(c, kOutputMode);
    std::vector<RequestByte> record{kGuard0, kGuard1, Lit(kOutputModeRecord), Lit(mode)};
    record.resize(20);  // zeros: the three unused values and their codes
    SetRequest(c.link, record);
    if (c.Send(201) != 1) return 0;
    SetRequest(c.link, {kGuard0, kGuard1, Lit(kConfigRecord), Lit(0), Lit(0)});
    return c.Send(202);
}

ShownValues Show(const BasicSetData& d) {
    const Level73K5Data& l = Data(d);
    ShownValues shown = ShowCommon(d, l.LowerAlarmLimit, l.UpperAlarmLimit);
    shown[kOutputMode] = ShownValue{l.OutputMode.GetInteger(), {}, {}};
    shown[kPinState] = ShownValue{{}, {}, std::string(PinAccepted(l) ? kPinValid : kPinInvalid)};
    return shown;
}

// The custom unit and saving follow the service PIN whatever the write
// protection.
std::map<int, bool> PinEnabling(const BasicSetData& d) {
    const bool accepted = PinAccepted(Data(d));
    return {{kCustomUnit, accepted}, {kCustomFactor, accepted}, {kBackupButton, accepted}};
}

using level::Bind;
Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage01";
    v.readProgress = 8;
    v.writeProgress = 0;  // planned by the input check
    v.unitProgress = 9;
    v.handshake = false;
    const std::vector<RequestByte> none;
    v.readSteps = {
        // The PIN state first, in both modes: the gated controls follow the
        // instrument's state after every read.  Its failure ends the read.
        {169, {Lit(0), Lit(kPinQuery)}, {}, false, false},
        {15, none,
         [](const BasicSetData& d) {
             return AnyNotRead({&d.WriteProtect, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue,
                                &d.LowerRangeValue, &d.Damping});
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             return AnyNotRead({&d.DisplayLines[0], &d.DisplayLines[1], &d.DisplayLines[2], &d.DisplayLines[3]});
         }},
        {144, {Lit(kLowerLimitSelector)}, [](const BasicSetData& d) { return Data(d).LowerAlarmLimit.IsNotRead(); }},
        {144, {Lit(kUpperLimitSelector)}, [](const BasicSetData& d) { return Data(d).UpperAlarmLimit.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(kConfigRecord), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return d.ConfigFlags[1].IsNotRead(); }},
        {239, none,
         [](const BasicSetData& d) { return AnyNotRead({&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitCode}); }},
    };
    // After a unit change the instrument has converted what it keeps in the
    // range unit: the range and all six float values are read again.
    v.unitRefreshSteps = {{14, none, {}}, {15, none, {}}};
    for (std::uint8_t s = 5; s <= 10; ++s) v.unitRefreshSteps.push_back({144, {Lit(s)}, {}});
    v.rangeReadBack = {15};
    v.checkInput = [](const ControlSnapshot& s) { return CheckInput(s, InputRules{false, kOutputModeSteps}); };
    v.blocks = {
        {{kFaultCurrent}, WriteAlarmCurrent, {}},
        {{kLowerAlarmLimit}, [](WriteContext& c) { return WriteAlarmLimit(c, kLowerLimitSelector, kLowerAlarmLimit); }, {}},
        {{kUpperAlarmLimit}, [](WriteContext& c) { return WriteAlarmLimit(c, kUpperLimitSelector, kUpperAlarmLimit); }, {}},
        {{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}, WriteDisplayLines, {}},
        {{kCustomUnit, kCustomFactor}, WriteCustomUnit, {}},
        {{kOutputMode}, WriteOutputMode, {}},
    };
    v.combos = {
        Bind(kRangeUnit, RangeUnits(), RangeUnits(), &BasicSetData::RangeUnit),
        Bind(kDisplay1Pos, Decimals(), Decimals(), nullptr),
        Bind(kDisplay2Pos, Decimals(), Decimals(), nullptr),
        Bind(kFaultCurrent, AlarmCurrents(true), AlarmCurrents(false), &BasicSetData::AlarmDirection),
        Bind(kOutputMode, OutputModes(true), OutputModes(false), nullptr),
    };
    // No write-protection choice on this page: the protection blocks never run.
    v.writeProtectCombo = 0;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kLowerAlarmLimit, kUpperAlarmLimit};
    v.editableControls = {12013, 12016, 12017, 12000, 12001, 12002, 12003, 12018,
                          12006, 12007, 12008, 12009, 12011, 12057, 12010};
    v.pageControls = {12027, 12028, 12029, 12030, 12026, 12034, 12035, 12036, 12037, 12040, 12000, 12001,
                      12002, 12003, 12043, 12006, 12007, 12008, 12009, 12010, 12011, 12057, 12014, 12015,
                      12044, 12056, 12012, 12013, 12021, 12020, 12022, 12023, 12025, 12016, 12017, 12045,
                      12033, 12018, 12046, 12041, 12042, 12047, 12050, 12049, 12051, 12052, 12053, 12054,
                      12055, 12062, 12032, 12024, 12038, 12039, 12058, 12059, 12060, 12061};
    v.referenceRule = 12048;
    v.enterFailedNote = 3016;
    v.reEnterButton = 3015;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd238And239 = page::CustomUnitFamily::FiveCharWithCodeNoSecond;
    v.makeData = [] { return std::make_unique<Level73K5Data>(); };
    v.installDecoders = [](BasicSetData& d) { InstallLevel73K5Decoders(static_cast<Level73K5Data&>(d)); };
    v.showValues = Show;
    v.refreshTables = [](BasicSetData& d, bool english) -> std::map<int, page::CodeTextTable> {
        const page::CodeTextTable table = RefreshDisplayVariables(static_cast<LevelData&>(d), english);
        return {{kDisplay1, table}, {kDisplay2, table}};
    };
    v.textEdits = {kCustomUnit, kPinState};
    v.finalEnabling = PinEnabling;
    v.writeShowsPage = true;
    return v;
}

}  // namespace

Level73K5Data::Level73K5Data()
    : LevelData(page::DecoderOptions{page::Cmd0Layout::SetsLengths(), page::Cmd33Form::Full}) {
    Register(OutputMode);
    ServicePinState.SetInteger(0);
    ServiceWord1.SetInteger(0);
    ServiceWord2.SetInteger(0);
    DisplayLines[2].SetTable(Decimals());
    DisplayLines[3].SetTable(Decimals());
}

void InstallLevel73K5Decoders(Level73K5Data& t) {
    InstallAlarmLimitDecoders(t, t.LowerAlarmLimit, t.UpperAlarmLimit);
    // The family's table decodes neither of the function-flag commands.
    t.SetDecoder(184, {});
    t.SetDecoder(185, {});
    // Byte 0 is the write protection whatever was asked; the PIN state and
    // the service words only in the answers to the PIN queries.
    t.SetDecoder(169, [&t](const page::ReplyData& d) {
        d.Integer(t.WriteProtect, 0);
        const auto sub = d.Byte(1);
        if (sub == kPinQuery || sub == kPinQueryWithWords) d.Integer(t.ServicePinState, 3);
        if (sub == kPinQueryWithWords) {
            d.Integer(t.ServiceWord1, 4);
            d.Integer(t.ServiceWord2, 6);
        }
    });
    // 201 repeats its request (sub-command at 2); its configuration record
    // leaves the output mode as it was.
    t.SetDecoder(201, [&t](const page::ReplyData& d) {
        const auto sub = d.Byte(2);
        if (sub == kConfigRecord) {
            d.Integer(t.ConfigFlags[0], 3);
            d.Integer(t.ConfigFlags[1], 4);
        } else if (sub == kOutputModeRecord) {
            d.Integer(t.OutputMode, 3);
        }
    });
    // 202: the configuration record also carries the output mode in bit 5
    // of flags 1.
    t.SetDecoder(202, [&t](const page::ReplyData& d) {
        const auto sub = d.Byte(0);
        if (sub == kConfigRecord) {
            d.Integer(t.ConfigFlags[0], 1);
            d.Integer(t.ConfigFlags[1], 2);
            d.Store(2, 1, [&t](std::span<const std::uint8_t> b) { t.OutputMode.SetInteger(b[0] >> 5 & 1); });
        } else if (sub == kOutputModeRecord) {
            d.Integer(t.OutputMode, 1);
        } else if (sub == kIdentificationRecord) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        }
    });
}

bool PinAccepted(const Level73K5Data& data) {
    return data.ServicePinState.GetInteger() == korvane::GetImplementationSettings().servicePinAcceptedState;
}

}  // namespace v01

const Variant& Variant01() {
    static const Variant v = v01::Make();
    return v;
}

}  // namespace basicset
