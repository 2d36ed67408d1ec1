// The two page dialogs of the 73K5 level transmitters: the second float's
// settings and the range.  The input checks run on the UI thread before a
// write job starts; the jobs' results are shown when they end.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "float73k5/level_frame.h"

#include "platform/ui/gdi.h"

#include <array>
#include <atomic>

namespace float73k5 {

enum FloatControl : int {
    kFlTitle = 2002, kFlRule = 2006, kFlGroup = 2057, kFlValue0 = 2048, kFlBottomRule = 2007,
    kFlRead = 2053, kFlWrite = 2054, kFlNote = 2004, kFlReEnter = 2003,
};
inline constexpr std::array<int, kFloatValues> kFlLabels{2064, 2065, 2066, 2068, 2069};
inline constexpr std::array<int, kFloatValues> kFlUnits{2070, 2071, 2072, 2073, 2074};
inline constexpr UINT kFlCursor = 2005;

class CFloatDlg : public page::CPageDlg {
public:
    explicit CFloatDlg(FloatData& data);
    static const char* GetRuntimeClassName() { return "CFloatDlg"; }
    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnRead();
    void OnWrite();
    void OnReEnter();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValues();

    FloatData& data_;
    std::array<page::CDDLEdit, kFloatValues> edits_;
    CBrush brush_;
    FloatCheck toWrite_;   // given to the write job before it starts
};

enum RangeControl : int {
    kRgTitle = 15011, kRgRule = 15012, kRgRule2 = 15013, kRgRule3 = 15016, kRgSensorGroup = 15014,
    kRgRangeGroup = 15015, kRgSerial = 15004, kRgSensorUnit = 15005, kRgLsl = 15006, kRgUsl = 15007,
    kRgLrv = 15008, kRgUrv = 15009, kRgUnit = 15010, kRgSerialRange = 15026, kRgRead = 15002, kRgWrite = 15003,
    kRgNote = 15028, kRgReEnter = 15027,
};
inline constexpr UINT kRgCursor = 15012;

class CRangeDlg : public page::CPageDlg {
public:
    explicit CRangeDlg(RangeData& data);
    static const char* GetRuntimeClassName() { return "CRangeDlg"; }
    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;
    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnUnitChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValues();
    void EnableButtons(bool enable);

    RangeData& data_;
    page::CDDLEdit serial_, sensorUnit_, lsl_, usl_, lrv_, urv_;
    page::CDDLComboBox unit_;
    CBrush brush_;
    RangeWrite toWrite_;                // given to the write job before it starts
    std::atomic<int> unitToWrite_{0};
    std::atomic<int> writeProtect_{1};  // set by a job's end on the worker
};

struct FloatPage {
    FloatPage();
};
struct RangePage {
    RangePage();
};

}  // namespace float73k5
