// The temperature transmitter's sensor page (template 2000): the sensor
// type with the range it brings, the connection and lead resistance of the
// resistance inputs or the cold-junction mode of the voltage inputs, read
// with commands 15, 14 and 144 and written with 145, the two configuration
// steps, the unit of the type and the refresh reads.
#pragma once

#include "common/ddl_controls.h"
#include "manualcfg/sensor_page_dlg.h"
#include "platform/ui/gdi.h"
#include "sensorcfg/temp_sensor.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace manualcfg {

struct TempSensorData : page::CDeviceData {
    TempSensorData();
    sensorcfg::SensorSetupItems Setup;
};

// What a write sends: the 145 record and the unit of command 44.
struct TempSensorPlan {
    sensorcfg::SensorSetup setup;
    std::uint8_t unit = 0;
};

class CSnsrConfigDlg : public CSensorPageDlg<TempSensorPlan> {
public:
    CSnsrConfigDlg();
    ~CSnsrConfigDlg() override;
    static const char* GetRuntimeClassName() { return "CSnsrConfigDlg"; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void PageEnterHandler(const std::string& title) override;
    int ReadValues(int mode) override { return ReadSensorConfig(mode); }
    int WriteValues(const TempSensorPlan& plan) override { return WriteSensorConfig(plan); }
    std::optional<TempSensorPlan> PrepareWrite() override;
    void ShowValues() override;
    void ShowPageControls(bool show) override;
    void OnButton(UINT id);
    void OnSensorTypeChanged();
    void OnConnectionChanged();
    void OnColdJunctionChanged();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    TempSensorData& Table() const;
    int ReadSensorConfig(int mode);
    int WriteSensorConfig(const TempSensorPlan& plan);
    void ShowResistanceLayout();
    void ShowVoltageLayout();
    void ShowTypeRange();
    void Refuse(const char* text);

    CBrush pageBrush_;
    page::CDDLComboBox typeList_, connectionList_, coldJunctionList_;
    page::CDDLEdit leadEdit_, lowerEdit_, upperEdit_;
    // Where the moving controls were placed (client pixels), after the
    // cold-junction row took the connection row's place.
    struct Placed {
        int id;
        CRect rect;
    };
    std::vector<Placed> placed_;
};

struct TempSensorPage {
    TempSensorPage();
};

}  // namespace manualcfg
