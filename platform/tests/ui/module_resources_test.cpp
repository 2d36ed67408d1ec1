// Each plug-in's numbered images are its own: two loaded plug-ins both have
// a bitmap 9001 and a cursor 12001 with other pictures, and one that is freed
// takes its images with it while the other keeps its own.
#include <dlfcn.h>

#include <QFile>

#include "platform/core.h"
#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "ui_test_support.h"

namespace {

using ModuleFn = const void* (*)();

struct LoadedModule {
    std::string path;
    HMODULE handle = nullptr;
    const void* module = nullptr;
    explicit LoadedModule(std::string p) : path(std::move(p)) {
        handle = LoadLibrary(path.c_str());
        if (handle == nullptr) return;
        auto fn = reinterpret_cast<ModuleFn>(GetProcAddress(handle, "ResourceModule"));
        if (fn != nullptr) module = fn();
    }
    bool Resident() const {
        void* probe = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (probe != nullptr) ::dlclose(probe);
        return probe != nullptr;
    }
};

CSize BitmapSize(const void* module, UINT id) {
    CBitmap bitmap;
    return bitmap.LoadBitmap(module, id) ? bitmap.GetSize() : CSize(0, 0);
}

class ModuleResourcesTest : public UiTest {};

TEST_F(ModuleResourcesTest, EachPluginHasItsOwnNumbersAndTakesThemWhenItGoes) {
    LoadedModule banner(RESOURCE_MODULE_BANNER), ibeam(RESOURCE_MODULE_IBEAM);
    ASSERT_NE(banner.module, nullptr) << GetLastModuleError();
    ASSERT_NE(ibeam.module, nullptr) << GetLastModuleError();
    ASSERT_NE(banner.module, ibeam.module);

    EXPECT_EQ(BitmapSize(banner.module, 9001), CSize(6, 4));
    EXPECT_EQ(BitmapSize(ibeam.module, 9001), CSize(16, 16));
    EXPECT_EQ(BitmapSize(nullptr, 9001), CSize(0, 0)) << "the program has no 9001";
    RegisterCursorHotSpot(ibeam.module, 12001, 7, 8);
    HCURSOR bannerCursor = LoadCursor(banner.module, 12001);
    HCURSOR ibeamCursor = LoadCursor(ibeam.module, 12001);
    ASSERT_NE(bannerCursor, nullptr);
    ASSERT_NE(ibeamCursor, nullptr);
    EXPECT_NE(bannerCursor, ibeamCursor);
    EXPECT_EQ(CursorId(ibeamCursor), 12001u);
    const std::string bannerPath = FindBitmapResource(banner.module, 9001);
    ASSERT_FALSE(bannerPath.empty());

    ASSERT_TRUE(FreeLibrary(banner.handle));
    EXPECT_FALSE(banner.Resident()) << "a plug-in with resources still unloads";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bannerPath))) << "its bundle is withdrawn";
    EXPECT_EQ(FindBitmapResource(banner.module, 9001), "");
    EXPECT_EQ(LoadCursor(banner.module, 12001), nullptr);
    // A handle taken before the unload stays a valid cursor: the arrow.
    EXPECT_EQ(CursorId(bannerCursor), 12001u);
    // The other plug-in keeps its own.
    EXPECT_EQ(BitmapSize(ibeam.module, 9001), CSize(16, 16));
    EXPECT_EQ(LoadCursor(ibeam.module, 12001), ibeamCursor);

    // Loaded again, it has its images again.
    LoadedModule again(RESOURCE_MODULE_BANNER);
    ASSERT_NE(again.module, nullptr);
    EXPECT_EQ(BitmapSize(again.module, 9001), CSize(6, 4));
    EXPECT_TRUE(FreeLibrary(again.handle));
    EXPECT_TRUE(FreeLibrary(ibeam.handle));
    EXPECT_FALSE(ibeam.Resident());
}

}  // namespace
