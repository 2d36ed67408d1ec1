// "Output function" (damping, transfer function, the two local displays)
// and "Fault protection" (write protection, alarm direction, alarm and
// saturation currents).  Each writes only the groups that changed, one
// command per group, write protection first.
#include <cstdio>

#include "pages.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace output_fault_pages {

// Output page.
constexpr int kDamping = 19007, kTransfer = 19018, kShow1 = 19019, kDecimals1 = 19032, kShow2 = 19042,
              kDecimals2 = 19043, kOutRead = 19000, kOutWrite = 19001;
// The box of each index of the shown state: transfer function, then the displays.
constexpr int kBoxes[5] = {kTransfer, kShow1, kShow2, kDecimals1, kDecimals2};

DialogTemplate MakeOutput() {
    DialogTemplate t;
    t.id = 19008;
    t.cx = 400;
    t.cy = 230;
    t.style = WS_CHILD;
    t.controls = {
        {19029, ControlKind::Static, 14, 10, 200, 12, 0, "Output:"},
        {19020, ControlKind::Static, 20, 28, 90, 12, SS_RIGHT, "PV Damp:"},
        {kDamping, ControlKind::Edit, 116, 26, 70, 13, ES_AUTOHSCROLL, ""},
        {19021, ControlKind::Static, 190, 28, 20, 12, 0, "(s)"},
        {19022, ControlKind::Static, 20, 46, 90, 12, SS_RIGHT, "PV Xfer fnctn:"},
        {kTransfer, ControlKind::ComboBox, 116, 44, 90, 60, CBS_DROPDOWNLIST, ""},
        {19023, ControlKind::Static, 14, 70, 200, 12, 0, "Display 1:"},
        {19024, ControlKind::Static, 20, 88, 90, 12, SS_RIGHT, "Meter type:"},
        {kShow1, ControlKind::ComboBox, 116, 86, 90, 60, CBS_DROPDOWNLIST, ""},
        {19025, ControlKind::Static, 20, 106, 90, 12, SS_RIGHT, "Sel dec pt pos:"},
        {kDecimals1, ControlKind::ComboBox, 116, 104, 90, 60, CBS_DROPDOWNLIST, ""},
        {19026, ControlKind::Static, 14, 128, 200, 12, 0, "Display 2:"},
        {19027, ControlKind::Static, 20, 146, 90, 12, SS_RIGHT, "Meter type:"},
        {kShow2, ControlKind::ComboBox, 116, 144, 90, 60, CBS_DROPDOWNLIST, ""},
        {19028, ControlKind::Static, 20, 164, 90, 12, SS_RIGHT, "Sel dec pt pos:"},
        {kDecimals2, ControlKind::ComboBox, 116, 162, 90, 60, CBS_DROPDOWNLIST, ""},
        {kOutRead, ControlKind::Button, 116, 192, 60, 16, BS_DEFPUSHBUTTON, "Read"},
        {kOutWrite, ControlKind::Button, 190, 192, 60, 16, 0, "Write"},
    };
    return t;
}

// Fault page (here 19000 is Write and 19001 Read).
constexpr int kProtect = 19018, kDirection = 19019, kFaultWrite = 19000, kFaultRead = 19001;
// The order is high alarm, low alarm, high saturation, low saturation. One index picks the edit
// box here, its label in kCurrentLabels, its entry in alarmLevel and its float in command 155, so
// all four must be reordered together.
constexpr int kCurrents[4] = {19007, 19008, 19009, 19010};
constexpr int kCurrentLabels[4] = {19025, 19026, 19028, 19029};

// The four edits carry their ids as plain numbers, which must stay equal to kCurrents: Currents()
// and ShowValues() reach the boxes only through that array.
DialogTemplate MakeFault() {
    DialogTemplate t;
    t.id = 19009;
    t.cx = 400;
    t.cy = 250;
    t.style = WS_CHILD;
    t.controls = {
        {19022, ControlKind::Static, 14, 10, 200, 12, 0, "write-protect:"},
        {19020, ControlKind::Static, 20, 28, 90, 12, SS_RIGHT, "State:"},
        {kProtect, ControlKind::ComboBox, 116, 26, 90, 60, CBS_DROPDOWNLIST, ""},
        {19024, ControlKind::Static, 14, 48, 200, 12, 0, "Alarm Current:"},
        {19021, ControlKind::Static, 20, 66, 90, 12, SS_RIGHT, "State:"},
        {kDirection, ControlKind::ComboBox, 116, 64, 110, 60, CBS_DROPDOWNLIST, ""},
        {19025, ControlKind::Static, 20, 84, 90, 12, SS_RIGHT, "High Alarm:"},
        {19007, ControlKind::Edit, 116, 82, 60, 13, ES_AUTOHSCROLL, ""},
        {19109, ControlKind::Static, 180, 84, 70, 12, 0, "mA (21~23)"},
        {19026, ControlKind::Static, 20, 102, 90, 12, SS_RIGHT, "Low Alarm:"},
        {19008, ControlKind::Edit, 116, 100, 60, 13, ES_AUTOHSCROLL, ""},
        {19108, ControlKind::Static, 180, 102, 70, 12, 0, "mA (3.5~3.75)"},
        {19027, ControlKind::Static, 14, 122, 200, 12, 0, "Saturation Current:"},
        {19028, ControlKind::Static, 20, 140, 90, 12, SS_RIGHT, "High Sat.:"},
        {19009, ControlKind::Edit, 116, 138, 60, 13, ES_AUTOHSCROLL, ""},
        {19031, ControlKind::Static, 180, 140, 70, 12, 0, "mA (20.5~22.9)"},
        {19029, ControlKind::Static, 20, 158, 90, 12, SS_RIGHT, "Low Sat.:"},
        {19010, ControlKind::Edit, 116, 156, 60, 13, ES_AUTOHSCROLL, ""},
        {19030, ControlKind::Static, 180, 158, 70, 12, 0, "mA (3.6~3.9)"},
        {19118, ControlKind::Static, 20, 178, 360, 26, 0,
         "Note:1,High Alarm must be at least 0.1 mA upper than  High Sat.\n     2,Low Alarm must be at least 0.1 mA "
         "lower than Low Sat.\n"},
        {kFaultWrite, ControlKind::Button, 190, 212, 60, 16, 0, "Write"},
        {kFaultRead, ControlKind::Button, 116, 212, 60, 16, 0, "Read"},
    };
    return t;
}

// Both templates are built during this file's static initialization. The page constructors take
// them, so OutputPage() and FaultPage() must not be called first from another file's static
// initializer.
const DialogTemplate kOutput = MakeOutput();
const DialogTemplate kFault = MakeFault();

// The result is cut at 63 characters. The widest float with three decimals needs 39 digits, a
// sign, a point and the decimals, 44 in all, so values that fit a float are printed whole.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace output_fault_pages

// --- output function -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog2_3, CMenuPage)
    ON_BN_CLICKED(output_fault_pages::kOutRead, &CDialog2_3::OnRead)
    ON_BN_CLICKED(output_fault_pages::kOutWrite, &CDialog2_3::OnWrite)
    ON_CBN_SELCHANGE(output_fault_pages::kShow1, &CDialog2_3::OnDisplayChange)
    ON_CBN_SELCHANGE(output_fault_pages::kShow2, &CDialog2_3::OnDisplayChange)
    ON_CBN_SELCHANGE(output_fault_pages::kDecimals1, &CDialog2_3::OnDisplayChange)
    ON_CBN_SELCHANGE(output_fault_pages::kDecimals2, &CDialog2_3::OnDisplayChange)
END_MESSAGE_MAP()

CDialog2_3::CDialog2_3() : CMenuPage(output_fault_pages::kOutput) {}

// These are the ids of all the static texts in MakeOutput; the boxes and buttons are left out.
// OnWrite names the damping field in a refusal by label 19020.
std::vector<int> CDialog2_3::Labels() const {
    return {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19029};
}

void CDialog2_3::Enter() {
    using namespace output_fault_pages;
    // The lists are filled on the first entry only, or each visit would append the entries again.
    // The count of the transfer box stands for all five boxes, so they have to be filled together.
    if (CComboBox* transfer = Combo(kTransfer); transfer != nullptr && transfer->GetCount() == 0) {
        FillCombo(kTransfer, {"Linear"});
        for (int id : {kShow1, kShow2}) FillCombo(id, {"Current", "Percent", "P.V."});
        for (int id : {kDecimals1, kDecimals2}) FillCombo(id, {"0", "1", "2", "3"});
    }
    // A failed read only warns: the values are shown all the same, from whatever Vars() holds
    // then.
    ReadDevice();
    ShowValues();
}

void CDialog2_3::ReadDevice() {
    if (!RunSequence(2, {{15, {}}, {164, {}}})) WarnCommFailure();
}

// Element 0 is the transfer function and 1 to 4 are the displays, in the order of kBoxes. OnWrite
// relies on that split for its comparison and for the bytes of command 165.
std::array<int, 5> CDialog2_3::Indexes() const {
    std::array<int, 5> indexes{};
    for (std::size_t i = 0; i < 5; ++i) indexes[i] = Selected(output_fault_pages::kBoxes[i]);
    return indexes;
}

// Besides filling the boxes, this sets the baseline that OnWrite compares with, so it has to run
// after every read or write.
void CDialog2_3::ShowValues() {
    using namespace output_fault_pages;
    const DeviceVars v = Vars();
    SetText(kDamping, Printed("%.03f", v.damping));
    // "Linear" is the only entry, so any code but 0 leaves the box empty. The baseline is then
    // empty too, and nothing is written unless the user picks the entry.
    Select(kTransfer, v.transferFunction == 0 ? 0 : -1);
    const auto quantity = [](std::uint8_t code) { return code <= 4 ? static_cast<int>(code) : -1; };
    // Codes 1 to 3 select the entry with the same number; 0 and everything above 3 select "0".
    const auto decimals = [](std::uint8_t code) { return code >= 1 && code <= 3 ? static_cast<int>(code) : 0; };
    Select(kShow1, quantity(v.sensorSetupSel[0]));
    Select(kShow2, quantity(v.sensorSetupSel[1]));
    Select(kDecimals1, decimals(v.sensorSetupSel[2]));
    Select(kDecimals2, decimals(v.sensorSetupSel[3]));
    // The baseline is read back from the controls, not taken from the device values, so text is
    // compared with text. A damping of 1.5 is shown as "1.500"; retyping it as "1.5" counts as a
    // change and is sent.
    shownDamping_ = Text(kDamping);
    shown_ = Indexes();
    // Write stays enabled: with everything else disabled it finds nothing to write.
    EnableControls({kDamping, kTransfer, kShow1, kDecimals1, kShow2, kDecimals2}, v.writeProtect != 1);
}

void CDialog2_3::OnRead() {
    ReadDevice();
    ShowValues();
}

// Picking a display entry sends nothing. It only moves the focus to Write, which does the sending.
void CDialog2_3::OnDisplayChange() {
    if (CWnd* write = GetDlgItem(output_fault_pages::kOutWrite)) write->SetFocus();
}

// A refused damping returns before any command goes out and leaves the typed text in place. In
// every other case the boxes are redrawn from Vars() at the end, whether or not the commands
// succeeded.
void CDialog2_3::OnWrite() {
    using namespace output_fault_pages;
    const std::string damping = Text(kDamping);
    const std::array<int, 5> now = Indexes();
    const bool transferChanged = now[0] != shown_[0];
    const bool dampingChanged = damping != shownDamping_;
    // The four display indexes count as one group because command 165 carries them all; a change
    // in one box sends all four.
    const bool displaysChanged = !std::equal(now.begin() + 1, now.end(), shown_.begin() + 1);
    // The damping is parsed even when it is unchanged, but a refusal counts only when it was
    // edited. Unreadable text that was already there does not block the other groups.
    const FieldRead dampingValue = ReadField(damping, LabelName(*this, 19020));
    if (dampingChanged && !dampingValue) {
        ShowWarning(dampingValue.refusal, Texts().warnCaption, 1);
        return;
    }
    // This must match the number of SendCmd calls below, since HartProgress is told the count
    // beforehand.
    const int count = int{transferChanged} + int{dampingChanged} + int{displaysChanged};
    if (count > 0) {
        HartProgress(count);
        bool ok = true;
        // SendCmd stands to the left of "&& ok", so each changed group is still sent after an
        // earlier one has failed. The byte is always 0, the code of "Linear".
        if (transferChanged) ok = SendCmd(47, HartRequest(1).SetReqByte(0, 0)) == 1 && ok;
        if (dampingChanged) ok = SendCmd(34, HartRequest(4).SetReqFloat(0, static_cast<float>(*dampingValue.value()))) == 1 && ok;
        if (displaysChanged) {
            // Percent and P.V. with 1 and 2 decimals give the bytes 1, 2, 1, 2. The maximum is
            // taken before the cast, which would turn -1 into 255.
            HartRequest r(4);
            // Display 1 and 2 quantity, then display 1 and 2 decimals; no selection sends 0.
            for (std::size_t i = 0; i < 4; ++i) r.SetReqByte(i, static_cast<std::uint8_t>(std::max(now[i + 1], 0)));
            ok = SendCmd(165, r) == 1 && ok;
        }
        if (!ok) WarnCommFailure();
    }
    ShowValues();
}

// --- fault protection --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog2_4, CMenuPage)
    ON_BN_CLICKED(output_fault_pages::kFaultRead, &CDialog2_4::OnRead)
    ON_BN_CLICKED(output_fault_pages::kFaultWrite, &CDialog2_4::OnWrite)
END_MESSAGE_MAP()

CDialog2_4::CDialog2_4() : CMenuPage(output_fault_pages::kFault) {}

std::vector<int> CDialog2_4::Labels() const {
    return {19020, 19021, 19022, 19024, 19025, 19026, 19027, 19028, 19029, 19030, 19031, 19108, 19109, 19118};
}

// As on the output page, the count of one box decides whether both lists are filled, which keeps
// the entries from doubling on a later visit.
void CDialog2_4::Enter() {
    using namespace output_fault_pages;
    if (CComboBox* protect = Combo(kProtect); protect != nullptr && protect->GetCount() == 0) {
        FillCombo(kProtect, {"OFF", "ON"});
        FillCombo(kDirection, {"Output Low Alarm", "Output High Alarm"});
    }
    ReadDevice();
    ShowValues();
}

void CDialog2_4::ReadDevice() {
    if (!RunSequence(3, {{15, {}}, {162, {}}, {189, {}}})) WarnCommFailure();
}

// The texts are returned as typed, not parsed, so OnWrite can detect an edit by comparing strings
// and parse only when there is one.
std::array<std::string, 4> CDialog2_4::Currents() const {
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < 4; ++i) texts[i] = Text(output_fault_pages::kCurrents[i]);
    return texts;
}

void CDialog2_4::ShowValues() {
    using namespace output_fault_pages;
    const DeviceVars v = Vars();
    // Codes above 1 clear the selection, and OnWrite skips a negative index, so an unknown state
    // is never written back. Only the exact code 1 locks the direction box.
    Select(kProtect, v.writeProtect <= 1 ? v.writeProtect : -1);
    Select(kDirection, v.outputMode <= 1 ? v.outputMode : -1);
    // The boxes hold two decimals: 21.756 is shown as "21.76". Command 155 takes all four values
    // from the boxes, so editing one current also sends the other three as rounded here.
    for (std::size_t i = 0; i < 4; ++i) SetText(kCurrents[i], Printed("%.02f", v.alarmLevel[i]));
    shownProtect_ = Selected(kProtect);
    shownDirection_ = Selected(kDirection);
    shownCurrents_ = Currents();
    // Only the direction is locked by write protection: protection itself
    // must stay switchable, and the instrument refuses protected writes.
    EnableControls({kDirection}, v.writeProtect != 1);
}

void CDialog2_4::OnRead() {
    ReadDevice();
    ShowValues();
}

// All four currents are parsed before the first command, so a refusal of the last one also holds
// back a changed protection state or direction.
void CDialog2_4::OnWrite() {
    using namespace output_fault_pages;
    const int protect = Selected(kProtect), direction = Selected(kDirection);
    const std::array<std::string, 4> currents = Currents();
    const bool protectChanged = protect != shownProtect_ && protect >= 0;
    const bool directionChanged = direction != shownDirection_ && direction >= 0;
    const bool currentsChanged = currents != shownCurrents_;
    std::array<float, 4> values{};
    if (currentsChanged) {
        for (std::size_t i = 0; i < 4; ++i) {
            const FieldRead value = ReadField(currents[i], LabelName(*this, kCurrentLabels[i]));
            if (!value) {
                ShowWarning(value.refusal, Texts().warnCaption, 1);
                return;
            }
            values[i] = static_cast<float>(*value.value());
        }
    }
    const int count = int{protectChanged} + int{directionChanged} + int{currentsChanged};
    if (count > 0) {
        HartProgress(count);
        bool ok = true;
        // Protection goes first so that switching it OFF takes effect before the direction and the
        // currents, which the instrument refuses while it is protected.
        if (protectChanged) ok = SendCmd(169, HartRequest(1).SetReqByte(0, static_cast<std::uint8_t>(protect))) == 1 && ok;
        if (directionChanged)
            ok = SendCmd(163, HartRequest(1).SetReqByte(0, static_cast<std::uint8_t>(direction))) == 1 && ok;
        if (currentsChanged) {
            // Four floats of four bytes each, at offsets 0, 4, 8 and 12, in the order of
            // kCurrents.
            HartRequest r(16);
            for (std::size_t i = 0; i < 4; ++i) r.SetReqFloat(4 * i, values[i]);
            ok = SendCmd(155, r) == 1 && ok;
        }
        // One warning covers the whole press, however many of the commands failed.
        if (!ok) WarnCommFailure();
    }
    ShowValues();
}

// The page is built on the first call, and every later call returns the same object, so the
// baselines last from one visit to the next.
CDialog2_3& OutputPage() {
    static CDialog2_3 page;
    return page;
}

CDialog2_4& FaultPage() {
    static CDialog2_4 page;
    return page;
}

}  // namespace h7e2c
