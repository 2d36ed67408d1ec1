// The page's table and decoders, the paired columns' arithmetic, the
// built-in texts and the two templates.
#include "vortexut/vortexut.h"
#include "vortexut_codes.h"

#include "common/str_printf.h"
#include "platform/checked_format.h"

#include <cmath>
#include <string>

namespace vortexut {

namespace {

constexpr std::uint8_t kMediumSub = 22;
constexpr double kSecondsPerHour = 3600.0;

const page::CodeText kMedia[] = {{0, "液体"}, {1, "气体"}};

// The fields of a 202 reply (sub-code at 0) or of a 201 echo (at 2, behind
// the guard prefix): the table's, the meter factor and the multiple.
void DecodeTable(VortexTrimData& data, const page::ReplyData& d, std::size_t at) {
    // The kit's decoder has the first try at the field; where it returns true the reply is dealt
    // with, and the meter factor and the multiple below are not looked at.
    const trimkit::PointTableItems table{data.TrimControlByte, data.TrimDirectionByte, data.TrimPointCount,
                                         data.PointFrequency, data.PointFactor};
    if (trimkit::DecodePointTableField(table, d, at, kRows)) return;
    // With no byte at this place the optional stays empty and equals neither sub-code, so both
    // items keep the values they had.
    const std::optional<std::uint8_t> sub = d.Byte(at);
    // The float starts four bytes after the sub-code: data byte 4 in a 202 reply (at = 0), data
    // byte 6 in a 201 echo (at = 2).
    if (sub == kMeterFactorSub) d.Float(data.MeterFactorK, at + 4);
    else if (sub == kMultipleSub) d.Float(data.FrequencyMultiple, at + 4);
}

}  // namespace

VortexTrimData::VortexTrimData()
    : page::CDeviceData(page::DecoderOptions{page::Cmd0Layout::SetsLengths(), page::Cmd33Form::Full}) {
    // Only the items this class adds are registered here; SensorValue() refers to an element of
    // the base's DeviceVariableValue and so has no line of its own.
    Register(TrimControlByte);
    Register(TrimDirectionByte);
    Register(TrimPointCount);
    Register(PointFrequency);
    Register(PointFactor);
    Register(MeterFactorK);
    Register(FrequencyMultiple);
    Register(FlowMedium);
    // The 2 is the number of rows in kMedia and has to grow with it.
    FlowMedium.SetTable(kMedia, 2);
}

// The handlers capture `data` by reference, so they must not be called once that object is gone,
// and they go on writing to it even if its contents are copied elsewhere.
void InstallVortexTrimDecoders(VortexTrimData& data) {
    data.SetDecoder(202, [&data](const page::ReplyData& d) { DecodeTable(data, d, 0); });
    data.SetDecoder(201, [&data](const page::ReplyData& d) { DecodeTable(data, d, 2); });
    data.SetDecoder(150, [&data](const page::ReplyData& d) { d.Integer(data.FlowMedium, 16); });
    // Another page's write of the medium (149, sub-code at data 2) shows here too.
    data.SetDecoder(149, [&data](const page::ReplyData& d) {
        // The medium code follows its sub-code directly, at data byte 3. A 149 reply with another
        // sub-code there, or one too short to have it, leaves the medium alone.
        if (d.Byte(2) == kMediumSub) d.Integer(data.FlowMedium, 3);
    });
}

// ------------------------------------------------------------ the columns

double UsableK(double k) { return k == 0.0 ? 1.0 : k; }

// Hz counts per second and the flow is per hour, hence the 3600: 100 Hz with K = 1800 gives 100 *
// 3600 / 1800 = 200 m3/h. A K of 0 divides by 1. A negative result, from a negative frequency or
// K, becomes 0.
double FlowFromFrequency(double frequency, double k) {
    const double flow = frequency * kSecondsPerHour / UsableK(k);
    return flow < 0.0 ? 0.0 : flow;
}

std::optional<double> FrequencyFromFlow(double flow, double k) {
    const double frequency = flow * UsableK(k) / kSecondsPerHour;
    // The finite check has to stay beside the limits, because a NaN compares false with both and
    // would otherwise be returned as a frequency.
    if (!std::isfinite(frequency) || frequency < kLowestFrequency || frequency > kHighestFrequency) return std::nullopt;
    return frequency;
}

// With K = 1000 a factor of 1.25 gives 800, and 1000 / 800 gives 1.25 again. A typed 0 does not
// survive the round trip: it gives K itself, which turns back into 1. Here k is used as it comes,
// without UsableK, so a k of 0 makes the result 0.
double KFactorFromFactor(double factor, double k) { return k / (factor == 0.0 ? 1.0 : factor); }
double FactorFromKFactor(double kFactor, double k) { return k / (kFactor == 0.0 ? 1.0 : kFactor); }

// --------------------------------------------------------------- messages

MessageText TextOf(Message m) {
    constexpr unsigned kError = 0x10;             // MB_ICONERROR
    constexpr unsigned kQuestion = 0x30 | 0x04;   // MB_ICONWARNING | MB_YESNO
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a Message without a text.
    switch (m) {
    case Message::EnterFailed: return {"错误: 命令发送失败, 数据显示可能不正确, 请点击\"读取\"更新数据!", "错误", kError};
    case Message::SendFailed: return {"错误: 命令发送失败!", "错误", kError};
    case Message::SelectPointCount: return {"错误: 请选择用户标定点数!", "错误", kError};
    case Message::ReadUnitFailed: return {"错误: 读取量程单位失败!", "错误", kError};
    case Message::SpecialUnit:
        return {"错误: 校准时量程单位不能是Secl, 建议将量程单位更改为其他单位!", "错误", kError};
    case Message::FrequencyEmpty: return {"错误: 线性修正%d点, 频率值不能为空!", "错误", kError};
    case Message::FactorEmpty: return {"错误: 线性修正%d点, 修正系数不能为空!", "错误", kError};
    // The limits in this text are written out by hand and have to follow kLowestFrequency and
    // kHighestFrequency.
    case Message::FrequencyOutOfRange:
        return {"错误: 线性修正%d点, 流量对应的频率值超出1~10000Hz!", "错误", kError};
    case Message::FrequencyOrder: return {"错误: 频率值升降序错误!", "错误", kError};
    case Message::Overwrite:
        return {"   提示: 将把新的用户标定数据写入到仪表中!\n原有的用户标定数据将取消!请确认是否需要继续?", "提示",
                kQuestion};
    case Message::WriteFailed: return {"错误: 用户标定数据写入失败!", "错误", kError};
    case Message::CancelQuestion: return {"提示: 是否确定要取消线性修正?", "提示", kQuestion};
    case Message::CancelFailed: return {"错误: 取消线性修正命令发送失败!", "错误", kError};
    case Message::CollectNeedsFactor: return {"错误: 请输入\"标定值\"!", "错误", kError};
    case Message::SaveWithoutCount: return {"错误: 请先选择线性修正点数!", "错误", kError};
    }
    // Empty strings and not null pointers, since FormatMessage builds a std::string from the text.
    return {"", "", 0};
}

// The placeholder in the text decides which argument is used, and at most one kind is filled in:
// %d is looked for first, then %s. FactorEmpty with point 3 names point 3, as the number goes in
// unchanged and must already be 1-based. A text with neither is returned as it is.
std::string FormatMessage(Message m, int point, const std::string& file) {
    const std::string format = TextOf(m).text;
    if (format.find("%d") != std::string::npos) return korvane::CheckedFormat(format, {point});
    if (format.find("%s") != std::string::npos) return korvane::CheckedFormat(format, {std::string_view(file)});
    return format;
}

// -------------------------------------------------------------- templates

namespace {

// No WS_TABSTOP, so the Tab key passes over the fields that only show a value.
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kTyped = ES_AUTOHSCROLL | WS_TABSTOP;

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
// In Windows a group box is a style of the button class, hence the Button kind.
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = kTyped) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}
ControlTemplate Radio(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_AUTORADIOBUTTON | WS_TABSTOP, text};
}

}  // namespace

const DialogTemplate& PageTemplate() {
    // Built once, on the first call; every caller then shares the same template.
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 17000;
        d.cx = 500;
        d.cy = 300;
        d.style = WS_CHILD;
        // The last two entries, the note on a failed entry and its button, lie over the settings
        // and file groups and therefore start hidden.
        d.controls = {
            Label(kTitle, 23, 10, 200, 12, "线性修正"),
            Label(kTopLine, 23, 26, 470, 1, "", SS_ETCHEDHORZ),
            Group(kSettingsGroup, 14, 36, 128, 58, "设置校准参数:"),
            Label(kCalibratedLabel, 22, 52, 50, 12, "是否校准:"),
            Edit(kCalibratedEdit, 76, 50, 56, 14, kReadOnly),
            Label(kPointCountLabel, 22, 73, 50, 12, "校准点数:"),
            {kPointCountCombo, ControlKind::ComboBox, 76, 71, 56, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
            Group(kFileGroup, 14, 98, 128, 88, "修正系数保存和读取:"),
            Label(kFileNote, 22, 111, 112, 24, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
            Button(kLoadButton, 28, 138, 100, 18, "读取标定修正系数"),
            Button(kSaveButton, 28, 162, 100, 18, "保存标定修正系数"),
            Group(kMultipleGroup, 14, 190, 128, 58, "频率倍数"),
            Label(kMultipleLabel, 22, 204, 44, 12, "频率倍数:"),
            Edit(kMultipleEdit, 70, 202, 62, 14),
            Label(kMultipleNote, 22, 218, 112, 12, "注: 频率倍数范围 0~ 20."),
            Button(kReadMultipleButton, 28, 231, 44, 14, "读取"),
            Button(kWriteMultipleButton, 84, 231, 44, 14, "写入"),
            Group(kMediumGroup, 14, 252, 128, 44, ""),
            Label(kMediumLabel, 22, 262, 48, 12, "当前介质:"),
            Edit(kMediumEdit, 74, 260, 58, 14, kReadOnly),
            Label(kMeterFactorLabel, 22, 279, 48, 12, "仪表系数K:"),
            Edit(kMeterFactorEdit, 74, 277, 58, 14, kReadOnly),
            Group(kCollectedGroup, 148, 36, 158, 160, "采集值:"),
            Radio(kFrequencyRadio, 152, 48, 62, 12, "频率值(Hz)"),
            Radio(kFlowRadio, 214, 48, 90, 12, "修正前流量 (m3/h)"),
            Group(kFactorGroup, 308, 36, 124, 160, "修正系数:"),
            Radio(kFactorRadio, 312, 48, 60, 12, "修正系数"),
            Radio(kKFactorRadio, 374, 48, 54, 12, "K系数"),
            Group(kCollectGroup, 436, 36, 60, 160, "采集频率值:"),
            Label(kSecondLine, 148, 204, 348, 1, "", SS_ETCHEDHORZ),
            Button(kReadButton, 180, 216, 60, 18, "读取"),
            Button(kWriteButton, 268, 216, 60, 18, "写入"),
            Button(kCancelTrimButton, 356, 216, 80, 18, "取消线性修正"),
            Label(kThirdLine, 148, 244, 348, 1, "", SS_ETCHEDHORZ),
            Label(kEnterFailedNote, 23, 56, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.",
                  CTL_HIDDEN),
            Button(kReEnterButton, 23, 96, 73, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN),
        };
        // Static, so that the pointers from c_str() below stay valid after this lambda returns. It
        // is finished before the template is, and is therefore also destroyed after it.
        static const std::array<std::string, kRows> kCollectTexts = [] {
            std::array<std::string, kRows> texts;
            for (int r = 0; r < kRows; ++r) texts[static_cast<std::size_t>(r)] = "采集" + std::to_string(r + 1);
            return texts;
        }();
        for (int r = 0; r < kRows; ++r) {
            // The id ranges leave no gap for a sixth row: r = 4 has factor 17020, and r = 5 would
            // get 17021, the flow cell of row 0.
            const RowIds ids = Row(r);
            // Rows are 24 units apart, from y = 68 to y = 164 for the fifth, which still ends
            // inside the groups' lower edge at 196.
            const int y = 68 + 24 * r;
            d.controls.push_back(Edit(ids.frequency, 154, y, 62, 14));
            // Flow and K factor start read-only and their partners typed, which matches the
            // default Modes of 0 and 0.
            d.controls.push_back(Edit(ids.flow, 222, y, 76, 14, kReadOnly));
            d.controls.push_back(Edit(ids.factor, 314, y, 56, 14));
            d.controls.push_back(Edit(ids.kFactor, 374, y, 54, 14, kReadOnly));
            // The collect buttons start disabled, so a row cannot be collected until the page
            // enables its button.
            d.controls.push_back(Button(ids.collect, 442, y, 48, 15, kCollectTexts[static_cast<std::size_t>(r)].c_str(),
                                        WS_TABSTOP | WS_DISABLED));
        }
        return d;
    }();
    return t;
}

// Its control ids overlap the page's: 17031 is OK here and the first row's collect button there. A
// control must therefore be looked up in the right dialog.
const DialogTemplate& CollectTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 17001;
        d.cx = 242;
        d.cy = 110;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d.caption = "用户校准---传感器采集值";
        // OK starts disabled and the error line hidden, while Cancel can be used from the start.
        // The 0.000 texts are placeholders, not readings.
        d.controls = {
            Group(kCollectGroupBox, 10, 7, 222, 62, "当前采集值:"),
            Label(17072, 20, 24, 66, 12, "频率值:", SS_RIGHT),
            Label(kCollectFrequency, 91, 22, 68, 14, "0.000", WS_BORDER | SS_CENTER),
            Label(kCollectFrequencyUnit, 164, 24, 40, 12, "Hz"),
            Label(17073, 20, 46, 66, 12, "修正前流量:", SS_RIGHT),
            Label(kCollectFlow, 91, 44, 68, 14, "0.000", WS_BORDER | SS_CENTER),
            Label(17075, 164, 46, 40, 12, "m3/h"),
            Label(kCollectError, 10, 73, 222, 10, "错误: 通讯失败!", SS_CENTER | CTL_HIDDEN),
            Button(kCollectOk, 50, 88, 50, 16, "确定", WS_TABSTOP | WS_DISABLED),
            Button(kCollectCancel, 142, 88, 50, 16, "取消"),
        };
        return d;
    }();
    return t;
}

}  // namespace vortexut
