// Tools that drive windows in tests as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

#include "control_widgets.h"
#include "gdi_impl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gridctrl.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_tools.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace ui_detail {
QApplication* NewApplication(int& argc, char** argv);
}

namespace {

// A modal window open in a test blocks the test's thread in its loop until
// someone closes it: a box no hook answered (the hook already gone, or
// never set), a dialog whose script gave up or never found it.  Nobody
// will, so the test would hang until the test command kills it.  The watch
// looks at the modal window on top, and one that stays there past its
// limit is reported and closed: first as the user would close it (the
// window's close, which a dialog takes as Cancel), then, should it not go,
// ended with Cancel.
struct ModalWatch {
    // Guards every field below. The tests' setters may run on another thread than the timer that
    // calls CheckModals.
    std::mutex mutex;
    uitest::ModalLimits limits;
    std::function<void(const std::string&)> report;
    // Becomes null when the window is destroyed, so a later window that happens to get the same
    // address still counts as a new one.
    QPointer<QWidget> top;
    // When `top` was first seen on top or, once `asked` is set, when it was last told to go. The
    // grace period is measured from that second moment.
    std::chrono::steady_clock::time_point since;
    bool asked = false;   // closed as the user would, not gone yet
};

ModalWatch& Watch() {
    static ModalWatch watch;
    return watch;
}

std::string DescribeModal(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return "a message box nobody answered was left open: \"" + box->windowTitle().toStdString() + "\" \"" +
               box->text().toStdString() + "\"";
    if (qobject_cast<QFileDialog*>(w))
        return "a file dialog nobody answered was left open: \"" + w->windowTitle().toStdString() + "\"";
    return "a modal window was left open: \"" + w->windowTitle().toStdString() + "\"";
}

// A box or a file dialog, which a test answers with a hook or at once.
bool AnsweredAtOnce(QWidget* w) { return qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w); }

void CloseAsUser(QWidget* w) {
    // A window with a CWnd gets WM_CLOSE, so its own handler decides what closing means, and it
    // may refuse. Only windows that Qt alone knows are rejected or closed directly.
    if (CWnd* wnd = WndOfWidget(w)) wnd->SendMessage(WM_CLOSE, 0, 0);
    else if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
}

void EndModal(QWidget* w) {
    // WndOfWidget may give null here. The cast then gives null too, and the plain Qt ways of
    // ending the window are tried in turn.
    if (auto* dialog = dynamic_cast<CDialog*>(WndOfWidget(w))) dialog->EndDialog(IDCANCEL);
    else if (auto* qdialog = qobject_cast<QDialog*>(w)) qdialog->done(QDialog::Rejected);
    else w->hide();
}

// One tick of the watch. Say the box limit is 2 s and the grace 1 s: a box first seen at 0 s is
// reported and asked to close at 2 s, and EndModal ends it at 3 s if it is still on top. As
// `asked` stays set, EndModal is then repeated after each further grace period for as long as the
// same window stays.
void CheckModals() {
    ModalWatch& watch = Watch();
    QWidget* top = QApplication::activeModalWidget();
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(watch.mutex);
    // Any change of the top window starts the count afresh. A dialog that had another modal window
    // over it for a while therefore gets its whole limit again once it is back on top.
    if (top != watch.top.data()) {
        watch.top = top;
        watch.since = now;
        watch.asked = false;
        return;
    }
    if (top == nullptr) return;
    const auto limit = AnsweredAtOnce(top) ? watch.limits.box : watch.limits.dialog;
    if (now - watch.since < (watch.asked ? watch.limits.grace : limit)) return;
    const bool ask = !watch.asked;
    watch.asked = true;
    watch.since = now;
    // The report is copied and the lock given up before any outside code runs. The mutex is not
    // recursive, so a report or a close handler that called SetModalLimits or SetModalReport would
    // otherwise block on it forever.
    const auto report = watch.report;
    lock.unlock();
    if (!ask) {
        EndModal(top);
        return;
    }
    // The text is read before the window is closed, because closing may destroy it.
    if (report) report(DescribeModal(top));
    CloseAsUser(top);
}

}  // namespace

void EnsureTestApplication() {
    if (QCoreApplication::instance()) return;
    // Tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps the reference to argc and the argv pointer for as long as it lives, so
    // neither may be a local on the stack.
    static int argc = 1;
    static char name[] = "korvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = NewApplication(argc, argv);   // kept for the life of the process
    // A test program has its report from its start; a benchmark, which
    // measures the program, has none and no watch.  The watch runs in every
    // loop of the UI thread: a modal window's own and the tests' waits.
    bool reported = false;
    {
        std::lock_guard lock(Watch().mutex);
        reported = static_cast<bool>(Watch().report);
    }
    // SetModalReport has to come before the first call of this function. Once the application
    // exists, later calls return at the top and never start the watch.
    if (!reported) return;
    auto* watch = new QTimer(app);
    QObject::connect(watch, &QTimer::timeout, app, &CheckModals);
    // Limits are noticed only on a tick, so a window may stay about 50 ms longer than its limit
    // says.
    watch->start(50);
}

namespace uitest {

namespace {
// Null for a null window, for one without an Impl, and for one whose widget is gone. Callers ask
// again after sending an event, since the handler may have destroyed the widget.
QWidget* WidgetOf(CWnd* w) { return w && w->Impl() ? w->Impl()->widget.data() : nullptr; }

// Both events are delivered synchronously, so the handlers have run by the time this returns. Line
// edits insert `text` and not the key code, which is why a character can be typed with
// Key_unknown.
void SendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

int QtKeyOf(UINT vk) {
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    // Letters and digits have the same codes in both sets ('A' is 65 in each), so they pass
    // through unchanged. A key whose codes differ needs a case of its own above.
    default: return static_cast<int>(vk);
    }
}

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& pos) {
    const QPointF local(pos);
    const QPointF global(w->mapToGlobal(pos));
    // The last button argument is the state after the event: a press lists its button as held,
    // while a release leaves none held.
    QMouseEvent e(type, local, local, global, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Mouse events of a scroll area go to its viewport.
QWidget* MouseTarget(CWnd* w) { return w && w->Impl() && w->Impl()->widget ? w->Impl()->Client() : nullptr; }
}  // namespace

// Searches all descendants, not only direct children, and returns the first match; the dialog
// itself is not looked at. Widgets without a CWnd are passed over. Where several pages use the
// same id, FindControls or FindControlOnShownChild tells them apart.
CWnd* FindControl(CWnd* dialog, int id) {
    return OnUi([&]() -> CWnd* {
        QWidget* root = WidgetOf(dialog);
        if (!root) return nullptr;
        const auto all = root->findChildren<QWidget*>();
        for (QWidget* w : all) {
            CWnd* c = WndOfWidget(w);
            if (c && c->GetDlgCtrlID() == id) return c;
        }
        return nullptr;
    });
}

std::vector<CWnd*> FindControls(CWnd* root, int id) {
    return OnUi([&]() -> std::vector<CWnd*> {
        std::vector<CWnd*> found;
        QWidget* top = WidgetOf(root);
        if (!top) return found;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            CWnd* c = WndOfWidget(w);
            if (c && c->GetDlgCtrlID() == id) found.push_back(c);
        }
        return found;
    });
}

CWnd* FindControlOnShownChild(CWnd* parent, int id) {
    return OnUi([&]() -> CWnd* {
        QWidget* root = WidgetOf(parent);
        if (!root) return nullptr;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            CWnd* c = WndOfWidget(w);
            if (!c || c->GetDlgCtrlID() != id) continue;
            // The control itself may be hidden; what holds it (its page) may not.
            bool shown = true;
            // isHidden is asked and not isVisible, because isVisible is false for everything
            // inside a window that is not shown itself. With the same id on two pages, the control
            // whose page is hidden is skipped and the one on the open page is returned. The walk
            // stops below `root`, whose own state does not count.
            for (QWidget* up = w->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
                shown = shown && !up->isHidden();
            if (shown) return c;
        }
        return nullptr;
    });
}

bool Click(CWnd* control) {
    return OnUi([&] {
        QWidget* w = WidgetOf(control);
        if (!w || !w->isEnabled()) return false;
        // A button is clicked through its own click(), which needs no position. Handlers connected
        // directly run inside the call, so if one opens a modal box, Click returns only after that
        // box has closed; its answer must be queued beforehand.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
            return true;
        }
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, w->rect().center());
        // The press may have closed the window, so the widget is looked up again before `w` is
        // used for the release.
        if (WidgetOf(control)) Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, w->rect().center());
        return true;
    });
}

// Valid indexes run from 0 to count - 1, and anything else gives false. Choosing the entry that is
// already current returns true, but Qt then signals no change of index.
bool ChooseComboEntry(CWnd* combo, int index) {
    return OnUi([&] {
        auto* c = qobject_cast<QComboBox*>(WidgetOf(combo));
        if (!c || !c->isEnabled() || index < 0 || index >= c->count()) return false;
        c->setCurrentIndex(index);   // a user's choice: notifies
        return true;
    });
}

bool ChooseComboEntry(CWnd* combo, std::string_view text) {
    // findText wants the whole text in the same case and gives the first match, or -1. The choice
    // is a second trip to the UI thread, so the other overload checks the index again in case the
    // list changed in between.
    const int index = OnUi([&] {
        auto* c = qobject_cast<QComboBox*>(WidgetOf(combo));
        return c ? c->findText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) : -1;
    });
    return index >= 0 && ChooseComboEntry(combo, index);
}

bool ChooseListEntry(CWnd* list, int index) {
    return OnUi([&] {
        auto* l = qobject_cast<QListWidget*>(WidgetOf(list));
        if (!l || !l->isEnabled() || index < 0 || index >= l->count()) return false;
        l->setCurrentRow(index);
        return true;
    });
}

bool TypeText(CWnd* control, std::string_view text) {
    return OnUi([&] {
        QWidget* w = WidgetOf(control);
        if (!w || !w->isEnabled()) return false;
        control->SetFocus();
        const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        for (QChar ch : t) {
            // The key code is that of the key and the text keeps the case: 'a' goes out as key 65
            // with the text "a". Characters without a code here are sent as Key_unknown and carry
            // only their text. The field is not cleared first.
            const int key = ch.isLetter() && ch.unicode() < 128 ? ch.toUpper().unicode()
                            : ch.isDigit()                      ? ch.unicode()
                            : ch == '.'                         ? static_cast<int>(Qt::Key_Period)
                            : ch == '-'                         ? static_cast<int>(Qt::Key_Minus)
                                                                : static_cast<int>(Qt::Key_unknown);
            // A handler may close the window in the middle of the text. The result is then false,
            // although the characters before that point have been delivered.
            if (!WidgetOf(control)) return false;
            SendKey(w, key, QString(ch));
        }
        return true;
    });
}

bool PressKey(CWnd* control, UINT vk) {
    return OnUi([&] {
        QWidget* w = WidgetOf(control);
        if (!w) return false;
        control->SetFocus();
        // Enter and Escape carry the control characters a keyboard gives them; the other keys go
        // without text. Unlike TypeText, this function also sends to a disabled control.
        const QString text = vk == VK_RETURN ? QStringLiteral("\r") : vk == VK_ESCAPE ? QString(QChar(27)) : QString();
        SendKey(w, QtKeyOf(vk), text);
        return true;
    });
}

bool TypeIntoGridCell(CWnd* grid, int row, int column, std::string_view text) {
    return OnUi([&] {
        auto* g = dynamic_cast<CGridCtrl*>(grid);
        auto* table = qobject_cast<QTableWidget*>(WidgetOf(grid));
        // EditCell must succeed first, as it opens the line edit that the search below looks for
        // among the table's children.
        if (!g || !table || !table->isEnabled() || !g->EditCell(row, column)) return false;
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : table->findChildren<QLineEdit*>())
            if (e->isVisible() || e->hasFocus()) editor = e;
        if (!editor) return false;
        editor->selectAll();
        const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // Deleting the selected text first makes the new text replace the old. An empty `text`
        // therefore leaves the editor empty.
        SendKey(editor, Qt::Key_Delete, QString());
        for (QChar ch : t) SendKey(editor, Qt::Key_unknown, QString(ch));
        g->EndEditing();
        return true;
    });
}

bool ToggleGridCheck(CWnd* grid, int row, int column) {
    return OnUi([&] {
        auto* table = qobject_cast<QTableWidget*>(WidgetOf(grid));
        if (!table || !table->isEnabled()) return false;
        // A cell that was never given an item yields null, and an item without a check box lacks
        // the flag; both give false. The item must become current before the key is sent, because
        // the table toggles its current cell.
        QTableWidgetItem* item = table->item(row, column);
        if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return false;
        table->setCurrentItem(item);
        // Space on the current cell, as the keyboard toggles a check box.
        SendKey(table, Qt::Key_Space, QStringLiteral(" "));
        return true;
    });
}

void RightDoubleClick(CWnd* window, CPoint point) {
    OnUi([&] {
        QWidget* w = MouseTarget(window);
        if (!w) return;
        const QPoint p(point.x, point.y);
        // Events sent directly skip Qt's own search for the widget under the pointer, so the
        // innermost child is found here and the point converted to its coordinates.
        QWidget* target = w->childAt(p) ? w->childAt(p) : w;
        const QPoint local = target->mapFrom(w, p);
        Mouse(target, QEvent::MouseButtonPress, Qt::RightButton, local);
        Mouse(target, QEvent::MouseButtonRelease, Qt::RightButton, local);
        Mouse(target, QEvent::MouseButtonDblClick, Qt::RightButton, local);
        Mouse(target, QEvent::MouseButtonRelease, Qt::RightButton, local);
    });
}

void LeftClickAt(CWnd* window, CPoint point) {
    OnUi([&] {
        QWidget* w = MouseTarget(window);
        if (!w) return;
        const QPoint p(point.x, point.y);
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, p);
        if (MouseTarget(window)) Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, p);
    });
}

void LeftDoubleClickAt(CWnd* window, CPoint point) {
    OnUi([&] {
        QWidget* w = MouseTarget(window);
        if (!w) return;
        const QPoint p(point.x, point.y);
        // As the toolkit delivers a double-click: the second press comes
        // as a press and then as a double-click.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // Any of the five events may close the window, a double-click above all, so the target
            // is checked before each one.
            if (!MouseTarget(window)) return;
            Mouse(w, type, Qt::LeftButton, p);
        }
    });
}

void LeftButtonAt(CWnd* window, CPoint point, bool down) {
    OnUi([&] {
        if (QWidget* w = MouseTarget(window))
            Mouse(w, down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(point.x, point.y));
    });
}

void WheelAt(CWnd* window, CPoint point, int notches, bool shift) {
    OnUi([&] {
        QWidget* w = MouseTarget(window);
        if (!w) return;
        QPoint p(point.x, point.y);
        if (QWidget* inner = w->childAt(p)) {
            // The point is converted while `w` is still the outer widget; swapping these two
            // assignments would map it from the wrong one.
            p = inner->mapFrom(w, p);
            w = inner;
        }
        constexpr int kNotch = 120;   // one step of a wheel, in eighths of a degree
        const QPointF global(w->mapToGlobal(p));
        // Each notch is an event of its own: -3 sends three events of -120 and 0 sends none.
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(QPointF(p), global, QPoint(), QPoint(0, notches > 0 ? kNotch : -kNotch), Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            // Only a wheel from the window system goes on to the parents
            // (sending an event would mark it as the program's own).
            QSpontaneKeyEvent::setSpontaneous(&e);
            QCoreApplication::instance()->notify(w, &e);
        }
    });
}

UINT HoverCursor(CWnd* window, CPoint point) {
    return OnUi([&]() -> UINT {
        QWidget* w = WidgetOf(window);
        if (!w) return 0;
        HCURSOR before = GetCursor();
        // The cursor is cleared so that one set by the move's handler can be told from the one
        // before. If it is still null afterwards, the old cursor is put back and the result is 0;
        // otherwise the new cursor stays in force.
        SetCursor(nullptr);
        QMouseEvent move(QEvent::MouseMove, QPointF(point.x, point.y), QPointF(point.x, point.y),
                         QPointF(w->mapToGlobal(QPoint(point.x, point.y))), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        HCURSOR now = GetCursor();
        if (!now) SetCursor(before);
        return CursorId(now);
    });
}

std::string ReadText(CWnd* control) { return control ? control->GetWindowText() : std::string(); }
bool IsEnabled(CWnd* control) { return control && control->IsWindowEnabled(); }

bool IsShown(CWnd* control) {
    return OnUi([&] {
        QWidget* w = WidgetOf(control);
        // Only the control's own hidden state counts. A control on a hidden page is still reported
        // as shown.
        return w && !w->isHidden();
    });
}

bool RenderToPng(CWnd* window, const std::string& path) {
    return OnUi([&] {
        QWidget* w = WidgetOf(window);
        if (!w) return false;
        // The missing folders are created first, because QImage::save does not make them. A failed
        // save gives false.
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        w->ensurePolished();
        const QImage image = w->grab().toImage();
        return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
    });
}

COLORREF PixelAt(CWnd* window, CPoint point) {
    return OnUi([&]() -> COLORREF {
        QWidget* w = WidgetOf(window);
        if (!w) return CLR_INVALID;
        // The whole window is rendered again for every pixel asked for, so reading many of them
        // this way is slow. A point outside the image gives CLR_INVALID.
        const QImage image = w->grab().toImage();
        if (!image.valid(point.x, point.y)) return CLR_INVALID;
        return ToColorRef(QColor(image.pixel(point.x, point.y)));
    });
}

std::vector<std::string> ShownTopLevelTitles() {
    return OnUi([] {
        std::vector<std::string> titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) titles.push_back(w->windowTitle().toStdString());
        return titles;
    });
}

std::string OutputPath(const std::string& name) {
    const char* base = std::getenv("KORVANE_TEST_OUTPUT");
    // An empty variable counts as unset. With "/tmp/out" in it, "a.png" becomes "/tmp/out/a.png".
    // The folder is not created here.
    if (base && *base) return std::string(base) + "/" + name;
    return (QDir::temp().filePath(QStringLiteral("korvane-test-output")) + '/').toStdString() + name;
}

ModalLimits SetModalLimits(ModalLimits limits) {
    std::lock_guard lock(Watch().mutex);
    // The swap leaves the former limits in the parameter, so the caller gets them back and can
    // restore them later. A window already being timed is held to the new limits from the next
    // tick.
    std::swap(Watch().limits, limits);
    return limits;
}

void CloseModalWindows() {
    OnUi([] {
        // Each closed as the user would, ended should it stay; a bound on
        // the rounds for a window that opens another as it goes.
        for (int round = 0; round < 16; ++round) {
            QPointer<QWidget> top = QApplication::activeModalWidget();
            if (!top) return;
            CloseAsUser(top);
            // The harder ways are used only while this same window is visible and still on top. If
            // closing it opened a question box, that box is now on top and the next round deals
            // with it first.
            if (top && top->isVisible() && QApplication::activeModalWidget() == top) EndModal(top);
            if (top && top->isVisible() && QApplication::activeModalWidget() == top) top->hide();
        }
    });
}

std::function<void(const std::string&)> SetModalReport(std::function<void(const std::string&)> report) {
    std::lock_guard lock(Watch().mutex);
    // Returns the former report for restoring. With an empty one, a watch already running still
    // closes windows but says nothing.
    std::swap(Watch().report, report);
    return report;
}

// ---------------------------------------------------------------------------
MessageBoxRecorder::MessageBoxRecorder() {
    // The hook holds `this`, so the recorder must stay where it is until its destructor puts the
    // previous hook back. Nested recorders have to be destroyed in reverse order, or a hook of a
    // dead one is installed again.
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (!answers_.empty()) {
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        // Without a queued answer the box is agreed to. The mask drops the icon and default-button
        // bits, so MB_YESNO with a question icon still compares equal and gets IDYES, while
        // MB_OKCANCEL gets IDOK.
        const UINT buttons = request.type & MB_TYPEMASK;
        return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHook(previous_); }

void MessageBoxRecorder::Answer(int result) {
    std::lock_guard lock(mutex_);
    answers_.push_back(result);
}

std::vector<MessageBoxRequest> MessageBoxRecorder::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

FileDialogRecorder::FileDialogRecorder() {
    previous_ = SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<std::string> {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // An empty queue and a queued std::nullopt give the dialog the same result. Queued answers
        // are used up in order, one for each dialog.
        if (answers_.empty()) return std::nullopt;
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

FileDialogRecorder::~FileDialogRecorder() { SetFileDialogHook(previous_); }

void FileDialogRecorder::Answer(std::optional<std::string> path) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(path));
}

std::vector<FileDialogRequest> FileDialogRecorder::Requests() const {
    // The list is copied under the lock, so the caller can read it while further dialogs are being
    // recorded.
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace uitest
