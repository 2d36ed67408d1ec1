/*
 * Builds the main window around its pane, view and chrome, and turns messages and commands into
 * calls on the services held in links_. Attach has to come before LoadFrame, which fails without
 * pages, identity and busy state. Reports about serial devices arrive through callbacks, are
 * posted to the UI thread and end in the OnPort handlers, which bring the port texts in line and
 * tell the user. Closing the device or the program is refused while the busy state is set;
 * otherwise the pages go first and the port after them.
 */
#include "frame/main_frame.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "connect/port_messages.h"
#include "dialogs/about_dlg.h"
#include "dialogs/poll_dlg.h"
#include "dialogs/set_com_dlg.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "frame/serial_device_monitor.h"
#include "platform/checked_format.h"
#include "platform/serial.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "settings/settings_files.h"

namespace korvane {

namespace {

constexpr int kFrameWidth = 1120;
constexpr int kFrameHeight = 720;
constexpr int kPercentFull = 100;
constexpr UINT SB_TOP_CODE = 6;

// Toolbar 310: the two buttons that have images and handlers.
constexpr ToolButton kToolButtons[] = {
    {kCmdFindAddress0, ":/toolbar/32771.png", "查找地址0\n查找"},
    {kCmdSerialSettings, ":/toolbar/32772.png", "串口设置\n设置"},
};

// The port name ("COMn") of a device path, from the port map; a device that
// the map does not know yet is looked for after a fresh scan.
std::string PortNameOf(const std::string& devicePath, const std::string& comIni, bool rescan) {
    SerialPortMap& map = SerialPortMap::Instance();
    // Device paths are compared as exact strings, and the first port whose path matches gives the
    // name, so port 3 yields "COM3". No match yields an empty string, which the caller takes as a
    // device to ignore.
    auto find = [&]() -> std::string {
        for (int port : map.Ports())
            if (map.DeviceFor(port) == devicePath) return CheckedFormat("COM%d", {port});
        return {};
    };
    std::string name = find();
    // Arrivals ask for the rescan, removals do not: a device that has gone may be missing from a
    // fresh scan, while the map as it stands can still name it. The overrides are loaded again
    // after the scan so that the second lookup sees them too.
    if (name.empty() && rescan) {
        map.Scan();
        map.LoadOverrides(comIni);
        name = find();
    }
    return name;
}

}  // namespace

// Defined here so that the header gets by with a forward declaration and does not pull in the
// device monitor. Destroying the holder stops the monitor and joins its thread.
struct CMainFrame::MonitorHolder {
    CSerialDeviceMonitor monitor;
};

// Toolbar and menu ids of the same command share one handler. The polling range passes its id on,
// and the handler subtracts the first one: 32804 connects address 0, 32819 address 15.
BEGIN_MESSAGE_MAP(CMainFrame, CWnd)
    ON_MESSAGE(kMsgSetProgressRange, &CMainFrame::OnProgressStart)
    ON_MESSAGE(kMsgGetProgressRange, &CMainFrame::OnProgressGetTotal)
    ON_MESSAGE(kMsgGetProgressPos, &CMainFrame::OnProgressGetPos)
    ON_MESSAGE(kMsgSetProgressPos, &CMainFrame::OnProgressSetPos)
    ON_MESSAGE(kMsgStepProgress, &CMainFrame::OnProgressStep)
    ON_MESSAGE(kMsgSetProgressTotal, &CMainFrame::OnProgressSetTotal)
    ON_MESSAGE(kMsgRefreshCursor, &CMainFrame::OnRefreshCursor)
    ON_MESSAGE(kMsgTreeItemChosen, &CMainFrame::OnTreeItemChosen)
    ON_MESSAGE(kMsgConnectAddress, &CMainFrame::OnConnectAddress)
    ON_MESSAGE(kMsgSetPortText, &CMainFrame::OnSetPortText)
    ON_MESSAGE(kMsgPortOpened, &CMainFrame::OnPortOpened)
    ON_MESSAGE(kMsgTreeRefreshRoot, &CMainFrame::OnTreeRefreshRoot)
    ON_MESSAGE(WM_DEVICECHANGE, &CMainFrame::OnDeviceChange)
    ON_MESSAGE(WM_CLOSE, &CMainFrame::OnCloseMessage)
    ON_COMMAND(kCmdFindAddress0, &CMainFrame::OnConnectAddress0)
    ON_COMMAND(kCmdFindAddress0Menu, &CMainFrame::OnConnectAddress0)
    ON_COMMAND_RANGE(kCmdPollAddressFirst, kCmdPollAddressLast, &CMainFrame::OnPollAddress)
    ON_COMMAND(kCmdPollDialog, &CMainFrame::OnPollDialog)
    ON_COMMAND(kCmdCloseDevice, &CMainFrame::OnCloseDevice)
    ON_COMMAND(kCmdExit, &CMainFrame::OnExit)
    ON_COMMAND(kCmdSerialSettings, &CMainFrame::OnSerialSettings)
    ON_COMMAND(kCmdSerialSettingsMenu, &CMainFrame::OnSerialSettings)
    ON_COMMAND(kCmdPortPane, &CMainFrame::OnPortPane)
    ON_COMMAND(kCmdAbout, &CMainFrame::OnAbout)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    // The port object is not owned here and its listener captures this frame, so it is unhooked
    // before anything is torn down. The monitor thread is joined next, and the window goes last,
    // while the members its handlers use still exist.
    if (links_.comm) links_.comm->SetLostListener(nullptr);
    monitor_.reset();
    if (GetSafeHwnd()) DestroyWindow();
}

void CMainFrame::Attach(Links links) { links_ = std::move(links); }

bool CMainFrame::LoadFrame(const std::string& title) {
    // The window comes first because the pane and the view are created as its children and the
    // watchers further down copy its handle. When a later step fails, the window is left for the
    // destructor to destroy.
    if (!CreateEx(0, nullptr, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                  CRect(0, 0, kFrameWidth, kFrameHeight), nullptr, 0))
        return false;

    if (!links_.pages || !links_.identity || !links_.busy) return false;
    pane_ = std::make_unique<CMyDockablePane>(links_.pages->Table(), *links_.identity, *links_.busy);
    if (!pane_->CreatePane(this, CRect(0, 0, 350, 200))) return false;

    CKorvaneView::Links viewLinks;
    // The port may be null here, as it is not among the links checked above; the code in this
    // class that uses it tests it first.
    viewLinks.home.comm = links_.comm;
    viewLinks.home.identity = links_.identity;
    viewLinks.home.frame = this;
    // Capturing this is sound because the frame owns the view that holds the callback.
    viewLinks.home.runPollDialog = [this] { OnPollDialog(); };
    viewLinks.busy = links_.busy;
    viewLinks.claimInstance = links_.claimInstance;
    viewLinks.endProcess = links_.endProcess;
    view_ = std::make_unique<CKorvaneView>(std::move(viewLinks));
    if (!view_->CreateView(this)) return false;

    // The chrome takes references to the pane and the view, so both have to exist by now. Until it
    // is built, progress and port texts sent to the frame are dropped by the null checks in their
    // handlers.
    chrome_ = FrameChrome::Build(*this, *pane_, "HART", *view_, kToolButtons);
    if (!chrome_) return false;
    chrome_->FitClient(kFrameWidth, kFrameHeight);
    for (int i = 0; i < kMaxUserToolbars; ++i) chrome_->EnableCustomizeButton(i, kCmdCustomize, kCustomizeText);

    StartDeviceMonitor();
    WatchPortLoss();
    return view_->OnInitialUpdate();
}

void CMainFrame::ShowFrame() {
    ShowWindow(SW_SHOW);
    UpdateWindow();
}

void CMainFrame::StartDeviceMonitor() {
    monitor_ = std::make_unique<MonitorHolder>();
    // The callback runs on the monitor's thread, and the work it posts can outlive the frame. It
    // therefore carries copies of the handle and the ini path instead of this, and the posted part
    // checks that the window still exists.
    const HWND self = m_hWnd.load();
    const std::string comIni = links_.comIni;
    monitor_->monitor.Start([self, comIni](CSerialDeviceMonitor::Event event, const std::string& device) {
        const bool arrived = event == CSerialDeviceMonitor::Event::Arrived;
        PostToUiThread([self, comIni, arrived, device] {
            if (!::IsWindow(self)) return;
            DeviceBroadcast broadcast;
            // Looked up in the posted part, so that the port map is read and rescanned on the UI
            // thread.
            broadcast.portName = PortNameOf(device, comIni, arrived);
            if (broadcast.portName.empty()) return;
            ::SendMessage(self, WM_DEVICECHANGE, arrived ? kDeviceArrival : kDeviceRemoveComplete,
                          reinterpret_cast<LPARAM>(&broadcast));
        });
    });
}

void CMainFrame::WatchPortLoss() {
    if (!links_.comm) return;
    const HWND self = m_hWnd.load();
    // This listener does capture this, which is why the destructor takes it back.
    links_.comm->SetLostListener([this, self] {
        // While a job or a connect holds the line, the command it was
        // sending fails with the loss and its own box tells it, naming the
        // command: the frame's box would be a second one.
        if (links_.busy && links_.busy->IsBusy()) {
            // Uses up the news without showing it, so that a later OnPortLost does not report the
            // same loss again.
            links_.comm->TakeLostNews();
            return;
        }
        PostToUiThread([this, self] {
            // The window is checked before the frame is touched: the destructor destroys the
            // window, so work still queued after that finds no window and never uses the dead
            // frame.
            if (::IsWindow(self)) OnPortLost();
        });
    });
}

// --- HostShell -----------------------------------------------------------

std::intptr_t CMainFrame::SendFrameMessage(int message, std::intptr_t wParam, std::intptr_t lParam) {
    return SendMessage(static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void CMainFrame::SendViewMessage(int message, std::intptr_t wParam) {
    if (view_) view_->SendMessage(static_cast<UINT>(message), static_cast<WPARAM>(wParam));
}

void CMainFrame::SendPaneMessage(int message, std::intptr_t wParam) {
    if (pane_) pane_->SendMessage(static_cast<UINT>(message), static_cast<WPARAM>(wParam));
}

void CMainFrame::ScrollViewToTop() {
    if (view_) view_->SendMessage(WM_VSCROLL, SB_TOP_CODE);
    if (chrome_) chrome_->ScrollViewToTop();
}

std::intptr_t CMainFrame::ViewWindow() const {
    // Pages take the parent as a window handle (CWnd::FromHandle), like the
    // originals; never an object pointer.
    return view_ ? reinterpret_cast<std::intptr_t>(view_->GetSafeHwnd()) : 0;
}

int CMainFrame::ShowMessage(const HostMessageBox& box) {
    return MessageBox(box.text, box.caption, MB_OK | box.type);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // The pages see the message first; once one of them has taken it, the frame's own translation
    // is skipped.
    if (links_.pages && links_.pages->ForwardPreTranslateMessage(msg)) return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// --- progress --------------------------------------------------------------

void CMainFrame::ShowProgress() {
    if (chrome_) chrome_->SetProgressPercent(progress_.Percent());
}

LRESULT CMainFrame::OnProgressStart(WPARAM total, LPARAM) {
    progress_.Start(static_cast<std::intptr_t>(total));
    return 0;
}

LRESULT CMainFrame::OnProgressGetTotal(WPARAM, LPARAM out) {
    // The caller may pass the address of a 32-bit integer, or 0 to use just the return value; both
    // carry the same number.
    if (out) *reinterpret_cast<std::int32_t*>(out) = progress_.Total();
    return progress_.Total();
}

LRESULT CMainFrame::OnProgressGetPos(WPARAM, LPARAM out) {
    if (out) *reinterpret_cast<std::int32_t*>(out) = progress_.Pos();
    return progress_.Pos();
}

LRESULT CMainFrame::OnProgressSetPos(WPARAM pos, LPARAM) {
    // With a total of 200, position 50 shows 25 percent, and position 500 is capped at 200 and
    // shows 100. With a total of 0 SetPos returns false and the pane keeps what it showed.
    if (progress_.SetPos(static_cast<std::intptr_t>(pos))) ShowProgress();
    return 0;
}

LRESULT CMainFrame::OnProgressStep(WPARAM, LPARAM) {
    // Percentages are truncated: three steps of a total of 8 are 37.5 and show as 37.
    if (progress_.Step()) ShowProgress();
    return 0;
}

LRESULT CMainFrame::OnProgressSetTotal(WPARAM total, LPARAM) {
    progress_.SetTotal(static_cast<std::intptr_t>(total));
    return 0;
}

// --- the host's own messages ---------------------------------------------------

LRESULT CMainFrame::OnRefreshCursor(WPARAM, LPARAM) {
    // The frame sends itself the cursor message so that OnSetCursor picks the cursor from the
    // present busy state without waiting for the mouse to move. The pane has a window of its own
    // and is told separately.
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd.load()));
    SendPaneMessage(kMsgPaneCommand, kPaneRefreshCursor);
    return 0;
}

LRESULT CMainFrame::OnTreeItemChosen(WPARAM data, LPARAM) {
    // The cast goes through the signed type, so a negative item value such as -1 reaches the pages
    // as -1.
    if (links_.pages) links_.pages->OnMenuItemChosen(static_cast<int>(static_cast<std::intptr_t>(data)));
    return 0;
}

LRESULT CMainFrame::OnConnectAddress(WPARAM address, LPARAM) {
    ConnectDevice(static_cast<int>(address));
    return 0;
}

LRESULT CMainFrame::OnSetPortText(WPARAM text, LPARAM) {
    if (text && chrome_) chrome_->SetPortText(reinterpret_cast<const char*>(text));
    return 0;
}

LRESULT CMainFrame::OnPortOpened(WPARAM port, LPARAM) {
    ShowPortOpened(static_cast<int>(port));
    return 0;
}

LRESULT CMainFrame::OnTreeRefreshRoot(WPARAM, LPARAM) {
    SendPaneMessage(kMsgPaneCommand, kPaneUpdateRootText);
    return 0;
}

BOOL CMainFrame::OnSetCursor(CWnd*, UINT, UINT) { return SetBusyCursor(links_.busy); }

LRESULT CMainFrame::OnCloseMessage(WPARAM, LPARAM) {
    // The close request is answered here and not passed on to default handling, which would
    // destroy the window. If OnExit refuses because the host is busy, the frame simply stays open.
    OnExit();
    return 0;
}

// --- commands --------------------------------------------------------------

bool CMainFrame::RefuseWhileBusy() {
    // True means the caller has to stop, and the user has already been told why. Without a busy
    // state the host counts as idle.
    if (!links_.busy || !links_.busy->IsBusy()) return false;
    ShowMessage(MakeKeyMessage(keys::kNote, keys::kProgramIsRunning));
    return true;
}

void CMainFrame::ConnectDevice(int pollingAddress) {
    if (links_.connector) links_.connector->ConnectDevice(pollingAddress);
}

void CMainFrame::OnPollDialog() {
    if (!links_.comm || !links_.identity) return;
    CPollDlg dialog(*links_.comm, *links_.identity, this);
    // The choice goes through the frame's own message, so it takes the same path as a connect
    // request sent from elsewhere. Cancelling leaves the connection as it is.
    if (dialog.DoModal() == IDOK) SendMessage(kMsgConnectAddress, static_cast<WPARAM>(dialog.ChosenAddress()));
}

void CMainFrame::OnSerialSettings() {
    if (!links_.comm) return;
    CSetComDlg dialog(*links_.comm, links_.comIni, this);
    if (dialog.DoModal() != IDOK) return;
    // The port the dialog opened: com.ini may not have taken it (a file that
    // cannot be written), and what it held before may name no port at all.
    ShowPortOpened(dialog.ChosenPort());
}

void CMainFrame::ShowPortOpened(int port) {
    // The cut keeps whole characters: a longer text made of three-byte characters ends at 126
    // bytes, not 127.
    SetPortText(CutText(LookupFormatted(keys::kFormatCom, {port}), kLongTextLimit));
    SetPortLabel(CutText(LookupFormatted(keys::kFormatComSetting, {port}), kLongTextLimit));
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

// The pages go before the port closes: a page that holds the loop current
// fixed releases it as it is destroyed, which needs the port still open.
void CMainFrame::OnCloseDevice() {
    if (RefuseWhileBusy()) return;
    if (links_.connector) links_.connector->CloseDevice();
    if (links_.comm) links_.comm->ClosePort();
}

void CMainFrame::OnExit() {
    if (RefuseWhileBusy()) return;
    {
        // The block ends the wait cursor before the window is hidden.
        CWaitCursor wait;
        if (links_.connector) links_.connector->CloseDevice();
        if (links_.comm) links_.comm->ClosePort();
    }
    // Joins the monitor thread, so no further device reports are posted while the program ends.
    monitor_.reset();
    ShowWindow(SW_HIDE);
    if (links_.quit) links_.quit();
}

void CMainFrame::SetPortText(const std::string& text) {
    if (chrome_) chrome_->SetPortText(text);
}

void CMainFrame::SetPortLabel(const std::string& text) {
    // The message carries a bare pointer into text. That holds because SendMessage returns only
    // after the view has handled it, while the caller's string is still alive.
    if (view_) view_->SendMessage(kMsgViewCommand, kViewSetPortLabel, reinterpret_cast<LPARAM>(text.c_str()));
}

void CMainFrame::DeviceMessage(const std::string& text, const std::string& caption) {
    MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

// --- serial ports arriving and leaving ----------------------------------------

LRESULT CMainFrame::OnDeviceChange(WPARAM event, LPARAM lParam) {
    const auto* broadcast = reinterpret_cast<const DeviceBroadcast*>(lParam);
    // Reports without data or about other kinds of device are ignored, as the port name would mean
    // nothing for them.
    if (!broadcast || broadcast->deviceType != kDeviceTypePort) return 0;
    if (event == kDeviceRemoveComplete) OnPortRemoved(broadcast->portName);
    else if (event == kDeviceArrival) OnPortArrived(broadcast->portName);
    return 0;
}

void CMainFrame::OnPortRemoved(const std::string& portName) {
    // Another port leaving is no concern of the frame: with COM3 open, the removal of COM4 changes
    // nothing.
    if (!links_.comm || !links_.comm->IsOpen() || links_.comm->PortName() != portName) return;
    // Closed before the message box appears, so the port is not held open while the user reads it.
    // Unlike OnCloseDevice, this path leaves the pages alone.
    links_.comm->ClosePort();
    SetPortText(CutText(LookupText(keys::kComPort), kShortTextLimit));
    SetPortLabel(CutText(LookupText(keys::kNoteComSetting), kShortTextLimit));
    DeviceMessage(LookupFormatted(keys::kFormatConRemove, {std::string_view(portName)}), LookupText(keys::kNote));
}

// The device of the open port went away (seen by the port itself, also for
// a device no udev report speaks of, such as a pseudo-terminal).  The next
// connect or request opens it again, so the port texts stay as they are.
void CMainFrame::OnPortLost() {
    // The news can be taken once, so several queued calls for one loss show a single box.
    if (!links_.comm || !links_.comm->TakeLostNews()) return;
    DeviceMessage(PortLostText(*links_.comm).text, LookupText(keys::kError));
}

void CMainFrame::OnPortArrived(const std::string& portName) {
    if (!links_.comm || links_.comm->IsOpen()) return;
    // atoi turns text that does not start with a number into 0, giving "COM0", which then fails
    // the comparison or the range check before opening. With 3 in the ini file, only the arrival
    // of "COM3" goes further.
    const int port = std::atoi(settings::ReadIniString("PORT", "COM", links_.comIni).c_str());
    if (CheckedFormat("COM%d", {port}) != portName) return;
    // The device needs a moment before it can be opened.
    if (arrivalDelayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(arrivalDelayMs_));
    // The range is tested first, so OpenPort is not called with a number outside 1 to 255.
    if (port >= 1 && port <= 255 && links_.comm->OpenPort(port)) {
        SetPortText(CutText(portName, kShortTextLimit));
        SetPortLabel(CutText(LookupFormatted(keys::kFormatComSetting1, {std::string_view(portName)}), kShortTextLimit));
        DeviceMessage(LookupFormatted(keys::kSuccComReconnect, {std::string_view(portName)}), LookupText(keys::kNote));
        return;
    }
    // The reopening failed, so the texts go back to the same wording as after a removal.
    SetPortText(CutText(LookupText(keys::kComPort), kShortTextLimit));
    SetPortLabel(CutText(LookupText(keys::kNoteComSetting), kShortTextLimit));
    // A port held by someone else (EBUSY) gets the more specific open-failure text; other errors
    // get the general reconnect message with the port name.
    const std::string why = links_.comm->LastOpenError() == EBUSY
                                ? PortOpenFailureText(*links_.comm, port).text
                                : LookupFormatted(keys::kErrComReconnect, {std::string_view(portName)});
    DeviceMessage(why, LookupText(keys::kError));
}

}  // namespace korvane
