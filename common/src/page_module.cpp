#include "common/page_module.h"

#include "common/page_dlg.h"
#include "common/page_ui.h"
#include "common/reply_frame.h"
#include "platform/fault_log.h"
#include "platform/ui/resources.h"

#include <cstring>
#include <exception>
#include <string>

namespace page {

namespace {

// The title the host passes in the out buffer of code 132 ("group->item"),
// read no further than the buffer it gave.
std::string TitleFrom(const void* out, int outLen) {
    if (out == nullptr || outLen <= 0) return {};
    const auto* text = static_cast<const char*>(out);
    return std::string(text, strnlen(text, static_cast<std::size_t>(outLen)));
}

// A reply passed with code 147 runs from its delimiter to the end of its
// data; its length follows from the header it carries.
std::span<const std::uint8_t> ReplyFrom(const void* in) {
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    const bool isLong = (bytes[0] & 0x80) != 0;
    const std::size_t countAt = isLong ? frame::kLongByteCount : frame::kShortByteCount;
    return {bytes, countAt + 1 + bytes[countAt]};
}

}  // namespace

PageModule& PageModule::Instance() {
    static PageModule module;
    return module;
}

// The module object lives in the plug-in's own data, so its address names
// the plug-in whose numbered resources the page uses.
PageModule::PageModule() : link_(&ownData_) {
    app_.m_hInstance = ModuleOfAddress(this);
    InstallWindowHooks(link_);
}

void PageModule::Register(PageRegistration registration) {
    registration_ = std::move(registration);
    link_.SetDeviceData(&Data());
}

int PageModule::SetExeFunc(plugin::ExeFunc exeFunc) {
    link_.SetExeFunc(exeFunc);
    return 1;
}

int PageModule::Control(int code, const void* in, int inLen, void* out, int outLen, int* result) {
    (void)result;
    switch (code) {
    case plugin::DFC_CREATE_PAGE: return OnCreatePage(in, inLen, out, outLen);
    case plugin::DFC_HIDE_PAGE:
        if (dialog_) dialog_->ShowWindow(SW_HIDE);
        return 0;
    case plugin::DFC_SHOW_PAGE:
        if (dialog_) dialog_->ShowWindow(SW_SHOWNOACTIVATE);
        return 0;
    case plugin::DFC_DESTROY_PAGE: return OnDestroyPage();
    case plugin::DFC_ENTER_PAGE: return dialog_ ? dialog_->StartPageTask() : 1;
    case plugin::DFC_DEVICE_INFO: return OnDeviceInfo(out, outLen);
    case plugin::DFC_REPLY_RECEIVED: return OnReplyReceived(in, inLen);
    case plugin::DFC_IS_PAGE_VISIBLE: return dialog_ && dialog_->IsWindowVisible() ? 1 : 0;
    case plugin::DFC_PRETRANSLATE_MESSAGE: {
        // Only a message for this page's own windows: any other one would be
        // walked up to the host's frame, which offers it to every page again.
        auto* msg = static_cast<MSG*>(const_cast<void*>(in));
        return msg != nullptr && IsPageWindow(msg->hwnd) ? app_.PreTranslateMessage(msg) : 0;
    }
    case plugin::DFC_LEAVE_PAGE:
        if (dialog_ && registration_.onLeave) registration_.onLeave(*dialog_);
        return 0;
    case plugin::DFC_DEVICE_IDENTITY: return OnDeviceIdentity(in, inLen, out, outLen);
    case plugin::DFC_INVALIDATE_DATA:
        if (registration_.invalidates) Data().InvalidateAll();
        return 1;
    default: return 0;
    }
}

bool PageModule::IsPageWindow(HWND hwnd) const {
    if (!dialog_) return false;
    for (CWnd* w = CWnd::FromHandle(hwnd); w != nullptr; w = w->GetParent())
        if (w == dialog_.get()) return true;
    return false;
}

int PageModule::OnCreatePage(const void* in, int inLen, void* out, int outLen) {
    if (dialog_ || !registration_.createDialog || in == nullptr || inLen < plugin::kPageCreateInfoCount) return 0;
    plugin::PageCreateInfo info{};
    std::memcpy(&info, in, sizeof info);
    // The parent travels as a window handle; an unknown handle gives no parent.
    CWnd* parent = CWnd::FromHandle(reinterpret_cast<HWND>(info.parent));
    std::unique_ptr<CPageDlg> dialog = registration_.createDialog();
    if (!dialog || !dialog->CreatePage(parent)) return 0;
    dialog->SetWindowPos(nullptr, info.x, info.y, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOZORDER);
    dialog_ = std::move(dialog);
    app_.m_pMainWnd = dialog_.get();
    const std::string title = TitleFrom(out, outLen);
    dialog_->SendMessage(WM_PAGE_ENTER, reinterpret_cast<WPARAM>(title.c_str()), 0);
    return 0;
}

int PageModule::OnDestroyPage() {
    if (!dialog_) return 0;
    if (registration_.beforeDestroy) registration_.beforeDestroy(*dialog_);
    // The worker is stopped and joined (processing events meanwhile) before
    // the window goes, so it never reaches a destroyed dialog.
    dialog_->ShutdownJob();
    dialog_->DestroyWindow();
    app_.m_pMainWnd = nullptr;
    dialog_.reset();
    return 0;
}

int PageModule::OnDeviceInfo(const void* out, int outLen) {
    // The host passes the nine-int32 record with a length of 0.
    (void)outLen;
    if (out == nullptr) return 1;
    plugin::DeviceInfo info{};
    std::memcpy(&info, out, sizeof info);
    Data().ApplyDeviceInfo(info, registration_.configCodesForAllMakers);
    return 1;
}

int PageModule::OnDeviceIdentity(const void* in, int inLen, const void* out, int outLen) {
    int address = 0;
    if (in != nullptr && inLen > 0) std::memcpy(&address, in, sizeof address);
    std::span<const std::uint8_t> record;
    if (out != nullptr && outLen > 0) record = {static_cast<const std::uint8_t*>(out), static_cast<std::size_t>(outLen)};
    Data().ApplyDeviceIdentity(address, record);
    return 0;
}

int PageModule::OnReplyReceived(const void* in, int command) {
    if (in == nullptr) return 1;
    return Data().OnReply(command, ReplyFrom(in));
}

PageRegistrar::PageRegistrar(PageRegistration registration) {
    PageModule::Instance().Register(std::move(registration));
}

}  // namespace page

// The plug-in's two exports.  No exception leaves the module.
extern "C" __attribute__((visibility("default"))) int SetExeFuncPointer(plugin::ExeFunc exeFunc) {
    try {
        return page::PageModule::Instance().SetExeFunc(exeFunc);
    } catch (...) {
        korvane::LogFault("page SetExeFuncPointer", korvane::CurrentExceptionText());
        return 0;
    }
}

// Weak: a module that borrows the framework but has a control entry of its
// own (the device menu library) links its own in place of this one.
extern "C" __attribute__((visibility("default"), weak)) int DLLFuncControl(int reserved, int code, const void* in,
                                                                           int inLen, void* out, int outLen,
                                                                           int* result) {
    (void)reserved;
    try {
        return page::PageModule::Instance().Control(code, in, inLen, out, outLen, result);
    } catch (...) {
        korvane::LogFault("page DLLFuncControl code " + std::to_string(code), korvane::CurrentExceptionText());
        return 0;
    }
}
