// The verification record page: the transmitter's message, sensor limits
// and range read over HART, the record fields kept in config.ini, the point
// grid with its Collect buttons and the printed record with its preview.
//
// The enter read, Read and each Collect run as jobs on the page's worker, one
// at a time; boxes and control updates come on the UI thread when the job has
// ended.  Preview and printing send nothing.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "printinfo/ids.h"
#include "printinfo/points.h"
#include "printinfo/record_page.h"

#include "platform/ui/gdi.h"
#include "platform/ui/print_preview.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace printinfo {

// Task ids of the page's jobs besides the enter read (7) and Read (2).
constexpr int kTaskCollect = 41;

class PrintInfoData : public page::CDeviceData {
public:
    PrintInfoData();
};

// The read of the enter job (forced clear) and of Read (forced set): the
// handshake, then commands 12, 14 and 15 where forced or not read.  1 when
// all went, else the first failure's result.
int ReadTransmitter(page::CDeviceData& data, page::HostLink& link, bool forced);
// Commands 1 and 2 of a Collect; 1 when both were answered.
int ReadProcessValues(page::HostLink& link);

class CPrintInfoDlg : public page::CPageDlg {
public:
    explicit CPrintInfoDlg(PrintInfoData& data);
    ~CPrintInfoDlg() override;

    static const char* GetRuntimeClassName() { return "CPrintInfoDlg"; }

    int StartPageTask() override;
    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // What the record page shows now.
    RecordPage TakeRecordPage();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnRead();
    void OnReEnter();
    void OnPrint();
    void OnListChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    bool StartJob(int taskId);
    void SetControlFonts();
    void FillLists();
    void UpdatePointLayout();
    void UpdateDeviceFields();
    void ShowPageControls(bool show);
    void RepaintPageControls();
    void OnRecordFieldChange(int index);
    void Collect(int row, bool down);
    void ShowCollected();
    void ShowMessage(const PointMessage& m);
    int ListCode(int list) const;
    std::string CellText(int column, int row);

    PrintInfoData& data_;
    std::array<std::array<page::CDDLEdit, kRowCount>, kColumnCount> cells_;
    std::array<page::CDDLEdit, 5> infoEdits_;
    std::array<page::CDDLEdit, 9> recordEdits_;
    page::CDDLComboBox travel_;
    page::CDDLComboBox dataType_;
    page::CDDLComboBox points_;
    CBrush pageBrush_;
    std::string iniPath_;
    bool showPending_ = false;     // UI thread: a job ran and its end is not handled yet
    bool fillingFields_ = false;   // UI thread: the page itself sets the record edits
    // The Collect the job runs: its row (0-5) and travel, set before it starts.
    int collectRow_ = 0;
    bool collectDown_ = false;
    double collectPercent_ = 0.0;
    ValidatedPoints validated_;
    std::vector<std::unique_ptr<CPrintPreview>> previews_;
};

// One static object in the plug-in.
struct PrintInfoPage {
    PrintInfoPage();
};

const DialogTemplate& PrintInfoTemplate();
// Every control the enter failure hides (all but the title and the top rule).
const std::vector<int>& WorkingControls();
// The controls that take the language font (and are repainted after a job).
const std::vector<int>& FontControls();

}  // namespace printinfo
