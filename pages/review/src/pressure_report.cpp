// The pressure review report: the basic information with the instrument's
// settings, then the five trim sections.  Most values are read fresh while
// the report is written; what a deliverable leaves out, how far its tables
// reach and how it prints its front end is its row of the form table.
#include "review/pressure.h"

#include "common/unit_conversion.h"
#include "common/value_format.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>
#include <cmath>

namespace review::pressure {

namespace pressure_report {

using korvane::FormatArg;

constexpr std::uint8_t kConfigRead = 202;

// One row per deliverable, in the order of Page (made on first use: the
// scales are other files' objects).
const ReportForm& FormRow(std::size_t index) {
    static const ReportForm forms[] = {
    // limits, fixed, 184, 164, front end, user section, headings, point failure goes on, scale, 2.0 mA code,
    // texts, save dialog title
    {{15, 15, 11, 15}, 14, true, true, true, true, TrimHeadings::Dictionary, false, &sensorcfg::FineScale(),
     sensorcfg::kTr4917TwoMilliampCode, AmplificationTexts::Fine},
    {{15, 15, 11, 15}, 14, true, true, true, true, TrimHeadings::Dictionary, false, &sensorcfg::BaseScale(),
     sensorcfg::kTwoMilliampCode, AmplificationTexts::BridgeByExcitation},
    {{21, 11, 11, 11}, 13, true, true, false, true, TrimHeadings::Chinese, true, nullptr, 0,
     AmplificationTexts::BridgeByExcitation},
    {{15, 5, 7, 5}, 14, false, false, true, true, TrimHeadings::None, false, &sensorcfg::BaseScale(),
     sensorcfg::kTwoMilliampCode, AmplificationTexts::BridgeByExcitation, "保存文件"},
    {{15, 5, 8, 3}, 14, false, false, true, true, TrimHeadings::None, false, &sensorcfg::BaseScale(),
     sensorcfg::kTwoMilliampCode, AmplificationTexts::BridgeByExcitation, "保存文件"},
    };
    return forms[index];
}

PressureData& D(ReportRun& run) { return static_cast<PressureData&>(run.Data()); }

unsigned Bits(ReportRun& run, const page::CHartItem& item) { return static_cast<unsigned>(Int(run, item)) & 0xFFu; }

// A count of tables 1 to 3 held to the deliverable's limit.
int Limited(int count, std::size_t limit) { return std::clamp(count, 0, static_cast<int>(limit)); }

// The range unit's scale as the items stand (nothing is sent for it).
page::UnitScale RangeScale(ReportRun& run) {
    const auto lock = run.Data().Lock();
    page::UnitScale scale;
    page::SetPressureUnitFactor(scale, run.Data().RangeUnit.GetInteger(), page::pressure_build::kCurrentDivisor,
                                run.Data());
    return scale;
}

// A point value as the report prints it: a value that is not finite, or a
// conversion that is not, never becomes "inf" or "nan" in the file.
std::string Text(double value) { return std::isfinite(value) ? page::FormatFloatAuto(value) : "--"; }
std::string Shown(const page::UnitScale& scale, double kPa) {
    const double converted = static_cast<float>(scale.Apply(kPa));
    return Text(std::isfinite(converted) ? converted : kPa);
}

void PointLine(ReportRun& run, const std::string& a, const std::string& b) {
    run.Fixed("%s | %s\n", {std::string_view(a), std::string_view(b)});
}

std::string_view ByCode(std::initializer_list<std::pair<int, std::string_view>> entries, std::string_view other,
                        int code) {
    for (const auto& [c, key] : entries)
        if (c == code) return key;
    return other;
}

int BasicInformation(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    const auto& id = d.IdentityBytes;
    run.KeyPlain(TEXT_KEY("basic_information"));
    run.Key(TEXT_KEY("print1"), {Int(run, d.ManufacturerId), Int(run, d.DeviceType)});
    run.Key(TEXT_KEY("print2"), {Int(run, id[page::kSoftwareRevision])});
    run.Key(TEXT_KEY("print3"), {Int(run, id[page::kHardwareRevision])});
    if (const int r = run.Send(kConfigRead, 255, 0); r != 1) return r;
    run.Key(TEXT_KEY("print4"), {Int(run, d.ConfigCodes[0])});
    run.Key(TEXT_KEY("print5"), {Int(run, d.ConfigCodes[1])});
    run.Key(TEXT_KEY("print6"), {Int(run, id[page::kDeviceId])});
    if (const int r = run.Send(12, false); r != 1) return r;
    const std::string message = PackedText(run, d.Message);
    run.Key(TEXT_KEY("print7"), {std::string_view(message)});
    if (const int r = run.Send(13); r != 1) return r;
    const std::string tag = PackedText(run, d.Tag), descriptor = PackedText(run, d.Descriptor);
    run.Key(TEXT_KEY("print8"), {std::string_view(tag)});
    run.Key(TEXT_KEY("print9"), {std::string_view(descriptor)});
    {
        const auto lock = d.Lock();
        run.Key(TEXT_KEY("print10"), {d.Date.GetYear(), d.Date.GetMonth(), d.Date.GetDay()});
    }
    if (const int r = run.Send(14); r != 1) return r;
    const std::string limitUnit = EnumText(run, d.SensorLimitUnit);
    run.Key(TEXT_KEY("print11"), {Flt(run, d.LowerSensorLimit), Flt(run, d.UpperSensorLimit), std::string_view(limitUnit)});
    if (form.outputVariables)
        if (const int r = run.Send(184); r != 1) return r;
    if (const int r = run.Send(15); r != 1) return r;
    const std::string rangeUnit = EnumText(run, d.RangeUnit);
    run.Key(TEXT_KEY("print12"), {std::string_view(rangeUnit), Int(run, d.RangeUnit)});
    run.Key(TEXT_KEY("print13"), {Flt(run, d.LowerRangeValue), Flt(run, d.UpperRangeValue), std::string_view(rangeUnit)});
    run.Key(TEXT_KEY("print14"), {Flt(run, d.Damping)});
    run.KeyPlain(Int(run, d.TransferFunction) == 1 ? TEXT_KEY("print15") : TEXT_KEY("print16"));
    if (form.outputVariables)
        run.KeyPlain((Bits(run, d.OutputFlags) & 0x10u) != 0 ? TEXT_KEY("print17") : TEXT_KEY("print18"));
    if (form.displayLines) {
        if (const int r = run.Send(164); r != 1) return r;
        run.KeyPlain(ByCode({{0, TEXT_KEY("print19")}, {1, TEXT_KEY("print20")}, {2, TEXT_KEY("print21")}},
                            TEXT_KEY("print22"), Int(run, d.DisplayLines[0])));
        run.Key(TEXT_KEY("print27"), {Int(run, d.DisplayLines[2])});
        run.KeyPlain(ByCode({{0, TEXT_KEY("print23")}, {1, TEXT_KEY("print24")}, {2, TEXT_KEY("print25")}},
                            TEXT_KEY("print26"), Int(run, d.DisplayLines[1])));
        run.Key(TEXT_KEY("print28"), {Int(run, d.DisplayLines[3])});
    }
    if (const int r = run.Send(162); r != 1) return r;
    run.KeyPlain(ByCode({{0, TEXT_KEY("print29")}, {1, TEXT_KEY("print30")}}, TEXT_KEY("print31"),
                        Int(run, d.AlarmDirection)));
    if (form.sensorFrontEnd) {
        if (const int r = run.Send(kConfigRead, 66, 0); r != 1) return r;
        const int workMode = Int(run, d.WorkMode);
        run.KeyPlain(ByCode({{1, TEXT_KEY("print32")}, {2, TEXT_KEY("print33")}, {3, TEXT_KEY("print34")},
                             {4, TEXT_KEY("print35")}},
                            TEXT_KEY("print36"), workMode));
        if (const int r = run.Send(kConfigRead, 65, 0); r != 1) return r;
        const int excitationMode = Int(run, d.ExcitationMode);
        run.KeyPlain(ByCode({{2, TEXT_KEY("print37")}, {0, TEXT_KEY("print38")}}, TEXT_KEY("print39"), excitationMode));
        if (const int r = run.Send(kConfigRead, 68, 0); r != 1) return r;
        run.Key(TEXT_KEY("print40"), {ExcitationCurrent(form, Int(run, d.ExcitationCode))});
        if (const int r = run.Send(kConfigRead, 64, 0); r != 1) return r;
        const int code = Int(run, d.Amplification);
        const std::string text = AmplificationText(form, workMode, excitationMode, code);
        run.Key(TEXT_KEY("print41"), {std::string_view(text), code});
    }
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    run.KeyPlain((Bits(run, d.ConfigFlags[1]) & 0x10u) != 0 ? TEXT_KEY("print42") : TEXT_KEY("print43"));
    run.KeyPlain(ByCode({{1, TEXT_KEY("print44")}, {6, TEXT_KEY("print45")}, {7, TEXT_KEY("print46")}},
                        TEXT_KEY("print47"), Int(run, d.CutOffMode)));
    run.Key(TEXT_KEY("print48"), {Flt(run, d.CutOffValue)});
    run.Key(TEXT_KEY("print49"), {static_cast<int>(Bits(run, d.ConfigFlags[0]))});
    run.Key(TEXT_KEY("print50"), {static_cast<int>(Bits(run, d.ConfigFlags[1]))});
    if (const int r = run.Send(kConfigRead, 8, 0); r != 1) return r;
    run.Key(TEXT_KEY("print51"), {Flt(run, d.TemperatureParameters.a), Flt(run, d.TemperatureParameters.b)});
    return 1;
}

bool Stopped(int result) { return result == kReportStopped; }

int Linearisation(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    run.KeyPlain(TEXT_KEY("print52"));
    int last = 1;
    if ((Bits(run, d.ConfigFlags[0]) & 0x01u) == 0) {
        run.KeyPlain(TEXT_KEY("print53"));
    } else {
        const int n = Limited(Int(run, d.LinePoints), form.limits.linePoints);
        run.Key(TEXT_KEY("print54"), {n});
        run.KeyPlain(TEXT_KEY("print55"));
        const page::UnitScale scale = RangeScale(run);
        for (int i = 0; i < n; ++i) {
            last = run.Send(kConfigRead, 4, static_cast<std::uint8_t>(i));
            if (Stopped(last)) return last;
            if (last != 1) {
                if (form.failedPointGoesOn) continue;
                break;
            }
            const Row& p = d.Line[static_cast<std::size_t>(i)];
            PointLine(run, Text(Flt(run, p.a)), Shown(scale, Flt(run, p.b)));
        }
    }
    run.FixedPlain("\n");
    return last;
}

int TemperatureCompensation(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    run.KeyPlain(TEXT_KEY("print56"));
    int last = 1;
    if ((Bits(run, d.ConfigFlags[0]) & 0x02u) == 0) {
        run.KeyPlain(TEXT_KEY("print57"));
        run.FixedPlain("\n");
        return last;
    }
    const int rows = Limited(Int(run, d.TempPoints), form.limits.temperatures);
    const int columns = Limited(Int(run, d.PressurePoints), form.limits.pressures);
    run.Key(TEXT_KEY("print58"), {rows, columns});
    // A result of 0 ends the loop it belongs to (the cell loops both); any
    // other failure goes on with the next request.
    for (int k = 0; 3 * k < columns; ++k)
        if ((last = run.Send(kConfigRead, 12, static_cast<std::uint8_t>(k))) == 0 || Stopped(last)) break;
    if (Stopped(last)) return last;
    for (int r = 0; r < rows; ++r)
        if ((last = run.Send(kConfigRead, 11, static_cast<std::uint8_t>(r))) == 0 || Stopped(last)) break;
    if (Stopped(last)) return last;
    bool stop = false;
    for (int r = 0; r < rows && !stop; ++r)
        for (int k = 0; 3 * k < columns; ++k)
            if ((last = run.Send(kConfigRead, 13, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k))) == 0 ||
                Stopped(last)) {
                stop = true;
                break;
            }
    if (Stopped(last)) return last;
    const page::UnitScale scale = RangeScale(run);
    std::string heading(20, ' ');
    for (int c = 0; c < columns; ++c) heading += Shown(scale, Flt(run, d.CompPressure[static_cast<std::size_t>(c)])) + ", ";
    run.Write(heading + "\n");
    for (int r = 0; r < rows; ++r) {
        const Row& row = d.CompTemperature[static_cast<std::size_t>(r)];
        std::string line = Text(Flt(run, row.b)) + ", " + Text(Flt(run, row.a)) + ", ";
        for (int c = 0; c < columns; ++c)
            line += Shown(scale, Flt(run, d.CompCell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])) + ", ";
        run.Write(line + "\n");
    }
    run.FixedPlain("\n");
    return last;
}

int UserCalibration(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    run.KeyPlain(TEXT_KEY("print59"));
    int last = 1;
    if ((Bits(run, d.ConfigFlags[0]) & 0x04u) == 0) {
        run.KeyPlain(TEXT_KEY("print60"));
    } else {
        const int read = Int(run, d.UserPoints);
        run.Key(TEXT_KEY("print61"), {read});
        run.KeyPlain(TEXT_KEY("print62"));
        const page::UnitScale scale = RangeScale(run);
        const int n = Limited(read, form.limits.userPoints);
        for (int i = 0; i < n; ++i) {
            last = run.Send(kConfigRead, 5, static_cast<std::uint8_t>(i));
            if (Stopped(last)) return last;
            if (last != 1) {
                if (form.failedPointGoesOn) continue;
                break;
            }
            const Row& p = d.User[static_cast<std::size_t>(i)];
            PointLine(run, Shown(scale, Flt(run, p.a)), Shown(scale, Flt(run, p.b)));
        }
    }
    run.FixedPlain("\n");
    return last;
}

int UpperAndLowerTrim(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    if (form.trimHeadings == TrimHeadings::Dictionary) run.KeyPlain(TEXT_KEY("print63"));
    if (form.trimHeadings == TrimHeadings::Chinese) run.FixedPlain("------上下限校准------\n");
    const unsigned bits = Bits(run, d.ConfigFlags[0]);
    const page::UnitScale scale = RangeScale(run);
    int last = 1;
    if ((bits & 0x08u) == 0) {
        run.KeyPlain(TEXT_KEY("print64"));
    } else {
        run.KeyPlain(TEXT_KEY("print65"));
        if ((last = run.Send(kConfigRead, 7, 0)) != 1) return last;
        PointLine(run, Shown(scale, Flt(run, d.UpperTrim.a)), Shown(scale, Flt(run, d.UpperTrim.b)));
    }
    if ((bits & 0x10u) == 0) {
        run.KeyPlain(TEXT_KEY("print66"));
    } else {
        run.KeyPlain(TEXT_KEY("print67"));
        last = run.Send(kConfigRead, 6, 0);
        if (Stopped(last)) return last;
        if (last == 1) PointLine(run, Shown(scale, Flt(run, d.LowerTrim.a)), Shown(scale, Flt(run, d.LowerTrim.b)));
    }
    run.FixedPlain("\n");
    return last;
}

int ZeroTrim(ReportRun& run, const ReportForm& form) {
    PressureData& d = D(run);
    if (form.trimHeadings == TrimHeadings::Dictionary) run.KeyPlain(TEXT_KEY("print68"));
    if (form.trimHeadings == TrimHeadings::Chinese) run.FixedPlain("------零点校准------\n");
    if ((Bits(run, d.ConfigFlags[0]) & 0x20u) == 0) {
        run.KeyPlain(TEXT_KEY("print69"));
        return 1;
    }
    run.KeyPlain(TEXT_KEY("print70"));
    const int r = run.Send(kConfigRead, 9, 0);
    if (r == 1) run.Fixed("%s\n", {std::string_view(Shown(RangeScale(run), Flt(run, d.ZeroTrim)))});
    return r;
}

std::vector<ReadRow> PreReads(page::CDeviceData& table, const ReportForm& form) {
    auto& d = static_cast<PressureData&>(table);
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    const auto config = [&g](std::uint8_t t) {
        return page::Request(5).Byte(0, g[0]).Byte(1, g[1]).Byte(2, t).Byte(3, 0).Byte(4, 0);
    };
    std::vector<ReadRow> rows{{202, config(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
                              {202, config(2), {&d.LinePoints}},
                              {202, config(1), {&d.TempPoints, &d.PressurePoints}}};
    if (form.userCalibration) rows.push_back({202, config(3), {&d.UserPoints}});
    return rows;
}

ReportFamily Make(Page page) {
    const ReportForm& form = ReportFormOf(page);
    ReportFamily f;
    f.preReads = [&form](page::CDeviceData& t) { return PreReads(t, form); };
    f.progressTotal = [&form](page::CDeviceData& t) { return ReportProgressTotal(form, static_cast<PressureData&>(t)); };
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    f.saveTitle = form.saveTitle;
    const auto with = [&form](int (*section)(ReportRun&, const ReportForm&)) {
        return [&form, section](ReportRun& run) { return section(run, form); };
    };
    f.sections = {with(BasicInformation), with(Linearisation), with(TemperatureCompensation)};
    if (form.userCalibration) f.sections.push_back(with(UserCalibration));
    f.sections.push_back(with(UpperAndLowerTrim));
    f.sections.push_back(with(ZeroTrim));
    return f;
}

}  // namespace pressure_report

const ReportForm& ReportFormOf(Page page) { return pressure_report::FormRow(static_cast<std::size_t>(page)); }

const ReportFamily& Report(Page page) {
    static const ReportFamily families[] = {
        pressure_report::Make(Page::Review04), pressure_report::Make(Page::Review05),
        pressure_report::Make(Page::Review06), pressure_report::Make(Page::Review07),
        pressure_report::Make(Page::Review08),
    };
    return families[static_cast<std::size_t>(page)];
}

int ReportProgressTotal(const ReportForm& form, const PressureData& d) {
    const auto lock = d.Lock();
    const unsigned w = static_cast<unsigned>(d.ConfigFlags[0].GetInteger()) & 0xFFu;
    using pressure_report::Limited;
    const int rows = Limited(d.TempPoints.GetInteger(), form.limits.temperatures);
    const int columns = Limited(d.PressurePoints.GetInteger(), form.limits.pressures);
    const int groups = (columns + 2) / 3;
    int total = form.fixedProgress;
    if (w & 0x01u) total += Limited(d.LinePoints.GetInteger(), form.limits.linePoints);
    if (w & 0x02u) total += rows * (groups + 1) + groups;
    if ((w & 0x04u) && form.userCalibration) total += Limited(d.UserPoints.GetInteger(), form.limits.userPoints);
    for (const unsigned bit : {0x08u, 0x10u, 0x20u})
        if (w & bit) ++total;
    return total;
}

double ExcitationCurrent(const ReportForm& form, int code) {
    const auto byte = static_cast<std::uint8_t>(code & 0xFF);
    if (form.currentScale == nullptr) return 0.0;
    if (byte == form.twoMilliampCode) return 2.0;
    return sensorcfg::ExcitationCurrentFromCode(byte, *form.currentScale);
}

std::string AmplificationText(const ReportForm& form, int workMode, int excitationMode, int code) {
    const bool fine = form.amplification == AmplificationTexts::Fine;
    const std::span<const char* const> familyA =
        fine ? sensorcfg::Tr4917AmplificationTexts() : sensorcfg::VoltageAmplificationTexts();
    const std::span<const char* const> familyB =
        fine ? sensorcfg::Tr4917AmplificationTexts() : sensorcfg::CurrentAmplificationTexts();
    std::span<const char* const> table;
    switch (workMode) {
    case 0: table = excitationMode == sensorcfg::kConstantCurrent ? familyB : familyA; break;
    case 1:
    case 2: return "";
    case 3: table = fine ? familyB : familyB.first(3); break;
    case 4: table = fine ? familyA : familyA.first(3); break;
    default: return "NULL";
    }
    if (code >= 0 && static_cast<std::size_t>(code) < table.size()) return table[static_cast<std::size_t>(code)];
    return "";
}

}  // namespace review::pressure
