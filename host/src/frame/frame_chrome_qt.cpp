// Qt adapter: the frame's toolbar, status bar and dock, built with Qt's own
// main-window parts inside the frame's window.
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QPointer>

#include <cstdlib>
#include <map>

#include "frame/frame_chrome.h"
#include "platform/ui/qt_adapter.h"

// The images of the host, compiled in beside its code.
static void InitHostResources() { Q_INIT_RESOURCE(host_resources); }

namespace korvane {

namespace {

constexpr int kPortPaneWidth = 100;
constexpr int kProgressPaneWidth = 300;
constexpr int kToolIconSize = 32;
constexpr int kDockWidth = 350;

// The frame's close box goes to the frame as WM_CLOSE, which may refuse;
// the inner main window always fills the frame.
class CloseToFrame : public QObject {
public:
    CloseToFrame(CWnd& frame, QWidget* outer, QWidget* inner) : frame_(frame), outer_(outer), inner_(inner) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            if (outer_ && inner_) inner_->setGeometry(outer_->rect());
        }
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            frame_.PostMessage(WM_CLOSE);
            return true;
        }
        return QObject::eventFilter(object, event);
    }

private:
    CWnd& frame_;
    QPointer<QWidget> outer_;
    QPointer<QWidget> inner_;
};

// The view scrolls what it shows when that is larger than the room beside
// the tree, as a form view does: its size is the room it is given, grown to
// hold the controls of every shown child (the home page or a page) with the
// margin it keeps at its left edge also at its right and bottom edges.  A
// page's own rectangle may reach past its last control; that blank does not
// count, so a page that fits shows no scroll bar and scrolling never shows
// an empty band.  The wheel over the view scrolls it (vertically, or
// sideways when only that way is left to scroll).
class ScrollingView : public QObject {
public:
    ScrollingView(QScrollArea* area, QWidget* view) : area_(area), view_(view) {
        area_->setWidgetResizable(false);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setWidget(view_);
        view_->installEventFilter(this);
        area_->viewport()->installEventFilter(this);
        for (QObject* child : view_->children()) Watch(child);
    }

    void Fit() {
        if (!area_ || !view_) return;
        const QSize room = area_->viewport()->size();
        // How far the controls reach, and with the margin kept right of and
        // below them as at their left: the margin only counts where the
        // controls already reach past the room (a page that fits does not
        // scroll for its blank border).
        int right = 0, bottom = 0, rightWithMargin = 0, bottomWithMargin = 0;
        for (QObject* object : view_->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow() || child->isHidden()) continue;
            const QRect at = ContentOf(child);
            if (at.isEmpty()) continue;
            const int margin = std::max(child->x(), kMinMargin);
            right = std::max(right, at.right() + 1);
            bottom = std::max(bottom, at.bottom() + 1);
            rightWithMargin = std::max(rightWithMargin, at.right() + 1 + margin);
            bottomWithMargin = std::max(bottomWithMargin, at.bottom() + 1 + margin);
        }
        const int width = right > room.width() ? rightWithMargin : room.width();
        const int height = bottom > room.height() ? bottomWithMargin : room.height();
        if (view_->size() != QSize(width, height)) view_->resize(width, height);
    }

    // A newly shown page starts at its top left corner.
    void ToTop() {
        if (!area_) return;
        area_->horizontalScrollBar()->setValue(0);
        area_->verticalScrollBar()->setValue(0);
    }

    QSize Range() const {
        if (!area_) return {};
        return {area_->horizontalScrollBar()->maximum(), area_->verticalScrollBar()->maximum()};
    }
    QPoint Position() const {
        if (!area_) return {};
        return {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            Watch(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::ChildRemoved:
            // A page or a control went: what was measured of it goes too.
            measured_.clear();
            if (object != area_->viewport()) Fit();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
            if (object != area_->viewport()) Fit();
            break;
        case QEvent::Resize:
            if (object != view_) Fit();
            break;
        case QEvent::Wheel:
            if (object == area_->viewport()) return WheelSideways(static_cast<QWheelEvent*>(event));
            break;
        default: break;
        }
        return QObject::eventFilter(object, event);
    }

private:
    static constexpr int kMinMargin = 10;

    // What of a control shows: a label left-aligned in a wide box ends
    // where its text does, and a rule stretched across the page stands at
    // its left end only (both are as wide as the page's template).
    QRect Drawn(const QWidget* control) {
        QRect at = control->geometry();
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label) return at;
        if (label->frameShape() == QFrame::HLine) return QRect(at.topLeft(), QSize(1, at.height()));
        const Qt::Alignment align = label->alignment();
        if (label->text().isEmpty() || !label->pixmap().isNull() || (align & (Qt::AlignRight | Qt::AlignHCenter)))
            return at;
        const QRect inside = label->contentsRect();
        const int flags = static_cast<int>(align) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        at.setWidth(std::min(at.width(), inside.left() + TextRight(label, inside.width(), flags) + 1 +
                                             (at.width() - inside.right() - 1)));
        return at;
    }

    // Where a label's text ends.  Every control shown, hidden or moved fits
    // the view again, and laying the text out is most of that work: each
    // label's answer is kept while its text, font, width and flags stay.
    int TextRight(const QLabel* label, int width, int flags) {
        Measured& m = measured_[label];
        if (!m.valid || m.width != width || m.flags != flags || m.text != label->text() || m.font != label->font()) {
            m.text = label->text();
            m.font = label->font();
            m.width = width;
            m.flags = flags;
            m.right = label->fontMetrics().boundingRect(QRect(0, 0, width, 100000), flags, m.text).right();
            m.valid = true;
        }
        return m.right;
    }

    // The part of a child of the view that its shown controls take, in the
    // view's coordinates: a control past the child's edge is cut off there.
    QRect ContentOf(const QWidget* child) {
        QRect content;
        for (QObject* object : child->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (!control || control->isWindow() || control->isHidden()) continue;
            content |= Drawn(control);
        }
        if (content.isEmpty()) return child->geometry();
        return content.translated(child->pos()) & child->geometry();
    }

    // Watches the view's children (the pages) and their controls, whose
    // showing, hiding and moving change what the view must hold.
    void Watch(QObject* object) {
        if (!object || !object->isWidgetType()) return;
        auto* widget = static_cast<QWidget*>(object);
        if (widget->isWindow()) return;
        if (widget->parentWidget() == view_) {
            widget->installEventFilter(this);
            for (QObject* control : widget->children())
                if (control->isWidgetType()) control->installEventFilter(this);
        } else if (widget->parentWidget() && widget->parentWidget()->parentWidget() == view_) {
            widget->installEventFilter(this);
        }
    }

    // A page wider than the view is reached with the plain wheel: once the
    // view can go no further up or down in the wheel's direction, the wheel
    // scrolls sideways (down to the right, up back to the left); with Shift
    // it scrolls sideways wherever the view stands.
    bool WheelSideways(QWheelEvent* wheel) {
        QScrollBar* across = area_->horizontalScrollBar();
        const QScrollBar* down = area_->verticalScrollBar();
        const int turn = wheel->angleDelta().y();
        if (across->maximum() == 0 || std::abs(turn) <= std::abs(wheel->angleDelta().x())) return false;
        const bool shifted = wheel->modifiers() & Qt::ShiftModifier;
        const bool atEnd = turn < 0 ? down->value() >= down->maximum() : down->value() <= down->minimum();
        if (!shifted && !atEnd) return false;
        // Shift would make the bar take a page a step; a turn is a turn.
        QWheelEvent plain(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier, wheel->phase(),
                          wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(across, &plain);
        // A Shift turn that finds the bar at its end goes no further: the
        // view must not take it as a vertical page step.
        wheel->setAccepted(shifted || plain.isAccepted());
        return true;
    }

    struct Measured {
        bool valid = false;
        QString text;
        QFont font;
        int width = 0;
        int flags = 0;
        int right = 0;
    };

    QPointer<QScrollArea> area_;
    QPointer<QWidget> view_;
    QHash<const QLabel*, Measured> measured_;
};

// A tool image read in the format its name says: an icon made from the bare
// file name would load every picture-format plug-in during start-up to find it.
QIcon ToolIcon(const QString& path) {
    QImage image;
    if (!uiqt::OpenImageFile(path)->read(&image)) return QIcon(path);
    return QIcon(QPixmap::fromImage(std::move(image)));
}

class QtFrameChrome final : public FrameChrome {
public:
    QtFrameChrome(CWnd& frame, CWnd& pane, std::string_view paneCaption, CWnd& view,
                  std::span<const ToolButton> buttons) {
        outer_ = uiqt::WidgetOf(&frame);
        frame_ = &frame;
        window_ = new QMainWindow(outer_);
        // QMainWindow always makes itself a window of its own; put back as a
        // plain child, it lives inside the frame, so the screen shows one
        // top-level window, the frame with its title.
        window_->setWindowFlags(Qt::Widget);

        toolbar_ = new QToolBar(window_);
        toolbar_->setObjectName("toolbar310");
        toolbar_->setIconSize(QSize(kToolIconSize, kToolIconSize));
        toolbar_->setContentsMargins(1, 1, 1, 1);
        toolbar_->setMovable(true);
        for (const ToolButton& button : buttons) {
            const QString prompt = QString::fromUtf8(button.prompt);
            const QString status = prompt.section('\n', 0, 0);
            const QString tip = prompt.section('\n', 1, 1);
            auto* action = new QAction(ToolIcon(QString::fromUtf8(button.image)), tip, toolbar_);
            action->setToolTip(tip);
            action->setStatusTip(status);
            const UINT command = button.command;
            CWnd* target = &frame;
            QObject::connect(action, &QAction::triggered, action,
                             [target, command] { target->PostMessage(WM_COMMAND, command); });
            toolbar_->addAction(action);
            actions_[command] = action;
        }
        window_->addToolBar(Qt::TopToolBarArea, toolbar_);

        auto* status = new QStatusBar(window_);
        port_ = new QLabel(status);
        port_->setObjectName("COMM");
        port_->setFixedWidth(kPortPaneWidth);
        progress_ = new QProgressBar(status);
        progress_->setObjectName("PROG");
        progress_->setRange(0, 100);
        progress_->setValue(0);
        progress_->setTextVisible(false);
        progress_->setMinimumWidth(kProgressPaneWidth);
        status->addPermanentWidget(port_);
        status->addPermanentWidget(progress_, 1);
        window_->setStatusBar(status);

        dock_ = new QDockWidget(QString::fromUtf8(paneCaption.data(), static_cast<int>(paneCaption.size())),
                                window_);
        dock_->setObjectName("pane3001");
        // It can be resized, but not closed, floated or moved away.
        dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock_->setWidget(uiqt::WidgetOf(&pane));
        window_->addDockWidget(Qt::LeftDockWidgetArea, dock_);
        window_->resizeDocks({dock_}, {kDockWidth}, Qt::Horizontal);

        auto* area = new QScrollArea(window_);
        area->setObjectName("viewScroller");
        scroller_ = std::make_unique<ScrollingView>(area, uiqt::WidgetOf(&view));
        window_->setCentralWidget(area);

        // Shown now rather than when the layout gets round to it, so that the
        // first paint of the frame already holds everything.
        window_->show();
        uiqt::WidgetOf(&pane)->show();
        uiqt::WidgetOf(&view)->show();

        closeFilter_ = std::make_unique<CloseToFrame>(frame, outer_, window_);
        outer_->installEventFilter(closeFilter_.get());
    }

    ~QtFrameChrome() override {
        if (outer_) outer_->removeEventFilter(closeFilter_.get());
    }

    void ScrollViewToTop() override { scroller_->ToTop(); }
    CSize ViewScrollRange() const override {
        scroller_->Fit();
        const QSize range = scroller_->Range();
        return CSize(range.width(), range.height());
    }
    CPoint ViewScrollPosition() const override {
        const QPoint at = scroller_->Position();
        return CPoint(at.x(), at.y());
    }

    void SetPortText(std::string_view text) override {
        port_->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        port_->repaint();
    }
    std::string PortText() const override { return port_->text().toStdString(); }
    void SetProgressPercent(int percent) override {
        progress_->setValue(percent);
        progress_->repaint();
    }
    int ProgressPercent() const override { return progress_->value(); }
    std::string ToolTip(UINT command) const override {
        auto it = actions_.find(command);
        return it == actions_.end() ? std::string() : it->second->toolTip().toStdString();
    }
    std::string StatusPrompt(UINT command) const override {
        auto it = actions_.find(command);
        return it == actions_.end() ? std::string() : it->second->statusTip().toStdString();
    }
    bool PressToolButton(UINT command) override {
        auto it = actions_.find(command);
        if (it == actions_.end()) return false;
        it->second->trigger();
        return true;
    }
    bool EnableCustomizeButton(int index, UINT command, std::string_view text) override {
        auto* toolbar = window_->findChild<QToolBar*>(QStringLiteral("usertoolbar%1").arg(index));
        if (toolbar == nullptr) return false;
        auto* action = new QAction(QString::fromUtf8(text.data(), static_cast<int>(text.size())), toolbar);
        CWnd* target = frame_;
        QObject::connect(action, &QAction::triggered, action,
                         [target, command] { target->PostMessage(WM_COMMAND, command); });
        toolbar->addAction(action);
        return true;
    }
    bool SaveImage(const std::string& path) const override {
        const QImage image = window_->grab().toImage();
        return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
    }
    void FitClient(int width, int height) override {
        window_->adjustSize();
        const QSize hint = window_->sizeHint();
        outer_->resize(std::max(hint.width(), width), std::max(hint.height(), height));
        window_->setGeometry(outer_->rect());
        // Only now that the window has its size does the dock take its width.
        window_->resizeDocks({dock_}, {kDockWidth}, Qt::Horizontal);
        scroller_->Fit();
    }

private:
    QPointer<QWidget> outer_;
    QMainWindow* window_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    CWnd* frame_ = nullptr;
    QLabel* port_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QDockWidget* dock_ = nullptr;
    std::map<UINT, QAction*> actions_;
    std::unique_ptr<CloseToFrame> closeFilter_;
    std::unique_ptr<ScrollingView> scroller_;
};

}  // namespace

std::unique_ptr<FrameChrome> FrameChrome::Build(CWnd& frame, CWnd& pane, std::string_view paneCaption, CWnd& view,
                                                std::span<const ToolButton> buttons) {
    InitHostResources();
    if (!uiqt::WidgetOf(&frame) || !uiqt::WidgetOf(&pane) || !uiqt::WidgetOf(&view)) return nullptr;
    return std::make_unique<QtFrameChrome>(frame, pane, paneCaption, view, buttons);
}

}  // namespace korvane
