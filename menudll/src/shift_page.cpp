// "Any Shift": the difference between a reference temperature the user
// types and what the transmitter measures, kept by the transmitter in degC
// under sub-command 32 of the maker's configuration commands.  This page
// reports with plain message boxes.
#include <cstdio>

#include "pages.h"
#include "platform/implementation_settings.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace shift_page {

constexpr int kReference = 19007, kShift = 19008, kReferenceUnit = 19024, kShiftUnit = 19025;
constexpr int kCancel = 19000, kRead = 19001, kWrite = 19002;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19017;
    t.cx = 400;
    t.cy = 170;
    t.style = WS_CHILD;
    t.controls = {
        {19020, ControlKind::Static, 14, 10, 200, 12, 0, "Any Shift:"},
        {19021, ControlKind::Static, 20, 28, 300, 12, 0, "(Note:Please input actual temperature value.)"},
        {19022, ControlKind::Static, 20, 52, 100, 12, SS_RIGHT, "Reference Value:"},
        {kReference, ControlKind::Edit, 126, 50, 90, 13, ES_AUTOHSCROLL, ""},
        {kReferenceUnit, ControlKind::Static, 222, 52, 60, 12, 0, "degC"},
        {19023, ControlKind::Static, 20, 76, 100, 12, SS_RIGHT, "Shift Value:"},
        {kShift, ControlKind::Edit, 126, 74, 90, 13, ES_AUTOHSCROLL | ES_READONLY, ""},
        {kShiftUnit, ControlKind::Static, 222, 76, 60, 12, 0, "degC"},
        {kCancel, ControlKind::Button, 60, 110, 70, 16, 0, "Cancel Shift"},
        {kRead, ControlKind::Button, 146, 110, 60, 16, 0, "Read"},
        {kWrite, ControlKind::Button, 222, 110, 60, 16, 0, "Write"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

// 201 or 202 of sub-command 32; the write carries the shift in degC.
HartRequest ShiftRequest(int command, float shift) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    HartRequest request(command == 201 ? 20 : 5);
    request.SetReqByte(0, guard[0]).SetReqByte(1, guard[1]).SetReqByte(2, 32);
    if (command == 201) request.SetReqFloat(6, shift);
    return request;
}

void Error(CWnd* owner, const char* text) { owner->MessageBox(text, "Error", MB_OK | MB_ICONERROR); }

bool Confirmed(CWnd* owner, const char* text) {
    return owner->MessageBox(text, "Prompt", MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace shift_page

BEGIN_MESSAGE_MAP(CDialog4_2, CMenuPage)
    ON_BN_CLICKED(shift_page::kCancel, &CDialog4_2::OnCancelShift)
    ON_BN_CLICKED(shift_page::kRead, &CDialog4_2::OnReadShift)
    ON_BN_CLICKED(shift_page::kWrite, &CDialog4_2::OnDoShift)
END_MESSAGE_MAP()

CDialog4_2::CDialog4_2() : CMenuPage(shift_page::kTemplate) {}

void CDialog4_2::Enter() {
    using namespace shift_page;
    if (!RunSequence(2, {{0, {}}, {1, {}}})) Error(this, FailureText("Error: Send command failed!").c_str());
    const std::string unit = UnitName(Vars().pvUnit);
    SetText(kReferenceUnit, unit);
    SetText(kShiftUnit, unit);
    SetText(kReference, "");
    SetText(kShift, "");
}

void CDialog4_2::OnDoShift() {
    using namespace shift_page;
    // The reference is checked before the question: a refusal after "Yes"
    // would ask about a shift that cannot be done.  A text that is no number
    // is never sent as a reference of 0.
    const FieldRead reference = ReadField(Text(kReference), LabelName(*this, 19022));
    if (!reference) {
        // The page's own texts for an empty field and a word; a number no
        // float holds is out of range.
        switch (reference.typed.error) {
        case page::ParseError::Empty: Error(this, "Error: Please input trim value!"); break;
        case page::ParseError::NotANumber: Error(this, "Error: The reference value is not a number!"); break;
        case page::ParseError::OutOfRange: Error(this, reference.refusal.c_str()); break;
        }
        return;
    }
    if (!Confirmed(this, "Prompt: Are you sure to do any point shift?")) return;
    HartProgress(2);
    HartRequest measure(4);
    for (std::size_t i = 0; i < 4; ++i) measure.SetReqByte(i, 10);
    bool ok = SendCmd(33, measure) == 1;
    if (ok) {
        const DeviceVars v = Vars();
        const float shift = UnitToCelsius(v.pvUnit, static_cast<float>(*reference.value())) - v.devVar[0].value;
        ok = SendCmd(201, ShiftRequest(201, shift)) == 1;
    }
    if (!ok) Error(this, FailureText("Error: Do any point shift failed!").c_str());
}

void CDialog4_2::OnReadShift() {
    using namespace shift_page;
    HartProgress(1);
    if (SendCmd(202, ShiftRequest(202, 0.0f)) != 1) {
        Error(this, FailureText("Error: Read any point shift failed!").c_str());
        return;
    }
    const DeviceVars v = Vars();
    // A difference: the unit's scale without its zero offset.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(CelsiusDifferenceToUnit(v.pvUnit, v.configSub32Value)));
    SetText(kShift, text);
}

void CDialog4_2::OnCancelShift() {
    using namespace shift_page;
    if (!Confirmed(this, "Prompt: Are you sure to cancel any point shift?")) return;
    HartProgress(1);
    if (SendCmd(201, ShiftRequest(201, 0.0f)) != 1) Error(this, FailureText("Error: Cancel any point shift failed!").c_str());
}

CDialog4_2& AnyShiftPage() {
    static CDialog4_2 page;
    return page;
}

}  // namespace h7e2c
