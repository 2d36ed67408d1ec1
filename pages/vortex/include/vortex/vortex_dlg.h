// The vortex parameter page dialog both vortex plug-ins share, and the
// configuration-set dialog it opens.  A job's input is a snapshot of the
// controls taken on the UI thread when it starts; its result is shown on
// the UI thread when it ends, so the worker never touches a control.  The
// page carries its Chinese texts compiled in.
#pragma once

#include "vortex/frame.h"

#include "common/ddl_controls.h"
#include "common/page_dlg.h"

#include "platform/ui/gdi.h"
#include "platform/ui/gridctrl.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vortex {

constexpr int kTaskResetTotal = 20;

class CBasicSetDlg : public page::CPageDlg {
public:
    explicit CBasicSetDlg(const Variant& variant);
    ~CBasicSetDlg() override;

    static const char* GetRuntimeClassName() { return "vortex::CBasicSetDlg"; }
    const Variant& PageVariant() const { return variant_; }
    VortexData& PageData() const;

    page::CDDLEdit* Edit(int id);
    page::CDDLComboBox* Combo(int id);
    page::CDDLCheck* Check(int id);
    Snapshot TakeSnapshot();
    // A label's text without its colon: the field's name in refusals.
    std::string LabelName(int label);

    int RunPageTask(int taskId) override;
    BOOL OnInitDialog() override;

    // The set file the page reads (tests point it elsewhere).
    void SetSetsPath(std::string path) { setsPath_ = std::move(path); }
    const std::string& SetsPath() const { return setsPath_; }
    void LoadVortexSets();
    void FillCaliberList();
    void ApplyVortexSet();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;

    void OnRead();
    void OnWrite();
    void OnReEnter();
    void OnResetTotal();
    void OnEditSets();
    void OnFlowRangeChange(UINT id);
    void OnPulseFactorChange();
    void OnPulseCoefficientChange();
    void OnFlowModeChange();
    void OnFocusWrite(UINT id);
    void OnMediumChange();
    void OnCaliberChange();
    void OnPulseUnitChange();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    page::JobStart StartJob(int taskId);
    void SetControlFonts();
    void ShowVortexParameters();
    void ShowFlowModeFields(int flowMode);
    void ShowPulseNotes(const std::string& unitName);
    void ShowFrequencies(double k, double lowerFlow, double upperFlow);
    void EnableByWriteProtect();
    void ShowPageControls(bool show);
    void FocusWrite();
    void ShowCustomCaliber(bool show);
    int Box(const char* text, const char* caption, UINT type);

    const Variant& variant_;
    std::map<int, std::unique_ptr<page::CDDLEdit>> edits_;
    std::map<int, std::unique_ptr<page::CDDLComboBox>> combos_;
    std::map<int, std::unique_ptr<page::CDDLCheck>> checks_;
    CBrush pageBrush_;
    CFont font14_;
    std::string setsPath_;
    SetFileState sets_;
    // Resource positions of the controls the early firmware's liquid modes
    // lift, and the lifted ones (client pixels).
    std::map<int, CRect> lowPlaces_;
    bool showPending_ = false;     // UI thread only: a job ran and its result is not shown yet
    Snapshot snapshot_;            // written on the UI thread before the job, read by it
    std::atomic<bool> writeProtected_{false};
    // How far the last write got, kept by the job for its failure box.
    std::mutex progressMutex_;
    std::vector<page::StepNames> writeTaken_, writeNotWritten_;
};

// The configuration-set dialog (template 12002): the 19 sets in a grid,
// saved to or restored in the set file.  Ends with IDOK after a save or a
// restore; a file that cannot be written is reported and the dialog stays.
class CVortexSettings : public CDialog {
public:
    // `link` gives the program's language (none: the program's own texts).
    CVortexSettings(CWnd* parent, std::string setsPath, const page::HostLink* link = nullptr);
    ~CVortexSettings() override;

    BOOL OnInitDialog() override;
    CGridCtrl& Grid() { return grid_; }
    // The sets as the grid holds them now; the first cell that is not a
    // number (its refusal told) gives nothing.
    std::optional<VortexSets> ReadGrid();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnSave();
    void OnRestoreDefaults();
    void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpGrid();
    void FillGrid();
    // A save or restore the system refused.
    void TellNotSaved();

    std::string setsPath_;
    page::HostLink ownLink_;
    const page::HostLink& link_;
    CGridCtrl grid_;
    CFont font_;
};

// One static object a plug-in:  const vortex::VortexPage page{vortex::Variant01()};
struct VortexPage {
    explicit VortexPage(const Variant& variant);
};

const DialogTemplate& TemplateOf(const Variant& variant);
const DialogTemplate& SettingsTemplate();
// The working controls ShowPageControls shows and hides.
std::vector<int> WorkingControls(const Variant& variant);
// The controls the write protection disables.
std::vector<int> ProtectedControls(const Variant& variant);

// Set dialog ids.
enum SettingsId : int { kSetGrid = 12068, kSetRestore = 12012, kSetSave = 12013, kSetCancel = 12016, kSetNote = 12003 };
constexpr const char* kSaveFailed = "错误: 配置文件保存失败, 请检查程序文件夹是否可写!";

}  // namespace vortex
