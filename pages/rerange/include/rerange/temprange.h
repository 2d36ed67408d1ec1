// The temperature range page (TempRangePage01): the range of a temperature
// meter read with the maker's command 141 and written with 142, degC or degF
// only.  Its template, ids and commands are its own; it shares the range
// page's way of working: a snapshot of the controls on the UI thread, the
// job on the worker, the result shown on the UI thread.
#pragma once

#include "common/ddl_controls.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/page_dlg.h"
#include "rerange/frame.h"

#include "platform/ui/gdi.h"

#include <atomic>
#include <optional>
#include <string>

namespace rerange::temp {

enum ControlId : int {
    kTitle = 2002, kReEnter = 2003, kEnterFailedNote = 2004, kHead = 2005, kRuleTop = 2006, kRuleBottom = 2007,
    kUnit = 2045, kLower = 2046, kUpper = 2047, kRead = 2048, kWrite = 2049,
    kLabelUnit = 2050, kLabelLower = 2051, kLabelUpper = 2052, kNote4mA = 2053, kNote20mA = 2054,
};

// The cursor over the two value edits (a resource of the plug-in).
constexpr unsigned kEditCursor = 2005;

enum TaskId : int { kTaskRead = 1, kTaskWrite = 3, kTaskUnit = 4, kTaskEnter = 7 };

page::CodeTextTable Units();   // degC, degF

class TempRangeData : public page::CDeviceData {
public:
    TempRangeData();
    page::CHartEnumItem TempUnit{1};
    page::CHartItem UpperTemp;
    page::CHartItem LowerTemp;
};

struct TempSnapshot {
    Field lower, upper;
    std::optional<int> selectedUnit;
};

// Refusals before a write: an empty edit, text that is not a number, no unit
// to write in.
std::optional<Refusal> CheckTempWrite(TempRangeData& data, const TempSnapshot& s);

int ReadTempRange(TempRangeData& data, page::HostLink& link, ReadMode mode, const JobUi& ui);
int WriteTempRange(TempRangeData& data, page::HostLink& link, const TempSnapshot& s, const JobUi& ui);
int ChangeTempUnit(TempRangeData& data, page::HostLink& link, int unit, const JobUi& ui);

class CMainWindowDlg : public page::CPageDlg {
public:
    CMainWindowDlg();
    ~CMainWindowDlg() override;

    static const char* GetRuntimeClassName() { return "CMainWindowDlg"; }
    TempRangeData& PageData() const;

    int StartPageTask() override;
    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;

    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnUnitSelChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    page::JobStart StartJob(int taskId);
    TempSnapshot TakeSnapshot();
    void ShowValues();
    void ShowInstrumentUnit();
    void EnableButtons(bool enable);
    void ShowPageControls(bool show);
    void ShowMessage(const Message& m);
    // A job's failure: the message, then the cause of the command that ended it.
    void ShowFailure(const Message& m);
    void ShowTypedRefusal(const page::TypedValue& typed, int control);

    page::CDDLComboBox unit_;
    page::CDDLEdit lower_;
    page::CDDLEdit upper_;
    CBrush staticBrush_;
    CBrush dialogBrush_;
    bool showPending_ = false;
    TempSnapshot snapshot_;
    int unitForJob_ = 0;
    std::atomic<bool> writeProtected_{true};
};

// The plug-in's one static object.
struct TempRangePage {
    TempRangePage();
};

const DialogTemplate& TempTemplate();

}  // namespace rerange::temp
