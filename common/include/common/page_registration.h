// The registration of a page whose dialog is made from its plug-in's data
// table (and the page's own constant records), and whose leaving waits for
// a job still on the line:
//
//   static MyData data;
//   page::RegisterJobPage<CMyDlg>(data);
#pragma once

#include "common/page_dlg.h"
#include "common/page_module.h"

#include "platform/ui/app.h"

#include <memory>

namespace page {

template <class Dialog, class Data, class... Args>
void RegisterJobPage(Data& data, const Args&... args) {
    PageRegistration registration;
    registration.createDialog = [&data, &args...] { return std::make_unique<Dialog>(args..., data); };
    registration.data = &data;
    registration.onLeave = [](CPageDlg& dlg) { dlg.Job().WaitUntilDone(PumpMessages); };
    PageRegistrar registrar{std::move(registration)};
}

}  // namespace page
