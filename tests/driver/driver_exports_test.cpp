// Every module in the built program's Driver/ exports its entry points and
// nothing else: no standard-library instance, type information or unique
// symbol that would let modules bind to each other's copies or keep the
// loader from ever unloading one; and each really unloads.  New plug-ins are
// covered as they appear.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kPageExports{"DLLFuncControl", "SetExeFuncPointer"};
const std::set<std::string> kMenuLibraryExports{"GetHartHandle", "GetMainDlgPoint", "GetLanguage",
                                                "GetListButtonNumber", "GetBtnName", "GetSubBtnState",
                                                "GetSubBtnName", "SetBtnDown", "TerminalDll",
                                                "DLLFuncControl", "SetExeFuncPointer"};

struct Exports {
    std::string error;
    std::set<std::string> names;   // defined global symbols
    std::set<std::string> unique;  // of them, GNU unique ones
    bool nodelete = false;         // the module asks never to be unloaded
};

// Reads a record at `offset`; false when the file ends before it.
template <class T>
bool ReadAt(std::ifstream& file, std::uint64_t offset, T& out) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&out), sizeof(T)));
}

std::string ReadName(std::ifstream& file, std::uint64_t offset) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    std::string name;
    std::getline(file, name, '\0');
    return name;
}

// The dynamic symbol table and flags of a 64-bit ELF shared object, read
// from its section headers (only those, not the whole file).
Exports ReadExports(const fs::path& path) {
    Exports result;
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        result.error = "not a 64-bit ELF file";
        return result;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!ReadAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) {
            result.error = "section headers cut short";
            return result;
        }
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type == SHT_DYNAMIC) {
            Elf64_Dyn entry{};
            for (std::uint64_t at = section.sh_offset; at + sizeof entry <= section.sh_offset + section.sh_size;
                 at += sizeof entry) {
                if (!ReadAt(file, at, entry)) break;
                if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NODELETE) != 0) result.nodelete = true;
            }
        }
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        Elf64_Sym symbol{};
        // Entry 0 is the null symbol.
        for (std::uint64_t at = section.sh_offset + sizeof symbol;
             at + sizeof symbol <= section.sh_offset + section.sh_size; at += sizeof symbol) {
            if (!ReadAt(file, at, symbol)) break;
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL || symbol.st_name >= strings.sh_size) continue;
            const std::string name = ReadName(file, strings.sh_offset + symbol.st_name);
            result.names.insert(name);
            if (binding == STB_GNU_UNIQUE) result.unique.insert(name);
        }
    }
    return result;
}

std::vector<fs::path> DriverModules() {
    std::vector<fs::path> modules;
    for (const auto& entry : fs::recursive_directory_iterator(KORVANE_DRIVER_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".so") modules.push_back(entry.path());
    std::sort(modules.begin(), modules.end());
    return modules;
}

std::string Listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += "\n  " + n;
    return text;
}

TEST(DriverModules, ExportOnlyTheirEntryPoints) {
    const std::vector<fs::path> modules = DriverModules();
    ASSERT_FALSE(modules.empty()) << "no module in " << KORVANE_DRIVER_DIR;
    for (const fs::path& module : modules) {
        SCOPED_TRACE(module.filename().string());
        const Exports exports = ReadExports(module);
        ASSERT_EQ(exports.error, "");
        // A device menu library, or else a page plug-in.
        const bool menuLibrary = exports.names.count("GetBtnName") != 0;
        const std::set<std::string>& allowed = menuLibrary ? kMenuLibraryExports : kPageExports;
        std::set<std::string> extra;
        std::set_difference(exports.names.begin(), exports.names.end(), allowed.begin(), allowed.end(),
                            std::inserter(extra, extra.end()));
        EXPECT_TRUE(extra.empty()) << "exported beside its entry points:" << Listed(extra);
        EXPECT_TRUE(exports.unique.empty()) << "unique symbols:" << Listed(exports.unique);
        EXPECT_FALSE(exports.nodelete) << "marked never to be unloaded";
    }
}

// Loaded and freed again in a process where nothing else holds a copy of
// what a module carries, each module really goes.
TEST(DriverModules, AreGoneOnceFreed) {
    for (const fs::path& module : DriverModules()) {
        SCOPED_TRACE(module.filename().string());
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        ASSERT_EQ(::dlclose(handle), 0);
        void* still = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "still loaded after it was freed";
        if (still != nullptr) ::dlclose(still);
    }
}

}  // namespace
