// The report of the multi-parameter flow review pages: the basic information,
// the DP sensor, the DP tables, the pressure and temperature sensor tables,
// the flow corrections, the dryness and the multi-parameter settings.
#include "review/multivar.h"

#include "common/code_text.h"
#include "common/unit_conversion.h"
#include "common/value_format.h"
#include "sensorcfg/sensor_config.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>
#include <array>

namespace review::multivar {

namespace multivar_report {

using korvane::FormatArg;

constexpr std::uint8_t kConfigRead = 202;
constexpr std::uint8_t kParameterRead = 204;
constexpr std::uint8_t kLong = 20;   // the 204 requests sent with the data length 20

// The downcast is unchecked: these sections may run only on a MultivarData.
MultivarData& D(ReportRun& run) { return static_cast<MultivarData&>(run.Data()); }

// A pressure in kPa in the range unit.
double InRangeUnit(ReportRun& run, const page::CHartItem& item) {
    // Held over both reads, so that the unit and the value belong to the same state of the table.
    const auto lock = run.Data().Lock();
    return page::ConvertPressure(run.Data().RangeUnit.GetInteger(), item.GetFloat());
}
// Prints both values as stored, a first. Sections that need the range unit convert for themselves
// with InRangeUnit.
std::string Pair(ReportRun& run, const Row& row) { return PointPair(Flt(run, row.a), Flt(run, row.b)); }
// Bit 0x01 stands for the linearisation, 0x02 for the temperature compensation and 0x04 for the
// user calibration. The flags come from the pre-reads; no section here requests them.
unsigned TrimStates(ReportRun& run) { return static_cast<unsigned>(Int(run, run.Data().ConfigFlags[0])); }

// Like the other sections, returns 1 on success and otherwise hands back the result of the failed
// step. Each Send stands before the lines that print what its reply brings; moved below them, they
// would print older values.
int BasicInformation(ReportRun& run) {
    MultivarData& d = D(run);
    run.KeyPlain(TEXT_KEY("basic_information"));
    if (const int r = IdentityLines(run); r != 1) return r;
    if (const int r = TextAndLimitLines(run); r != 1) return r;
    if (const int r = RangeLines(run); r != 1) return r;
    // Any code other than 1 takes the second text.
    run.KeyPlain(Int(run, d.TransferFunction) == 1 ? TEXT_KEY("print15") : TEXT_KEY("print16"));
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    run.Key(TEXT_KEY("print48"), {Flt(run, d.SmallSignalValue)});
    if (const int r = run.Send(164); r != 1) return r;
    run.FixedPlain(ByCode({{0, "第1行显示变量: 电流值\n"}, {1, "第1行显示变量: 百分比\n"}, {2, "第1行显示变量: 主变量\n"}},
                          "第1行显示变量: 未知\n", Int(run, d.DisplayLines[0])));
    run.FixedPlain(ByCode({{3, "第2行显示变量: 累积流量+\n"}, {4, "第2行显示变量: 差压\n"},
                           {5, "第2行显示变量: 累积流量-\n"}, {6, "第2行显示变量: 差分累积流量\n"}},
                          "第2行显示变量: 未知\n", Int(run, d.DisplayLines[1])));
    if (const int r = run.Send(162); r != 1) return r;
    const int alarm = Int(run, d.AlarmDirection);
    // Codes 0 and 1 have their own texts and all others share the third.
    run.KeyPlain(alarm == 0 ? TEXT_KEY("print29") : alarm == 1 ? TEXT_KEY("print30") : TEXT_KEY("print31"));
    return 1;
}

int DpSensorConfig(ReportRun& run, std::string_view title) {
    MultivarData& d = D(run);
    // The three tables are read before the title is written, so a failed read leaves no heading
    // without content.
    for (const std::uint8_t table : {64, 65, 68})
        if (const int r = run.Send(kConfigRead, table, 0); r != 1) return r;
    run.FixedPlain(title);
    const int mode = Int(run, d.ExcitationMode);
    run.KeyPlain(mode == 0 ? TEXT_KEY("print38") : mode == 2 ? TEXT_KEY("print37") : TEXT_KEY("print39"));
    // The current is printed for mode 2 alone; the other modes end with their mode line.
    if (mode == 2) {
        // Just the low byte counts. A stored 0x148 becomes 0x48, which prints the fixed 2.0, while
        // any other code goes through ExcitationCurrent.
        const int code = Int(run, d.ExcitationCode) & 0xFF;
        run.Key(TEXT_KEY("print40"), {code == 0x48 ? 2.0 : static_cast<double>(ExcitationCurrent(code))});
    }
    const int amplification = Int(run, d.Amplification);
    // Kept in a local because the argument below is a view into it.
    const std::string text = AmplificationText(amplification);
    run.Key(TEXT_KEY("print41"), {std::string_view(text), amplification});
    run.FixedPlain("\n");
    return 1;
}

// Each point is requested and written in turn, so a failure leaves the points so far in the
// report, followed by the blank line, and returns the result of the failed request.
int Linearisation(ReportRun& run) {
    MultivarData& d = D(run);
    run.KeyPlain(TEXT_KEY("print52"));
    if ((TrimStates(run) & 0x01u) == 0) {
        run.KeyPlain(TEXT_KEY("print53"));
        run.FixedPlain("\n");
        return 1;
    }
    const int n = Int(run, d.LinePoints);
    run.Key(TEXT_KEY("print54"), {n});
    run.KeyPlain(TEXT_KEY("print55"));
    // The printed count is the device's own, but the rows stop at kLinePoints to stay inside
    // d.Line. A count of 0 prints the headings and no rows.
    for (int i = 0; i < n && i < static_cast<int>(kLinePoints); ++i) {
        if (const int r = run.Send(kConfigRead, 4, static_cast<std::uint8_t>(i)); r != 1) {
            run.FixedPlain("\n");
            return r;
        }
        const Row& p = d.Line[static_cast<std::size_t>(i)];
        // The second value is converted to the range unit; the first is printed as stored.
        run.Write(PointPair(Flt(run, p.a), InRangeUnit(run, p.b)) + "\n");
    }
    run.FixedPlain("\n");
    return 1;
}

// Does its reading first, then writes the table from whatever the items hold. Failed reads
// therefore do not suppress the output, and a row may show values from before.
int TempCompensation(ReportRun& run) {
    MultivarData& d = D(run);
    run.KeyPlain(TEXT_KEY("print56"));
    if ((TrimStates(run) & 0x02u) == 0) {
        run.KeyPlain(TEXT_KEY("print57"));
        run.FixedPlain("\n");
        return 1;
    }
    const int t = Int(run, d.TempPoints), p = Int(run, d.PressurePoints);
    run.Key(TEXT_KEY("print58"), {t, p});
    // A result of 0 ends the loop it belongs to (the cell loop ends all
    // reading); any other failure is passed over.
    int last = 1;
    // One block of table 12 covers three pressures, so the loop makes p / 3 requests, rounded up:
    // 7 pressures give blocks 0, 1 and 2, and 0 pressures give none.
    for (int k = 0; 3 * k < p; ++k)
        if ((last = run.Send(kConfigRead, 12, static_cast<std::uint8_t>(k))) == 0) break;
    for (int r = 0; r < t; ++r)
        if ((last = run.Send(kConfigRead, 11, static_cast<std::uint8_t>(r))) == 0) break;
    bool stop = false;
    // Each temperature row needs as many blocks as the pressures did, so 3 temperatures and 7
    // pressures make 9 requests. The flag carries the inner break out to the row loop.
    for (int r = 0; r < t && !stop; ++r)
        for (int k = 0; 3 * k < p; ++k)
            if ((last = run.Send(kConfigRead, 13, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k))) == 0 ||
                last == kReportStopped) {
                stop = true;
                break;
            }
    // The columns, and the rows below, are capped so that counts above the array sizes cannot
    // index past the ends.
    const int columns = std::min(p, static_cast<int>(kCompPressures));
    // The blanks stand over the temperature pair that opens each row.
    std::string heading(20, ' ');
    for (int j = 0; j < columns; ++j) heading += FieldText(InRangeUnit(run, d.CompPressure[static_cast<std::size_t>(j)]));
    run.Write(heading + "\n");
    for (int r = 0; r < std::min(t, static_cast<int>(kCompTemperatures)); ++r) {
        const Row& temperature = d.CompTemperature[static_cast<std::size_t>(r)];
        // The second value goes first here, the reverse of Pair.
        std::string line = PointPair(Flt(run, temperature.b), Flt(run, temperature.a));
        for (int j = 0; j < columns; ++j)
            line += FieldText(InRangeUnit(run, d.CompCell[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)]));
        run.Write(line + "\n");
    }
    run.FixedPlain("\n");
    // The result of the last request sent, so a later success hides an earlier failure; it is 1
    // when nothing was requested.
    return last;
}

// Runs like Linearisation, but on table 5, and with both values of a point converted to the range
// unit.
int UserCalibration(ReportRun& run) {
    MultivarData& d = D(run);
    run.FixedPlain("\n---差压用户校准---\n");
    if ((TrimStates(run) & 0x04u) == 0) {
        run.FixedPlain("未校准");
        run.FixedPlain("\n");
        return 1;
    }
    const int u = Int(run, d.UserPoints);
    run.Fixed("已经过%d点校准.\n", {u});
    run.KeyPlain(TEXT_KEY("print55"));
    for (int i = 0; i < u && i < static_cast<int>(kUserPoints); ++i) {
        if (const int r = run.Send(kConfigRead, 5, static_cast<std::uint8_t>(i)); r != 1) {
            run.FixedPlain("\n");
            return r;
        }
        const Row& p = d.User[static_cast<std::size_t>(i)];
        run.Write(PointPair(InRangeUnit(run, p.a), InRangeUnit(run, p.b)) + "\n");
    }
    run.FixedPlain("\n");
    return 1;
}

// State and count come from selectors 40 and 41 of command 204, not from the flags that TrimStates
// reads.
int PressureLinearisation(ReportRun& run) {
    MultivarData& d = D(run);
    run.FixedPlain("\n---压力线性化---\n");
    for (const std::uint8_t selector : {40, 41})
        if (const int r = run.Send(kParameterRead, selector, 0, 0, kLong); r != 1) return r;
    // Bit 0x01 of this byte belongs to this section; PressureTempCompensation tests 0x02 of the
    // same byte.
    if ((Int(run, d.Byte(40, 1)) & 0x01) == 0) {
        run.FixedPlain("未校准");
        return 1;
    }
    const int n = Int(run, d.Byte(41, 1));
    run.Fixed("已经过%d点线性化\n", {n});
    // The limit of 5 is the number of rows Selectors gives 44; TableRow would throw beyond it.
    for (int i = 0; i < n && i < 5; ++i) {
        if (const int r = run.Send(kParameterRead, 44, static_cast<std::uint8_t>(i)); r != 1) return r;
        run.Write(Pair(run, d.TableRow(44, static_cast<std::size_t>(i))) + "\n");
    }
    return 1;
}

// ReviewPage02: the rows only after the step-5 reads went through, and a
// closing line feed on every path.  ReviewPage03: the reads whatever the
// state bit says (no rows when it is clear), their results passed over, and
// no line feed at all.
int PressureTempCompensation(ReportRun& run, Firmware firmware) {
    MultivarData& d = D(run);
    const bool first = firmware == Firmware::First;
    // Ends the section with the line feed that only the first firmware's report has.
    const auto end = [&](int result) {
        if (first) run.FixedPlain("\n");
        return result;
    };
    run.FixedPlain("\n---压力温度补偿---\n");
    for (const std::uint8_t selector : {40, 42})
        if (const int r = run.Send(kParameterRead, selector, 0, 0, kLong); r != 1) return end(r);
    const bool stored = (Int(run, d.Byte(40, 1)) & 0x02) != 0;
    // Both counts stay 0 when nothing is stored, so the row loops below do nothing even where the
    // reads go on.
    const int t2 = stored ? Int(run, d.Byte(42, 1)) : 0, p2 = stored ? Int(run, d.Byte(42, 2)) : 0;
    if (stored) run.Fixed("已经过%d点温度%d点压力补偿\n", {t2, p2});
    else run.FixedPlain("未校准");
    // The second firmware carries on from here, reads selector 46 and writes its pair even without
    // a stored compensation.
    if (!stored && first) return end(1);
    int last = run.Send(kParameterRead, 46, 0, 0, kLong);
    if (last != 1) return end(last);
    run.Write(std::string(9, ' ') + PointPair(Flt(run, d.Float(46, 4)), Flt(run, d.Float(46, 9))) + "\n");
    for (int i = 0; i < t2 && i < 5; ++i) {
        last = run.Send(kParameterRead, 45, static_cast<std::uint8_t>(i), 0, kLong);
        // A stop leaves at once, bypassing end and its line feed. Other results are kept in last
        // for the test after the loop.
        if (last == kReportStopped) return last;
    }
    // Drops the results of the loop for the second firmware. For the first, last holds the result
    // of the final row request, or still that of selector 46 if t2 is 0.
    if (!first) last = 1;
    if (last != 1) return end(last);
    for (int r = 0; r < t2 && r < 5; ++r) {
        const int sent = run.Send(kParameterRead, 47, static_cast<std::uint8_t>(r), 0, kLong);
        if (sent == kReportStopped) return sent;
        // A failed read costs just its own row; the next one is still tried.
        if (sent != 1) continue;
        const double t = Flt(run, d.TableRow(45, static_cast<std::size_t>(r)).a);
        const Row& pq = d.TableRow(47, static_cast<std::size_t>(r));
        // The temperature comes from row r of selector 45 and the pair from row r of 47. With one
        // pressure point the second value of the pair is left out: p2 = 1 prints two numbers, p2 =
        // 2 prints three.
        run.Write((p2 == 1 ? PointPair(t, Flt(run, pq.a)) : FieldText(t) + Pair(run, pq)) + "\n");
    }
    return end(1);
}

// Belongs to the first firmware's report alone, because selector 48 has no storage for the second
// and TableRow would throw.
int TempSensorCalibration(ReportRun& run) {
    MultivarData& d = D(run);
    run.FixedPlain("\n---温度传感器校准---\n");
    int r = run.Send(kParameterRead, 48, 0, 0, kLong);
    // The second row is requested only after the first succeeded. Unless the run was stopped, both
    // rows are written even after a failure, with the values the table holds, and the failure is
    // returned afterwards.
    if (r == 1) r = run.Send(kParameterRead, 48, 1, 0, kLong);
    if (r == kReportStopped) return r;
    run.Write(PadReportField("采集值(ohm),") + PadReportField("标定值(ohm)") + "\n");
    for (std::size_t p = 0; p < 2; ++p) run.Write(Pair(run, d.TableRow(48, p)) + "\n");
    return r;
}

// The two flow-correction tables: the count selector, then all ten rows.
// The pressure table's count read counts; the temperature table's is
// passed over, and a count out of 2..10 prints no rows there.
int FlowCorrection(ReportRun& run, std::uint8_t countSelector, std::uint8_t rowSelector, std::string_view title,
                   std::string_view countLine, std::string_view heading, bool countReadCounts) {
    MultivarData& d = D(run);
    run.FixedPlain(title);
    const int counted = run.Send(kParameterRead, countSelector, 0);
    // A stop ends the section for both tables, while another failure ends it just where
    // countReadCounts is set.
    if (counted != 1 && (countReadCounts || counted == kReportStopped)) return counted;
    // The rows are requested whatever the count says, so the number of requests does not depend on
    // the calibration.
    for (int i = 0; i < 10; ++i)
        if (const int r = run.Send(kParameterRead, rowSelector, static_cast<std::uint8_t>(i)); r != 1) return r;
    int n = Int(run, d.Byte(countSelector, 1));
    if (n >= 2 && n <= 10) {
        run.Fixed(countLine, {n});
    } else {
        run.FixedPlain("未校准\n");
        // Without countReadCounts an out-of-range count prints no rows. With it the count is kept:
        // 1 gives the uncalibrated text and still one row, and 12 gives that text and ten rows, by
        // the limit of the loop below.
        if (!countReadCounts) n = 0;
    }
    run.Write(PadReportField(heading) + PadReportField("修正系数") + "\n");
    for (int i = 0; i < n && i < 10; ++i) run.Write(Pair(run, d.TableRow(rowSelector, static_cast<std::size_t>(i))) + "\n");
    return 1;
}

// The two lines are written only if both reads succeed. A stop returns without the closing line
// feed; any other result writes it first.
int DrynessCompensation(ReportRun& run) {
    MultivarData& d = D(run);
    run.FixedPlain("\n---干度补偿---\n");
    int r = run.Send(kParameterRead, 60, 0);
    if (r == 1) r = run.Send(kParameterRead, 61, 0);
    if (r == 1) {
        run.FixedPlain(Int(run, d.Byte(60, 1)) == 0 ? "干度补偿: 关闭\n" : "干度补偿: 开启\n");
        run.Fixed("液化温度: %.03f degC\n", {Flt(run, d.Float(61, 4))});
    }
    if (r == kReportStopped) return r;
    run.FixedPlain("\n");
    return r;
}

// Makes its 23 requests before writing anything, so a failed read leaves no part of this section
// in the report.
int MultiParameter(ReportRun& run) {
    MultivarData& d = D(run);
    struct Read { std::uint8_t selector, index; };
    std::vector<Read> reads{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    for (std::uint8_t i = 0; i < 5; ++i) reads.push_back({6, i});
    for (std::uint8_t i = 0; i < 5; ++i) reads.push_back({7, i});
    // Selectors 31 to 33 are asked with index 4, as the page's own read of selector 31 is.
    for (const Read r : {Read{31, 4}, Read{32, 4}, Read{33, 4}, Read{34, 0}, Read{35, 0}, Read{36, 0}, Read{37, 0}})
        reads.push_back(r);
    for (const Read& r : reads)
        if (const int sent = run.Send(kParameterRead, r.selector, r.index); sent != 1) return sent;
    const auto f = [&](std::uint8_t selector, int at) -> FormatArg { return Flt(run, d.Float(selector, at)); };
    const auto b = [&](std::uint8_t selector, int at) { return Int(run, d.Byte(selector, at)); };
    // The texts pass through Fixed as format strings, so one with a percent sign would have to
    // double it, as the limit lines below do.
    const auto yesNo = [&](std::string_view yes, std::string_view no, bool on) { run.Fixed(on ? yes : no, {}); };
    run.Fixed("\n---多参量参数设置---\n", {});
    run.Fixed(ByCode({{0, "工作类型: 流量\n"}, {1, "工作类型: 差压\n"}, {2, "工作类型: 压力\n"}, {3, "工作类型: 温度\n"}},
                     "工作类型: 其他\n", b(31, 1)), {});
    run.Fixed(ByCode({{0, "介质类型: 液体\n"}, {1, "介质类型: 压缩气体\n"}, {2, "介质类型: 蒸汽(P.T.)\n"},
                      {3, "介质类型: 饱和蒸汽(T)\n"}, {4, "介质类型: 饱和蒸汽(P)\n"}},
                     "介质类型: 其他\n", b(34, 2)), {});
    run.Fixed("刻度差压: %f kPa\n", {f(0, 4)});
    // The string must outlive the view passed in the next line.
    const std::string flowUnit = EnumText(run, d.FlowUnit);
    run.Fixed("流量单位: %s\n", {std::string_view(flowUnit)});
    run.Fixed("刻度流量: %f\n", {f(0, 9)});
    run.Fixed("设计表压: %f kPa\n", {f(2, 9)});
    run.Fixed("设计温度: %f degC\n", {f(2, 14)});
    run.Fixed("设计密度: %f kg/cm3\n", {f(2, 4)});
    run.Fixed("临界压力: %f kPa\n", {f(3, 9)});
    run.Fixed("临界温度: %f K\n", {f(3, 14)});
    run.Fixed("压缩系数: %f\n", {f(4, 4)});
    run.Fixed("膨胀系数: %f\n", {f(4, 9)});
    run.Fixed("流出系数: %f\n", {f(4, 14)});
    run.Fixed("贝塔值: %f\n", {f(5, 4)});
    run.Fixed("等熵系数: %f\n", {f(5, 9)});
    // Compared in the high-nibble position, unlike the temperature mode below, which is compared
    // with 0x01.
    yesNo("压力采集方式: 采集\n", "压力采集方式: 手动\n", Int(run, d.PressureMode) == 0x10);
    run.Fixed("工作压力: %f\n", {f(1, 4)});
    yesNo("温度采集方式: 采集\n", "温度采集方式: 手动\n", Int(run, d.TemperatureMode) == 0x01);
    run.Fixed("工作温度: %f\n", {f(1, 9)});
    // The switches are separate bytes of selector 34 and are not printed in byte order: byte 8
    // comes after 9 and 10. Any value other than 1 counts as off.
    yesNo("启动密度补偿: 是\n", "启动密度补偿: 否\n", b(34, 4) == 1);
    yesNo("压缩系数补偿: 是\n", "压缩系数补偿: 否\n", b(34, 5) == 1);
    yesNo("膨胀系数补偿: 是\n", "膨胀系数补偿: 否\n", b(34, 6) == 1);
    yesNo("流出系数补偿: 是\n", "流出系数补偿: 否\n", b(34, 7) == 1);
    yesNo("启动下限替代: 是\n", "启动下限替代: 否\n", b(34, 9) == 1);
    // Selector 36 holds the lower limit and its replacement, selector 37 the upper pair.
    run.Fixed("下限值: %f %% 替换为 %f %%\n", {f(36, 4), f(36, 9)});
    yesNo("启动上限替代: 是\n", "启动上限替代: 否\n", b(34, 10) == 1);
    run.Fixed("上限值: %f %% 替换为 %f %%\n", {f(37, 4), f(37, 9)});
    yesNo("使能蒸汽限制温度压力值: 是\n", "使能蒸汽限制温度压力值: 否\n", b(34, 8) == 1);
    run.Fixed("蒸汽压力下限: %f kPa\n", {f(35, 4)});
    run.Fixed("蒸汽温度下限: %f degC\n", {f(35, 9)});
    // Selector 32 counts the rows of selector 6, and selector 33 those of selector 7. The count is
    // printed as received, while the rows stop at the 5 that were read.
    const int n1 = b(32, 1);
    run.Fixed("特征表点数: %d\n", {n1});
    for (int i = 0; i < n1 && i < 5; ++i) run.Write(Pair(run, d.TableRow(6, static_cast<std::size_t>(i))) + "\n");
    const int n2 = b(33, 1);
    run.Fixed("流出系数校准点数: %d\n", {n2});
    for (int i = 0; i < n2 && i < 5; ++i) run.Write(Pair(run, d.TableRow(7, static_cast<std::size_t>(i))) + "\n");
    return 1;
}

// Fetches the flags and point counts that the trim sections and ReportProgressTotal use without
// requesting them.
std::vector<ReadRow> PreReads(page::CDeviceData& table) {
    auto& d = static_cast<MultivarData&>(table);
    return {{202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
            {202, ConfigRead(2), {&d.LinePoints}},
            {202, ConfigRead(1), {&d.TempPoints, &d.PressurePoints}},
            {202, ConfigRead(3), {&d.UserPoints}}};
}

// Puts the family together; the sections appear in the report in the order of this list.
ReportFamily Make(Firmware firmware) {
    ReportFamily f;
    f.preReads = PreReads;
    f.progressTotal = [](page::CDeviceData& t) { return ReportProgressTotal(static_cast<MultivarData&>(t)); };
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    // Captured by value below, because the section functions outlive this call.
    const bool first = firmware == Firmware::First;
    f.sections = {BasicInformation,
                  [first](ReportRun& r) {
                      return DpSensorConfig(r, first ? "\n------差压传感器配置------\n" : "\n差压传感器配置\n");
                  },
                  Linearisation, TempCompensation, UserCalibration, PressureLinearisation,
                  [firmware](ReportRun& r) { return PressureTempCompensation(r, firmware); }};
    // These sections use selectors 38, 39, 48, 60, 61, 70 and 71, which the constructor leaves out
    // for the second firmware. Running them there would throw in the accessors.
    if (first) {
        f.sections.push_back(TempSensorCalibration);
        f.sections.push_back([](ReportRun& r) {
            return FlowCorrection(r, 70, 71, "\n---压力-流量修正系数校准---\n", "已经过%d点压力-流量修正系数校准\n",
                                  "介质压力(kPa) , ", true);
        });
        f.sections.push_back([](ReportRun& r) {
            return FlowCorrection(r, 38, 39, "\n---温度-流量修正系数校准---\n", "已经过%d点温度-流量修正系数校准\n",
                                  "介质温度(degC) , ", false);
        });
        f.sections.push_back(DrynessCompensation);
    }
    f.sections.push_back(MultiParameter);
    return f;
}

}  // namespace multivar_report

// Adds the requests that depend on the stored calibrations to a fixed base for each firmware. A
// change to the reads of a section has to be followed here, or the progress no longer fits.
int ReportProgressTotal(const MultivarData& d) {
    // One lock over all the reads keeps the flags and counts consistent with each other.
    const auto lock = d.Lock();
    const unsigned w = static_cast<unsigned>(d.ConfigFlags[0].GetInteger());
    const int l = std::min(d.LinePoints.GetInteger(), static_cast<int>(kLinePoints));
    const int t = std::min(d.TempPoints.GetInteger(), static_cast<int>(kCompTemperatures));
    const int p = std::min(d.PressurePoints.GetInteger(), static_cast<int>(kCompPressures));
    const int u = std::min(d.UserPoints.GetInteger(), static_cast<int>(kUserPoints));
    // Blocks of three pressures, rounded up, as in TempCompensation: 7 gives 3 and 0 gives 0.
    const int r = (p + 2) / 3;
    int total = d.firmware == Firmware::First ? 60 : 14;
    if (w & 0x01u) total += l;
    // Covers r pressure blocks, t temperature rows and r cell blocks for each temperature. With t
    // = 3 and p = 7, r is 3 and the sum is 4 * 3 + 3 = 15.
    if (w & 0x02u) total += (r + 1) * t + r;
    if (w & 0x04u) total += u;
    for (const unsigned bit : {0x08u, 0x10u, 0x20u})
        if (w & bit) ++total;
    return total;
}

// Both families are built on the first call, whichever is asked for. They are static because the
// review pages store the address of the result.
const ReportFamily& Report(Firmware firmware) {
    static const ReportFamily first = multivar_report::Make(Firmware::First);
    static const ReportFamily second = multivar_report::Make(Firmware::Second);
    return firmware == Firmware::First ? first : second;
}

float ExcitationCurrent(int code) {
    // The mask keeps the low byte, so higher bits of the code make no difference.
    return sensorcfg::ExcitationCurrentFromCode(static_cast<std::uint8_t>(code & 0xFF), sensorcfg::ReportScale());
}

std::string AmplificationText(int code) {
    // The leading number doubles with each code, from 1 at code 0 to 128 at code 7.
    static constexpr std::array<page::CodeText, 8> kTable{{{0, "1 (±5000mV)"}, {1, "2 (±2500mV)"}, {2, "4 (±1200mV)"},
                                                          {3, "8 (±650mV)"}, {4, "16 (±310mV)"}, {5, "32 (±150mV)"},
                                                          {6, "64 (±75mV)"}, {7, "128 (±35mV)"}}};
    return page::GetCodeText(kTable, code);
}

}  // namespace review::multivar
