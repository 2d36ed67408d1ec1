// The loop current page: trims the 4-20 mA output against a reference meter
// (an ammeter, a voltmeter across 250 ohm or across a resistor of known
// value) and runs a loop test at fixed currents.  One page, built twice: the
// maker's command numbers and the universal ones are data (LoopCommandSet).
//
// The procedures are window-free: each takes what the controls held when
// the task was started, sends through the host link inside a busy frame and
// leaves the view changes the dialog shows when the job has ended.
#pragma once

#include "common/device_data.h"
#include "platform/ui/dialog.h"
#include "trim/trim_pages.h"
#include "trimkit/trim_page_dlg.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace trim {

// The commands of one build.
struct LoopCommandSet {
    std::uint8_t fixedCurrent;   // 4 bytes: mA as a float; 0.0 leaves fixed-current mode
    std::uint8_t trimAt4;        // 4 bytes: the measured current at the 4 mA point
    std::uint8_t trimAt20;       // the same at the 20 mA point
    const char* pageId;          // the page identification box's text
};

// 140/145/146 and 40/45/46; both builds show "CurrentTrimPage02" as their id.
const LoopCommandSet& MakerLoopCommands();
const LoopCommandSet& UniversalLoopCommands();

enum LoopTask : int {
    kTaskLoopEnter = 7,
    kTaskSendTestCurrent = 17,
    kTaskExitLoopTest = 18,
    kTaskEnterTrim = 19,
    kTaskSendMeasured = 20,
    kTaskChangePoint = 21,
    kTaskExitTrim = 22,
};

enum LoopControl : int {
    kLoopAmmeter = 25000,
    kLoop250Ohm = 25001,
    kLoopResistor = 25002,
    kLoopResistance = 25003,
    kLoopPoint = 25004,
    kLoopMeasured = 25005,
    kLoopEnterTrim = 25006,
    kLoopSendMeasured = 25007,
    kLoopExitTrim = 25008,
    kLoopTest38 = 25009,   // .. 25015: 3.8, 4, 8, 12, 16, 20, 22.8 mA
    kLoopTest228 = 25015,
    kLoopEnterTest = 25016,
    kLoopSendTest = 25017,
    kLoopExitTest = 25018,
    kLoopManual = 25019,
    kLoopManualValue = 25020,
    kLoopMeasuredUnit = 25021,
    kLoopTitle = 25022,
    kLoopOhmUnit = 25025,
    kLoopTopLine = 25029,
    kLoopNote = 24026,
    kLoopReEnter = 24025,
};

enum class Meter { Ammeter, Res250, Resistor };

// Which mode holds the output: the trim (fixed at a point) or the loop test.
enum class LoopMode { Idle, Trim, LoopTest };

// What the controls held when the task was started.
struct LoopInputs {
    Meter meter = Meter::Ammeter;
    std::string resistance;       // 25003
    std::string measured;         // 25005
    int point = 0;                // item data of the selected point: 4, 20, 0 none
    int testChoice = 0;           // 0..6 the fixed currents, 7 manual, -1 none checked
    std::string manual;           // 25020
};

// The fixed test currents of 25009..25015 and their texts.
inline constexpr float kTestCurrents[] = {3.8f, 4.0f, 8.0f, 12.0f, 16.0f, 20.0f, 22.8f};
inline constexpr const char* kTestCurrentTexts[] = {"3.800", "4.000", "8.000", "12.000", "16.000", "20.000", "22.800"};

// The reading the meter shows at a point (4 or 20 mA), "%.03f".  A resistance
// that does not read as a number counts as 0.
std::string MeterReading(Meter meter, std::string_view resistance, int point);
// The entered reading as a current in mA; nullopt when the resistance (for
// the resistor meter) is empty, not a number, not finite or not above 0, or
// the reading is not a finite number.
struct MeasuredOutcome {
    std::optional<float> current;
    const char* refusalKey = nullptr;   // the page's own refusal, a dictionary key
    page::TypedValue refused;           // else the typed-value refusal ...
    const char* fieldKey = nullptr;     // ... of the field of this label's key
};
MeasuredOutcome MeasuredCurrent(Meter meter, std::string_view resistance, std::string_view reading);

// The enable states.
ViewUpdate IdleControls();
ViewUpdate TrimControls(bool resistorChecked);
ViewUpdate LoopTestControls();

// A procedure's outcome beyond the view: the point selection to set (-1
// clears it) and the mode the output is left in.
struct LoopOutcome {
    ViewUpdate view;
    std::optional<int> selectPoint;
    std::optional<LoopMode> mode;
};

// Runs task `task`; `owner` owns the link's error boxes.
int RunLoopTask(const LoopCommandSet& commands, page::CDeviceData& data, page::HostLink& link, std::intptr_t owner,
                int task, const LoopInputs& in, const TrimUi& ui, LoopOutcome& out);

// Polling address other than 0: trim and loop test are refused (box shown).
bool RefusedForPollingAddress(page::CDeviceData& data, const TrimUi& ui);

const DialogTemplate& LoopCurrentTemplate();

class CCurrentTrimDlg : public CTrimPageDlg {
public:
    explicit CCurrentTrimDlg(const LoopCommandSet& commands);
    ~CCurrentTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CCurrentTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

    // Control code 159 and the page's destruction: waits for a running job
    // (serving events), then, while the output is fixed, leaves the trim or
    // the loop test with fixed current 0 as a job and waits until it is done,
    // so the next page's traffic comes after it.
    void LeaveFixedMode();
    LoopMode Mode() const { return mode_.load(); }

protected:
    void OnButton(UINT id);
    void OnPointChanged();
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;
    DECLARE_MESSAGE_MAP()

private:
    LoopInputs Inputs();
    void Start(int task);
    void ChooseMeter(int id);
    void ChooseTestCurrent(int id);
    void EnterLoopTest();
    void ArrangeForLanguage();
    bool Checked(int id);
    void Check(int id, bool on);

    const LoopCommandSet& commands_;
    std::atomic<LoopMode> mode_{LoopMode::Idle};
    std::mutex inputsMutex_;
    LoopInputs inputs_;
    std::mutex outcomeMutex_;
    std::optional<int> selectPoint_;
};

// The plug-in's registration: `const trim::CurrentTrimPage page{trim::MakerLoopCommands()};`
struct CurrentTrimPage {
    explicit CurrentTrimPage(const LoopCommandSet& commands);
};

}  // namespace trim
