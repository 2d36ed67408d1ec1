/*
 * Runs the poll on a worker thread while the UI thread keeps handling messages. OnPollStop starts
 * or stops PollWorker, which stores each answering address as the item data of its list line;
 * OnConnect reads that back into chosenAddress_ and ends the dialog. Three atomics link the
 * threads: run_ asks the worker to go on or stop, polling_ decides what the button does, and
 * workerDone_ says that the worker needs the UI thread no more. StopWorker is the one place that
 * joins the thread.
 */
#include "dialogs/poll_dlg.h"

#include <algorithm>
#include <array>

#include "app/lang_font_objects.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/host_dialog_texts.h"
#include "dictionary/text_keys.h"
#include "dictionary/window_texts.h"
#include "link/my_hart_comm.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "protocol/packed_ascii.h"

namespace korvane {

namespace {

enum : int {
    kPollButton = 1001,
    kCancelButton = 1002,
    kConnectButton = 1003,
    kList = 1008,
    kProgress = 1009,
    kGroup = 1019,
};

constexpr int kFirstAddress = 0;
constexpr int kLastAddress = 15;
constexpr std::uint8_t kPollRetries = 1;
constexpr int kTagCommand = 13;
// Six bytes carry 48 bits, which is eight characters of 6 bits each.
constexpr std::size_t kPackedTagSize = 6;

}  // namespace

std::string FormatPollLine(int address, const std::string& tag) {
    return LookupFormatted(keys::kFormatPollLine, {address, std::string_view(tag)});
}

const DialogTemplate& CPollDlg::Template() {
    static const DialogTemplate dialog{
        kPollDialogId, 316, 202, WS_POPUP | WS_CAPTION | WS_SYSMENU, "",
        {
            {kGroup, ControlKind::Button, 12, 4, 288, 162, BS_GROUPBOX, ""},
            {kList, ControlKind::ListBox, 18, 18, 276, 141, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER, ""},
            {kPollButton, ControlKind::Button, 25, 171, 61, 18, WS_TABSTOP, ""},
            {kConnectButton, ControlKind::Button, 127, 171, 61, 18, WS_TABSTOP | WS_DISABLED, ""},
            {kCancelButton, ControlKind::Button, 229, 171, 61, 18, WS_TABSTOP, ""},
            {kProgress, ControlKind::Progress, 12, 194, 288, 6, 0, ""},
        }};
    return dialog;
}

BEGIN_MESSAGE_MAP(CPollDlg, CDialog)
    ON_BN_CLICKED(kPollButton, &CPollDlg::OnPollStop)
    ON_BN_CLICKED(kConnectButton, &CPollDlg::OnConnect)
    ON_BN_CLICKED(kCancelButton, &CPollDlg::OnCancel)
END_MESSAGE_MAP()

CPollDlg::CPollDlg(CMyHartComm& comm, IdentityStore& identity, CWnd* parent)
    : CDialog(Template(), parent), comm_(comm), identity_(identity) {}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
CPollDlg::~CPollDlg() { StopWorker(); }

BOOL CPollDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    list_.SubclassDlgItem(kList, this);
    progress_.SubclassDlgItem(kProgress, this);
    SetLangFontOn(this, {kPollButton, kCancelButton, kConnectButton, kList, kGroup}, -1);
    SetTexts();
    return TRUE;
}

void CPollDlg::SetTexts() { ApplyDialogTexts(HostDictionary(), kPollDialogTexts, DialogTextSetter(this)); }

void CPollDlg::OnPollStop() {
    if (polling_) {
        polling_ = false;
        GetDlgItem(kCancelButton)->EnableWindow(TRUE);
        GetDlgItem(kConnectButton)->EnableWindow(TRUE);
        StopWorker();
        SetDlgItemText(kPollButton, LookupText(keys::kPoll));
        return;
    }
    StopWorker();  // a worker that ended by itself is only forgotten here
    polling_ = true;
    SetDlgItemText(kPollButton, LookupText(keys::kStop));
    GetDlgItem(kCancelButton)->EnableWindow(FALSE);
    GetDlgItem(kConnectButton)->EnableWindow(FALSE);
    run_ = true;
    // Cleared before the thread starts; a value left from the last run would let StopWorker skip
    // its wait and block in join while the worker still needs the UI thread.
    workerDone_ = false;
    // Assigning over a joinable std::thread would end the program, so the StopWorker call above
    // has to come first.
    worker_ = std::thread([this] { PollWorker(); });
}

void CPollDlg::PollWorker() {
    run_ = true;
    list_.ResetContent();
    // The range is 0 to 16, one step for each of the sixteen addresses, so the bar is full when
    // address 15 is asked.
    progress_.SetRange(0, static_cast<short>(kLastAddress + 1));
    progress_.SetStep(1);
    progress_.SetPos(0);

    // What the connected pages talk to, put back at the end.
    const HartIdentity connected = identity_.Snapshot();
    const hart::LongAddress connectedAddress = comm_.LongAddress();
    const std::uint8_t connectedPolling = comm_.PollingAddress();

    // The answers are for this list only: loaded pages keep what they know
    // of the connected instrument.
    const auto hostOnly = CMyHartComm::Delivery::HostOnly;
    comm_.SetRetries(kPollRetries);
    for (int address = kFirstAddress; address <= kLastAddress && run_; ++address) {
        progress_.StepIt();
        comm_.SetRequestCount(0);
        // Command 0 has to succeed first: the long frame sent next relies on the address that the
        // link learns from this answer. A silent address is passed over without a line.
        if (comm_.SendCommand0Short(static_cast<std::uint8_t>(address), hostOnly) != 1) continue;
        if (!run_) break;
        comm_.SetRequestCount(0);
        if (comm_.SendCommand(CMyHartComm::kFrameLong, kTagCommand, hostOnly) != 1) continue;
        const std::span<const std::uint8_t> buffer = comm_.ReceiveBuffer();
        // The received length is capped at the buffer's size because first() is undefined for a
        // larger count.
        const std::span<const std::uint8_t> reply =
            buffer.first(std::min<std::size_t>(buffer.size(), comm_.ReceiveLength()));
        // The reply frame from its delimiter: delimiter, five address bytes,
        // command, count, two status bytes, then the tag.
        constexpr std::size_t kDataOffset = 1 + 5 + 1 + 1 + 2;
        // Starts as zeros, so a reply that ends early still gives six defined bytes. In a full
        // reply the tag lies at bytes 10 to 15.
        std::array<std::uint8_t, kPackedTagSize> packed{};
        for (std::size_t i = 0; i < packed.size() && kDataOffset + i < reply.size(); ++i)
            packed[i] = reply[kDataOffset + i];
        const std::string tag = hart::UnpackAsciiString(packed);
        const int line = list_.AddString(FormatPollLine(address, tag));
        if (line >= 0) list_.SetItemData(line, static_cast<DWORD_PTR>(address));
    }
    comm_.SetRetries(CMyHartComm::kDefaultRetries);

    // Reached after a stop as well, because the loop is left by break and not by return.
    identity_.Update([&](HartIdentity& id) { id = connected; });
    comm_.SetUniqueAddress(connectedAddress);
    comm_.SetPollingAddress(connectedPolling);

    progress_.SetPos(0);
    SetDlgItemText(kPollButton, LookupText(keys::kPoll));
    GetDlgItem(kConnectButton)->EnableWindow(list_.GetCount() > 0);
    GetDlgItem(kCancelButton)->EnableWindow(TRUE);
    polling_ = false;
    // Must stay last. The calls above need the UI thread to serve them, and StopWorker stops
    // serving as soon as it sees this flag; set earlier, the join could wait for a worker that is
    // itself waiting for the UI thread.
    workerDone_ = true;
}

void CPollDlg::StopWorker() {
    // Returns at once when no worker was started or it was already joined, so callers need not
    // check first.
    if (!worker_.joinable()) return;
    run_ = false;
    // The worker sets the controls through the UI thread: keep serving it.
    WaitWithEvents([this] { return workerDone_.load(); });
    worker_.join();
}

void CPollDlg::OnConnect() {
    const int line = list_.GetCurSel();
    // With no line selected the dialog stays open and chosenAddress_ keeps its value.
    if (line < 0) {
        MessageBox(LookupText(keys::kSelTransmitter, 2), LookupText(keys::kError), MB_OK | MB_ICONERROR);
        return;
    }
    chosenAddress_ = static_cast<int>(list_.GetItemData(line));
    EndDialog(IDOK);
}

void CPollDlg::OnCancel() {
    CWaitCursor wait;
    // Comes before EndDialog because the worker still writes to this dialog's controls until it
    // finishes.
    StopWorker();
    EndDialog(IDCANCEL);
}

}  // namespace korvane
