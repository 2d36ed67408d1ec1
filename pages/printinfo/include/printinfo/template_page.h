// PrintInfoPage02: the verification record filled on one of two record forms
// (the general form with up to three travel groups, and form 1 with pressure
// and current collected together), evaluated against an accuracy class and
// written into a .docx report template.
//
// The tab host owns the page's worker: the enter read, each collection and
// the evaluation's range read run there as jobs, one at a time; the forms
// show the results and boxes on the UI thread when the job has ended.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "printinfo/printinfo_dlg.h"
#include "printinfo/template_ids.h"

#include "platform/ui/gdi.h"
#include "platform/ui/tabctrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace printinfo {

// Task ids of the template page's jobs besides the enter read (7).
constexpr int kTaskFormCollect = 43;
constexpr int kTaskRangeRead = 44;

// The enter read: the handshake, then command 15 unless the range, its unit
// and the write protection are read.  1 when all went.
int ReadDeviceInfo(page::CDeviceData& data, page::HostLink& link);
// The commands of one collection in order (each with request count 0);
// stops at the first failure.
int SendSequence(page::HostLink& link, const std::vector<std::uint8_t>& commands);
// Command 15 again before an evaluation.
int ReadRangeAgain(page::HostLink& link);

class CMainDialog;

// One record form; `general` picks the general form (template 9000) or form 1
// (template 9002).
class CRecordForm : public CDialog {
public:
    CRecordForm(CMainDialog& host, bool general);
    ~CRecordForm() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool IsGeneral() const { return general_; }

    // The range field and unit labels from the page's data.
    void UpdateRangeInfo();
    // The end of a job this form started.
    void OnCollectDone(int result);
    void OnRangeReadDone(int result);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    std::string Text(int id);
    void SetText(int id, const std::string& text);
    void Enable(int id, bool on);
    void Error(const std::string& text);
    // A failed read's box, with the cause of the command that ended it.
    void Failed(const std::string& text);
    int ListData(int list);   // -1 without a selection
    std::string RangeUnit();
    void ApplyUnits(const std::string& unit);
    void OnVerifyTypeChange();
    void ApplyGroupsAndPoints();
    void ApplyPointCount();
    void OnSpreadTheory();
    void Collect(int group, int row, int direction);
    void OnComputeResult();
    void FinishGeneralEvaluation();
    void FinishForm1Evaluation();
    void OnSaveInterface();
    void OnLoadInterface();
    void ResetForm();
    void EnablePointRows(int n);
    void OnChooseTemplate();
    void ShowTemplateFields();
    void OnOutputReport();
    void WriteReport(const std::string& templatePath);
    std::string TemplatePath();
    page::CDDLEdit& Cell(int id);

    CMainDialog& host_;
    bool general_;
    std::array<page::CDDLEdit, 100> cells_;   // 1019-1118
    page::CDDLComboBox groups_, points_, type_;
    CBrush pageBrush_;
    std::string programDir_, templateDir_;
    // The collection the job runs.
    int collectGroup_ = 0, collectRow_ = 0, collectDirection_ = 0;
    bool collectCurrent_ = false;
};

class CTemplate0 : public CRecordForm {
public:
    explicit CTemplate0(CMainDialog& host) : CRecordForm(host, true) {}
    static const char* GetRuntimeClassName() { return "CTemplate0"; }
};

class CTemplate1 : public CRecordForm {
public:
    explicit CTemplate1(CMainDialog& host) : CRecordForm(host, false) {}
    static const char* GetRuntimeClassName() { return "CTemplate1"; }
};

class CMainDialog : public page::CPageDlg {
public:
    explicit CMainDialog(PrintInfoData& data);
    ~CMainDialog() override;

    static const char* GetRuntimeClassName() { return "CMainDialog"; }

    int StartPageTask() override;
    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

    PrintInfoData& Data() { return data_; }
    // Starts a form's job unless one runs; false when it did not start.
    bool StartFormJob(CRecordForm& form, int taskId, std::vector<std::uint8_t> commands = {});
    bool JobRunning();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnTabSelChange(NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void InitTabs();
    void ShowTab(int tab);
    void LayOutHelpTexts();

    PrintInfoData& data_;
    CTabCtrl tabs_;
    CTemplate0 general_;
    CTemplate1 form1_;
    CBrush pageBrush_;
    std::string iniPath_;
    bool showPending_ = false;
    CRecordForm* jobForm_ = nullptr;
    std::vector<std::uint8_t> jobCommands_;
};

struct TemplatePage {
    TemplatePage();
};

const DialogTemplate& MainDialogTemplate();
const DialogTemplate& RecordFormTemplate(bool general);

}  // namespace printinfo
