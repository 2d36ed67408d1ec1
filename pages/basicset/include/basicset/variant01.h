// BasicSetPage01: the basic settings page of the 73K5 level transmitters.
// The level page's settings, with the service PIN state in place of the
// write-protection choice; the PIN gates the custom unit and saving.
#pragma once

#include "basicset/frame.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace basicset {
const Variant& Variant01();
}  // namespace basicset

namespace basicset::v01 {

enum Control : int {
    kRangeUnit = 12000,
    kLowerRange = 12001,
    kUpperRange = 12002,
    kDamping = 12003,
    kPinState = 12004,
    kDisplay1 = 12006,
    kDisplay1Pos = 12007,
    kDisplay2 = 12008,
    kDisplay2Pos = 12009,
    kOutputMode = 12010,
    kLowerAlarm = 12011,
    kReadButton = 12012,
    kWriteButton = 12013,
    kCustomUnit = 12014,
    kCustomFactor = 12015,
    kRestoreButton = 12016,
    kBackupButton = 12017,
    kAlarmCurrent = 12018,
    kTitle = 12019,
    kLowerAlarmUnit = 12044,
    kUpperAlarmUnit = 12056,
    kUpperAlarm = 12057,
};

// Selectors of the instrument's float values (commands 144 and 145).
inline constexpr std::uint8_t kLowerAlarmSelector = 5;
inline constexpr std::uint8_t kUpperAlarmSelector = 6;
// Configuration sub-command of the output-mode record (commands 201, 202).
inline constexpr std::uint8_t kOutputModeRecord = 92;

// The page data table of the family: the frame's items plus the float 1
// alarm limits, the output mode and the service PIN query.
class Level73K5Data : public BasicSetData {
public:
    Level73K5Data();
    page::CHartItem LowerAlarmLimit;
    page::CHartItem UpperAlarmLimit;
    page::CHartEnumItem OutputMode{1};
    // Built Valid with 0, so the state reads as not accepted until the
    // instrument answers.
    page::CHartEnumItem ServicePinState = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ServiceWord1 = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem ServiceWord2 = page::CHartEnumItem::Unsigned(2);
};

// Decoders of 144, 145, 169, 201 and 202 in the family's form.
void InstallLevel73K5Decoders(Level73K5Data& data);

// The accepted service PIN state of the implementation settings.
bool PinAccepted(const Level73K5Data& data);

// Custom unit characters: one code per character, five per unit.
// Encoding gives nullopt for a character the instrument cannot show.
std::optional<std::uint8_t> EncodeUnitChar(char c);
// Five codes for a typed text; positions beyond it are spaces.
std::array<std::uint8_t, 5> EncodeCustomUnit(std::string_view text);
// The first refused character among the first five, if any.
std::optional<char> RefusedUnitChar(std::string_view text);
// The five characters of a stored unit, trailing spaces kept.
std::string DecodeCustomUnit(std::span<const char> codes);

// The display-variable choices for configuration flags 1 in the language.
std::vector<page::CodeText> DisplayVariableTable(std::uint8_t configFlags1, bool english);

}  // namespace basicset::v01
