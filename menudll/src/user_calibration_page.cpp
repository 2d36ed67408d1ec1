// "User Cali.": a user calibration of 2 to 5 points, each the transmitter's
// own reading at that moment (collected live) and the true temperature the
// user enters.  The transmitter keeps the points in degC; the page shows
// them in the PV unit.  Collecting switches the transmitter's damping and
// corrections off so that the readings are raw; the page keeps what it found
// and puts it back when it is left without a write or cancel that took.
#include <cmath>
#include <cstdio>

#include "pages.h"
#include "platform/ui/app.h"
#include "tables.h"

namespace h7e2c {

namespace user_calibration_page {

constexpr int kState = 19055, kPvUnit = 19056, kUpper = 19009, kLower = 19010, kEqualDivision = 19002;
constexpr int kCollectUnit = 19007, kInputUnit = 19008, kPointCount = 19018;
constexpr int kRead = 19000, kWrite = 19001, kCancel = 19075;
// The three arrays run in parallel: index i is the same point in the collected edits, the input
// edits and the buttons. The ids have gaps, so a row has to be looked up here and cannot be
// computed from the first id.
constexpr std::array<int, kCalibrationPoints> kCollectEdits{19011, 19012, 19013, 19014, 19015};
constexpr std::array<int, kCalibrationPoints> kInputEdits{19016, 19017, 19050, 19051, 19052};
constexpr std::array<int, kCalibrationPoints> kCollectButtons{19003, 19039, 19040, 19053, 19054};
constexpr std::uint8_t kSpecialUnit = 253;
// kInForce is a bit of the first flags byte and kDecreasing a bit of the second. kCorrectionsKept
// is a mask: 0xC3 clears bits 2 to 5, kInForce among them, so 0x3D becomes 0x01.
constexpr std::uint8_t kInForce = 4, kCorrectionsKept = 0xC3, kDecreasing = 2;
// Sub-commands of 201 and 202. A write sends the count, the points, the flags, then 251 and 255 in
// that order; a cancel sends the flags and then 255 alone.
constexpr std::uint8_t kCountSub = 3, kPointSub = 5, kTableDoneSub = 251, kTakeOverSub = 255;
constexpr std::uint8_t kCelsius = 12;   // the byte before each value of a point

constexpr const char* kEmpty = "The data cannot be empty!";
constexpr const char* kDataError = "The data error!";
constexpr const char* kConfirm =
    "Warn: the new data will be downloaded! the primal data will be lost. Do you want to continue?";

// The five point rows use literal ids, which have to agree row by row with kCollectEdits,
// kInputEdits and kCollectButtons. Point edits, range edits and collect buttons start disabled; a
// chosen point count or a read with a calibration in force opens the rows.
DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19045;
    t.cx = 420;
    t.cy = 318;
    t.style = WS_CHILD;
    const DWORD ro = ES_READONLY | ES_AUTOHSCROLL;
    const DWORD off = ES_AUTOHSCROLL | WS_DISABLED;
    t.controls = {
        {19030, ControlKind::Static, 14, 8, 200, 12, 0, "User calibration"},
        {19020, ControlKind::Static, 20, 28, 90, 12, SS_RIGHT, "Trimed information:"},
        {kState, ControlKind::Edit, 116, 26, 150, 13, ro, ""},
        {19021, ControlKind::Static, 20, 46, 90, 12, SS_RIGHT, "PV Unit:"},
        {kPvUnit, ControlKind::Edit, 116, 44, 60, 13, ro, ""},
        {19024, ControlKind::Static, 20, 66, 90, 12, SS_RIGHT, "Shortcut to input:"},
        {19022, ControlKind::Static, 116, 66, 40, 12, SS_RIGHT, "PV URV:"},
        {kUpper, ControlKind::Edit, 160, 64, 60, 13, off, ""},
        {19023, ControlKind::Static, 224, 66, 40, 12, SS_RIGHT, "PV LRV:"},
        {kLower, ControlKind::Edit, 268, 64, 60, 13, off, ""},
        {kEqualDivision, ControlKind::Button, 336, 63, 66, 15, 0, "Equal division"},
        {19025, ControlKind::Static, 20, 88, 90, 12, SS_RIGHT, "Trim Point:"},
        {kPointCount, ControlKind::ComboBox, 116, 86, 60, 80, CBS_DROPDOWNLIST, ""},
        {19028, ControlKind::Static, 60, 110, 90, 12, 0, "Collection Value:"},
        {19026, ControlKind::Static, 60, 124, 30, 12, 0, "Unit:"},
        {kCollectUnit, ControlKind::Edit, 92, 122, 60, 13, ro, ""},
        {19029, ControlKind::Static, 180, 110, 90, 12, 0, "Input Value:"},
        {19027, ControlKind::Static, 180, 124, 30, 12, 0, "Unit:"},
        {kInputUnit, ControlKind::Edit, 212, 122, 60, 13, ro, ""},
        {19011, ControlKind::Edit, 60, 142, 92, 13, off, ""},
        {19016, ControlKind::Edit, 180, 142, 92, 13, off, ""},
        {19003, ControlKind::Button, 290, 141, 50, 15, WS_DISABLED, "Collect"},
        {19012, ControlKind::Edit, 60, 162, 92, 13, off, ""},
        {19017, ControlKind::Edit, 180, 162, 92, 13, off, ""},
        {19039, ControlKind::Button, 290, 161, 50, 15, WS_DISABLED, "Collect"},
        {19013, ControlKind::Edit, 60, 182, 92, 13, off, ""},
        {19050, ControlKind::Edit, 180, 182, 92, 13, off, ""},
        {19040, ControlKind::Button, 290, 181, 50, 15, WS_DISABLED, "Collect"},
        {19014, ControlKind::Edit, 60, 202, 92, 13, off, ""},
        {19051, ControlKind::Edit, 180, 202, 92, 13, off, ""},
        {19053, ControlKind::Button, 290, 201, 50, 15, WS_DISABLED, "Collect"},
        {19015, ControlKind::Edit, 60, 222, 92, 13, off, ""},
        {19052, ControlKind::Edit, 180, 222, 92, 13, off, ""},
        {19054, ControlKind::Button, 290, 221, 50, 15, WS_DISABLED, "Collect"},
        {kRead, ControlKind::Button, 60, 252, 60, 16, 0, "Read"},
        {kWrite, ControlKind::Button, 140, 252, 60, 16, 0, "Write"},
        {kCancel, ControlKind::Button, 220, 252, 80, 16, 0, "Cancel user trim"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

std::string Printed(const char* format, double value) {
    // The longest finite float in "%.03f" takes 44 characters with its sign, so the buffer holds
    // it; snprintf would cut anything longer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PointsText(int n) { return std::to_string(n) + " points user calibration"; }

// A point of the table: index, then each value in degC behind its unit byte.
HartRequest PointWrite(std::uint8_t index, float collected, float input) {
    // Both values must already be in degC, since the unit byte is fixed whatever unit the page
    // shows. ValueForWrite does that conversion.
    return ConfigWriteRequest(kPointSub)
        .SetReqByte(3, index)
        .SetReqByte(5, kCelsius)
        .SetReqFloat(6, collected)
        .SetReqByte(10, kCelsius)
        .SetReqFloat(11, input)
        .SetReqByte(15, kCelsius);
}

// Both flag bytes go out together, so a caller that means to change one of them first reads
// sub-command 0 and passes the other back as read.
HartRequest FlagsWrite(std::uint8_t first, std::uint8_t second) {
    return ConfigWriteRequest(0).SetReqByte(3, first).SetReqByte(4, second);
}

void Warn(const std::string& text) { ShowWarning(text, Texts().warnCaption, 1); }

// Texts CheckCalibrationPoints has accepted.
std::vector<double> Numbers(const std::vector<std::string>& texts) {
    std::vector<double> values;
    // The 0.0 is a stand-by for a text without a value; CheckCalibrationPoints returns before
    // calling this when a text is refused.
    for (const std::string& t : texts) values.push_back(page::ReadTypedValue(t).value.value_or(0.0));
    return values;
}

bool Strictly(std::span<const double> values, bool rising) {
    for (std::size_t i = 1; i < values.size(); ++i)
        if (rising ? !(values[i] > values[i - 1]) : !(values[i] < values[i - 1])) return false;
    return true;
}

}  // namespace user_calibration_page

bool AnyPointEmpty(std::span<const std::string> texts) {
    for (const std::string& t : texts)
        if (t.empty()) return true;
    return false;
}

bool CollectIncreasing(std::span<const double> values) { return user_calibration_page::Strictly(values, true); }
bool CollectDecreasing(std::span<const double> values) { return user_calibration_page::Strictly(values, false); }
bool InputMonotonic(std::span<const double> values) { return CollectIncreasing(values) || CollectDecreasing(values); }

// The checks run from cheap to specific: empty texts, unreadable numbers, order of the inputs,
// order of the collected values. The first failure decides the verdict, and a refusal names the
// first bad point with the collected values ahead of the inputs.
PointVerdict CheckCalibrationPoints(const std::vector<std::string>& collected, const std::vector<std::string>& input) {
    using namespace user_calibration_page;
    std::vector<std::string> all = collected;
    all.insert(all.end(), input.begin(), input.end());
    if (AnyPointEmpty(all)) return {PointCheck::Empty, 0, {}};
    // A text that is no number (or none a float holds) is never sent as 0.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool isInput = i >= collected.size();
        // Points are numbered from 1 in both halves of the joined list. With three points, index 4
        // is an input and gives 4 - 3 + 1 = 2, so the name is "Input Value 2".
        const std::size_t point = (isInput ? i - collected.size() : i) + 1;
        const std::string name = (isInput ? "Input Value " : "Collection Value ") + std::to_string(point);
        const FieldRead read = ReadField(all[i], name);
        if (!read) return {PointCheck::Refused, 0, read.refusal};
    }
    if (!InputMonotonic(Numbers(input))) return {PointCheck::InputNotMonotonic, 0, {}};
    const std::vector<double> c = Numbers(collected);
    // The direction comes from the collected values alone: 0 when they rise, 1 when they fall. The
    // inputs may run the other way. OnWrite turns it into the kDecreasing bit.
    if (CollectIncreasing(c)) return {PointCheck::Ok, 0, {}};
    if (CollectDecreasing(c)) return {PointCheck::Ok, 1, {}};
    return {PointCheck::CollectNotMonotonic, 0, {}};
}

std::vector<std::string> EqualDivision(double upper, double lower, int n) {
    std::vector<std::string> texts(static_cast<std::size_t>(std::max(n, 0)));
    // Below two points there is no step to compute, and one point would divide by zero; the texts
    // are returned blank.
    if (n < 2) return texts;
    const float u = static_cast<float>(upper), l = static_cast<float>(lower);
    // For 100, 0 and four points the step is 33.333, and the list reads 0.000, 33.333, 66.667,
    // 100.000. An upper value below the lower one makes the step negative and the list falls.
    const float step = (u - l) / static_cast<float>(n - 1);
    // From the top down: the highest point gets the upper value itself.
    for (int j = 0; j < n; ++j)
        texts[static_cast<std::size_t>(n - 1 - j)] = user_calibration_page::Printed("%.03f", u - static_cast<float>(j) * step);
    return texts;
}

BEGIN_MESSAGE_MAP(CDialog7_1, CMenuPage)
    ON_CBN_SELCHANGE(user_calibration_page::kPointCount, &CDialog7_1::OnPointCount)
    ON_BN_CLICKED(user_calibration_page::kEqualDivision, &CDialog7_1::OnEqualDivision)
    ON_BN_CLICKED(19003, &CDialog7_1::OnCollect0)
    ON_BN_CLICKED(19039, &CDialog7_1::OnCollect1)
    ON_BN_CLICKED(19040, &CDialog7_1::OnCollect2)
    ON_BN_CLICKED(19053, &CDialog7_1::OnCollect3)
    ON_BN_CLICKED(19054, &CDialog7_1::OnCollect4)
    ON_BN_CLICKED(user_calibration_page::kRead, &CDialog7_1::OnRead)
    ON_BN_CLICKED(user_calibration_page::kWrite, &CDialog7_1::OnWrite)
    ON_BN_CLICKED(user_calibration_page::kCancel, &CDialog7_1::OnCancelCalibration)
END_MESSAGE_MAP()

CDialog7_1::CDialog7_1() : CMenuPage(user_calibration_page::kTemplate) {}

std::vector<int> CDialog7_1::Labels() const {
    return {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19029};
}

std::vector<int> CDialog7_1::EditableControls() const {
    using namespace user_calibration_page;
    std::vector<int> ids{kUpper, kLower};
    ids.insert(ids.end(), kCollectEdits.begin(), kCollectEdits.end());
    ids.insert(ids.end(), kInputEdits.begin(), kInputEdits.end());
    return ids;
}

BOOL CDialog7_1::OnInitDialog() {
    using namespace user_calibration_page;
    CMenuPage::OnInitDialog();
    for (std::size_t i = 0; i < kCalibrationPoints; ++i) {
        // Even places hold the collected value and odd ones the input of the same point.
        // readValues_, readTexts_ and editedTexts_ share this layout.
        edits_[2 * i].SubclassDlgItem(static_cast<UINT>(kCollectEdits[i]), this);
        edits_[2 * i + 1].SubclassDlgItem(static_cast<UINT>(kInputEdits[i]), this);
    }
    FillCombo(kPointCount, {"2", "3", "4", "5"});
    return TRUE;
}

// The list starts at "2", so entry 0 means two points. With nothing selected the result is below
// 2, which is how OnWrite notices it.
int CDialog7_1::PointCount() const { return Selected(user_calibration_page::kPointCount) + 2; }

void CDialog7_1::EnablePoints(int n) {
    using namespace user_calibration_page;
    for (std::size_t i = 0; i < kCalibrationPoints; ++i)
        EnableControls({kCollectEdits[i], kInputEdits[i], kCollectButtons[i]}, static_cast<int>(i) < n);
}

// Refreshes the page from command 15 and empties what an earlier visit left. A failed read is
// warned about and the page is filled from the values already known. The damping and flags waiting
// to be restored are left alone.
void CDialog7_1::Enter() {
    using namespace user_calibration_page;
    // The next collection has to switch damping and corrections off anew.
    collectModeOn_ = false;
    HartProgress(1);
    if (SendCmd(15) != 1) WarnCommFailure();
    const DeviceVars v = Vars();
    Select(kPointCount, -1);
    for (std::size_t i = 0; i < kCalibrationPoints; ++i) {
        SetText(kCollectEdits[i], "");
        SetText(kInputEdits[i], "");
    }
    SetText(kCollectUnit, "");
    SetText(kInputUnit, "");
    SetText(kState, "");
    EnablePoints(0);
    SetText(kPvUnit, UnitName(v.pvUnit));
    // The point units show "KPa" for the special unit although kPvUnit shows its own name; OnWrite
    // refuses to write in that unit.
    const std::string unit = v.pvUnit == kSpecialUnit ? "KPa" : UnitName(v.pvUnit);
    SetText(kCollectUnit, unit);
    SetText(kInputUnit, unit);
    SetText(kUpper, Printed("%.03f", v.upperRangeValue));
    SetText(kLower, Printed("%.03f", v.lowerRangeValue));
    // Write protection locks the choice of points, the write and the division. Read and cancel are
    // not touched.
    EnableControls({kPointCount, kWrite, kEqualDivision}, v.writeProtect != 1);
}

void CDialog7_1::OnPointCount() {
    using namespace user_calibration_page;
    EnableControls({kUpper, kLower}, true);
    EnablePoints(Selected(kPointCount) < 0 ? 0 : PointCount());
}

void CDialog7_1::OnEqualDivision() {
    using namespace user_calibration_page;
    if (Selected(kPointCount) < 0) return;
    const int n = PointCount();
    const FieldRead upperRead = ReadField(Text(kUpper), LabelName(*this, 19022));
    const FieldRead lowerRead = ReadField(Text(kLower), LabelName(*this, 19023));
    // Both limits are read before anything is changed, and the first refused one, upper ahead of
    // lower, ends the division with the inputs as they were.
    for (const FieldRead* field : {&upperRead, &lowerRead})
        if (!*field) return Warn(field->refusal);
    const auto upper = static_cast<float>(*upperRead.value());
    const auto lower = static_cast<float>(*lowerRead.value());
    const std::vector<std::string> inputs = EqualDivision(upper, lower, n);
    for (std::size_t i = 0; i < inputs.size(); ++i) SetText(kInputEdits[i], inputs[i]);
    // The limits are shown again as parsed, with three decimals like the points made from them.
    SetText(kUpper, Printed("%.03f", upper));
    SetText(kLower, Printed("%.03f", lower));
}

void CDialog7_1::OnRead() {
    using namespace user_calibration_page;
    const auto fail = [](bool announce) {
        // Worded before the progress is reset: a new sequence forgets the failure.
        const std::string text = FailureText("Read data failed!!!");
        if (announce) HartProgress(0);
        Warn(text);
    };
    if (SendCmd(202, ConfigReadRequest(0)) != 1) return fail(true);
    // Kept before the next read, because the count arrives in the same configByte1 that holds the
    // flags now.
    const bool inForce = (Vars().configByte1 & kInForce) != 0;
    if (!inForce) Select(kPointCount, -1);
    if (SendCmd(202, ConfigReadRequest(kCountSub)) != 1) return fail(true);
    // Without a calibration in force the stored points are still read and shown, all five of them,
    // but their rows stay closed.
    int n = static_cast<int>(kCalibrationPoints);
    std::string state = "No user calibration";
    if (inForce) {
        n = Vars().configByte1;
        state = PointsText(n);
        if (n >= 2) Select(kPointCount, n - 2);
    }
    SetText(kState, state);
    UpdateWindow();
    // The page holds five points, whatever count the transmitter reports.
    n = std::min(n, static_cast<int>(kCalibrationPoints));
    HartProgress(n);
    // The edits are locked before the point reads, and ShowReadPoint opens them one row at a time.
    // A read that fails midway therefore leaves the remaining edits locked.
    for (std::size_t i = 0; i < kCalibrationPoints; ++i) EnableControls({kCollectEdits[i], kInputEdits[i]}, false);
    for (int i = 0; i < n; ++i) {
        if (SendCmd(202, ConfigReadRequest(kPointSub, static_cast<std::uint8_t>(i))) != 1) return fail(false);
        ShowReadPoint(static_cast<std::size_t>(i), inForce);
        UpdateWindow();
    }
}

void CDialog7_1::ShowReadPoint(std::size_t i, bool inForce) {
    using namespace user_calibration_page;
    const DeviceVars v = Vars();
    const float values[] = {CelsiusToUnit(v.pvUnit, v.configValue1), CelsiusToUnit(v.pvUnit, v.configValue2)};
    const int ids[] = {kCollectEdits[i], kInputEdits[i]};
    for (std::size_t k = 0; k < 2; ++k) {
        // The exact value is stored beside its rounded text, so that ValueForWrite can tell an
        // untouched field from a retyped one.
        readValues_[2 * i + k] = values[k];
        readTexts_[2 * i + k] = FormatAuto(values[k]);
        SetText(ids[k], readTexts_[2 * i + k]);
    }
    if (inForce) EnableControls({kCollectEdits[i], kInputEdits[i], kCollectButtons[i]}, true);
}

void CDialog7_1::Collect(std::size_t i) {
    using namespace user_calibration_page;
    // The true temperature has to be entered first; this check comes before the transmitter is
    // switched over.
    if (Text(kInputEdits[i]).empty()) {
        Warn(Texts().warnNoTrimValue);
        return;
    }
    if (!EnterCollectMode()) {
        MessageBox(FailureText("Send command failed!"), "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    if (valueDialog_.DoModal(this) == IDOK && valueDialog_.accepted != 0)
        SetText(kCollectEdits[i], FormatAuto(valueDialog_.value));
}

// Sets the damping to 0 and clears the correction flags, noting what was found for Leave. The mode
// counts as on after the last command succeeds, so a failure midway makes the next collection run
// the whole sequence again.
bool CDialog7_1::EnterCollectMode() {
    using namespace user_calibration_page;
    // From software 35 on nothing is switched off, and so nothing needs restoring.
    if (EmbeddedSwVersion() >= 35 || collectModeOn_) return true;
    CWaitCursor wait;
    const float damping = Vars().damping;   // as the entry read found it
    if (SendCmd(34, HartRequest(4).SetReqFloat(0, 0.0f)) != 1) return false;
    // Noted after the command took, so a refused one leaves nothing to restore. A value already
    // waiting is kept, because a repeat could otherwise save the 0 set here as the original
    // damping.
    if (!dampingToRestore_) {
        savedDamping_ = damping;
        dampingToRestore_ = true;
    }
    if (SendCmd(202, ConfigReadRequest(0)) != 1) return false;
    const DeviceVars v = Vars();
    if (SendCmd(201, FlagsWrite(v.configByte1 & kCorrectionsKept, v.configByte2)) != 1) return false;
    if (!flagsToRestore_) {
        // These are the flags as read before the masked write, for example 0x3D rather than the
        // 0x01 now in the transmitter.
        savedFlags_ = {v.configByte1, v.configByte2};
        flagsToRestore_ = true;
    }
    collectModeOn_ = true;
    return true;
}

// Picks the number to send for one field, then converts it from the PV unit to degC. A point read
// as 0.123456 and shown as 0.12346 goes back as 0.123456 unless its text was changed.
float CDialog7_1::ValueForWrite(std::size_t at) const {
    // A text left as the last read showed it stands for the full-precision value read.
    const double value = readTexts_[at] == editedTexts_[at] && !readTexts_[at].empty()
                             ? readValues_[at]
                             : page::ReadTypedValue(editedTexts_[at]).value.value_or(0.0);
    return UnitToCelsius(Vars().pvUnit, static_cast<float>(value));
}

// Checks the page, asks, then runs a chain of commands in which the first failure skips the rest.
// No frame goes out before the question is accepted.
void CDialog7_1::OnWrite() {
    using namespace user_calibration_page;
    const int n = PointCount();
    if (Vars().pvUnit == kSpecialUnit) {
        Warn("Cali. unit shouldn't be 'Special',please change PV unit to 'degC'");
        return;
    }
    if (n < 2) return;
    std::vector<std::string> collected, input;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        collected.push_back(Text(kCollectEdits[i]));
        input.push_back(Text(kInputEdits[i]));
    }
    const PointVerdict verdict = CheckCalibrationPoints(collected, input);
    switch (verdict.check) {
    case PointCheck::Empty: return Warn(kEmpty);
    case PointCheck::Refused: return Warn(verdict.refusal);
    case PointCheck::CollectNotMonotonic: return Warn(kDataError);
    case PointCheck::InputNotMonotonic: return Warn("The input value is unreasonable,please retry!!!");
    case PointCheck::Ok: break;
    }
    if (ShowWarning(kConfirm, Texts().warnCaption, 2) == 3) return;

    // Three commands go ahead of the points and four follow them, so three points announce ten
    // steps. Restoring the damping is not counted.
    HartProgress(n + 7);
    bool ok = SendCmd(202, ConfigReadRequest(0)) == 1;
    if (ok) {
        const DeviceVars v = Vars();
        // The old calibration is taken out of force before its count and points are overwritten.
        ok = SendCmd(201, FlagsWrite(v.configByte1 & kCorrectionsKept, v.configByte2)) == 1;
    }
    if (ok) ok = SendCmd(201, ConfigWriteRequest(kCountSub).SetReqByte(3, static_cast<std::uint8_t>(n))) == 1;
    if (ok) {
        for (std::size_t i = 0; i < kCalibrationPoints; ++i) {
            // Taken once after the question; ValueForWrite compares these texts with the ones the
            // last read showed.
            editedTexts_[2 * i] = Text(kCollectEdits[i]);
            editedTexts_[2 * i + 1] = Text(kInputEdits[i]);
        }
        for (std::size_t i = 0; ok && i < static_cast<std::size_t>(n); ++i)
            ok = SendCmd(201, PointWrite(static_cast<std::uint8_t>(i), ValueForWrite(2 * i), ValueForWrite(2 * i + 1))) == 1;
    }
    // The flags are read again so that the in-force and direction bits are set on what the
    // transmitter holds now. With 0x01 and 0x05 and falling values the write carries 0x05 and
    // 0x07.
    if (ok) ok = SendCmd(202, ConfigReadRequest(0)) == 1;
    if (ok) {
        const DeviceVars v = Vars();
        const std::uint8_t direction = verdict.direction == 1 ? static_cast<std::uint8_t>(v.configByte2 | kDecreasing)
                                                              : static_cast<std::uint8_t>(v.configByte2 & ~kDecreasing);
        ok = SendCmd(201, FlagsWrite(static_cast<std::uint8_t>(v.configByte1 | kInForce), direction)) == 1;
    }
    if (ok) ok = SendCmd(201, ConfigWriteRequest(kTableDoneSub)) == 1;
    if (ok) ok = SendCmd(201, ConfigWriteRequest(kTakeOverSub)) == 1;
    // Cleared on success and failure alike, since the flags have been rewritten; a later
    // collection switches them off again.
    collectModeOn_ = false;
    // The early return keeps both restore marks, so Leave still puts damping and flags back.
    if (!ok) {
        Warn(FailureText("User calibration failed!!!"));
        SetText(kState, "");
        return;
    }
    SetText(kState, PointsText(n));
    // The calibration is in force again: only the damping is still to come back.
    flagsToRestore_ = false;
    if (!RestoreDamping()) WarnCommFailure();
}

void CDialog7_1::OnCancelCalibration() {
    using namespace user_calibration_page;
    if (MessageBox("Cancel user calibration?", "Warning", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    bool ok = SendCmd(202, ConfigReadRequest(0)) == 1;
    if (ok) {
        const DeviceVars v = Vars();
        // Clears the in-force bit with the other corrections and passes the second byte back
        // unchanged; the stored points are not overwritten.
        ok = SendCmd(201, FlagsWrite(v.configByte1 & kCorrectionsKept, v.configByte2)) == 1;
    }
    if (ok) ok = SendCmd(201, ConfigWriteRequest(kTakeOverSub)) == 1;
    if (!ok) {
        MessageBox(FailureText("Cancel user calibration failed!"), "Error", MB_OK | MB_ICONERROR);
        return;
    }
    OnRead();
    // Cancelled on purpose: the corrections stay off, the damping comes back.
    flagsToRestore_ = false;
    if (!RestoreDamping()) WarnCommFailure();
}

// Having nothing to restore counts as success. After a failed command the mark stays set, so the
// next call tries again.
bool CDialog7_1::RestoreDamping() {
    if (!dampingToRestore_) return true;
    if (SendCmd(34, HartRequest(4).SetReqFloat(0, savedDamping_)) != 1) return false;
    dampingToRestore_ = false;
    return true;
}

void CDialog7_1::Leave() {
    if (!dampingToRestore_ && !flagsToRestore_) return;
    // Left after a collection without a write or cancel that took: the
    // transmitter would stay without damping and corrections.
    ShowWarning(GetText(kWarnSection, "H7E2CSTRING21"), GetText(kWarnSection, "H7E2CSTRING1"), 1);
    // Flags are attempted even when the damping failed. Each mark is cleared only by its own
    // success, so what failed is tried again at the next Leave.
    bool ok = RestoreDamping();
    if (flagsToRestore_) {
        if (SendCmd(201, user_calibration_page::FlagsWrite(savedFlags_[0], savedFlags_[1])) == 1) flagsToRestore_ = false;
        else ok = false;
    }
    if (!ok) WarnCommFailure();
}

CDialog7_1& UserCalibrationPage() {
    // Later calls return the same object, so the damping and flags noted for restoring outlast a
    // single visit.
    static CDialog7_1 page;
    return page;
}

}  // namespace h7e2c
