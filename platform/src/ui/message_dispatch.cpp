// Message dispatch: message maps, reflection of control notifications, the
// default processing of each message, and the handle registry.
#include <QAbstractScrollArea>
#include <QHash>
#include <QTimer>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "ui_thread.h"
#include "wnd_impl.h"

namespace {

// The message being handled, so that Default() can carry on with it.
struct DispatchFrame {
    CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Set by Default() and read back by DispatchFromQt, which then reports the message as not
    // handled. SendMessage pushes a frame too but ignores the flag.
    bool defaultRequested = false;
};
// The innermost message is at the back, because a handler may send further messages before it
// returns. The pointers refer to frames on the callers' stacks, so each one is valid only while
// its FrameScope lives.
thread_local std::vector<DispatchFrame*> t_frames;

struct FrameScope {
    explicit FrameScope(DispatchFrame* f) { t_frames.push_back(f); }
    // Popping in the destructor keeps the stack balanced on early returns and exceptions. It
    // removes whatever is last, so scopes must nest strictly.
    ~FrameScope() { t_frames.pop_back(); }
};

// UI thread only.
std::unordered_map<HWND, CWnd*>& Handles() {
    // Allocated once and never deleted, so a widget destroyed during program shutdown still finds
    // a live map.
    static auto* handles = new std::unordered_map<HWND, CWnd*>;
    return *handles;
}
QHash<const QWidget*, CWnd*>& Widgets() {
    static auto* widgets = new QHash<const QWidget*, CWnd*>;
    return *widgets;
}
// Attach adds 16 before using the value, so the first handle is 0x10010 and the next 0x10020. A
// handle is only a key into Handles() and must not be dereferenced.
std::uintptr_t g_nextHandle = 0x10000;

// Walks from the most derived map to its bases, so a derived entry hides a base entry for the same
// message. A null handler ends each table. The first match is final here, whatever its handler
// later returns.
const MessageMapEntry* FindEntry(const CWnd* wnd, UINT message, UINT code, UINT id, bool matchId) {
    for (const MessageMap* map = ui_detail::MapOf(wnd); map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e && e->handler; ++e) {
            if (e->message != message || e->code != code) continue;
            // Both ends are inclusive: a range of 100 to 105 accepts 100 and 105 but not 106.
            if (matchId && (id < e->idFirst || id > e->idLast)) continue;
            return e;
        }
    }
    return nullptr;
}

}  // namespace

QWidget* WndImpl::Client() const {
    // A scroll area draws its content in an inner viewport, so that is the client area rather than
    // the outer frame.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget.data())) return area->viewport();
    return widget.data();
}

namespace ui_detail {

// The layer's access to a window's protected dispatch members.
struct WndAccess {
    static const MessageMap* Map(const CWnd* w) { return w->GetMessageMap(); }
    static BOOL Msg(CWnd* w, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) { return w->OnWndMsg(m, wp, lp, r); }
};
const MessageMap* MapOf(const CWnd* wnd) { return WndAccess::Map(wnd); }

// Looks only for entries whose code is 0, so a handler for a non-zero notification code is not
// reported.
bool HasMapEntry(const CWnd* wnd, UINT message) {
    return FindEntry(wnd, message, 0, 0, false) != nullptr;
}

CWnd* WndFromLParam(LPARAM l) { return WndOfHandle(reinterpret_cast<HWND>(l)); }

CWnd* WndOfWidget(const QWidget* widget) { return widget ? Widgets().value(widget, nullptr) : nullptr; }

// Starts at the widget itself and climbs, so an inner Qt widget with no window of its own, such as
// a viewport, resolves to the control around it.
CWnd* NearestWnd(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (CWnd* wnd = WndOfWidget(w)) return wnd;
    }
    return nullptr;
}

CWnd* WndOfHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = Handles().find(hwnd);
    return it == Handles().end() ? nullptr : it->second;
}

QWidget* WidgetOfHandle(HWND hwnd) {
    CWnd* w = WndOfHandle(hwnd);
    return w && w->Impl() ? w->Impl()->widget.data() : nullptr;
}

QWidget* ParentClientWidget(CWnd* parent) {
    // This is the window's own widget, not the viewport that Client() would pick for a scroll
    // area.
    return parent && parent->Impl() ? parent->Impl()->widget.data() : nullptr;
}

void Attach(CWnd* wnd, QWidget* widget, ControlKind kind, int id, DWORD style) {
    // A widget belongs to one window at a time. The old owner must go before the maps are written
    // below, or its detaching would work on the new state. It gets no PostNcDestroy, since the
    // widget lives on.
    if (CWnd* previous = WndOfWidget(widget); previous && previous != wnd) DetachWindow(previous, false);
    WndImpl* impl = wnd->Impl();
    impl->widget = widget;
    impl->kind = kind;
    impl->id = id;
    impl->style = style;
    impl->handle = reinterpret_cast<HWND>(g_nextHandle += 16);
    Handles()[impl->handle] = wnd;
    Widgets()[widget] = wnd;
    // Kept beside impl->handle because PostMessage loads it without first moving to the UI thread.
    wnd->m_hWnd.store(impl->handle);
    // The mark sits on the widget, so binding another window to it later does not install the
    // bridge or the signal connections twice. For the same reason the callback below looks up the
    // owner when it fires instead of capturing wnd.
    if (!widget->property("kvBridged").toBool()) {
        widget->setProperty("kvBridged", true);
        InstallBridge(wnd, widget);
        ConnectNotifications(wnd, widget, kind);
        QObject::connect(widget, &QObject::destroyed, [widget] {
            if (CWnd* w = Widgets().value(widget, nullptr)) DetachWindow(w, true);
            // DetachWindow skips the entry if impl->widget is already null by now. Removing it
            // here keeps a dead pointer out of the map, and uses the pointer purely as a key.
            Widgets().remove(widget);
        });
    }
}

void DetachWindow(CWnd* wnd, bool callPostNcDestroy) {
    WndImpl* impl = wnd->Impl();
    // A null handle marks a window that is already detached, so a repeated call does nothing.
    if (!impl->handle) return;
    // deleteLater, not delete, because a timer's own handler may be what is destroying the window.
    for (auto& [id, timer] : impl->timers) { timer->stop(); timer->deleteLater(); }
    impl->timers.clear();
    Handles().erase(impl->handle);
    // The entry is removed only while it still names this window, so a widget that has since been
    // bound to another one keeps its new owner.
    if (impl->widget && Widgets().value(impl->widget.data()) == wnd) Widgets().remove(impl->widget.data());
    impl->handle = nullptr;
    impl->widget = nullptr;
    impl->ownedChildren.clear();
    wnd->m_hWnd.store(nullptr);
    // This has to stay the last statement, since neither wnd nor impl may be touched afterwards.
    // The maps and handle are cleared first, so the override sees a window that is already
    // detached.
    if (callPostNcDestroy && !impl->destroying) wnd->PostNcDestroy();   // may delete wnd
}

LRESULT DispatchFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    DispatchFrame frame{wnd, message, wParam, lParam};
    FrameScope scope(&frame);
    LRESULT result = 0;
    // Calls OnWndMsg rather than WindowProc because it must know whether a handler took the
    // message. A handler that called Default() counts as not having handled it. Once a handler has
    // taken the message only the local frame is read, so wnd is not needed any more.
    if (WndAccess::Msg(wnd, message, wParam, lParam, &result)) {
        *handled = !frame.defaultRequested;
    } else {
        result = wnd->DefWindowProc(message, wParam, lParam);
        *handled = false;
    }
    return result;
}

void NotifyParent(CWnd* control, UINT code) {
    WndImpl* impl = control->Impl();
    if (!impl || impl->quiet > 0 || !impl->handle) return;
    // The id goes in the low word and the code in the high word: id 5 with code 0x300 gives
    // 0x03000005. OnCommand takes them apart again.
    WPARAM w = MAKEWPARAM(static_cast<unsigned>(impl->id), code);
    LPARAM l = reinterpret_cast<LPARAM>(impl->handle);
    if (CWnd* parent = control->GetParent()) {
        parent->SendMessage(WM_COMMAND, w, l);
    } else {
        LRESULT r = 0;
        // Without a parent there is nobody to reflect the message, so the control's own reflected
        // handlers are asked directly.
        control->OnChildNotify(WM_COMMAND, w, l, &r);
    }
}

// The caller sets the code and any extra fields, and the sender's handle and id are filled in
// here. The send is synchronous, so the header may live on the caller's stack.
LRESULT NotifyParentNm(CWnd* control, NMHDR* header) {
    WndImpl* impl = control->Impl();
    if (!impl || impl->quiet > 0 || !impl->handle) return 0;
    header->hwndFrom = impl->handle;
    header->idFrom = static_cast<UINT_PTR>(impl->id);
    if (CWnd* parent = control->GetParent()) {
        return parent->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    }
    LRESULT r = 0;
    control->OnChildNotify(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header), &r);
    return r;
}

}  // namespace ui_detail

using namespace ui_detail;

// ---------------------------------------------------------------------------
const MessageMap* CWnd::GetThisMessageMap() {
    // The root of every map chain: a null base ends the outer search loop and the null handler
    // ends the inner one.
    static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}
const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandle(HWND hwnd) {
    return OnUi([&] { return WndOfHandle(hwnd); });
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
    const MessageArgs args{message, wParam, lParam};
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e && e->handler; ++e) {
            // A handler that returns false lets the search go on to later entries and base maps,
            // unlike the lookups through FindEntry.
            if (e->message == message && e->code == 0 && e->handler(this, args, result)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // The control that sent the command gets the first chance through reflection, and this
    // window's own map is tried only if it declines. A zero lParam means no control is named, so
    // reflection is skipped.
    if (lParam) {
        CWnd* child = WndOfHandle(reinterpret_cast<HWND>(lParam));
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (const MessageMapEntry* e = FindEntry(this, WM_COMMAND, code, id, true)) {
        // The handler's return value is ignored: a matching entry is enough to count the command
        // as handled.
        e->handler(this, {WM_COMMAND, wParam, lParam}, &r);
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    CWnd* child = WndOfHandle(header->hwndFrom);
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
    // The id is matched from the header, not from wParam, so idFrom must be filled in before the
    // message is sent.
    if (const MessageMapEntry* e = FindEntry(this, WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), true)) {
        e->handler(this, {WM_NOTIFY, wParam, lParam}, result);
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT code = 0;
    if (message == WM_COMMAND) code = HIWORD(wParam);
    else if (message == WM_NOTIFY) code = reinterpret_cast<NMHDR*>(lParam)->code;
    // Reflected messages are shifted by WM_REFLECT_BASE, so a control can tell its own
    // notification from one sent by a child. A click, for example, looks for WM_REFLECT_BASE +
    // WM_COMMAND with code BN_CLICKED. Returning false passes it on to the parent's map.
    if (const MessageMapEntry* e = FindEntry(this, WM_REFLECT_BASE + message, code, 0, false)) {
        return e->handler(this, {message, wParam, lParam}, result) ? TRUE : FALSE;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Takes the message from the innermost frame with its original parameters, so changes a handler
// made to its arguments have no effect here. Outside any dispatch it returns 0.
LRESULT CWnd::Default() {
    if (t_frames.empty()) return 0;
    DispatchFrame* f = t_frames.back();
    f->defaultRequested = true;
    return f->wnd->DefWindowProc(f->message, f->wParam, f->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        SetWindowText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        // wParam is the size of the caller's buffer, and a null buffer yields 0.
        return out ? GetWindowText(out, static_cast<int>(wParam)) : 0;
    }
    case WM_GETTEXTLENGTH:
        return GetWindowTextLength();
    case WM_SETFONT:
        SetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)), static_cast<BOOL>(lParam));
        return 0;
    case WM_GETFONT: {
        CFont* f = GetFont();
        return reinterpret_cast<LRESULT>(f ? f->GetSafeHandle() : nullptr);
    }
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETCURSOR:
        // A child's parent decides first, as for the originals; a window of
        // its own (a dialog over its owner) asks nobody.
        if (impl_->widget && !impl_->widget->isWindow()) {
            if (CWnd* parent = GetParent()) return parent->SendMessage(WM_SETCURSOR, wParam, lParam);
        }
        return FALSE;
    case WM_CTLCOLOR: {
        auto* req = reinterpret_cast<CtlColorRequest*>(lParam);
        LRESULT r = 0;
        // Offers the request to the control being coloured, unless that is this window itself. A
        // result of 0 means no brush was supplied.
        if (req && req->control && req->control != this &&
            req->control->OnChildNotify(WM_CTLCOLOR, wParam, lParam, &r))
            return r;
        return 0;
    }
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return 0;
    }
}

// Default handlers: carry on with the message being handled.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    // Builds its own request instead of calling Default(), so it also works when called with no
    // colour message in progress.
    CtlColorRequest req{dc, wnd, kind};
    LRESULT r = 0;
    if (wnd && wnd != this && wnd->OnChildNotify(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&req), &r))
        return reinterpret_cast<HBRUSH>(r);
    return nullptr;
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, RECT*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------------------
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    KV_ON_UI(SendMessage(message, wParam, lParam));
    // A detached window runs no handlers and answers 0.
    if (!impl_->handle) return 0;
    DispatchFrame frame{this, message, wParam, lParam};
    FrameScope scope(&frame);
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Posts by handle rather than by this, so the object may be gone by the time the message is
    // delivered.
    return ::PostMessage(m_hWnd.load(), message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return OnUi([&]() -> LRESULT {
        CWnd* w = WndOfHandle(hwnd);
        return w ? w->SendMessage(message, wParam, lParam) : 0;
    });
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return FALSE;
    // Everything is copied and the handle is looked up again on delivery, so a message for a
    // vanished window is dropped. TRUE means only that it was queued. Anything lParam points to
    // must stay valid until then.
    PostToUiThread([=] {
        if (CWnd* w = WndOfHandle(hwnd)) w->SendMessage(message, wParam, lParam);
    });
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return OnUi([&] { return WndOfHandle(hwnd) != nullptr ? TRUE : FALSE; });
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    KV_ON_UI(SendDlgItemMessage(id, message, wParam, lParam));
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    KV_ON_UI(SetTimer(id, elapse, nullptr));
    if (!impl_->widget) return 0;
    // Creates a null slot for a new id. For an id already in use the existing timer is kept and
    // merely restarted with the new interval, without a second connection.
    QTimer*& timer = impl_->timers[id];
    if (!timer) {
        timer = new QTimer(impl_->widget.data());
        QWidget* widget = impl_->widget.data();
        // Finds the owner at each tick, so a widget bound to another window delivers to that one.
        // The id travels as wParam.
        QObject::connect(timer, &QTimer::timeout, widget, [widget, id] {
            if (CWnd* w = WndOfWidget(widget)) {
                bool handled = false;
                DispatchFromQt(w, WM_TIMER, id, 0, &handled);
            }
        });
    }
    timer->start(static_cast<int>(elapse));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    KV_ON_UI(KillTimer(id));
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return FALSE;
    it->second->stop();
    // Deferred deletion lets a WM_TIMER handler kill the very timer that is firing.
    it->second->deleteLater();
    impl_->timers.erase(it);
    return TRUE;
}
