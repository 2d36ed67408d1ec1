// The multi-parameter page: work mode, medium, compensations, sources,
// design parameters, two five-row tables, limit substitution, steam limits
// and the totaliser reset.  Write sends only what the user changed; what it
// sends is decided on the UI thread (and refused there when a changed value
// is no number) before the job starts.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "parameters/multi_parameters.h"

#include "platform/ui/gdi.h"

#include <array>
#include <map>
#include <memory>

namespace parameters {

enum MultiControl : int {
    kMpTitle = 15011, kMpRule = 15012, kMpRead = 15002, kMpWrite = 15003, kMpReset = 15004,
    kMpNote = 15028, kMpReEnter = 15027,
};
inline constexpr UINT kMpCursor = 15012;
inline constexpr int kTaskResetTotaliser = 143;

class CMultiParametersDlg : public page::CPageDlg {
public:
    explicit CMultiParametersDlg(MultiParameterData& data);
    ~CMultiParametersDlg() override;
    static const char* GetRuntimeClassName() { return "CMultiParametersDlg"; }
    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    void OnRead();
    void OnReEnter();
    void OnWrite();
    void OnResetTotal();
    void OnLiquid();
    void OnOtherMedium();
    void OnDensityPointsChange();
    void OnDischargePointsChange();
    void OnFlowUnitChange();

private:
    void OnPointsChange(const RowTable& table);
    void EnableLiquidControls(bool liquid);
    void EnableTable(const RowTable& table, bool enable);
    void ShowParameters();
    bool Checked(int id) const;
    page::CDDLEdit& Edit(int id);
    // The first value a write cannot send: its edit and why.
    struct Refused {
        int edit;
        page::TypedValue typed;
    };
    std::optional<TableWrite> TableToWrite(const RowTable& table, std::optional<Refused>& refused);

    MultiParameterData& data_;
    std::map<int, std::unique_ptr<page::CDDLEdit>> edits_;
    page::CDDLComboBox flowUnit_, densityCount_, dischargeCount_;
    CBrush brush_;
    std::int32_t shownWorkMode_ = -1;
    std::int32_t shownMedium_ = -1;
    std::int32_t shownPressureSource_ = 0;
    std::int32_t shownTemperatureSource_ = 0;
    std::array<int, kOptionChecks.size()> shownOptions_{};
    MultiWrite toWrite_;   // given to the write job before it starts
};

struct MultiParametersPage {
    MultiParametersPage();
};

}  // namespace parameters
