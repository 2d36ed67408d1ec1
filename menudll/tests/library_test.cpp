// The library through the host: the tree it builds, its names as the
// exports deliver them, and a TerminalDll that leaves nothing behind.
#include "h7e2c_fixture.h"

namespace library_test {

using namespace h7e2c_test;

class H7E2CLibrary : public LibraryFixture {};

TEST_F(H7E2CLibrary, TheTreeShowsTheSevenGroups) {
    Connect();
    const korvane::MenuTable& table = pages_.Table();
    // This must stop the test on a mismatch, since the loop below indexes seven groups.
    ASSERT_EQ(table.groupCount, 7);
    // Each row holds the group's name, then its items in order. The trailing blanks are part of
    // the names: groups are padded to 17 characters and short items to 10, and the comparison is
    // exact.
    const std::vector<std::vector<std::string>> expected = {
        {"Informations     ", "Transmitter informations", "Poll address", "Informations", "More Informations"},
        {"Configuration    ", "Range     ", "Output function", "Fault protection"},
        {"Monitor          ", "Process Variable"},
        {"Transmitter Cali.", "D/A Cali. ", "Any Shift "},
        {"Transmitter Test ", "Self-Check", "Keys Test "},
        {"User Cali.       ", "User Cali."},
        {"Advanced Function", "Sensor Setup", "Additional Functions"},
    };
    for (int g = 0; g < 7; ++g) {
        const auto& group = table.groups[static_cast<std::size_t>(g)];
        std::vector<std::string> shown{group.name};
        for (int i = 0; i < group.itemCount; ++i) shown.push_back(group.items[static_cast<std::size_t>(i)].title);
        EXPECT_EQ(shown, expected[static_cast<std::size_t>(g)]) << g;
    }
}

// A damaged link file says so, naming itself, before the generic menu takes
// the library's place; a link file damaged past the library's own lines
// still leads to the library.  Each case is the shipped file made faulty.
TEST_F(H7E2CLibrary, ADamagedLinkFileIsNamedInABox) {
    // The cases are cut from the shipped file rather than the two-line one SetUp writes, because
    // one of them ends inside the comment above the section.
    std::ifstream shippedFile(KORVANE_RUNTIME_DIR "/Driver/00000000/device.link", std::ios::binary);
    std::stringstream read;
    read << shippedFile.rdbuf();
    const std::string shipped = read.str();
    const std::size_t section = shipped.find("[5C3DB7200001]");
    // The cuts below are computed from this position, so the test cannot go on without it.
    ASSERT_NE(section, std::string::npos);
    std::string random(300, '\0');
    // The bytes look random but are the same on every run: 7, 158, 53 and so on. As 151 is odd,
    // the first 256 take each value once, zero bytes and line ends included.
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 151 + 7) % 256);
    struct Case {
        const char* name;
        std::string content;
        bool libraryLoads;
    };
    // Cutting at section + 6 leaves "[5C3DB" without its closing bracket. The fifth case keeps the
    // section whole but has no "=" after LIBRARY. In the last one the valid lines come first, so
    // the library is found despite the garbage.
    const Case cases[] = {
        {"empty", "", false},
        {"random bytes", random, false},
        {"cut inside the section line", shipped.substr(0, section + 6), false},
        {"cut inside the comment above it", shipped.substr(0, section / 2), false},
        {"the key's line without its value", shipped.substr(0, section) + "[5C3DB7200001]\nLIBRARY H7E2C.dll\n", false},
        {"garbage after the library's lines", shipped + random, true},
    };
    const std::string linkPath = folder_.Path() + "Driver/00000000/device.link";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.WriteText("Driver/00000000/device.link", c.content);
        shell_.Clear();
        // The connector is called directly because the fixture's Connect() insists on a menu
        // library, which most of these cases do not give. Connecting itself still succeeds with a
        // damaged file.
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        const std::vector<std::string> keys = shell_.BoxKeys();
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), "error/err_link_file");
        EXPECT_EQ(shell_.Boxes().front().text, "The driver link file " + linkPath + " is damaged.");
        if (c.libraryLoads) {
            EXPECT_EQ(keys.size(), 1u);
            EXPECT_EQ(pages_.Table().driverKind, korvane::DriverKind::MenuDll);
            EXPECT_EQ(pages_.Table().groupCount, 7);
        } else {
            // The folder has no generic menu: its own box follows.
            EXPECT_EQ(keys, (std::vector<std::string>{"error/err_link_file", "error/err_file_open"}));
            EXPECT_EQ(pages_.Table().driverKind, korvane::DriverKind::MenuFile);
        }
        // Unloading here makes the next connect read the rewritten link file from a clean start.
        pages_.UnloadDriver();
    }
    // The sound file gives no box and the library's seven groups.
    folder_.WriteText("Driver/00000000/device.link", shipped);
    shell_.Clear();
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_TRUE(shell_.BoxKeys().empty());
    EXPECT_EQ(pages_.Table().groupCount, 7);
}

TEST_F(H7E2CLibrary, NamesOutsideTheTable) {
    Connect();
    // The host already has the library loaded; this takes a reference of its own, given back at
    // the end. The file in the folder is H7E2C.so, so the ".dll" name also relies on LoadLibrary's
    // mapping.
    HMODULE library = LoadLibrary((folder_.Path() + "Driver/00000000/H7E2C.dll").c_str());
    ASSERT_NE(library, nullptr);
    const auto state = reinterpret_cast<int (*)(int)>(GetProcAddress(library, "GetSubBtnState"));
    const auto group = reinterpret_cast<void (*)(int, char*)>(GetProcAddress(library, "GetBtnName"));
    const auto item = reinterpret_cast<void (*)(int, int, char*)>(GetProcAddress(library, "GetSubBtnName"));
    const auto press = reinterpret_cast<int (*)(int, int)>(GetProcAddress(library, "SetBtnDown"));
    ASSERT_TRUE(state && group && item && press);
    // A number outside the groups 1 to 7 comes back unchanged instead of as an item count.
    EXPECT_EQ(state(8), 8);
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(state(-3), -3);
    char name[64];
    // GetBtnName counts groups from 0, so 7 is the first one past the end. GetSubBtnName counts
    // both numbers from 1: (2, 1) is "Range     ", and (3, 2) fails because the third group has
    // one item. The two "Not found" texts differ by a trailing blank.
    group(7, name);
    EXPECT_STREQ(name, "Not found ");
    item(3, 2, name);
    EXPECT_STREQ(name, "Not found");
    item(2, 1, name);
    EXPECT_STREQ(name, "Range     ");
    // Marking first limits Frames() to what the press itself might send.
    Mark();
    EXPECT_EQ(press(9, 9), 0);   // nothing happens
    EXPECT_TRUE(Frames().empty());
    FreeLibrary(library);
}

TEST_F(H7E2CLibrary, TerminalDllDestroysEveryPageWindow) {
    Connect();
    // Two pages are opened so that one is hidden and one shown when the library goes; both have to
    // be destroyed.
    Choose(2, 1);
    Choose(1, 4);
    ASSERT_NE(Page(), nullptr);
    // Finding the control now proves that its absence after the unload comes from the unload.
    EXPECT_NE(uitest::FindControl(&view_, 19107), nullptr);
    pages_.UnloadDriver();
    EXPECT_EQ(uitest::FindControl(&view_, 19107), nullptr);
    EXPECT_EQ(uitest::FindControl(&view_, 19019), nullptr);
    // Loaded again, the pages come back whole.
    Connect();
    Choose(2, 1);
    // The value shows that the new page was also filled, not just created.
    EXPECT_EQ(Text(19009), "100.000");
}

TEST_F(H7E2CLibrary, ChoosingAPageHidesTheOneBefore) {
    Connect();
    Choose(2, 1);
    // Page() finds only the shown page, so this pointer has to be taken before the next choice.
    // The page is hidden, not destroyed, and the pointer stays usable for the check below.
    CWnd* range = Page();
    Choose(2, 3);
    CWnd* fault = Page();
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(range, fault);
    EXPECT_FALSE(uitest::IsShown(range));
    CRect r;
    fault->GetWindowRect(&r);
    CRect v;
    view_.GetWindowRect(&v);
    // GetWindowRect gives screen coordinates, so subtracting the view's corner yields the page's
    // place within the view: 165 across and 62 down.
    EXPECT_EQ(r.left - v.left, 165);
    EXPECT_EQ(r.top - v.top, 62);
    // The last item's page (it reads nothing on entry) takes the place.
    Choose(7, 2);
    ASSERT_NE(Page(), nullptr);
    EXPECT_NE(Page(), fault);
    EXPECT_FALSE(uitest::IsShown(fault));
    // Choose() sets the mark before it selects the item, so this covers everything sent on
    // entering the page.
    EXPECT_TRUE(Frames().empty());
}

}  // namespace library_test
