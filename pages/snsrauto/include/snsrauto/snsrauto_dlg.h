// The sensor auto-configuration page (template 3000): shows how the sensor
// front end is set up, the wiring of the chosen sensor kind, and runs the
// guided configuration of the checked sensor kind on the page's worker.
#pragma once

#include "common/page_dlg.h"
#include "common/typed_value.h"
#include "platform/ui/gdi.h"
#include "sensorcfg/sensor_config.h"
#include "sensorcfg/sequences.h"
#include "snsrauto/edition.h"

#include <array>
#include <atomic>
#include <string>

namespace snsrauto {

// Tasks.
constexpr int kTaskRead = 1;
constexpr int kTaskConfigure = 5;

// Controls of template 3000.
enum Control : int {
    kPressureRadio = 2000, kTemperatureRadio = 2001, kFlapRadio = 2002,
    kCurrentRadio = 2003, kVoltageRadio = 2004, kCeramicRadio = 2005,
    kPt100Radio = 2006, kPt1000Radio = 2007, kResistanceRadio = 2008,
    kCurrentEdit = 2014, kConfigureButton = 2015, kAmplificationEdit = 2016, kResistanceEdit = 2017,
    kReadButton = 3001, kWorkGroup = 3002, kTypeGroup = 3003, kParamGroup = 3004, kTopLine = 3005,
    kTitle = 3006, kDiagramGroup = 3007, kPicture = 3008, kDiagramCaption = 3009,
    kCurrentLabel = 3010, kAmplificationLabel = 3011, kMaLabel = 3012, kResistanceLabel = 3013,
    kOhmLabel = 3014, kReEnterButton = 3015, kEnterFailedNote = 3016,
    // The numbers other editions give their note and re-enter button.
    kT4ReEnterButton = 2031, kT4EnterFailedNote = 2032, kCnReEnterButton = 4008, kCnEnterFailedNote = 4009,
};

constexpr UINT kValueEditCursor = 3007;

// The page's table: the framework's items with command 33's device
// variables, and the sensor settings as the edition's replies carry them.
struct PageData : page::CDeviceData {
    explicit PageData(sensorcfg::Edition decoding = sensorcfg::Edition::Base);
    sensorcfg::SensorItems Sensor;
};

class CSnsrAutoConfigDlg : public page::CPageDlg {
public:
    explicit CSnsrAutoConfigDlg(const PageEdition& edition = BaseEdition());
    ~CSnsrAutoConfigDlg() override;
    static const char* GetRuntimeClassName() { return "CSnsrAutoConfigDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

    // The sensor kind a view shows (also what the auto-configure button runs).
    void ShowView(Kind kind);
    void ShowSensorConfig();

protected:
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnButton(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    PageData& Table() const;
    int ReadSensorConfig(int mode);
    int RunConfiguration();
    void RefuseResistance(const page::TypedValue& typed);
    sensorcfg::SequenceContext Context();
    void ShowDiagram(sensorcfg::Diagram diagram);
    void ShowPageControls(bool show);

    const View* ViewOf(Kind kind) const;
    // The edition's text for a key: its literal, else the dictionary's.
    std::string Say(std::string_view key) const;
    int Box(std::string_view textKey, std::string_view captionKey, unsigned type);
    // The box after a failed job or run: the text of `textKey`, then how the
    // command of `outcome` failed (the framework's failure box text).
    int FailureBox(std::string_view textKey, const page::CommandOutcome& outcome, unsigned type = sensorcfg::kMbIconError);
    int FailureBox(std::string_view textKey) { return FailureBox(textKey, page::LastCommandOutcome(Link())); }

    const PageEdition& edition_;
    CBrush pageBrush_;
    CBrush dialogBrush_;
    std::array<CBitmap, 10> bitmaps_;
    std::array<int, 10> bitmapIds_{};
    // What the configure task runs, taken on the user-interface thread.
    std::atomic<int> runKind_{-1};
    std::string typedResistance_;
    std::atomic<int> writeProtect_{1};
};

// The plug-in of one edition.
struct SnsrAutoConfigPage {
    explicit SnsrAutoConfigPage(const PageEdition& edition = BaseEdition());
};

}  // namespace snsrauto
