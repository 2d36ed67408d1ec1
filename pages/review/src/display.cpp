/*
 * Builds the texts a review page shows for an instrument, as pairs of control id and string.
 * IdentityAndRangeTexts formats the identity, range and status rows and asks DeviceName for the
 * name; TrimStateTexts turns one flag word and its point counts into calibration rows. Nothing
 * here sends a command, so the rows show whatever the items hold at the time of the call. Words
 * and names come through the functions in DisplayContext, which lets a caller put its own texts in
 * place of the host's.
 */
#include "review/review.h"

#include "common/str_printf.h"
#include "common/value_format.h"

#include "platform/checked_format.h"
#include "platform/text_key.h"

namespace review {

namespace display {

using page::StrPrintf;

// DeviceName takes a lookup that returns exactly this string as a name not found, so it has to
// stay equal to what ctx.deviceName gives in that case.
constexpr std::string_view kMissing = "0.000";

unsigned Value(const page::CHartItem& item) { return static_cast<unsigned>(item.GetInteger()); }

// Splits the low byte into halves and prints each in decimal, not hex: 0x25 gives "2.5" and 0x1A
// gives "1.10". Bits above the byte are masked off.
std::string Nibbles(const page::CHartItem& item) {
    const unsigned v = Value(item) & 0xFFu;
    return StrPrintf("%u.%u", v >> 4, v & 0x0Fu);
}

std::string Range(double lower, double upper, const page::CHartEnumItem& unit) {
    return StrPrintf("%.03f ~ %.03f ", lower, upper) + page::FormatEnumValueOrBlank(unit);
}

bool Bit(unsigned flags, int bit) { return ((flags >> bit) & 1u) != 0; }

}  // namespace display

// Looks the name up from the most exact key to the least. Codes 0x11, 0x203, 4 and 5 give
// "001102030405" first, then "0011020304" without the embedded code, and at last the text for an
// unknown device. The zero padding matters, since the key has no separators.
std::string DeviceName(const page::CDeviceData& data, const DisplayContext& ctx) {
    using display::Value;
    const unsigned maker = Value(data.ManufacturerId), type = Value(data.DeviceType);
    const unsigned variant = Value(data.ConfigCodes[1]), embedded = Value(data.ConfigCodes[0]);
    std::string name = ctx.deviceName(page::StrPrintf("%04X%04X%02X%02X", maker, type, variant, embedded));
    if (name == display::kMissing) name = ctx.deviceName(page::StrPrintf("%04X%04X%02X", maker, type, variant));
    if (name == display::kMissing) name = ctx.text(TEXT_KEY("unknown"));
    return name;
}

DisplayTexts IdentityAndRangeTexts(const page::CDeviceData& data, const DisplayContext& ctx, bool revisionRows) {
    using display::Value;
    using page::StrPrintf;
    const auto& id = data.IdentityBytes;
    DisplayTexts t;
    t.emplace_back(kValueIdentification,
                   StrPrintf("%04X-%04X-%02X%02X%02X-%06X", Value(data.ManufacturerId), Value(data.DeviceType),
                             Value(data.ConfigCodes[1]), Value(id[page::kSoftwareRevision]),
                             Value(data.ConfigCodes[0]), Value(id[page::kDeviceId])));
    t.emplace_back(kValueDeviceName, DeviceName(data, ctx));
    // Callers that write the revisions in their own form pass false, so that these controls get no
    // second text.
    if (revisionRows) {
        t.emplace_back(kValueEmbeddedRevision, display::Nibbles(data.ConfigCodes[0]));
        t.emplace_back(kValueSoftwareRevision, display::Nibbles(id[page::kSoftwareRevision]));
    }
    t.emplace_back(kValueUniversalRevision, StrPrintf("0x%02X", Value(id[page::kUniversalRevision])));
    t.emplace_back(kValueDeviceRevision, StrPrintf("0x%02X", Value(id[page::kDeviceRevision])));
    t.emplace_back(kValueHardwareRevision, StrPrintf("0x%02X", Value(id[page::kHardwareRevision])));
    t.emplace_back(kValueMessage, page::FormatVariableText(data.Message));
    t.emplace_back(kValueTag, page::FormatVariableText(data.Tag));
    t.emplace_back(kValueDescriptor, page::FormatVariableText(data.Descriptor));
    t.emplace_back(kValueFinalAssembly, StrPrintf("%d", data.FinalAssemblyNumber.GetInteger()));
    t.emplace_back(kValueDate, StrPrintf("%04d-%02d-%02d", data.Date.GetYear(), data.Date.GetMonth(), data.Date.GetDay()));
    t.emplace_back(kValueSensorSerial, StrPrintf("%d", data.SensorSerial.GetInteger()));
    t.emplace_back(kValueSensorRange,
                   display::Range(data.LowerSensorLimit.GetFloat(), data.UpperSensorLimit.GetFloat(), data.SensorLimitUnit));
    t.emplace_back(kValuePvRange,
                   display::Range(data.LowerRangeValue.GetFloat(), data.UpperRangeValue.GetFloat(), data.RangeUnit));
    t.emplace_back(kValueDamping, StrPrintf("%.03f s", static_cast<double>(data.Damping.GetFloat())));
    // Exactly 1 counts as on; any other code shows as off.
    t.emplace_back(kValueWriteProtect, ctx.text(data.WriteProtect.GetInteger() == 1 ? TEXT_KEY("on") : TEXT_KEY("off")));
    return t;
}

DisplayTexts TrimStateTexts(const TrimStateItems& items, const DisplayContext& ctx) {
    using display::Bit;
    using display::Value;
    const unsigned flags = Value(*items.flags);
    // The arguments are built before the call, so the counts are read even when the flag is clear
    // and the text ignores them.
    const auto counted = [&ctx](bool set, std::string_view key, std::initializer_list<korvane::FormatArg> args) {
        return set ? korvane::CheckedFormat(ctx.text(key), args) : ctx.text(TEXT_KEY("not_calibrated"));
    };
    DisplayTexts t;
    t.emplace_back(kValueLinearisation, counted(Bit(flags, 0), TEXT_KEY("format_line_trim"), {items.linePoints->GetInteger()}));
    t.emplace_back(kValueTempCompensation,
                   counted(Bit(flags, 1), TEXT_KEY("format_temp_trim1"),
                           {items.tempPoints->GetInteger(), items.pressurePoints->GetInteger()}));
    t.emplace_back(kValueUserTrim, counted(Bit(flags, 2), TEXT_KEY("format_user_calibrate"), {items.userPoints->GetInteger()}));
    // The lower trim's text becomes an argument of the upper trim's format, so both states share
    // one row. Flags 0x10 put "low_trimed" into "high_not_trimed". The string is kept in a local
    // because the argument is just a view of it.
    const std::string low = ctx.text(Bit(flags, 4) ? TEXT_KEY("low_trimed") : TEXT_KEY("low_not_trimed"));
    t.emplace_back(kValueHighLowTrim,
                   korvane::CheckedFormat(ctx.text(Bit(flags, 3) ? TEXT_KEY("high_trimed") : TEXT_KEY("high_not_trimed")), {std::string_view(low)}));
    t.emplace_back(kValueZeroTrim, korvane::CheckedFormat(ctx.text(Bit(flags, 5) ? TEXT_KEY("trimed") : TEXT_KEY("not_trimed")), {}));
    return t;
}

}  // namespace review
