/*
 * Fixes the order in which a driver is searched for a device and how the resulting plan is carried
 * out. Each search case describes a program folder as a Layout, Build turns it into a
 * FakeDriverFiles, and PlanDriverSearch must return exactly the expected candidates. RunDriverPlan
 * is then tested by itself with callbacks that accept or refuse a candidate. No real files or
 * libraries are touched.
 */
#include "driver/driver_choice.h"

#include <gtest/gtest.h>

#include "fake_driver_files.h"

namespace korvane {
namespace {

using test::FakeDriverFiles;

// The paths below are joined from kFolder and kKey during start-up in the order they are defined,
// so these two must stay first.
const std::string kFolder = "/opt/Korvane/";
const std::string kKey = "5C3DB7110A03";
const std::string kB = kFolder + "DeviceConfig/5C3DB7110A03B.men";
const std::string kC = kFolder + "DeviceConfig/5C3DB7110A03C.men";
const std::string kE = kFolder + "DeviceConfig/5C3DB7110A03E.men";
const std::string kGeneric = kFolder + "DeviceConfig/000000000000B.men";
const std::string kLink = kFolder + "Driver/00000000/device.link";
const std::string kMenuDll = kFolder + "Driver/00000000/H7E2C.dll";
const std::string kDataExchange = kFolder + "Driver/00000001/5C3DB7110A03.dll";

// Describes which files exist for the device; the defaults mean none. The cases use designated
// initializers, which must follow the order of these members.
struct Layout {
    bool b = false, c = false, e = false;
    const char* linkedLibrary = "";  // LIBRARY of the key's section, empty: none
    bool menuDll = false;       // Driver/00000000/H7E2C.dll present
    bool dataExchange = false;
};

struct Case {
    const char* name;
    Layout layout;
    std::string language;
    std::vector<DriverCandidate> expected;
};

// Adds the generic menu file to every layout, as the last resort of the search. Libraries go into
// modules and not into files, because the search asks for them through a different call.
FakeDriverFiles Build(const Layout& l) {
    FakeDriverFiles files;
    if (l.b) files.AddFile(kB);
    if (l.c) files.AddFile(kC);
    if (l.e) files.AddFile(kE);
    files.AddFile(kGeneric);
    // An empty name leaves the section out altogether, so the lookup finds no entry.
    if (*l.linkedLibrary != 0) files.profile[{kLink, kKey, "LIBRARY"}] = l.linkedLibrary;
    if (l.menuDll) files.modules.insert(kMenuDll);
    if (l.dataExchange) files.modules.insert(kDataExchange);
    return files;
}

const DriverCandidate kMenuB{DriverKind::MenuFile, kB};
const DriverCandidate kMenuC{DriverKind::MenuFile, kC};
const DriverCandidate kMenuE{DriverKind::MenuFile, kE};
const DriverCandidate kMenuGeneric{DriverKind::MenuFile, kGeneric};
const DriverCandidate kDll{DriverKind::MenuDll, kMenuDll};
const DriverCandidate kExchange{DriverKind::DataExchange, kDataExchange};

// A menu file for the device ends the search and stands alone in the plan: B first, then E in
// English or C otherwise. Without one, the linked library is taken if it exists, else the data
// exchange library, and the generic menu follows as a fallback. For example, a linked name whose
// file is missing, with a data exchange library present, gives the exchange library and then the
// generic menu.
TEST(DriverChoice, SearchOrder) {
    const std::vector<Case> cases = {
        {"B file first", {.b = true, .c = true, .e = true, .linkedLibrary = "H7E2C.dll", .menuDll = true}, "CN", {kMenuB}},
        {"B file in English too", {.b = true, .e = true}, "EN", {kMenuB}},
        {"C file when not English", {.c = true, .e = true}, "CN", {kMenuC}},
        {"E file in English even with a C file", {.c = true, .e = true}, "EN", {kMenuE}},
        {"C file not used in English", {.c = true}, "EN", {kMenuGeneric}},
        {"E file not used in Chinese", {.e = true}, "CN", {kMenuGeneric}},
        {"menu file beats the link file", {.c = true, .linkedLibrary = "H7E2C.dll", .menuDll = true}, "CN", {kMenuC}},
        {"linked menu library", {.linkedLibrary = "H7E2C.dll", .menuDll = true, .dataExchange = true}, "EN",
         {kDll, kMenuGeneric}},
        {"linked library missing: data exchange", {.linkedLibrary = "H7E2C.dll", .dataExchange = true}, "CN",
         {kExchange, kMenuGeneric}},
        {"data exchange library", {.dataExchange = true}, "CN", {kExchange, kMenuGeneric}},
        {"nothing: generic menu", {}, "CN", {kMenuGeneric}},
        {"linked name with a folder is never used", {.linkedLibrary = "../00000000/H7E2C.dll", .menuDll = true},
         "CN", {kMenuGeneric}},
        {"linked name with a separator is never used", {.linkedLibrary = "sub\\H7E2C.dll", .dataExchange = true},
         "CN", {kExchange, kMenuGeneric}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeDriverFiles files = Build(c.layout);
        EXPECT_EQ(PlanDriverSearch(files, kFolder, kKey, c.language), c.expected);
    }
}

// The library itself exists, so only the section name keeps it out of the plan.
TEST(DriverChoice, LinkSectionOfAnotherDeviceIsIgnored) {
    FakeDriverFiles files = Build({.menuDll = true});
    files.profile[{kLink, "5C3DB7120000", "LIBRARY"}] = "H7E2C.dll";
    EXPECT_EQ(PlanDriverSearch(files, kFolder, kKey, "CN"), std::vector<DriverCandidate>{kMenuGeneric});
}

// The folder may come with or without a closing slash: "/p" and "/p/" both give a single
// separator.
TEST(DriverChoice, PathsInTheProgramFolder) {
    EXPECT_EQ(MenuFilePath("/p", "123400AB050C", 'B'), "/p/DeviceConfig/123400AB050CB.men");
    EXPECT_EQ(MenuFilePath("/p/", "123400AB050C", 'E'), "/p/DeviceConfig/123400AB050CE.men");
    EXPECT_EQ(GenericMenuFilePath("/p/"), "/p/DeviceConfig/000000000000B.men");
    EXPECT_EQ(DeviceLinkPath("/p/"), "/p/Driver/00000000/device.link");
    EXPECT_EQ(DataExchangeLibraryPath("/p/", "123400AB050C"), "/p/Driver/00000001/123400AB050C.dll");
}

// The result is the index of the first candidate the callback accepts, or -1 if none is.
TEST(DriverChoice, RunPlanFallsBackWhenALibraryCannotBeLoaded) {
    const std::vector<DriverCandidate> plan{kDll, kMenuGeneric};
    std::vector<DriverCandidate> tried;
    // Refuses the library at index 0 and accepts the menu file at index 1, so both must have been
    // tried, in plan order.
    const int loaded = RunDriverPlan(plan, [&](const DriverCandidate& c) {
        tried.push_back(c);
        return c.kind == DriverKind::MenuFile;
    });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(tried, plan);

    // Accepting the first candidate stops at index 0. A missing callback counts as nothing loaded
    // and must not be called.
    EXPECT_EQ(RunDriverPlan(plan, [](const DriverCandidate&) { return true; }), 0);
    EXPECT_EQ(RunDriverPlan(plan, [](const DriverCandidate&) { return false; }), -1);
    EXPECT_EQ(RunDriverPlan(plan, nullptr), -1);
}

}  // namespace
}  // namespace korvane
