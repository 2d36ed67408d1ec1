// What a CWnd keeps of its window (private to the layer).
#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

class QTimer;
class QPainter;

struct WndImpl {
    explicit WndImpl(CWnd* o) : owner(o) {}
    CWnd* owner;
    QPointer<QWidget> widget;
    HWND handle = nullptr;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    ControlKind kind = ControlKind::Custom;
    bool isDialog = false;
    std::map<UINT_PTR, QTimer*> timers;
    CFont* font = nullptr;                 // set with SetFont
    std::unique_ptr<CFont> ownFont;        // what GetFont hands out otherwise
    bool savedPalette = false;
    QPalette originalPalette;
    int quiet = 0;                         // > 0: programmatic change, no notification
    bool destroying = false;
    // Controls made from the template with no object bound to them yet.
    std::vector<std::unique_ptr<CWnd>> ownedChildren;
    // Dialog state.
    bool modal = false;
    bool endRequested = false;
    int modalResult = 0;
    // Spin buddy.
    CWnd* buddy = nullptr;
    int spinLower = 0, spinUpper = 100, spinPos = 0;
    // Tree and list colours.
    COLORREF treeBk = CLR_NONE, treeText = CLR_NONE;
    int itemHeight = 0;
    DWORD listExStyle = 0;
    HBITMAP bitmap = nullptr;
    // The client widget where children live and client coordinates start.
    QWidget* Client() const;
};

namespace ui_detail {

// Window registry (UI thread only).
void Attach(CWnd* wnd, QWidget* widget, ControlKind kind, int id, DWORD style);
void DetachWindow(CWnd* wnd, bool callPostNcDestroy);
CWnd* WndOfWidget(const QWidget* widget);      // exact
CWnd* NearestWnd(const QWidget* widget);       // widget or its ancestors
CWnd* WndOfHandle(HWND hwnd);
QWidget* ParentClientWidget(CWnd* parent);

// Dispatch from Qt: sends the message; *handled says whether a map row or
// the class took it and did not ask for the default processing.
LRESULT DispatchFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
bool HasMapEntry(const CWnd* wnd, UINT message);
const MessageMap* MapOf(const CWnd* wnd);

// Notifications: WM_COMMAND / WM_NOTIFY to the parent, reflected first to
// the control itself.
void NotifyParent(CWnd* control, UINT code);
LRESULT NotifyParentNm(CWnd* control, NMHDR* header);

// Wires the Qt signals of a control's widget to notifications.
void ConnectNotifications(CWnd* wnd, QWidget* widget, ControlKind kind);
void InstallBridge(CWnd* wnd, QWidget* widget);

// Building controls.
QWidget* CreateControlWidget(ControlKind kind, const char* text, DWORD style, QWidget* parent);
std::unique_ptr<CWnd> MakeControlObject(ControlKind kind);
void ApplyFont(QWidget* widget, const CFont* font);
QFont DialogFont(const char* face, int points);

// Painting: the painter of the paint in progress for a window.
QPainter* ActivePainter(const CWnd* wnd, QRect* paintRect);
void SetLastMessagePos(const QPoint& global);

// Message boxes need the owner's widget.
QWidget* WidgetOfHandle(HWND hwnd);

void InstallUiThreadQueue();
// The line DropQueuedInput draws in the stream of input (input_barrier.cpp):
// set up with the application; whether an input event `receiver` is about
// to get came before the line.
void InstallInputBarrier();
bool DropsQueuedInput(QObject* receiver, QEvent* e);
// The window map for tests that drive the program from outside (window_map.cpp).
void InstallWindowMapHook();
void NoteFocus(QWidget* widget);
// The focus frame over the focused control (focus_frame.cpp), and the
// control of the layer that holds the keyboard focus (null: none, or a
// dialog itself).
void InstallFocusFrame();
CWnd* FocusedWindow();
// The widget a key event was first sent to (before Qt passes it to parents).
void SetKeyReceiver(QObject* receiver);
QObject* KeyReceiver();
void SpinStep(CWnd* spin, int delta);
void DrainTasks();

// Pre-translation walk for an input event aimed at `target`.
bool PreTranslate(QWidget* target, MSG* msg);

// Key code translation.
UINT VirtualKeyOf(int qtKey, const QString& text);

// Scoped programmatic change (no notification).
struct Quiet {
    explicit Quiet(CWnd* w) : impl(w->Impl()) { if (impl) ++impl->quiet; }
    ~Quiet() { if (impl) --impl->quiet; }
    WndImpl* impl;
};

}  // namespace ui_detail

// Shorthand for the widget of a given type, or null.
template <class W>
W* WidgetAs(const CWnd* wnd) {
    auto* impl = wnd->Impl();
    return impl && impl->widget ? qobject_cast<W*>(impl->widget.data()) : nullptr;
}
