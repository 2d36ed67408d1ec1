// The two common registrations of a page.  Each dialog argument is kept by
// reference, so it must outlive the plug-in's registration (the page's own
// constant records do).
//
// A page whose dialog is made from its constant records alone and finds its
// data table through the page module:
//
//   static MyData data;
//   page::RegisterPage<CMyDlg>(data, variant);
//
// A page whose dialog is given its plug-in's data table (after the records),
// and whose leaving waits for a job still on the line:
//
//   static MyData data;
//   page::RegisterJobPage<CMyDlg>(data);
#pragma once

#include "common/page_dlg.h"
#include "common/page_module.h"

#include "platform/ui/app.h"

#include <memory>

namespace page {

template <class Dialog, class... Args>
void RegisterPage(CDeviceData& data, const Args&... args) {
    PageRegistration registration;
    registration.createDialog = [&args...] { return std::make_unique<Dialog>(args...); };
    registration.data = &data;
    PageRegistrar registrar{std::move(registration)};
}

template <class Dialog, class Data, class... Args>
void RegisterJobPage(Data& data, const Args&... args) {
    PageRegistration registration;
    registration.createDialog = [&data, &args...] { return std::make_unique<Dialog>(args..., data); };
    registration.data = &data;
    registration.onLeave = [](CPageDlg& dlg) { dlg.Job().WaitUntilDone(PumpMessages); };
    PageRegistrar registrar{std::move(registration)};
}

}  // namespace page
