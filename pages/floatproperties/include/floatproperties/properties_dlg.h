// The medium properties page: the medium type, the gas and liquid records
// (only the group of the chosen medium editable), Read, Write and the
// totals reset.
//
// Threads: the values to write are taken and checked, and the reset
// question asked, on the UI thread before a job starts; the jobs only talk
// to the instrument; what they read is shown on the UI thread.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "floatproperties/medium_properties.h"

#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <optional>

namespace floatproperties {

enum PropertiesControl : int {
    kFpTitle = 26025, kFpMeasured = 26029, kFpMediumLabel = 26032, kFpMedium = 26059, kFpGas = 26030,
    kFpGasDensityLabel = 26031, kFpGasDensity = 26011, kFpGasDensityUnit = 26016, kFpGasPressLabel = 26033,
    kFpGasPress = 26018, kFpGasPressUnit = 26040, kFpGasTempLabel = 26034, kFpGasTemp = 26019,
    kFpGasTempUnit = 26041, kFpLiquid = 26035, kFpLiquidDensityLabel = 26036, kFpLiquidDensity = 26020,
    kFpLiquidDensityUnit = 26039, kFpFloatDensityLabel = 26037, kFpFloatDensity = 26021,
    kFpFloatDensityUnit = 26052, kFpResetLabel = 26048, kFpReset = 26010, kFpRead = 26008, kFpWrite = 26017,
    kFpRule = 26043, kFpRule1 = 26055, kFpRule2 = 26056, kFpRule3 = 26057, kFpRule4 = 26058, kFpNote = 3016,
    kFpReEnter = 3015,
};
inline constexpr int kTaskResetTotals = 20;

class CPropertiesDlg : public page::CPageDlg {
public:
    explicit CPropertiesDlg(MediumData& data);
    static const char* GetRuntimeClassName() { return "CPropertiesDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnReset();
    void OnMediumChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowProperties();
    void EnableGroups(bool gas);

    MediumData& data_;
    page::CDDLComboBox medium_;
    std::array<page::CDDLEdit, 5> edits_;   // gas density, pressure, temperature, liquid, float density
    CBrush brush_;
    std::optional<MediumRecord> toWrite_;   // taken on the UI thread before the write starts
    std::atomic<int> writeProtect_{1};
};

struct PropertiesPage {
    PropertiesPage();
};

}  // namespace floatproperties
