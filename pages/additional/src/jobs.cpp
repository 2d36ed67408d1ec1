/*
 * Carries out the page's jobs over the host link, checks the input before a write and prepares the
 * values to show. RunJob picks ReadSettings or WriteSettings by task; these frame the progress and
 * busy state around ReadSteps and WriteGroups, which send the commands one after another and stop
 * at the first failure. Replies reach the code through AdditionalData, whose decoders fill the
 * items that later steps read, so the order of commands matters. CheckInput must pass before a
 * write, because the request builders replace a missing number with 0. CheckInput and ValuesToShow
 * send nothing.
 */
#include "additional/frame.h"

#include "additional/requests.h"
#include "common/genuineness.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"

#include <algorithm>
#include <cmath>

namespace additional {

namespace {

constexpr std::uint8_t kCmdWriteProtect = 15;
constexpr std::uint8_t kCmdFunctionFlags = 184;
constexpr std::uint8_t kCmdRawTemperature = 200;
constexpr std::uint8_t kCmdConfigWrite = 201;
constexpr std::uint8_t kCmdConfigRead = 202;
constexpr std::uint8_t kCmdCustomUnitWrite = 238;
constexpr std::uint8_t kCmdCustomUnitRead = 239;
constexpr std::uint8_t kSubFlags = 0;
constexpr std::uint8_t kSubCorrection = 8;
constexpr std::uint8_t kSubDirection = 192;
constexpr std::uint8_t kSubCommit = 254;
constexpr std::uint8_t kSubTakeOver = 255;
// The two bits sit in different bytes of one record, and both bytes are written together, so
// changing one bit means sending the other byte back as it was read.
constexpr std::uint8_t kLcdTemperatureBit = 0x80;   // configuration byte 2
constexpr std::uint8_t kCorrectedBit = 0x40;        // configuration byte 1
constexpr double kFactorySlope = -0.024208655;
constexpr double kKpaPerUnit = 0.248642;            // the sensitivity page's quotient constant
constexpr std::size_t kUnitTextSize = 6;

// The three helpers from here lock for a single item and release at once, so ReadSteps and
// WriteGroups hold no lock of theirs across a Send. Two calls in a row are two separate looks at
// the data.
bool NotRead(const AdditionalData& data, const page::CHartItem& item) {
    const auto lock = data.Lock();
    return item.IsNotRead();
}

std::uint8_t ByteOf(const AdditionalData& data, const page::CHartItem& item) {
    const auto lock = data.Lock();
    return static_cast<std::uint8_t>(item.GetInteger());
}

float FloatOf(const AdditionalData& data, const page::CHartItem& item) {
    const auto lock = data.Lock();
    return item.GetFloat();
}

// The reply to 202 starts with the sub-command, and the decoder stores the record by it; callers
// then take the values from AdditionalData, not from this result.
int ConfigRead(page::HostLink& link, std::uint8_t sub) {
    return link.Send(kCmdConfigRead, Guarded(5).Byte(2, sub));
}

// The reply repeats the request, so the decoder of 201 also updates the stored items: operands at
// bytes 3 and 4 become ConfigByte1 and ConfigByte2 when the sub-command is 0.
int ConfigWrite(page::HostLink& link, std::uint8_t sub, std::uint8_t operand1 = 0, std::uint8_t operand2 = 0) {
    return link.Send(kCmdConfigWrite, Guarded(20).Byte(2, sub).Byte(3, operand1).Byte(4, operand2));
}

// A run of commands with the progress stepped after each: on success only,
// or (the level page) after every command.
class Steps {
public:
    Steps(page::HostLink& link, bool stepOnFailure) : link_(link), stepOnFailure_(stepOnFailure) {}
    // The command's result; the progress steps as the page does.
    int operator()(int result) {
        // The result passes through unchanged, so a call can be wrapped around any Send and
        // compared with 1 in the same expression.
        if (result == 1 || stepOnFailure_) link_.StepProgress();
        return result;
    }

private:
    page::HostLink& link_;
    bool stepOnFailure_;
};

int ReadSteps(const Variant& v, AdditionalData& data, page::HostLink& link, ReadMode mode) {
    // Everything asks again even for known items; Missing sends only the commands whose items have
    // not been read, and with nothing missing it sends none of them and gives 1.
    const bool all = mode == ReadMode::Everything;
    Steps step(link, false);
    if (v.form == Form::Level) {
        if ((all || NotRead(data, data.Cmd184Value)) &&
            step(link.Send(kCmdFunctionFlags, Zeroed(0))) != 1)
            return 0;
    } else if (NotRead(data, data.WriteProtect)) {
        if (step(link.Send(kCmdWriteProtect, Zeroed(0))) != 1) return 0;
    }
    if ((all || NotRead(data, data.ConfigByte2)) && step(ConfigRead(link, kSubFlags)) != 1) return 0;
    int result = 1;
    // One reply carries the text, the factor and the second value, so a single missing item is
    // enough to ask for all. The code counts only on the level page.
    const bool unitMissing = NotRead(data, data.CustomUnitText) || NotRead(data, data.CustomUnitFactor) ||
                             NotRead(data, data.CustomUnitSecondValue) ||
                             (v.form == Form::Level && NotRead(data, data.CustomUnitCode));
    if (all || unitMissing) {
        const page::Request request = UsesLcdCodes(v) ? Zeroed(0) : Guarded(2);
        result = step(link.Send(kCmdCustomUnitRead, request));
        if (result != 1) return result;
    }
    if (v.form == Form::Direction && (all || NotRead(data, data.Direction)))
        result = step(ConfigRead(link, kSubDirection));
    return result;
}

// The custom unit request of the page's form.
page::Request CustomUnitRequest(const Variant& v, const AdditionalData& data, const Snapshot& s) {
    const auto& settings = korvane::GetImplementationSettings();
    if (!UsesLcdCodes(v)) {
        // Short texts are padded with blanks and long ones cut at six: "bar" goes out as "bar" and
        // three blanks. The text fills bytes 2 to 7 and the factor bytes 8 to 11; the rest stays
        // zero.
        std::array<std::uint8_t, kUnitTextSize> text{};
        text.fill(' ');
        std::copy_n(s.unitText.text.begin(), std::min(s.unitText.text.size(), text.size()), text.begin());
        return Zeroed(17)
            .Byte(0, settings.guardPrefix[0])
            .Byte(1, settings.customUnitTextSelector)
            .Bytes(2, text)
            .Float(8, static_cast<float>(s.factor.value.value_or(0.0)));
    }
    // CheckInput has refused a text without codes before the job started.
    const auto codes = EncodeLcdUnitText(s.unitText.text).value_or(std::array<std::uint8_t, 5>{26, 26, 26, 26, 26});
    // Codes fill bytes 2 to 6, the factor 7 to 10, the unit code 11 and the second value 12 to 15,
    // which makes up the 16. The unit code is the one last decoded, sent back because the page
    // offers no input for it.
    page::Request request = Guarded(16).Bytes(2, codes).Byte(11, ByteOf(data, data.CustomUnitCode));
    if (v.form == Form::Level) return request.Float(7, static_cast<float>(s.factor.value.value_or(0.0))).Float(12, 0.0f);
    const double factor = s.factor.value.value_or(0.0);
    // The sensitivity page sends the quotient and a thousandth of the typed sensitivity: factor 2
    // and sensitivity 20 travel as 0.124321 and 0.02. ValuesToShow applies the inverse, so the two
    // must be changed together.
    return request.Float(7, static_cast<float>(kKpaPerUnit / factor))
        .Float(12, static_cast<float>(s.density.value.value_or(0.0) / 1000.0));
}

int WriteLcdDisplay(AdditionalData& data, page::HostLink& link, Steps& step, int code) {
    // The flags are read afresh, so the write changes only the one bit and keeps the others as the
    // instrument has them now.
    if (step(ConfigRead(link, kSubFlags)) != 1) return 0;
    const std::uint8_t byte1 = ByteOf(data, data.ConfigByte1);
    std::uint8_t byte2 = ByteOf(data, data.ConfigByte2);
    // With byte 2 at 0x05, code 1 gives 0x85; any other code clears the bit and gives 0x05.
    byte2 = code == 1 ? static_cast<std::uint8_t>(byte2 | kLcdTemperatureBit)
                      : static_cast<std::uint8_t>(byte2 & ~kLcdTemperatureBit);
    if (step(ConfigWrite(link, kSubFlags, byte1, byte2)) != 1) return 0;
    return step(ConfigWrite(link, kSubTakeOver));
}

int WriteCorrection(const Variant& v, AdditionalData& data, page::HostLink& link, Steps& step, double typed) {
    // These three reads supply all that the calculation needs: the corrected bit, the stored slope
    // and the raw temperature. A failure in any of them ends the correction before anything is
    // written.
    if (step(ConfigRead(link, kSubFlags)) != 1) return 0;
    if (step(ConfigRead(link, kSubCorrection)) != 1) return 0;
    if (step(link.Send(kCmdRawTemperature, Zeroed(1).Byte(0, kTemperatureSelector))) != 1) return 0;
    // The stored slope is used only if the bit says a correction was made before; otherwise the
    // factory slope takes its place.
    const bool corrected = (ByteOf(data, data.ConfigByte1) & kCorrectedBit) != 0;
    const float slope = FloatOf(data, data.TempSlope);
    const float raw = FloatOf(data, data.RawTemperature);
    float k;
    float offset;
    if (v.form == Form::Level) {
        // The level page works in double precision and sends singles.
        const double kd = corrected ? static_cast<double>(slope) : kFactorySlope;
        k = static_cast<float>(kd);
        offset = static_cast<float>(typed - static_cast<double>(raw) * kd);
    } else {
        k = corrected ? slope : static_cast<float>(kFactorySlope);
        // Solves typed = raw * k + offset for the offset, leaving the slope as it is. With raw
        // 1000, the factory slope and 25 typed, the offset is 25 + 24.208655 = 49.208655.
        offset = static_cast<float>(typed) - raw * k;
    }
    // Bytes 6 and 11 are where the decoder of 201 looks for the slope and offset in the echoed
    // reply (2 + 4 and 2 + 9), so a new layout must change both places.
    const page::Request correction = Guarded(20).Byte(2, kSubCorrection).Float(6, k).Float(11, offset);
    if (step(link.Send(kCmdConfigWrite, correction)) != 1) return 0;
    // The bit is set only after the slope and offset were accepted, so a failure of that write
    // does not mark the instrument as corrected. A byte 1 of 0x01 becomes 0x41.
    const std::uint8_t byte1 = static_cast<std::uint8_t>(ByteOf(data, data.ConfigByte1) | kCorrectedBit);
    // No progress step for this one.
    if (ConfigWrite(link, kSubFlags, byte1, ByteOf(data, data.ConfigByte2)) != 1) {
        if (v.form == Form::Level) link.StepProgress();
        return 0;
    }
    if (v.form == Form::Level) link.StepProgress();
    if (step(ConfigWrite(link, kSubCommit)) != 1) return 0;
    return step(ConfigWrite(link, kSubTakeOver));
}

int WriteGroups(const Variant& v, AdditionalData& data, page::HostLink& link, const Snapshot& s,
                bool* correctionWritten) {
    Steps step(link, v.form == Form::Level);
    // Text and factor share one request, so a change to either sends both. On the sensitivity page
    // the second value travels in it too; the base and direction forms send theirs separately
    // below.
    const bool unitGroup = s.unitText.changed || s.factor.changed || (v.form == Form::Sensitivity && s.density.changed);
    if (unitGroup && step(link.Send(kCmdCustomUnitWrite, CustomUnitRequest(v, data, s))) != 1) return 0;
    if ((v.form == Form::Base || v.form == Form::Direction) && s.density.changed) {
        const auto& settings = korvane::GetImplementationSettings();
        const page::Request density = Zeroed(6)
                                         .Byte(0, settings.guardPrefix[0])
                                         .Byte(1, settings.customUnitValueSelector)
                                         .Float(2, static_cast<float>(s.density.value.value_or(0.0)));
        if (step(link.Send(kCmdCustomUnitWrite, density)) != 1) return 0;
    }
    // The display bit and the correction both rewrite the flags record. Each reads it first, so
    // the correction keeps the display bit just written.
    if (s.lcdChanged && WriteLcdDisplay(data, link, step, s.lcdCode) != 1) return 0;
    if (s.correction.changed) {
        if (WriteCorrection(v, data, link, step, s.correction.value.value_or(0.0)) != 1) return 0;
        // Set as soon as the correction has gone through, and kept even if the direction write
        // after it fails.
        if (correctionWritten != nullptr) *correctionWritten = true;
    }
    if (v.form == Form::Direction && s.directionChanged &&
        step(ConfigWrite(link, kSubDirection, static_cast<std::uint8_t>(s.directionCode))) != 1)
        return 0;
    return 1;
}

}  // namespace

int ReadSettings(const Variant& v, AdditionalData& data, page::HostLink& link, ReadMode mode) {
    link.BeginBusy();
    // The steps are the authenticity check, the protection or function flags, the configuration
    // flags and the custom unit; the direction adds a fifth.
    link.SetProgressRange(v.form == Form::Direction ? 5 : 4);
    int elapsedMs = 0;
    int result = page::RunDeviceAuthenticity(data, link, &elapsedMs);
    if (result == 1) {
        // The check counts as a step only if it took longer than the limit, 100 ms on the level
        // page and 50 ms on the others.
        if (elapsedMs > (v.form == Form::Level ? 100 : 50)) link.StepProgress();
        result = ReadSteps(v, data, link, mode);
    }
    // Reached on success and failure alike, so the busy state begun above is always ended; an
    // early return added before it would break that pairing.
    link.FinishProgress();
    link.EndBusy();
    return result == 1 ? 1 : 0;
}

int WriteSettings(const Variant& v, AdditionalData& data, page::HostLink& link, const Snapshot& s,
                  bool* correctionWritten) {
    link.BeginBusy();
    link.SetProgressRange(v.form == Form::Direction ? 13 : 12);
    const int result = WriteGroups(v, data, link, s, correctionWritten);
    link.FinishProgress();
    link.EndBusy();
    return result;
}

JobOutcome RunJob(const Variant& v, AdditionalData& data, page::HostLink& link, int taskId, const Snapshot& s) {
    JobOutcome outcome;
    switch (taskId) {
    case kTaskEnter: outcome.result = ReadSettings(v, data, link, ReadMode::Missing); break;
    case kTaskRead: outcome.result = ReadSettings(v, data, link, ReadMode::Everything); break;
    case kTaskWrite: outcome.result = WriteSettings(v, data, link, s, &outcome.correctionWritten); break;
    default: return outcome;
    }
    // After a failure the protection is not queried; OnJobDone does not use it then, since it
    // calls ShowSettings only for a result of 1.
    if (outcome.result != 1) return outcome;
    if (v.form == Form::Level) {
        // The level page follows the protection as last decoded, sending nothing.
        const auto lock = data.Lock();
        outcome.writeProtected = data.WriteProtect.IsValid() && data.WriteProtect.GetInteger() != 0;
    } else {
        outcome.writeProtected = page::QueryWriteProtect(data, link) != 0;
    }
    return outcome;
}

// --- input checks --------------------------------------------------------------

std::optional<Refusal> CheckInput(const Variant& v, const Snapshot& s) {
    const bool compiled = CompiledTexts(v);
    // Fills the key or the compiled text, never both, to match the one PageBox will use for the
    // variant.
    const auto refuse = [compiled](const char* key, const char* text, int control) {
        return Refusal{compiled ? "" : key, compiled ? text : "", control};
    };
    for (const auto& [field, control] : {std::pair{&s.correction, int(kCorrection)}, std::pair{&s.factor, int(kFactor)},
                                         std::pair{&s.density, int(kDensity)}})
        if (field->changed && !field->value) {
            // The sensitivity's own text tells its bounds, so a number past
            // any float is told with it too.
            if (v.form == Form::Sensitivity && control == kDensity && field->typed.error == page::ParseError::OutOfRange)
                return refuse("", "错误: 输出灵敏度系数不合理!", kDensity);
            // The text may be left empty for a compiled variant, because OnWrite builds the
            // message from the parse result whenever one is attached.
            Refusal refusal = refuse("err_not_a_number", "", control);
            refusal.typed = field->typed;
            return refusal;
        }
    // The custom unit goes as text and factor together: a changed text with
    // a factor that is not a number (an instrument's NaN shown as it came)
    // is refused, never sent with a factor of 0.
    const bool unitGroup = s.unitText.changed || s.factor.changed || (v.form == Form::Sensitivity && s.density.changed);
    // Tested as a float, since that is what the request carries: 1e39 is a fine double but has no
    // finite float. The factor is checked even if only the text was changed, as both are sent.
    if (unitGroup && (!s.factor.value || !std::isfinite(static_cast<float>(*s.factor.value))))
        return refuse("err_not_a_number", "错误: 输入的不是有效数字!", kFactor);
    if (UsesLcdCodes(v) && s.unitText.changed) {
        // The sensitivity page takes no blank inside the text.
        const bool blankTaken = v.form == Form::Level;
        const bool codable = EncodeLcdUnitText(s.unitText.text).has_value();
        const bool hasBlank = s.unitText.text.find(' ') != std::string::npos;
        if (!codable || (hasBlank && !blankTaken)) return refuse("err_lcd_unit_char", "错误: 自定义单位字符不合理!", kUnitText);
    }
    if (v.form == Form::Sensitivity && (s.unitText.changed || s.factor.changed || s.density.changed)) {
        // A missing sensitivity becomes -1 and so fails the range test, even when only the text or
        // factor was changed. The negated comparison also refuses NaN, which fails both bounds; 0
        // and 60 themselves pass.
        const double sensitivity = s.density.value.value_or(-1.0);
        if (!(sensitivity >= 0.0 && sensitivity <= 60.0)) return refuse("", "错误: 输出灵敏度系数不合理!", kDensity);
        // The instrument keeps 0.248642 / factor as a single: a factor of 0,
        // or one so small that the quotient overflows, has none.
        const double factor = s.factor.value.value_or(0.0);
        // A factor of 1e-40, for example, gives about 2.5e39, beyond the largest float of about
        // 3.4e38. Zero is tested first, so it never reaches the division.
        if (factor == 0.0 || !std::isfinite(static_cast<float>(kKpaPerUnit / factor)))
            return refuse("", "错误: 自定义单位系数不合理!", kFactor);
    }
    return std::nullopt;
}

// --- showing ---------------------------------------------------------------

ShownValues ValuesToShow(const Variant& v, const AdditionalData& data) {
    // One lock covers the whole method, so the values shown together come from the same state of
    // the data. Items without a valid value stay unset, and ShowSettings leaves their combos and
    // text alone.
    const auto lock = data.Lock();
    ShownValues shown;
    if (data.ConfigByte2.IsValid()) shown.lcdCode = (data.ConfigByte2.GetInteger() & kLcdTemperatureBit) != 0 ? 1 : 0;
    if (v.form == Form::Direction && data.Direction.IsValid()) shown.directionCode = data.Direction.GetInteger();
    if (data.CustomUnitText.IsValid()) {
        const auto raw = data.CustomUnitText.Raw().first(static_cast<std::size_t>(data.CustomUnitText.Length()));
        if (UsesLcdCodes(v)) {
            // Needs at least five bytes in the item, so the choice by UsesLcdCodes here must agree
            // with the unit family the AdditionalData constructor picks by the same test.
            shown.unitText = DecodeLcdUnitText(raw.first(5));
        } else {
            const auto text = data.CustomUnitText.Text();
            // The text ends at the first zero byte, or after six characters if there is none, as a
            // full-length text has no terminator.
            shown.unitText = std::string(text.begin(), std::find(text.begin(), text.begin() + kUnitTextSize, '\0'));
        }
    }
    if (data.CustomUnitFactor.IsValid()) {
        const double stored = data.CustomUnitFactor.GetFloat();
        if (v.form == Form::Sensitivity) {
            // Undoes the quotient: a stored 0.124321 shows as 2. The stored value is tested on its
            // own as well, because an infinite one would yield a plausible factor of 0.
            const double factor = kKpaPerUnit / stored;
            if (stored == 0.0 || !std::isfinite(stored) || !std::isfinite(factor)) shown.factorBlank = true;
            else shown.factor = factor;
        } else {
            shown.factor = stored;
        }
    }
    if (HasDensityRow(v) && data.CustomUnitSecondValue.IsValid()) {
        const double value = data.CustomUnitSecondValue.GetFloat();
        shown.density = v.form == Form::Sensitivity ? value * 1000.0 : value;
    }
    return shown;
}

}  // namespace additional
