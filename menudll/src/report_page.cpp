// "Additional Functions": the settings report, a text file the user chooses
// (its layout is a file format others read: kept line for line), and the
// backup that has the transmitter store its configuration.  The report is
// written to a temporary file beside the chosen one and renamed over it once
// whole, so a failure leaves no part of a report behind.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "common/file_failure.h"
#include "pages.h"
#include "platform/core.h"
#include "platform/implementation_settings.h"
#include "platform/ui/file_dialog.h"
#include "tables.h"

namespace h7e2c {

namespace report_page {

// Collects the transmitter's settings over the command link, lays them out as text, and can send
// the command behind the Backup button. On a save, OnSave has ReadReport fill a
// SettingsReportValues, SettingsReportLines lays that out as UTF-8 lines, and SettingsReportFile
// encodes them for the disk. The two layout functions send no command and write no file, so they
// work on any values handed to them. ReadReport depends on SendCmd decoding into the shared
// DeviceVars: replies to command 202 reuse the same fields, so each must be copied out before the
// next is requested.
constexpr int kSave = 19000, kBackup = 19001;
// Sub-commands of command 202. The flags and the count are read from configByte1; a calibration
// point, chosen by an extra index byte, and the linearization entries come back in configValue1
// and configValue2.
constexpr std::uint8_t kFlagsSub = 0, kCountSub = 3, kPointSub = 5, kFirstLineSub = 24;
constexpr std::uint8_t kInForce = 4;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19054;
    t.cx = 420;
    t.cy = 318;
    t.style = WS_CHILD;
    t.controls = {
        {19020, ControlKind::Static, 20, 20, 100, 12, 0, "Data Save:"},
        {19021, ControlKind::Static, 40, 40, 240, 12, 0, "The transmitter data will be saved to PC."},
        {kSave, ControlKind::Button, 290, 37, 60, 16, 0, "Save"},
        {19022, ControlKind::Static, 20, 76, 100, 12, 0, "Backup:"},
        {19023, ControlKind::Static, 40, 96, 240, 12, 0, "The config data will be stored to transmitter."},
        {kBackup, ControlKind::Button, 290, 93, 60, 16, 0, "Backup"},
    };
    return t;
}

// Filled at run time when the library loads, so ReportPage, whose page takes this template, must
// not be called from another file's static initializer.
const DialogTemplate kTemplate = Make();

// Output past 159 characters is cut. A finite float takes at most 44 characters under %.03f, so
// even the two-value lines below fit together with the newline on which the later split depends.
std::string Printed(const char* format, double first) {
    char text[160];
    std::snprintf(text, sizeof text, format, first);
    return text;
}

std::string Printed(const char* format, double first, double second) {
    char text[160];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// 8 blanks, 22 hyphens, a blank, the title and hyphens, 68 characters in all.
std::string Header(const std::string& title) {
    // 31 characters precede the title, so "Time" is followed by 33 hyphens, and a title longer
    // than 37 characters would lose its end.
    return (std::string(8, ' ') + std::string(22, '-') + " " + title + std::string(58, '-')).substr(0, 68) + "\n\n";
}

// Indexed in step with the report's linearization entries, two lines to a current range, so that
// array must not have more than six entries. The uneven blanks after the colons belong to the
// layout.
constexpr const char* kLineFormats[6] = {
    "-75  ~  75mA:       fX0: %.03f        fY0: %.03f\n",
    "                    fX1: %.03f        fY1:%.03f\n",
    "-125  ~  125mA:     fX0: %.03f        fY0: %.03f\n",
    "                    fX1: %.03f        fY1:%.03f\n",
    "-1250  ~  1250mA:   fX0: %.03f        fY0: %.03f\n",
    "                    fX1: %.03f        fY1:%.03f\n",
};

void Error(CWnd* owner, const std::string& text) { owner->MessageBox(text.c_str(), "Error", MB_OK | MB_ICONERROR); }

}  // namespace report_page

std::vector<std::string> SettingsReportLines(const SettingsReportValues& v) {
    using namespace report_page;
    // These bytes contain no percent sign, so they can be joined into the printf formats below.
    const std::string tilde = "\xEF\xBD\x9E";   // the full-width tilde
    std::string text = "Message:" + v.message + "\n";
    char time[64];
    std::snprintf(time, sizeof time, "Time:%d-%02d-%02d %02d:%02d", v.year, v.month, v.day, v.hour, v.minute);
    text += Header("Time") + time + "\n\n";
    text += Header("Snsr Information") + "Snsr Range:" +
            Printed(("%.03f " + tilde + " %.03f ").c_str(), v.lowerSensorLimit, v.upperSensorLimit) +
            UnitName(v.sensorLimitUnit) + "\n\n";
    text += Header("Transmitter Informations");
    text += "PV Unit:" + UnitName(v.pvUnit) + "\n\n";
    text += "PV Range:" + Printed(("%.03f " + tilde + " %.03f").c_str(), v.lowerRangeValue, v.upperRangeValue) + "\n\n";
    text += Printed("Damping:%.03f S", v.damping) + "\n\n";
    text += std::string("Transfer func:") + (v.transferFunction == 0 ? "Linear" : "Square") + "\n\n";
    text += Header("Transmitter Informations");
    text += Printed("Upper Alarm Limit:%.03f\n", v.upperAlarmLimit);
    text += Printed("Lower Alarm Limit:%.03f\n", v.lowerAlarmLimit);
    text += Header("User Calibration");
    // Tested first because a failed count read leaves calibrationInForce set while clearing
    // calibrationRead.
    if (!v.calibrationRead) {
        text += std::string(8, ' ') + "User Calibration:Could not be read\n";
    } else if (!v.calibrationInForce) {
        text += std::string(8, ' ') + "User Calibration:No Calibration\n";
    } else {
        const std::string unit = UnitName(v.pvUnit);
        text += "User Calibration:      " + std::to_string(v.pointCount) + " points user calibration\n";
        text += std::string(24, ' ') + "Collect Value(" + unit + ")         Calib. Value(" + unit + ")\n";
        for (const auto& [collected, calibrated] : v.points) {
            std::string first = Printed("%.03f", CelsiusToUnit(v.pvUnit, collected));
            // Pads the first column to 23 characters, so with the 24 blanks before it and the one
            // after it the second value starts at offset 48; "25.000" gets 17 blanks.
            first.resize(23, ' ');
            text += std::string(24, ' ') + first + " " + Printed("%.03f\n", CelsiusToUnit(v.pvUnit, calibrated));
        }
    }
    text += Header("Linearization");
    for (std::size_t i = 0; i < v.line.size(); ++i) text += Printed(kLineFormats[i], v.line[i].first, v.line[i].second);

    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each newline and keeps empty lines. Text after the last newline would be dropped,
    // so every section has to end with one.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string SettingsReportFile(const SettingsReportValues& values) {
    std::string file;
    for (const std::string& line : SettingsReportLines(values)) file += Utf8ToGbk(line) + "\r\n";
    return file;
}

BEGIN_MESSAGE_MAP(CDialog9_2, CMenuPage)
    ON_BN_CLICKED(report_page::kSave, &CDialog9_2::OnSave)
    ON_BN_CLICKED(report_page::kBackup, &CDialog9_2::OnBackup)
END_MESSAGE_MAP()

CDialog9_2::CDialog9_2() : CMenuPage(report_page::kTemplate) {}

// Sends no command: the button follows the write protection last decoded into DeviceVars, and any
// value but 1 leaves it enabled.
void CDialog9_2::Enter() { EnableControls({report_page::kBackup}, Vars().writeProtect != 1); }

SettingsReportValues CDialog9_2::ReadReport() {
    using namespace report_page;
    // Each read's result is what the transmitter holds now, or what was
    // known before when the read failed: no read stops the report.
    SettingsReportValues r;
    SendCmd(12);
    r.message = std::string(Vars().message.data());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    // The report holds neither the minimum span nor the write protection.
    SendCmd(14, HartRequest(), kUpToMinimumSpan);
    // The full layout is 16 bytes; the damping ends at byte 14, so a 15-byte reply is enough here.
    SendCmd(15, HartRequest(), kUpToWriteProtection);
    SendCmd(138);
    // One copy taken after the four commands, so the fields below come from a single locked
    // snapshot.
    DeviceVars v = Vars();
    r.lowerSensorLimit = v.lowerSensorLimit;
    r.upperSensorLimit = v.upperSensorLimit;
    r.sensorLimitUnit = v.sensorLimitUnit;
    r.pvUnit = v.pvUnit;
    r.lowerRangeValue = v.lowerRangeValue;
    r.upperRangeValue = v.upperRangeValue;
    r.damping = v.damping;
    r.transferFunction = v.transferFunction;
    r.upperAlarmLimit = v.upperAlarmLimit;
    r.lowerAlarmLimit = v.lowerAlarmLimit;
    // Without the flags or the count the section says so rather than
    // guessing from an earlier read.
    r.calibrationRead = SendCmd(202, ConfigReadRequest(kFlagsSub)) == 1;
    // The mask tests one bit: a flag byte of 6 counts as in force, 3 does not. After a failed read
    // the byte would be left from an earlier reply, so it is not consulted.
    r.calibrationInForce = r.calibrationRead && (Vars().configByte1 & kInForce) != 0;
    if (r.calibrationInForce) {
        // A failed count read clears calibrationRead, which keeps the loop from starting and makes
        // the report say the section could not be read.
        r.calibrationRead = SendCmd(202, ConfigReadRequest(kCountSub)) == 1;
        r.pointCount = Vars().configByte1;
        // The count comes from one byte, so the index stays at 254 or below and the cast loses
        // nothing.
        for (int i = 0; r.calibrationRead && i < r.pointCount; ++i) {
            if (SendCmd(202, ConfigReadRequest(kPointSub, static_cast<std::uint8_t>(i))) != 1) break;
            v = Vars();
            r.points.emplace_back(v.configValue1, v.configValue2);
        }
    }
    for (std::size_t i = 0; i < r.line.size(); ++i) {
        // Entry i is sub-command 24 + i: entry 2 asks for 26 and is printed with the first line of
        // the 125 mA range.
        SendCmd(202, ConfigReadRequest(static_cast<std::uint8_t>(kFirstLineSub + i)));
        v = Vars();
        r.line[i] = {v.configValue1, v.configValue2};
    }
    return r;
}

void CDialog9_2::OnSave() {
    using namespace report_page;
    CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "(*.txt)|*.txt|", this);
    dialog.m_ofn.lpstrTitle = "Save File";
    RedrawWindow();
    if (dialog.DoModal() != IDOK) return;
    path_ = dialog.GetPathName();
    // The library's text as it stands, then why the system refused the file.
    const auto tellNotWritten = [this](int error) {
        // A failed call may leave errno at 0, which would give no reason to show; EIO stands in
        // for it.
        Error(this, page::WithFileFailureReason("The file cannot be written: " + path_, page::FixedLanguage::English,
                                                error != 0 ? error : EIO));
    };
    // The file is made before anything is read: a place that cannot be
    // written is told at once.
    const std::string temporary = path_ + ".tmp" + std::to_string(::getpid());
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        tellNotWritten(errno);
        return;
    }
    // The whole report is in memory before the first byte is written, so the file stays open and
    // empty during the device reads.
    const std::string report = SettingsReportFile(ReadReport());
    errno = 0;
    bool ok = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    int error = ok ? 0 : errno;
    // Buffered data may reach the disk only here, so closing can be the first step to fail. The
    // file is closed even after a failed write, whose error is then kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // The cause was saved in error beforehand because remove may change errno.
    if (!ok) {
        std::remove(temporary.c_str());
        tellNotWritten(error);
    }
}

void CDialog9_2::OnBackup() {
    // An answer of 3 leaves without sending anything.
    if (ShowWarning("Save data to device?", Texts().warnCaption, 2) == 3) return;
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    // SetReqByte does not extend the request, so the length of 2 has to be given up front. Command
    // 240 has no decoder: success rests on the reply's status alone and DeviceVars stays as it
    // was.
    if (SendCmd(240, HartRequest(2).SetReqByte(0, guard[0]).SetReqByte(1, guard[1])) != 1) WarnCommFailure();
}

CDialog9_2& ReportPage() {
    // Built on the first call; later calls return the same page, with the path_ of its last save.
    static CDialog9_2 page;
    return page;
}

}  // namespace h7e2c
