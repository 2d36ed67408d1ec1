// The application object: Qt's application with the pre-translation step
// that every key and mouse button takes before it reaches its window.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "gdi_impl.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {

class KorvaneApplication : public QApplication {
public:
    KorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override {
        // Input made while a busy stretch held the UI thread reaches no
        // window at all (input_barrier.cpp).
        if (receiver && DropsQueuedInput(receiver, e)) return true;
        // Only widgets' events are looked at: others (the UI thread's wake-up
        // calls) may have been made on another thread.
        if (!receiver || !receiver->isWidgetType()) return QApplication::notify(receiver, e);
        MSG msg;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) SetKeyReceiver(receiver);
        if (EndsSwallowedPress(receiver, e)) return true;
        if (Translate(receiver, e, &msg)) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (PreTranslate(widget, &msg)) {
                NoteSwallowedPress(receiver, e);
                return true;
            }
        }
        return QApplication::notify(receiver, e);
    }

private:
    // A press that a window swallowed in pre-translation takes its release
    // with it: the control under the pointer never saw the press, so it
    // must not see half a click either (a tree would report NM_CLICK on the
    // release and choose the item after all).
    void NoteSwallowedPress(QObject* receiver, QEvent* e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return;
        swallowedAt_ = receiver;
        swallowedButton_ = static_cast<QMouseEvent*>(e)->button();
    }
    bool EndsSwallowedPress(QObject* receiver, QEvent* e) {
        if (!swallowedAt_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            swallowedAt_ = nullptr;   // a new press stands on its own
            return false;
        case QEvent::MouseMove:
            // Moves with the swallowed button held would drag a selection.
            return receiver == swallowedAt_ && (static_cast<QMouseEvent*>(e)->buttons() & swallowedButton_);
        case QEvent::MouseButtonRelease:
            if (receiver != swallowedAt_ || static_cast<QMouseEvent*>(e)->button() != swallowedButton_) return false;
            swallowedAt_ = nullptr;
            return true;
        default: return false;
        }
    }

    QPointer<QObject> swallowedAt_;
    Qt::MouseButton swallowedButton_ = Qt::NoButton;

    static bool Translate(QObject* receiver, QEvent* e, MSG* msg) {
        if (!receiver->isWidgetType()) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            msg->message = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg->wParam = VirtualKeyOf(k->key(), k->text());
            msg->lParam = MAKELPARAM(1, 0);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // Releases too: a window that swallows clicks (the tree while the
            // program is busy) must also keep the release of a press it let
            // through, or the control completes a click after all.
            auto* m = static_cast<QMouseEvent*>(e);
            const bool left = m->button() == Qt::LeftButton;
            if (!left && m->button() != Qt::RightButton) return false;
            switch (e->type()) {
            case QEvent::MouseButtonPress: msg->message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
            case QEvent::MouseButtonRelease: msg->message = left ? WM_LBUTTONUP : WM_RBUTTONUP; break;
            default: msg->message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK; break;
            }
            const QPoint p = m->position().toPoint();
            msg->lParam = MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y()));
            SetLastMessagePos(m->globalPosition().toPoint());
            return true;
        }
        default:
            return false;
        }
    }
};

}  // namespace

struct UiApplication::Impl {
    std::unique_ptr<KorvaneApplication> app;
};

namespace ui_detail {
QApplication* NewApplication(int& argc, char** argv) {
    auto* app = new KorvaneApplication(argc, argv);
    InstallUiThreadQueue();
    InstallGlyphFallback();
    InstallFocusFrame();
    InstallInputBarrier();
    return app;
}
}  // namespace ui_detail

UiApplication::UiApplication(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
    d_->app = std::make_unique<KorvaneApplication>(argc, argv);
    InstallUiThreadQueue();
    InstallGlyphFallback();
    InstallFocusFrame();
    InstallWindowMapHook();
    InstallInputBarrier();
}

UiApplication::~UiApplication() = default;

int UiApplication::Run() { return QApplication::exec(); }

void UiApplication::Quit(int exitCode) {
    PostToUiThread([exitCode] { QApplication::exit(exitCode); });
}

// ---------------------------------------------------------------------------
void BeginWaitCursor() {
    OnUi([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
}

void EndWaitCursor() {
    OnUi([] {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    });
}

CWaitCursor::CWaitCursor() {
    BeginWaitCursor();
    active_ = true;
}

CWaitCursor::~CWaitCursor() { Restore(); }

void CWaitCursor::Restore() {
    if (active_) EndWaitCursor();
    active_ = false;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    return OnUi([&]() -> BOOL {
        if (!msg || !m_pMainWnd) return FALSE;
        CWnd* target = WndOfHandle(msg->hwnd);
        // Only this module's own windows get their turn: the main window and
        // what lies inside it.  The windows around it belong to the caller,
        // which offers the message to them itself (and may well be the one
        // that asked us), so walking on past the main window would call back
        // into it without end.
        if (!target || (target != m_pMainWnd && !m_pMainWnd->IsChild(target))) return FALSE;
        for (CWnd* w = target; w; w = w->GetParent()) {
            if (w->PreTranslateMessage(msg)) return TRUE;
            if (w == m_pMainWnd) break;
        }
        return FALSE;
    });
}
