// The built program folder as it ships.  A menu file that names a page the
// folder lacks connects every instrument it serves to an error box and an
// empty tree; a link file that names a missing library likewise.  So every
// page and library named by every shipped menu and link file must be there
// and load with its entry points, whatever menus and pages are added later.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver_choice.h"
#include "driver/driver_files.h"
#include "driver/menu_file_reader.h"
#include "platform/core.h"
#include "platform/implementation_settings.h"

namespace {

namespace fs = std::filesystem;
const std::string kFolder = std::string(KORVANE_PROGRAM_DIR) + "/";

// Loads the module and finds every entry point it must export; "" when all
// is well, else what is wrong.
std::string CheckModule(const std::string& path, const std::vector<const char*>& exports) {
    const korvane::DiskDriverFiles files;
    if (!files.ModuleExists(path)) return "missing: " + ResolveModulePath(path);
    HMODULE module = LoadLibrary(path.c_str());
    if (module == nullptr) return "does not load: " + ResolveModulePath(path);
    std::string fault;
    for (const char* name : exports)
        if (GetProcAddress(module, name) == nullptr) fault += std::string(fault.empty() ? "" : ", ") + "no " + name;
    FreeLibrary(module);
    return fault.empty() ? "" : ResolveModulePath(path) + ": " + fault;
}

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) found.push_back(entry.path());
    return found;
}

// The sections of an INI file.
std::vector<std::string> Sections(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto open = line.find_first_not_of(" \t");
        const auto close = line.find(']');
        if (open != std::string::npos && line[open] == '[' && close != std::string::npos && close > open)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

TEST(ShippedFolder, EveryPageOfEveryMenuFileIsThereAndLoads) {
    const std::vector<fs::path> menus = FilesIn(kFolder + "DeviceConfig", ".men");
    ASSERT_FALSE(menus.empty()) << "no menu file in " << kFolder << "DeviceConfig";
    const korvane::DiskDriverFiles files;
    for (const fs::path& menu : menus) {
        SCOPED_TRACE(menu.filename().string());
        korvane::MenuTable table;
        const korvane::MenuFileStatus status = korvane::ReadMenuFile(
            menu.string(), files, [](std::string_view key) { return std::string(key); },
            korvane::GetImplementationSettings().menuScrambleTable, table);
        ASSERT_EQ(status, korvane::MenuFileStatus::Ok);
        for (int g = 0; g < table.groupCount; ++g) {
            const korvane::MenuGroup& group = table.groups[static_cast<std::size_t>(g)];
            for (int i = 0; i < group.itemCount; ++i) {
                const std::string library = group.items[static_cast<std::size_t>(i)].library;
                EXPECT_EQ(CheckModule(kFolder + "Driver/" + library, {"DLLFuncControl", "SetExeFuncPointer"}), "")
                    << library;
            }
        }
    }
}

TEST(ShippedFolder, EveryLibraryOfEveryLinkFileIsThereAndLoads) {
    const std::string link = korvane::DeviceLinkPath(kFolder);
    if (!fs::exists(link)) GTEST_SKIP() << "no link file shipped";
    const korvane::DiskDriverFiles files;
    for (const std::string& key : Sections(link)) {
        SCOPED_TRACE(key);
        const std::string library = korvane::LinkedMenuLibrary(files, kFolder, key);
        ASSERT_FALSE(library.empty()) << "the section names no usable library";
        EXPECT_EQ(CheckModule(korvane::MenuLibraryPath(kFolder, library),
                              {"GetListButtonNumber", "GetBtnName", "GetSubBtnState", "GetSubBtnName",
                               "GetMainDlgPoint", "GetHartHandle", "SetBtnDown"}),
                  "");
    }
}

}  // namespace
