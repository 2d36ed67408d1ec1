// ExeFunc, the one function through which plug-ins reach the host: HART
// commands, the request data, the busy state, the progress bar, the identity,
// dictionary texts and broadcasts to the pages.  It runs on the caller's
// thread.  The device menu library's five callbacks live here too: they lend
// it the same link.
//
// Every argument is checked: a null pointer where the code reads or writes,
// a negative length, a length shorter than the code reads or an index out of
// range makes the call return 0 and change nothing.  No code writes into a
// caller's input (code 161 fills the buffer it is given, which is its
// purpose).  An input that is a NUL-terminated text (165, 176) is bounded by
// inLen when inLen is positive; inLen 0 means "terminated", as pages pass it.
#pragma once

#include <cstdint>

#include "common/host_codes.h"
#include "link/my_hart_comm.h"
#include "pagehost/busy_state.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"

namespace korvane {

class CExeFuncHost {
public:
    CExeFuncHost(CMyHartComm& comm, HostShell& shell, HostBusyState& busy, CPageHost& pages);
    ~CExeFuncHost();
    CExeFuncHost(const CExeFuncHost&) = delete;
    CExeFuncHost& operator=(const CExeFuncHost&) = delete;

    int Call(int code, const void* in, int inLen, void* out, int outLen, int* result);

    // The menu library's callbacks.
    int MenuDllSendCommand(int command);
    void MenuDllCopyReply(void* destination) const;
    int MenuDllSetRequest(unsigned count, const char* data);
    int MenuDllProgress(int value);
    int MenuDllPollingAddress() const;

private:
    int SendCommand(const void* in, int inLen, void* out, int outLen, int* result, bool shortFrame);
    void CopyReply(void* out, int outLen) const;
    int SetPackedText(const void* in, int inLen);
    int LastStatus(void* out, int outLen, int* result) const;
    int CopyText(int code, const void* in, int inLen, void* out, int outLen, int* result) const;

    CMyHartComm& comm_;
    HostShell& shell_;
    HostBusyState& busy_;
    CPageHost& pages_;
};

// The one instance that the plain entry points below act on (the host
// makes one; without it every entry point returns 0).
void RegisterExeFuncHost(CExeFuncHost* host);

// What the page host hands out.
PluginLinks HostPluginLinks();

}  // namespace korvane

extern "C" int HostExeFunc(int reserved, int code, const void* in, int inLen, void* out, int outLen, int* result);
