// The focus frame: the control that holds the keyboard focus shows it.
//
// A control with the focus takes the keys and, for those that choose (combo
// boxes, lists, tabs), the wheel: one notch or one arrow key changes its
// value.  The native controls always show which one that is (a drop-down
// list's choice highlighted, a caret, a button's frame); the style Qt
// draws with here shows the focus only after the Tab key has moved it, so a
// combo box given the focus by a click or by the program looked like any
// other.  One frame, in one colour, is drawn over the focused control
// whatever put the focus there; labels, the tree (its highlighted item is
// its mark) and windows the pages paint themselves get none.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/ui/focus_frame.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {

constexpr int kFrameWidth = 2;

bool ShowsFocus(const CWnd* wnd) {
    if (wnd->Impl()->isDialog) return false;
    switch (wnd->Impl()->kind) {
    case ControlKind::Button:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::ListCtrl:
    case ControlKind::Grid:
    case ControlKind::Tab:
    case ControlKind::Spin: return true;
    default: return false;
    }
}

// Drawn over its control, inside the control's edges (so neither the
// control's neighbours nor its parent's edge cut it), and never in the way
// of a click.
class FocusFrameWidget : public QWidget {
public:
    explicit FocusFrameWidget(QWidget* control) : QWidget(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("kvFocusFrame"));
    }

    void Follow(QWidget* control) {
        if (target_) target_->removeEventFilter(this);
        target_ = control;
        if (parentWidget() != control) setParent(control);
        control->installEventFilter(this);
        setGeometry(control->rect());
        raise();
        show();
    }
    void Drop() {
        if (target_) target_->removeEventFilter(this);
        target_ = nullptr;
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor colour((kFocusFrameRgb >> 16) & 0xFF, (kFocusFrameRgb >> 8) & 0xFF, kFocusFrameRgb & 0xFF);
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), kFrameWidth), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - kFrameWidth + 1, r.width(), kFrameWidth), colour);
        painter.fillRect(QRect(r.left(), r.top(), kFrameWidth, r.height()), colour);
        painter.fillRect(QRect(r.right() - kFrameWidth + 1, r.top(), kFrameWidth, r.height()), colour);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == target_) {
            if (e->type() == QEvent::Resize) setGeometry(target_->rect());
            // A part the control makes later (a list's scroll bar) would
            // cover the frame.
            else if (e->type() == QEvent::ChildAdded) raise();
        }
        return false;
    }

private:
    QPointer<QWidget> target_;
};

QPointer<FocusFrameWidget> g_frame;

// The window of the layer that `w` belongs to: itself or the nearest of its
// parents within its own top-level window; an open drop-down list belongs
// to its combo box.
CWnd* OwnerOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (CWnd* wnd = WndOfWidget(p)) return wnd;
        if (p->isWindow() && p->windowType() != Qt::Popup) break;
    }
    return nullptr;
}

void OnFocusChanged(QWidget*, QWidget* now) {
    CWnd* control = now ? OwnerOf(now) : nullptr;
    QWidget* widget = control && ShowsFocus(control) ? control->Impl()->widget.data() : nullptr;
    if (!widget) {
        if (g_frame) g_frame->Drop();
        return;
    }
    if (!g_frame) g_frame = new FocusFrameWidget(widget);
    g_frame->Follow(widget);
}

}  // namespace

namespace ui_detail {

CWnd* FocusedWindow() {
    const QWidget* focus = QApplication::focusWidget();
    CWnd* wnd = focus ? OwnerOf(focus) : nullptr;
    return wnd && !wnd->Impl()->isDialog ? wnd : nullptr;
}

void InstallFocusFrame() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &OnFocusChanged);
}

}  // namespace ui_detail
