// Qt events become window messages here: painting (with the colour requests
// of WM_CTLCOLOR), mouse and key messages, cursor requests, size and close,
// and the pre-translation walk that input takes before reaching a control.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include <vector>

#include "gdi_impl.h"
#include "ui_thread.h"
#include "wnd_impl.h"

namespace ui_detail {
void NoteFocus(QWidget* w);
QCursor QtCursorOf(HCURSOR cursor);
void BeginCursorQuery();
HCURSOR EndCursorQuery(bool* requested);
void LayoutTabControl(CWnd* tab);
}  // namespace ui_detail

using namespace ui_detail;

namespace {

// Screen position of the latest mouse message. OnMouse and SetLastMessagePos write it;
// PreTranslate and the two public getters at the end read it.
QPoint g_messagePos;
// Compared as an address in OnKey and not dereferenced here.
QObject* g_keyReceiver = nullptr;

struct ActivePaint {
    const CWnd* wnd;
    QPainter* painter;
    QRect rect;
};
// Works as a stack, since a paint can start while another is being dispatched. Each entry points
// to a painter local to OnPaint, so it must be popped before that function returns.
std::vector<ActivePaint> g_paints;

UINT MouseFlags(const QMouseEvent* e) {
    // Qt's buttons() gives the buttons held after the event, so the release of the left button
    // arrives without MK_LBUTTON.
    UINT f = 0;
    if (e->buttons() & Qt::LeftButton) f |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) f |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

UINT CtlColorKind(const CWnd* wnd) {
    switch (wnd->Impl()->kind) {
    case ControlKind::Edit: return CTLCOLOR_EDIT;
    case ControlKind::ListBox: return CTLCOLOR_LISTBOX;
    case ControlKind::Button:
        // Check boxes, radio buttons and group boxes share the Button kind but ask for colours as
        // statics; just real push buttons ask as buttons.
        return qobject_cast<QPushButton*>(wnd->Impl()->widget.data()) ? CTLCOLOR_BTN : CTLCOLOR_STATIC;
    default: return CTLCOLOR_STATIC;
    }
}

// Asks the parent (and through it the control itself) for the control's colours.
HBRUSH QueryColors(CWnd* wnd, CDC& dc, UINT kind) {
    // The request lives on the stack and travels by address, which works because the answer is
    // complete before this function returns.
    CtlColorRequest req{&dc, wnd, kind};
    // A dialog answers for its own background; a control's colours are asked of its parent.
    CWnd* asked = (kind == CTLCOLOR_DLG) ? wnd : wnd->GetParent();
    LRESULT r = 0;
    if (asked) {
        r = asked->SendMessage(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&req));
    } else {
        // Without a parent the control gets the request itself, as a reflected notification.
        wnd->OnChildNotify(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&req), &r);
    }
    return reinterpret_cast<HBRUSH>(r);
}

// The answered colours hold whatever the control's state: a read-only edit
// stays grey when it is also disabled.
void SetRole(QPalette& p, QPalette::ColorRole role, const QColor& c) {
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    p.setColor(QPalette::Disabled, role, c);
}

// Applies what the colour request answered to the control; returns the
// background to fill before the control paints (invalid: none).
QColor ApplyColors(CWnd* wnd) {
    WndImpl* impl = wnd->Impl();
    QWidget* widget = impl->widget.data();
    switch (impl->kind) {
    case ControlKind::Static:
    case ControlKind::Button:
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ComboBox: break;
    // Other kinds keep their own look, and the invalid colour tells OnPaint to fill nothing.
    default: return {};
    }
    // This context only collects the colours the handler sets; nothing is drawn through it.
    CDC dc;
    HBRUSH brush = QueryColors(wnd, dc, CtlColorKind(wnd));
    const CDC::Impl* d = dc.GetImpl();
    // Saved once, before the first change. Every paint then starts from the untouched palette, so
    // a colour the handler stops giving disappears instead of lingering from the paint before.
    if (!impl->savedPalette) {
        impl->originalPalette = widget->palette();
        impl->savedPalette = true;
    }
    QPalette p = impl->originalPalette;
    QColor fill;
    const bool hasBrush = brush && brush->valid && !brush->hollow;
    if (d->textColorSet) {
        SetRole(p, QPalette::WindowText, ToQColor(d->textColor));
        SetRole(p, QPalette::Text, ToQColor(d->textColor));
        SetRole(p, QPalette::ButtonText, ToQColor(d->textColor));
    }
    // These kinds paint their own background from the Base role, so they get it through the
    // palette and return no fill. Statics and buttons get a fill colour for OnPaint to lay under
    // them.
    const bool editLike = impl->kind == ControlKind::Edit || impl->kind == ControlKind::ListBox ||
                          impl->kind == ControlKind::ComboBox;
    if (editLike) {
        // A background colour set on the context wins over the returned brush.
        if (d->bkColorSet) SetRole(p, QPalette::Base, ToQColor(d->bkColor));
        else if (hasBrush) SetRole(p, QPalette::Base, ToQColor(brush->color));
    } else if (hasBrush) {
        fill = ToQColor(brush->color);
    }
    // Setting a palette schedules a repaint, so doing it unconditionally inside a paint would
    // repaint without end.
    if (widget->palette() != p) widget->setPalette(p);
    return fill;
}

bool IsInnermost(QWidget* widget, const QPoint& pos) {
    QWidget* child = widget->childAt(pos);
    // Climbs from the deepest child at the point back to the widget. Any window object met on the
    // way means the point belongs to that inner control, which asks for its own cursor.
    for (QWidget* w = child; w && w != widget; w = w->parentWidget())
        if (WndOfWidget(w)) return false;
    return true;
}

void RequestCursor(CWnd* wnd, QWidget* widget) {
    // The query brackets the message to learn whether the handler set a cursor. Three results
    // follow: handled with a cursor shows that cursor, handled without one leaves the present
    // cursor, and unhandled drops the widget's own so that it inherits its parent's.
    BeginCursorQuery();
    const LRESULT r = wnd->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd.load()),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    bool requested = false;
    HCURSOR cursor = EndCursorQuery(&requested);
    if (r && requested) widget->setCursor(QtCursorOf(cursor));
    else if (!r) widget->unsetCursor();
}

bool OnPaint(CWnd* wnd, QWidget* widget, QPaintEvent* e) {
    WndImpl* impl = wnd->Impl();
    // Dialogs and custom controls have no Qt look to keep, so they are painted wholly here. Other
    // controls are taken over only when their class maps WM_PAINT.
    const bool ownsPainting = impl->isDialog || impl->kind == ControlKind::Custom;
    const bool hasPaint = HasMapEntry(wnd, WM_PAINT);
    if (!ownsPainting && !hasPaint) {
        const QColor fill = ApplyColors(wnd);
        if (fill.isValid()) {
            // Closed at the end of this block, before the control opens its own painter; Qt allows
            // one active painter on a widget at a time.
            QPainter p(widget);
            p.fillRect(e->rect(), fill);
        }
        return false;   // the control paints itself over it
    }
    QPainter painter(widget);
    if (ownsPainting) {
        CDC dc;
        // The background goes down before WM_PAINT is dispatched, so the handler draws over it.
        HBRUSH brush = QueryColors(wnd, dc, CTLCOLOR_DLG);
        if (brush && brush->valid && !brush->hollow) painter.fillRect(e->rect(), ToQColor(brush->color));
    }
    if (hasPaint) {
        // Makes this painter findable through ActivePainter while the handler runs.
        g_paints.push_back({wnd, &painter, e->rect()});
        bool handled = false;
        DispatchFromQt(wnd, WM_PAINT, 0, 0, &handled);
        g_paints.pop_back();
    }
    return ownsPainting || hasPaint;
}

bool OnMouse(CWnd* wnd, QWidget* widget, bool viewport, QMouseEvent* e) {
    // Stored before any dispatch, so a handler that calls GetMessagePos gets this event's
    // position.
    g_messagePos = e->globalPosition().toPoint();
    WndImpl* impl = wnd->Impl();
    const QPoint pos = e->position().toPoint();
    UINT message = 0;
    const bool left = e->button() == Qt::LeftButton, right = e->button() == Qt::RightButton;
    switch (e->type()) {
    // Buttons other than left and right give 0, and no message is sent for them.
    case QEvent::MouseButtonPress: message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0; break;
    case QEvent::MouseButtonRelease: message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0; break;
    case QEvent::MouseButtonDblClick: message = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : 0; break;
    case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        // A viewport's cursor is set on the control that holds it, the object the message is
        // about.
        if (IsInnermost(widget, pos)) RequestCursor(wnd, viewport ? widget->parentWidget() : widget);
        break;
    default: break;
    }
    bool handled = false;
    // A handler may destroy the control or its window object. The check after the dispatch then
    // ends the event here, before impl or the widget is touched again.
    QPointer<QWidget> guard(widget);
    if (message)
        DispatchFromQt(wnd, message, MouseFlags(e), MAKELPARAM(static_cast<unsigned>(pos.x()), static_cast<unsigned>(pos.y())),
                       &handled);
    if (!guard || !WndOfWidget(viewport ? guard->parentWidget() : guard.data())) return true;
    // Notifications that come from clicks rather than from a Qt signal.
    if (impl->kind == ControlKind::Static && (impl->style & SS_NOTIFY) && left) {
        // As with a native click, a release counts only inside the control; dragging off before
        // letting go cancels it.
        if (e->type() == QEvent::MouseButtonRelease && widget->rect().contains(pos)) NotifyParent(wnd, STN_CLICKED);
        if (e->type() == QEvent::MouseButtonDblClick) NotifyParent(wnd, STN_DBLCLK);
        return true;
    }
    if (viewport && (impl->kind == ControlKind::TreeCtrl || impl->kind == ControlKind::ListCtrl)) {
        // Item views get their mouse events on the viewport, so their click notifications are made
        // there. The parent hears of the click before the view's own handling, which runs
        // afterwards if the event is not taken.
        NMHDR header;
        if (e->type() == QEvent::MouseButtonRelease && left) header.code = NM_CLICK;
        else if (e->type() == QEvent::MouseButtonDblClick && left) header.code = NM_DBLCLK;
        else if (e->type() == QEvent::MouseButtonRelease && right) header.code = NM_RCLICK;
        else if (e->type() == QEvent::MouseButtonDblClick && right) header.code = NM_RDBLCLK;
        if (header.code) NotifyParentNm(wnd, &header);
    }
    return handled;
}

bool OnKey(CWnd* wnd, QWidget* widget, QKeyEvent* e) {
    // Qt offers a key that a widget ignores to its parents in turn, and each passes this filter
    // again. Without the test one key press would become a message for every window up the chain.
    if (KeyReceiver() != widget) return false;   // only the control the key was meant for
    const UINT vk = VirtualKeyOf(e->key(), e->text());
    // A repeat count of 1 and no scan code.
    const LPARAM l = MAKELPARAM(1, 0);
    bool handled = false;
    QPointer<QWidget> guard(widget);
    if (e->type() == QEvent::KeyRelease) {
        DispatchFromQt(wnd, WM_KEYUP, vk, l, &handled);
        return handled;
    }
    DispatchFromQt(wnd, WM_KEYDOWN, vk, l, &handled);
    // Also stops when the key-down handler destroyed the control, so WM_CHAR is not sent to a
    // window that is gone.
    if (handled || !guard || !WndOfWidget(guard)) return true;
    const QString text = e->text();
    // Control characters produce no WM_CHAR: typing "a" sends WM_KEYDOWN with 0x41 and then
    // WM_CHAR with 0x61, while Enter, whose text is 0x0D, stops after the key-down. Only the first
    // UTF-16 unit of the text is sent.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20) {
        DispatchFromQt(wnd, WM_CHAR, text.at(0).unicode(), l, &handled);
        if (handled) return true;
    }
    return false;
}

// A control that chooses or scrolls with the wheel takes it only while it
// holds the keyboard focus, as the native controls do; otherwise the wheel
// goes on to what holds the control (in the end the view, which scrolls), so
// a combo box under the pointer never changes a setting the user did not
// choose.
bool TakesWheel(CWnd* wnd) {
    switch (wnd->Impl()->kind) {
    case ControlKind::ComboBox:
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ListCtrl:
    case ControlKind::Grid:
    case ControlKind::Tab: break;
    default: return true;
    }
    const QWidget* control = wnd->Impl()->widget.data();
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit in an inner widget, such as the line edit of an editable combo box, and
    // still counts as the control's.
    return control && focus && (focus == control || control->isAncestorOf(focus));
}

class Bridge : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return false;
        CWnd* wnd = WndOfWidget(widget);
        bool viewport = false;
        // The object is either a window's own widget or a direct child of one, such as a scroll
        // area's viewport. A child's events are reported for the control that holds it, and the
        // flag keeps out those the control receives itself.
        if (!wnd) {
            wnd = WndOfWidget(widget->parentWidget());
            viewport = wnd != nullptr;
        }
        if (!wnd) return false;
        switch (e->type()) {
        case QEvent::Paint:
            return OnPaint(wnd, widget, static_cast<QPaintEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return OnMouse(wnd, widget, viewport, static_cast<QMouseEvent*>(e));
        case QEvent::Enter:
            if (!viewport) RequestCursor(wnd, widget);
            return false;
        case QEvent::Wheel:
            if (TakesWheel(wnd)) return false;
            // Returning true keeps the control from seeing the wheel, and the ignored state makes
            // Qt offer it to the parent; both are needed.
            e->ignore();   // passed on to the parent
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return !viewport && OnKey(wnd, widget, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            NoteFocus(widget);
            if (wnd->Impl()->kind == ControlKind::Edit) NotifyParent(wnd, EN_SETFOCUS);
            return false;
        case QEvent::FocusOut:
            if (wnd->Impl()->kind == ControlKind::Edit) NotifyParent(wnd, EN_KILLFOCUS);
            return false;
        case QEvent::Resize:
            if (!viewport) {
                // Placed before WM_SIZE goes out, so a handler that fits child dialogs into the
                // panel finds its new size.
                if (wnd->Impl()->kind == ControlKind::Tab) LayoutTabControl(wnd);
                bool handled = false;
                DispatchFromQt(wnd, WM_SIZE, 0,
                               MAKELPARAM(static_cast<unsigned>(widget->width()), static_cast<unsigned>(widget->height())),
                               &handled);
            }
            return false;
        case QEvent::Close:
            // Spontaneous closes come from the window system, such as the title bar's button. They
            // become WM_CLOSE, whose handler decides; a close made by the program goes straight
            // through.
            if (!viewport && wnd->Impl()->isDialog && e->spontaneous()) {
                e->ignore();
                wnd->SendMessage(WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

Bridge* TheBridge() {
    // One filter serves all widgets, as it holds no state of its own. It is not deleted, so
    // widgets torn down late still have a valid filter.
    static Bridge* bridge = new Bridge;
    return bridge;
}

}  // namespace

namespace ui_detail {

void InstallBridge(CWnd*, QWidget* widget) {
    widget->installEventFilter(TheBridge());
    // Without tracking Qt reports moves only while a button is held, and neither hover moves nor
    // cursor requests would come.
    widget->setMouseTracking(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        // A scroll area's paint and mouse events go to its viewport, so the filter must sit there
        // too.
        area->viewport()->installEventFilter(TheBridge());
        area->viewport()->setMouseTracking(true);
    }
}

QPainter* ActivePainter(const CWnd* wnd, QRect* rect) {
    // Searched from the newest entry, so a nested paint of the same window finds its own painter.
    // Outside a WM_PAINT dispatch the result is null and rect stays as it was.
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it) {
        if (it->wnd == wnd) {
            if (rect) *rect = it->rect;
            return it->painter;
        }
    }
    return nullptr;
}

void SetLastMessagePos(const QPoint& global) { g_messagePos = global; }
void SetKeyReceiver(QObject* receiver) { g_keyReceiver = receiver; }
QObject* KeyReceiver() { return g_keyReceiver; }

bool PreTranslate(QWidget* target, MSG* msg) {
    // Qt's own windows (the file dialog, a message box) keep their keys and
    // clicks: their owner's pre-translation would take them (a page's Enter
    // is its Write, never the file dialog's accept).
    CWnd* wnd = nullptr;
    for (const QWidget* w = target; w != nullptr && wnd == nullptr; w = w->parentWidget()) {
        wnd = WndOfWidget(w);
        if (wnd == nullptr && w->isWindow()) return false;
    }
    if (!wnd) return false;
    // The message names the nearest window object at or above the target, which need not be the
    // target widget itself.
    msg->hwnd = wnd->m_hWnd.load();
    msg->pt = POINT{g_messagePos.x(), g_messagePos.y()};
    // From the target up to its window (a modal dialog's keys are its own,
    // not its owner's).
    for (CWnd* c = wnd; c; c = c->GetParent()) {
        // The innermost window is asked first, and the first one to return true consumes the
        // message.
        if (c->PreTranslateMessage(msg)) return true;
        // Tested after the call, so the top-level window itself is still asked before the walk
        // ends.
        if (!c->Impl()->widget || c->Impl()->widget->isWindow()) break;
    }
    return false;
}

UINT VirtualKeyOf(int key, const QString& text) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, whereas Windows sends the same VK_TAB with Shift
    // held.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    default: break;
    }
    // Both ranges run in sequence, so the offset carries over: F5 is 4 above F1 in each.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    // Qt's codes for digits and letters equal the virtual keys, both being the ASCII codes: Key_A
    // is 0x41. Letters are upper case whatever Shift says.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<UINT>(key);
    // Keys not listed above fall back to their character in upper case, and 0 means that no code
    // was found.
    if (!text.isEmpty()) return text.at(0).toUpper().unicode();
    return 0;
}

}  // namespace ui_detail

DWORD GetMessagePos() {
    return ui_detail::OnUi([] {
        // Packs x into the low word and y into the high one: (10, 20) becomes 0x0014000A. Screens
        // left of or above the main one give negative coordinates, so callers must read the words
        // as signed.
        return static_cast<DWORD>(MAKELPARAM(static_cast<unsigned>(g_messagePos.x()), static_cast<unsigned>(g_messagePos.y())));
    });
}

CPoint GetMessagePoint() {
    // Keeps the full integers, with no cut to 16 bits.
    return ui_detail::OnUi([] { return CPoint(g_messagePos.x(), g_messagePos.y()); });
}
