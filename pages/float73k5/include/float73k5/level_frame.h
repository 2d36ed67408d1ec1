// The 73K5 level transmitters' float and range pages without their windows:
// the items, the decoders, the read and write sequences and the input
// checks, as data and steps over the host link.
//
// Float page: the second float's range, alarm limits and offset, each a
// sub-code of commands 144 (read) and 145 (write).  Range page: the sensor's
// serial number and limits (14, 49) and the range (15, 35, 44).
#pragma once

#include "common/typed_value.h"
#include "common/device_data.h"
#include "common/host_link.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace float73k5 {

// --- float page ----------------------------------------------------------------

inline constexpr int kFloatValues = 5;
// Sub-codes of 144/145 in the field order: lower and upper range value, low
// and high alarm limit, additional offset.
inline constexpr std::array<std::uint8_t, kFloatValues> kFloatSubCodes{7, 8, 9, 10, 11};
inline constexpr std::uint8_t kOffsetSubCode = 11;
inline constexpr float kOffsetLimit = 100.0f;
// Bit 6 of the level configuration flags: the instrument has a second float.
inline constexpr std::uint8_t kSecondFloatBit = 0x40;

class FloatData : public page::CDeviceData {
public:
    FloatData();
    std::array<page::CHartItem, kFloatValues> Values{};
};

// Reads 169, 15 (when not known), 202 sub-command 0 and the five values
// (when forced or not read).
int ReadFloatSettings(FloatData& data, page::HostLink& link, bool force);

// A changed field as the write takes it.
struct FloatField {
    bool changed = false;
    bool empty = true;
    std::optional<double> value;   // nothing: no finite number
    page::TypedValue typed;        // the same by the typed-value rule, with the reason of a refusal
};
struct FloatCheck {
    std::string_view refusalKey;   // empty: accepted (unless `typed` is refused)
    std::array<std::optional<float>, kFloatValues> toWrite{};
    int count = 0;
    // A field that holds no number: its index and the typed-value refusal,
    // told naming the field.
    int refusedField = -1;
    std::optional<page::TypedValue> typed = std::nullopt;
};
// Only changed fields are looked at, in field order: empty, no number, or
// the offset outside -100..100 refuses the whole write.
FloatCheck CheckFloatFields(const std::array<FloatField, kFloatValues>& fields);
// One 145 a field to write: the range unit in byte 3, 0 for the offset.
int WriteFloatSettings(page::HostLink& link, std::uint8_t rangeUnit, const FloatCheck& check);
// Editing is allowed with a second float and no write protection.
bool FloatEditable(const FloatData& data);

// --- range page ----------------------------------------------------------------

inline constexpr std::uint32_t kHighestSerial = 0xFFFFFF;

class RangeData : public page::CDeviceData {
public:
    RangeData();
};

// The level units of the range and sensor unit items.
page::CodeTextTable LevelUnitTable();

// 169, then 14 and 15 when forced or any of their items is not read.
int ReadRangeData(RangeData& data, page::HostLink& link, bool force);

struct RangeWrite {
    std::optional<std::uint32_t> serial;    // changed serial number
    std::optional<std::uint8_t> unit;       // the unit of command 35
    std::optional<float> lower, upper;      // both set when the range is written
};
struct RangeInput {
    bool serialChanged = false;
    std::string_view serialText;
    bool rangeChanged = false;
    std::optional<double> lower, upper;     // nothing: no finite number
    page::TypedValue lowerTyped, upperTyped;   // the same with the reason of a refusal
    std::optional<int> selectedUnit;        // nothing: no unit selected
    std::uint8_t rangeUnitRead = 0;         // the range unit item's code
};
inline constexpr int kLowerRangeEdit = 1, kUpperRangeEdit = 2, kSerialEdit = 3;
struct RangeCheck {
    std::string_view refusalKey;
    RangeWrite write;
    // A value that is no number: which (kLowerRangeEdit, kUpperRangeEdit,
    // kSerialEdit)
    // and the typed-value refusal.
    int refusedControl = 0;
    std::optional<page::TypedValue> typed = std::nullopt;
};
RangeCheck CheckRangeInput(const RangeInput& input);
// 49 when the serial changed, then 35 and 15 when the range did.
int WriteRangeData(page::HostLink& link, const RangeWrite& write);
// 44, then 14, 15 and 144 with sub-codes 5 to 10 while each is answered.
int ChangeRangeUnit(page::HostLink& link, std::uint8_t unit);

}  // namespace float73k5
