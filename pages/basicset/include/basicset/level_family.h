// What the float-type level transmitter pages share: the control ids of
// their dialog, their data items and decoders (float 1 alarm limits, the
// configuration flags), their tables (level units, fault currents, output
// mode, the display variables that follow the configuration flags), the
// custom display unit's character codes and factor, the input check and the
// write blocks.  A page of the family builds its Variant from these and adds
// only what it does differently.
#pragma once

#include "basicset/frame.h"
#include "common/code_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace basicset::level {

// Controls of the level pages' dialog (12000).
using namespace basicset::ids;

enum Control : int {
    kDisplay1 = 12006,
    kDisplay1Pos = 12007,
    kDisplay2 = 12008,
    kDisplay2Pos = 12009,
    kOutputMode = 12010,
    kLowerAlarmLimit = 12011,
    kCustomUnit = 12014,
    kCustomFactor = 12015,
    kFaultCurrent = 12018,
    kTitle = 12019,
    kLowerLimitUnit = 12044,
    kUpperLimitUnit = 12056,
    kUpperAlarmLimit = 12057,
};

// Command 144/145 selectors of the float 1 alarm limits.
inline constexpr std::uint8_t kLowerLimitSelector = 5;
inline constexpr std::uint8_t kUpperLimitSelector = 6;

// Bits of configuration flags 1.
inline constexpr std::uint32_t kOutputModeBit = 0x20;    // PV = float 1 - float 2
inline constexpr std::uint32_t kSecondFloatBit = 0x40;
inline constexpr std::uint32_t kTemperatureBit = 0x80;

inline constexpr std::size_t kCustomUnitLength = 5;

// The family's page data: the frame's table plus the float 1 alarm limits
// and the storage of the display-variable table the items point into.
class LevelData : public BasicSetData {
public:
    explicit LevelData(const page::DecoderOptions& options = {});
    page::CHartItem LowerAlarmLimit;
    page::CHartItem UpperAlarmLimit;
    std::vector<page::CodeText> DisplayTable;
};

// Tables in combo order.
page::CodeTextTable RangeUnits();                 // 6 level units, one form
page::CodeTextTable AlarmCurrents(bool english);  // 3.8 mA low, 22.0 mA high
page::CodeTextTable OutputModes(bool english);
page::CodeTextTable OnOff(bool english);
page::CodeTextTable Decimals();

// A combo box bound to an English and a Chinese table of one length.
ComboBinding Bind(int control, page::CodeTextTable en, page::CodeTextTable cn, page::CHartEnumItem BasicSetData::*item);

// The display variables offered for `configFlags1` (3, 4, 6 or 7 entries).
std::vector<page::CodeText> DisplayVariables(std::uint32_t configFlags1, bool english);
// Rebuilds the page's display-variable table from its configuration flags
// and hands it to the two display-variable items; returns it for the combos.
page::CodeTextTable RefreshDisplayVariables(LevelData& data, bool english);

// Custom unit characters: "A".."Z", space, "/", "-", "0".."9".
std::optional<std::uint8_t> EncodeUnitChar(char c);
// Five codes; positions beyond the text are spaces.  Call with checked text.
std::array<std::uint8_t, kCustomUnitLength> EncodeCustomUnit(std::string_view text);
// Five characters from five codes; a code outside the table shows as "A" + code.
std::string DecodeCustomUnit(std::span<const char> codes);
// The first character among the first five that a unit cannot hold (a whole
// UTF-8 sequence), or nothing.
std::optional<std::string> RefusedUnitChar(std::string_view text);

// The factor travels as the typed factor per millimetre times 1000.
inline float FactorToDevice(float typed) { return typed * 1000.0f; }
inline float FactorFromDevice(float stored) { return stored / 1000.0f; }

// What differs in the input check between the pages of the family.
struct InputRules {
    bool writeProtectCombo = true;  // 12005 exists and is checked
    int outputModeSteps = 3;        // progress steps of a changed 12010
};
// The checks before a write, in their order, with the planned steps.
InputCheck CheckInput(const ControlSnapshot& controls, const InputRules& rules);

// Decoders of 144 and 145 into the two alarm limits (other selectors store nothing).
void InstallAlarmLimitDecoders(page::CDeviceData& data, page::CHartItem& lower, page::CHartItem& upper);
// Decoders of 202 (sub-command 0: flags; 255: identification codes) and of
// 201 (sub-command 0 only) into ConfigFlags and ConfigCodes.
void InstallConfigFlagDecoders(page::CDeviceData& data);

// Write blocks of the family.
int WriteAlarmCurrent(WriteContext& c);
// 145 with the range unit last read from the device, never the combo's.
int WriteAlarmLimit(WriteContext& c, std::uint8_t selector, int control);
int WriteDisplayLines(WriteContext& c);
// 238: no progress step follows it.
int WriteCustomUnit(WriteContext& c);
// Reads the configuration flags afresh, writes them back with the output
// mode bit of 12010, then reads the identification record.
int WriteOutputModeFlags(WriteContext& c);

// The values shown that the pages of the family share (no 12005, no 12010).
ShownValues ShowCommon(const BasicSetData& d, const page::CHartItem& lower, const page::CHartItem& upper);

}  // namespace basicset::level
