// The built program folder as it ships.  A menu file that names a page the
// folder lacks connects every instrument it serves to an error box and an
// empty tree; a link file that names a missing library likewise.  So every
// page and library named by every shipped menu and link file must be there
// and load with its entry points, whatever menus and pages are added later.
//
// And the folder holds all it runs: the program and every plug-in find the
// platform libraries inside it, through run paths relative to themselves.
// A folder that reached into the build tree would run other code than was
// tested once copied, and nothing at all once the tree is gone.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

// --- a folder that holds all it runs ----------------------------------------

// What a binary's dynamic section names: the libraries it needs and the
// folders its run paths list (RPATH and RUNPATH alike), as written.
struct DynamicSection {
    std::vector<std::string> needed;
    std::vector<std::string> runPaths;
};

bool IsElf(const fs::path& file) {
    char magic[SELFMAG] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(magic, SELFMAG) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

// Reads the 64-bit ELF file's dynamic section; false (with `fault`) when the
// file cannot be read as one.
bool ReadDynamicSection(const fs::path& file, DynamicSection& out, std::string& fault) {
    std::string bytes(fs::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto fits = [&](std::uint64_t offset, std::uint64_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    const auto fail = [&](const char* what) {
        fault = what;
        return false;
    };
    Elf64_Ehdr header{};
    if (!fits(0, sizeof header)) return fail("too short for an ELF header");
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        !fits(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
        return fail("not a 64-bit ELF file with its section table");
    const auto section = [&](std::size_t i) {
        Elf64_Shdr s{};
        std::memcpy(&s, bytes.data() + header.e_shoff + i * sizeof s, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        if (dynamic.sh_link >= header.e_shnum || !fits(dynamic.sh_offset, dynamic.sh_size))
            return fail("a dynamic section outside the file");
        const Elf64_Shdr strings = section(dynamic.sh_link);
        if (!fits(strings.sh_offset, strings.sh_size)) return fail("a string table outside the file");
        const auto text = [&](std::uint64_t at) {
            if (at >= strings.sh_size) return std::string();
            const char* begin = bytes.data() + strings.sh_offset + at;
            return std::string(begin, strnlen(begin, strings.sh_size - at));
        };
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            std::memcpy(&entry, bytes.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED) out.needed.push_back(text(entry.d_un.d_val));
            if (entry.d_tag == DT_RPATH || entry.d_tag == DT_RUNPATH) {
                std::stringstream list(text(entry.d_un.d_val));
                for (std::string item; std::getline(list, item, ':');) out.runPaths.push_back(item);
            }
        }
    }
    return true;
}

// The dynamic loader a program names (its PT_INTERP); "" when it names none.
std::string Interpreter(const fs::path& program) {
    std::string bytes(fs::file_size(program), '\0');
    std::ifstream(program, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header) return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        const std::uint64_t at = header.e_phoff + i * sizeof(Elf64_Phdr);
        Elf64_Phdr segment{};
        if (at > bytes.size() || bytes.size() - at < sizeof segment) return {};
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        if (segment.p_type != PT_INTERP) continue;
        if (segment.p_offset > bytes.size() || bytes.size() - segment.p_offset < segment.p_filesz) return {};
        const char* begin = bytes.data() + segment.p_offset;
        return std::string(begin, strnlen(begin, segment.p_filesz));
    }
    return {};
}

// Whether `path` (absolute, normalised) lies in `folder` or below it.
bool Inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// What follows $ORIGIN in a run path; nothing when it does not start there.
std::optional<std::string> AfterOrigin(const std::string& runPath) {
    for (const std::string_view origin : {"$ORIGIN", "${ORIGIN}"})
        if (runPath.starts_with(origin)) return runPath.substr(origin.size());
    return std::nullopt;
}

std::vector<fs::path> ElfFilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && IsElf(entry.path())) found.push_back(entry.path());
    return found;
}

// Every binary of `folder`: each run path starts at the binary's own place
// ($ORIGIN) and stays inside the folder, and each of the folder's own
// libraries the binary needs is found through them.  "" when all is well.
std::string RunPathFaults(const fs::path& folder) {
    std::string faults;
    const auto fault = [&](const fs::path& file, const std::string& what) {
        faults += file.lexically_relative(folder).string() + ": " + what + "\n";
    };
    for (const fs::path& file : ElfFilesIn(folder)) {
        DynamicSection dynamic;
        std::string unreadable;
        if (!ReadDynamicSection(file, dynamic, unreadable)) {
            fault(file, unreadable);
            continue;
        }
        std::vector<fs::path> searched;
        for (const std::string& runPath : dynamic.runPaths) {
            const std::optional<std::string> rest = AfterOrigin(runPath);
            if (!rest) {
                fault(file, "run path " + runPath + " is not relative to the binary");
                continue;
            }
            const fs::path resolved = fs::path(file.parent_path().string() + *rest).lexically_normal();
            if (!Inside(resolved, folder)) fault(file, "run path " + runPath + " leads out of the folder");
            else searched.push_back(resolved);
        }
        for (const std::string& library : dynamic.needed) {
            if (!fs::exists(folder / "lib" / library)) continue;
            bool found = false;
            for (const fs::path& dir : searched) found = found || fs::exists(dir / library);
            if (!found) fault(file, "finds no " + library + " through its run paths");
        }
    }
    return faults;
}

// Runs `argv` from "/" with the environment `env`, standard output and error
// into `output`; the exit code (128 + signal when killed).
int RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const fs::path& output) {
    std::vector<std::string> envText;
    for (const auto& entry : env) envText.push_back(entry.first + "=" + entry.second);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// This process's environment without the loader's search path: a program
// started from the shipped folder must find its libraries by itself.
std::map<std::string, std::string> EnvironmentWithoutLibraryPath() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env.erase("LD_LIBRARY_PATH");
    env.erase("LD_PRELOAD");
    return env;
}

// A folder of the test's own, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/korvane-shipped-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// What the folder's binaries and a run of its program load: every korvane
// library comes from the folder and nothing from the build tree, as the
// loader resolves each binary (its list mode, as ldd runs it: the plug-ins
// load only once an instrument connects) and as the program really starts
// (the loader's own account of each object it initialises).  "" when all
// is well.
std::string LoadFaults(const fs::path& folder, const fs::path& scratch) {
    std::string faults;
    const fs::path buildTree = fs::path(KORVANE_BUILD_DIR).lexically_normal();
    const auto judge = [&](const std::string& who, const std::string& name, const std::string& path) {
        if (path.empty() || path == "not found") {
            if (name.starts_with("libkorvane")) faults += who + ": " + name + " not found\n";
            return;
        }
        const fs::path loaded = fs::weakly_canonical(path);
        if (Inside(loaded, buildTree)) faults += who + ": " + name + " from the build tree: " + path + "\n";
        else if (name.starts_with("libkorvane") && !Inside(loaded, fs::weakly_canonical(folder)))
            faults += who + ": " + name + " from outside the folder: " + path + "\n";
    };
    const std::map<std::string, std::string> env = EnvironmentWithoutLibraryPath();

    const std::string loader = Interpreter(folder / "Korvane");
    if (loader.empty()) return "the program names no loader\n";
    const fs::path listing = scratch / "list.txt";
    for (const fs::path& file : ElfFilesIn(folder)) {
        const std::string who = file.lexically_relative(folder).string();
        if (RunProcess({loader, "--list", file.string()}, env, listing) != 0) {
            faults += who + ": the loader cannot list it:\n" + ReadText(listing);
            continue;
        }
        std::stringstream lines(ReadText(listing));
        for (std::string line; std::getline(lines, line);) {
            const auto arrow = line.find(" => ");
            if (arrow == std::string::npos) continue;
            const std::string name = line.substr(1, arrow - 1);
            std::string path = line.substr(arrow + 4);
            path = path.substr(0, path.find(" ("));
            judge(who, name, path);
        }
    }

    std::map<std::string, std::string> runEnv = env;
    runEnv["QT_QPA_PLATFORM"] = "offscreen";
    runEnv["XDG_RUNTIME_DIR"] = scratch.string();
    runEnv["KORVANE_MESSAGE_LOG"] = (scratch / "messages.log").string();
    runEnv["LD_DEBUG"] = "files";
    runEnv["LD_DEBUG_OUTPUT"] = (scratch / "loader").string();
    const fs::path output = scratch / "program.txt";
    const int code = RunProcess({(folder / "Korvane").string(), "--exit-when-shown"}, runEnv, output);
    if (code != 0) faults += "the program ended with " + std::to_string(code) + ":\n" + ReadText(output);
    if (const std::string messages = ReadText(scratch / "messages.log"); !messages.empty())
        faults += "the program showed messages:\n" + messages;
    std::set<std::string> korvaneLibraries;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        if (!entry.path().filename().string().starts_with("loader.")) continue;
        std::stringstream account(ReadText(entry.path()));
        constexpr std::string_view kInit = "calling init: ";
        for (std::string line; std::getline(account, line);) {
            const auto at = line.find(kInit);
            if (at == std::string::npos) continue;
            const std::string path = line.substr(at + kInit.size());
            const std::string name = fs::path(path).filename().string();
            judge("Korvane (running)", name, path);
            if (name.starts_with("libkorvane")) korvaneLibraries.insert(name);
            // Printing and the picture-format plug-ins load with the pages
            // that print or show such pictures, not while the program starts.
            if (path.find("/imageformats/") != std::string::npos || name.starts_with("libQt6PrintSupport"))
                faults += "the program loaded " + name + " at start\n";
        }
    }
    if (korvaneLibraries != std::set<std::string>{"libkorvane_platform.so", "libkorvane_ui.so"})
        faults += "the running program did not load both platform libraries\n";
    return faults;
}

TEST(ShippedFolder, NoBinaryReachesOutOfTheFolder) {
    const fs::path folder = fs::path(KORVANE_PROGRAM_DIR);
    const std::vector<fs::path> binaries = ElfFilesIn(folder);
    // The program, the two platform libraries and the plug-ins at least.
    ASSERT_GT(binaries.size(), 3u);
    EXPECT_EQ(RunPathFaults(folder), "");
}

// A copy of the built folder and the folder `cmake --install` makes run on
// their own, under another path, with no library search path: the build
// tree is out of their reach.
TEST(ShippedFolder, ACopyAndAnInstalledFolderRunOnTheirOwn) {
    ScratchFolder scratch;
    const fs::path built = fs::path(KORVANE_PROGRAM_DIR);
    const fs::path copy = scratch.Path() / "copy";
    fs::copy(built, copy, fs::copy_options::recursive);
    fs::remove(copy / "standard.dct");

    const fs::path installed = scratch.Path() / "installed";
    const fs::path installLog = scratch.Path() / "install.txt";
    ASSERT_EQ(RunProcess({KORVANE_CMAKE, "--install", KORVANE_BUILD_DIR, "--prefix", installed.string()},
                  EnvironmentWithoutLibraryPath(), installLog),
              0)
        << ReadText(installLog);
    // What the build assembled is installed: the program, its libraries,
    // plug-ins and menus, and the files shipped beside the program.
    std::vector<fs::path> shipped{"Korvane"};
    for (const char* sub : {"lib", "Driver", "DeviceConfig"})
        for (const auto& entry : fs::recursive_directory_iterator(built / sub))
            if (entry.is_regular_file()) shipped.push_back(entry.path().lexically_relative(built));
    for (const auto& entry : fs::directory_iterator(KORVANE_RUNTIME_DIR))
        if (entry.path().extension() == ".ini" || entry.path().extension() == ".dict")
            shipped.push_back(entry.path().filename());
    for (const fs::path& file : shipped) EXPECT_TRUE(fs::exists(installed / file)) << file << " is not installed";

    for (const fs::path& folder : {copy, installed}) {
        SCOPED_TRACE(folder.filename().string());
        EXPECT_EQ(RunPathFaults(folder), "");
        const fs::path work = scratch.Path() / ("work-" + folder.filename().string());
        fs::create_directory(work);
        EXPECT_EQ(LoadFaults(folder, work), "");
    }
}

}  // namespace
