// Which driver presents a connected instrument.  The search runs over the
// program folder in a fixed order:
//   1. DeviceConfig/<key>B.men
//   2. DeviceConfig/<key>C.men, or <key>E.men when the language is "EN"
//   3. the device menu library named under LIBRARY in section <key> of
//      Driver/00000000/device.link, found in Driver/00000000/
//   4. the data-exchange library Driver/00000001/<key>.dll
//   5. DeviceConfig/000000000000B.men, the generic menu
// The first menu file that exists ends the search (loading a menu file counts
// as done even when the file proves unusable); a library that exists is
// tried, and the generic menu follows it in case it cannot be loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/driver_files.h"
#include "driver/menu_table.h"

namespace korvane {

struct DriverCandidate {
    DriverKind kind = DriverKind::MenuFile;
    std::string path;
    bool operator==(const DriverCandidate&) const = default;
};

// Paths inside the program folder `programFolder` (with or without its
// trailing '/').
std::string MenuFilePath(const std::string& programFolder, const std::string& deviceKey, char letter);
std::string GenericMenuFilePath(const std::string& programFolder);
std::string DeviceLinkPath(const std::string& programFolder);
std::string MenuLibraryPath(const std::string& programFolder, const std::string& library);
std::string DataExchangeLibraryPath(const std::string& programFolder, const std::string& deviceKey);

// The menu library named for `deviceKey` in the link file, or empty when the
// link file, the section or the key is missing or the name is not a bare file
// name (a name with folder parts is never used as a path).  A name that is
// not whole UTF-8 or is longer than a file name can be (cut by the read) is
// refused too, with a line naming the link file in the fault log.
std::string LinkedMenuLibrary(const DriverFiles& files, const std::string& programFolder,
                              const std::string& deviceKey);

// The candidates to load, in order: a single menu file, or a library followed
// by the generic menu as its fallback, or the generic menu alone.
// `language` is the host's language code ("EN" or "CN").  When the search
// reads the link file and finds it damaged, `damagedLinkFile` (if given)
// receives its path, for the message that names it; else it is emptied.
// Likewise `missingLibrary` receives the path of the menu library that the
// link file names for the key when no such file is in the folder.
std::vector<DriverCandidate> PlanDriverSearch(const DriverFiles& files, const std::string& programFolder,
                                              const std::string& deviceKey, const std::string& language,
                                              std::string* damagedLinkFile = nullptr,
                                              std::string* missingLibrary = nullptr);

// Tries the candidates in order until `load` accepts one; returns its index,
// or -1 when none was loaded.
int RunDriverPlan(const std::vector<DriverCandidate>& plan,
                  const std::function<bool(const DriverCandidate&)>& load);

}  // namespace korvane
