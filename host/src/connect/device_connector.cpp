#include "connect/device_connector.h"

#include <algorithm>

#include "connect/port_messages.h"
#include "device/device_key.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "driver/driver_choice.h"
#include "driver/driver_files.h"
#include "pagehost/progress_bar.h"
#include "platform/checked_format.h"
#include "platform/core.h"
#include "protocol/failure_cause.h"

namespace korvane {

namespace {
constexpr int kConnectProgressRange = 2;
constexpr int kDeviceConfigRead = 202;

// The menu library the link file names for the instrument is not there or
// does not load: without a word its place would go to the generic menu.
HostMessageBox MenuLibraryBox(const std::string& path, const std::string& reason) {
    HostMessageBox box = MakeKeyMessage(keys::kError, keys::kErrMenuLibrary);
    box.text = CheckedFormat(box.text, {std::string_view(ResolveModulePath(path)), std::string_view(reason)});
    return box;
}

HostMessageBox PortBox(const PortMessage& message) {
    HostMessageBox box = MakeKeyMessage(keys::kError, message.key);
    box.text = message.text;
    return box;
}

// The connect's failure, then on a line of its own why command 0 failed in
// the words a page's failure box uses: the instrument stayed silent, its
// reply came garbled, or it refused the command with a response code.
HostMessageBox ConnectFailureBox(const CMyHartComm& comm) {
    HostMessageBox box = MakeKeyMessage(keys::kError, keys::kErrConnectTransmitter);
    const int linkError = comm.LastError();
    const hart::FailedCommand failed{hart::RefusedByInstrument(linkError), linkError, comm.ResponseCode(), 0};
    const std::string cause = hart::FailureCause(HostTexts(), failed);
    if (cause.empty()) return box;
    if (!box.text.empty()) box.text += '\n';
    box.text += cause;
    return box;
}
}  // namespace

CDeviceConnector::CDeviceConnector(CMyHartComm& comm, HostShell& shell, HostBusyState& busy,
                                   IdentityStore& identity, CPageHost& pages, std::string programFolder)
    : comm_(comm), shell_(shell), busy_(busy), identity_(identity), pages_(pages),
      programFolder_(std::move(programFolder)) {
    comm_.SetOwnReplyDecoder([this](std::uint8_t command, std::span<const std::uint8_t> reply) {
        bool taken = false;
        identity_.Update([&](HartIdentity& id) {
            taken = TakeIdentityReply(id, command, reply);
            // Every later long frame goes to the instrument that answered.
            if (taken && command == 0) comm_.SetUniqueAddress(id.uniqueId);
        });
        return taken;
    });
    comm_.SetReplyBroadcast([this](std::span<const std::uint8_t> reply, int command,
                                   std::span<const std::uint8_t> requestFrame) {
        pages_.BroadcastReply(reply, command, requestFrame);
    });
}

CDeviceConnector::~CDeviceConnector() {
    comm_.SetOwnReplyDecoder(nullptr);
    comm_.SetReplyBroadcast(nullptr);
}

void CDeviceConnector::DropDriver() {
    pages_.UnloadDriver();
    pages_.FreeDriver();
    shell_.SendPaneMessage(kMsgPaneCommand, kPaneResetTree);
    shell_.SendViewMessage(kMsgViewCommand, kViewShowHome);
}

int CDeviceConnector::ConnectDevice(int pollingAddress) {
    if (busy_.IsBusy()) {
        shell_.ShowMessage(MakeKeyMessage(keys::kNote, keys::kProgramIsRunning));
        return 0;
    }
    if (!comm_.IsOpen() && !comm_.WasLost() && comm_.PendingPort() == 0) {
        shell_.ShowMessage(MakeKeyMessage(keys::kError, keys::kErrSetCom));
        return 0;
    }
    // A port whose device went away is opened again at the same path; one
    // that could not be opened before (held, absent) is tried again.
    const int pending = comm_.IsOpen() || comm_.WasLost() ? 0 : comm_.PendingPort();
    if (!comm_.ReopenLost()) {
        comm_.TakeLostNews();
        shell_.ShowMessage(PortBox(PortReopenFailureText(comm_)));
        return 0;
    }
    // The port texts said none was open.
    if (pending != 0) shell_.SendFrameMessage(kMsgPortOpened, pending);
    if (connected_) {
        shell_.SendViewMessage(kMsgViewCommand, kViewOffline);
        // The old instrument is gone whatever the new attempt brings.
        connected_ = false;
        DropDriver();
    }

    busy_.SetBusy();
    identity_.Update([](HartIdentity& id) { ClearDeviceIdentity(id); });
    shell_.SendFrameMessage(kMsgSetProgressRange, kConnectProgressRange);

    comm_.SetRequestCount(0);
    int result = comm_.SendCommand0Short(static_cast<std::uint8_t>(pollingAddress));
    if (result == 1) {
        shell_.SendFrameMessage(kMsgStepProgress);
        if (IsMakersInstrument(identity_.Snapshot())) {
            const std::span<const std::uint8_t, 5> request = IdentificationRequest();
            std::copy(request.begin(), request.end(), comm_.RequestData().begin());
            comm_.SetRequestCount(static_cast<std::uint8_t>(request.size()));
            result = comm_.SendCommand(CMyHartComm::kFrameLong, kDeviceConfigRead);
            if (result == 1) shell_.SendFrameMessage(kMsgStepProgress);
        }
        if (result == 1) {
            pages_.UnloadDriver();
            pages_.FreeDriver();
            result = ChooseDriver();
            if (result == 1) {
                shell_.SendPaneMessage(kMsgTreeBuild);
                shell_.SendFrameMessage(kMsgStepProgress);
            }
        }
    } else if (comm_.WasLost()) {
        // The device went away during the command: not the loop's fault.
        // The frame leaves the telling to the connect, which held the line.
        comm_.TakeLostNews();
        shell_.ShowMessage(PortBox(PortLostText(comm_)));
    } else {
        shell_.ShowMessage(ConnectFailureBox(comm_));
    }

    FinishProgress(shell_);
    busy_.SetIdle();

    if (result == 1) {
        pages_.BroadcastDeviceIdentity(pollingAddress);
        connected_ = true;
        shell_.SendViewMessage(kMsgViewCommand, kViewConnected);
        return 1;
    }
    DropDriver();
    connected_ = false;
    return 0;
}

int CDeviceConnector::ChooseDriver() {
    const std::string key = MakeDeviceKey(identity_.Snapshot());
    std::string damagedLink;
    std::string missingLibrary;
    const std::vector<DriverCandidate> plan =
        PlanDriverSearch(DiskDriverFiles(), programFolder_, key, GetLanguage(), &damagedLink, &missingLibrary);
    shell_.ScrollViewToTop();
    // A damaged link file would otherwise pass for one without this
    // instrument's library: the generic menu that follows is no surprise.
    if (!damagedLink.empty()) shell_.ShowMessage(MakeKeyMessage(keys::kError, keys::kErrLinkFile, damagedLink));
    if (!missingLibrary.empty())
        shell_.ShowMessage(MenuLibraryBox(missingLibrary, DiskDriverFiles::ModuleMissingReason(missingLibrary)));
    const int loaded = RunDriverPlan(plan, [this](const DriverCandidate& candidate) {
        switch (candidate.kind) {
        case DriverKind::MenuFile: return pages_.LoadMenuFileDriver(candidate.path);
        case DriverKind::MenuDll: {
            std::string whyNot;
            if (pages_.LoadMenuDll(candidate.path, &whyNot)) return true;
            if (!whyNot.empty()) shell_.ShowMessage(MenuLibraryBox(candidate.path, whyNot));
            return false;
        }
        case DriverKind::DataExchange:
            if (!pages_.LoadDataExchangeDll(candidate.path)) return false;
            pages_.ReadDataExchangeMenu();
            return true;
        }
        return false;
    });
    return loaded >= 0 ? 1 : 0;
}

int CDeviceConnector::CloseDevice() {
    if (busy_.IsBusy()) {
        shell_.ShowMessage(MakeKeyMessage(keys::kNote, keys::kProgramIsRunning));
        return 0;
    }
    DropDriver();
    connected_ = false;
    return 1;
}

}  // namespace korvane
