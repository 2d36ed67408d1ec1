// The differential-pressure sensor page (template 2000): the excitation
// mode, the amplification and the excitation current of the transmitter's
// sensor front end, read and written with the maker's setting commands, and
// the automatic set-up of a constant-voltage sensor that measures the raw
// signal at gain 2 and picks the amplification from its headroom.
#pragma once

#include "common/code_text.h"
#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "sensorcfg/sensor_config.h"
#include "sensorcfg/sequences.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

namespace manualcfg {

// The page's table: the framework's items, the three settings and the raw
// signal that command 33 carries as device variable 15.
struct DiffPressureData : page::CDeviceData {
    DiffPressureData();
    sensorcfg::SensorItems Sensor;
    page::CHartItem SensorSignal;
};

// The amplification code the raw converter count of the gain-2 measurement
// allows; none when the count lies outside the working window (also a
// reading that is no finite number or does not fit 32 bits).
std::optional<std::uint8_t> AutoGainCode(double raw);
// The raw reading as the converter's count: none outside the window.
std::optional<std::int64_t> WindowCount(double raw);

// The current the page shows for an excitation code, mA.
double ShownDiffCurrent(std::uint8_t code);

// What a write sends, taken from the screen on the user-interface thread.
struct DiffPressurePlan {
    std::optional<std::uint8_t> mode, gain, currentCode;
};

class CDiffPressureDlg : public page::CPageDlg {
public:
    CDiffPressureDlg();
    ~CDiffPressureDlg() override;
    static const char* GetRuntimeClassName() { return "CSnsrManuConfigDlg"; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    int RunPageTask(int taskId) override;

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPresetSelected();
    void OnGainSelected();
    void OnModeSelected();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    DiffPressureData& Table() const;
    int Box(std::string_view textKey, std::string_view captionKey, unsigned type);
    // The box after a failed job: the text, then the cause of its last command.
    int FailureBox(std::string_view textKey, std::string_view captionKey, unsigned type);
    void ShowSettings();
    void ShowPageControls(bool show);
    void EnableByMode(int mode);
    int ReadSettings(int mode);
    int WriteSettings(const DiffPressurePlan& plan);
    int RunAutoConfiguration();
    // Command 33 for variable 15 after the settling wait; the count or none.
    int MeasureRaw(std::optional<std::int64_t>& count);

    CBrush pageBrush_;
    page::CDDLEdit currentEdit_;
    page::CDDLComboBox presetList_;
    page::CDDLComboBox gainList_;
    page::CDDLComboBox modeList_;
    std::mutex planLock_;
    DiffPressurePlan plan_;
};

struct DiffPressurePage {
    DiffPressurePage();
};

}  // namespace manualcfg
