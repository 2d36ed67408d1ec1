// Numbered resources and cursors.
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPixmap>
#include <QResource>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// One module's numbered resources: where its bundle is mounted in the
// resource tree and the cursors made from it.  Cursor nodes are handed out
// as handles, so they are never freed: a withdrawn module's nodes retire and
// show the arrow, and a handle somebody still holds stays valid.
struct ModuleResources {
    const unsigned char* bundle = nullptr;   // null: the program's own resources
    std::string mount;                        // where the bundle is mounted: "/module/<n>"
    std::string root;                         // where its files are: ":/" or ":/module/<n>/plugin/"
    std::map<UINT, std::unique_ptr<GdiCursor>> cursors;
};

struct Registry {
    std::mutex mutex;
    std::map<UINT, std::string> bitmaps;   // the program's registered files
    std::map<UINT, std::string> icons;
    std::map<HINSTANCE, ModuleResources> modules;
    std::vector<std::unique_ptr<GdiCursor>> retired;
    unsigned mounted = 0;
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

// The resources of `module` (the program's for null), or null for a module
// that registered none.  Registry lock held.
ModuleResources* ResourcesOf(Registry& registry, HINSTANCE module) {
    auto it = registry.modules.find(module);
    if (it != registry.modules.end()) return &it->second;
    if (module != nullptr) return nullptr;
    ModuleResources& program = registry.modules[nullptr];
    program.root = ":/";
    return &program;
}

GdiCursor& CursorNode(ModuleResources& resources, UINT id) {
    std::unique_ptr<GdiCursor>& node = resources.cursors[id];
    if (!node) {
        node = std::make_unique<GdiCursor>();
        node->id = id;
        node->shape = Qt::BitmapCursor;
        node->path = resources.root + "cursors/" + std::to_string(id) + ".png";
    }
    return *node;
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

HINSTANCE ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

bool RegisterModuleResources(HINSTANCE module, const unsigned char* bundle) {
    if (module == nullptr || bundle == nullptr) return false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.modules.count(module) != 0) return false;
    // A fresh mount point for every registration: a module loaded later at
    // the same address never meets pixmaps cached under an earlier one's paths.
    const QString mount = QStringLiteral("/module/%1").arg(++registry.mounted);
    if (!QResource::registerResource(bundle, mount)) return false;
    ModuleResources& resources = registry.modules[module];
    resources.bundle = bundle;
    resources.mount = mount.toStdString();
    // A mounted bundle still answers paths outside its mount point as if
    // mounted at the top, so its files sit under a folder of their own
    // (korvane_module_resources puts them there): the program's
    // ":/bitmaps/n.png" never finds a plug-in's image.
    resources.root = ":" + resources.mount + "/plugin/";
    return true;
}

void UnregisterModuleResources(HINSTANCE module) {
    if (module == nullptr) return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.modules.find(module);
    if (it == registry.modules.end()) return;
    ModuleResources& resources = it->second;
    QResource::unregisterResource(resources.bundle, QString::fromStdString(resources.mount));
    for (auto& [id, node] : resources.cursors) {
        node->shape = Qt::ArrowCursor;
        node->path.clear();
        registry.retired.push_back(std::move(node));
    }
    registry.modules.erase(it);
}

void RegisterCursorHotSpot(HINSTANCE module, UINT id, int hotX, int hotY) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    ModuleResources* resources = ResourcesOf(registry, module);
    if (resources == nullptr) return;
    GdiCursor& c = CursorNode(*resources, id);
    c.hotX = hotX;
    c.hotY = hotY;
}

void RegisterBitmapResource(UINT id, const char* path) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().bitmaps[id] = path ? path : "";
}

void RegisterCursorResource(UINT id, const char* path, int hotX, int hotY) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    GdiCursor& c = CursorNode(*ResourcesOf(registry, nullptr), id);
    c.path = path ? path : "";
    c.hotX = hotX;
    c.hotY = hotY;
}

void RegisterIconResource(UINT id, const char* path) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().icons[id] = path ? path : "";
}

std::string FindBitmapResource(UINT id) { return FindBitmapResource(nullptr, id); }

std::string FindBitmapResource(HINSTANCE module, UINT id) {
    std::string root;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        if (module == nullptr) {
            auto it = registry.bitmaps.find(id);
            if (it != registry.bitmaps.end()) return it->second;
        }
        const ModuleResources* resources = ResourcesOf(registry, module);
        if (resources == nullptr) return {};
        root = resources->root;
    }
    const std::string n = std::to_string(id);
    return FirstExisting({root + "bitmaps/" + n + ".png", root + "bitmaps/" + n + ".bmp"});
}

HCURSOR LoadStandardCursor(UINT id) {
    for (const GdiCursor& c : kStandard)
        if (c.id == id) return &c;
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE module, UINT id) {
    if (!module) {
        if (HCURSOR standard = LoadStandardCursor(id)) return standard;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    ModuleResources* resources = ResourcesOf(registry, module);
    if (resources == nullptr) return nullptr;
    auto it = resources->cursors.find(id);
    if (it != resources->cursors.end()) return it->second.get();
    const std::string path = resources->root + "cursors/" + std::to_string(id) + ".png";
    if (!QFile::exists(QString::fromStdString(path))) return nullptr;
    return &CursorNode(*resources, id);
}

HICON LoadIcon(HINSTANCE module, UINT id) { return LoadCursor(module, id); }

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
