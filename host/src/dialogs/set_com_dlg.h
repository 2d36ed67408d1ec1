// The serial settings dialog: lists the serial ports that can be opened (and
// the configured one, with why when it cannot be opened now), opens the
// chosen one and stores its number in com.ini.
#pragma once

#include <functional>
#include <string>

#include "dialogs/port_list.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CMyHartComm;

namespace korvane {

inline constexpr UINT kSetComDialogId = 312;

class CSetComDlg : public CDialog {
public:
    CSetComDlg(CMyHartComm& comm, std::string comIni, CWnd* parent);
    static const DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Tests replace the probe of the device files.
    void SetProbe(PortProbe probe) { probe_ = std::move(probe); }
    // The port opened by OK (0 before).
    int ChosenPort() const { return chosen_; }

protected:
    void FillPortList();
    void OnDropDown() { FillPortList(); }
    DECLARE_MESSAGE_MAP()

private:
    CMyHartComm& comm_;
    const std::string comIni_;
    CComboBox ports_;
    PortProbe probe_ = ProbeSerialPort;
    int chosen_ = 0;
};

}  // namespace korvane
