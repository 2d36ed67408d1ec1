// The pressure review report: the basic information with the instrument's
// settings, then the five trim sections.  Most values are read fresh while
// the report is written; what a deliverable leaves out, how far its tables
// reach and how it prints its front end is its row of the form table; the
// items it reads come from the page's table through ReportItems.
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

// The command of the table reads below. The byte after it is the table number and the next one the
// row, so Send(202, 4, 2) asks for the third point of table 4.
constexpr std::uint8_t kConfigRead = 202;

// The trim sections' lines of the report that looks up no dictionary text.
constexpr KeyText kChineseTrimTexts[] = {
    {"print52", "------线性化------\n"},
    {"print53", "线性化: 未校准\n"},
    {"print54", "线性化: 已经过%d点校准.\n"},
    {"print55", "采集值,   标定值\n"},
    {"print56", "------温度补偿------\n"},
    {"print57", "温度补偿: 未校准\n"},
    {"print58", "温度补偿: 已经过%d点温度%d点压力校准.\n"},
    {"print59", "------用户校准------\n"},
    {"print60", "用户校准: 未校准\n"},
    {"print61", "用户校准: 已经过%d点校准.\n"},
    {"print62", "采集值,   标定值\n"},
    {"print64", "上限校准: 未校准\n"},
    {"print65", "上限校准: 已校准\n"},
    {"print66", "下限校准: 未校准\n"},
    {"print67", "下限校准: 已校准\n"},
    {"print69", "零点校准: 未校准\n"},
    {"print70", "零点校准: 已校准\n"},
};

// A line of the trim sections: the deliverable's fixed text for the key,
// or the dictionary's text of the key (as a format when it has values).
void Line(ReportRun& run, const ReportForm& form, std::string_view key,
          std::initializer_list<korvane::FormatArg> args = {}) {
    // A deliverable with fixed texts does not fall back to the dictionary: a key that is not in
    // its list writes nothing. The section headings print63 and print68 are such keys, and the
    // sections write those headings themselves.
    if (!form.fixedTexts.empty()) {
        for (const KeyText& t : form.fixedTexts)
            if (t.key == key) run.Fixed(t.text, args);
        return;
    }
    if (args.size() == 0) run.KeyPlain(key);
    else run.Key(key, args);
}

// One row per deliverable, in the order of Page (made on first use: the
// scales are other files' objects).
const ReportForm& FormRow(std::size_t index) {
    // The value of Page is the index and is not range checked. The static_assert catches a missing
    // row but not two rows in the wrong order. A row with no current scale also has its front end
    // switched off, so the excitation lines are skipped for it.
    static const ReportForm forms[] = {
    // limits, fixed, 184, 164, front end, user section, headings, point failure goes on, scale, 2.0 mA code,
    // amplification texts, save dialog title, quantity, fixed texts of the trim sections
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
    // The level meters: no 184, no front end, no user calibration; lengths.
    {{15, 0, 7, 3}, 13, false, true, false, false, TrimHeadings::Dictionary, true, nullptr, 0,
     AmplificationTexts::BridgeByExcitation, "Save", Quantity::CapacitanceLevel},
    // The fixed-text pressure page: the base layout's sections in Chinese.
    {{15, 5, 7, 5}, 14, true, true, true, true, TrimHeadings::Chinese, false, &sensorcfg::BaseScale(),
     sensorcfg::kTwoMilliampCode, AmplificationTexts::BridgeWideMode4, "保存文件", Quantity::Pressure,
     kChineseTrimTexts},
    };
    static_assert(std::size(forms) == static_cast<std::size_t>(Page::Review11) + 1);
    return forms[index];
}

// There is no null test, so an item that a deliverable may lack has to be reached under the form
// flag of its section, as the front end items are.
const page::CHartItem& At(const page::CHartItem* item) { return *item; }

// A count of tables 1 to 3 held to the deliverable's limit.
int Limited(int count, std::size_t limit) { return std::clamp(count, 0, static_cast<int>(limit)); }

// A held value in the range unit, as the items stand (nothing is sent for
// it): a pressure in kPa through the unit's scale, a length in mm through
// the length table.
struct RangeScale {
    // The unit and its factor are taken together under the lock, so they belong to the same
    // moment. The lock ends with the constructor and is not held during later requests. The result
    // is a snapshot: a unit that changes afterwards is not followed.
    RangeScale(ReportRun& run, const ReportForm& form) : lengths(form.quantity == Quantity::CapacitanceLevel) {
        const auto lock = run.Data().Lock();
        unit = run.Data().RangeUnit.GetInteger();
        if (!lengths)
            page::SetPressureUnitFactor(scale, unit, page::pressure_build::kCurrentDivisor, run.Data());
    }
    double Apply(double held) const { return lengths ? page::SetLengthUnitFactor(unit, held) : scale.Apply(held); }

    bool lengths;
    int unit = 0;
    page::UnitScale scale;
};

// A point value as the report prints it: a value that is not finite, or a
// conversion that is not, never becomes "inf" or "nan" in the file.
std::string Text(double value) { return std::isfinite(value) ? page::FormatFloatAuto(value) : "--"; }
// The converted value is narrowed to float, so a result beyond the float range counts as not
// finite. With a factor of 1000, a held 3e38 would become 3e41; the line then shows the held value
// unconverted. If the held value is not finite either, Text writes "--".
std::string Shown(const RangeScale& scale, double held) {
    const double converted = static_cast<float>(scale.Apply(held));
    return Text(std::isfinite(converted) ? converted : held);
}

void PointLine(ReportRun& run, const std::string& a, const std::string& b) {
    run.Fixed("%s | %s\n", {std::string_view(a), std::string_view(b)});
}

// Writes the settings part, reading values just before the lines that print them. A result of 1
// means the request succeeded; anything else is returned at once and the remaining lines are left
// out. The trim sections are more lenient about failures.
int BasicInformation(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    page::CDeviceData& d = run.Data();
    run.KeyPlain(TEXT_KEY("basic_information"));
    if (const int r = IdentityLines(run); r != 1) return r;
    if (const int r = TextAndLimitLines(run); r != 1) return r;
    // This request goes out before the range lines although its flag is printed after them, so a
    // failure here also keeps the range lines out of the report.
    if (form.outputVariables)
        if (const int r = run.Send(184); r != 1) return r;
    if (const int r = RangeLines(run); r != 1) return r;
    run.KeyPlain(Int(run, d.TransferFunction) == 1 ? TEXT_KEY("print15") : TEXT_KEY("print16"));
    if (form.outputVariables)
        run.KeyPlain((Bits(run, At(items.outputFlags)) & 0x10u) != 0 ? TEXT_KEY("print17") : TEXT_KEY("print18"));
    // The four items are printed in the order 0, 2, 1, 3: a text for item 0 and the number in item
    // 2, then the same for items 1 and 3.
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
        // The work mode and the excitation mode are kept in locals because the amplification code
        // read last has no text of its own: the two modes choose the table that it indexes.
        if (const int r = run.Send(kConfigRead, 66, 0); r != 1) return r;
        const int workMode = Int(run, At(items.workMode));
        run.KeyPlain(ByCode({{1, TEXT_KEY("print32")}, {2, TEXT_KEY("print33")}, {3, TEXT_KEY("print34")},
                             {4, TEXT_KEY("print35")}},
                            TEXT_KEY("print36"), workMode));
        if (const int r = run.Send(kConfigRead, 65, 0); r != 1) return r;
        const int excitationMode = Int(run, At(items.excitationMode));
        run.KeyPlain(ByCode({{2, TEXT_KEY("print37")}, {0, TEXT_KEY("print38")}}, TEXT_KEY("print39"), excitationMode));
        if (const int r = run.Send(kConfigRead, 68, 0); r != 1) return r;
        run.Key(TEXT_KEY("print40"), {ExcitationCurrent(form, Int(run, At(items.excitationCode)))});
        if (const int r = run.Send(kConfigRead, 64, 0); r != 1) return r;
        const int code = Int(run, At(items.amplification));
        const std::string text = AmplificationText(form, workMode, excitationMode, code);
        // The raw code is printed beside the text, so a code without a text still shows its
        // number.
        run.Key(TEXT_KEY("print41"), {std::string_view(text), code});
    }
    // Table 10 is read for the cut-off mode and value printed below. The ConfigFlags used between
    // them belong to table 0, which PreReads lists.
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    run.KeyPlain((Bits(run, d.ConfigFlags[1]) & 0x10u) != 0 ? TEXT_KEY("print42") : TEXT_KEY("print43"));
    run.KeyPlain(ByCode({{1, TEXT_KEY("print44")}, {6, TEXT_KEY("print45")}, {7, TEXT_KEY("print46")}},
                        TEXT_KEY("print47"), Int(run, At(items.cutOffMode))));
    run.Key(TEXT_KEY("print48"), {Flt(run, At(items.cutOffValue))});
    run.Key(TEXT_KEY("print49"), {static_cast<int>(Bits(run, d.ConfigFlags[0]))});
    run.Key(TEXT_KEY("print50"), {static_cast<int>(Bits(run, d.ConfigFlags[1]))});
    if (const int r = run.Send(kConfigRead, 8, 0); r != 1) return r;
    run.Key(TEXT_KEY("print51"),
            {Flt(run, At(items.temperatureParameters.a)), Flt(run, At(items.temperatureParameters.b))});
    return 1;
}

// A stop is kept apart from a failed request: the trim sections return on it at once, while after
// an ordinary failure some of them go on.
bool Stopped(int result) { return result == kReportStopped; }

bool Levels(const ReportForm& form) { return form.quantity == Quantity::CapacitanceLevel; }

// Returns the result of the last request, or 1 if none was sent. Where failed points are passed
// over, an early failure is therefore hidden by a later success, while a failure of the final
// point is returned.
int Linearisation(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    Line(run, form, TEXT_KEY("print52"));
    int last = 1;
    if ((Bits(run, run.Data().ConfigFlags[0]) & 0x01u) == 0) {
        Line(run, form, TEXT_KEY("print53"));
    } else {
        // The limited count is both printed and used for the loop, so a count of 30 with a limit
        // of 15 gives "15" and fifteen requests. The limit keeps the index inside items.line.
        const int n = Limited(Int(run, At(items.linePoints)), form.limits.linePoints);
        Line(run, form, TEXT_KEY("print54"), {n});
        // The level meter collects capacitances: its heading names them, and
        // its points stand in wide columns.
        if (Levels(form)) {
            // The string is held in a local because the heading takes a view of it.
            const std::string rangeUnit = EnumText(run, run.Data().RangeUnit);
            run.Key(TEXT_KEY("print_col_trim"), {std::string_view("(pF)"), std::string_view(rangeUnit)});
        } else {
            Line(run, form, TEXT_KEY("print55"));
        }
        const RangeScale scale(run, form);
        for (int i = 0; i < n; ++i) {
            last = run.Send(kConfigRead, 4, static_cast<std::uint8_t>(i));
            if (Stopped(last)) return last;
            if (last != 1) {
                // A point that failed gets no line, since its item may still hold an earlier
                // value. The form decides whether the next point is tried or the list ends here.
                if (form.failedPointGoesOn) continue;
                break;
            }
            const ItemPair& p = items.line[static_cast<std::size_t>(i)];
            // The collected value is printed as it is held; the calibrated one goes through the
            // range unit.
            const std::string collected = Text(Flt(run, At(p.a))), calibrated = Shown(scale, Flt(run, At(p.b)));
            if (Levels(form)) run.Fixed("%s          %s\n", {std::string_view(collected), std::string_view(calibrated)});
            else PointLine(run, collected, calibrated);
        }
    }
    // The blank line closes the section after an ordinary failure too, but not after a stop.
    run.FixedPlain("\n");
    return last;
}

// The column groups of three that the compensation table is read in: the
// level meter's one group whatever its count says.
int Groups(const ReportForm& form, int columns) { return Levels(form) ? 1 : (columns + 2) / 3; }

// Reads the whole table first and prints it afterwards, since a printed row needs the pressures,
// its temperature and the cells of several requests. Cells whose request failed are printed with
// whatever their items hold.
int TemperatureCompensation(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    Line(run, form, TEXT_KEY("print56"));
    int last = 1;
    if ((Bits(run, run.Data().ConfigFlags[0]) & 0x02u) == 0) {
        Line(run, form, TEXT_KEY("print57"));
        run.FixedPlain("\n");
        return last;
    }
    const int rows = Limited(Int(run, At(items.tempPoints)), form.limits.temperatures);
    const int columns = Limited(Int(run, At(items.pressurePoints)), form.limits.pressures);
    // Rounds up to whole groups of three: 11 columns give (11 + 2) / 3 = 4 groups, and 0 columns
    // give 0, so nothing is asked for tables 12 and 13.
    const int groups = Groups(form, columns);
    if (Levels(form)) run.Key(TEXT_KEY("print72"), {rows, columns});
    else Line(run, form, TEXT_KEY("print58"), {rows, columns});
    // A result of 0 ends the loop it belongs to (the cell loops both); any
    // other failure goes on with the next request.
    for (int k = 0; k < groups; ++k)
        if ((last = run.Send(kConfigRead, 12, static_cast<std::uint8_t>(k))) == 0 || Stopped(last)) break;
    if (Stopped(last)) return last;
    for (int r = 0; r < rows; ++r)
        if ((last = run.Send(kConfigRead, 11, static_cast<std::uint8_t>(r))) == 0 || Stopped(last)) break;
    if (Stopped(last)) return last;
    // A break leaves the inner loop alone, so this flag is what ends the row loop as well.
    bool stop = false;
    for (int r = 0; r < rows && !stop; ++r)
        for (int k = 0; k < groups; ++k)
            if ((last = run.Send(kConfigRead, 13, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k))) == 0 ||
                Stopped(last)) {
                stop = true;
                break;
            }
    if (Stopped(last)) return last;
    const RangeScale scale(run, form);
    // The twenty spaces stand above the two temperature values that begin each row below.
    std::string heading(20, ' ');
    for (int c = 0; c < columns; ++c)
        heading += Shown(scale, Flt(run, At(items.compPressure[static_cast<std::size_t>(c)]))) + ", ";
    run.Write(heading + "\n");
    for (int r = 0; r < rows; ++r) {
        const ItemPair& row = items.compTemperature[static_cast<std::size_t>(r)];
        // The pair is printed with b before a, and without the range unit, which applies to the
        // pressures and cells.
        std::string line = Text(Flt(run, At(row.b))) + ", " + Text(Flt(run, At(row.a))) + ", ";
        for (int c = 0; c < columns; ++c)
            line += Shown(scale, Flt(run, At(items.compCell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]))) +
                    ", ";
        run.Write(line + "\n");
    }
    run.FixedPlain("\n");
    return last;
}

// Works like Linearisation with table 5, except that both columns go through the range unit.
int UserCalibration(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    Line(run, form, TEXT_KEY("print59"));
    int last = 1;
    if ((Bits(run, run.Data().ConfigFlags[0]) & 0x04u) == 0) {
        Line(run, form, TEXT_KEY("print60"));
    } else {
        // The count is printed as it was read, while the loop uses the limited one. With a count
        // of 20 and a limit of 15 the line says 20 and at most fifteen points follow.
        const int read = Int(run, At(items.userPoints));
        Line(run, form, TEXT_KEY("print61"), {read});
        Line(run, form, TEXT_KEY("print62"));
        const RangeScale scale(run, form);
        const int n = Limited(read, form.limits.userPoints);
        for (int i = 0; i < n; ++i) {
            last = run.Send(kConfigRead, 5, static_cast<std::uint8_t>(i));
            if (Stopped(last)) return last;
            if (last != 1) {
                if (form.failedPointGoesOn) continue;
                break;
            }
            const ItemPair& p = items.user[static_cast<std::size_t>(i)];
            PointLine(run, Shown(scale, Flt(run, At(p.a))), Shown(scale, Flt(run, At(p.b))));
        }
    }
    run.FixedPlain("\n");
    return last;
}

// Each half has its own flag bit and table: 0x08 and table 7 for the upper trim, 0x10 and table 6
// for the lower. TrimHeadings::None writes no heading.
int UpperAndLowerTrim(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    if (form.trimHeadings == TrimHeadings::Dictionary) run.KeyPlain(TEXT_KEY("print63"));
    if (form.trimHeadings == TrimHeadings::Chinese) run.FixedPlain("------上下限校准------\n");
    const unsigned bits = Bits(run, run.Data().ConfigFlags[0]);
    const RangeScale scale(run, form);
    int last = 1;
    if ((bits & 0x08u) == 0) {
        Line(run, form, TEXT_KEY("print64"));
    } else {
        Line(run, form, TEXT_KEY("print65"));
        // A failure here ends the section before the lower trim is tried. A failed lower read
        // further down still gets the closing blank line, and its result is returned.
        if ((last = run.Send(kConfigRead, 7, 0)) != 1) return last;
        PointLine(run, Shown(scale, Flt(run, At(items.upperTrim.a))), Shown(scale, Flt(run, At(items.upperTrim.b))));
    }
    if ((bits & 0x10u) == 0) {
        Line(run, form, TEXT_KEY("print66"));
    } else {
        Line(run, form, TEXT_KEY("print67"));
        last = run.Send(kConfigRead, 6, 0);
        if (Stopped(last)) return last;
        if (last == 1)
            PointLine(run, Shown(scale, Flt(run, At(items.lowerTrim.a))), Shown(scale, Flt(run, At(items.lowerTrim.b))));
    }
    run.FixedPlain("\n");
    return last;
}

// Bit 0x20 says whether table 9 is worth asking for. Without it the section reports success and
// sends nothing.
int ZeroTrim(ReportRun& run, const ReportForm& form, const ReportItems& items) {
    if (form.trimHeadings == TrimHeadings::Dictionary) run.KeyPlain(TEXT_KEY("print68"));
    if (form.trimHeadings == TrimHeadings::Chinese) run.FixedPlain("------零点校准------\n");
    if ((Bits(run, run.Data().ConfigFlags[0]) & 0x20u) == 0) {
        Line(run, form, TEXT_KEY("print69"));
        return 1;
    }
    Line(run, form, TEXT_KEY("print70"));
    const int r = run.Send(kConfigRead, 9, 0);
    // The text is a temporary that lives until the end of this statement, which is long enough for
    // the view passed to Fixed.
    if (r == 1) run.Fixed("%s\n", {std::string_view(Shown(RangeScale(run, form), Flt(run, At(items.zeroTrim))))});
    return r;
}

// Lists the flags and point counts that the sections and the progress total depend on. They have
// to be read before either is used, because they decide which requests follow and how many.
std::vector<ReadRow> PreReads(const ReportItems& items, const page::CDeviceData& d, const ReportForm& form) {
    std::vector<ReadRow> rows{{202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
                              {202, ConfigRead(2), {items.linePoints}},
                              {202, ConfigRead(1), {items.tempPoints, items.pressurePoints}}};
    // A deliverable without user calibration need not supply this item, so it is asked for under
    // the flag.
    if (form.userCalibration) rows.push_back({202, ConfigRead(3), {items.userPoints}});
    return rows;
}

}  // namespace pressure_report

const ReportForm& ReportFormOf(Page page) { return pressure_report::FormRow(static_cast<std::size_t>(page)); }

ReportFamily MakeReport(Page page, ReportItemsOf items) {
    using namespace pressure_report;
    // The form is a row of a static array, so the lambdas below may keep a reference to it after
    // this function returns.
    const ReportForm& form = ReportFormOf(page);
    ReportFamily f;
    f.preReads = [&form, items](page::CDeviceData& t) { return PreReads(items(t), t, form); };
    f.progressTotal = [&form, items](page::CDeviceData& t) { return ReportProgressTotal(form, items(t), t); };
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    f.saveTitle = form.saveTitle;
    // Wraps a section function so that it takes the run alone. The items are looked up again from
    // the run's table at each call, so no item pointer is kept between runs.
    const auto with = [&form, items](int (*section)(ReportRun&, const ReportForm&, const ReportItems&)) {
        return [&form, items, section](ReportRun& run) { return section(run, form, items(run.Data())); };
    };
    // The order here is the order in the report; user calibration, where the form has it, stands
    // between the compensation and the upper and lower trims.
    f.sections = {with(BasicInformation), with(Linearisation), with(TemperatureCompensation)};
    if (form.userCalibration) f.sections.push_back(with(UserCalibration));
    f.sections.push_back(with(UpperAndLowerTrim));
    f.sections.push_back(with(ZeroTrim));
    return f;
}

// Holds families for Review04 to Review08, and the index is not checked, so no other page may be
// passed. The cast is right for these pages because their table is a PressureData.
const ReportFamily& Report(Page page) {
    const auto make = [](Page p) {
        return MakeReport(p, [](const page::CDeviceData& t) { return ItemsOf(static_cast<const PressureData&>(t)); });
    };
    static const ReportFamily families[] = {make(Page::Review04), make(Page::Review05), make(Page::Review06),
                                            make(Page::Review07), make(Page::Review08)};
    return families[static_cast<std::size_t>(page)];
}

// Copies no values: the result points into d, so it shows what d holds at the time of reading and
// must not outlive it. The lists are as long as the vectors of d, which the report's limits must
// not exceed.
ReportItems ItemsOf(const PressureData& d) {
    ReportItems items;
    items.linePoints = &d.LinePoints;
    items.tempPoints = &d.TempPoints;
    items.pressurePoints = &d.PressurePoints;
    items.userPoints = &d.UserPoints;
    items.line = PairsOf<Row>(d.Line, &Row::a, &Row::b);
    items.user = PairsOf<Row>(d.User, &Row::a, &Row::b);
    items.lowerTrim = {&d.LowerTrim.a, &d.LowerTrim.b};
    items.upperTrim = {&d.UpperTrim.a, &d.UpperTrim.b};
    items.temperatureParameters = {&d.TemperatureParameters.a, &d.TemperatureParameters.b};
    items.zeroTrim = &d.ZeroTrim;
    items.cutOffMode = &d.CutOffMode;
    items.cutOffValue = &d.CutOffValue;
    items.compTemperature = PairsOf<Row>(d.CompTemperature, &Row::a, &Row::b);
    SetCompensation(items, d.CompPressure, d.CompCell);
    items.amplification = &d.Amplification;
    items.excitationMode = &d.ExcitationMode;
    items.workMode = &d.WorkMode;
    items.excitationCode = &d.ExcitationCode;
    items.outputFlags = &d.OutputFlags;
    return items;
}

int ReportProgressTotal(const ReportForm& form, const PressureData& d) { return ReportProgressTotal(form, ItemsOf(d), d); }

// Predicts the progress steps from the same flags, limits and groups that the sections use, so a
// request added to a section has to be counted here too. The lock is held throughout, which makes
// the flags and counts one consistent set.
int ReportProgressTotal(const ReportForm& form, const ReportItems& items, const page::CDeviceData& d) {
    const auto lock = d.Lock();
    const unsigned w = static_cast<unsigned>(d.ConfigFlags[0].GetInteger()) & 0xFFu;
    using pressure_report::Limited;
    const int rows = Limited(items.tempPoints->GetInteger(), form.limits.temperatures);
    const int columns = Limited(items.pressurePoints->GetInteger(), form.limits.pressures);
    const int groups = pressure_report::Groups(form, columns);
    int total = form.fixedProgress;
    if (w & 0x01u) total += Limited(items.linePoints->GetInteger(), form.limits.linePoints);
    // One request per group for the pressures, one per row for the temperatures, and one per row
    // and group for the cells. Three rows and five columns make 2 groups and 3 * (2 + 1) + 2 = 11
    // requests.
    if (w & 0x02u) total += rows * (groups + 1) + groups;
    // The form is tested before the item is touched, because a deliverable without user
    // calibration may have none.
    if ((w & 0x04u) && form.userCalibration) total += Limited(items.userPoints->GetInteger(), form.limits.userPoints);
    // Upper, lower and zero trim cost one request each. With a fixed part of 14, flags 0x09 and
    // five line points, the total is 14 + 5 + 1 = 20.
    for (const unsigned bit : {0x08u, 0x10u, 0x20u})
        if (w & bit) ++total;
    return total;
}

double ExcitationCurrent(const ReportForm& form, int code) {
    const auto byte = static_cast<std::uint8_t>(code & 0xFF);
    // This test must come before the next one: rows without a scale carry 0 as their 2.0 mA code,
    // so a code of 0 would otherwise be reported as 2.0.
    if (form.currentScale == nullptr) return 0.0;
    // This code gives exactly 2.0 instead of what the scale would compute for it.
    if (byte == form.twoMilliampCode) return 2.0;
    return sensorcfg::ExcitationCurrentFromCode(byte, *form.currentScale);
}

// The work mode picks a table and the code is the index into it. With the fine texts both families
// are the same table, so the excitation mode makes no difference. Modes 1 and 2 have no text, and
// a mode outside 0 to 4 gives the word "NULL".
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
    // The bridge modes accept the first three entries unless the form widens them, so code 3 in
    // mode 3 gives an empty text with the base families. BridgeWideMode4 lifts this for mode 4
    // alone.
    case 3: table = fine ? familyB : familyB.first(3); break;
    case 4: table = fine || form.amplification == AmplificationTexts::BridgeWideMode4 ? familyA : familyA.first(3); break;
    default: return "NULL";
    }
    // The sign is tested before the cast, since a negative code would turn into a huge index. A
    // code outside the table gives an empty text.
    if (code >= 0 && static_cast<std::size_t>(code) < table.size()) return table[static_cast<std::size_t>(code)];
    return "";
}

}  // namespace review::pressure
