// The poll dialog: a worker asks polling addresses 0 to 15 with command 0
// and, for each instrument that answers, reads its tag with command 13; the
// user picks one line and the host connects to that address.
//
// Polling talks to other instruments through the host's one link, which
// learns each answering instrument's identity and long address.  The
// connected instrument's identity and address are put back when the poll
// ends, so that pages already shown keep talking to their own instrument
// unless the user connects to a polled address.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "connect/identity_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CMyHartComm;

namespace korvane {

inline constexpr UINT kPollDialogId = 316;

// One line of the list: the address and the instrument's tag, worded in the
// chosen language ("地址%d: %s" in Chinese).
std::string FormatPollLine(int address, const std::string& tag);

class CPollDlg : public CDialog {
public:
    CPollDlg(CMyHartComm& comm, IdentityStore& identity, CWnd* parent);
    ~CPollDlg() override;
    static const DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override { OnConnect(); }
    int ChosenAddress() const { return chosenAddress_; }
    bool IsPolling() const { return polling_.load(); }

protected:
    void OnPollStop();
    void OnConnect();
    DECLARE_MESSAGE_MAP()

private:
    void PollWorker();
    void StopWorker();
    void SetTexts();

    CMyHartComm& comm_;
    IdentityStore& identity_;
    CListBox list_;
    CProgressCtrl progress_;
    std::atomic<bool> run_{false};
    std::atomic<bool> polling_{false};
    std::atomic<bool> workerDone_{true};
    std::thread worker_;
    int chosenAddress_ = -1;
};

}  // namespace korvane
