// The window map: when the environment names a file in KORVANE_WINDOW_MAP,
// every SIGUSR1 makes the program write there what it shows: its top-level
// windows (with their X window ids) and every shown control with its id,
// kind, text, place on the screen and the room its text needs (an edit's
// text apart, as edits scroll what they hold), how far each scrolling area
// may scroll, and which control holds the keyboard focus.  A test that
// drives the program from outside, with real pointer and key events, learns
// from it where to click, whether a text fits its control and where a key
// would go.  Without the
// variable nothing is installed.  The file appears as soon as the program is
// ready for requests (a signal before that would end it).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ui/resources.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {

int g_wakeFd = -1;

// SIGUSR1 asks for the whole map, SIGUSR2 only for the cursor (a test that
// waits for the program to finish its work asks that often, and a whole map
// costs the program far more than one number).
constexpr char kWholeMap = 1, kCursorOnly = 2;

extern "C" void OnMapRequest(int signal) {
    const char byte = signal == SIGUSR2 ? kCursorOnly : kWholeMap;
    if (g_wakeFd >= 0) (void)!::write(g_wakeFd, &byte, 1);
}

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Static: return "static";
    case ControlKind::Button: return "button";
    case ControlKind::Edit: return "edit";
    case ControlKind::ComboBox: return "combo";
    case ControlKind::ListBox: return "list";
    case ControlKind::ListCtrl: return "listctrl";
    case ControlKind::TreeCtrl: return "tree";
    case ControlKind::Progress: return "progress";
    case ControlKind::Tab: return "tab";
    case ControlKind::Spin: return "spin";
    case ControlKind::Custom: return "window";
    case ControlKind::Grid: return "grid";
    }
    return "window";
}

void PutRect(QJsonObject& o, const char* prefix, const QRect& r) {
    const QString p = QString::fromLatin1(prefix);
    o[p + "x"] = r.x();
    o[p + "y"] = r.y();
    o[p + "w"] = r.width();
    o[p + "h"] = r.height();
}

// The part of the widget that its parents leave on the screen, in screen
// coordinates (empty when scrolled or clipped away).
QRect VisibleRect(const QWidget* w) {
    QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow()) break;
    }
    return r;
}

QString ShownText(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

// What a text of a label or button needs and the room the control gives it
// (pixels); false when the control's text is not one to measure.
bool TextRoom(const QWidget* w, QSize* need, QSize* room) {
    QString text = ShownText(w);
    if (text.trimmed().isEmpty()) return false;
    // A line break at the end opens a line that draws nothing.
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const QFontMetrics fm = w->fontMetrics();
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText) return false;
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                            -label->margin());
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = fm.boundingRect(QRect(0, 0, inside.width(), 100000), flags, text);
        *need = needed.size();
        *room = inside.size();
        return true;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(w)) element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(w)) element = QStyle::SE_RadioButtonContents;
        const QRect inside = button->style()->subElementRect(element, &option, button);
        // A caption of two lines (a check box's) is drawn as two lines, one
        // line's spacing apart.
        const QStringList lines = plain.split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
        *need = QSize(widest, fm.height() + (static_cast<int>(lines.size()) - 1) * fm.lineSpacing());
        *room = inside.size();
        return true;
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        // The title starts where the style puts it and ends at the box's edge.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        *need = QSize(fm.horizontalAdvance(plain), fm.height());
        *room = QSize(group->width() - std::max(0, label.left()), group->height());
        return true;
    }
    return false;
}

// What an edit's text needs and the room the edit shows it in (pixels): a
// line edit's one line, a multi-line edit's lines wrapped as it wraps them.
// An edit scrolls a longer text, so this is kept apart from the labels' and
// buttons' room: a test asks for it where an edit's whole text must show
// (a read-only heading, say).
// Where a line edit draws its text (widget coordinates).
QRect LineEditTextRect(const QLineEdit* e) {
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    const QMargins margins = e->textMargins();
    // Qt's line edit keeps two pixels on either side of its text.
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    return contents.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

// The first character a line edit shows at its left: 0 unless its text is
// scrolled to the left, out of sight.
int FirstShownCharacter(const QLineEdit* e) {
    const QRect inside = LineEditTextRect(e);
    // Qt's look-up changes nothing, though it is not declared const.
    return const_cast<QLineEdit*>(e)->cursorPositionAt(QPoint(inside.left(), inside.center().y()));
}

bool EditTextRoom(const QWidget* w, QSize* need, QSize* room) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty()) return false;
        const QRect inside = LineEditTextRect(e);
        // Blanks that pad a fixed-length field draw nothing: what lies past
        // the room then loses no character.
        QString shown = e->text();
        while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
        *need = QSize(e->fontMetrics().horizontalAdvance(shown), e->fontMetrics().height());
        *room = inside.size();
        return true;
    }
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
        const QString text = m->toPlainText();
        if (text.isEmpty()) return false;
        const int margin = static_cast<int>(m->document()->documentMargin());
        const QSize inside = m->viewport()->size() - QSize(2 * margin, 2 * margin);
        const int flags = m->lineWrapMode() == QPlainTextEdit::NoWrap ? 0 : Qt::TextWordWrap;
        *need = m->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 100000), flags, text).size();
        *room = inside;
        return true;
    }
    return false;
}

// A part of Qt's own windows (a file dialog's name field or list), not one
// inside a control of the layer (an editable combo box's edit).
bool Foreign(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (WndOfWidget(p)) return false;
        if (p->isWindow()) break;
    }
    return true;
}

bool ForeignLineEdit(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) && Foreign(w); }

QJsonObject Entry(const QWidget* w, const char* kind, int id, const QString& text) {
    QJsonObject o;
    o["kind"] = kind;
    o["id"] = id;
    o["text"] = text;
    o["class"] = QString::fromLatin1(w->metaObject()->className());
    o["enabled"] = w->isEnabled();
    o["window"] = static_cast<qint64>(w->window()->effectiveWinId());
    PutRect(o, "", QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    PutRect(o, "v", VisibleRect(w));
    return o;
}

// The rows of an item view (tree, list box, an open combo box's list): each
// with its text and place, so that a test can click one.
void AddItems(QJsonArray& out, const QAbstractItemView* view, int ownerId) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const QWidget* port = view->viewport();
    const QRect portRect(port->mapToGlobal(QPoint(0, 0)), port->size());
    std::vector<QModelIndex> pending;
    for (int row = model->rowCount() - 1; row >= 0; --row) pending.push_back(model->index(row, 0));
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        const QRect at = view->visualRect(index);
        if (at.isValid()) {
            QJsonObject o;
            o["kind"] = "item";
            o["id"] = ownerId;
            o["text"] = index.data(Qt::DisplayRole).toString();
            o["window"] = static_cast<qint64>(view->window()->effectiveWinId());
            o["enabled"] = true;
            o["selected"] = view->selectionModel() && view->selectionModel()->isSelected(index);
            const QRect global(port->mapToGlobal(at.topLeft()), at.size());
            PutRect(o, "", global);
            PutRect(o, "v", global & portRect);
            out.append(o);
        }
        for (int row = model->rowCount(index) - 1; row >= 0; --row) pending.push_back(model->index(row, 0, index));
    }
}

// The shown cells of a list in one of Qt's own windows (a file dialog's
// list of files), each with its text and place, under id -1.
void AddCells(QJsonArray& out, const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const QWidget* port = view->viewport();
    const QRect portRect(port->mapToGlobal(QPoint(0, 0)), port->size());
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex index = model->index(row, column, root);
            const QRect at = view->visualRect(index);
            if (!at.isValid()) continue;
            const QRect global(port->mapToGlobal(at.topLeft()), at.size());
            if ((global & portRect).isEmpty()) continue;
            QJsonObject o;
            o["kind"] = "item";
            o["id"] = -1;
            o["text"] = index.data(Qt::DisplayRole).toString();
            o["window"] = static_cast<qint64>(view->window()->effectiveWinId());
            o["enabled"] = true;
            o["selected"] = view->selectionModel() && view->selectionModel()->isSelected(index);
            PutRect(o, "", global);
            PutRect(o, "v", global & portRect);
            out.append(o);
        }
}

QByteArray MapOf(int serial) {
    QJsonArray windows;
    QJsonArray controls;
    const CWnd* focused = FocusedWindow();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        QJsonObject o;
        o["window"] = static_cast<qint64>(top->effectiveWinId());
        o["title"] = top->windowTitle();
        o["class"] = QString::fromLatin1(top->metaObject()->className());
        o["modal"] = top->isModal();
        o["popup"] = top->windowType() == Qt::Popup;
        PutRect(o, "", top->frameGeometry());
        windows.append(o);

        QList<QWidget*> all = top->findChildren<QWidget*>();
        all.prepend(top);
        for (QWidget* w : all) {
            // A window's parts once, under their own window (a dialog is
            // its owner's child too).
            if (!w->isVisible() || w->window() != top) continue;
            CWnd* wnd = WndOfWidget(w);
            QJsonObject o;
            if (wnd && wnd->Impl()) {
                o = Entry(w, KindName(wnd->Impl()->kind), wnd->Impl()->id, ShownText(w));
                if (wnd == focused) o["focus"] = true;   // the control that takes the keys
            } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || ForeignLineEdit(w)) {
                // Parts that are not windows of the layer: a message box's
                // text and buttons, the frame's status bar, a file dialog's
                // name field.
                o = Entry(w, qobject_cast<QLabel*>(w) ? "static" : qobject_cast<QLineEdit*>(w) ? "edit" : "button", 0,
                          ShownText(w));
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && top->windowType() == Qt::Popup) {
                AddItems(controls, view, 0);   // an open combo box's list
                continue;
            } else if (auto* list = qobject_cast<QAbstractItemView*>(w); list && Foreign(list)) {
                AddCells(controls, list);   // a file dialog's list of files
                continue;
            } else if (auto* area = qobject_cast<QScrollArea*>(w)) {
                // The frame's page view: how far it scrolls tells whether
                // what it shows is larger than the room it has.
                o = Entry(w, "view", 0, {});
                o["scrollw"] = area->horizontalScrollBar()->maximum();
                o["scrollh"] = area->verticalScrollBar()->maximum();
                controls.append(o);
                continue;
            } else {
                continue;
            }
            QSize need, room;
            if (TextRoom(w, &need, &room)) {
                o["needw"] = need.width();
                o["needh"] = need.height();
                o["roomw"] = room.width();
                o["roomh"] = room.height();
            }
            if (EditTextRoom(w, &need, &room)) {
                o["editneedw"] = need.width();
                o["editneedh"] = need.height();
                o["editroomw"] = room.width();
                o["editroomh"] = room.height();
                if (auto* line = qobject_cast<const QLineEdit*>(w)) o["editfirst"] = FirstShownCharacter(line);
            }
            controls.append(o);
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && wnd)
                AddItems(controls, view, wnd->Impl()->id);
        }
    }
    QJsonObject map;
    map["serial"] = serial;
    map["pid"] = static_cast<qint64>(::getpid());
    map["windows"] = windows;
    map["controls"] = controls;
    // The cursor the program set last: the wait cursor while it is busy.
    map["cursor"] = static_cast<qint64>(CursorId(GetCursor()));
    return QJsonDocument(map).toJson(QJsonDocument::Compact);
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
    // Written beside and renamed, so that a reader never sees half a map.
    const QString part = path + ".part";
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(bytes);
    file.close();
    (void)std::rename(part.toLocal8Bit().constData(), path.toLocal8Bit().constData());
}

void WriteMap(const QString& path, int serial) { WriteWhole(path, MapOf(serial)); }

// Beside the map, in a file of its own: the serial and the cursor.
void WriteCursor(const QString& path, int serial) {
    QJsonObject cursor;
    cursor["serial"] = serial;
    cursor["cursor"] = static_cast<qint64>(CursorId(GetCursor()));
    WriteWhole(path + ".cursor", QJsonDocument(cursor).toJson(QJsonDocument::Compact));
}

}  // namespace

namespace ui_detail {

void InstallWindowMapHook() {
    const char* target = std::getenv("KORVANE_WINDOW_MAP");
    if (!target || !*target || g_wakeFd >= 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_wakeFd = fds[1];
    const QString path = QString::fromLocal8Bit(target);
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [path, fd = fds[0]] {
        static int serial = 0, cursorSerial = 0;
        char drain[64];
        bool whole = false, cursor = false;
        for (ssize_t n; (n = ::read(fd, drain, sizeof drain)) > 0;)
            for (ssize_t i = 0; i < n; ++i) (drain[i] == kCursorOnly ? cursor : whole) = true;
        if (whole) WriteMap(path, ++serial);
        if (cursor) WriteCursor(path, ++cursorSerial);
    });
    struct sigaction action {};
    action.sa_handler = OnMapRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
    ::sigaction(SIGUSR2, &action, nullptr);
    // A first map, with serial 0: it tells the test that requests may come.
    WriteMap(path, 0);
}

}  // namespace ui_detail
