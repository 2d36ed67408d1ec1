// The plug-in's side of the page link: what each control code of the host
// does inside one page plug-in.  Every plug-in registers its own dialog
// factory (and with it its resource, the dialog template) through one static
// PageRegistrar; the framework keeps no table of families.  The exported
// entry points DLLFuncControl and SetExeFuncPointer live in the framework
// and reach the one module object of the plug-in.
#pragma once

#include "common/device_data.h"
#include "common/host_codes.h"
#include "common/host_link.h"

#include <functional>
#include <memory>

#include "platform/ui/app.h"

namespace page {

class CPageDlg;

struct PageRegistration {
    // Builds the family's page dialog (not yet created).
    std::function<std::unique_ptr<CPageDlg>()> createDialog;
    // The plug-in's data table; null: the module's own.
    CDeviceData* data = nullptr;
    // False for the pages whose control code 163 leaves the items alone.
    bool invalidates = true;
    // Two pages take the identification codes from DeviceInfo for every maker.
    bool configCodesForAllMakers = false;
    // Extra work of a family before the dialog is destroyed (135) and when
    // the page is left (159), on the UI thread.
    std::function<void(CPageDlg&)> beforeDestroy;
    std::function<void(CPageDlg&)> onLeave;
};

class PageModule {
public:
    static PageModule& Instance();

    void Register(PageRegistration registration);

    HostLink& Link() { return link_; }
    CDeviceData& Data() { return registration_.data != nullptr ? *registration_.data : ownData_; }
    CPageDlg* Dialog() const { return dialog_.get(); }
    CWinApp& App() { return app_; }

    int SetExeFunc(plugin::ExeFunc exeFunc);
    int Control(int code, const void* in, int inLen, void* out, int outLen, int* result);

private:
    PageModule();

    int OnCreatePage(const void* in, int inLen, void* out, int outLen);
    int OnDestroyPage();
    int OnDeviceInfo(const void* out, int outLen);
    int OnDeviceIdentity(const void* in, int inLen, const void* out, int outLen);
    int OnReplyReceived(const void* in, int command);
    bool IsPageWindow(HWND hwnd) const;

    PageRegistration registration_;
    CDeviceData ownData_;
    HostLink link_;
    CWinApp app_;
    std::unique_ptr<CPageDlg> dialog_;
};

// One static object in each plug-in: `static page::PageRegistrar reg{{...}};`
struct PageRegistrar {
    explicit PageRegistrar(PageRegistration registration);
};

}  // namespace page
