// Message maps: each window class keeps a static table of
// (message, notification code, control id range, handler) and names its base
// class's table, so a message reaches the most derived handler that asks for
// it.  The ON_... macros build table rows from member functions of the usual
// shapes; a row's handler is a small function generated for that member.
#pragma once

#include "platform/ui/types.h"

class CDC;

// What a handler row is called with.  `result` receives the message result;
// the return value says whether the row took the message (only the *_EX
// reflection rows may decline, so the parent also sees the notification).
struct MessageArgs {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
using MessageHandler = bool (*)(CWnd* self, const MessageArgs& args, LRESULT* result);

struct MessageMapEntry {
    UINT message;   // WM_..., or WM_REFLECT_BASE + WM_... for a control's own rows
    UINT code;      // notification code for WM_COMMAND / WM_NOTIFY rows
    UINT idFirst;   // control id range for WM_COMMAND / WM_NOTIFY rows
    UINT idLast;
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries;   // ends with a row whose handler is null
};

// The WM_CTLCOLOR request carried in lParam.
struct CtlColorRequest {
    CDC* dc;
    CWnd* control;
    UINT kind;   // CTLCOLOR_...
};

namespace ui_detail {

template <class M> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...) const> { using Class = C; };

template <auto F> auto* Self(CWnd* w) { return static_cast<typename MemberOf<decltype(F)>::Class*>(w); }

CWnd* WndFromLParam(LPARAM l);
CDC* TransientDC();

// Signatures of handler rows.
enum class Sig {
    Void,            // void f()
    VoidId,          // void f(UINT id)
    BoolVoid,        // BOOL f()          (reflected, may decline)
    Notify,          // void f(NMHDR*, LRESULT*)
    NotifyId,        // void f(UINT id, NMHDR*, LRESULT*)
    BoolNotify,      // BOOL f(NMHDR*, LRESULT*)
    Message,         // LRESULT f(WPARAM, LPARAM)
    Timer,           // void f(UINT_PTR)
    CtlColor,        // HBRUSH f(CDC*, CWnd*, UINT)
    CtlColorReflect, // HBRUSH f(CDC*, UINT)
    SetCursor,       // BOOL f(CWnd*, UINT hitTest, UINT message)
    Mouse,           // void f(UINT flags, CPoint)
    Key,             // void f(UINT key, UINT repeat, UINT flags)
    Size,            // void f(UINT type, int cx, int cy)
    Sizing,          // void f(UINT edge, RECT*)
    EraseBkgnd,      // BOOL f(CDC*)
};

template <Sig S, auto F>
bool Call(CWnd* w, const MessageArgs& a, LRESULT* r) {
    auto* self = Self<F>(w);
    *r = 0;
    if constexpr (S == Sig::Void) {
        (self->*F)();
    } else if constexpr (S == Sig::VoidId) {
        UINT id = (a.message == WM_COMMAND) ? LOWORD(a.wParam) : static_cast<UINT>(a.wParam);
        (self->*F)(id);
    } else if constexpr (S == Sig::BoolVoid) {
        return (self->*F)() != 0;
    } else if constexpr (S == Sig::Notify) {
        (self->*F)(reinterpret_cast<NMHDR*>(a.lParam), r);
    } else if constexpr (S == Sig::NotifyId) {
        (self->*F)(static_cast<UINT>(a.wParam), reinterpret_cast<NMHDR*>(a.lParam), r);
    } else if constexpr (S == Sig::BoolNotify) {
        return (self->*F)(reinterpret_cast<NMHDR*>(a.lParam), r) != 0;
    } else if constexpr (S == Sig::Message) {
        *r = (self->*F)(a.wParam, a.lParam);
    } else if constexpr (S == Sig::Timer) {
        (self->*F)(static_cast<UINT_PTR>(a.wParam));
    } else if constexpr (S == Sig::CtlColor) {
        auto* req = reinterpret_cast<CtlColorRequest*>(a.lParam);
        *r = reinterpret_cast<LRESULT>((self->*F)(req->dc, req->control, req->kind));
    } else if constexpr (S == Sig::CtlColorReflect) {
        auto* req = reinterpret_cast<CtlColorRequest*>(a.lParam);
        HBRUSH b = (self->*F)(req->dc, req->kind);
        *r = reinterpret_cast<LRESULT>(b);
        return b != nullptr;
    } else if constexpr (S == Sig::SetCursor) {
        *r = (self->*F)(WndFromLParam(static_cast<LPARAM>(a.wParam)), LOWORD(static_cast<std::uintptr_t>(a.lParam)),
                        HIWORD(static_cast<std::uintptr_t>(a.lParam)));
    } else if constexpr (S == Sig::Mouse) {
        auto l = static_cast<std::uintptr_t>(a.lParam);
        (self->*F)(static_cast<UINT>(a.wParam),
                   CPoint(static_cast<std::int16_t>(LOWORD(l)), static_cast<std::int16_t>(HIWORD(l))));
    } else if constexpr (S == Sig::Key) {
        auto l = static_cast<std::uintptr_t>(a.lParam);
        (self->*F)(static_cast<UINT>(a.wParam), LOWORD(l), HIWORD(l));
    } else if constexpr (S == Sig::Size) {
        auto l = static_cast<std::uintptr_t>(a.lParam);
        (self->*F)(static_cast<UINT>(a.wParam), static_cast<int>(LOWORD(l)), static_cast<int>(HIWORD(l)));
    } else if constexpr (S == Sig::Sizing) {
        (self->*F)(static_cast<UINT>(a.wParam), reinterpret_cast<RECT*>(a.lParam));
    } else if constexpr (S == Sig::EraseBkgnd) {
        *r = (self->*F)(TransientDC());
    }
    return true;
}

}  // namespace ui_detail

// In the class body.
#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const ::MessageMap* GetThisMessageMap();             \
    const ::MessageMap* GetMessageMap() const override;         \
private:

// In the source file.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const ::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::MessageMap* theClass::GetThisMessageMap() {                              \
        using ThisClass [[maybe_unused]] = theClass;                                                \
        using TheBaseClass = baseClass;                                              \
        static const ::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                  \
            {0, 0, 0, 0, nullptr}};                                        \
        static const ::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                       \
    }

#define KV_ROW(msg, code, first, last, sig, fn) \
    {msg, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), &::ui_detail::Call<::ui_detail::Sig::sig, fn>},

// Commands and control notifications to the parent.
#define ON_COMMAND(id, fn) KV_ROW(WM_COMMAND, 0, id, id, Void, fn)
#define ON_COMMAND_RANGE(first, last, fn) KV_ROW(WM_COMMAND, 0, first, last, VoidId, fn)
#define ON_CONTROL(code, id, fn) KV_ROW(WM_COMMAND, code, id, id, Void, fn)
#define ON_CONTROL_RANGE(code, first, last, fn) KV_ROW(WM_COMMAND, code, first, last, VoidId, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) KV_ROW(WM_NOTIFY, code, id, id, Notify, fn)
#define ON_NOTIFY_RANGE(code, first, last, fn) KV_ROW(WM_NOTIFY, code, first, last, NotifyId, fn)

// A control's own handlers for the notifications it sends.  The plain form
// takes the notification; the _EX form returns FALSE to pass it on to the parent.
#define ON_CONTROL_REFLECT(code, fn) KV_ROW(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, Void, fn)
#define ON_CONTROL_REFLECT_EX(code, fn) KV_ROW(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, BoolVoid, fn)
#define ON_NOTIFY_REFLECT(code, fn) KV_ROW(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, Notify, fn)
#define ON_NOTIFY_REFLECT_EX(code, fn) KV_ROW(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, BoolNotify, fn)
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)
#define ON_WM_CTLCOLOR_REFLECT() KV_ROW(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, CtlColorReflect, &ThisClass::CtlColor)

// Numbered messages and window messages.
#define ON_MESSAGE(msg, fn) KV_ROW(msg, 0, 0, 0, Message, fn)
#define ON_WM_TIMER() KV_ROW(WM_TIMER, 0, 0, 0, Timer, &ThisClass::OnTimer)
#define ON_WM_PAINT() KV_ROW(WM_PAINT, 0, 0, 0, Void, &ThisClass::OnPaint)
#define ON_WM_ERASEBKGND() KV_ROW(WM_ERASEBKGND, 0, 0, 0, EraseBkgnd, &ThisClass::OnEraseBkgnd)
#define ON_WM_CTLCOLOR() KV_ROW(WM_CTLCOLOR, 0, 0, 0, CtlColor, &ThisClass::OnCtlColor)
#define ON_WM_SETCURSOR() KV_ROW(WM_SETCURSOR, 0, 0, 0, SetCursor, &ThisClass::OnSetCursor)
#define ON_WM_LBUTTONDOWN() KV_ROW(WM_LBUTTONDOWN, 0, 0, 0, Mouse, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() KV_ROW(WM_LBUTTONUP, 0, 0, 0, Mouse, &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KV_ROW(WM_LBUTTONDBLCLK, 0, 0, 0, Mouse, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KV_ROW(WM_RBUTTONDOWN, 0, 0, 0, Mouse, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() KV_ROW(WM_RBUTTONUP, 0, 0, 0, Mouse, &ThisClass::OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KV_ROW(WM_RBUTTONDBLCLK, 0, 0, 0, Mouse, &ThisClass::OnRButtonDblClk)
#define ON_WM_MOUSEMOVE() KV_ROW(WM_MOUSEMOVE, 0, 0, 0, Mouse, &ThisClass::OnMouseMove)
#define ON_WM_KEYDOWN() KV_ROW(WM_KEYDOWN, 0, 0, 0, Key, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() KV_ROW(WM_KEYUP, 0, 0, 0, Key, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() KV_ROW(WM_CHAR, 0, 0, 0, Key, &ThisClass::OnChar)
#define ON_WM_SIZE() KV_ROW(WM_SIZE, 0, 0, 0, Size, &ThisClass::OnSize)
#define ON_WM_SIZING() KV_ROW(WM_SIZING, 0, 0, 0, Sizing, &ThisClass::OnSizing)
#define ON_WM_CLOSE() KV_ROW(WM_CLOSE, 0, 0, 0, Void, &ThisClass::OnClose)
#define ON_WM_DESTROY() KV_ROW(WM_DESTROY, 0, 0, 0, Void, &ThisClass::OnDestroy)
