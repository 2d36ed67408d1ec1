// The pages of the information and configuration groups.  One object per
// page class, made on first use and living as long as the library.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "common/multi_line_graph.h"
#include "menu_page.h"
#include "typed_field.h"

namespace h7e2c {

// "Transmitter informations": message, sensor and output, read-only.
class CDialog1_1 : public CMenuPage {
public:
    CDialog1_1();
    bool UpdateWarned() const { return updateWarned_; }

protected:
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19108, 19109}; }

private:
    void Read();
    void Display();
    bool updateWarned_ = false;
};

// "Poll address": the device identification and the polling address.
class CDialog1_2 : public CMenuPage {
public:
    CDialog1_2();

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override { return {19020, 19021, 19022}; }
    std::vector<int> TitleLabels() const override { return {19023}; }
    void OnRead();
    void OnWrite();
    DECLARE_MESSAGE_MAP()

private:
    void Read();
    void Display();
    CNumEdit deviceId_;
    std::string shownId_;
    int shownIndex_ = -1;
};

// "Informations": tag, long tag, final assembly number, date, descriptor, message.
class CDialog1_3 : public CMenuPage {
public:
    CDialog1_3();
    bool MovedWhenHidden() const override { return true; }

protected:
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19020}; }
    std::vector<int> EditableControls() const override;
    void OnRead();
    void OnWrite();
    DECLARE_MESSAGE_MAP()

private:
    void Read();
    void Display();
    // The typed numbers of the write, each checked; nothing (after the
    // refusal's box) when one is refused.
    struct Numbers {
        int year = 0, month = 0, day = 0;
        std::uint32_t assembly = 0;
    };
    std::optional<Numbers> Validate();
    std::array<std::string, 8> Current() const;
    std::array<std::string, 8> shown_;
};

// "More Informations": 25 rows of name and value.
class CDialog1_4 : public CMenuPage {
public:
    CDialog1_4();
    bool MovedWhenHidden() const override { return true; }

protected:
    BOOL OnInitDialog() override;
    void Enter() override;

private:
    void Display();
    CSortListCtrl list_;
};

// "Range": sensor data, range, PV unit, sensor serial number.
class CDialog2_1 : public CMenuPage {
public:
    CDialog2_1();
    bool MovedWhenHidden() const override { return true; }
    int ReadDevice();
    void ShowValues();

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> EditableControls() const override { return {19007, 19009, 19010}; }
    void OnRead();
    void OnWrite();
    void OnUnitChange();
    DECLARE_MESSAGE_MAP()

private:
    CNumEdit serial_, upper_, lower_;
    int shownUnit_ = -1;
    std::string shownSerial_, shownUpper_, shownLower_;
};

// "Output function": damping, transfer function, the two local displays.
class CDialog2_3 : public CMenuPage {
public:
    CDialog2_3();
    bool MovedWhenHidden() const override { return true; }

protected:
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> EditableControls() const override { return {19007}; }
    void OnRead();
    void OnWrite();
    void OnDisplayChange();
    DECLARE_MESSAGE_MAP()

private:
    void ReadDevice();
    void ShowValues();
    std::array<int, 5> Indexes() const;
    std::string shownDamping_;
    std::array<int, 5> shown_{};
};

// "Fault protection": write protection, alarm direction, alarm and saturation currents.
class CDialog2_4 : public CMenuPage {
public:
    CDialog2_4();
    bool MovedWhenHidden() const override { return true; }

protected:
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> EditableControls() const override { return {19007, 19008, 19009, 19010}; }
    void OnRead();
    void OnWrite();
    DECLARE_MESSAGE_MAP()

private:
    void ReadDevice();
    void ShowValues();
    std::array<std::string, 4> Currents() const;
    int shownProtect_ = -1, shownDirection_ = -1;
    std::array<std::string, 4> shownCurrents_;
};

// "Process Variable": the range, four live values and two trend graphs,
// read by the monitor worker while the page is shown.
class CDialog3_1 : public CMenuPage {
public:
    CDialog3_1();

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override;
    void OnRow3Change();
    void OnRow4Change();
    DECLARE_MESSAGE_MAP()

private:
    // Called by the worker after each command 33.
    void ShowLiveValues();
    void PushTrend();
    void ClearLiveValues();
    void OnRowChange(std::size_t row, int comboId);
    page::CMultiLineGraph pvGraph_, currentGraph_;
};

// The entries of the two free monitor rows (index = device-variable code);
// entry 3 names the thermocouple's cold junction or the compensating resistance.
std::vector<std::string> MonitorVariableNames(std::uint8_t sensorTypeCode);
// The PV graph's range from the range values (10 % and 1 % margins, a
// reversed range swapped, a zero span widened around its value, else 0..100)
// and its labels, the range values themselves cut to six characters.
struct PvGraphScale {
    float bottom, top;
    std::string topLabel, bottomLabel;
};
PvGraphScale ScalePvGraph(float upper, float lower);
// The codes the next command 33 asks for: PV, loop current, the two rows.
std::array<std::uint8_t, 4> MonitorRequestCodes();

// "D/A Cali.": the output trim at 4 and 20 mA and the loop test.
class CDialog4_1 : public CMenuPage {
public:
    CDialog4_1();
    ~CDialog4_1() override;
    bool MovedWhenHidden() const override { return true; }

protected:
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19020, 19027}; }
    std::vector<int> EditableControls() const override { return {19007, 19008, 19009}; }
    void OnStartTrim();
    void OnTrimCurrentChange();
    void OnTrimSend();
    void ExitTrim();
    void OnLoopStart();
    void OnLoopTestSend();
    void ExitLoopTest();
    void OnMethod1();
    void OnMethod2();
    void OnMethod3();
    void OnLoopChoice0() { OnLoopChoice(0); }
    void OnLoopChoice1() { OnLoopChoice(1); }
    void OnLoopChoice2() { OnLoopChoice(2); }
    void OnLoopChoice3() { OnLoopChoice(3); }
    void OnLoopChoice4() { OnLoopChoice(4); }
    void OnLoopChoice5() { OnLoopChoice(5); }
    void OnLoopChoice6() { OnLoopChoice(6); }
    void OnOthers();
    DECLARE_MESSAGE_MAP()

private:
    int Method() const;
    void ShowExpectedReading(double milliampere);
    bool FixCurrent(float milliampere);
    // The third method's resistance as typed, checked against its bounds.
    FieldRead Resistance() const;
    void OnLoopChoice(std::size_t index);
    void ExitOutputTestsOfPage();
    bool trimActive_ = false, loopTestActive_ = false;
    int lastTrimPoint_ = 0;
    std::string lastReading_, lastLoopValue_;
};

// The D/A page's rules: the reading the reference meter should show at a
// trim point (method 1 amperemeter, 2 voltmeter over 250 ohm, 3 voltmeter
// over the resistance given), the meter's reading as a current in mA, and
// the loop-test currents taken.  Nothing where the method has no answer.
std::optional<std::string> ExpectedMeterReading(int method, double milliampere, std::optional<double> resistance);
std::optional<double> MeterCurrent(int method, double reading, std::optional<double> resistance);
bool LoopTestValueAccepted(double milliampere);

// "Any Shift": reference temperature, the shift read back, cancel.
class CDialog4_2 : public CMenuPage {
public:
    CDialog4_2();

protected:
    void Enter() override;
    std::vector<int> Labels() const override { return {19020, 19021, 19022, 19023, 19024, 19025}; }
    std::vector<int> EditableControls() const override { return {19007}; }
    void OnCancelShift();
    void OnReadShift();
    void OnDoShift();
    DECLARE_MESSAGE_MAP()
};

// "Self-Check": the five self-test lines of command 48.
class CDialog6_2 : public CMenuPage {
public:
    CDialog6_2();

protected:
    void Enter() override;
    std::vector<int> Labels() const override { return {19020, 19021, 19022, 19023, 19024}; }
    std::vector<int> TitleLabels() const override { return {19025}; }
    void OnRead();
    DECLARE_MESSAGE_MAP()
};

// "Keys Test": ZERO, SPAN and MODE, polled with command 244 between Start
// and Stop (or leaving the page).
class CDialog6_3 : public CMenuPage {
public:
    CDialog6_3();
    ~CDialog6_3() override;
    void Leave() override { StopKeyTest(); }
    bool Polling() const { return worker_.Running(); }

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override { return {19020, 19021, 19022, 19023, 19024, 19025}; }
    std::vector<int> TitleLabels() const override { return {19026}; }
    void OnStart();
    void StopKeyTest();
    DECLARE_MESSAGE_MAP()

private:
    void ShowKeys(std::uint8_t flags);
    std::array<CSwitchStatic, 3> pictures_;   // ZERO, SPAN, MODE
    CWorker worker_;
};

// The self-check lines (AD, internal RAM, external RAM, EEPROM, reset) after
// a read of command 48; all empty when the read failed.
std::array<std::string, 5> SelfCheckLines(bool read, const std::array<std::uint8_t, 4>& addStatus);

// "User Cali.": the user calibration of 2 to 5 points, read, written and
// cancelled; collecting a point switches damping and corrections off, and
// leaving after that without a write or cancel that took restores them.
inline constexpr std::size_t kCalibrationPoints = 5;
class CDialog7_1 : public CMenuPage {
public:
    CDialog7_1();
    void Leave() override;

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19030}; }
    std::vector<int> EditableControls() const override;
    void OnPointCount();
    void OnEqualDivision();
    void OnCollect0() { Collect(0); }
    void OnCollect1() { Collect(1); }
    void OnCollect2() { Collect(2); }
    void OnCollect3() { Collect(3); }
    void OnCollect4() { Collect(4); }
    void OnRead();
    void OnWrite();
    void OnCancelCalibration();
    DECLARE_MESSAGE_MAP()

private:
    int PointCount() const;   // the selection + 2; 1 with none
    void EnablePoints(int n);
    void ShowReadPoint(std::size_t i, bool inForce);
    void Collect(std::size_t i);
    bool EnterCollectMode();
    // The value to send in degC for an interleaved position (collected,
    // input, collected, ...).
    float ValueForWrite(std::size_t at) const;
    bool RestoreDamping();
    std::array<CNumEdit, 2 * kCalibrationPoints> edits_;
    bool collectModeOn_ = false;
    std::array<float, 2 * kCalibrationPoints> readValues_{};
    std::array<std::string, 2 * kCalibrationPoints> readTexts_, editedTexts_;
    // What collecting changed, and what it found before.
    bool dampingToRestore_ = false, flagsToRestore_ = false;
    float savedDamping_ = 0;
    std::array<std::uint8_t, 2> savedFlags_{};
    CGetValueDlg valueDialog_;
};

// The user calibration's checks on the first n points, in this order:
// a point empty, a text that is no number, the input values not strictly
// monotonic, the collected values neither strictly rising (direction 0)
// nor strictly falling (direction 1).
// Refused: a point that is no number, or none a float holds (the refusal
// names the point's field).
enum class PointCheck { Ok, Empty, Refused, InputNotMonotonic, CollectNotMonotonic };
struct PointVerdict {
    PointCheck check;
    int direction;
    std::string refusal;   // the text of a refused point
};
PointVerdict CheckCalibrationPoints(const std::vector<std::string>& collected, const std::vector<std::string>& input);
bool AnyPointEmpty(std::span<const std::string> texts);
bool CollectIncreasing(std::span<const double> values);
bool CollectDecreasing(std::span<const double> values);
bool InputMonotonic(std::span<const double> values);
// The input values of n points spread evenly from lower (point 0) to upper, as "%.03f".
std::vector<std::string> EqualDivision(double upper, double lower, int n);

// "Sensor Setup": sensor class and type, wires and wire resistance,
// cold-junction mode; written whole with 145 when anything changed.
class CDialog9_1 : public CMenuPage {
public:
    CDialog9_1();

protected:
    BOOL OnInitDialog() override;
    void Enter() override;
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19029, 19108, 19109, 19031}; }
    std::vector<int> EditableControls() const override { return {19007, 19008, 19009}; }
    void OnRead();
    void OnWrite();
    void OnClassChange();
    void OnTypeChange();
    void OnWiresChange();
    void FocusRead();
    DECLARE_MESSAGE_MAP()

private:
    // The selections of class, type, wires and cold junction, and the texts
    // of wire resistance, upper and lower limit.
    struct Setup {
        std::array<int, 4> selections;
        std::array<std::string, 3> texts;
        bool operator==(const Setup&) const = default;
    };
    bool ReadSensorSetup();
    void ShowSensorSetup();
    void FillTypes(bool thermocouple);
    Setup Current() const;
    // False when a typed value was refused before any frame: the fields
    // keep what was typed.
    bool WriteSensorSetup();
    CNumEdit wireResistance_;
    Setup shown_{};
};

// The values the settings report shows, as read (calibration points in
// degC, the linearisation pairs of sub-codes 24 to 29).
struct SettingsReportValues {
    std::string message;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    float lowerSensorLimit = 0, upperSensorLimit = 0;
    std::uint8_t sensorLimitUnit = 0, pvUnit = 0, transferFunction = 0;
    float lowerRangeValue = 0, upperRangeValue = 0, damping = 0;
    float upperAlarmLimit = 0, lowerAlarmLimit = 0;
    bool calibrationRead = false;      // the flags (and with them in force, the count) were read
    bool calibrationInForce = false;
    int pointCount = 0;
    std::vector<std::pair<float, float>> points;   // those read, up to the first failure
    std::array<std::pair<float, float>, 6> line{};
};
// The report's lines (UTF-8, without line ends), and the file: each line in
// GBK followed by CR LF.
std::vector<std::string> SettingsReportLines(const SettingsReportValues& values);
std::string SettingsReportFile(const SettingsReportValues& values);

// "Additional Functions": the settings report (Save) and the backup in the
// transmitter.  Nothing is read on entry.
class CDialog9_2 : public CMenuPage {
public:
    CDialog9_2();

protected:
    void Enter() override;
    std::vector<int> Labels() const override { return {19020, 19021, 19022, 19023}; }
    void OnSave();
    void OnBackup();
    DECLARE_MESSAGE_MAP()

private:
    SettingsReportValues ReadReport();
    std::string path_;
};

// The manufacturer calibration: the reference values sent (201/100), the
// progress polled (202/100), the calibration data read (202/64..67).  No
// tree item shows it.
class CDialog8_1 : public CMenuPage {
public:
    CDialog8_1();
    // The waits after the request and after each busy poll (5 s, 1 s).
    void SetWaitsForTesting(int firstMs, int pollMs);

protected:
    BOOL OnInitDialog() override;
    void Enter() override {}
    std::vector<int> Labels() const override;
    std::vector<int> TitleLabels() const override { return {19121, 19027}; }
    std::vector<int> EditableControls() const override { return {19007, 19008}; }
    void OnTypeChange();
    void OnWrite();
    void OnRead();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap wiring_;
    int firstWaitMs_ = 5000, pollWaitMs_ = 1000;
};

CDialog1_1& TransmitterInfoPage();
CDialog1_2& PollAddressPage();
CDialog1_3& DeviceInfoPage();
CDialog1_4& OverviewPage();
CDialog2_1& RangePage();
CDialog2_3& OutputPage();
CDialog2_4& FaultPage();
CDialog3_1& MonitorPage();
CDialog4_1& OutputTestPage();
CDialog4_2& AnyShiftPage();
CDialog6_2& SelfCheckPage();
CDialog6_3& KeysTestPage();
CDialog7_1& UserCalibrationPage();
CDialog8_1& ManufacturerCalibrationPage();
CDialog9_1& SensorSetupPage();
CDialog9_2& ReportPage();

// The texts a refused write shows (caption "Warning").
inline constexpr const char* kNotANumber = "Please enter a number!";
inline constexpr const char* kYearOutOfRange = "Year of Date is out of range!";

}  // namespace h7e2c
