// The link file (Driver/00000000/device.link): which device menu library an
// instrument key names, read with the profile functions.
//
// Input: the file.
//
// What must hold: for every key the file names, the library chosen is empty
// or a bare file name, so the driver search only ever loads a library from
// the link file's own folder.
#include "driver/driver_choice.h"
#include "driver/menu_file_format.h"
#include "fuzz_support.h"
#include "platform/core.h"

#include <filesystem>
#include <vector>

namespace {

using namespace korvane;

// The program folder on disk for the link file; every library and no menu
// file exists, so the search goes to the link file and takes what it names.
class LinkOnlyFolder final : public DriverFiles {
public:
    bool FileExists(const std::string&) const override { return false; }
    bool ModuleExists(const std::string&) const override { return true; }
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string&, std::size_t) const override {
        return std::nullopt;
    }
    std::string ReadProfileString(const std::string& section, const std::string& key,
                                  const std::string& path) const override {
        return disk_.ReadProfileString(section, key, path);
    }

private:
    DiskDriverFiles disk_;
};

const std::string& ProgramFolder() {
    static const std::string folder = [] {
        const std::string path = fuzz::ScratchFolder() + "/program/";
        std::filesystem::create_directories(path + "Driver/00000000");
        return path;
    }();
    return folder;
}

std::vector<std::string> SectionNames(const std::string& path) {
    std::vector<char> buffer(1 << 16);
    const DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                            path.c_str());
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < n && buffer[pos] != '\0' && names.size() < 16;) {
        names.emplace_back(buffer.data() + pos);
        pos += names.back().size() + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = ProgramFolder();
    const std::string linkPath = DeviceLinkPath(folder);
    fuzz::WriteWholeFile(linkPath, std::span(data, size));

    std::vector<std::string> keys = SectionNames(linkPath);
    keys.push_back("5C3DB7200001");
    const LinkOnlyFolder files;
    for (const std::string& key : keys) {
        const std::string library = LinkedMenuLibrary(files, folder, key);
        if (library.empty()) continue;
        FUZZ_CHECK(IsBareFileName(library), "a library with folder parts was taken: " + library);
        FUZZ_CHECK(fuzz::IsValidUtf8(library), "a library name that is not UTF-8");
        const std::vector<DriverCandidate> plan = PlanDriverSearch(files, folder, key, "EN");
        FUZZ_CHECK(!plan.empty() && plan.front().kind == DriverKind::MenuDll, "the linked library was not tried");
        const std::string& path = plan.front().path;
        const std::string libraryFolder = folder + "Driver/00000000/";
        FUZZ_CHECK(path.compare(0, libraryFolder.size(), libraryFolder) == 0 &&
                       path.find('/', libraryFolder.size()) == std::string::npos,
                   "a library outside the link file's folder: " + path);
    }
    return 0;
}
