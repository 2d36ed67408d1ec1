// The home page: shown in the view while no page is, it offers the three
// entry actions (connect to polling address 0, poll addresses 0 to 15,
// serial settings) and shows the serial port in use and the state and
// identity of the connected instrument.
#pragma once

#include <functional>

#include "connect/identity_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

class CMyHartComm;

namespace korvane {

inline constexpr UINT kHomePageDialogId = 313;
inline constexpr UINT kBannerChinese = 324;
inline constexpr UINT kBannerEnglish = 314;

class CHomePageDlg : public CDialog {
public:
    struct Links {
        CMyHartComm* comm = nullptr;
        const IdentityStore* identity = nullptr;
        CWnd* frame = nullptr;                 // the main window
        std::function<void()> runPollDialog;   // as the frame's poll command
    };
    explicit CHomePageDlg(Links links);
    static const DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void ShowConnected();
    void ShowOffline();
    void SetPortLabel(std::string_view text);

protected:
    void SetTexts();
    void OpenConfiguredPort();
    void OnConnectAddress0();
    void OnPollDialog();
    void OnSerialSettings();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    void RedrawStateControls();

    Links links_;
    CStatic banner_;
    CBitmap bannerChinese_;
    CBitmap bannerEnglish_;
    CBrush background_;
    CBrush controlBackground_;
};

}  // namespace korvane
