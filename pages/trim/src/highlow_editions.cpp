// The high/low trim editions as data: template 26000 in each edition's
// shape, the texts, the unit tables and what each edition does differently.
#include "trim/highlow.h"

#include <algorithm>
#include <iterator>

namespace trim {

// The editions' building blocks: unit tables, control helpers, templates.
namespace highlow_layout {

using page::CodeText;

// UnitText turns the range unit's code into a label through this table, so code 12 shows as "kPa".
// A code with no entry is shown in hex instead.
constexpr CodeText kUnits28[] = {
    {1, "inH20"},    {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},  {5, "mmHg"},   {6, "psi"},    {7, "bar"},
    {8, "mbar"},     {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},    {12, "kPa"},   {13, "torr"},  {14, "atm"},
    {237, "MPa"},    {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},      {45, "m"},      {44, "feet"},   {47, "inch"},  {32, "degC"},  {33, "degF"},  {253, "Special"},
};

// The same pairs as the table of 28 without codes 242, 44 and 47. On a page that uses this table,
// a range unit of 242 is labelled 0xF2.
constexpr CodeText kUnits25[] = {
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},    {4, "mmH20"}, {5, "mmHg"}, {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"},  {11, "Pa"},   {12, "kPa"}, {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"},  {48, "cm"},
    {45, "m"},      {32, "degC"},   {33, "degF"},    {253, "Special"},
};

constexpr CodeText kUnits6[] = {{49, "mm"}, {48, "cm"}, {45, "m"}, {44, "ft"}, {47, "inch"}, {253, "Special"}};

constexpr CodeText kUnits9[] = {{55, "cP"},         {91, "g/cm3"},       {92, "kg/m3"}, {101, "oBrix"},
                                {102, "degBaum hv"}, {103, "degBaum lt"}, {105, "%"},    {106, "%"},
                                {108, "Proof"}};

constexpr DWORD kHLine = SS_ETCHEDHORZ;
constexpr DWORD kVLine = SS_ETCHEDVERT;
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

const char* const kEnterFailedText = "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.";

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Static, x, y, cx, cy, 0, text};
}
// The longer side picks the etched style: 433 by 1 gives a horizontal line, 1 by 138 a vertical
// one. Equal sides would give a vertical one.
ControlTemplate Line(int id, int x, int y, int cx, int cy) {
    return {id, ControlKind::Static, x, y, cx, cy, cx > cy ? kHLine : kVLine, ""};
}
// The style argument replaces the default and is not added to it. Fields made with kReadOnly
// therefore lose WS_TABSTOP, and the Tab key passes over them.
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_TABSTOP) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, WS_TABSTOP, text};
}
ControlTemplate Check(int id, int x, int y, const char* text) {
    return {id, ControlKind::Button, x, y, 92, 10, kCheck, text};
}
// The note and the retry button start hidden and are appended to each template, which passes the
// heights that suit its own bottom edge. Their ids also go to CTrimPageDlg in the dialog's
// constructor, so a template without them would leave the base class with ids that have no
// control.
std::vector<ControlTemplate> EnterFailure(int noteY, int buttonY) {
    return {{kEnterFailedNote, ControlKind::Static, 0, noteY, 342, 18, CTL_HIDDEN, kEnterFailedText},
            {kReEnterButton, ControlKind::Button, 378, buttonY, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"}};
}

DialogTemplate Template(int cx, int cy, std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.id = 26000;
    t.cx = cx;
    t.cy = cy;
    t.style = WS_CHILD;
    t.controls = std::move(controls);
    return t;
}

// The full page: lower and upper trim, trim data, zero trim, PV offset,
// trim state and cancel.
DialogTemplate FullTemplate(const char* unit, int titleWidth) {
    // The unit argument is only the first text of the unit labels; RefreshTrimDisplay later puts
    // the unit read from the instrument on those listed in kUnitLabels. The trim data fields are
    // read-only here because the page fills them from the instrument and takes no input from them.
    std::vector<ControlTemplate> c = {
        Label(kTitle, 32, 9, titleWidth, 13, "压力微调"),
        Line(kTopLine, 31, 27, 433, 1),
        Label(26026, 32, 35, 100, 11, "上下限校准:"),
        Label(26027, 6, 55, 82, 14, "下限标准值:"),
        Edit(kLowerValueEdit, 92, 55, 76, 14),
        Label(26019, 178, 55, 40, 14, unit),
        Button(kLowerTrimButton, 94, 80, 62, 18, "下限校准"),
        Line(26053, 50, 109, 158, 1),
        Label(26028, 6, 126, 82, 14, "上限标准值:"),
        Edit(kUpperValueEdit, 93, 126, 76, 14),
        Label(26020, 178, 126, 40, 14, unit),
        Button(kUpperTrimButton, 94, 151, 62, 18, "上限校准"),
        Line(26049, 233, 35, 1, 138),
        Label(26038, 246, 35, 90, 11, "校准数据:"),
        Label(26033, 295, 53, 57, 13, "下限校准"),
        Label(26034, 392, 53, 57, 13, "上限校准"),
        Label(26035, 245, 75, 45, 14, "状态:"),
        Edit(kLowerStateEdit, 295, 75, 57, 14, kReadOnly),
        Edit(kUpperStateEdit, 392, 75, 57, 14, kReadOnly),
        Label(26037, 245, 99, 45, 14, "原始值:"),
        Edit(kLowerRawShown, 295, 99, 57, 14, kReadOnly),
        Label(26022, 355, 99, 34, 14, unit),
        Edit(kUpperRawShown, 392, 99, 57, 14, kReadOnly),
        Label(26024, 452, 99, 34, 14, unit),
        Label(26036, 239, 123, 51, 14, "标定值:"),
        Edit(kLowerStdShown, 295, 123, 57, 14, kReadOnly),
        Label(26021, 355, 123, 34, 14, unit),
        Edit(kUpperStdShown, 392, 123, 57, 14, kReadOnly),
        Label(26023, 452, 123, 34, 14, unit),
        Button(kReadTrimButton, 339, 151, 62, 18, "读取"),
        Line(26054, 31, 175, 433, 1),
        Label(26029, 32, 185, 70, 11, "零点校准:"),
        Button(kZeroTrimButton, 202, 190, 62, 20, "主变量调零"),
        Line(26055, 31, 216, 433, 1),
        Label(26030, 32, 224, 70, 12, "任意点迁移:"),
        Label(26031, 124, 236, 76, 14, "校准值:"),
        Edit(kOffsetTargetEdit, 205, 236, 62, 14),
        Label(kOffsetUnit, 279, 236, 60, 14, unit),
        Label(26032, 124, 260, 76, 14, "迁移值:"),
        Edit(kOffsetShown, 205, 260, 62, 14, kReadOnly),
        Label(kOffsetValueUnit, 279, 260, 60, 14, unit),
        Button(kReadOffsetButton, 152, 279, 62, 18, "读取"),
        Button(kWriteOffsetButton, 258, 279, 62, 18, "写入"),
        Line(26056, 31, 304, 433, 1),
        Label(26039, 32, 312, 58, 12, "取消校准:"),
        Label(26046, 102, 326, 70, 14, "下限校准:"),
        Label(kLowerState, 177, 326, 52, 14, "未校准"),
        Check(kCancelLowerCheck, 252, 328, "取消下限校准"),
        Label(26047, 102, 351, 70, 14, "上限校准:"),
        Label(kUpperState, 177, 351, 52, 14, "未校准"),
        Check(kCancelUpperCheck, 252, 353, "取消上限校准"),
        Label(26048, 102, 376, 70, 14, "零点校准:"),
        Label(kZeroState, 177, 376, 52, 14, "未校准"),
        Check(kCancelZeroCheck, 252, 378, "取消零点校准"),
        Line(26057, 240, 322, 1, 68),
        Button(kReadStateButton, 151, 405, 62, 18, "读取"),
        Button(kCancelButton, 257, 405, 62, 18, "取消校准"),
        Line(26058, 31, 430, 433, 1),
    };
    for (ControlTemplate& t : EnterFailure(444, 438)) c.push_back(t);
    return Template(494, 464, std::move(c));
}

// The wider shape of the second and third editions: the positions that move.
struct Moved {
    int id;
    // A negative coordinate keeps the old one, so {26026, -1, -1, 76, 11} leaves the label at 32,
    // 35 and only narrows it from 100 to 76.
    int x, y;
    int cx = 0, cy = 0;   // 0: keeps its size
};

// Edits the template in place, in list order. Each entry applies to the first control with its id,
// so ids must be unique among the controls that are to be moved.
void Move(DialogTemplate& t, const std::vector<Moved>& moves) {
    for (const Moved& m : moves) {
        const auto it = std::find_if(t.controls.begin(), t.controls.end(),
                                     [&m](const ControlTemplate& c) { return c.id == m.id; });
        // An id that the template lacks is skipped without notice, so a mistyped id in a move list
        // shows up only as a control that stays where it was.
        if (it == t.controls.end()) continue;
        if (m.x >= 0) it->x = m.x;
        if (m.y >= 0) it->y = m.y;
        if (m.cx > 0) it->cx = m.cx;
        if (m.cy > 0) it->cy = m.cy;
    }
}

// Starts from the full template and shifts controls by id, so a new control in FullTemplate
// appears in the wide shape too, at its unshifted place until it gets an entry here.
DialogTemplate WideTemplate(bool bottomLineHasId) {
    DialogTemplate t = FullTemplate("kPa", 130);
    t.cx = 512;
    // Coordinates are absolute, not offsets: 26027 goes from x 6, width 82 to x 12, width 74, so
    // its right edge moves from 88 to 86. Entries without a size keep the one FullTemplate gave.
    Move(t, {{26027, 12, 55, 74, 14},  {26028, 6, 126, 80, 14},  {26026, -1, -1, 76, 11}, {26033, 292, 53},
             {26034, 391, 53},         {26035, 241, 75, 47, 14}, {26037, 241, 99, 47, 14}, {26036, 237, 123},
             {26009, 292, 75, 59, 14}, {26015, 391, 75, 59, 14}, {26007, 292, 99, 59, 14}, {26005, 391, 99, 59, 14},
             {26006, 292, 123, 59, 14}, {26004, 391, 123, 59, 14}, {26022, 355, 99},        {26021, 355, 123},
             {26024, 454, 99},         {26023, 454, 123},        {26014, 335, 151},        {26049, 233, 35},
             {26029, -1, -1, 70, 11},  {26010, 203, 190},        {26030, -1, -1, 82, 12},  {26031, 114, 236, 82, 14},
             {26011, 207, 236},        {26003, 281, 236},        {26032, 114, 260, 82, 14}, {26018, 207, 260},
             {26016, 281, 260},        {26008, 154, 279},        {26017, 260, 279},        {26038, 254, 35},
             {26039, -1, -1, 64, 12},  {26040, 254, 324},        {26041, 254, 349},        {26042, 254, 374},
             {26045, 153, 405},        {26044, 259, 405},        {26057, 236, 318},        {26046, 102, 322, 74, 14},
             {26047, 102, 347, 74, 14}, {26048, 102, 372, 74, 14}, {26050, 181, 322},       {26051, 181, 347},
             {26052, 181, 372}});
    // Page 02 passes false and its bottom line loses the id 26058; page 03 passes true and keeps
    // it. -1 is the usual id for static controls that nothing looks up.
    if (!bottomLineHasId)
        for (ControlTemplate& c : t.controls)
            if (c.id == 26058) c.id = -1;   // a line the page never addresses
    return t;
}

DialogTemplate ConcentrationTemplate() {
    // The four trim point fields take Edit's default style, because WriteTrimData sends what the
    // user types in them. The offset field stays read-only. There is no zero trim button and no
    // state row, and the third cancel box stands for the offset, which CancelTrims resets to 0.
    std::vector<ControlTemplate> c = {
        Label(kTitle, 32, 9, 130, 13, "浓度微调"),
        Line(kTopLine, 31, 27, 433, 1),
        Label(26026, 32, 35, 100, 11, "上下限校准:"),
        // The standard-value labels reach down to the buttons' line: room
        // for a second line of a longer (English) label.
        Label(26027, 24, 63, 62, 22, "下限标准值:"),
        Edit(kLowerValueEdit, 92, 63, 76, 14),
        Label(26019, 178, 63, 56, 14, "%"),
        Button(kLowerTrimButton, 94, 86, 62, 18, "下限校准"),
        Line(26053, 50, 115, 158, 1),
        Label(26028, 24, 128, 62, 22, "上限标准值:"),
        Edit(kUpperValueEdit, 93, 128, 76, 14),
        Label(26020, 178, 128, 56, 14, "%"),
        Button(kUpperTrimButton, 94, 151, 62, 18, "上限校准"),
        Line(26049, 235, 35, 1, 138),
        Label(26038, 246, 35, 90, 11, "校准数据:"),
        Label(26033, 295, 62, 57, 13, "下限校准"),
        Label(26034, 406, 62, 57, 13, "上限校准"),
        Label(26037, 245, 86, 45, 14, "原始值:"),
        Edit(kLowerRawShown, 295, 86, 57, 14),
        Label(26022, 355, 86, 47, 14, "%"),
        Edit(kUpperRawShown, 406, 86, 57, 14),
        Label(26024, 470, 86, 52, 14, "%"),
        Label(26036, 239, 119, 51, 14, "标定值:"),
        Edit(kLowerStdShown, 295, 119, 57, 14),
        Label(26021, 355, 119, 47, 14, "%"),
        Edit(kUpperStdShown, 406, 119, 57, 14),
        Label(26023, 470, 119, 53, 14, "%"),
        Button(kReadTrimButton, 296, 151, 62, 18, "读取"),
        Button(kWritePointsButton, 389, 151, 62, 18, "写入"),
        Line(26054, 31, 175, 433, 1),
        Label(26030, 32, 185, 70, 12, "任意点迁移:"),
        Label(26031, 124, 191, 70, 14, "校准值:"),
        Edit(kOffsetTargetEdit, 205, 191, 62, 14),
        Label(kOffsetUnit, 279, 191, 75, 14, "%"),
        Label(26032, 124, 215, 70, 14, "迁移值:"),
        Edit(kOffsetShown, 205, 215, 62, 14, kReadOnly),
        Label(kOffsetValueUnit, 279, 215, 75, 14, "%"),
        Button(kReadOffsetButton, 152, 234, 62, 18, "读取"),
        Button(kWriteOffsetButton, 258, 234, 62, 18, "写入"),
        Line(26056, 31, 259, 433, 1),
        Label(26039, 32, 270, 58, 12, "取消校准:"),
        Check(kCancelLowerCheck, 198, 275, "取消下限校准"),
        Check(kCancelUpperCheck, 198, 300, "取消上限校准"),
        Check(kCancelZeroCheck, 198, 325, "取消任意点迁移"),
        Button(kCancelButton, 205, 348, 62, 18, "取消校准"),
        Line(26058, 24, 373, 433, 1),
    };
    for (ControlTemplate& t : EnterFailure(389, 383)) c.push_back(t);
    return Template(530, 422, std::move(c));
}

DialogTemplate ZeroTemplate() {
    // Holds no edit field, so Inputs delivers just the tick of the one cancel box. The state label
    // starts as not trimmed until a task sets it from the flags.
    std::vector<ControlTemplate> c = {
        Label(kTitle, 32, 9, 130, 13, "零点微调"),
        Line(kTopLine, 31, 27, 433, 1),
        Label(26029, 32, 40, 70, 11, "零点校准:"),
        Button(kZeroTrimButton, 202, 45, 62, 20, "主变量调零"),
        Line(26055, 31, 75, 433, 1),
        Label(26039, 32, 85, 58, 12, "取消校准:"),
        Label(26048, 102, 105, 70, 14, "零点校准:"),
        Label(kZeroState, 177, 105, 52, 14, "未校准"),
        Line(26057, 240, 100, 1, 24),
        Check(kCancelZeroCheck, 252, 107, "取消零点校准"),
        Button(kReadStateButton, 151, 135, 62, 18, "读取"),
        Button(kCancelButton, 257, 135, 62, 18, "取消校准"),
        Line(26058, 31, 162, 433, 1),
    };
    for (ControlTemplate& t : EnterFailure(190, 184)) c.push_back(t);
    return Template(494, 236, std::move(c));
}

// The dictionary texts of the full page.
std::vector<ControlText> FullTexts(bool dictionaryReEnter) {
    // Each entry is a control id, a dictionary key and, where true, the request for a colon. Keys
    // repeat where captions agree, as "read" does for 26008, 26014 and 26045.
    std::vector<ControlText> t = {
        {26026, "hig_low_trim", true},     {26027, "lower_trimed_val", true}, {26028, "upper_trimed_val", true},
        {26033, "lower_trim"},             {26034, "upper_trim"},             {26035, "state", true},
        {26037, "lu_snsr_val", true},      {26036, "trimed_val", true},       {26038, "trimed_inforamtion", true},
        {26029, "zero_trim", true},        {26030, "pv_offset", true},        {26031, "trimed_value", true},
        {26032, "offset_val", true},       {26039, "cancel_trim", true},      {26046, "lower_trim_stat", true},
        {26047, "upper_trim_stat", true},  {26048, "zero_trim_stat", true},   {26002, "lower_trim"},
        {26013, "upper_trim"},             {26010, "zero_trim"},              {26008, "read"},
        {26017, "write"},                  {26014, "read"},                   {26045, "read"},
        {26044, "cancel_trim"},            {26050, "not_trimed"},             {26051, "not_trimed"},
        {26052, "not_trimed"},             {26040, "cancel_lower_trim"},      {26041, "cancel_upper_trim"},
        {26042, "cancel_zero_trim"},
    };
    // Without these two entries the note and the retry button keep the wording built into the
    // template. Page 02 is the one that asks for that.
    if (dictionaryReEnter) {
        t.push_back({kEnterFailedNote, "enter_failed"});
        t.push_back({kReEnterButton, "resend"});
    }
    return t;
}

// RefreshTrimDisplay enables these only while QueryWriteProtect answers 0. The ids whose text is
// "read", 26008, 26014 and 26045, stay out, so write protection does not disable them.
constexpr int kFullWriteControls[] = {26001, 26002, 26012, 26013, 26010, 26011, 26017, 26044};

// The common start of pages 01 to 04, which then overwrite what differs. Members left alone here
// keep the defaults of Edition, so a changed default or a changed line here reaches each page that
// does not override it.
Edition FullEdition(const char* pageId) {
    Edition e;
    e.pageId = pageId;
    e.shape = PageShape::HighLow;
    e.dialog = FullTemplate("kPa", 130);
    e.texts = FullTexts(true);
    e.writeControls.assign(std::begin(kFullWriteControls), std::end(kFullWriteControls));
    e.units = kUnits28;
    e.decoders = HighLowDecoders(true);
    e.shared.cmd253 = true;
    return e;
}

}  // namespace highlow_layout

page::CodeTextTable PressureUnits28() { return highlow_layout::kUnits28; }
page::CodeTextTable PressureUnits25() { return highlow_layout::kUnits25; }
page::CodeTextTable LengthUnits6() { return highlow_layout::kUnits6; }
page::CodeTextTable ConcentrationUnits9() { return highlow_layout::kUnits9; }

const Edition& HighLowTrimPage01() {
    using namespace highlow_layout;
    // Built once on the first call and then shared; the language guarantees a single
    // initialisation even when threads race for it. The returned reference stays valid until the
    // program ends.
    static const Edition e = [] {
        Edition e = FullEdition("HighLowTrimPage01");
        // Selects PressureFactorForm::CurrentDensity in both ShownValue and BaseValue.
        e.display = Display::PressureWithDivisor;
        e.shared.cmd238And239 = page::CustomUnitFamily::SixCharText;
        // Puts the unit record read, with the guard prefix, between the range read and the trim
        // flags in EnterSteps.
        e.unitRecord = UnitRecordRead::GuardedAfterRange;
        return e;
    }();
    return e;
}

const Edition& HighLowTrimPage02() {
    using namespace highlow_layout;
    static const Edition e = [] {
        Edition e = FullEdition("HighLowTrimPage02");
        e.dialog = WideTemplate(false);
        e.texts = FullTexts(false);
        e.units = kUnits25;
        // Makes ShownValue and BaseValue scale with PressureFactorForm::OwnRounded.
        e.display = Display::PressureRounded;
        e.shared.cmd238And239 = page::CustomUnitFamily::FiveCharThreeValues;
        // Its rounded factors scale the special unit by the record's factor
        // alone, with no length divisor: the two values after it are kept.
        e.shared.notUsed.insert(e.shared.notUsed.end(), {page::Field<&page::CDeviceData::CustomUnitSecondValue>,
                                                         page::Field<&page::CDeviceData::CustomUnitThirdValue>});
        // The unit record is read with an empty request after the trim data, and its unread test
        // looks at the factor alone, which agrees with the two values listed as not used above.
        e.unitRecord = UnitRecordRead::UnguardedLast;
        // EnterRead advances the progress for the handshake only when it took longer than this:
        // 100 ms gives no step, 101 ms gives one.
        e.handshakeStepAfterMs = 100;
        e.zeroCaption = "Warning";
        return e;
    }();
    return e;
}

const Edition& HighLowTrimPage03() {
    using namespace highlow_layout;
    static const Edition e = [] {
        // Its identification text names the second edition, as its build does.
        Edition e = FullEdition("HighLowTrimPage02");
        e.dialog = WideTemplate(true);
        e.units = kUnits25;
        e.display = Display::ConvertPressure;
        e.decoders = HighLowDecoders(false);
        // With this off, TargetInBaseUnit ignores OffsetMode and takes each typed target back
        // through the range unit.
        e.offsetModeItem = false;
        // The range read in WritePvOffset then goes out without moving the progress.
        e.stepAfterRangeRead = false;
        e.enterProgress = 7;
        e.handshakeStepAfterMs = 100;
        e.zeroCaption = "Warning";
        return e;
    }();
    return e;
}

const Edition& HighLowTrimPage04() {
    using namespace highlow_layout;
    static const Edition e = [] {
        // The level edition identifies itself as the first, as its build does.
        Edition e = FullEdition("HighLowTrimPage01");
        e.dialog = FullTemplate("mm", 274);
        e.units = kUnits6;
        e.display = Display::Length;
        e.decoders = HighLowDecoders(false);
        e.offsetModeItem = false;
        // WritePvOffset leaves out the read of kSubOffsetMode, which would have no use here since
        // offsetModeItem is off.
        e.readsOffsetMode = false;
        e.enterProgress = 7;
        // Trim commands go out with a retry count of 1, after which SendTrimCommand sets it back
        // to 3.
        e.trimRetriesOnce = true;
        return e;
    }();
    return e;
}

const Edition& HighLowTrimPage05() {
    using namespace highlow_layout;
    static const Edition e = [] {
        // Built from an empty Edition and not from FullEdition, so changes made there do not reach
        // this page.
        Edition e;
        e.pageId = "HighLowTrimPage05";
        e.shape = PageShape::Concentration;
        e.dialog = ConcentrationTemplate();
        e.texts = {
            {26026, "hig_low_trim", true},      {26027, "lower_trimed_val", true}, {26002, "lower_trim"},
            {26028, "upper_trimed_val", true},  {26013, "upper_trim"},             {26030, "pv_offset", true},
            {26008, "read"},                    {26017, "write"},                  {26014, "read"},
            {26039, "cancel_trim", true},       {26037, "lu_snsr_val", true},      {26036, "trimed_val", true},
            {26033, "lower_trim"},              {26034, "upper_trim"},             {26044, "cancel_trim"},
            {26031, "trimed_value", true},      {26032, "offset_val", true},       {26038, "trimed_inforamtion", true},
            {26040, "cancel_lower_trim"},       {26041, "cancel_upper_trim"},      {kEnterFailedNote, "enter_failed"},
            {kReEnterButton, "resend"},
        };
        e.writeControls = {26001, 26002, 26012, 26013, 26011, 26017, 26044, 26059};
        e.noFont = {kWritePointsButton};
        // The dialog gives this table to ValueUnit as well, and that item supplies the unit labels
        // on this page.
        e.units = kUnits9;
        // Trim points and offset are shown and sent as they stand, so 12.5 read is 12.5 shown.
        e.display = Display::AsRead;
        e.decoders = ChannelDecoders();
        // Matches EnterSteps for this shape: sensor and range, then unit, lower point, upper point
        // and offset make six.
        e.enterProgress = 6;
        // A negative value makes EnterRead leave out the authenticity exchange altogether, not
        // just its progress step.
        e.handshakeStepAfterMs = -1;
        e.offsetModeItem = false;
        e.readsOffsetMode = false;
        return e;
    }();
    return e;
}

const Edition& ZeroTrimPage01() {
    using namespace highlow_layout;
    static const Edition e = [] {
        Edition e;
        // Page ids are not unique: pages 01 and 04 carry this one too. Code that must tell
        // editions apart should go by shape and the other members.
        e.pageId = "HighLowTrimPage01";
        e.shape = PageShape::ZeroTrim;
        e.dialog = ZeroTemplate();
        e.texts = {
            {26029, "zero_trim", true},       {26010, "zero_trim"},  {26045, "read"},
            {26039, "cancel_trim", true},     {26048, "zero_trim_stat", true}, {26052, "not_trimed"},
            {26044, "cancel_trim"},           {26042, "cancel_zero_trim"},     {kEnterFailedNote, "enter_failed"},
            {kReEnterButton, "resend"},
        };
        e.writeControls = {26010, 26044};
        e.units = {};   // the flow units of the shared initialisation are given by the dialog
        e.decoders = ZeroTrimDecoders();
        // Sensor, range and trim flags: the three steps EnterSteps returns for this shape.
        e.enterProgress = 3;
        e.handshakeStepAfterMs = -1;
        e.offsetModeItem = false;
        return e;
    }();
    return e;
}

}  // namespace trim
