#include "dialogs/set_com_dlg.h"

#include <cstdlib>

#include "app/lang_font_objects.h"
#include "connect/port_messages.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/host_dialog_texts.h"
#include "dictionary/text_keys.h"
#include "dictionary/window_texts.h"
#include "link/my_hart_comm.h"
#include "platform/file_failure_text.h"
#include "platform/serial.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "settings/settings_files.h"

namespace korvane {

namespace {

enum : int {
    kCombo = 1000,
    kOkButton = 1001,
    kCancelButton = 1002,
    kGroup = 1005,
    kLabel = 1006,
};

constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;

// The port the host has open, from its name "COMn".
std::optional<int> HostPort(const CMyHartComm& comm) {
    if (!comm.IsOpen()) return std::nullopt;
    const std::string name = comm.PortName();
    if (name.rfind("COM", 0) != 0) return std::nullopt;
    const int number = std::atoi(name.c_str() + 3);
    if (number < kFirstPort || number > kLastPort) return std::nullopt;
    return number;
}

}  // namespace

const DialogTemplate& CSetComDlg::Template() {
    static const DialogTemplate dialog{
        kSetComDialogId, 268, 111, WS_POPUP | WS_CAPTION | WS_SYSMENU, "",
        {
            {kGroup, ControlKind::Button, 29, 10, 210, 67, BS_GROUPBOX, ""},
            {kLabel, ControlKind::Static, 54, 39, 54, 12, SS_RIGHT, ""},
            // Wide enough for a port with why it cannot be opened now
            // ("COM12 (not a serial port)"), within the group box.
            {kCombo, ControlKind::ComboBox, 119, 39, 112, 137, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
            {kOkButton, ControlKind::Button, 57, 85, 53, 17, WS_TABSTOP, ""},
            {kCancelButton, ControlKind::Button, 159, 85, 53, 17, WS_TABSTOP, ""},
        }};
    return dialog;
}

BEGIN_MESSAGE_MAP(CSetComDlg, CDialog)
    ON_BN_CLICKED(kOkButton, &CSetComDlg::OnOK)
    ON_BN_CLICKED(kCancelButton, &CSetComDlg::OnCancel)
    ON_CBN_DROPDOWN(kCombo, &CSetComDlg::OnDropDown)
END_MESSAGE_MAP()

CSetComDlg::CSetComDlg(CMyHartComm& comm, std::string comIni, CWnd* parent)
    : CDialog(Template(), parent), comm_(comm), comIni_(std::move(comIni)) {}

BOOL CSetComDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ports_.SubclassDlgItem(kCombo, this);
    SetLangFontOn(this, {kCombo, kOkButton, kCancelButton, kGroup, kLabel}, -1);
    FillPortList();
    ApplyDialogTexts(HostDictionary(), kSerialDialogTexts, DialogTextSetter(this));
    return FALSE;  // the focus is on OK
}

void CSetComDlg::FillPortList() {
    CWaitCursor wait;
    const std::optional<int> configured = settings::ReadComPort(comIni_);
    const PortList list = BuildPortList(SerialPortMap::Instance().Ports(), configured, HostPort(comm_), probe_);
    ports_.ResetContent();
    for (const PortLine& line : list.lines) {
        // The configured port that cannot be opened now says why beside its
        // name; OK on it tries it again.
        const std::string text =
            line.openError == 0 ? line.text : line.text + " (" + PortStateText(line.openError) + ")";
        const int index = ports_.AddString(text);
        if (index >= 0) ports_.SetItemData(index, static_cast<DWORD_PTR>(line.port));
    }
    ports_.SetCurSel(list.selected);
    if (CWnd* ok = GetDlgItem(kOkButton)) ok->SetFocus();
}

void CSetComDlg::OnOK() {
    const int line = ports_.GetCurSel();
    const int port = line >= 0 ? static_cast<int>(ports_.GetItemData(line)) : -1;
    bool opened = false;
    {
        CWaitCursor wait;
        opened = port >= kFirstPort && port <= kLastPort && comm_.OpenPort(port);
    }
    if (opened) {
        chosen_ = port;
        // The port is open and stays the choice for this run even where
        // com.ini cannot keep it for the next start; the user is told so.
        const SettingsWrite write = settings::WriteComPort(comIni_, port);
        if (!write.written && write.firstRefusal)
            MessageBox(SettingsNotWrittenText(HostTexts(), comIni_, write.error), LookupText(keys::kError),
                       MB_OK | MB_ICONERROR);
        EndDialog(IDOK);
        return;
    }
    // The configured port stays the one the next connect opens: com.ini
    // still names it.
    const std::optional<int> configured = settings::ReadComPort(comIni_);
    if (configured && !comm_.IsOpen() && !comm_.WasLost()) comm_.SetPendingPort(*configured);
    // Without a chosen line there is no port number to name but com.ini's.
    const PortMessage message = line >= 0 ? PortOpenFailureText(comm_, port) : NoPortChosenText(configured);
    MessageBox(message.text, LookupText(keys::kError), MB_OK | MB_ICONERROR);
}

}  // namespace korvane
