// Connecting to the instrument at one polling address: command 0 by short
// frame, the maker's identification command for the maker's instruments, the
// driver for that identity, and the identity announced to every page.  The
// connect step of the main frame; the frame's windows are reached through
// the HostShell.
#pragma once

#include <atomic>
#include <string>

#include "connect/identity_store.h"
#include "link/my_hart_comm.h"
#include "pagehost/busy_state.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"

namespace korvane {

class CDeviceConnector {
public:
    // Installs the host's decoding of command 0, 13 and 202 replies into
    // `identity` (and the link's long address) and the broadcast of every
    // good reply to the pages.
    CDeviceConnector(CMyHartComm& comm, HostShell& shell, HostBusyState& busy, IdentityStore& identity,
                     CPageHost& pages, std::string programFolder);
    ~CDeviceConnector();
    CDeviceConnector(const CDeviceConnector&) = delete;
    CDeviceConnector& operator=(const CDeviceConnector&) = delete;

    // 1 connected, 0 not connected (after a message where one is due).
    int ConnectDevice(int pollingAddress);
    // The driver search and load for the current identity; 1 when a driver
    // of some kind was loaded.
    int ChooseDriver();
    // Close device and exit: the caller closes the port first; the driver is
    // dropped, the tree reset and the connected mark cleared.  Refused (0,
    // with a message) while the host is busy.
    int CloseDevice();

    bool IsConnected() const { return connected_.load(); }

private:
    void DropDriver();

    CMyHartComm& comm_;
    HostShell& shell_;
    HostBusyState& busy_;
    IdentityStore& identity_;
    CPageHost& pages_;
    const std::string programFolder_;
    std::atomic<bool> connected_{false};
};

}  // namespace korvane
