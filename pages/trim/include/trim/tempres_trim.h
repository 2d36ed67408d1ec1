// The sensor trim page of the multi-parameter transmitter: the pressure
// sensor's zero and full point (a collected signal in mV against a
// calibration value in kPa), the temperature sensor's low and high point (a
// collected resistance against a calibration resistance, both in ohm), how
// each sensor's value is obtained (typed in or collected), the atmospheric
// pressure and the small-pressure cut-off.  The maker's 149, 150, 201 and
// 202 carry them.  The page's texts are Chinese and stand as they are.
//
// The procedures are window-free: each takes what the controls held when
// the task started and leaves what the dialog shows once the job has ended.
#pragma once

#include "common/collect_dialog.h"
#include "common/ddl_controls.h"
#include "common/device_data.h"
#include "platform/ui/dialog.h"
#include "trim/trim_pages.h"
#include "trimkit/trim_page_dlg.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace trim {

// Sub-commands of 201/202 and of 149.
inline constexpr std::uint8_t kTPPressureZero = 26;
inline constexpr std::uint8_t kTPPressureFull = 27;
inline constexpr std::uint8_t kTPTemperatureLow = 28;
inline constexpr std::uint8_t kTPTemperatureHigh = 29;
inline constexpr std::uint8_t kTPCutOff = 33;
inline constexpr std::uint8_t kTPAtmosphere = 53;
inline constexpr std::uint8_t kTPMarkerSub = 22;
inline constexpr std::uint8_t kTPModesSub = 24;
// The device variables of the raw signals.
inline constexpr std::uint8_t kTPRawPressureCode = 16;
inline constexpr std::uint8_t kTPRawTemperatureCode = 17;

// The page's table: the framework's items plus the raw signals, the
// collection-mode byte (pressure in the high nibble, temperature in the low
// one), the marker of command 150, the four trim points and two values.
class TempPresData : public page::CDeviceData {
public:
    TempPresData();

    page::CHartItem RawPressure;
    page::CHartItem RawTemperature;
    page::CHartEnumItem CollectionModes = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem Marker{1};
    // By sub-command 26..29.
    std::array<page::CHartItem, 4> Collected{};
    std::array<page::CHartItem, 4> Calibration{};
    page::CHartItem CutOff;
    page::CHartItem Atmosphere;
};

enum TempPresTask : int {
    kTaskTPEnter = 7,
    kTaskWritePressureSettings = 30,
    kTaskWriteTemperatureMode = 31,
    kTaskReadPressurePoints = 32,
    kTaskWritePressurePoints = 33,
    kTaskReadTemperaturePoints = 34,
    kTaskWriteTemperaturePoints = 35,
    kTaskReadPressureSettings = 36,
    kTaskReadTemperatureMode = 37,
};

enum TempPresControl : int {
    kTPReadSettings = 15002,
    kTPWriteSettings = 15003,
    kTPReadTempMode = 15004,
    kTPWriteTempMode = 15005,
    kTPZeroCollected = 15006,
    kTPFullCollected = 15007,
    kTPZeroCalibration = 15008,
    kTPFullCalibration = 15009,
    kTPPressureMode = 15010,
    kTPTitle = 15011,
    kTPTopLine = 15012,
    kTPTemperatureMode = 15013,
    kTPCollectZero = 15019,
    kTPCollectFull = 15020,
    kTPReadPressurePoints = 15021,
    kTPWritePressurePoints = 15022,
    kTPLowCollected = 15025,
    kTPHighCollected = 15026,
    kTPLowCalibration = 15027,
    kTPHighCalibration = 15028,
    kTPCollectLow = 15029,
    kTPCollectHigh = 15031,
    kTPReadTemperaturePoints = 15032,
    kTPWriteTemperaturePoints = 15033,
    kTPReEnter = 15036,
    kTPNote = 15037,
    kTPCutOffEdit = 15047,
    kTPAtmosphereEdit = 15049,
};

// A collection-mode combo: changed, and the selected code (none selected: nullopt).
struct TPModeInput {
    bool changed = false;
    std::optional<int> code;
};

struct TempPresInputs {
    std::map<int, EditEntry> edits;
    TPModeInput pressureMode;
    TPModeInput temperatureMode;
};

// A procedure's outcome: page view (shown, enabled), values for the edits
// (three decimals, not counted as typed) and modes for the combos.
struct TempPresOutcome {
    ViewUpdate view;
    std::map<int, float> values;
    std::map<int, int> modes;
};

int RunTempPresTask(TempPresData& data, page::HostLink& link, int task, const TempPresInputs& in, const TrimUi& ui,
                    TempPresOutcome& out);

// The collection-mode byte written by 149 sub-command 24 when the pressure
// (high nibble) or temperature (low nibble) mode is set from `code`.
std::uint8_t PressureModeByte(std::uint8_t last, std::optional<int> code);
std::uint8_t TemperatureModeByte(std::uint8_t last, std::optional<int> code);

const DialogTemplate& TempPresTrimTemplate();
// The collection dialogs of the raw pressure signal (mV) and of the raw
// temperature signal (ohm), and their polls.
const page::CollectDialogSpec& PressureCollectSpec();
const page::CollectDialogSpec& TemperatureCollectSpec();

class CTempPresTrimDlg : public CTrimPageDlg {
public:
    CTempPresTrimDlg();
    ~CTempPresTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CTempPresTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnButton(UINT id);
    void OnPressureModeChange();
    void OnTemperatureModeChange();
    void OnJobDone(int taskId, LPARAM result) override;
    DECLARE_MESSAGE_MAP()

private:
    TempPresData& PageData();
    void Start(int task);
    void Collect(int collectedEdit, int calibrationEdit);

    page::CDDLComboBox pressureMode_;
    page::CDDLComboBox temperatureMode_;
    std::mutex mutex_;
    TempPresInputs inputs_;
    TempPresOutcome outcome_;
};

struct TempPresTrimPage {
    TempPresTrimPage();
};

}  // namespace trim
