// "More Informations": everything the information pages show, as 25 rows
// of name and value.
#include <cstdio>

#include "pages.h"
#include "tables.h"

namespace h7e2c {

namespace overview_page {

constexpr int kList = 19107;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19004;
    t.cx = 410;
    t.cy = 330;
    t.style = WS_CHILD;
    t.controls = {{kList, ControlKind::ListCtrl, 4, 4, 402, 320, LVS_REPORT | LVS_SINGLESEL, ""}};
    return t;
}

// Built by a run-time initialiser, so `OverviewPage()` must not be called while another file's
// globals are still being constructed: the page would then be made from an empty template.
const DialogTemplate kTemplate = Make();

// High four bits first, low four second, so `format` must take exactly two ints. With "%d.%d",
// 0x21 gives "2.1"; the longest result, "15.15", fits the buffer easily.
std::string Nibbles(std::uint8_t value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value >> 4, value & 15);
    return text;
}

// Compares the whole byte, while the Hardware Version row splits the same byte: 16 appears there
// as "1.0" and 32 as "2.0". Any other revision falls through to "H7E2".
std::string DeviceType(std::uint8_t hardwareRev) {
    if (hardwareRev == 16) return "H7E2C";
    if (hardwareRev == 32) return "R7U2VO";
    return "H7E2";
}

}  // namespace overview_page

CDialog1_4::CDialog1_4() : CMenuPage(overview_page::kTemplate) {}

BOOL CDialog1_4::OnInitDialog() {
    CMenuPage::OnInitDialog();
    list_.SubclassDlgItem(overview_page::kList, this);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list_.SetHeadings(" ,198;,398 ");
    return TRUE;
}

// The first argument equals the number of commands listed, so adding or removing one means
// changing both. A failed sequence only warns; the rows are still filled from whatever `Vars()`
// then holds.
void CDialog1_4::Enter() {
    if (!RunSequence(8, {{0, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}, {162, {}},
                         {202, IdentificationRequest()}}))
        WarnCommFailure();
    Display();
}

void CDialog1_4::Display() {
    using overview_page::Nibbles;
    // One copy serves the whole table, so the rows all come from the same state.
    const DeviceVars v = Vars();
    char date[32];
    // The year is held as an offset from 1900: 124, 3, 5 becomes "2024-03-05".
    std::snprintf(date, sizeof date, "%d-%02d-%02d", v.dateYear + 1900, v.dateMonth, v.dateDay);
    // Modes other than 0 and 1 leave the AO Alarm cell empty.
    const char* alarm = v.outputMode == 0 ? "Analog Output Lower Endpoint"
                        : v.outputMode == 1 ? "Analog Output Upper Endpoint"
                                            : "";
    const std::pair<const char*, std::string> rows[] = {
        {"Embed software version", Nibbles(v.configByte1, "%d.%d")},
        {"Device Type", overview_page::DeviceType(v.hardwareRev)},
        {"Universal Version", std::to_string(v.universalRev)},
        {"Special Version", std::to_string(v.deviceRev)},
        {"Software Version", Nibbles(v.softwareRev, "%d.%d")},
        {"Hardware Version", Nibbles(v.hardwareRev, "%d.%d")},
        {"Device ID", std::to_string(Be24(v.deviceId))},
        {"Message", TrimRight(v.message.data())},
        {"Tag", TrimRight(v.tag.data())},
        {"Descriptor", TrimRight(v.descriptor.data())},
        {"Final Assembly Num", std::to_string(Be24(v.finalAssemblyNumber))},
        {"Date", date},
        {"Sensor Serial Number", std::to_string(Be24(v.sensorSerial))},
        {"Sensor Unit", UnitName(v.sensorLimitUnit)},
        {"Upper Sensor Limit Value", FormatFixed(v.upperSensorLimit, 3)},
        {"Lower Sensor Limit Value", FormatFixed(v.lowerSensorLimit, 3)},
        {"Minimum Span", FormatFixed(v.minimumSpan, 3)},
        {"PV Alarm", "Special"},
        {"AO Alarm", alarm},
        {"Output function", TransferFunctionName(v.transferFunction)},
        {"Unit", UnitName(v.pvUnit)},
        {"Upper Range Value", FormatFixed(v.upperRangeValue, 3)},
        {"Lower Range Value", FormatFixed(v.lowerRangeValue, 3)},
        {"Damping", FormatFixed(v.damping, 3)},
        {"Write Protect Status", v.writeProtect == 1 ? "Write Protected" : "Not Write Protected"},
    };
    // Without this, each further `Display()` would append another 25 rows.
    list_.RemoveAllItems();
    for (const auto& [name, value] : rows) list_.AddItem({name, value});
}

CDialog1_4& OverviewPage() {
    static CDialog1_4 page;
    return page;
}

}  // namespace h7e2c
