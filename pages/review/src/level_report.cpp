// The reports of the level and float flow review pages: the identity, then
// the reads of the float (or medium) settings, the sections built from them,
// and the user trim points by the trim state flags.
#include "review/level.h"

#include "common/str_printf.h"
#include "common/unit_conversion.h"
#include "common/value_format.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <variant>
#include <vector>

namespace review::level {

namespace level_report {

using korvane::FormatArg;

// This is the command that Tables decodes. The two numbers sent after it are the table and the
// row, so a read of 5 and 3 fetches the fourth trim point.
constexpr std::uint8_t kConfigRead = 202;
// The text of a value that cannot be shown as a number.
constexpr std::string_view kNoNumber = "--";

// The cast is unchecked: a report family from this file must only be run on a LevelData.
LevelData& D(ReportRun& run) { return static_cast<LevelData&>(run.Data()); }

// The lock is held while the text is built, and the caller gets a string of its own that no longer
// depends on the item.
std::string AsciiText(ReportRun& run, const page::CHartTextItem& item) {
    const auto lock = run.Data().Lock();
    return page::GetVariableString(item);
}
bool Finite(double value) { return std::isfinite(value); }
std::string Auto(double value) { return Finite(value) ? page::FormatFloatAuto(value) : std::string(kNoNumber); }

// `format` with each number conversion whose double is no finite number
// made to take "--" instead (the report never prints inf or nan).
std::string FiniteFormat(std::string format, std::vector<FormatArg>& args) {
    std::size_t k = 0;
    for (std::size_t at = format.find('%'); at != std::string::npos && k < args.size(); at = format.find('%', at + 1)) {
        // "%%" takes no argument, so `k` stays put; stepping over the second sign keeps it from
        // being read as the start of a conversion.
        if (at + 1 < format.size() && format[at + 1] == '%') {
            ++at;
            continue;
        }
        const std::size_t end = format.find_first_of("diouxXcfFeEgGaAs", at + 1);
        // A '%' with no conversion letter after it ends the walk, and the rest of the format is
        // returned unchanged.
        if (end == std::string::npos) break;
        // Arguments that are integers or strings give a null pointer here and are left alone, as
        // are finite doubles.
        const double* value = std::get_if<double>(&args[k]);
        if (value != nullptr && !Finite(*value) &&
            std::string_view("fFeEgGaA").find(format[end]) != std::string_view::npos) {
            // The whole conversion is replaced, flags, width and precision included, so "%8.2f"
            // becomes a bare "%s" and the "--" is not padded to the column.
            format.replace(at, end - at + 1, "%s");
            args[k] = kNoNumber;
            // Moves to the 's' just written, as the other branch moves to its conversion letter;
            // the loop then searches from the character after it.
            at += 1;
        } else {
            at = end;
        }
        ++k;
    }
    return format;
}

// A dictionary format line (nothing for a key without a text) and a fixed
// one, both with numbers that may not be finite.
void KeyF(ReportRun& run, std::string_view key, std::initializer_list<FormatArg> given) {
    const std::string text = run.Link().GetLangText(key);
    if (text.empty()) return;
    std::vector<FormatArg> args(given);
    const std::string format = FiniteFormat(text, args);
    run.Write(korvane::CheckedFormat(format, std::span<const FormatArg>(args)));
}
// The same steps as KeyF, but the text comes from the code, so there is no empty case to skip.
void FixedF(ReportRun& run, std::string_view fixed, std::initializer_list<FormatArg> given) {
    std::vector<FormatArg> args(given);
    const std::string format = FiniteFormat(std::string(fixed), args);
    run.Write(korvane::CheckedFormat(format, std::span<const FormatArg>(args)));
}

// Returns the status of the read, 1 when it succeeded. In the level forms the byte is a value
// selector and the float lands in the matching level value; in the flow form it picks one of the
// two medium sets.
int Value144(ReportRun& run, std::uint8_t selector) {
    return run.Send(144, page::Request(1).Byte(0, selector));
}

// The trim state flags and the configuration byte.
unsigned Flags(ReportRun& run, std::size_t which) {
    return static_cast<unsigned>(Int(run, run.Data().ConfigFlags[which])) & 0xFFu;
}

std::string Text(ReportRun& run, std::string_view key) { return run.Link().GetLangText(key); }

// The head of both reports: the model's line, the time, the heading.
void Head(ReportRun& run, const std::tm& now, std::string_view model) {
    run.FixedPlain(model);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 print as 2024 and 1.
    run.Key(TEXT_KEY("format_print_time"), {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min});
    run.KeyPlain(TEXT_KEY("transmitter_information"));
}

// The identity lines and the reads of commands 12 and 13 (the message's read
// makes no progress step).
int Identity(ReportRun& run) {
    LevelData& d = D(run);
    const auto& id = d.IdentityBytes;
    const bool flow = d.form == Form::Flow;
    run.Key(TEXT_KEY("print1"), {Int(run, d.ManufacturerId), Int(run, d.DeviceType)});
    run.Key(TEXT_KEY("print2"), {Int(run, id[page::kSoftwareRevision])});
    run.Key(TEXT_KEY("print3"), {Int(run, id[page::kHardwareRevision])});
    // Table 255 fills ConfigCodes and SensorVersion, so it has to be read before the three lines
    // that follow.
    if (const int r = run.Send(kConfigRead, 255, 0); r != 1) return r;
    run.Key(TEXT_KEY("print4"), {Int(run, d.ConfigCodes[0])});
    if (!flow) run.Key(TEXT_KEY("print71"), {Int(run, d.SensorVersion)});
    run.Key(TEXT_KEY("print5"), {Int(run, d.ConfigCodes[1])});
    run.Key(TEXT_KEY("print6"), {Int(run, id[page::kDeviceId])});
    if (const int r = run.Send(12, false); r != 1) return r;
    // The arguments of Key are views, which is why the text is kept in a named string until the
    // line is written.
    const std::string message = PackedText(run, d.Message);
    run.Key(TEXT_KEY("print7"), {std::string_view(message)});
    if (const int r = run.Send(13); r != 1) return r;
    const std::string tag = PackedText(run, d.Tag), descriptor = PackedText(run, d.Descriptor);
    run.Key(TEXT_KEY("print8"), {std::string_view(tag)});
    run.Key(TEXT_KEY("print9"), {std::string_view(descriptor)});
    {
        // One lock spans all three parts, so year, month and day come from the same date even if
        // the item is updated in between.
        const auto lock = d.Lock();
        run.Key(TEXT_KEY("print10"), {d.Date.GetYear(), d.Date.GetMonth(), d.Date.GetDay()});
    }
    return 1;
}

// The build that keeps the inspection record: the final assembly number and
// the inspection record right after the date.
int Inspection(ReportRun& run) {
    LevelData& d = D(run);
    if (const int r = run.Send(16); r != 1) return r;
    run.Key(TEXT_KEY("print74"), {Int(run, d.FinalAssemblyNumber)});
    if (const int r = run.Send(172); r != 1) return r;
    const std::string inspector = AsciiText(run, d.Inspector), model = AsciiText(run, d.DisplacerNumber);
    const std::string qc = Text(run, TEXT_KEY("qc_inspector")), floatModel = Text(run, TEXT_KEY("float_model"));
    run.Fixed("%s: %s\n", {std::string_view(qc), std::string_view(inspector)});
    run.Fixed("%s: %s\n", {std::string_view(floatModel), std::string_view(model)});
    // Each date takes three bytes from `first` on: the year counted from 2000, the month and the
    // day counted from 0. The bytes 23, 0 and 14 print as 2023-01-15.
    const auto date = [&](std::string_view key, std::size_t first) {
        const std::string label = Text(run, key);
        run.Fixed("%s: %04d-%02d-%02d\n", {std::string_view(label), Int(run, d.InspectionDateBytes[first]) + 2000,
                                             Int(run, d.InspectionDateBytes[first + 1]) + 1,
                                             Int(run, d.InspectionDateBytes[first + 2]) + 1});
    };
    date(TEXT_KEY("factory_date"), 0);
    // The second date starts right after the three bytes of the first.
    date(TEXT_KEY("install_date"), 3);
    return 1;
}

// The range section, the same in both reports but for the units.
void Range(ReportRun& run) {
    LevelData& d = D(run);
    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_range"));
    run.Key(TEXT_KEY("print_sensor_serial_number"), {Int(run, d.SensorSerial)});
    const std::string limitUnit = EnumText(run, d.SensorLimitUnit), rangeUnit = EnumText(run, d.RangeUnit);
    KeyF(run, TEXT_KEY("print11"), {Flt(run, d.LowerSensorLimit), Flt(run, d.UpperSensorLimit), std::string_view(limitUnit)});
    // The unit appears as text and as its code number, so a code the unit table does not know can
    // still be told from this line.
    run.Key(TEXT_KEY("print12"), {std::string_view(rangeUnit), Int(run, d.RangeUnit)});
    KeyF(run, TEXT_KEY("print13"), {Flt(run, d.LowerRangeValue), Flt(run, d.UpperRangeValue), std::string_view(rangeUnit)});
}

// Items 0 and 1 hold the codes of the shown variables, items 2 and 3 their positions.
void DisplayLines(ReportRun& run) {
    LevelData& d = D(run);
    const int configByte = static_cast<int>(Flags(run, 1));
    const auto variable = [&](std::string_view key, std::size_t line) {
        const std::string name = DisplayVariableKey(configByte, Int(run, d.DisplayLines[line]));
        // DisplayVariableKey returns an empty key for a code that does not apply to this
        // configuration. It is not looked up, and the line is printed with an empty name.
        const std::string text = name.empty() ? std::string() : Text(run, name);
        run.Key(key, {std::string_view(text)});
    };
    variable(TEXT_KEY("print_display1"), 0);
    run.Key(TEXT_KEY("print_display1_pos"), {Int(run, d.DisplayLines[2])});
    variable(TEXT_KEY("print_display2"), 1);
    run.Key(TEXT_KEY("print_display2_pos"), {Int(run, d.DisplayLines[3])});
}

// Only the value 1 prints as high; any other value prints as low.
void AlarmDirection(ReportRun& run) {
    const std::string text =
        Text(run, Int(run, D(run).AlarmDirection) == 1 ? TEXT_KEY("ao_alarm_high") : TEXT_KEY("ao_alarm_low"));
    run.Key(TEXT_KEY("print_ao_alarm"), {std::string_view(text)});
}

// The user trim points.  A point whose read fails is left out and the next
// one read: the report still goes to its end, and tells nothing.
int Points(ReportRun& run) {
    LevelData& d = D(run);
    const bool flow = d.form == Form::Flow;
    run.KeyPlain(TEXT_KEY("print59"));
    if ((Flags(run, 0) & 0x04u) == 0) {
        run.KeyPlain(TEXT_KEY("print60"));
        return 1;
    }
    const int counted = Int(run, d.UserPoints);
    run.Key(TEXT_KEY("print61"), {counted});
    const std::string rangeUnit = EnumText(run, d.RangeUnit);
    run.Key(TEXT_KEY("print_col_trim"),
            {flow ? std::string_view("Special") : std::string_view(rangeUnit), std::string_view(rangeUnit)});
    // The line above shows the count as the device gave it, while the loop is limited to the
    // arrays: a count of 20 reads 16 points in the flow form and 11 in the level forms. A count of
    // zero or less reads none.
    const int n = std::min(counted, static_cast<int>(PointCapacity(d.form)));
    const int unit = Int(run, d.RangeUnit);
    const page::FlowMedium medium = page::FlowMediumOf(d);
    for (int i = 0; i < n; ++i) {
        const int r = run.Send(kConfigRead, 5, static_cast<std::uint8_t>(i));
        // This test must come before the next one, or a stopped report would be taken for a failed
        // point and go on sending.
        if (r == kReportStopped) return r;
        if (r != 1) continue;
        const double a = Flt(run, d.PointA[static_cast<std::size_t>(i)]);
        const double b = Flt(run, d.PointB[static_cast<std::size_t>(i)]);
        if (flow) {
            // In the flow form only the second value is converted to the range unit and then
            // divided by the medium factor; the first is printed as it was read. A conversion that
            // gives no value, or a quotient that is not finite, prints as "--".
            const std::optional<float> converted =
                page::SetFlowUnitFactor(medium.mediumType, unit, static_cast<float>(b), medium);
            const std::string second =
                converted ? Auto(static_cast<float>(*converted / d.MediumFactor)) : std::string(kNoNumber);
            run.Fixed("%s      |      %s\n", {std::string_view(Auto(a)), std::string_view(second)});
        } else {
            // In the level forms both values are lengths and both go to the range unit named in
            // the column heading.
            const std::string first = Auto(page::SetLengthUnitFactor(unit, a));
            const std::string second = Auto(page::SetLengthUnitFactor(unit, b));
            run.Fixed("%s   |   %s\n", {std::string_view(first), std::string_view(second)});
        }
    }
    return 1;
}

// All reads except those of the trim points come before the first line is written, so a failure
// among them leaves none of this body's sections half printed.
int LevelBody(ReportRun& run) {
    LevelData& d = D(run);
    for (const std::uint8_t command : {14, 15, 164, 146})
        if (const int r = run.Send(command); r != 1) return r;
    // The bottom offset, the minimum level and the two alarm limits of the first float; selectors
    // 7 to 11 further down belong to the second float and the additional offset.
    for (const std::uint8_t selector : {1, 2, 5, 6})
        if (const int r = Value144(run, selector); r != 1) return r;
    if (const int r = run.Send(kConfigRead, 0, 0); r != 1) return r;
    for (const std::uint8_t selector : {7, 8, 9, 10, 11})
        if (const int r = Value144(run, selector); r != 1) return r;
    for (const std::uint8_t command : {162, 239})
        if (const int r = run.Send(command); r != 1) return r;
    // Taken after the read of table 0 above, so the bits tested below come from this run.
    const unsigned configByte = Flags(run, 1);

    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_magnet_charac"));
    const std::string pole = EnumText(run, d.MagnetPole);
    run.Key(TEXT_KEY("print_ns"), {std::string_view(pole)});
    run.Key(TEXT_KEY("print_signal_amplitude"), {Int(run, d.SignalAmplitude)});
    // These two enumerations yield dictionary keys, so each takes a second lookup. A code outside
    // its table gives an empty key, which is not looked up and prints as an empty text.
    const std::string amplitudeKey = EnumText(run, d.AmplitudeMode), workKey = EnumText(run, d.WorkMode);
    const std::string amplitude = amplitudeKey.empty() ? std::string() : Text(run, amplitudeKey);
    const std::string work = workKey.empty() ? std::string() : Text(run, workKey);
    run.Key(TEXT_KEY("print_amplitude"), {std::string_view(amplitude)});
    run.Key(TEXT_KEY("print_dead_zone"), {Int(run, d.DeadZone)});
    run.Key(TEXT_KEY("print_work_mode"), {std::string_view(work)});
    KeyF(run, TEXT_KEY("print_bottom_offset"), {Flt(run, d.LevelValue(1))});
    KeyF(run, TEXT_KEY("print_minimun_level"), {Flt(run, d.LevelValue(2))});
    // Bit 0x40 tells that a second float is fitted; DisplayVariableKey uses the same bit.
    run.Key(TEXT_KEY("print_num_0f_float"), {(configByte & 0x40u) != 0 ? 2 : 1});
    run.Key(TEXT_KEY("print_1st_2nd_spacing"), {Int(run, d.FloatSpacing)});
    Range(run);

    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_float2"));
    const std::string rangeUnit = EnumText(run, d.RangeUnit);
    const std::pair<const char*, std::uint8_t> second[] = {
        {TEXT_KEY("ft2_lrv"), 7}, {TEXT_KEY("ft2_urv"), 8}, {TEXT_KEY("ft2_lal"), 9}, {TEXT_KEY("ft2_hal"), 10},
        {TEXT_KEY("print_additional_offset"), 11}};
    for (const auto& [key, selector] : second) KeyF(run, key, {Flt(run, d.LevelValue(selector)), std::string_view(rangeUnit)});

    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_basic_set"));
    KeyF(run, TEXT_KEY("print14"), {Flt(run, d.Damping)});
    DisplayLines(run);
    AlarmDirection(run);
    KeyF(run, TEXT_KEY("print_1st_low_alarm"), {Flt(run, d.LevelValue(5)), std::string_view(rangeUnit)});
    KeyF(run, TEXT_KEY("print_1st_high_alarm"), {Flt(run, d.LevelValue(6)), std::string_view(rangeUnit)});
    run.KeyPlain((configByte & 0x20u) != 0 ? TEXT_KEY("print_pv_out_mode2") : TEXT_KEY("print_pv_out_mode1"));
    std::string unitText;
    {
        const auto lock = d.Lock();
        unitText = FormatCustomUnitText(d.CustomUnitText);
    }
    run.Key(TEXT_KEY("user_unit"), {std::string_view(unitText)});
    // In the level forms the stored factor is a thousand times the printed one, so 2500 prints as
    // 2.5. The flow report prints the same item undivided.
    KeyF(run, TEXT_KEY("user_unit_factor"), {Flt(run, d.CustomUnitFactor) / 1000.0});
    run.FixedPlain("\n");
    return Points(run);
}

// The order of the first reads matters: the medium has to be complete before its factor is worked
// out, and the factor stored before Points divides by it.
int FlowBody(ReportRun& run) {
    LevelData& d = D(run);
    for (const std::uint8_t command : {14, 15, 138})
        if (const int r = run.Send(command); r != 1) return r;
    // The gas set first, the liquid set last: the configured medium rides
    // in both replies, the last one counts.
    for (const std::uint8_t set : {1, 0})
        if (const int r = Value144(run, set); r != 1) return r;
    const std::optional<double> factor = MediumFactorOf(d);
    {
        const auto lock = d.Lock();
        // Where no factor can be worked out, 1.0 is stored, and the trim points are then only
        // converted between units.
        d.MediumFactor = factor.value_or(1.0);
    }
    if (const int r = run.Send(164); r != 1) return r;
    // Table 10 fills CutOff, which is printed near the end of this body.
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    for (const std::uint8_t command : {162, 239})
        if (const int r = run.Send(command); r != 1) return r;

    // A copy of the medium as it stands after both sets were read; the type and densities printed
    // below come from it.
    const page::FlowMedium m = page::FlowMediumOf(d);
    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_float_charac"));
    // The number is formatted first and then passed on as text, so a percent sign in the
    // dictionary label or in the result cannot act as a conversion.
    const auto line = [&](std::string_view key, std::string_view format, float value) {
        const std::string label = Text(run, key);
        std::vector<FormatArg> args{static_cast<double>(value)};
        const std::string f = FiniteFormat(std::string(format), args);
        const std::string shown = korvane::CheckedFormat(f, std::span<const FormatArg>(args));
        run.Fixed("%s: %s\n", {std::string_view(label), std::string_view(shown)});
    };
    const std::string mediumLabel = Text(run, TEXT_KEY("medium_type"));
    // Any type other than gas is printed as liquid, with the liquid and float densities.
    const bool gas = m.mediumType == page::kFlowGas;
    const std::string mediumText = Text(run, gas ? TEXT_KEY("gas") : TEXT_KEY("liquid"));
    run.Fixed("%s: %s\n", {std::string_view(mediumLabel), std::string_view(mediumText)});
    if (gas) {
        line(TEXT_KEY("gas_density"), "%f kg/cm3 (0 degC, 0.101MPa)", m.gasDensity);
        line(TEXT_KEY("gas_press"), "%f MPa", m.gasPressure);
        line(TEXT_KEY("gas_temperature"), "%f Kelvin", m.gasTemperature);
    } else {
        line(TEXT_KEY("liquid_density"), "%f g/cm3", m.liquidDensity);
        line(TEXT_KEY("float_density"), "%f g/cm3", m.floatDensity);
    }
    Range(run);

    run.FixedPlain("\n");
    run.KeyPlain(TEXT_KEY("print_basic_set"));
    KeyF(run, TEXT_KEY("print14"), {Flt(run, d.Damping)});
    AlarmDirection(run);
    const auto limit = [&](std::string_view key, double value) {
        const std::string label = Text(run, key);
        // The "%%" prints the percent sign; FiniteFormat steps over it without using up an
        // argument.
        FixedF(run, "%s: %f %%\n", {std::string_view(label), value});
    };
    // The pair holds the high limit first and the low limit second, so the two are printed in
    // reverse of their stored order.
    limit(TEXT_KEY("low_alarm_limit"), Flt(run, d.PairSecond));
    limit(TEXT_KEY("high_alarm_limit"), Flt(run, d.PairFirst));
    DisplayLines(run);
    // Bit 0x10 chooses between two lines in the flow form only; the level forms choose their
    // output mode by bit 0x20.
    run.KeyPlain((Flags(run, 1) & 0x10u) != 0 ? TEXT_KEY("print42") : TEXT_KEY("print43"));
    KeyF(run, TEXT_KEY("print48"), {Flt(run, d.CutOff)});
    KeyF(run, TEXT_KEY("user_unit_factor"), {Flt(run, d.CustomUnitFactor)});
    run.FixedPlain("\n");
    return Points(run);
}

// ReportProgressTotal needs the trim flag and the point count, so they are read ahead of the
// sections. The count is not read again by the sections, and Points uses the value from here.
std::vector<ReadRow> PreReads(page::CDeviceData& table) {
    auto& d = static_cast<LevelData&>(table);
    return {{202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}}, {202, ConfigRead(3), {&d.UserPoints}}};
}

ReportFamily Make(Form form) {
    ReportFamily f;
    f.preReads = PreReads;
    // The cast matches the family to LevelData, as D does for the sections.
    f.progressTotal = [](page::CDeviceData& t) { return ReportProgressTotal(static_cast<LevelData&>(t)); };
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    // The report tells an unopenable file and a cut-short report even where
    // the page tells no failed read.
    f.failure = FailureDisplay::DictionaryBox;
    const bool flow = form == Form::Flow;
    if (flow) f.namePrefix = "H6137-";
    // `flow` is captured by value because the stored function outlives this call.
    f.head = [flow](ReportRun& run, const std::tm& now) {
        Head(run, now, flow ? "H6137 Information\n" : "H518 Information\n");
    };
    // The sections run in the order they are added: Identity, then Inspection where it applies,
    // then the body.
    f.sections = {Identity};
    if (form == Form::LevelDebug) f.sections.push_back(Inspection);
    f.sections.push_back(flow ? FlowBody : LevelBody);
    return f;
}

}  // namespace level_report

// The base depends on the form, and each trim point adds one when the trim bit is set. With 20
// points stored, the flow form gives 19 + 16 = 35; LevelDebug with 5 points gives 25. The clamp
// uses the same capacity as the loop in Points and turns a negative count into none.
int ReportProgressTotal(const LevelData& d) {
    const auto lock = d.Lock();
    int total = d.form == Form::LevelDebug ? 20 : 19;
    if ((static_cast<unsigned>(d.ConfigFlags[0].GetInteger()) & 0x04u) != 0)
        total += std::clamp(d.UserPoints.GetInteger(), 0, static_cast<int>(PointCapacity(d.form)));
    return total;
}

// The result is empty when the medium yields no factor; FlowBody then falls back to 1.0.
std::optional<double> MediumFactorOf(const LevelData& data) {
    return page::DensityCorrectionFactor(page::FlowMediumOf(data));
}

// Maps a display code to a dictionary key, or to an empty string when the configuration has no
// such variable. Bit 0x40 enables the second float's codes 7 to 9, and bit 0x80 the temperature.
std::string DisplayVariableKey(int configByte, int code) {
    const unsigned w = static_cast<unsigned>(configByte);
    const bool second = (w & 0x40u) != 0;
    switch (code) {
    case 0: return TEXT_KEY("current");
    case 1: return TEXT_KEY("percent");
    // With 0x40 clear the key is "level" whatever 0x20 says; 0x40 alone gives "level_1st", and
    // 0x60 gives "level_1st_2nd".
    case 2: return !second ? TEXT_KEY("level") : (w & 0x20u) != 0 ? TEXT_KEY("level_1st_2nd") : TEXT_KEY("level_1st");
    case 3: return (w & 0x80u) != 0 ? TEXT_KEY("temperature") : "";
    case 7: return second ? TEXT_KEY("current_2nd") : "";
    case 8: return second ? TEXT_KEY("percent_2nd") : "";
    case 9: return second ? TEXT_KEY("level_2nd") : "";
    default: return "";
    }
}

// All three families are built on the first call, whichever form is asked for, and live until the
// program ends, so the pages can keep a pointer to theirs.
const ReportFamily& Report(Form form) {
    static const ReportFamily level = level_report::Make(Form::Level);
    static const ReportFamily debug = level_report::Make(Form::LevelDebug);
    static const ReportFamily flow = level_report::Make(Form::Flow);
    return form == Form::Flow ? flow : form == Form::LevelDebug ? debug : level;
}

}  // namespace review::level
