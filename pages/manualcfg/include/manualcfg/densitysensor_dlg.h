// The density meter's sensor page (template 2000): what it measures, the
// dry ore density of a slurry, the sensor limits (command 132), the output
// limits, the input and output filtering and the rate-of-change limit,
// each a record of the maker's configuration read and write behind a
// character selector.
#pragma once

#include "common/ddl_controls.h"
#include "manualcfg/sensor_page_dlg.h"
#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

namespace manualcfg {

// The 18-byte record of commands 201 and 202 by selector: the byte value
// at 1, floats A, B and C at 4, 9 and 14.
struct DensityRecordItems {
    page::CHartEnumItem MeasurementType{1};   // ':'
    page::CHartEnumItem Medium{1};            // '8'
    page::CHartItem DryOreDensity;             // '9'
    page::CHartItem OutputLow0, OutputHigh0;   // '0': frequency output
    page::CHartItem OutputLow6, OutputHigh6;   // '6': other outputs
    page::CHartEnumItem InputMedian = page::CHartEnumItem::Unsigned(1);     // '3'
    page::CHartEnumItem OutputAverage = page::CHartEnumItem::Unsigned(1);   // '4'
    page::CHartItem RateLimit;                 // '1'
    page::CHartEnumItem TimeLimit = page::CHartEnumItem::Unsigned(1);       // '2'
    page::CHartItem Value7;                    // '7', kept only
    page::CHartEnumItem OutputType{1};         // 'A'
    page::CHartEnumItem Flags1 = page::CHartEnumItem::Flags(1);   // 0x00, kept only
    page::CHartEnumItem Flags2 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem Ident1 = page::CHartEnumItem::Unsigned(1);   // 0xFF reply, kept only
    page::CHartEnumItem Ident3 = page::CHartEnumItem::Unsigned(1);
};

struct DensitySensorData : page::CDeviceData {
    DensitySensorData();
    DensityRecordItems Record;
};

// The record of `reply` from data byte `at` (0 for 202, 2 for 201) into
// the items its selector names.
void DecodeDensityRecord(DensityRecordItems& items, const page::ReplyData& reply, std::size_t at, bool identification);
// The limit as command 132 takes it: g/cm3 where the limits unit is kg/m3.
float ConvertSensorLimit(double value, int limitsUnit);

// What a write sends, taken from the screen on the user-interface thread.
struct DensityPlan {
    std::optional<std::uint8_t> measurementType, medium;
    std::optional<float> dryOreDensity;
    std::optional<std::pair<float, float>> limits;        // upper, lower, converted
    std::optional<std::pair<float, float>> outputLimits;  // low, high
    std::uint8_t outputSelector = '0';
    std::optional<std::uint8_t> inputMedian, outputAverage, timeLimit;
    std::optional<float> rateLimit;
    int progressRange = 0;
};

class CDensityConfigDlg : public CSensorPageDlg<DensityPlan> {
public:
    CDensityConfigDlg();
    ~CDensityConfigDlg() override;
    static const char* GetRuntimeClassName() { return "CMainWindowDlg"; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void PageEnterHandler(const std::string& title) override;
    int ReadValues(int mode) override { return ReadSettings(mode); }
    int WriteValues(const DensityPlan& plan) override { return WriteSettings(plan); }
    std::optional<DensityPlan> PrepareWrite() override;
    void ShowValues() override { ShowSettings(); }
    void ShowPageControls(bool show) override;
    void OnButton(UINT id);
    void OnTypeSelected();
    void OnMediumSelected();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    DensitySensorData& Table() const;
    int ReadSettings(int mode);
    int WriteSettings(const DensityPlan& plan);
    void ShowSettings();
    void Refuse(const char* text);

    CBrush pageBrush_;
    page::CDDLComboBox mediumList_, typeList_;
    // 2046 to 2049, 2051 to 2056, 2059.
    std::array<page::CDDLEdit, 11> edits_;
    page::CDDLEdit& Edit(int id);
};

struct DensitySensorPage {
    DensitySensorPage();
};

}  // namespace manualcfg
