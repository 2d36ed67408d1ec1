// Decoders of the maker's own commands that several page kinds share.  A page
// says which it carries, and in which family form, as data; installing puts
// each into its command's decoder slot of the page data table.
#pragma once

#include "platform/implementation_settings.h"

namespace page {

class CDeviceData;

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
// floats.  Other layouts join this list as their families need them.
enum class ConstructionLayout { None, Base };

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
    bool cmd253 = false;  // the genuineness reply (pages that run the handshake)
};

// Installs the decoders of `set` into `data`; the guard prefix and the
// selectors are taken from `settings` now.
void InstallSharedDecoders(CDeviceData& data, const SharedDecoderSet& set,
                           const korvane::ImplementationSettings& settings = korvane::GetImplementationSettings());

}  // namespace page
