// The user trim variants as data: template 17000 in each variant's form,
// the collection dialog's template 17001, the texts, unit tables and
// messages.
#include "trimkit/pressure_units.h"
#include "usertrim/usertrim.h"

#include <string>

namespace usertrim {

namespace {

using page::CodeText;

// The pressure units, and the 15-point page's with degF before Special.
using trimkit::kPressureUnits;
constexpr const auto& kUserTrimUnits = trimkit::kPressureUnitsWithDegF;
// Codes 105 and 106 share one text, so a text from this table cannot be turned back into a code
// without ambiguity.
constexpr CodeText kDensityUnits[] = {{38, "Hz"},         {55, "cP"},          {91, "g/cm3"}, {92, "kg/m3"},
                                      {101, "oBrix"},     {102, "degBaum hv"}, {103, "degBaum lt"},
                                      {105, "%"},         {106, "%"},          {108, "Proof"}};

// The five-point pages' own factors: rounded, the custom unit by its
// factor times 4.02184667111751, no length divisor.
constexpr page::PressureFactorBuild kFivePointBuild{page::PressureFactorTable::Rounded,
                                                    page::CustomUnitRule::TimesPrecise, page::LengthDivisorRule::None};

constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
// The same number means different controls on different forms: 17074 is the top line on the
// five-point pages but the hint on the 15- and 11-point ones. Go through the Shape fields or
// Variant::topLine instead of a bare id.
constexpr int kSeparatorLong = 17075;   // the anchor of the 15- and 11-point pages
constexpr int kSeparatorShort = 17074;  // ... and of the five-point pages

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_TABSTOP) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}

// The shape of one variant's template.
struct Shape {
    // k15, k11 and k5 fill these fields by position, and most are plain ints, so a field inserted
    // in the middle would shift the later numbers without a compile error. New fields belong at
    // the end with a default.
    int rows;
    int cx, cy;
    int rowTop, rowStep;
    int collectedX, calibrationX, collectX;
    int topLine, secondLine, hint;   // the two separators and the hint trade ids between the forms
    int note, reEnter;
    const char* loadText;
    const char* saveText;
    const char* spreadText;
    // Defaults for the pressure pages; the three shape constants leave them alone and Density
    // replaces them.
    const char* unitLabel = "量程单位:";
    const char* lowerLabel = "量程下限:";
    const char* upperLabel = "量程上限:";
    const char* collectedCaption = "采集值 ():";
    const char* calibrationCaption = "标定值 ():";
};

DialogTemplate PageTemplate(const Shape& s) {
    // Static, so that the c_str() pointers handed to Button below stay valid after this function
    // returns. Built once for kMostRows, which therefore has to cover the rows of each shape.
    static const std::array<std::string, kMostRows> kCollectTexts = [] {
        std::array<std::string, kMostRows> t;
        for (int r = 0; r < kMostRows; ++r) t[static_cast<std::size_t>(r)] = "采集" + std::to_string(r + 1);
        return t;
    }();
    // The last row's top plus 24 for its height and a margin. For k15 that is 58 + 18 * 14 + 24 =
    // 334, for k5 89 + 39 * 4 + 24 = 269.
    const int columnsBottom = s.rowTop + s.rowStep * (s.rows - 1) + 24;
    std::vector<ControlTemplate> c = {
        Label(kTitle, 20, 10, 200, 12, "用户校准"),
        Label(s.topLine, 20, 26, s.cx - 40, 1, "", SS_ETCHEDHORZ),
        // The left column's boxes end before the value columns' boxes
        // begin, on every shape.
        Group(kSettingGroup, 12, 38, 126, 196, "设置校准参数:"),
        Label(kPointCountLabel, 18, 56, 52, 12, "校准点数:"),
        {kPointCountCombo, ControlKind::ComboBox, 74, 54, 58, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 18, 78, 52, 12, s.unitLabel),
        Edit(kUnitEdit, 74, 76, 58, 14, kReadOnly),
        Label(kLowerRangeLabel, 18, 100, 52, 12, s.lowerLabel),
        Edit(kLowerRangeEdit, 74, 98, 58, 14),
        Label(kUpperRangeLabel, 18, 122, 52, 12, s.upperLabel),
        Edit(kUpperRangeEdit, 74, 120, 58, 14),
        Button(kEqualDistributeButton, 26, 142, 100, 18, s.spreadText),
        Label(s.secondLine, 18, 166, 116, 1, "", SS_ETCHEDHORZ),
        // Two lines between the rule and the buttons.
        Label(s.hint, 22, 168, 108, 23, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 26, 192, 100, 16, s.loadText),
        Button(kSaveButton, 26, 212, 100, 16, s.saveText),
        Group(kCalibrationInfoGroup, 12, 240, 126, 56, "校准信息:"),
        Label(kCalibratedLabel, 18, 256, 52, 12, "是否校准:"),
        Edit(kCalibratedEdit, 74, 254, 60, 14, kReadOnly),
        Label(kStoredCountLabel, 18, 276, 52, 12, "校准点数:"),
        Edit(kStoredCountEdit, 74, 274, 60, 14, kReadOnly),
        // The two value columns as wide as the room up to the next one: the
        // captions carry the unit ("Calibration value (kPa):").
        Group(kCollectedGroup, s.collectedX - 8, 38, s.calibrationX - s.collectedX - 4, columnsBottom - 38,
              s.collectedCaption),
        Group(kCalibrationGroup, s.calibrationX - 8, 38, s.collectX - s.calibrationX - 4, columnsBottom - 38,
              s.calibrationCaption),
        Group(kCollectGroup, s.collectX - 8, 38, 80, columnsBottom - 38, "采集操作:"),
    };
    for (int r = 0; r < s.rows; ++r) {
        const RowIds ids = Row(r);
        const int y = s.rowTop + s.rowStep * r;
        // Row controls start disabled and wait for a RowView to enable them, since before a read
        // there is no value to edit.
        c.push_back(Edit(ids.collected, s.collectedX, y, 71, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED));
        c.push_back(Edit(ids.calibration, s.calibrationX, y, 71, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED));
        c.push_back(Button(ids.collect, s.collectX, y, 63, 14, kCollectTexts[static_cast<std::size_t>(r)].c_str(),
                           WS_TABSTOP | WS_DISABLED));
    }
    // Keeps the buttons below both sides. The 15 rows end at 334, giving 344; the five rows end at
    // 269, where 279 would run into the calibration info box that ends at 296, so 304 is used.
    const int buttons = std::max(columnsBottom + 10, 304);
    c.push_back(Button(kReadButton, s.collectedX, buttons, 63, 18, "读取"));
    c.push_back(Button(kWriteButton, s.calibrationX, buttons, 63, 18, "写入"));
    c.push_back(Button(kCancelTrimButton, s.collectX, buttons, 70, 18, "取消用户校准"));
    // This note and the button after it lie over the settings box, hence hidden at first. They
    // belong to the case where EnterRead fails and leaves showPage false.
    c.push_back(Label(s.note, 20, 60, 340, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.",
                      CTL_HIDDEN));
    c.push_back(Button(s.reEnter, 20, 100, 73, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN));
    DialogTemplate t;
    t.id = 17000;
    t.cx = s.cx;
    t.cy = s.cy;
    t.style = WS_CHILD;
    t.controls = std::move(c);
    return t;
}

// Rows 18 apart fit 15 points. The ids after the three column positions are top line, second line,
// hint, note and re-enter button.
const Shape k15{15, 452, 398, 58, 18, 153, 254, 353, kSeparatorLong, 17073, 17074, 3016, 3015,
                "读取标定值", "保存标定值", "平均分配标定值"};
const Shape k11{11, 446, 374, 58, 22, 147, 252, 348, kSeparatorLong, 17073, 17074, 15028, 15027,
                "读取标定压力值", "保存标定压力值", "平均分配压力值"};
// Compared with the other two shapes, the top line, second line and hint swap ids here: 17074,
// 17075 and 17073 instead of 17075, 17073 and 17074.
const Shape k5{5, 450, 374, 89, 39, 156, 260, 356, kSeparatorShort, 17075, 17073, 4009, 4008,
               "读取标定压力值", "保存标定压力值", "平均分配压力值"};
Shape Density() {
    // Starts as a copy of k5 and changes texts only, so a change to the five-point positions or
    // ids reaches the density page as well.
    Shape s = k5;
    s.loadText = "读取标定值";
    s.saveText = "保存标定值";
    s.spreadText = "平均分配标定值";
    s.unitLabel = "标定值单位:";
    s.lowerLabel = "标定值下限:";
    s.upperLabel = "标定值上限:";
    s.collectedCaption = "采集值(g/cm3):";
    s.calibrationCaption = "标定值(g/cm3):";
    return s;
}

// Pairs control ids with language keys. The hint, note and re-enter ids come from the shape
// because they differ between forms; a fixed id would put the text on the wrong control.
std::vector<ControlText> Texts(const Shape& s, bool unitCaptions) {
    std::vector<ControlText> t = {
        {kSettingGroup, "setting", true},           {kPointCountLabel, "trim_pts", true},
        {kEqualDistributeButton, "equal_distribute"}, {s.hint, "note_shortcut"},
        {kLoadButton, "read_cali_val"},             {kSaveButton, "save_cali_val"},
        {kCalibrationInfoGroup, "cali_info", true}, {kCalibratedLabel, "cali_stat", true},
        {kStoredCountLabel, "trim_pts", true},      {kCollectGroup, "collect", true},
        {kReadButton, "read"},                      {kWriteButton, "write"},
        {kCancelTrimButton, "cancel_user_trim"},    {s.note, "enter_failed"},
        {s.reEnter, "resend"},
    };
    // Left out for a page whose template carries its own wording, so these five controls get no
    // entry that would replace it.
    if (unitCaptions) {
        t.push_back({kUnitLabel, "pv_unit", true});
        t.push_back({kLowerRangeLabel, "pv_lrv", true});
        t.push_back({kUpperRangeLabel, "pv_urv", true});
        t.push_back({kCollectedGroup, "collection_val"});
        t.push_back({kCalibrationGroup, "cali_val"});
    }
    // One entry for each row the shape has; naming a row beyond s.rows would refer to a button the
    // template does not contain.
    for (int r = 0; r < s.rows; ++r) t.push_back({Row(r).collect, "collect"});
    return t;
}

// The common starting point: fields not set here keep the defaults of Variant, and each page then
// overrides what differs. The ids copied from the shape must match the template built from that
// same shape.
Variant Base(const char* pageId, const Shape& s) {
    Variant v;
    v.pageId = pageId;
    v.rows = s.rows;
    v.dialog = PageTemplate(s);
    v.collectDialog = CollectTemplate(false, 97);
    v.topLine = s.topLine;
    v.enterFailedNote = s.note;
    v.reEnterButton = s.reEnter;
    v.texts = Texts(s, true);
    v.rangeUnits = page::CodeTextTable(kPressureUnits);
    return v;
}

// What the five-point pages share.
Variant FivePoint(const char* pageId, const Shape& s = k5) {
    // Base runs first, so the assignments below win; a page function may in turn override these.
    Variant v = Base(pageId, s);
    v.collectDialog = CollectTemplate(false, 100);
    v.unitBuild = kFivePointBuild;
    v.unitRecord = UnitRecord::Bare;
    v.unitRecordLayout = page::CustomUnitFamily::FiveCharWithCode;
    // Makes ReadTable ask for the unit record after the flags instead of before them.
    v.unitRecordBeforeFlags = false;
    // With a unit record, ReadTable takes nine steps for five points: flags, record, count,
    // command 15 and the five points.
    v.readProgress = 9;
    // WriteTable then leaves out command 239 and sizes its progress for one step less: 5 + 9 = 14
    // for a full table.
    v.writeReadsUnitRecord = false;
    // After a successful write the page shows WriteTable's built-in text instead of the one looked
    // up by language key.
    v.writeSaysCalibratedByKey = false;
    v.cancelSaysNotCalibrated = true;
    v.saveChecksCountFirst = false;
    v.collectPaceMs = 0;
    return v;
}

}  // namespace

const MessageText* MessageOf(Message m) {
    // The Win32 message box bits for Yes/No buttons and the exclamation icon, together 0x34.
    // Entries without flags keep the defaults of MessageText.
    constexpr unsigned kYesNoExclamation = 0x04 | 0x30;
    static const std::map<Message, MessageText> messages{
        {Message::SendFailed, {"send_failed"}},
        {Message::SelectPointCount, {"err_sel_trim_pts"}},
        {Message::ReadUnitFailed, {"err_read_pv_unit_failed"}},
        {Message::SpecialUnit, {"err_trim_unit_not_be_spcl"}},
        {Message::CollectedEmpty, {"err_coll_val_empty"}},
        {Message::CalibrationEmpty, {"err_trim_val_empty"}},
        {Message::UnitFactor, {"err_trim_unit_factor"}},
        {Message::CalibrationOrder, {"err_trim_value_sort"}},
        {Message::CollectedOrder, {"err_col_value_sort"}},
        {Message::Overwrite, {"note_trim_data_overwrite", "note", kYesNoExclamation}},
        {Message::CancelQuestion, {"note_cancel_user_trim", "note", kYesNoExclamation}},
        {Message::CollectNeedsCalibration, {"err_input_trim_dat"}},
    };
    const auto it = messages.find(m);
    // The map is static, so the returned pointer stays valid; a message with no entry gives
    // nullptr, which the caller must handle.
    return it == messages.end() ? nullptr : &it->second;
}

const Variant& UserTrimPage01() {
    // Built on the first call and shared from then on. The page functions below work the same way,
    // so the references they return can be kept.
    static const Variant v = [] {
        Variant x = Base("UserTrimPage01", k15);
        x.rangeUnits = page::CodeTextTable(kUserTrimUnits);
        return x;
    }();
    return v;
}

const Variant& UserTrimPage03() {
    static const Variant v = [] {
        Variant x = Base("UserTrimPage03", k11);
        x.collectDialog = CollectTemplate(false, 85);
        x.enterProgress = 5;
        // EnterRead then does not ask for the point count. Until something else reads it,
        // PageDataView treats it as unknown and selects no count in the combo.
        x.enterReadsCount = false;
        x.saveChecksCountFirst = false;
        x.collectPaceMs = 0;
        return x;
    }();
    return v;
}

const Variant& UserTrimPage04() {
    static const Variant v = FivePoint("UserTrimPage04");
    return v;
}

const Variant& UserTrimPage05() {
    static const Variant v = [] {
        Variant x = FivePoint("UserTrimPage05");
        // The one difference from page 04: the requests are the same, but the unit record is laid
        // out differently.
        x.unitRecordLayout = page::CustomUnitFamily::FiveCharThreeValues;
        return x;
    }();
    return v;
}

const Variant& UserTrimPage06() {
    static const Variant v = [] {
        Variant x = FivePoint("UserTrimPage06");
        // Values go through page::ConvertPressure and its inverse, so ScaleOf builds no factor and
        // the unitBuild set by FivePoint has no effect in it.
        x.conversion = Conversion::FixedPressure;
        // Drops command 239 from both EnterRead and ReadTable.
        x.unitRecord = UnitRecord::None;
        x.unitRecordLayout = page::CustomUnitFamily::None;
        x.enterProgress = 5;
        return x;
    }();
    return v;
}

const Variant& UserTrimPage07() {
    static const Variant v = [] {
        // One shape object serves both the template and the texts, so their ids agree.
        const Shape shape = Density();
        Variant x = FivePoint("UserTrimPage07", shape);
        // Replaces the list made by Base, whose pressure keys would otherwise be assigned to the
        // labels that Density words itself.
        x.texts = Texts(shape, false);
        x.collectDialog = CollectTemplate(true, 100, "g/cm3");
        x.rangeUnits = page::CodeTextTable(kDensityUnits);
        // Numbers are shown and sent as they are: a typed 0.85 reaches the table write as 0.85,
        // with only the narrowing to float.
        x.conversion = Conversion::None;
        x.unitRecord = UnitRecord::None;
        x.unitRecordLayout = page::CustomUnitFamily::None;
        // EnterRead skips the authenticity exchange and starts with the reads.
        x.handshake = false;
        // UnitEditText returns this before it looks at rangeUnits, so the unit field shows it
        // whatever code the instrument reports.
        x.fixedUnitText = "g/cm3";
        // Set both captions or neither: PageDataView tests the collected one and then uses both.
        x.fixedCollectedCaption = "采集值(g/cm3):";
        x.fixedCalibrationCaption = "标定值(g/cm3):";
        x.largeRowFont = true;
        return x;
    }();
    return v;
}

}  // namespace usertrim
