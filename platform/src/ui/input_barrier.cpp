// Input that the user made while the UI thread was held by a busy stretch
// (a device menu library's page sequence, a page switch) waits in the
// window system's queue and would be carried out once the thread is back:
// a click on the tree made during a three-second read would open that page
// afterwards.  DropQueuedInput draws a line in the stream of input: what
// came before it is dropped when the UI thread gets to it, what comes after
// is taken as usual.
//
// On X the line is a property change on a window of our own: the server
// stamps the PropertyNotify it sends back with its time, and delivers it
// after every input event it sent before.  Until that notification is read,
// every input event delivered preceded it; after it, an input event is
// dropped when the server's time stamp on it is not later.  Other window
// systems (the offscreen one of the tests) have no line: nothing is dropped.
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QInputEvent>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "ui_thread.h"
#include "wnd_impl.h"

namespace {

using Clock = std::chrono::steady_clock;

// A notification that never comes back (the connection lost) must not
// leave every click dropped: after this long without it the line is given up.
constexpr auto kLineLost = std::chrono::seconds(5);

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

class XInputBarrier final : public QAbstractNativeEventFilter {
public:
    XInputBarrier(xcb_connection_t* connection, xcb_window_t root) : connection_(connection) {
        window_ = xcb_generate_id(connection_);
        // Unmapped and override-redirect: no window manager takes any notice.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_flush(connection_);
    }

    // Any thread: xcb serialises the requests of all threads.
    void Draw() {
        lastDrawn_ = Clock::now().time_since_epoch().count();
        ++outstanding_;
        // Appending nothing changes nothing but is a change the server
        // reports, with its time.
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection_);
    }

    // The UI thread, for an input event about to reach its window.
    bool Drops(const QInputEvent* e) {
        if (outstanding_.load() > 0) {
            const Clock::time_point drawn{Clock::duration(lastDrawn_.load())};
            if (Clock::now() - drawn < kLineLost) return true;
            outstanding_ = 0;
        }
        if (!haveLine_) return false;
        const auto stamp = static_cast<std::uint32_t>(e->timestamp());
        // Server times wrap after 49 days: the difference decides.
        if (static_cast<std::int32_t>(stamp - line_) <= 0) return true;
        // Input comes in order: nothing older than the line can follow.
        haveLine_ = false;
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || message == nullptr) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window != window_) return false;
        if (outstanding_.load() > 0) --outstanding_;
        line_ = notify->time;
        haveLine_ = true;
        return true;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    std::atomic<int> outstanding_{0};
    std::atomic<Clock::rep> lastDrawn_{0};
    // The UI thread's own.
    std::uint32_t line_ = 0;
    bool haveLine_ = false;
};

std::atomic<XInputBarrier*> g_barrier{nullptr};

}  // namespace

namespace ui_detail {

void InstallInputBarrier() {
    if (g_barrier.load() != nullptr) return;
    auto* app = qGuiApp;
    if (app == nullptr) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return;
    // Lives as long as the application (the filter is called until its end).
    auto* barrier = new XInputBarrier(connection, screen->root);
    app->installNativeEventFilter(barrier);
    g_barrier = barrier;
}

bool DropsQueuedInput(QObject* receiver, QEvent* e) {
    XInputBarrier* barrier = g_barrier.load();
    if (barrier == nullptr || !receiver->isWindowType() || !e->spontaneous() || !IsUserInput(e->type())) return false;
    return barrier->Drops(static_cast<const QInputEvent*>(e));
}

}  // namespace ui_detail

void DropQueuedInput() {
    if (XInputBarrier* barrier = g_barrier.load()) barrier->Draw();
}
