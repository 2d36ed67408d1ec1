/*
 * Shows a density meter's settings, reads them with commands 14, 15 and 202, and writes edited
 * ones with 201 and 132. A job runs on the page's worker: replies pass through the decoders into
 * the shared item table under its lock, and the display then copies the items from the table to
 * the controls. A write starts on the user-interface thread, where the typed values are checked
 * and packed into a plan; the worker sends only what the plan holds. The selector byte of a record
 * decides which items it fills, and the output type decides which pair of output limits is read,
 * shown and written.
 */
#include "manualcfg/densitysensor_dlg.h"

#include "common/code_text.h"
#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/unit_lists.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <string>

namespace manualcfg {

namespace densitysensor_dlg {

// These ids tie the template to the handlers, so a number changed here moves both. The plain
// labels and separator lines have their numbers written directly in the template.
enum : int {
    kDsReEnterButton = 2003, kDsEnterNote = 2004, kDsTitle = 2002, kDsTopLine = 2006, kDsMedium = 2045,
    kDsDryOre = 2046, kDsLimitsUnit = 2047, kDsLower = 2048, kDsUpper = 2049, kDsType = 2050, kDsOutLow = 2051,
    kDsOutHigh = 2052, kDsMedian = 2053, kDsAverage = 2054, kDsRate = 2055, kDsTime = 2056, kDsRead = 2057,
    kDsWrite = 2058, kDsOutputType = 2059,
};
// The position of an id here is the position of its control in edits_, for Edit() and
// DoDataExchange alike. An edit added to the template needs an entry here and room in edits_.
constexpr int kDsEditIds[] = {kDsDryOre, kDsLimitsUnit, kDsLower, kDsUpper, kDsOutLow, kDsOutHigh,
                              kDsMedian, kDsAverage, kDsRate, kDsTime, kDsOutputType};
constexpr unsigned kDsCursor = 2005;
// Must stay equal to the code of the slurry entry in kDsMedia, since this code alone opens the dry
// ore density for editing and makes a write check it.
constexpr std::uint8_t kDsSlurry = 10;
constexpr std::size_t kDsFloatA = 3, kDsFloatB = 8;   // after the byte value

// The order is the one the list shows, not that of the codes: the second entry has code 2.
// Selections therefore go by code and never by position.
constexpr page::CodeText kDsTypes[] = {{0, "密度"}, {2, "密度浓度"}, {1, "浓度"}};
constexpr page::CodeText kDsMedia[] = {
    {1, "硝酸"},   {2, "波美度"}, {3, "氨水"},  {4, "20 DegC酒精体积"}, {5, "酒精质量"}, {6, "60 DegF酒精体积"},
    {7, "液碱"},   {8, "硫酸"},   {9, "盐酸"},  {10, "矿浆密度浓度"},   {11, "甲醇"},     {12, "磷酸"},
    {13, "尿素"},  {14, "氯化钠"}, {15, "石灰浆"}, {16, "双氧水"},      {17, "碳酸钠"},   {18, "乙二醇"}};
// Only code 0 uses the output pair of selector '0'; any other code uses the pair of selector '6',
// also one that has no text here.
constexpr page::CodeText kDsOutputTypes[] = {{0, "频率"}, {1, "电压"}};
constexpr int kDsKilogramPerCubicMetre = 92;

// The refusals, fixed in Chinese.
constexpr const char* kDsErrorCaption = "错误";
constexpr const char* kDsDryOreRange = "错误: \"干矿密度\"范围超限!";
constexpr const char* kDsMedianRange = "错误: \"输入取中\"范围超限!";
constexpr const char* kDsAverageRange = "错误: \"输出平均\"范围超限!";
constexpr const char* kDsTimeRange = "错误: \"时间限制值\"范围超限!";

ControlTemplate DsLabel(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate DsRight(int id, int x, int y, int cx, int cy, const char* text) {
    return DsLabel(id, x, y, cx, cy, text, SS_RIGHT);
}
ControlTemplate DsLine(int id, int x, int y, int cx) { return DsLabel(id, x, y, cx, 1, "", SS_ETCHEDHORZ); }
ControlTemplate DsEdit(int id, int x, int y, DWORD more = 0) {
    return {id, ControlKind::Edit, x, y, 108, 14, ES_AUTOHSCROLL | WS_TABSTOP | more, ""};
}
ControlTemplate DsList(int id, int x, int y) {
    return {id, ControlKind::ComboBox, x, y, 108, 30, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""};
}
ControlTemplate DsButton(int id, int x, int y, int cx, int cy, const char* text, DWORD more = 0) {
    return {id, ControlKind::Button, x, y, cx, cy, WS_TABSTOP | more, text};
}

const DialogTemplate& DsTemplate() {
    // Built on first use and kept until the program ends, so the reference given to the dialog's
    // constructor, the font loop and DsBody stays valid. The entry-failure note and its button
    // start hidden.
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 2000;
        d.cx = 542;
        d.cy = 444;
        d.style = WS_CHILD;
        d.controls = {
            DsLabel(kDsTitle, 23, 10, 155, 12, "传感器配置"),
            DsLine(kDsTopLine, 24, 26, 421),
            DsLabel(2060, 23, 36, 60, 12, "测量模式"),
            DsRight(2061, 107, 42, 58, 12, "测量类型:"),
            DsList(kDsType, 172, 42),
            DsRight(2062, 107, 62, 58, 12, "测量单元:"),
            DsList(kDsMedium, 172, 61),
            DsRight(2063, 107, 81, 58, 14, "干矿密度:"),
            DsEdit(kDsDryOre, 172, 80),
            DsLabel(2064, 292, 82, 203, 12, "注: 干矿密度应该大于0 g/cm3."),
            DsLine(2007, 24, 102, 420),
            DsLabel(2065, 23, 111, 72, 14, "传感器测量范围:"),
            DsRight(2066, 107, 117, 58, 14, "传感器单位:"),
            DsEdit(kDsLimitsUnit, 172, 118, ES_READONLY),
            DsRight(2067, 72, 139, 93, 14, "传感器量程下限:"),
            DsEdit(kDsLower, 172, 139),
            DsRight(2068, 66, 160, 99, 14, "传感器量程上限:"),
            DsEdit(kDsUpper, 172, 160),
            DsLine(2008, 24, 185, 420),
            DsLabel(2069, 23, 196, 72, 15, "传感器信号:"),
            DsRight(2070, 107, 201, 58, 14, "输出类型:"),
            DsEdit(kDsOutputType, 172, 202, ES_READONLY),
            DsRight(2071, 107, 223, 58, 14, "输出下限:"),
            DsEdit(kDsOutLow, 172, 223),
            DsLabel(2082, 287, 223, 42, 14, "Hz"),
            DsRight(2072, 107, 243, 58, 14, "输出上限:"),
            DsEdit(kDsOutHigh, 172, 243),
            DsLabel(2081, 287, 243, 42, 14, "Hz"),
            DsLine(2009, 24, 264, 419),
            DsLabel(2073, 23, 273, 71, 14, "输入输出设置:"),
            DsRight(2074, 96, 279, 69, 14, "输入取中:"),
            DsEdit(kDsMedian, 172, 279),
            DsLabel(2085, 287, 279, 203, 14, "注: 输入取中取值范围:1 ~ 20."),
            DsRight(2075, 107, 300, 58, 14, "输出平均:"),
            DsEdit(kDsAverage, 172, 300),
            DsLabel(2083, 287, 300, 203, 14, "注: 输出平均取值范围:1 ~ 20."),
            DsLine(2010, 24, 323, 417),
            DsLabel(2076, 23, 332, 67, 13, "变化量限制:"),
            DsRight(2077, 96, 338, 69, 14, "变化量限制值:"),
            DsEdit(kDsRate, 172, 338),
            DsLabel(2080, 287, 338, 16, 14, "Hz"),
            DsRight(2078, 107, 359, 58, 14, "时间限制值:"),
            DsEdit(kDsTime, 172, 359),
            DsLabel(2079, 287, 359, 10, 14, "S"),
            DsLabel(2084, 301, 359, 176, 12, "注: 1, 时间限制值取值范围: 0 ~ 10 S."),
            DsLine(2011, 24, 380, 416),
            DsButton(kDsRead, 116, 394, 55, 20, "读取"),
            DsButton(kDsWrite, 254, 394, 55, 20, "写入"),
            DsLabel(kDsEnterNote, 0, 420, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            DsButton(kDsReEnterButton, 384, 417, 73, 24, "重新进入", CTL_HIDDEN),
        };
        return d;
    }();
    return t;
}

// The page body the enter read shows or hides: every control but the
// title, the top line and the entry-failure pair.
std::vector<int> DsBody() {
    std::vector<int> body;
    // Taken from the template, so a control added there is shown and hidden with the rest without
    // a second list to maintain.
    for (const ControlTemplate& c : DsTemplate().controls)
        if (c.id != kDsTitle && c.id != kDsTopLine && c.id != kDsEnterNote && c.id != kDsReEnterButton) body.push_back(c.id);
    return body;
}
// The range 2060 to 2085 holds nothing but static labels. A control of another kind numbered
// inside it would be painted as a label by OnCtlColor.
bool DsIsLabel(int id) { return id == kDsTitle || id == kDsEnterNote || (id >= 2060 && id <= 2085); }

// Builds the 20-byte record of command 201: guard prefix at 0, selector at 2, byte value at 3,
// floats at 6, 11 and 16. A setting uses either the byte value or the floats, so a caller with a
// float passes 0 as the value.
page::Request DsWrite(std::uint8_t selector, std::uint8_t value, float a = 0.0f, float b = 0.0f) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    // Every byte of the record is set: what the selector does not use is zero.
    return page::Request(20)
        .Bytes(0, guard)
        .Byte(2, selector)
        .Byte(3, value)
        .Zeros(4, 2)
        .Float(6, a)
        .Byte(10, 0)
        .Float(11, b)
        .Byte(15, 0)
        .Float(16, 0.0f);
}
// The five-byte request of command 202: guard prefix, selector, then two zero bytes. The selector
// alone chooses which record the reply carries.
page::Request DsRead(std::uint8_t selector) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(5).Bytes(0, guard).Byte(2, selector).Byte(3, 0).Byte(4, 0);
}

// The label beside each edit a write reads.
int LabelOf(int edit) {
    switch (edit) {
    case kDsDryOre: return 2063;
    case kDsLower: return 2067;
    case kDsUpper: return 2068;
    case kDsOutLow: return 2071;
    case kDsOutHigh: return 2072;
    case kDsMedian: return 2074;
    case kDsAverage: return 2075;
    case kDsRate: return 2077;
    case kDsTime: return 2078;
    // The read-only unit and output type edits end here; a write never takes a number from them,
    // so they need no label for a refusal.
    default: return 0;
    }
}

}  // namespace densitysensor_dlg

using namespace densitysensor_dlg;

// Decodes one record whose selector stands at offset `at`. With `at` 0 (command 202) the byte
// value is at 1 and the floats at 4 and 9; with `at` 2 (command 201) they are at 3, 6 and 11, the
// places DsWrite fills. Because the 201 reply is decoded too, the items follow a write without
// another read of that selector.
void DecodeDensityRecord(DensityRecordItems& items, const page::ReplyData& reply, std::size_t at, bool identification) {
    const std::optional<std::uint8_t> selector = reply.Byte(at);
    // A reply too short to hold a selector leaves the items as they were.
    if (!selector) return;
    const std::size_t value = at + 1;
    const std::size_t floatA = value + kDsFloatA;
    const std::size_t floatB = value + kDsFloatB;
    switch (*selector) {
    // The selectors are characters, so '0' is 0x30 and does not collide with the 0x00 case below.
    case ':': reply.Integer(items.MeasurementType, value); break;
    case '8': reply.Integer(items.Medium, value); break;
    case '9': reply.Float(items.DryOreDensity, floatA); break;
    case '0':
        reply.Float(items.OutputLow0, floatA);
        reply.Float(items.OutputHigh0, floatB);
        break;
    case '6':
        reply.Float(items.OutputLow6, floatA);
        reply.Float(items.OutputHigh6, floatB);
        break;
    case '3': reply.Integer(items.InputMedian, value); break;
    case '4': reply.Integer(items.OutputAverage, value); break;
    case '1': reply.Float(items.RateLimit, floatA); break;
    case '2': reply.Integer(items.TimeLimit, value); break;
    case '7': reply.Float(items.Value7, floatA); break;
    case 'A': reply.Integer(items.OutputType, value); break;
    case 0x00:
        reply.Integer(items.Flags1, value);
        reply.Integer(items.Flags2, value + 1);
        break;
    case 0xFF:
        // Only the 202 decoder passes true here, so a 201 reply with this selector leaves the
        // identification items alone. The byte between the two is not kept.
        if (identification) {
            reply.Integer(items.Ident1, value);
            reply.Integer(items.Ident3, value + 2);
        }
        break;
    default: break;
    }
}

// Command 132 is sent limits divided by 1000 when the unit code is 92: 1200 becomes 1.2. Values in
// other units pass unchanged. The display does not use this; it shows the stored limit beside its
// own unit.
float ConvertSensorLimit(double value, int limitsUnit) {
    return static_cast<float>(limitsUnit == kDsKilogramPerCubicMetre ? value / 1000.0 : value);
}

DensitySensorData::DensitySensorData() {
    // Each item of the record is registered with the table by address, so a new item in
    // DensityRecordItems needs its entry in this list as well.
    for (page::CHartItem* item :
         std::initializer_list<page::CHartItem*>{&Record.MeasurementType, &Record.Medium, &Record.DryOreDensity,
                                                 &Record.OutputLow0, &Record.OutputHigh0, &Record.OutputLow6,
                                                 &Record.OutputHigh6, &Record.InputMedian, &Record.OutputAverage,
                                                 &Record.RateLimit, &Record.TimeLimit, &Record.Value7,
                                                 &Record.OutputType, &Record.Flags1, &Record.Flags2,
                                                 &Record.Ident1, &Record.Ident3})
        Register(*item);
    SensorLimitUnit.SetTable(page::units::Density());
    // Of command 14 the page uses the sensor limits, not the minimum span.
    page::InstallSharedDecoders(*this, page::SharedDecoderSet{.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>}});
    // The decoders capture `this`, so the table must stay at one address for as long as replies
    // can arrive; the static object in DensitySensorPage sees to that.
    SetDecoder(202, [this](const page::ReplyData& d) { DecodeDensityRecord(Record, d, 0, true); });
    // 201 echoes the guard prefix before the record.
    SetDecoder(201, [this](const page::ReplyData& d) { DecodeDensityRecord(Record, d, 2, false); });
    // The upper limit comes before the lower, as in the request WriteSettings builds. These may be
    // the divided values, and the command 14 sent right after the write brings the limits back in
    // the unit the page shows.
    SetDecoder(132, [this](const page::ReplyData& d) {
        d.Float(UpperSensorLimit, 5);
        d.Float(LowerSensorLimit, 9);
    });
}

BEGIN_MESSAGE_MAP(CDensityConfigDlg, CSensorPageDlg<DensityPlan>)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CDensityConfigDlg::OnButton)
    ON_CBN_SELCHANGE(kDsType, &CDensityConfigDlg::OnTypeSelected)
    ON_CBN_SELCHANGE(kDsMedium, &CDensityConfigDlg::OnMediumSelected)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDensityConfigDlg::CDensityConfigDlg() : CSensorPageDlg(DsTemplate()) {
    // Created once and kept as a member, because OnCtlColor hands out its handle each time the
    // dialog is painted.
    pageBrush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetValueEditCursor(kDsCursor, std::vector<int>(std::begin(kDsEditIds), std::end(kDsEditIds)));
    SetPageIdBox("DensitySnsrConfigPage01");
}

CDensityConfigDlg::~CDensityConfigDlg() = default;

// The cast holds because RegisterPage pairs this dialog with a DensitySensorData.
DensitySensorData& CDensityConfigDlg::Table() const { return static_cast<DensitySensorData&>(Data()); }

page::CDDLEdit& CDensityConfigDlg::Edit(int id) {
    // The id must be one of kDsEditIds: for any other the search ends at position 11 and the index
    // falls behind the table.
    const auto at = std::find(std::begin(kDsEditIds), std::end(kDsEditIds), id);
    return edits_[static_cast<std::size_t>(at - std::begin(kDsEditIds))];
}

void CDensityConfigDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kDsMedium, mediumList_);
    DDX_Control(dx, kDsType, typeList_);
    for (std::size_t i = 0; i < edits_.size(); ++i) DDX_Control(dx, kDsEditIds[i], edits_[i]);
}

BOOL CDensityConfigDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    // Both lists are filled before a job can finish, since ShowSettings selects in them by code.
    typeList_.FillFromTable(kDsTypes);
    mediumList_.FillFromTable(kDsMedia);
    // Without a language font the controls keep the font they were created with.
    if (CFont* font = page::GetLangFontSet(link))
        for (const ControlTemplate& c : DsTemplate().controls)
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    // Only these four captions come from the dictionary; the other labels keep the template's
    // text.
    page::SetDlgItemLangText(link, *this, kDsRead, TEXT_KEY("read"));
    page::SetDlgItemLangText(link, *this, kDsWrite, TEXT_KEY("write"));
    page::SetDlgItemLangText(link, *this, kDsEnterNote, TEXT_KEY("enter_failed"));
    page::SetDlgItemLangText(link, *this, kDsReEnterButton, TEXT_KEY("resend"));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kDsCursor, 0, 31);
    return TRUE;
}

void CDensityConfigDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kDsTitle, title); }

void CDensityConfigDlg::Refuse(const char* text) {
    ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), text, kDsErrorCaption, MB_ICONERROR});
}

int CDensityConfigDlg::ReadSettings(int mode) {
    page::HostLink& link = Link();
    DensitySensorData& data = Table();
    DensityRecordItems& r = data.Record;
    // The lock is held just for this look at the items and is free again before the request goes
    // out.
    const auto unread = [&data](std::initializer_list<const page::CHartItem*> items) {
        const auto lock = data.Lock();
        return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
    };
    link.BeginBusy();
    // Every step the read can take: fourteen requests in a full read with
    // an output other than frequency; the entry read never sends '8' twice.
    link.SetProgressRange(mode == 2 ? 14 : 13);
    int outcome = 1;
    const auto send = [&](std::uint8_t command, const page::Request& request, bool needed) {
        // The first failure turns the remaining calls into no-ops, and its code becomes the
        // result. On entry (mode 1) a request is skipped when its items are already read, so a
        // page entered again may send nothing and still return 1; the Read button (mode 2) sends
        // them regardless.
        if (outcome != 1 || !(mode == 2 || needed)) return;
        outcome = link.Send(command, request);
        if (outcome == 1) link.StepProgress();
    };
    send(14, page::Request(0), unread({&data.SensorLimitUnit}));
    send(15, page::Request(0), unread({&data.RangeUnit}));
    send(202, DsRead('8'), unread({&r.Medium}));
    send(202, DsRead('0'), unread({&r.OutputLow0, &r.OutputHigh0}));
    send(202, DsRead('1'), unread({&r.RateLimit}));
    send(202, DsRead('2'), unread({&r.TimeLimit}));
    send(202, DsRead('3'), unread({&r.InputMedian}));
    send(202, DsRead('4'), unread({&r.OutputAverage}));
    send(202, DsRead('7'), unread({&r.Value7}));
    send(202, DsRead('8'), unread({&r.Medium}));
    send(202, DsRead('9'), unread({&r.DryOreDensity}));
    send(202, DsRead(':'), unread({&r.MeasurementType}));
    send(202, DsRead('A'), unread({&r.OutputType}));
    // The pair the page shows for an output other than frequency is read
    // too, so that what it shows and writes back is the instrument's.
    int outputType = 0;
    {
        // Has to follow the 'A' request above, which brings the output type that decides about the
        // '6' pair.
        const auto lock = data.Lock();
        outputType = r.OutputType.GetInteger();
    }
    if (outputType != 0) send(202, DsRead('6'), unread({&r.OutputLow6, &r.OutputHigh6}));
    // Reached after a failure too, so the busy state started above always ends.
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

std::optional<DensityPlan> CDensityConfigDlg::PrepareWrite() {
    DensityPlan plan;
    const auto changed = [this](int id) { return Edit(id).UserChanged.load() != 0; };
    // With nothing selected in the list the medium does not count as a slurry.
    const bool slurry = mediumList_.GetCurSel() >= 0 && mediumList_.GetSelectedCode() == kDsSlurry;
    // The typed-value refusal names the field as its label shows it.
    const auto refuseTyped = [this](int id, const page::TypedValue& refused) {
        const std::string field = page::FieldNameOfLabel(GetDlgItemText(LabelOf(id)));
        ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), page::RefusalText(Link(), refused, field),
                                         Link().GetLangText(TEXT_KEY("error")), MB_ICONERROR});
    };
    // Every number a write would send, checked before anything else: the
    // one not edited of a pair goes too, and the dry ore density whenever
    // the medium is a slurry.
    const bool limits = changed(kDsLower) || changed(kDsUpper);
    const bool outputs = changed(kDsOutLow) || changed(kDsOutHigh);
    // Holds only the numbers that passed the check. Indexing a missing id would insert 0.0, so
    // each later use sits behind the same condition that put the number in.
    std::map<int, double> numbers;
    for (int id : {kDsDryOre, kDsLower, kDsUpper, kDsOutLow, kDsOutHigh, kDsRate}) {
        // Editing one field of a pair marks both. For example, a change to the upper limit alone
        // also reads and checks the lower one, because command 132 carries the two together.
        const bool sent = id == kDsDryOre                    ? slurry
                          : (id == kDsLower || id == kDsUpper) ? limits
                          : (id == kDsOutLow || id == kDsOutHigh) ? outputs
                                                                  : changed(id);
        if (!sent) continue;
        const page::TypedValue typed = Edit(id).ReadTyped();
        if (!typed) {
            refuseTyped(id, typed);
            return std::nullopt;
        }
        numbers[id] = *typed.value;
    }
    // Zero is refused along with negative values, and the negated comparison would refuse a NaN as
    // well. This applies to an unedited density too while the medium is a slurry.
    if (slurry && !(numbers[kDsDryOre] > 0.0)) {
        Refuse(kDsDryOreRange);
        return std::nullopt;
    }
    // A count outside its range has the page's own text; one that is no
    // whole number the typed-value text.
    const auto count = [&](int id, long long low, long long high, const char* refusal) -> std::optional<std::optional<std::uint8_t>> {
        // The result has two layers: an empty outer optional means refused and the write stops, an
        // empty inner one means not edited and nothing is sent. With the range 1 to 20, a typed 25
        // gives the first, an untouched field the second, and 7 a value.
        if (!changed(id)) return std::optional<std::uint8_t>{};
        const page::TypedValue typed = page::ReadTypedInteger(GetDlgItemText(id), low, high);
        if (typed.error == page::ParseError::OutOfRange && !typed) {
            Refuse(refusal);
            return std::nullopt;
        }
        if (!typed) {
            refuseTyped(id, typed);
            return std::nullopt;
        }
        // The cast cannot lose anything, as the ranges passed below end at 20 or lower.
        return std::optional<std::uint8_t>{static_cast<std::uint8_t>(*typed.value)};
    };
    // The counts are checked one after another, so the user sees one box, for the first field
    // refused.
    const auto median = count(kDsMedian, 1, 20, kDsMedianRange);
    if (!median) return std::nullopt;
    const auto average = count(kDsAverage, 1, 20, kDsAverageRange);
    if (!average) return std::nullopt;
    const auto time = count(kDsTime, 0, 10, kDsTimeRange);
    if (!time) return std::nullopt;
    plan.inputMedian = *median;
    plan.outputAverage = *average;
    plan.timeLimit = *time;

    const auto code = [](const page::CDDLComboBox& c) {
        // A list without a selection yields code 0.
        return static_cast<std::uint8_t>(c.GetCurSel() >= 0 ? c.GetSelectedCode() : 0);
    };
    int range = 0;
    if (typeList_.IsUserChanged()) {
        plan.measurementType = code(typeList_);
        range += 1;
    }
    if (mediumList_.IsUserChanged()) {
        plan.medium = code(mediumList_);
        range += 3;
    }
    if (slurry) {
        range += 1;
        if (changed(kDsDryOre)) plan.dryOreDensity = static_cast<float>(numbers[kDsDryOre]);
    }
    int limitsUnit = 0, outputType = 0;
    {
        // The worker's decoders fill these items, so they are copied under the table's lock.
        const auto lock = Table().Lock();
        limitsUnit = Table().SensorLimitUnit.GetInteger();
        outputType = Table().Record.OutputType.GetInteger();
    }
    // With unit code 92, a shown lower limit of 800 and an upper limit edited to 1200, the plan
    // holds the pair 1.2 and 0.8, upper first.
    if (limits) {
        // Both limits go together: the one not edited is the one shown.
        plan.limits = std::pair{ConvertSensorLimit(numbers[kDsUpper], limitsUnit),
                                ConvertSensorLimit(numbers[kDsLower], limitsUnit)};
        range += 3;
    }
    if (outputs) {
        // Here the lower value comes first, unlike the sensor limits above; WriteSettings passes
        // the pair on in this order.
        plan.outputLimits = std::pair{static_cast<float>(numbers[kDsOutLow]), static_cast<float>(numbers[kDsOutHigh])};
        // Chosen by the same test as in ReadSettings and ShowSettings, so the pair written is the
        // pair the user saw.
        plan.outputSelector = outputType != 0 ? '6' : '0';
        range += 1;
    }
    if (changed(kDsRate)) plan.rateLimit = static_cast<float>(numbers[kDsRate]);
    for (bool more : {plan.inputMedian.has_value(), plan.outputAverage.has_value(), plan.rateLimit.has_value(),
                      plan.timeLimit.has_value()})
        range += more ? 1 : 0;
    plan.progressRange = range;
    return plan;
}

// Sends the plan's parts in a fixed order and stops at the first failure. Parts already sent are
// not taken back. After a failure the display is not refreshed, so the edited marks remain and
// another Write sends the same values again. A plan without any part sends nothing and returns 1.
int CDensityConfigDlg::WriteSettings(const DensityPlan& plan) {
    page::HostLink& link = Link();
    link.BeginBusy();
    link.SetProgressRange(plan.progressRange);
    int outcome = 1;
    const auto send = [&](std::uint8_t command, const page::Request& request) {
        if (outcome != 1) return;
        outcome = link.Send(command, request);
        if (outcome == 1) link.StepProgress();
    };
    // Follows the writes of type, medium and sensor limits, so that the limits with their unit and
    // the range are the instrument's own again before they show.
    const auto refresh = [&] {
        send(14, page::Request(0));
        send(15, page::Request(0));
    };
    if (plan.measurementType) {
        send(201, DsWrite(':', *plan.measurementType));
        refresh();
    }
    if (plan.medium) {
        send(201, DsWrite('8', *plan.medium));
        refresh();
    }
    if (plan.dryOreDensity) send(201, DsWrite('9', 0, *plan.dryOreDensity));
    if (plan.limits) {
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        // Thirteen bytes: guard prefix, three zeros, then the upper limit at 5 and the lower at 9,
        // matching the decoder of command 132.
        send(132, page::Request(13).Bytes(0, guard).Zeros(2, 3).Float(5, plan.limits->first).Float(9, plan.limits->second));
        refresh();
    }
    if (plan.outputLimits) send(201, DsWrite(plan.outputSelector, 0, plan.outputLimits->first, plan.outputLimits->second));
    if (plan.inputMedian) send(201, DsWrite('3', *plan.inputMedian));
    if (plan.outputAverage) send(201, DsWrite('4', *plan.outputAverage));
    if (plan.rateLimit) send(201, DsWrite('1', 0, *plan.rateLimit));
    if (plan.timeLimit) send(201, DsWrite('2', *plan.timeLimit));
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

void CDensityConfigDlg::ShowSettings() {
    // The items are copied into locals under the lock, and the controls are filled after it is
    // released, so the table is not held while windows are updated.
    int type = 0, medium = 0, outputType = 0, median = 0, average = 0, time = 0;
    float dryOre = 0, lower = 0, upper = 0, low = 0, high = 0, rate = 0;
    std::string unitText;
    {
        DensitySensorData& data = Table();
        const DensityRecordItems& r = data.Record;
        const auto lock = data.Lock();
        type = r.MeasurementType.GetInteger();
        medium = r.Medium.GetInteger();
        outputType = r.OutputType.GetInteger();
        median = r.InputMedian.GetInteger();
        average = r.OutputAverage.GetInteger();
        time = r.TimeLimit.GetInteger();
        dryOre = r.DryOreDensity.GetFloat();
        lower = data.LowerSensorLimit.GetFloat();
        upper = data.UpperSensorLimit.GetFloat();
        // Follows the output type, as the read does; the other pair may never have been read on
        // this instrument.
        low = outputType == 0 ? r.OutputLow0.GetFloat() : r.OutputLow6.GetFloat();
        high = outputType == 0 ? r.OutputHigh0.GetFloat() : r.OutputHigh6.GetFloat();
        rate = r.RateLimit.GetFloat();
        unitText = page::FormatEnumValue(data.SensorLimitUnit);
    }
    typeList_.SelectByCode(type);
    mediumList_.SelectByCode(medium);
    Edit(kDsDryOre).SetFloat(FALSE, -1, dryOre);
    SetDlgItemText(kDsLimitsUnit, unitText);
    Edit(kDsLower).SetFloat(FALSE, 3, lower);
    Edit(kDsUpper).SetFloat(FALSE, 3, upper);
    SetDlgItemText(kDsOutputType, page::GetCodeText(kDsOutputTypes, outputType));
    Edit(kDsOutLow).SetFloat(FALSE, 3, low);
    Edit(kDsOutHigh).SetFloat(FALSE, 3, high);
    Edit(kDsMedian).SetInteger(median, FALSE);
    Edit(kDsAverage).SetInteger(average, FALSE);
    Edit(kDsTime).SetInteger(time, FALSE);
    Edit(kDsRate).SetFloat(FALSE, 3, rate);
    // Comes after the fills, so that only what the user types from here on counts as changed for
    // PrepareWrite.
    for (page::CDDLEdit& e : edits_) e.UserChanged = 0;
    const BOOL writable = !WriteProtected() ? TRUE : FALSE;
    for (int id : {kDsWrite, kDsMedium, kDsType, kDsDryOre, kDsLimitsUnit, kDsLower, kDsUpper, kDsOutLow, kDsOutHigh,
                   kDsMedian, kDsAverage, kDsRate, kDsTime})
        GetDlgItem(id)->EnableWindow(writable);
    // Must come after the loop, which enables this edit with the others. Under write protection it
    // is skipped and the edit stays disabled.
    if (writable) Edit(kDsDryOre).EnableWindow(medium == kDsSlurry ? TRUE : FALSE);
}

void CDensityConfigDlg::ShowPageControls(bool show) {
    const std::vector<int> body = DsBody();
    page::ShowPageControls(*this, body, page::EnterFailureControls{kDsTopLine, kDsEnterNote, kDsReEnterButton}, show);
}

// The message map sends clicks of any button here; ids other than these three are ignored by
// OnPageButton.
void CDensityConfigDlg::OnButton(UINT id) { OnPageButton(static_cast<int>(id), kDsRead, kDsReEnterButton, kDsWrite); }

// Takes the focus off the list, so that a later arrow key or wheel turn does not change the
// selection unnoticed.
void CDensityConfigDlg::OnTypeSelected() { GetDlgItem(kDsRead)->SetFocus(); }

void CDensityConfigDlg::OnMediumSelected() {
    GetDlgItem(kDsRead)->SetFocus();
    // The edit follows the chosen medium at once, before anything is written. Under write
    // protection the list is disabled, so the user cannot reopen the edit this way.
    const bool slurry = mediumList_.GetCurSel() >= 0 && mediumList_.GetSelectedCode() == kDsSlurry;
    Edit(kDsDryOre).EnableWindow(slurry ? TRUE : FALSE);
}

HBRUSH CDensityConfigDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog's background is answered here; labels go on to the shared painting, which gets
    // the id of the failure note separately.
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    return page::PaintPageLabelsIf(dc, wnd, DsIsLabel, kDsEnterNote, pageBrush_);
}

DensitySensorPage::DensitySensorPage() {
    // Static, because the registered page and the decoders keep using the table after this
    // constructor returns. The plug-in's namespace-scope object runs it when the module loads.
    static DensitySensorData data;
    page::RegisterPage<CDensityConfigDlg>(data);
}

}  // namespace manualcfg
