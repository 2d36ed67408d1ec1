/*
 * Decides which files may present an instrument, in what order, and runs a loader over that order.
 * The path builders join the program folder to fixed subfolders; PlanDriverSearch combines them
 * with existence checks through DriverFiles and returns one or two candidates without loading
 * anything. RunDriverPlan then takes such a plan and a loader from the caller. The link file is
 * consulted once the device's own menu files have been ruled out, and no state is kept between
 * calls.
 */
#include "driver/driver_choice.h"

#include "driver/link_file_check.h"
#include "driver/menu_file_format.h"
#include "platform/core.h"
#include "platform/fault_log.h"

namespace korvane {

namespace {

constexpr const char* kGenericDeviceKey = "000000000000";
constexpr const char* kMenuLibraryFolder = "Driver/00000000/";
constexpr const char* kDataExchangeFolder = "Driver/00000001/";
// The longest file name the system takes is 255 bytes.
constexpr std::size_t kMaxLinkedLibraryName = 256;

// An empty folder stays empty, so the paths built on it are relative rather than starting at the
// root. "C:/app" becomes "C:/app/", while a folder that already ends in either kind of slash is
// kept.
std::string Folder(const std::string& programFolder) {
    if (programFolder.empty() || programFolder.back() == '/' || programFolder.back() == '\\') return programFolder;
    return programFolder + '/';
}

}  // namespace

std::string MenuFilePath(const std::string& programFolder, const std::string& deviceKey, char letter) {
    return Folder(programFolder) + "DeviceConfig/" + deviceKey + letter + ".men";
}

std::string GenericMenuFilePath(const std::string& programFolder) {
    return MenuFilePath(programFolder, kGenericDeviceKey, 'B');
}

std::string DeviceLinkPath(const std::string& programFolder) {
    return Folder(programFolder) + kMenuLibraryFolder + "device.link";
}

std::string MenuLibraryPath(const std::string& programFolder, const std::string& library) {
    return Folder(programFolder) + kMenuLibraryFolder + library;
}

std::string DataExchangeLibraryPath(const std::string& programFolder, const std::string& deviceKey) {
    return Folder(programFolder) + kDataExchangeFolder + deviceKey + ".dll";
}

std::string LinkedMenuLibrary(const DriverFiles& files, const std::string& programFolder,
                              const std::string& deviceKey) {
    const std::string linkPath = DeviceLinkPath(programFolder);
    std::string library = files.ReadProfileString(deviceKey, "LIBRARY", linkPath);
    // A missing entry and a name with folder parts both leave here without a log line; the check
    // below is the one that reports.
    if (!IsBareFileName(library)) return {};
    // A name as long as a file name can be was most likely cut by the read,
    // perhaps inside a character; either way it names no file here.
    if (library.size() >= kMaxLinkedLibraryName || !IsValidUtf8(library)) {
        LogFault("device link", linkPath + ": the library named for " + deviceKey +
                                    " is not a file name that can be read; the menu library is not used");
        return {};
    }
    return library;
}

std::vector<DriverCandidate> PlanDriverSearch(const DriverFiles& files, const std::string& programFolder,
                                              const std::string& deviceKey, const std::string& language,
                                              std::string* damagedLinkFile, std::string* missingLibrary) {
    // The generic menu is not checked for existence, so the plan always holds at least one entry
    // and a missing generic file shows up at loading.
    const DriverCandidate generic{DriverKind::MenuFile, GenericMenuFilePath(programFolder)};
    // Cleared before the early return for a menu file, so that no path from an earlier call
    // survives.
    if (damagedLinkFile) damagedLinkFile->clear();
    if (missingLibrary) missingLibrary->clear();

    std::string menu = MenuFilePath(programFolder, deviceKey, 'B');
    // Exactly "EN" selects 'E'; any other language code selects 'C'.
    if (!files.FileExists(menu)) menu = MenuFilePath(programFolder, deviceKey, language == "EN" ? 'E' : 'C');
    if (files.FileExists(menu)) return {{DriverKind::MenuFile, menu}};

    // Damage is noted but does not end the search: the lookup below still runs and may find a
    // name.
    if (damagedLinkFile) *damagedLinkFile = DamagedLinkFile(files, DeviceLinkPath(programFolder));

    if (const std::string library = LinkedMenuLibrary(files, programFolder, deviceKey); !library.empty()) {
        const std::string path = MenuLibraryPath(programFolder, library);
        if (files.ModuleExists(path)) return {{DriverKind::MenuDll, path}, generic};
        // A named but absent library does not end the search either; the data-exchange library is
        // tried next.
        if (missingLibrary) *missingLibrary = path;
    }
    if (const std::string path = DataExchangeLibraryPath(programFolder, deviceKey); files.ModuleExists(path))
        return {{DriverKind::DataExchange, path}, generic};
    return {generic};
}

int RunDriverPlan(const std::vector<DriverCandidate>& plan,
                  const std::function<bool(const DriverCandidate&)>& load) {
    // Calling an empty std::function would throw, so it counts as nothing loaded.
    if (!load) return -1;
    // With a plan of a library and the generic menu, a refused library and an accepted menu return
    // 1.
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (load(plan[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace korvane
