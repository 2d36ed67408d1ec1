// The first two items of the "Informations" group: the transmitter's
// information (read-only) and the polling address.
#include <cstdio>

#include "pages.h"
#include "platform/ui/msgbox.h"
#include "tables.h"

namespace h7e2c {

namespace info_pages {

// Builds two dialog templates and fills the pages from the DeviceVars that Vars() returns. On both
// pages Enter calls Read, which sends HART commands and warns on failure, and then Display, which
// runs after a failed read too and so shows whatever values are held. The table of rows drives the
// layout, the label styling and the filling of the information page, so its order matters in
// several places. The polling page remembers the selection it last displayed, and OnWrite sends
// command 6 only when the user has changed it.
constexpr int kSoftwareNewest = 80;

// Label and value of each row of the transmitter information page.
struct Row {
    int label, value;
    const char* caption;
};
// Rows are matched by position: Display writes texts[i] into row i, and InfoTemplate puts the
// first six rows in the upper block. Adding or moving a row means changing texts, and perhaps the
// split at 6, in step.
constexpr Row kRows[] = {
    {19020, 19007, "Message:"},       {19021, 19008, "PV Snsr Unit:"}, {19022, 19009, "PV USL:"},
    {19023, 19010, "PV LSL:"},        {19024, 19011, "PV Min span:"},  {19025, 19012, "PV Snsr s/n:"},
    {19026, 19013, "PV Units:"},      {19027, 19014, "PV URV:"},       {19028, 19015, "PV LRV:"},
    {19029, 19016, "PV Damp:"},       {19030, 19017, "PV Xfer fnctn:"},
};

DialogTemplate InfoTemplate() {
    DialogTemplate t;
    t.id = 19001;
    t.cx = 400;
    t.cy = 250;
    t.style = WS_CHILD;
    t.controls.push_back({19108, ControlKind::Static, 14, 10, 200, 12, 0, "Sensor informations:"});
    t.controls.push_back({19109, ControlKind::Static, 14, 118, 200, 12, 0, "Transmitter informations:"});
    // Row 5 lands at y = 26 + 5 * 15 = 101, and row 6 starts the second block at 134, below its
    // title at 118. Row 10 comes to 134 + 4 * 15 = 194 and still fits the height of 250.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // Message first, the sensor rows, then the output rows under their title.
        const int y = i < 6 ? 26 + static_cast<int>(i) * 15 : 134 + static_cast<int>(i - 6) * 15;
        const int width = i == 0 ? 250 : 120;
        t.controls.push_back({kRows[i].label, ControlKind::Static, 20, y + 2, 90, 12, SS_RIGHT, kRows[i].caption});
        t.controls.push_back({kRows[i].value, ControlKind::Edit, 116, y, width, 13, ES_READONLY | ES_AUTOHSCROLL, ""});
    }
    return t;
}

DialogTemplate PollTemplate() {
    DialogTemplate t;
    t.id = 19002;
    t.cx = 400;
    t.cy = 150;
    t.style = WS_CHILD;
    // Control ids are unique only within one dialog: 19007 is the message on the information page
    // and the device ID here.
    t.controls = {
        {19023, ControlKind::Static, 14, 10, 200, 12, 0, "Device Identification:"},
        {19020, ControlKind::Static, 20, 30, 90, 12, SS_RIGHT, "Polling Address:"},
        {19018, ControlKind::ComboBox, 116, 28, 60, 120, CBS_DROPDOWNLIST, ""},
        {19021, ControlKind::Static, 20, 50, 90, 12, SS_RIGHT, "Device ID:"},
        {19007, ControlKind::Edit, 116, 48, 90, 13, ES_READONLY | ES_AUTOHSCROLL, ""},
        {19022, ControlKind::Static, 20, 72, 320, 12, 0, "If polling address isn't 0,loop current is fixed to 4mA!"},
        {19000, ControlKind::Button, 116, 100, 60, 16, 0, "Read"},
        {19001, ControlKind::Button, 190, 100, 60, 16, 0, "Write"},
    };
    return t;
}

const DialogTemplate kInfo = InfoTemplate();
const DialogTemplate kPoll = PollTemplate();

std::string Decimal(std::uint32_t value) { return std::to_string(value); }

}  // namespace info_pages

// --- transmitter information ----------------------------------------------------

CDialog1_1::CDialog1_1() : CMenuPage(info_pages::kInfo) {}

// The base class's OnInitDialog subclasses each id returned here to give it the page style.
std::vector<int> CDialog1_1::Labels() const {
    std::vector<int> ids;
    for (const auto& row : info_pages::kRows) ids.push_back(row.label);
    return ids;
}

void CDialog1_1::Enter() {
    Read();
    Display();
}

void CDialog1_1::Read() {
    // RunSequence stops at the first failure, so the identification request goes out only after
    // commands 0, 12, 14 and 15 have succeeded.
    const bool ok = RunSequence(5, {{0, {}}, {12, {}}, {14, {}}, {15, {}}, {202, IdentificationRequest()}});
    // The identification's first byte is the embedded software version
    // (kept from an earlier read when this one failed).
    EmbeddedSwVersion() = Vars().configByte1;
    if (!ok) WarnCommFailure();
}

void CDialog1_1::Display() {
    const DeviceVars v = Vars();
    // One text for each entry of kRows, in the same order: texts[0] goes to 19007, texts[5] to
    // 19012 and texts[10] to 19017.
    const std::string texts[] = {
        TrimRight(v.message.data()),
        UnitName(v.sensorLimitUnit),
        FormatFixed(v.upperSensorLimit, 3),
        FormatFixed(v.lowerSensorLimit, 3),
        FormatFixed(v.minimumSpan, 3),
        info_pages::Decimal(Be24(v.sensorSerial)),
        UnitName(v.pvUnit),
        FormatFixed(v.upperRangeValue, 3),
        FormatFixed(v.lowerRangeValue, 3),
        FormatFixed(v.damping, 3),
        TransferFunctionName(v.transferFunction),
    };
    // Revision 80 itself does not warn, 81 does. The flag is set before the box opens, so a
    // Display that runs meanwhile cannot open a second one.
    if (v.softwareRev > info_pages::kSoftwareNewest && !updateWarned_) {
        updateWarned_ = true;
        MessageBox("The software should be undate, please connect to the distributor!", "Warn",
                   MB_OK | MB_ICONWARNING);
    }
    for (std::size_t i = 0; i < std::size(info_pages::kRows); ++i) SetText(info_pages::kRows[i].value, texts[i]);
}

// --- polling address --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog1_2, CMenuPage)
    ON_BN_CLICKED(19000, &CDialog1_2::OnRead)
    ON_BN_CLICKED(19001, &CDialog1_2::OnWrite)
END_MESSAGE_MAP()

CDialog1_2::CDialog1_2() : CMenuPage(info_pages::kPoll) {}

BOOL CDialog1_2::OnInitDialog() {
    CMenuPage::OnInitDialog();
    deviceId_.SubclassDlgItem(19007, this);
    deviceId_.InputMode = 0;
    deviceId_.EnableRangeCheck = 1;
    // 16777215 is 2^24 - 1, the largest value three bytes can hold.
    deviceId_.SetRange(16777215, 0);
    // Each entry's index equals its address, so Display can select by pollAddress and OnWrite can
    // send the index as it is.
    FillCombo(19018, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
    SetPollAddress(static_cast<std::uint8_t>(HartQueryAddress()));
    return TRUE;
}

void CDialog1_2::Enter() {
    Read();
    Display();
}

void CDialog1_2::Read() {
    if (!RunSequence(1, {{0, {}}})) WarnCommFailure();
}

void CDialog1_2::Display() {
    const DeviceVars v = Vars();
    SetText(19007, info_pages::Decimal(Be24(v.deviceId)));
    // An address outside the list clears the selection; shownIndex_ then becomes -1, and choosing
    // any entry counts as a change.
    Select(19018, v.pollAddress);
    shownId_ = Text(19007);
    shownIndex_ = Selected(19018);
    // Only the value 1 locks the address, the ID and the Write button; Read stays usable either
    // way.
    EnableControls({19018, 19007, 19001}, v.writeProtect != 1);
    if (CWnd* write = GetDlgItem(19001)) write->SetFocus();
}

void CDialog1_2::OnRead() {
    Read();
    Display();
}

void CDialog1_2::OnWrite() {
    const int index = Selected(19018);
    // With 0 shown, choosing 3 sends the byte 3. An empty selection is kept out because -1 would
    // be cast to 255.
    if (index != shownIndex_ && index >= 0) {
        HartRequest request(1);
        request.SetReqByte(0, static_cast<std::uint8_t>(index));
        if (!RunSequence(1, {{6, request}})) WarnCommFailure();
    }
    // Runs whether or not a command was sent, so the list and shownIndex_ again agree with the
    // address held in DeviceVars.
    Display();
}

CDialog1_1& TransmitterInfoPage() {
    static CDialog1_1 page;
    return page;
}

CDialog1_2& PollAddressPage() {
    static CDialog1_2 page;
    return page;
}

}  // namespace h7e2c
