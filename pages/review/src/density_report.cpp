// The density meter's review report: five sections (basic information and
// settings, linearisation, temperature compensation, user calibration,
// density and concentration trims), most lines fixed Chinese formats.
#include "review/density.h"
#include "review/report.h"

#include "common/str_printf.h"
#include "common/value_format.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <algorithm>

namespace review::density {

namespace density_report {

constexpr std::uint8_t kConfigRead = 202;

DensityData& D(ReportRun& run) { return static_cast<DensityData&>(run.Data()); }

// Counts bits from 0 at the low end: a flag byte of 0x12 has bits 1 and 4 set.
bool Bit(ReportRun& run, const page::CHartItem& item, int bit) {
    return ((static_cast<unsigned>(Int(run, item)) >> bit) & 1u) != 0;
}
// The view points into the caller's string. Formatted texts are therefore kept in named locals
// until the line that uses them has been written.
std::string_view View(const std::string& s) { return s; }

// A point table's request: 1 answered, 0 unanswered (leave the loop), any
// other result goes on with the next point.
bool LeaveLoop(int result) { return result == 0 || result == kReportStopped; }

// Code 1 is the first line and 18 the last. Any other code gives an empty view, which the caller
// takes as a sign to print no line.
std::string_view MediumLine(int code) {
    static constexpr std::string_view kLines[] = {
        "测量单元: 硝酸\n",         "测量单元: 波美度\n",     "测量单元: 氨水\n",
        "测量单元: 20℃酒精体积\n",  "测量单元: 酒精质量\n",   "测量单元: 60℉酒精体积\n",
        "测量单元: 液碱\n",         "测量单元: 硫酸\n",       "测量单元: 盐酸\n",
        "测量单元: 矿浆密度浓度\n", "测量单元: 甲醇\n",       "测量单元: 磷酸\n",
        "测量单元: 尿素\n",         "测量单元: 氯化钠\n",     "测量单元: 石灰浆\n",
        "测量单元: 双氧水\n",       "测量单元: 碳酸钠\n",     "测量单元: 乙二醇\n",
    };
    return code >= 1 && code <= 18 ? kLines[code - 1] : std::string_view();
}

// Sends most requests directly before the lines that need them, so the report holds everything up
// to the first request that does not return 1. That result then goes back to the caller unchanged,
// after a blank line that closes the section.
int BasicInformation(ReportRun& run) {
    DensityData& d = D(run);
    const auto& id = d.IdentityBytes;
    const auto failed = [&run](int r) {
        run.FixedPlain("\n");
        return r;
    };
    run.KeyPlain(TEXT_KEY("basic_information"));
    // Comes first because the number line below prints ConfigCodes[0], which this read supplies.
    if (const int r = run.Send(kConfigRead, 255, 0); r != 1) return failed(r);
    run.Fixed("变送器编号: %04X-%04X-%02X%02X%02X-%06X\n",
              {Int(run, d.ManufacturerId), Int(run, d.DeviceType), Int(run, d.ConfigCodes[1]),
               Int(run, id[page::kSoftwareRevision]), Int(run, d.ConfigCodes[0]), Int(run, id[page::kDeviceId])});
    run.Fixed("硬件版本号: 0x%02X\n", {Int(run, id[page::kHardwareRevision])});
    if (const int r = TextAndLimitLines(run); r != 1) return failed(r);
    if (const int r = RangeLines(run); r != 1) return failed(r);
    run.KeyPlain(Int(run, d.TransferFunction) == 1 ? TEXT_KEY("print15") : TEXT_KEY("print16"));
    if (const int r = run.Send(164); r != 1) return failed(r);
    const std::string shown = GetCodeText(Int(run, d.DisplayVariable()));
    run.Fixed("显示变量: %s\n", {View(shown)});
    run.Fixed("密度小数点: %d\n", {Int(run, d.DisplayLines[2])});
    run.Fixed("浓度小数点: %d\n", {Int(run, d.DisplayLines[3])});
    if (const int r = run.Send(162); r != 1) return failed(r);
    const int alarm = Int(run, d.AlarmDirection);
    run.FixedPlain(alarm == 0   ? "报警电流输出: 报警下限电流\n"
                   : alarm == 1 ? "报警电流输出: 报警上限电流\n"
                                : "报警电流输出: 未知\n");
    if (const int r = run.Send(kConfigRead, 58, 0); r != 1) return failed(r);
    switch (Int(run, d.MeasurementCode)) {
    case 0: run.FixedPlain("测量类型: 密度\n"); break;
    case 1: run.FixedPlain("测量类型: 浓度\n"); break;
    case 2: run.FixedPlain("测量类型: 密度浓度\n"); break;
    // An unknown measurement code prints nothing, whereas the alarm direction and cut-off mode
    // have a line for unknown values.
    default: break;
    }
    if (const int r = run.Send(kConfigRead, 56, 0); r != 1) return failed(r);
    const int medium = Int(run, d.Table56Code);
    if (const std::string_view line = MediumLine(medium); !line.empty()) run.FixedPlain(line);
    if (const int r = run.Send(kConfigRead, 57, 0); r != 1) return failed(r);
    // Code 10 is the ore slurry entry of MediumLine, the one medium for which the dry ore density
    // is printed. The value is requested for every medium.
    if (medium == 10) run.Fixed("干矿密度: %f\n", {Flt(run, d.DryOreDensity)});
    if (const int r = run.Send(kConfigRead, 48, 0); r != 1) return failed(r);
    run.Fixed("频率输出下限: %f Hz\n", {Flt(run, d.FrequencyLow)});
    run.Fixed("频率输出上限: %f Hz\n", {Flt(run, d.FrequencyHigh)});
    if (const int r = run.Send(kConfigRead, 49, 0); r != 1) return failed(r);
    run.Fixed("变化量限制值: %f Hz\n", {Flt(run, d.ChangeLimit)});
    if (const int r = run.Send(kConfigRead, 50, 0); r != 1) return failed(r);
    run.Fixed("时间限制值: %d s\n", {Int(run, d.TimeLimit)});
    if (const int r = run.Send(kConfigRead, 51, 0); r != 1) return failed(r);
    run.Fixed("输入取中: %d\n", {Int(run, d.InputMedian)});
    if (const int r = run.Send(kConfigRead, 52, 0); r != 1) return failed(r);
    run.Fixed("输出平均: %d\n", {Int(run, d.OutputAverage)});
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return failed(r);
    // The enable state is bit 4 of ConfigFlags[1], which the family's pre-read lists; the table 10
    // request just above supplies the mode and the value.
    run.FixedPlain(Bit(run, d.ConfigFlags[1], 4) ? "小信号切除使能: 开启\n" : "小信号切除使能: 关闭\n");
    switch (const int mode = Int(run, d.CutOffMode)) {
    case 1: run.FixedPlain("小信号切除模式: 零点切除\n"); break;
    case 6: run.FixedPlain("小信号切除模式: 4mA和20mA切除\n"); break;
    case 7: run.FixedPlain("小信号切除模式: 以上皆是\n"); break;
    default: run.Fixed("小信号切除模式: 未知(%02X)\n", {mode}); break;
    }
    run.Fixed("小信号切除值: %f\n", {Flt(run, d.CutOffValue)});
    run.FixedPlain("\n");
    return 1;
}

// A clear flag bit 0 means there is nothing to read: the section prints one line and returns 1, so
// it counts as done. Otherwise it reads the whole point table first and prints afterwards, so no
// partly read table appears after a request that ends the loop.
int Linearisation(ReportRun& run) {
    DensityData& d = D(run);
    run.FixedPlain("------线性化--------\n");
    if (!Bit(run, d.ConfigFlags[0], 0)) {
        run.KeyPlain(TEXT_KEY("print53"));
        run.FixedPlain("\n");
        return 1;
    }
    // Without a count the rows are those the table can hold.
    int count = static_cast<int>(kLinePoints);
    if (run.Send(kConfigRead, 2, 0, 0, 5, false) == 1) {
        // The device's count indexes Line when printing, so it is held to the array: a count of
        // 200 becomes kLinePoints and a negative one 0.
        count = std::clamp(Int(run, d.LinePoints), 0, static_cast<int>(kLinePoints));
        run.Key(TEXT_KEY("print54"), {count});
    }
    int result = 1;
    // Requests every row the table can hold, whatever the count says; the count limits just the
    // printed rows. A result that does not leave the loop is overwritten by the next one, so the
    // test below sees the result of the last request made.
    for (std::size_t i = 0; i < kLinePoints; ++i) {
        result = run.Send(kConfigRead, 4, static_cast<std::uint8_t>(i));
        if (LeaveLoop(result)) break;
    }
    if (result == 1) {
        run.FixedPlain("采集值    标定值\n");
        for (int i = 0; i < count; ++i) {
            const std::string a = FormatFixedWidth(Flt(run, d.Line[static_cast<std::size_t>(i)].acquired), 7);
            const std::string c = FormatFixedWidth(Flt(run, d.Line[static_cast<std::size_t>(i)].calibrated), 7);
            run.Fixed("%s   %s\n", {View(a), View(c)});
        }
    }
    run.FixedPlain("\n");
    return result;
}

// Works in three passes: table 11 gives the temperature of each row, table 12 the densities of the
// columns, table 13 the matrix. A pass starts only when the one before ended with 1, and printing
// needs all three. With flag bit 1 clear the section is one line and counts as done.
int TemperatureCompensation(ReportRun& run) {
    DensityData& d = D(run);
    run.FixedPlain("------温度补偿--------\n");
    if (!Bit(run, d.ConfigFlags[0], 1)) {
        run.FixedPlain("温度补偿: 未校准\n");
        run.FixedPlain("\n");
        return 1;
    }
    if (const int r = run.Send(kConfigRead, 1, 0); r != 1) {
        run.FixedPlain("\n");
        return r;
    }
    // Both counts come from the device and are held to the array sizes, since rows indexes the
    // matrix when printing.
    const int rows = std::clamp(Int(run, d.TemperaturePoints), 0, static_cast<int>(kTemperatureRows));
    const int columns = std::clamp(Int(run, d.DensityPoints), 0, static_cast<int>(kDensityColumns));
    run.Fixed("温度补偿: 已经过%d点温度%d点密度温度补偿.\n", {rows, columns});
    int result = 1;
    for (std::uint8_t r = 0; r < kTemperatureRows; ++r) {
        result = run.Send(kConfigRead, 11, r);
        if (LeaveLoop(result)) break;
    }
    if (result == 1)
        for (std::uint8_t k = 0; k < 4; ++k) {
            result = run.Send(kConfigRead, 12, k);
            if (LeaveLoop(result)) break;
        }
    if (result == 1)
        for (std::uint8_t r = 0; r < kTemperatureRows && !LeaveLoop(result); ++r)
            for (std::uint8_t k = 0; k < 4; ++k) {
                result = run.Send(kConfigRead, 13, r, k);
                if (LeaveLoop(result)) break;
            }
    if (result == 1) {
        std::vector<double> points;
        for (const auto& item : d.CompDensity) points.push_back(Flt(run, item));
        run.FixedPlain("                         标定点1   标定点2   标定点3   标定点4   标定点5   标定点6   "
                       "标定点7   标定点8   标定点9   标定点10\n");
        // All columns were collected, and JoinFixedWidth cuts the line to the calibrated number of
        // columns.
        const std::string joined = JoinFixedWidth(columns, points);
        run.Fixed("                         %s\n", {View(joined)});
        run.FixedPlain("温度标定值  温度采集值   采集点1   采集点2   采集点3   采集点4   采集点5   采集点6   "
                       "采集点7   采集点8   采集点9   采集点10\n");
        for (int r = 0; r < rows; ++r) {
            const auto row = static_cast<std::size_t>(r);
            std::vector<double> cells;
            for (const auto& item : d.CompMatrix[row]) cells.push_back(Flt(run, item));
            // The calibrated temperature is printed before the acquired one, in the order of the
            // heading; the other point tables put the acquired value first.
            const std::string calibrated = FormatFixedWidth(Flt(run, d.CompTemperature[row].calibrated), 7);
            const std::string acquired = FormatFixedWidth(Flt(run, d.CompTemperature[row].acquired), 7);
            const std::string line = JoinFixedWidth(columns, cells);
            run.Fixed("%s    %s       %s\n", {View(calibrated), View(acquired), View(line)});
        }
    }
    run.FixedPlain("\n");
    return result;
}

// Same scheme as the linearisation, on flag bit 2, except that a failed count request ends the
// section here, because the count is part of its first line.
int UserCalibration(ReportRun& run) {
    DensityData& d = D(run);
    run.FixedPlain("------用户校准--------\n");
    if (!Bit(run, d.ConfigFlags[0], 2)) {
        run.FixedPlain("用户校准: 未校准\n");
        run.FixedPlain("\n");
        return 1;
    }
    if (const int r = run.Send(kConfigRead, 3, 0); r != 1) {
        run.FixedPlain("\n");
        return r;
    }
    run.Fixed("用户校准: 已经过%d点校准.\n", {Int(run, d.UserPoints)});
    int result = 1;
    for (std::uint8_t i = 0; i < kUserPoints; ++i) {
        result = run.Send(kConfigRead, 5, i);
        if (LeaveLoop(result)) break;
    }
    if (result == 1) {
        run.FixedPlain("采集值    标定值\n");
        for (const Pair& p : d.User) {
            const std::string a = FormatFixedWidth(Flt(run, p.acquired), 7);
            const std::string c = FormatFixedWidth(Flt(run, p.calibrated), 7);
            run.Fixed("%s   %s\n", {View(a), View(c)});
        }
    }
    run.FixedPlain("\n");
    return result;
}

// Density limits, density zero, concentration limits and concentration zero share the one result
// r. The four headings are printed in any case, but once r is no longer 1 the later parts send no
// requests and stay empty, and that first result is returned. An uncalibrated part leaves r at 1,
// so the parts after it still run.
int Trims(ReportRun& run) {
    DensityData& d = D(run);
    const auto pairLine = [&run](std::string_view format, const Pair& p) {
        const std::string a = FormatFixedWidth(Flt(run, p.acquired), 8);
        const std::string c = FormatFixedWidth(Flt(run, p.calibrated), 8);
        run.Fixed(format, {View(a), View(c)});
    };
    // Table 70 supplies the units, row 0 for density and row 1 for concentration. They are read
    // first because the headings and shift lines further down print them.
    int r = run.Send(kConfigRead, 70, 0);
    if (r == 1) r = run.Send(kConfigRead, 70, 1);
    const std::string densityUnit = EnumText(run, d.MeasureUnit[0]);
    const std::string concentrationUnit = EnumText(run, d.MeasureUnit[1]);
    run.FixedPlain("\n------密度上下限校准--------\n");
    if (r == 1) {
        // The lower limit is bit 4 and the upper limit bit 3, not in ascending order.
        const bool low = Bit(run, d.ConfigFlags[0], 4), high = Bit(run, d.ConfigFlags[0], 3);
        if (!low) {
            run.FixedPlain("密度下限校准: 未校准\n");
        } else if ((r = run.Send(kConfigRead, 6, 0)) == 1) {
            run.Fixed("     采集值     标定值(%s)\n", {View(densityUnit)});
            pairLine("下限: %s   %s\n", d.LowPoint[0]);
        }
        if (r == 1) {
            if (!high) {
                run.FixedPlain("密度上限校准: 未校准\n");
            } else if ((r = run.Send(kConfigRead, 7, 0)) == 1) {
                // The column heading normally comes with the lower limit's line. When that limit
                // is uncalibrated no heading has been printed yet, so the upper limit prints its
                // own.
                if (!low) run.Fixed("      采集值     标定值(%s)\n", {View(densityUnit)});
                pairLine("上限: %s   %s\n", d.HighPoint[0]);
            }
        }
    }
    run.FixedPlain("\n------密度零点校准--------\n");
    if (r == 1) {
        if (!Bit(run, d.ConfigFlags[0], 5)) {
            run.FixedPlain("密度零点校准: 未校准\n");
        } else if ((r = run.Send(kConfigRead, 9, 0)) == 1) {
            run.Fixed("密度零点迁移值: %f %s.\n", {Flt(run, d.DensityZeroShift), View(densityUnit)});
        }
    }
    run.FixedPlain("\n------浓度上下限校准--------\n");
    if (r == 1) {
        // The concentration parts test no flag bit; they are requested and printed whenever the
        // parts before went well.
        r = run.Send(kConfigRead, 6, 1);
        if (r == 1) r = run.Send(kConfigRead, 7, 1);
        if (r == 1) {
            run.Fixed("      采集值    标定值(%s)\n", {View(concentrationUnit)});
            pairLine("下限: %s   %s\n", d.LowPoint[1]);
            pairLine("上限: %s   %s\n", d.HighPoint[1]);
        }
    }
    run.FixedPlain("\n------浓度零点校准--------\n");
    if (r == 1) {
        r = run.Send(kConfigRead, 9, 1, 0, 5, false);
        if (r == 1) run.Fixed("浓度零点迁移值: %f %s.\n", {Flt(run, d.ConcentrationZeroShift), View(concentrationUnit)});
    }
    return r;
}

// Adds a share for each calibrated section to a fixed 28: flags 0x03 give 28 + 21 + 44 = 93, and
// flags 0 give 28. The data table is locked while the flags are read. The total is only as current
// as ConfigFlags[0], so it belongs after the pre-read.
int ProgressTotal(page::CDeviceData& table) {
    auto& d = static_cast<DensityData&>(table);
    const auto lock = d.Lock();
    const unsigned flags = static_cast<unsigned>(d.ConfigFlags[0].GetInteger());
    return 28 + ((flags & 1u) ? 21 : 0) + ((flags & 2u) ? 44 : 0) + ((flags & 4u) ? 5 : 0);
}

ReportFamily Make() {
    ReportFamily f;
    // ProgressTotal and the sections choose their work by these flags, so they have to be in the
    // data table before either runs.
    f.preReads = [](page::CDeviceData& t) {
        auto& d = static_cast<DensityData&>(t);
        return std::vector<ReadRow>{{202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}}};
    };
    f.progressTotal = ProgressTotal;
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    f.sections = {BasicInformation, Linearisation, TemperatureCompensation, UserCalibration, Trims};
    f.readFailedText = "错误: 读取变送器数据失败!";
    return f;
}

}  // namespace density_report

// Returns exactly width characters. The six decimals of %f are padded with spaces or cut, without
// further rounding: at width 7, 12.25 becomes "12.2500" and 0.1234567 becomes "0.12345". The clamp
// also matters for a negative width, which would turn into a huge size in the resize.
std::string FormatFixedWidth(double value, int width) {
    width = std::clamp(width, 0, 65);
    std::string text = page::StrPrintf("%f", value);
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// Stops at the smaller of count and the number of values, so a count of 0 or less gives an empty
// string. Each value takes 7 characters and 3 spaces, the last one included: three values make 30
// characters.
std::string JoinFixedWidth(int count, const std::vector<double>& values) {
    std::string out;
    for (int i = 0; i < count && static_cast<std::size_t>(i) < values.size(); ++i)
        out += FormatFixedWidth(values[static_cast<std::size_t>(i)], 7) + "   ";
    return out;
}

// The page description stores this object's address, so it has to be a static, not a temporary. It
// is built on the first call.
const ReportFamily& Report() {
    static const ReportFamily family = density_report::Make();
    return family;
}

}  // namespace review::density
