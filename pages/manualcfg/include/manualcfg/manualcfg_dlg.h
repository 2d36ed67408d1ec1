// The sensor manual configuration page (template 2000): shows the sensor
// front end's settings as radios, a wiring picture and the parameter rows,
// and writes the configuration the user chose with the maker's setting
// writes, refreshing the primary variable's unit when the sensor kind
// changes.  Tasks run on the page's worker; their results show on the
// user-interface thread.
#pragma once

#include "common/ddl_controls.h"
#include "common/page_dlg.h"
#include "manualcfg/variant.h"
#include "platform/ui/gdi.h"
#include "sensorcfg/sensor_config.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace manualcfg {

// The page's table: the framework's items with command 33's device
// variables, and the sensor settings as the variant's replies carry them.
struct PageData : page::CDeviceData {
    explicit PageData(sensorcfg::Edition decoding = sensorcfg::Edition::Base);
    sensorcfg::SensorItems Sensor;
};

// What a write sends, taken from the screen on the user-interface thread.
struct WritePlan {
    const Write* write = nullptr;
    std::array<std::uint8_t, 3> values{};
};

class CSnsrManuConfigDlg : public page::CPageDlg {
public:
    explicit CSnsrManuConfigDlg(const Variant& variant = BaseVariant());
    ~CSnsrManuConfigDlg() override;
    static const char* GetRuntimeClassName() { return "CSnsrManuConfigDlg"; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    int RunPageTask(int taskId) override;

    void ApplyState(Kind kind, bool byClick);
    void ShowSensorSettings();
    // The checks of a write and what it sends; none after a refusal (its box shown).
    std::optional<WritePlan> PrepareWrite();

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    void OnPresetSelected();
    void OnGainSelected();
    void OnRateSelected();
    void OnCurrentChanged();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    PageData& Table() const;
    sensorcfg::SequenceContext Context();
    const State* StateOf(Kind kind) const;
    std::string Say(std::string_view key) const;
    int Box(std::string_view textKey, std::string_view captionKey, unsigned type);
    // The box after a failed job: the text, then the cause of its last command.
    int FailureBox(std::string_view textKey, std::string_view captionKey, unsigned type);
    void Refuse(std::string_view key);
    void ShowDiagram(sensorcfg::Diagram diagram);
    void ShowPageControls(bool show);
    void FillGain(const State& state);
    void FillComputedGain();
    void ShowRateNote(int rateCode);
    void FollowCurrentChoice();   // the output-rate row and the amplification table by the chosen current
    void UpdateRangeText();
    void UpdateWriteButton();
    int CheckedKindIndex() const;
    int Stored(const page::CHartItem& item) const;

    const Variant& variant_;
    CBrush pageBrush_;
    std::array<CBitmap, 10> bitmaps_;
    std::vector<int> bitmapIds_;
    page::CDDLEdit currentEdit_;
    page::CDDLComboBox currentList_;
    page::CDDLComboBox gainList_;
    page::CDDLComboBox rateList_;
    std::vector<CodeText> computedGain_;
    std::vector<CodeText> rateTable_;
    // What the write task sends, taken on the user-interface thread.
    std::mutex planLock_;
    WritePlan plan_;
    std::atomic<int> writeProtect_{1};
    // The input-range label is shown (a current-fed bridge is chosen).
    bool rangeShown_ = false;
};

// The plug-in of one variant.
struct SnsrManuConfigPage {
    explicit SnsrManuConfigPage(const Variant& variant = BaseVariant());
};

}  // namespace manualcfg
