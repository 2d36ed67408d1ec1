// The reports of the fixed-text review pages: every line a Chinese text of
// the program, in either language, and no dictionary text at all (the save
// dialog's title and the failure boxes included).  ReviewPage11 writes the
// pressure report's sections with its own basic information; ReviewPage14 a
// short report of the vortex flowmeter's settings.
#include "review/fixedtext.h"

#include "common/unit_lists.h"
#include "common/value_format.h"

#include <algorithm>
#include <cmath>

namespace review::fixedtext {

namespace fixedtext_report {

using korvane::FormatArg;

// Passed to Send with a table number and a row. Tables without rows are asked for with row 0.
constexpr std::uint8_t kConfigRead = 202;
// The %s takes the file's name; both report families use this text.
constexpr const char* kOpenFailed = "错误: 文件%s打开失败!";

// Wraps a string as a format argument without copying it, so the string has to live until the
// formatting call returns. A temporary inside the same statement does, as in PointLine.
std::string_view View(const std::string& s) { return s; }

// A value of a division that is not finite prints "--" in its place.
void QuotientLine(ReportRun& run, std::string_view label, std::string_view format, std::string_view tail,
                  double value) {
    // The label and tail become part of the format, so a literal percent sign in them would have
    // to be doubled. A zero divisor ends up in the other branch: 1.0 / 0.0 is infinite and prints
    // as "--".
    if (std::isfinite(value)) run.Fixed(std::string(label) + std::string(format) + std::string(tail), {value});
    else run.Fixed(std::string(label) + "--" + std::string(tail), {});
}

// The head: the title, the print time's heading and line.
std::function<void(ReportRun&, const std::tm&)> Head(std::string_view heading, std::string_view timeLine) {
    // The closure keeps views, not copies, so heading and timeLine must outlive the report family;
    // the callers pass literals. The time line's format must take five integers in this order.
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return [heading, timeLine](ReportRun& run, const std::tm& now) {
        run.FixedPlain("HART智能变送器信息\n");
        run.FixedPlain(heading);
        run.Fixed(timeLine, {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min});
    };
}

// Commands 12, 13 and 14 with the message, tag, descriptor, date and sensor
// limits lines (the message's read makes no progress step); the units by
// `unitText`.
int TextsAndSensorLimits(ReportRun& run, const std::function<std::string(ReportRun&, const page::CHartEnumItem&)>& unitText) {
    // Each command is sent before the lines that print its items. The first result other than 1 is
    // handed back at once, and the lines written up to then stay in the report. The caller must
    // pass it on in the same way.
    page::CDeviceData& d = run.Data();
    if (const int r = run.Send(12, false); r != 1) return r;
    const std::string message = PackedText(run, d.Message);
    run.Fixed("消息: %s\n", {View(message)});
    if (const int r = run.Send(13); r != 1) return r;
    const std::string tag = PackedText(run, d.Tag), descriptor = PackedText(run, d.Descriptor);
    run.Fixed("工位号: %s\n", {View(tag)});
    run.Fixed("描述符: %s\n", {View(descriptor)});
    {
        // The lock covers all three parts, so the line can't mix the date of one update with that
        // of another. The block ends before the next Send, so the lock is not held while a command
        // runs.
        const auto lock = d.Lock();
        run.Fixed("日期: %04d-%02d-%02d\n", {d.Date.GetYear(), d.Date.GetMonth(), d.Date.GetDay()});
    }
    if (const int r = run.Send(14); r != 1) return r;
    const std::string limitUnit = unitText(run, d.SensorLimitUnit);
    run.Fixed("传感器量程: %f~%f %s\n", {Flt(run, d.LowerSensorLimit), Flt(run, d.UpperSensorLimit), View(limitUnit)});
    return 1;
}

// Sends nothing itself: command 15 must have been answered before, as both callers see to, or the
// lines show older values. The unit comes in as text because the two reports name units
// differently.
void RangeAndDamping(ReportRun& run, const std::string& rangeUnit) {
    page::CDeviceData& d = run.Data();
    run.Fixed("变送器量程: %f~%f %s\n", {Flt(run, d.LowerRangeValue), Flt(run, d.UpperRangeValue), View(rangeUnit)});
    run.Fixed("阻尼: %f s\n", {Flt(run, d.Damping)});
}

// Tests bit 4 of the second flag byte. The flags come from configuration table 0, not from table
// 10, which the callers read just before for the cut-off value.
void CutOffEnabled(ReportRun& run) {
    run.FixedPlain((Bits(run, run.Data().ConfigFlags[1]) & 0x10u) != 0 ? "小信号切除使能: 开启\n"
                                                                        : "小信号切除使能: 关闭\n");
}

// The unit function for TextsAndSensorLimits that uses the item's own table; ReviewPage14 passes
// FlowUnit instead.
std::string PageUnit(ReportRun& run, const page::CHartEnumItem& item) { return EnumText(run, item); }

// --- ReviewPage11 ---

PressureTextData& D11(ReportRun& run) { return static_cast<PressureTextData&>(run.Data()); }

// Writes the first section by turns of sending a command and printing what it filled. Any result
// other than 1 ends the section there and is returned. The configuration codes in the first line
// need no Send here, since beforeHead has already read table 255.
int BasicInformation11(ReportRun& run) {
    PressureTextData& d = D11(run);
    const auto& id = d.IdentityBytes;
    const pressure::ReportForm& form = pressure::ReportFormOf(pressure::Page::Review11);
    run.FixedPlain("------基本信息------\n");
    // The device id is printed in decimal here, while the page's identification row shows it as
    // six hex digits: 0x0000FF appears as 255 in the report.
    run.Fixed("变送器编码: %04X-%04X-%02X-%02X-%02X-%d\n",
              {Int(run, d.ManufacturerId), Int(run, d.DeviceType), Int(run, d.ConfigCodes[1]),
               Int(run, id[page::kSoftwareRevision]), Int(run, d.ConfigCodes[0]), Int(run, id[page::kDeviceId])});
    run.Fixed("硬件版本号: 0x%02X\n", {Int(run, id[page::kHardwareRevision])});
    if (const int r = TextsAndSensorLimits(run, PageUnit); r != 1) return r;
    // 184 brings the output flags and 15 the range, unit and damping. Both come before the lines
    // below, which print from them.
    for (const std::uint8_t command : {184, 15})
        if (const int r = run.Send(command); r != 1) return r;
    const std::string rangeUnit = EnumText(run, d.RangeUnit);
    run.Fixed("量程单位: %s(%d)\n", {View(rangeUnit), Int(run, d.RangeUnit)});
    RangeAndDamping(run, rangeUnit);
    // Code 1 means square root; every other code is reported as linear, with no text for an
    // unknown one.
    run.FixedPlain(Int(run, d.TransferFunction) == 1 ? "输出特性: 开方\n" : "输出特性: 线性\n");
    run.FixedPlain((Bits(run, d.OutputFlags) & 0x10u) != 0 ? "输出关联变量: 电流和主变量\n" : "输出关联变量: 电流\n");
    if (const int r = run.Send(164); r != 1) return r;
    // Entries 0 and 1 of DisplayLines are the variables of the two lines and entries 2 and 3 their
    // decimals. The flowmeter lays out the same items differently, see Settings14. A code outside
    // the list gets the text for unknown.
    run.FixedPlain(ByCode({{0, "LCD显示1: 电流值\n"}, {1, "LCD显示1: 百分比\n"}, {2, "LCD显示1: 主变量\n"}},
                          "LCD显示1: 未知\n", Int(run, d.DisplayLines[0])));
    run.Fixed("LCD显示1小数点: %d\n", {Int(run, d.DisplayLines[2])});
    run.FixedPlain(ByCode({{0, "LCD显示2: 电流值\n"}, {1, "LCD显示2: 百分比\n"}, {2, "LCD显示2: 主变量\n"}},
                          "LCD显示2: 未知\n", Int(run, d.DisplayLines[1])));
    run.Fixed("LCD显示2小数点: %d\n", {Int(run, d.DisplayLines[3])});
    if (const int r = run.Send(239); r != 1) return r;
    std::string unit;
    {
        // FormatCustomUnitText works on the item directly and takes no lock of its own, so it is
        // held here for the conversion.
        const auto lock = d.Lock();
        unit = FormatCustomUnitText(d.CustomUnitText);
    }
    run.Fixed("用户单位: %s\n", {View(unit)});
    // The line shows the constant divided by the stored factor: 0.5 gives 0.497284, and a factor
    // of 0 prints "--".
    QuotientLine(run, "用户单位系数: ", "%f", "\n", 0.248642 / Flt(run, d.CustomUnitFactor));
    if (const int r = run.Send(162); r != 1) return r;
    run.FixedPlain(ByCode({{0, "报警电流: 输出最小值(3.8mA)\n"}, {1, "报警电流: 输出最大值(22.0mA)\n"}}, "报警电流: 未知\n",
                          Int(run, d.AlarmDirection)));
    if (const int r = run.Send(kConfigRead, 66, 0); r != 1) return r;
    // Kept in a variable because the amplification line further down needs it too, together with
    // the excitation mode. Tables 66 and 65 must therefore be read before that line.
    const int workMode = Int(run, d.Table66Code);
    // Codes outside 1 to 4 are reported as pressure mode, not as unknown, so 0 also counts as
    // pressure.
    run.FixedPlain(ByCode({{1, "工作模式: Pt100\n"}, {2, "工作模式: Pt1000\n"}, {3, "工作模式: 磁翻板\n"},
                           {4, "工作模式: 陶瓷电容\n"}},
                          "工作模式: 压力模式\n", workMode));
    if (const int r = run.Send(kConfigRead, 65, 0); r != 1) return r;
    const int excitationMode = Int(run, d.Table65Code);
    run.FixedPlain(ByCode({{2, "激励方式: 恒流\n"}, {0, "激励方式: 恒压\n"}}, "激励方式: 未知\n", excitationMode));
    if (const int r = run.Send(kConfigRead, 68, 0); r != 1) return r;
    run.Fixed("激励电流：%f\n", {pressure::ExcitationCurrent(form, Int(run, d.Table68Count))});
    if (const int r = run.Send(kConfigRead, 64, 0); r != 1) return r;
    const int code = Int(run, d.Table64Count);
    // The text depends on the work mode and the excitation mode as well as the code. The raw code
    // follows in hex, so the stored value can still be seen beside the derived one.
    const std::string amplification = pressure::AmplificationText(form, workMode, excitationMode, code);
    run.Fixed("放大倍数: %s<0x%02X>.\n", {View(amplification), code});
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    CutOffEnabled(run);
    run.FixedPlain(ByCode({{1, "小信号切除模式: 零压力切除\n"}, {6, "小信号切除模式: 4mA和20mA点切除\n"},
                           {7, "小信号切除模式: 以上皆是\n"}},
                          "小信号切除模式: 未知\n", Int(run, d.Table10Code)));
    run.Fixed("小信号切除值: %f %%\n", {Flt(run, d.Table10Value)});
    // The flag bytes are printed raw, from the read of configuration table 0; the cast is there
    // because Bits gives an unsigned value and the format takes an int.
    run.Fixed("工作参数1: 0x%02X\n", {static_cast<int>(Bits(run, d.ConfigFlags[0]))});
    run.Fixed("工作参数2: 0x%02X\n", {static_cast<int>(Bits(run, d.ConfigFlags[1]))});
    // The last read of the section. Its line ends with an empty line that sets off the section
    // that follows.
    if (const int r = run.Send(kConfigRead, 8, 0); r != 1) return r;
    run.Fixed("温度参数: A: %f; B: %f\n\n", {Flt(run, d.Table8[0]), Flt(run, d.Table8[1])});
    return 1;
}

// Starts from the shared pressure report and replaces what differs: the head, the first section
// and the failure texts. The lambda tells the shared sections where this table keeps its items,
// and its cast relies on the report being run with a PressureTextData.
ReportFamily Make11() {
    ReportFamily f = pressure::MakeReport(pressure::Page::Review11, [](const page::CDeviceData& t) {
        return ItemsOf(static_cast<const PressureTextData&>(t));
    });
    // The identification bytes are read before any line.
    f.beforeHead = [](ReportRun& run) { return run.Send(kConfigRead, 255, 0); };
    f.head = Head("------打印时间------\n", "打印时间：%04d-%02d-%02d %02d:%02d\n\n");
    // Replaces the first section and keeps the others that MakeReport supplied, so it relies on
    // that list not being empty and on its first entry being the basic information.
    f.sections.front() = BasicInformation11;
    f.failure = FailureDisplay::ChineseBox;
    f.openFailedFormat = kOpenFailed;
    return f;
}

// --- ReviewPage14 ---

constexpr std::size_t kUserPointLimit = VortexTextData::kUserPoints;

// An unchecked cast: the report must be run on the flowmeter's data table. ProgressTotal14 and
// preReads rest on the same rule.
VortexTextData& D14(ReportRun& run) { return static_cast<VortexTextData&>(run.Data()); }

// The report names the flow units in their long forms.
std::string FlowUnit(ReportRun& run, const page::CHartEnumItem& item) {
    // Looks the code up in the full flow table, not in the table set on the item, so the report's
    // names can differ from those on the page.
    return std::string(page::CodeTextOf(page::units::FlowAll(), Int(run, item)));
}

void PointLine(ReportRun& run, double a, double b) {
    run.Fixed("%s | %s\n", {View(page::FormatFloatAuto(a)), View(page::FormatFloatAuto(b))});
}

// Modes 0 and 1 print the operating density alone, and modes 2 to 7, steam included, the three gas
// lines alone. An unknown mode such as 9 is neither, so it gets all four. The values come from
// sets 0 and 1 of command 144, which must both have been read.
void DensityLines(ReportRun& run, int flowMode) {
    VortexTextData& d = D14(run);
    const bool liquid = flowMode == 0 || flowMode == 1;
    const bool gas = flowMode >= 2 && flowMode <= 7;
    if (!gas) run.Fixed("操作密度: %f g/cm3.\n", {Flt(run, d.ValueSet0Value[0])});
    if (liquid) return;
    run.Fixed("气体密度: %f kg/m3 (20 degC, 101.3kPa).\n", {Flt(run, d.ValueSet1Value[0])});
    run.Fixed("气体压力: %f kPa.\n", {Flt(run, d.ValueSet1Value[1])});
    run.Fixed("气体温度: %f degC.\n", {Flt(run, d.ValueSet1Value[2])});
}

// Writes the settings section in a fixed order of reads and lines. Most failed reads end it at
// once; tables 53 and 29 are treated apart further down. ProgressTotal14 counts the reads made
// here, so adding or removing one means changing its constant.
int Settings14(ReportRun& run) {
    VortexTextData& d = D14(run);
    const auto& id = d.IdentityBytes;
    run.FixedPlain("---基本信息---\n");
    run.Fixed("变送器型号: 0x%04X, 0x%04X\n", {Int(run, d.ManufacturerId), Int(run, d.DeviceType)});
    run.Fixed("软件版本号: 0x%02X\n", {Int(run, id[page::kSoftwareRevision])});
    run.Fixed("硬件版本号: 0x%02X\n", {Int(run, id[page::kHardwareRevision])});
    // The next two lines print ConfigCodes, which this read refreshes, so it has to stay ahead of
    // them.
    if (const int r = run.Send(kConfigRead, 255, 0); r != 1) return r;
    run.Fixed("嵌入式版本号: 0x%02X\n", {Int(run, d.ConfigCodes[0])});
    run.Fixed("子设备号: 0x%02X\n", {Int(run, d.ConfigCodes[1])});
    run.Fixed("长地址: 0x%06X\n", {Int(run, id[page::kDeviceId])});
    if (const int r = TextsAndSensorLimits(run, FlowUnit); r != 1) return r;
    if (const int r = run.Send(15); r != 1) return r;
    RangeAndDamping(run, FlowUnit(run, d.RangeUnit));
    run.FixedPlain(Int(run, d.TransferFunction) == 1 ? "输出特性：开方\n" : "输出特性：线性\n");
    // Fills DisplayMode, which is printed only after the next read.
    if (const int r = run.Send(kConfigRead, 49, 0); r != 1) return r;
    // The vortex flowmeter's display record: the third line's variable and
    // the decimals (bytes 0 and 1).
    if (const int r = run.Send(164); r != 1) return r;
    run.Fixed("瞬时流量小数点位数: %d\n", {Int(run, d.DisplayLines[1])});
    run.FixedPlain(ByCode({{0, "显示模式: 3行显示\n"}, {1, "显示模式: 2行显示\n"}}, "显示模式: 未知\n", Int(run, d.DisplayMode)));
    run.FixedPlain(ByCode({{0, "第三行显示变量: 电流值\n"}, {1, "第三行显示变量: 百分比\n"}, {4, "第三行显示变量: 传感器值\n"},
                           {18, "第三行显示变量: 密度值\n"}, {19, "第三行显示变量: 压力值\n"},
                           {20, "第三行显示变量: 温度值\n"}, {21, "第三行显示变量: 压力温度值\n"}},
                          "第三行显示变量: 未知\n", Int(run, d.DisplayLines[0])));
    if (const int r = run.Send(kConfigRead, 10, 0); r != 1) return r;
    CutOffEnabled(run);
    run.Fixed("小信号切除值: %f %%\n", {Flt(run, d.CutOffValue)});
    // Both sets are read whatever the flow mode is, because DensityLines decides afterwards which
    // of them to print. The selector is the single request byte.
    for (const std::uint8_t selector : {0, 1})
        if (const int r = run.Send(144, page::Request(1).Byte(0, selector)); r != 1) return r;
    const std::string flowMode = EnumText(run, d.ValueSetSelector);
    run.Fixed("流量模式: %s.\n", {View(flowMode)});
    DensityLines(run, Int(run, d.ValueSetSelector));
    if (const int r = run.Send(138); r != 1) return r;
    // The second value of the pair is printed first, as the lower alarm limit.
    run.Fixed("报警上下限: %f %% ~ %f %%.\n", {Flt(run, d.PairSecond), Flt(run, d.PairFirst)});
    if (const int r = run.Send(150); r != 1) return r;
    // Tables 36 and 37 give the flow limits and 11 the meter factor. They are read together here,
    // ahead of the block of lines that prints them.
    for (const std::uint8_t table : {36, 37, 11, 50})
        if (const int r = run.Send(kConfigRead, table, 0); r != 1) return r;
    const auto& block = d.Cmd150Items;
    const std::string workMode = EnumText(run, block.codes[1]), medium = EnumText(run, block.codes[3]);
    run.Fixed("工作模式: %s.\n", {View(workMode)});
    run.Fixed("介质: %s.\n", {View(medium)});
    // The switches run against the bits: X1 is bit 2, X2 bit 1 and X3 bit 0. A value of 0x05
    // prints X1 on, X2 off and X3 on.
    const unsigned switches = Bits(run, block.flags1);
    run.FixedPlain((switches & 0x04u) != 0 ? "X1: On.\n" : "X1: Off.\n");
    run.FixedPlain((switches & 0x02u) != 0 ? "X2: On.\n" : "X2: Off.\n");
    run.FixedPlain((switches & 0x01u) != 0 ? "X3: On.\n" : "X3: Off.\n");
    const std::string caliber = EnumText(run, block.codes[2]);
    run.Fixed("口径: %s.\n", {View(caliber)});
    run.Fixed("流量上下限: %f ~ %f m3/h.\n", {Flt(run, d.FlowLimit[1]), Flt(run, d.FlowLimit[0])});
    run.Fixed("最大放大倍数: %d.\n", {Int(run, block.words[2])});
    run.Fixed("仪表系数K:: %f.\n", {Flt(run, d.MeterFactor)});
    const std::string pulseUnit = EnumText(run, block.lastCode);
    run.Fixed("脉冲单位: %s.\n", {View(pulseUnit)});
    const double coefficient = Flt(run, block.value);
    // The factor is the reciprocal of the stored coefficient: 0.5 gives 2.000000000, and 0 gives
    // "--". The next line prints the coefficient itself.
    QuotientLine(run, "脉冲因子: ", "%.09f", ".\n", 1.0 / coefficient);
    run.Fixed("输出脉冲系数: %f.\n", {coefficient});
    // Tables 26 and 27 fill the pressure input's two points, Acquisition 0 and 1, and table 33 the
    // small pressure cut-off.
    for (const std::uint8_t table : {26, 27, 33})
        if (const int r = run.Send(kConfigRead, table, 0); r != 1) return r;
    // The atmospheric pressure (table 53) is read with the pressure input's
    // trims: the page itself never reads it, and the line would otherwise
    // show whatever another page last left in the item.  An instrument that
    // does not answer it gets "--" on that line; the report goes on.
    const int atmosphere = run.Send(kConfigRead, 53, 0);
    // Three outcomes are told apart: a stopped report ends here, 1 prints the value below, and any
    // other result prints the dashes and goes on.
    if (atmosphere == kReportStopped) return atmosphere;
    // The upper half byte is the pressure input's mode and the lower half the temperature's; 1
    // means automatic in both. 0x11 sets both to automatic, 0x10 the pressure alone. The value is
    // kept for the temperature line below.
    const unsigned modes = Bits(run, block.flags2);
    run.FixedPlain((modes >> 4) == 1 ? "压力采集方式: 自动采集.\n" : "压力采集方式: 手动输入.\n");
    if (atmosphere == 1) run.Fixed("大气压力: %f kPa.\n", {Flt(run, d.AtmosphericPressure)});
    else run.FixedPlain("大气压力: -- kPa.\n");
    run.Fixed("小压力切除: %f.\n", {Flt(run, d.SmallPressureCutOff)});
    for (std::size_t k : {0, 1}) PointLine(run, Flt(run, d.Acquisition[k].acquired), Flt(run, d.Acquisition[k].calibrated));
    // The temperature's low point is not forgiven: if it fails, the section ends before any
    // temperature line.
    if (const int r = run.Send(kConfigRead, 28, 0); r != 1) return r;
    // The temperature's high point may fail: its lines are written from
    // what the page holds, then the report ends.
    const int last = run.Send(kConfigRead, 29, 0);
    if (last == kReportStopped) return last;
    run.FixedPlain((modes & 0x0Fu) == 1 ? "温度采集方式: 自动采集.\n" : "温度采集方式: 手动输入.\n");
    // Entries 2 and 3 are the temperature points from tables 28 and 29.
    for (std::size_t k : {2, 3}) PointLine(run, Flt(run, d.Acquisition[k].acquired), Flt(run, d.Acquisition[k].calibrated));
    // A failure of the high point is handed on only now, after its lines are written.
    return last;
}

// Writes the user calibration points, one read per point. Without the calibration flag it writes
// one line, sends nothing and counts as done.
int UserCalibration14(ReportRun& run) {
    VortexTextData& d = D14(run);
    if ((Bits(run, d.ConfigFlags[0]) & 0x04u) == 0) {
        run.FixedPlain("用户校准: 未校准\n");
        return 1;
    }
    const int read = Int(run, d.UserPoints);
    run.Fixed("用户校准: 已经过%d点校准.\n", {read});
    run.FixedPlain("频率值,   修正系数\n");
    // The line above prints the count as the instrument gave it, but the loop is held to the size
    // of the User array. A negative count reads nothing, and one that is too large stops at the
    // limit.
    const int n = std::clamp(read, 0, static_cast<int>(kUserPointLimit));
    for (int i = 0; i < n; ++i) {
        // A point that fails is left out; the loop goes on.
        const int r = run.Send(kConfigRead, 5, static_cast<std::uint8_t>(i));
        if (r == kReportStopped) return r;
        const Pair& p = d.User[static_cast<std::size_t>(i)];
        // The calibrated value goes first here, under the frequency heading, and the acquired one
        // second, under the correction factor. The acquisition lines in Settings14 use the
        // opposite order.
        if (r == 1) PointLine(run, Flt(run, p.calibrated), Flt(run, p.acquired));
    }
    // Points that failed don't change the result: the section still counts as done.
    return 1;
}

// The number of progress steps. Settings14 makes 21 sends that count, with the message read left
// out because it makes no step; UserCalibration14 adds one per point under the same flag test and
// clamp. Three points give 24 when the limit allows them. Both sides must be changed together.
int ProgressTotal14(page::CDeviceData& table) {
    auto& d = static_cast<VortexTextData&>(table);
    // The items are read directly here, so the lock is taken once to get flags and count from the
    // same state.
    const auto lock = d.Lock();
    const bool user = (static_cast<unsigned>(d.ConfigFlags[0].GetInteger()) & 0x04u) != 0;
    return 21 + (user ? std::clamp(d.UserPoints.GetInteger(), 0, static_cast<int>(kUserPointLimit)) : 0);
}

// Built from an empty family, not from the pressure report, so what the report needs is set here.
// Settings14 runs first, then UserCalibration14.
ReportFamily Make14() {
    ReportFamily f;
    f.preReads = [](page::CDeviceData& table) {
        auto& d = static_cast<VortexTextData&>(table);
        // The flags and the user point count are fetched ahead because ProgressTotal14 and
        // UserCalibration14 depend on them, and neither section reads them itself.
        return std::vector<ReadRow>{{202, ConfigRead(0), {&d.ConfigFlags[0], &d.ConfigFlags[1]}},
                                    {202, ConfigRead(3), {&d.UserPoints}}};
    };
    f.progressTotal = ProgressTotal14;
    f.nameByte = [](const page::CDeviceData& t) { return t.ConfigCodes[1].GetInteger(); };
    f.saveTitle = "保存文件";
    f.head = Head("---打印时间---\n", "打印时间：%04d-%02d-%02d %02d:%02d\n");
    f.sections = {Settings14, UserCalibration14};
    f.failure = FailureDisplay::ChineseBox;
    f.openFailedFormat = kOpenFailed;
    return f;
}

}  // namespace fixedtext_report

// Turns the stored character codes into text, giving the special codes 26 to 30 their characters.
// Note that 29 is '4' and 30 is '3', so the digits don't follow the codes. For any other code the
// lambda returns 0 and leaves the rest to UnitCodeText.
std::string FormatCustomUnitText(const page::CHartTextItem& item) {
    return UnitCodeText(item, [](int code) -> char {
        switch (code) {
        case 26: return ' ';
        case 27: return '/';
        case 28: return '2';
        case 29: return '4';
        case 30: return '3';
        default: return 0;
        }
    });
}

// Gives the shared pressure report pointers to this table's items, so it can work without knowing
// the type. Most entries are addresses within d, not values, so d has to outlive the result and
// later reads show through it.
pressure::ReportItems ItemsOf(const PressureTextData& d) {
    using pressure::PairsOf;
    pressure::ReportItems items;
    items.linePoints = &d.LinePoints;
    items.tempPoints = &d.TemperaturePoints;
    items.pressurePoints = &d.PressurePoints;
    items.userPoints = &d.UserPoints;
    items.line = PairsOf<Pair>(d.Line, &Pair::acquired, &Pair::calibrated);
    items.user = PairsOf<Pair>(d.User, &Pair::acquired, &Pair::calibrated);
    items.lowerTrim = {&d.LowPoint.acquired, &d.LowPoint.calibrated};
    items.upperTrim = {&d.HighPoint.acquired, &d.HighPoint.calibrated};
    items.temperatureParameters = {&d.Table8[0], &d.Table8[1]};
    items.zeroTrim = &d.ZeroTrim;
    // The three table 10 items are split by use: zero trim, cut-off mode and cut-off value.
    items.cutOffMode = &d.Table10Code;
    items.cutOffValue = &d.Table10Value;
    items.compTemperature = PairsOf<Pair>(d.CompTemperature, &Pair::acquired, &Pair::calibrated);
    pressure::SetCompensation(items, d.CompPoints, d.CompMatrix);
    items.amplification = &d.Table64Count;
    items.excitationMode = &d.Table65Code;
    items.workMode = &d.Table66Code;
    items.excitationCode = &d.Table68Count;
    items.outputFlags = &d.OutputFlags;
    return items;
}

// Made on the first call and kept for the program's lifetime, which Make11 in the page data relies
// on when it stores the address.
const ReportFamily& Report11() {
    static const ReportFamily family = fixedtext_report::Make11();
    return family;
}

// Kept in the same way as Report11, for the pointer in the flowmeter page's Deliverable.
const ReportFamily& Report14() {
    static const ReportFamily family = fixedtext_report::Make14();
    return family;
}

}  // namespace review::fixedtext
