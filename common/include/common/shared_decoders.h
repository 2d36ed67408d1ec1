// Decoders of the maker's own commands that several page kinds share.  A page
// says which it carries, and in which family form, as data; installing puts
// each into its command's decoder slot of the page data table.
#pragma once

#include "common/device_data.h"
#include "common/unit_conversion.h"
#include "platform/implementation_settings.h"

#include <vector>

namespace page {

// Commands 138 and 139: the unit byte before each value either lands in the
// one PairUnit (the second overwriting the first) or is kept apart
// (PairUnit, PairSecondUnit).
enum class PairUnits { None, Single, Separate };

// Command 144: two value sets, or set 0 with one unit and two values.
enum class ValueSetForm { None, TwoSets, OneUnitSet0 };

// Commands 238 and 239.
enum class CustomUnitFamily {
    None,
    SixCharText,               // text 6, factor, second value; 238 guarded by the selectors
    FiveCharThreeValues,       // text 5, factor, second and third values; 238 guarded
    FiveCharWithCode,          // text 5, factor, code, second value; 238 unguarded
    FiveCharWithCodeNoSecond,  // as above without the second value
};

// Command 128: how a family lays out the construction record it reads.
// Base: eleven construction codes, two further codes, the range unit and two
// floats.  Installation: the seven codes of the flow and level instruments'
// installation record (the reply's further bytes are not theirs); their
// command-129 reply is read in the same seven bytes.
enum class ConstructionLayout { None, Base, Installation };

// Commands 172 and 173 (the inspection record): the dates as bytes counted
// from 2000 and from 1 with a displacer number after them, or as two dates
// of day, month and year less 1900.
enum class InspectionLayout { None, CountedFrom2000, DayMonthYear };

struct SharedDecoderSet {
    ConstructionLayout cmd128 = ConstructionLayout::None;
    bool cmd129 = false;
    bool cmd132 = false;
    PairUnits cmd138 = PairUnits::None;
    PairUnits cmd139 = PairUnits::None;
    ValueSetForm cmd144 = ValueSetForm::None;
    bool cmd145 = false;
    bool cmd150 = false;
    bool cmd162And163 = false;
    bool cmd164And165 = false;
    bool cmd169 = false;
    bool cmd201 = false;
    bool cmd202 = false;
    CustomUnitFamily cmd238And239 = CustomUnitFamily::None;
    bool cmd253 = false;
    InspectionLayout cmd172And173 = InspectionLayout::None;
    // Command 169 as a service query: the write protection always, the
    // service PIN state for selectors 0 and 1, two further bytes for 1.
    bool cmd169ServiceQuery = false;  // the genuineness reply (pages that run the handshake)
    // The fields of these replies and of the universal ones that the page
    // keeps but does not use (CDeviceData::SetNotUsed).
    std::vector<TableField> notUsed{};
};

// The unit record's fields after its factor (command 239, and 238 where it
// carries them), for naming those a page uses.
enum UnitRecordTail : unsigned {
    kUnitRecordCode = 1u,
    kUnitRecordSecondValue = 2u,
    kUnitRecordThirdValue = 4u,
};
// The fields of the unit record's tail not in `used` (UnitRecordTail bits):
// those a page that uses its record's text and factor, and of the tail only
// `used`, keeps but does not use.
std::vector<TableField> UnitRecordTailNotUsed(unsigned used);
// The value of the tail `build` divides the length units by (0: none).
constexpr unsigned UnitRecordDivisor(const PressureFactorBuild& build) {
    if (build.divisor == LengthDivisorRule::None) return 0;
    return build.divisorItem == LengthDivisorItem::Third ? kUnitRecordThirdValue : kUnitRecordSecondValue;
}

// Installs the decoders of `set` into `data` and names the fields it does
// not use; the guard prefix and the selectors are taken from `settings` now.
void InstallSharedDecoders(CDeviceData& data, const SharedDecoderSet& set,
                           const korvane::ImplementationSettings& settings = korvane::GetImplementationSettings());

}  // namespace page
