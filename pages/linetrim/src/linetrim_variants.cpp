// The line trim variants as data: template 19000 in each variant's form, the
// collection dialog's template 19001, the texts, the unit tables and the
// messages.
#include "linetrim/linetrim.h"

#include <string>

namespace linetrim {

namespace {

using page::CodeText;

// The range units of the 21-point page.
constexpr CodeText kPressureUnits[] = {
    {1, "inH20"},  {2, "inHg"},   {3, "ftH20"},   {4, "mmH20"},  {5, "mmHg"},  {6, "psi"},  {7, "bar"},
    {8, "mbar"},   {9, "g/cm2"},  {10, "kg/cm2"}, {11, "Pa"},    {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},  {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},    {45, "m"},     {44, "feet"},   {47, "inch"},  {32, "degC"}, {253, "Special"},
};

// The density page's units.
constexpr CodeText kDensityUnits[] = {{38, "Hz"},         {55, "cP"},          {91, "g/cm3"}, {92, "kg/m3"},
                                      {101, "oBrix"},     {102, "degBaum hv"}, {103, "degBaum lt"},
                                      {105, "%"},         {106, "%"},          {108, "Proof"}};

constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kGroup = BS_GROUPBOX;

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, kGroup, text};
}
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_TABSTOP) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}

// What both variants have: title, rule, point columns, Read and Write, and
// the enter-failure pair.
std::vector<ControlTemplate> Common(const char* collectedCaption, const char* calibrationCaption) {
    std::vector<ControlTemplate> c = {
        Label(kTitle, 23, 10, 200, 12, "线性化"),
        Label(kTopLine, 23, 26, 430, 1, "", SS_ETCHEDHORZ),
        Group(kCollectedGroup, 152, 39, 94, 375, collectedCaption),
        Group(kCalibrationGroup, 252, 39, 95, 375, calibrationCaption),
        Group(kCollectGroup, 353, 39, 78, 375, "采集操作:"),
    };
    static const std::array<std::string, kRows> kCollectTexts = [] {
        std::array<std::string, kRows> t;
        for (int r = 0; r < kRows; ++r) t[static_cast<std::size_t>(r)] = "采集" + std::to_string(r + 1);
        return t;
    }();
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const int y = 53 + 17 * r;
        c.push_back(Edit(ids.collected, 164, y, 76, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED));
        c.push_back(Edit(ids.calibration, 264, y, 76, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED));
        c.push_back(Button(ids.collect, 361, y, 62, 15, kCollectTexts[static_cast<std::size_t>(r)].c_str(),
                           WS_TABSTOP | WS_DISABLED));
    }
    c.push_back(Button(kReadButton, 200, 426, 60, 18, "读取"));
    c.push_back(Button(kWriteButton, 300, 426, 60, 18, "写入"));
    c.push_back(Label(kEnterFailedNote, 23, 258, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.",
                      CTL_HIDDEN));
    c.push_back(Button(kReEnterButton, 365, 258, 73, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN));
    return c;
}

DialogTemplate PageTemplate(std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.id = 19000;
    t.cx = 476;
    t.cy = 470;
    t.style = WS_CHILD;
    t.controls = std::move(controls);
    return t;
}

DialogTemplate Page01Template() {
    std::vector<ControlTemplate> c = Common("传感器值():", "标定值():");
    const std::vector<ControlTemplate> left = {
        Group(kOperationsGroup, 19, 38, 126, 280, "操作:"),
        Label(kPointCountLabel, 24, 59, 51, 12, "校准点数:"),
        {kPointCountCombo, ControlKind::ComboBox, 80, 57, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 24, 86, 51, 14, "量程单位:"),
        Edit(kUnitEdit, 80, 84, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 113, 51, 14, "量程下限:"),
        Edit(kLowerRangeEdit, 80, 111, 57, 14),
        Label(kUpperRangeLabel, 24, 141, 51, 14, "量程上限:"),
        Edit(kUpperRangeEdit, 80, 139, 57, 14),
        Button(kRangeCheck, 28, 160, 108, 20, "将<标定量程>设置\n为<当前量程>", BS_AUTOCHECKBOX | WS_TABSTOP),
        Button(kEqualDistributeButton, 36, 186, 94, 21, "平均分配标定值"),
        Label(kSecondLine, 27, 215, 109, 1, "", SS_ETCHEDHORZ),
        Label(kHint, 37, 224, 95, 24, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 258, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 285, 94, 21, "保存标定值"),
        Group(kExtensionGroup, 19, 322, 126, 72, "扩展校准数据:"),
        Button(kExtendPositiveButton, 36, 338, 94, 21, "扩展正压数据"),
        Button(kExtendMirroredButton, 36, 364, 94, 21, "扩展正负压数据"),
        Group(kCalibrationInfoGroup, 19, 398, 126, 60, "校准信息:"),
        Label(kCalibratedLabel, 29, 414, 44, 14, "是否校准:"),
        Edit(kCalibratedEdit, 78, 412, 53, 14, kReadOnly),
        Label(kStoredCountLabel, 29, 436, 44, 14, "校准点数:"),
        Edit(kStoredCountEdit, 78, 434, 53, 14, kReadOnly),
    };
    c.insert(c.end(), left.begin(), left.end());
    return PageTemplate(std::move(c));
}

DialogTemplate Page08Template() {
    std::vector<ControlTemplate> c = Common("传感器值(Special):", "标定值(g/cm3):");
    const std::vector<ControlTemplate> left = {
        Group(kOperationsGroup, 19, 38, 126, 281, "操作:"),
        Label(kPointCountLabel, 24, 59, 51, 12, "校准点数:"),
        {kPointCountCombo, ControlKind::ComboBox, 80, 59, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 24, 86, 51, 14, "标定值单位:"),
        Edit(kUnitEdit, 80, 86, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 113, 51, 14, "标定值下限:"),
        Edit(kLowerRangeEdit, 80, 113, 57, 14),
        Label(kUpperRangeLabel, 24, 141, 51, 14, "标定值上限:"),
        Edit(kUpperRangeEdit, 80, 141, 57, 14),
        Button(kEqualDistributeButton, 36, 173, 94, 21, "平均分配标定值"),
        Label(kSecondLine, 27, 210, 109, 1, "", SS_ETCHEDHORZ),
        Label(kHint, 37, 224, 95, 24, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 258, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 285, 94, 21, "保存标定值"),
        Group(kCalibrationInfoGroup, 19, 330, 126, 83, "校准信息:"),
        Label(kCalibratedLabel, 29, 353, 44, 14, "是否校准:"),
        Edit(kCalibratedEdit, 78, 353, 53, 14, kReadOnly),
        Label(kStoredCountLabel, 29, 380, 44, 14, "校准点数:"),
        Edit(kStoredCountEdit, 78, 380, 53, 14, kReadOnly),
    };
    c.insert(c.end(), left.begin(), left.end());
    return PageTemplate(std::move(c));
}

// The collection dialog; `editValue`: the value in an edit box (the first
// version) instead of a bordered static.
DialogTemplate CollectTemplate(bool editValue) {
    DialogTemplate t;
    t.id = 19001;
    t.cx = 242;
    t.cy = editValue ? 95 : 90;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "线性化---采集";
    const int down = editValue ? 2 : 0;
    t.controls = {
        Group(19091, 10, 7 + down, 222, 45, "当前采集值:"),
        Label(19089, 20, 26 + down, 66, 12, "采集值:", SS_RIGHT),
        editValue ? Edit(19090, 91, 24 + down, 68, 14) : Label(19090, 91, 24, 68, 14, "0.000", WS_BORDER | SS_CENTER),
        Label(19087, 164, 26 + down, 60, 12, ""),
        Label(19088, 10, 56 + down, 222, 10, "错误: 通讯失败!", SS_CENTER | CTL_HIDDEN),
        Button(19042, 50, 70 + down, 50, 16, "确定", WS_TABSTOP | WS_DISABLED),
        Button(19043, 142, 70 + down, 50, 16, "取消"),
    };
    return t;
}

MessageText Keyed(const char* text, const char* caption = "error", unsigned type = 0x10) {
    return MessageText{text, caption, type, false};
}
MessageText Fixed(const char* text, const char* caption = "错误", unsigned type = 0x10) {
    return MessageText{text, caption, type, true};
}

constexpr unsigned kIconError = 0x10;
constexpr unsigned kYesNoExclamation = 0x04 | 0x30;

std::map<Message, MessageText> Page01Messages() {
    return {
        {Message::SendFailed, Keyed("send_failed")},
        {Message::SelectPointCount, Keyed("err_sel_trim_pts")},
        {Message::EqualDistributeCount, Keyed("err_sel_trim_pts")},
        {Message::ReadUnitFailed, Keyed("err_read_pv_unit_failed")},
        {Message::SpecialUnit, Keyed("err_trim_unit_not_be_spcl")},
        {Message::CollectedEmpty, Keyed("err_col_not_complete")},
        {Message::CalibrationEmpty, Keyed("err_trim_value_empty")},
        {Message::CollectedNotNumber, Keyed("err_col_value_not_number")},
        {Message::CalibrationNotNumber, Keyed("err_trim_value_not_number")},
        {Message::UnitFactor, Keyed("err_trim_unit_factor")},
        {Message::RangeNotNumber, Keyed("err_trim_range_not_number")},
        {Message::CalibrationOrder, Keyed("err_trim_value_sort")},
        {Message::CollectedOrder, Keyed("err_col_value_sort")},
        {Message::Overwrite, Keyed("note_trim_data_overwrite", "note", kYesNoExclamation)},
        {Message::WriteFailed, Keyed("send_failed")},
        {Message::CollectNeedsCalibration, Keyed("err_input_trim_dat")},
        {Message::ExtendUnreasonable, Keyed("expand_line_pt_is_unreasonable", "warning", kIconError)},
        {Message::ExtendConfirm, Keyed("note_ext_positive_pres", "warning", kYesNoExclamation)},
        {Message::MirrorTooMany, Keyed("expand_line_pt_less8")},
        {Message::MirrorFirstNotZero, Keyed("first_data_must_0")},
        {Message::MirrorConfirm, Keyed("ensure_extend_pn_press", "warning", kYesNoExclamation)},
        {Message::MirrorNoCount, Keyed("err_sel_trim_pts")},
        {Message::SaveFailed, Keyed("err_file_save")},
        {Message::SaveWithoutCount, Keyed("err_sel_trim_pts")},
    };
}

std::map<Message, MessageText> Page08Messages() {
    return {
        {Message::SendFailed, Fixed("错误: 命令发送失败!")},
        {Message::SelectPointCount, Fixed("错误: 请选择线性化点数!")},
        {Message::EqualDistributeCount, Fixed("错误: 请先选择校准点数!")},
        {Message::ReadUnitFailed, Fixed("错误: 读取量程单位失败!")},
        {Message::SpecialUnit, Fixed("错误: 校准时量程单位不能是Special, 建议将量程单位更改为kPa!")},
        {Message::CollectedEmpty, Fixed("错误: 线性化%d点, 原始采集值不能为空!")},
        {Message::CalibrationEmpty, Fixed("错误: 线性化%d点, 标定值不能为空!")},
        {Message::CollectedNotNumber, Fixed("错误: 线性化%d点, 原始采集值不是有效数字!")},
        {Message::CalibrationNotNumber, Fixed("错误: 线性化%d点, 标定值不是有效数字!")},
        {Message::CalibrationOrder, Fixed("错误: 标定值升降序错误!")},
        {Message::CollectedOrder, Fixed("错误: 原始采集值升降序错误!")},
        {Message::Overwrite,
         Fixed("   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续", "提示",
               kYesNoExclamation)},
        {Message::WriteFailed, Fixed("错误: 线性化数据写入失败!")},
        {Message::CollectNeedsCalibration, Fixed("错误: 请输入压力\"标定值\"!")},
        {Message::SaveFailed, Fixed("错误: 标定值文件保存失败!")},
    };
}

// A save of the first version without a point count.
constexpr const char* kPage08SaveWithoutCount = "错误: 请先选择线性化校准点数!";

}  // namespace

const Variant& LineTrimPage01() {
    static const Variant v = [] {
        Variant x;
        x.pageId = "LineTrimPage01";
        x.dialog = Page01Template();
        x.collectDialog = CollectTemplate(false);
        x.texts = {
            {kOperationsGroup, "setting", true},       {kPointCountLabel, "trim_pts", true},
            {kUnitLabel, "pv_unit", true},             {kLowerRangeLabel, "pv_lrv", true},
            {kUpperRangeLabel, "pv_urv", true},        {kRangeCheck, "trim_rage_to_pv_rage"},
            {kEqualDistributeButton, "equal_distribute"}, {kHint, "note_shortcut"},
            {kLoadButton, "read_cali_val"},            {kSaveButton, "save_cali_val"},
            {kExtensionGroup, "ext_trim_data"},        {kExtendPositiveButton, "ext_positive_press"},
            {kExtendMirroredButton, "ext_pos_neg_press"}, {kCalibrationInfoGroup, "cali_info", true},
            {kCalibratedLabel, "cali_stat", true},     {kStoredCountLabel, "trim_pts", true},
            {kCollectedGroup, "collected_data"},       {kCalibrationGroup, "cali_val"},
            {kCollectGroup, "collect", true},          {kReadButton, "read"},
            {kWriteButton, "write"},                   {kEnterFailedNote, "enter_failed"},
            {kReEnterButton, "resend"},
        };
        for (int r = 0; r < kRows; ++r) x.texts.push_back({Row(r).collect, "collect"});
        x.rangeUnits = page::CodeTextTable(kPressureUnits);
        x.messages = Page01Messages();
        return x;
    }();
    return v;
}

const Variant& LineTrimPage08() {
    static const Variant v = [] {
        Variant x;
        x.pageId = "LineTrimPage08";
        x.dialog = Page08Template();
        x.collectDialog = CollectTemplate(true);
        x.rangeUnits = page::CodeTextTable(kDensityUnits);
        x.builtInTexts = true;
        x.handshake = false;
        x.enterProgress = 4;
        x.enterReadsSensorValue = false;
        x.readsUnitRecord = false;
        x.convertsCalibration = false;
        x.rangeCheck = false;
        x.extension = false;
        x.readProgressFromTable = true;
        x.messages = Page08Messages();
        x.messages[Message::SaveWithoutCount] = Fixed(kPage08SaveWithoutCount);
        x.calibratedText = "是";
        x.notCalibratedText = "否";
        return x;
    }();
    return v;
}

}  // namespace linetrim
