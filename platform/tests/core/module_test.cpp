// Loadable modules: Windows-style names resolve to the shared object of the
// same base name beside the program, modules load RTLD_NOW | RTLD_LOCAL, and
// the program folder is the same from the program and from a plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Asks the kernel through /proc/self/exe, so the tests have an expected value that does not depend
// on GetProgramFolder. parent_path() yields no trailing slash, so one is added: a program at
// /a/b/tests gives "/a/b/".
std::string ExecutableFolder() {
    return fs::canonical("/proc/self/exe").parent_path().string() + "/";
}

// Restores the real program folder at the end of a test.
struct ProgramFolderOverride {
    explicit ProgramFolderOverride(const std::string& folder) { SetProgramFolderForTesting(folder); }
    // Runs also when a failed ASSERT returns early from a test, so the override cannot leak into
    // later tests of the same process.
    ~ProgramFolderOverride() { SetProgramFolderForTesting(""); }
};

TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingSlash) {
    const std::string folder = GetProgramFolder();
    EXPECT_EQ(folder, ExecutableFolder());
    // Stops the test here if the folder is empty, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

TEST(ProgramFolder, OverrideGainsATrailingSlashAndCanBeUndone) {
    {
        // The inner block ends this object's life, so the check after it already sees the restored
        // folder.
        ProgramFolderOverride override("/opt/korvane");
        EXPECT_EQ(GetProgramFolder(), "/opt/korvane/");
    }
    EXPECT_EQ(GetProgramFolder(), ExecutableFolder());
}

struct PathCase {
    std::string in, out;
};
// GoogleTest finds this by argument-dependent lookup and shows the input name, instead of raw
// bytes, as the parameter of a failing case.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }

class NativePaths : public testing::TestWithParam<PathCase> {};
// Each backslash turns into one slash and doubled ones are not merged: "\\x\" becomes "//x/".
// Slashes and the bytes of Chinese names pass through unchanged.
TEST_P(NativePaths, TurnBackslashesIntoSlashes) { EXPECT_EQ(NativePath(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(Modules, NativePaths,
                         testing::Values(PathCase{"", ""}, PathCase{"/a/b", "/a/b"},
                                         PathCase{"Driver\\00000000\\device.link", "Driver/00000000/device.link"},
                                         PathCase{"\\\\x\\", "//x/"}, PathCase{"配置\\文件.ini", "配置/文件.ini"}));

// Names resolved against a scratch program folder that holds Driver/Page.so.
class ModulePaths : public testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.Path().empty());
        fs::create_directories(scratch_ / "Driver");
        // Plain text is enough, since the cases using this fixture only resolve names and never
        // load the file.
        WriteBytes(scratch_ / "Driver/Page.so", "not really a library");
    }
    ScratchFolder scratch_;
};

// A relative name gains the program folder only if the file is there: Page.so exists in the
// scratch folder and comes back absolute, while Other.so does not and stays relative, with its
// slash and suffix still converted.
TEST_P(ModulePaths, Resolve) {
    ProgramFolderOverride override(scratch_.Path());
    std::string expected = GetParam().out;
    // The scratch path is known only at run time, so the cases write "@/" for it. Both characters
    // are dropped, so the join relies on Path() ending in a slash: "@/Driver/Page.so" under
    // "/tmp/x/" becomes "/tmp/x/Driver/Page.so".
    if (expected.rfind("@/", 0) == 0) expected = scratch_.Path() + expected.substr(2);
    EXPECT_EQ(ResolveModulePath(GetParam().in), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModulePaths,
    testing::Values(PathCase{"Driver\\Page.dll", "@/Driver/Page.so"},      // beside the program
                    PathCase{"Driver/Page.DLL", "@/Driver/Page.so"},       // suffix in any case
                    PathCase{"Driver\\Other.dll", "Driver/Other.so"},      // not there: loader's search
                    PathCase{"/abs/dir/Page.dll", "/abs/dir/Page.so"},     // absolute stays absolute
                    PathCase{"/abs/Page.dll.bak", "/abs/Page.dll.bak"},    // only a final ".dll" changes
                    PathCase{"/abs/Page.dllx", "/abs/Page.dllx"},
                    PathCase{"libm.so.6", "libm.so.6"}));

using Folder = int (*)(char*, int);
using Name = const char* (*)();

TEST(Modules, LoadsAPlugInByItsWindowsStyleRelativeName) {
    // No override is active, so the plug-in has to lie in the Driver folder beside the test
    // program.
    HMODULE module = LoadLibrary("Driver\\core_test_plugin_first.dll");
    ASSERT_NE(module, nullptr) << GetLastModuleError();
    // The cast is unchecked: Name must match the signature of the function the plug-in exports.
    auto name = reinterpret_cast<Name>(GetProcAddress(module, "CoreTestPluginName"));
    ASSERT_NE(name, nullptr) << GetLastModuleError();
    EXPECT_STREQ(name(), "first");
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(Modules, ProgramFolderSeenFromAPlugInIsTheProgramsOwn) {
    HMODULE module = LoadLibrary((ExecutableFolder() + "Driver/core_test_plugin_first.dll").c_str());
    ASSERT_NE(module, nullptr) << GetLastModuleError();
    auto folder = reinterpret_cast<Folder>(GetProcAddress(module, "CoreTestPluginFolder"));
    ASSERT_NE(folder, nullptr);
    char buffer[4096] = {};
    // A positive result is required before the buffer is compared.
    ASSERT_GT(folder(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), ExecutableFolder());
    EXPECT_EQ(std::string(buffer), GetProgramFolder());
    FreeLibrary(module);
}

TEST(Modules, PlugInsExportingTheSameNamesStayApart) {
    // Both plug-ins stay loaded together, as a clash between their equal export names could only
    // show then.
    HMODULE first = LoadLibrary("Driver/core_test_plugin_first.dll");
    HMODULE second = LoadLibrary("Driver/core_test_plugin_second.dll");
    ASSERT_NE(first, nullptr) << GetLastModuleError();
    ASSERT_NE(second, nullptr) << GetLastModuleError();
    auto firstName = reinterpret_cast<Name>(GetProcAddress(first, "CoreTestPluginName"));
    auto secondName = reinterpret_cast<Name>(GetProcAddress(second, "CoreTestPluginName"));
    ASSERT_NE(firstName, nullptr);
    ASSERT_NE(secondName, nullptr);
    EXPECT_STREQ(firstName(), "first");
    EXPECT_STREQ(secondName(), "second");
    // Loaded locally: the plug-ins' names are not visible to global lookup.
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "CoreTestPluginName"), nullptr);
    // Freed only after the last call, since the function pointers may dangle once their module is
    // unloaded.
    FreeLibrary(second);
    FreeLibrary(first);
}

TEST(Modules, AnUnresolvedFunctionFailsTheLoadAtOnce) {
    // Immediate binding makes the missing function fail the load itself; with lazy binding it
    // would surface only at the first call.
    EXPECT_EQ(LoadLibrary("Driver\\core_test_plugin_unresolved.dll"), nullptr);
    EXPECT_NE(GetLastModuleError().find("CoreTestFunctionThatDoesNotExist"), std::string::npos)
        << GetLastModuleError();
}

TEST(Modules, FailuresAreReportedWithAReason) {
    EXPECT_EQ(LoadLibrary("Driver\\NoSuchPage.dll"), nullptr);
    // The reason names the translated file, "NoSuchPage.so", not the ".dll" the caller asked for.
    EXPECT_NE(GetLastModuleError().find("NoSuchPage.so"), std::string::npos) << GetLastModuleError();
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_FALSE(GetLastModuleError().empty());

    HMODULE module = LoadLibrary("Driver/core_test_plugin_first.dll");
    ASSERT_NE(module, nullptr);
    // A failed lookup leaves the module loaded, so it still has to be freed below.
    EXPECT_EQ(GetProcAddress(module, "DLLFuncControl"), nullptr);
    EXPECT_NE(GetLastModuleError().find("DLLFuncControl"), std::string::npos) << GetLastModuleError();
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "CoreTestPluginName"), nullptr);
    FreeLibrary(module);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST(Modules, LoadingTwiceNeedsFreeingTwice) {
    HMODULE a = LoadLibrary("Driver/core_test_plugin_first.dll");
    HMODULE b = LoadLibrary("Driver/core_test_plugin_first.dll");
    ASSERT_NE(a, nullptr);
    // Both loads give the same handle, and the loader counts them: two after the loads, one after
    // the first free, none after the second.
    EXPECT_EQ(a, b);
    EXPECT_EQ(FreeLibrary(a), TRUE);
    // Still loaded: its export can be called.
    auto name = reinterpret_cast<Name>(GetProcAddress(b, "CoreTestPluginName"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), "first");
    EXPECT_EQ(FreeLibrary(b), TRUE);
}

}  // namespace
