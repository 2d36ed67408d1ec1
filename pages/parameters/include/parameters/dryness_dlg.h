// The dryness compensation of the steam flowmeters: a switch and the
// liquefaction temperature, each a parameter record (selectors 60 and 61).
// Write sends only what the user changed since the values were last shown.
//
// Threads: the range check runs on the UI thread before the job starts; the
// job sends what was taken there; the values are shown on the UI thread.
#pragma once

#include "common/ddl_controls.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/page_dlg.h"

#include "platform/ui/gdi.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace parameters {

inline constexpr std::uint8_t kDrynessSwitchSelector = 60;
inline constexpr std::uint8_t kLiquefactionSelector = 61;

enum DrynessControl : int {
    kDcTitle = 19075, kDcRule = 19076, kDcGroup = 19098, kDcApplicability = 19100, kDcSwitchLabel = 19088,
    kDcSwitch = 19074, kDcTemperatureLabel = 19094, kDcTemperature = 19063, kDcTemperatureUnit = 19095,
    kDcRead = 19067, kDcWrite = 19068, kDcLowerRule = 19099, kDcNote = 19096, kDcReEnter = 19057,
};

class DrynessData : public page::CDeviceData {
public:
    DrynessData();
    page::CHartEnumItem Switch = page::CHartEnumItem::Unsigned(1);
    page::CHartItem LiquefactionTemperature{};
};

// The temperature the instrument accepts: above 0 up to 40.0 degC, a
// finite number (text that is none is refused as out of range).
bool LiquefactionInRange(std::optional<double> t);

// What one Write sends: the switch and the temperature each only when set.
struct DrynessWrite {
    std::optional<std::uint8_t> on;
    std::optional<float> temperature;
};
// The switch, then the temperature; a failed switch write skips the
// temperature.  1 when every request sent was answered (or none was due).
int WriteDryness(page::HostLink& link, const DrynessWrite& write);
// The genuineness check, then each record when `force` or not read yet.
int ReadDryness(DrynessData& data, page::HostLink& link, bool force);

class CDrynessDlg : public page::CPageDlg {
public:
    explicit CDrynessDlg(DrynessData& data);
    static const char* GetRuntimeClassName() { return "CDrynessDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnSwitchChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowData();

    DrynessData& data_;
    page::CDDLComboBox switch_;
    page::CDDLEdit temperature_;
    CBrush brush_;
    DrynessWrite toWrite_;   // taken on the UI thread before the write starts
    std::atomic<int> writeProtect_{1};
};

struct DrynessPage {
    DrynessPage();
};

}  // namespace parameters
