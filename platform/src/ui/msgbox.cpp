// Message boxes: one function that every box passes through, answered by a
// test hook when one is set, else by the user.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

#include "platform/ui/msgbox.h"
#include "ui_thread.h"
#include "wnd_impl.h"

namespace {

// Guards g_hook, which is read and replaced only under this lock.
std::mutex g_hookMutex;
MessageBoxHook g_hook;

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A box asked for without an owner still belongs to the program's window
// shown at the time, so that it stays above it with or without a window
// manager: the active one, else the first shown.
QWidget* DefaultOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) return w;
    return nullptr;
}

int RunQtBox(const MessageBoxRequest& request) {
    // An owner handle that is null or no longer registered gives no widget, and the box then falls
    // back to DefaultOwner(). Otherwise the box belongs to the owner's top-level window, even if a
    // child was named.
    QWidget* owner = ui_detail::WidgetOfHandle(request.owner);
    QMessageBox box(IconOf(request.type), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton,
                    owner ? owner->window() : DefaultOwner());
    struct Choice { QMessageBox::StandardButton button; int result; };
    std::vector<Choice> choices;
    switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    // The second button can be the default only where there is one: MB_YESNO with MB_DEFBUTTON2
    // starts on No, while a lone OK stays the default.
    const std::size_t defaultIndex = (request.type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    box.exec();
    // If no button was clicked this matches none of the choices, and the fallback below picks the
    // answer.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == clicked) return c.result;
    // Closed without a button: Cancel or No where offered, else OK.
    for (const Choice& c : choices)
        if (c.result == IDCANCEL) return IDCANCEL;
    // Cancel has been ruled out by now, so a Yes/No box answers IDNO and a single OK box answers
    // IDOK.
    return choices.size() == 2 && choices[1].result == IDNO ? IDNO : IDOK;
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(g_hookMutex);
    // After the swap the parameter holds the previous hook, which is returned so that a caller can
    // put it back later. An empty hook brings back the real box.
    std::swap(g_hook, hook);
    return hook;
}

int ShowMessageBox(const MessageBoxRequest& request) {
    return ui_detail::OnUi([&] {
        MessageBoxHook hook;
        {
            std::lock_guard lock(g_hookMutex);
            // The hook is copied under the lock and called after its release, so it may itself
            // call SetMessageBoxHook without deadlock.
            hook = g_hook;
        }
        if (hook) return hook(request);
        return RunQtBox(request);
    });
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.type = type;
    return ShowMessageBox(request);
}

int AfxMessageBox(std::string_view text, UINT type) {
    // The application name serves as the caption, with a fixed one when no application object
    // exists.
    const std::string caption = QCoreApplication::instance()
                                    ? QCoreApplication::applicationName().toUtf8().toStdString()
                                    : std::string("Korvane");
    // The null owner makes the box attach itself to the window DefaultOwner() finds.
    return MessageBox(nullptr, text, caption, type);
}

int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
    // The leading :: is needed because this member hides the free function of the same name.
    return ::MessageBox(m_hWnd.load(), text, caption.empty() ? std::string_view("Error") : caption, type);
}
