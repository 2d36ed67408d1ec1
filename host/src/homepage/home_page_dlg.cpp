/*
 * Builds the home page from a fixed template, fills it with dictionary texts and, while the dialog
 * initialises, tries to open the configured serial port. Button clicks are passed on, as commands
 * to the frame or through the poll callback, so no connecting is done here. ShowConnected and
 * ShowOffline write the instrument's state into the labels, and OnCtlColor reads those label texts
 * back to choose red or green. The label texts are thus the only record of the state on this page,
 * and their wording must stay in step with IsOfflineText and IsUnknownText.
 */
#include "homepage/home_page_dlg.h"

#include "app/lang_font_objects.h"
#include "connect/port_messages.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/host_dialog_texts.h"
#include "dictionary/text_keys.h"
#include "dictionary/window_texts.h"
#include "frame/frame_messages.h"
#include "homepage/home_page_format.h"
#include "link/my_hart_comm.h"
#include "settings/settings_files.h"

namespace korvane {

namespace {

// These ids tie together the template, the message map, the font list and the colour switches. The
// two separator lines use 0xFFFF instead, as nothing here addresses them.
enum : int {
    kBanner = 1004,
    kStateCaption = 1009,
    kState = 1015,
    kTypeCaption = 1008,
    kType = 1013,
    kAddrCaption = 1010,
    kAddr = 1014,
    kVersionCaption = 1011,
    kVersion = 1016,
    kButtonAddress0 = 1001,
    kNoteAddress0 = 1005,
    kButtonPoll = 1002,
    kNotePoll = 1006,
    kButtonSerial = 1003,
    kPortLabel = 1007,
};

constexpr DWORD kRightStatic = SS_RIGHT;

}  // namespace

// Built on the first call and shared afterwards. The captions end at 33 + 64 = 97 and the values
// start at 107, in rows 24 apart; the buttons are 46 apart. Texts are left empty because they
// depend on the language and are set once the controls exist.
const DialogTemplate& CHomePageDlg::Template() {
    static const DialogTemplate dialog{
        kHomePageDialogId, 482, 350, WS_CHILD, "",
        {
            {kBanner, ControlKind::Static, 33, 13, 400, 36, SS_BITMAP, ""},
            {0xFFFF, ControlKind::Static, 33, 54, 438, 1, SS_ETCHEDHORZ, ""},
            {kStateCaption, ControlKind::Static, 33, 66, 64, 18, kRightStatic, ""},
            {kState, ControlKind::Static, 107, 66, 196, 18, 0, ""},
            {kTypeCaption, ControlKind::Static, 33, 90, 64, 18, kRightStatic, ""},
            {kType, ControlKind::Static, 107, 90, 196, 18, 0, ""},
            {kAddrCaption, ControlKind::Static, 33, 114, 64, 18, kRightStatic, ""},
            {kAddr, ControlKind::Static, 107, 114, 196, 18, 0, ""},
            {kVersionCaption, ControlKind::Static, 33, 138, 64, 18, kRightStatic, ""},
            {kVersion, ControlKind::Static, 107, 138, 196, 18, 0, ""},
            {0xFFFF, ControlKind::Static, 33, 166, 438, 1, SS_ETCHEDHORZ, ""},
            {kButtonAddress0, ControlKind::Button, 33, 182, 114, 28, WS_TABSTOP, ""},
            {kNoteAddress0, ControlKind::Static, 180, 182, 276, 28, 0, ""},
            {kButtonPoll, ControlKind::Button, 33, 228, 114, 28, WS_TABSTOP, ""},
            {kNotePoll, ControlKind::Static, 180, 228, 276, 28, 0, ""},
            {kButtonSerial, ControlKind::Button, 33, 274, 114, 28, WS_TABSTOP, ""},
            {kPortLabel, ControlKind::Static, 180, 274, 276, 28, 0, ""},
        }};
    return dialog;
}

BEGIN_MESSAGE_MAP(CHomePageDlg, CDialog)
    ON_BN_CLICKED(kButtonAddress0, &CHomePageDlg::OnConnectAddress0)
    ON_BN_CLICKED(kButtonPoll, &CHomePageDlg::OnPollDialog)
    ON_BN_CLICKED(kButtonSerial, &CHomePageDlg::OnSerialSettings)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHomePageDlg::CHomePageDlg(Links links) : links_(std::move(links)) {
    // Both brushes are members because OnCtlColor hands them out for painting, so they must live
    // as long as the window.
    background_.CreateSolidBrush(kHomeBackground);
    controlBackground_.CreateSolidBrush(kHomeBackground);
}

BOOL CHomePageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTexts();
    // On failure this sends the serial settings command, and SendMessage returns only when the
    // frame has handled it; the banner and the fonts below are set after that.
    OpenConfiguredPort();

    banner_.SubclassDlgItem(kBanner, this);
    // The language is fixed for the run: the other language's banner would
    // never be drawn, so it is not loaded.
    const bool english = GetLanguage() == "EN";
    CBitmap& banner = english ? bannerEnglish_ : bannerChinese_;
    banner.LoadBitmap(english ? kBannerEnglish : kBannerChinese);
    banner_.SetBitmap(banner);

    SetLangFontOn(this,
                  {kTypeCaption, kStateCaption, kAddrCaption, kVersionCaption, kType, kAddr, kState, kVersion,
                   kNoteAddress0, kNotePoll, kPortLabel, kButtonAddress0, kButtonPoll, kButtonSerial},
                  GetLanguage() == "EN" ? 18 : 16);
    return TRUE;
}

void CHomePageDlg::SetTexts() {
    ApplyDialogTexts(HostDictionary(), kHomePageTexts, DialogTextSetter(this));
    // Set after the table has been applied, so this text is the one that stays on the button.
    SetDlgItemText(kButtonSerial, LookupText(keys::kComSet));
}

// A port that opens puts its number in the label and in the frame's pane. Otherwise both get the
// general text, and the frame is told to show the serial settings.
void CHomePageDlg::OpenConfiguredPort() {
    const std::optional<int> port = settings::ReadComPort(settings::GetComIniPath());
    // A missing setting, a missing comm link and a failed open all take the same path below; only
    // a port that was read is ever dereferenced.
    if (port && links_.comm && links_.comm->OpenPort(*port)) {
        SetPortLabel(LookupFormatted(keys::kFormatComSetting, {*port}));
        const std::string pane = CutText(LookupFormatted(keys::kFormatCom, {*port}), kLongTextLimit);
        // The message carries a bare pointer into pane. That holds only because SendMessage waits
        // for the handler; a posted message would arrive after the string is gone.
        if (links_.frame) links_.frame->SendMessage(kMsgSetPortText, reinterpret_cast<WPARAM>(pane.c_str()));
        return;
    }
    SetPortLabel(LookupText(keys::kNoteComSetting));
    const std::string pane = CutText(LookupText(keys::kCom), kLongTextLimit);
    // Without a frame there is nobody to show the settings, so the error message is left out as
    // well.
    if (!links_.frame) return;
    // A port another program holds, absent or not a serial port: say so,
    // naming it, before the settings dialog lists it.
    if (port && links_.comm && SayAtStart(links_.comm->LastOpenError()))
        MessageBox(PortOpenFailureText(*links_.comm, *port).text, LookupText(keys::kError), MB_OK | MB_ICONERROR);
    // Sent before the settings command, so that a pane text set while that command is handled is
    // not overwritten by the general one.
    links_.frame->SendMessage(kMsgSetPortText, reinterpret_cast<WPARAM>(pane.c_str()));
    // Without a port the serial settings come first, before the main window
    // is shown.
    links_.frame->SendMessage(WM_COMMAND, kCmdSerialSettings);
}

void CHomePageDlg::SetPortLabel(std::string_view text) { SetDlgItemText(kPortLabel, text); }

void CHomePageDlg::ShowConnected() {
    // One snapshot feeds all three values, so they describe the same instrument even if the store
    // changes meanwhile. Without a store a default identity is shown.
    const HartIdentity identity = links_.identity ? links_.identity->Snapshot() : HartIdentity{};
    SetDlgItemText(kState, LookupText(keys::kConnected));
    SetDlgItemText(kType, FormatDeviceType(identity));
    SetDlgItemText(kAddr, FormatDeviceNumber(identity));
    SetDlgItemText(kVersion, FormatHartRevision(identity));
    RedrawStateControls();
}

void CHomePageDlg::ShowOffline() {
    SetDlgItemText(kState, LookupText(keys::kOffline));
    // OnCtlColor paints a value red only if IsUnknownText knows the word. Were the dictionary to
    // say "N/A" here, the three values would turn green while offline.
    const std::string unknown = LookupText(keys::kUnknown);
    SetDlgItemText(kType, unknown);
    SetDlgItemText(kAddr, unknown);
    SetDlgItemText(kVersion, unknown);
    RedrawStateControls();
}

// The captions take their colour from the state text, and changing that text does not repaint
// them; hence the captions are invalidated along with the values.
void CHomePageDlg::RedrawStateControls() {
    for (int id : {kType, kAddr, kState, kVersion, kTypeCaption, kStateCaption, kAddrCaption, kVersionCaption})
        if (CWnd* control = GetDlgItem(id)) control->Invalidate();
    UpdateWindow();
}

void CHomePageDlg::OnConnectAddress0() {
    if (links_.frame) links_.frame->SendMessage(WM_COMMAND, kCmdFindAddress0);
}

void CHomePageDlg::OnPollDialog() {
    if (links_.runPollDialog) links_.runPollDialog();
}

void CHomePageDlg::OnSerialSettings() {
    if (links_.frame) links_.frame->SendMessage(WM_COMMAND, kCmdSerialSettings);
}

HBRUSH CHomePageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    // The page's own background is settled here, before any control id is looked up.
    if (kind == CTLCOLOR_DLG || wnd == this) return background_;
    // A null window gives id 0, which matches no case, so wnd is dereferenced below only when it
    // is set.
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    switch (id) {
    case kState:
        // Whatever is not one of the two offline words is green, an empty text included.
        dc->SetTextColor(IsOfflineText(wnd->GetWindowText()) ? kHomeRed : kHomeGreen);
        break;
    case kType:
    case kAddr:
    case kVersion:
        dc->SetTextColor(IsUnknownText(wnd->GetWindowText()) ? kHomeRed : kHomeGreen);
        break;
    case kTypeCaption:
    case kStateCaption:
    case kAddrCaption:
    case kVersionCaption:
        // Captions follow the state label and not the value beside them: with the state connected
        // and the type unknown, the type's caption is green and its value red.
        dc->SetTextColor(IsOfflineText(GetDlgItemText(kState)) ? kHomeRed : kHomeGreen);
        break;
    default:
        break;
    }
    // The first switch sets only the text colour; this one settles the background. The two notes
    // and the port label appear only here and so keep the default text colour. The background
    // colour behind the letters and the brush around them must match, or the text would stand in a
    // visible box.
    switch (id) {
    case kStateCaption: case kState: case kVersion: case kTypeCaption: case kType:
    case kAddrCaption: case kVersionCaption: case kAddr: case kNoteAddress0: case kNotePoll: case kPortLabel:
        dc->SetBkColor(kHomeBackground);
        return controlBackground_;
    default:
        return CDialog::OnCtlColor(dc, wnd, kind);
    }
}

}  // namespace korvane
