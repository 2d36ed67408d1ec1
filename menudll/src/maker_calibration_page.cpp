// The manufacturer calibration: the reference resistance and voltage for the
// calibration of the resistance and thermocouple inputs, and the calibration
// data the transmitter keeps.  No tree item shows it.  The transmitter takes
// seconds to calibrate; the page waits on the user-interface thread, as the
// maker's procedure has it, with the busy cursor, then polls its progress.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "pages.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace maker_calibration_page {

// Sends reference values for a calibration and shows the resulting data. OnTypeChange sets up the
// two input fields for the chosen type; OnWrite checks them, sends them with command 201 and polls
// with command 202 until the status byte is zero. OnRead fetches four pairs of values with command
// 202 and prints them. Replies arrive in the shared DeviceVars, so they are looked at only after
// SendCmd has returned 1.
constexpr int kType = 19018, kResistance = 19007, kVoltage = 19008, kWrite = 19000, kRead = 19001;
constexpr int kWiring = 19122;
constexpr UINT kWiringBitmap = 19078;
// Pair k of the data uses entries 2k and 2k + 1, so the order here must follow the Collect and
// Trimed columns row by row.
constexpr std::array<int, 8> kDataEdits{19010, 19011, 19012, 19013, 19014, 19015, 19016, 19017};
// Sub-command 100 both starts the calibration and reads its progress; the data pairs are read with
// 64 to 67.
constexpr std::uint8_t kCalibrationSub = 100, kFirstDataSub = 64;
constexpr int kPolls = 5;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19049;
    t.cx = 420;
    t.cy = 319;
    t.style = WS_CHILD;
    const DWORD ro = ES_READONLY | ES_AUTOHSCROLL;
    t.controls = {
        {19121, ControlKind::Static, 14, 8, 200, 12, 0, "Calibration:"},
        {19021, ControlKind::Static, 20, 24, 250, 48, 0,
         "Note: The transmitter is connected by 4 wire as shown, The calibration resistor value is between 90 and 250 "
         "ohm. After you write the calibration data, please do backup in additional functions list."},
        {kWiring, ControlKind::Static, 290, 20, 110, 70, 0, ""},
        {19022, ControlKind::Static, 20, 92, 120, 12, SS_RIGHT, "Calibration mode:"},
        {kType, ControlKind::ComboBox, 146, 90, 90, 60, CBS_DROPDOWNLIST, ""},
        {19023, ControlKind::Static, 20, 110, 120, 12, SS_RIGHT, "Resistance value:"},
        {kResistance, ControlKind::Edit, 146, 108, 90, 13, ES_AUTOHSCROLL, ""},
        {19025, ControlKind::Static, 240, 110, 30, 12, 0, "ohm"},
        {19024, ControlKind::Static, 20, 128, 120, 12, SS_RIGHT, "Voltage value of resistance:"},
        {kVoltage, ControlKind::Edit, 146, 126, 90, 13, ES_AUTOHSCROLL, ""},
        {19026, ControlKind::Static, 240, 128, 30, 12, 0, "mV"},
        {kWrite, ControlKind::Button, 146, 148, 60, 16, 0, "Write"},
        {19027, ControlKind::Static, 14, 176, 200, 12, 0, "Calibration data:"},
        {19029, ControlKind::Static, 146, 192, 90, 12, 0, "Collect"},
        {19030, ControlKind::Static, 240, 192, 90, 12, 0, "Trimed"},
        {19109, ControlKind::Static, 20, 208, 120, 12, SS_RIGHT, "Low points:"},
        {19010, ControlKind::Edit, 146, 206, 90, 13, ro, ""},
        {19011, ControlKind::Edit, 240, 206, 90, 13, ro, ""},
        {19118, ControlKind::Static, 20, 226, 120, 12, SS_RIGHT, "High points:"},
        {19012, ControlKind::Edit, 146, 224, 90, 13, ro, ""},
        {19013, ControlKind::Edit, 240, 224, 90, 13, ro, ""},
        {kRead, ControlKind::Button, 146, 248, 60, 16, 0, "Read"},
        // Pairs 2 and 3 of the data: read, never shown.
        {19014, ControlKind::Edit, 146, 270, 90, 13, ro, ""},
        {19015, ControlKind::Edit, 240, 270, 90, 13, ro, ""},
        {19016, ControlKind::Edit, 146, 286, 90, 13, ro, ""},
        {19017, ControlKind::Edit, 240, 286, 90, 13, ro, ""},
        {19009, ControlKind::Edit, 340, 270, 60, 13, ro, ""},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

void Error(CWnd* owner, const char* text) { owner->MessageBox(text, "Error", MB_OK | MB_ICONERROR); }

// Blocks the calling thread. OnWrite calls it from a button handler, so the page neither repaints
// nor takes clicks meanwhile.
void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace maker_calibration_page

BEGIN_MESSAGE_MAP(CDialog8_1, CMenuPage)
    ON_CBN_SELCHANGE(maker_calibration_page::kType, &CDialog8_1::OnTypeChange)
    ON_BN_CLICKED(maker_calibration_page::kWrite, &CDialog8_1::OnWrite)
    ON_BN_CLICKED(maker_calibration_page::kRead, &CDialog8_1::OnRead)
END_MESSAGE_MAP()

CDialog8_1::CDialog8_1() : CMenuPage(maker_calibration_page::kTemplate) {}

std::vector<int> CDialog8_1::Labels() const {
    return {19021, 19022, 19023, 19024, 19025, 19026, 19029, 19030, 19109, 19118};
}

BOOL CDialog8_1::OnInitDialog() {
    using namespace maker_calibration_page;
    CMenuPage::OnInitDialog();
    // ControlReach in the base class measures hidden controls too, so these edits still count
    // towards the size of the page area.
    for (int id : {19014, 19015, 19016, 19017, 19009})
        if (CWnd* hidden = GetDlgItem(id)) hidden->ShowWindow(SW_HIDE);
    // The bitmap is a member because a static control only refers to the handle it is given; a
    // local bitmap would be gone when this method returns. If loading fails, the picture area
    // stays empty.
    if (auto* wiring = dynamic_cast<CStatic*>(GetDlgItem(kWiring)); wiring != nullptr && wiring_.LoadBitmap(Module(), kWiringBitmap))
        wiring->SetBitmap(wiring_);
    FillCombo(kType, {"RTD", "TC", "RTD and TC"});
    // The list must be filled first: Select turns an index beyond the entry count into -1, and
    // with an empty list 0 is already beyond it.
    Select(kType, 0);
    // Setting the selection from code raises no selection-change notification, so the handler is
    // called directly to set the resistance and the enabled fields.
    OnTypeChange();
    // Needed although type 0 disables this field: OnWrite parses both fields for every type and
    // would refuse an empty one.
    SetText(kVoltage, "50.0");
    return TRUE;
}

// The first wait comes once, between the write and the first poll; the second follows each poll
// that finds the calibration still running.
void CDialog8_1::SetWaitsForTesting(int firstMs, int pollMs) {
    firstWaitMs_ = firstMs;
    pollWaitMs_ = pollMs;
}

// Each change of type overwrites the resistance, so a value typed before is lost, while the
// voltage text is left alone.
void CDialog8_1::OnTypeChange() {
    using namespace maker_calibration_page;
    switch (Selected(kType)) {
    case 0:
        SetText(kResistance, "150");
        EnableControls({kResistance}, true);
        EnableControls({kVoltage}, false);
        break;
    // The resistance is locked at 250 here but is still read and sent by OnWrite.
    case 1:
        SetText(kResistance, "250");
        EnableControls({kResistance}, false);
        EnableControls({kVoltage}, true);
        break;
    case 2:
        SetText(kResistance, "250");
        EnableControls({kResistance, kVoltage}, true);
        break;
    default: break;
    }
}

void CDialog8_1::OnWrite() {
    using namespace maker_calibration_page;
    const int selected = Selected(kType);
    if (selected < 0) {
        Error(this, "Error: Please select calibration type!");
        return;
    }
    if (MessageBox("Prompt: Please be sure to do manufacturer calibration.", "Prompt", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // A resistance or voltage that is no number is never sent as 0.
    const FieldRead r = ReadField(Text(kResistance), LabelName(*this, 19023));
    const FieldRead v = ReadField(Text(kVoltage), LabelName(*this, 19024));
    // The resistance is checked first, and only the first refusal is reported. Nothing has been
    // sent at this point.
    for (const FieldRead* field : {&r, &v})
        if (!*field) {
            Error(this, field->refusal.c_str());
            return;
        }
    HartProgress(2);
    bool ok = false;
    {
        // The inner block ends the busy cursor before an error box can open.
        CWaitCursor wait;
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        HartRequest request = ConfigWriteRequest(kCalibrationSub);
        // ConfigWriteRequest has filled bytes 0 to 2. The type goes out counted from 1, so "TC" at
        // index 1 is sent as 2. The floats take bytes 6 to 9 and 11 to 14; bytes 5, 10 and 15 to
        // 19 stay zero.
        request.SetReqByte(3, guard[0])
            .SetReqByte(4, static_cast<std::uint8_t>(selected + 1))
            .SetReqFloat(6, static_cast<float>(*r.value()))
            .SetReqFloat(11, static_cast<float>(*v.value()));
        if (SendCmd(201, request) == 1) {
            Wait(firstWaitMs_);
            // The wait also follows the last poll, so with waits of 1000 and 200 ms a calibration
            // that never ends sleeps 1000 + 5 * 200 = 2000 ms before the error.
            for (int poll = 0; poll < kPolls; ++poll) {
                // A failed poll ends the loop at once, without using the polls that remain.
                if (SendCmd(202, ConfigReadRequest(kCalibrationSub)) != 1) break;
                if (Vars().configByte2 == 0) {
                    ok = true;
                    break;
                }
                Wait(pollWaitMs_);
            }
        }
    }
    // A failed write, a failed poll and running out of polls all end in this message; success is
    // silent.
    if (!ok) Error(this, FailureText("Error: Calibration failed!").c_str());
}

void CDialog8_1::OnRead() {
    using namespace maker_calibration_page;
    HartProgress(4);
    // The edits are filled only after all four reads succeed, so a failure leaves the earlier
    // figures on the page instead of a mixture.
    for (std::uint8_t k = 0; k < 4; ++k)
        if (SendCmd(202, ConfigReadRequest(static_cast<std::uint8_t>(kFirstDataSub + k))) != 1) {
            Error(this, FailureText("Error: Read calibration data failed!").c_str());
            return;
        }
    const DeviceVars vars = Vars();
    for (std::size_t k = 0; k < 4; ++k) {
        // The largest float printed with %f has 39 digits, a point, six decimals and perhaps a
        // sign, 47 characters in all, so 64 is enough.
        char first[64], second[64];
        std::snprintf(first, sizeof first, "%f", static_cast<double>(vars.configPair[k].first));
        std::snprintf(second, sizeof second, "%f", static_cast<double>(vars.configPair[k].second));
        // Pair 1 goes to 19012 and 19013; pairs 2 and 3 go to the edits hidden in OnInitDialog.
        SetText(kDataEdits[2 * k], first);
        SetText(kDataEdits[2 * k + 1], second);
    }
}

CDialog8_1& ManufacturerCalibrationPage() {
    static CDialog8_1 page;
    return page;
}

}  // namespace h7e2c
