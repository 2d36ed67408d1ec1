// Numbered resources and cursors.
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPixmap>

#include <map>
#include <mutex>
#include <string>

#include "platform/ui/resources.h"
#include "ui_thread.h"
#include "wnd_impl.h"

struct GdiCursor {
    UINT id = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    std::string path;   // a numbered cursor's image
    int hotX = -1, hotY = -1;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::map<UINT, std::string> bitmaps;
    std::map<UINT, std::string> icons;
    std::map<UINT, GdiCursor> cursors;   // numbered cursors; node addresses stay put
};
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

const GdiCursor kStandard[] = {
    {IDC_ARROW, Qt::ArrowCursor, {}, -1, -1},   {IDC_IBEAM, Qt::IBeamCursor, {}, -1, -1},
    {IDC_WAIT, Qt::WaitCursor, {}, -1, -1},     {IDC_CROSS, Qt::CrossCursor, {}, -1, -1},
    {IDC_HAND, Qt::PointingHandCursor, {}, -1, -1}, {IDC_APPSTARTING, Qt::BusyCursor, {}, -1, -1},
};

std::string FirstExisting(std::initializer_list<std::string> candidates) {
    for (const std::string& c : candidates)
        if (QFile::exists(QString::fromStdString(c))) return c;
    return {};
}

// Cursor requests (UI thread).
HCURSOR g_current = nullptr;
bool g_querying = false;
bool g_requested = false;
HCURSOR g_requestedCursor = nullptr;

}  // namespace

namespace ui_detail {
QCursor QtCursorOf(HCURSOR cursor);
}

void RegisterBitmapResource(UINT id, const char* path) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().bitmaps[id] = path ? path : "";
}

void RegisterCursorResource(UINT id, const char* path, int hotX, int hotY) {
    std::lock_guard lock(TheRegistry().mutex);
    GdiCursor& c = TheRegistry().cursors[id];
    c.id = id;
    c.shape = Qt::BitmapCursor;
    c.path = path ? path : "";
    c.hotX = hotX;
    c.hotY = hotY;
}

void RegisterIconResource(UINT id, const char* path) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().icons[id] = path ? path : "";
}

std::string FindBitmapResource(UINT id) {
    {
        std::lock_guard lock(TheRegistry().mutex);
        auto it = TheRegistry().bitmaps.find(id);
        if (it != TheRegistry().bitmaps.end()) return it->second;
    }
    const std::string n = std::to_string(id);
    return FirstExisting({":/bitmaps/" + n + ".png", ":/bitmaps/" + n + ".bmp"});
}

HCURSOR LoadStandardCursor(UINT id) {
    for (const GdiCursor& c : kStandard)
        if (c.id == id) return &c;
    return nullptr;
}

HCURSOR LoadCursor(const void* module, UINT id) {
    if (!module) {
        if (HCURSOR standard = LoadStandardCursor(id)) return standard;
    }
    std::lock_guard lock(TheRegistry().mutex);
    auto it = TheRegistry().cursors.find(id);
    if (it != TheRegistry().cursors.end()) return &it->second;
    const std::string path = ":/cursors/" + std::to_string(id) + ".png";
    if (!QFile::exists(QString::fromStdString(path))) return nullptr;
    GdiCursor& c = TheRegistry().cursors[id];
    c.id = id;
    c.shape = Qt::BitmapCursor;
    c.path = path;
    return &c;
}

HICON LoadIcon(const void* module, UINT id) { return LoadCursor(module, id); }

UINT CursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }

HCURSOR GetCursor() {
    return ui_detail::OnUi([] { return g_current; });
}

HCURSOR SetCursor(HCURSOR cursor) {
    return ui_detail::OnUi([cursor] {
        HCURSOR previous = g_current;
        g_current = cursor;
        if (g_querying) {
            g_requested = true;
            g_requestedCursor = cursor;
        } else if (QWidget* under = QApplication::widgetAt(QCursor::pos())) {
            under->setCursor(ui_detail::QtCursorOf(cursor));
        }
        return previous;
    });
}

namespace ui_detail {

QCursor QtCursorOf(HCURSOR cursor) {
    if (!cursor) return QCursor(Qt::BlankCursor);
    if (cursor->shape != Qt::BitmapCursor) return QCursor(cursor->shape);
    QPixmap pixmap(QString::fromStdString(cursor->path));
    if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, cursor->hotX, cursor->hotY);
}

void BeginCursorQuery() {
    g_querying = true;
    g_requested = false;
    g_requestedCursor = nullptr;
}

HCURSOR EndCursorQuery(bool* requested) {
    g_querying = false;
    *requested = g_requested;
    return g_requestedCursor;
}

}  // namespace ui_detail
