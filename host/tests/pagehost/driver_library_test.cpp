// Driver choice over real files, the device menu library and the
// data-exchange library.
#include <cstring>
#include <filesystem>
#include <optional>

#include "host_fixture.h"

namespace {
// Guards libraryEvents and exchangeRecords. The hooks append under it and the tests copy or clear
// under it, so a call from another thread cannot move a vector while it is read. It is not
// recursive: LibraryEvents() must not be called while a test holds it.
std::mutex libraryMutex;
std::vector<std::string> libraryEvents;
// ExchangeHook adds one record per call, so in a test that uses the exchange library alone the
// index here matches the index in libraryEvents. Codes whose input is not captured leave five
// zeros.
std::vector<std::array<std::int32_t, 5>> exchangeRecords;
}  // namespace

// The library finds this function by its plain name through dlsym(RTLD_DEFAULT, ...). C linkage,
// default visibility and an executable that exports its symbols are all needed; without one of
// them the lookup gives null and no event is recorded.
extern "C" __attribute__((visibility("default"))) void MenuLibraryHook(const char* event, int a, int b) {
    std::lock_guard hold(libraryMutex);
    libraryEvents.push_back(std::string(event) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
}

// Codes the data-exchange library gets; code 1024 fills a menu of two groups.
extern "C" __attribute__((visibility("default"))) int ExchangeHook(int code, const void* in, int inLen, void* out,
                                                                   int outLen) {
    std::lock_guard hold(libraryMutex);
    libraryEvents.push_back("DataExchangeEx(" + std::to_string(code) + "," + std::to_string(inLen) + ")");
    std::array<std::int32_t, 5> record{};
    // For code 175 the pointer itself is the value, so its own bytes are copied and not what it
    // points to. On a 64-bit build they fill the first two of the five integers.
    if (code == 175) std::memcpy(record.data(), &in, sizeof in);
    if (code == 168 && in != nullptr) {
        plugin::PageCreateInfo info{};
        // The structure is copied out of the untyped input before its fields are read. inLen
        // cannot serve as a size check, since the host passes 0 with this code.
        std::memcpy(&info, in, sizeof info);
        record = {static_cast<std::int32_t>(info.parent), info.x, info.y, info.cx, info.cy};
    }
    // Eight bytes are two 32-bit integers, while the length that comes with these codes is 2: it
    // does not count bytes.
    if ((code == 169 || code == 173) && in != nullptr) std::memcpy(record.data(), in, 8);
    if (code == 1024 && out != nullptr && outLen == 1024) {
        // Two groups, then their item counts 2 and 1, then the zero-terminated names: both groups
        // first, the items after them in group order. That makes 3 + 5 * 3 = 18 bytes, the last
        // being the terminator the literal adds itself, which sizeof includes.
        const char layout[] = "\x02\x02\x01GA\0GB\0A1\0A2\0B1";
        std::memcpy(out, layout, sizeof layout);
    }
    exchangeRecords.push_back(record);
    return 0;
}

namespace pagehost_test {
namespace {

// Returns a copy, so that a test can compare it after the lock is gone.
std::vector<std::string> LibraryEvents() {
    std::lock_guard hold(libraryMutex);
    return libraryEvents;
}

// Each menu file in these tests names a page of its own, so the page that logs the first event
// tells which file the host chose.
class DriverChoiceTest : public HostFixture {
protected:
    void SetUp() override {
        {
            // The records are globals and outlive a test; without this a test would see the calls
            // of the one before.
            std::lock_guard hold(libraryMutex);
            libraryEvents.clear();
            exchangeRecords.clear();
        }
        for (const char* page : {"PageB", "PageC", "PageE", "PageG"}) folder_.AddProbe(page);
        folder_.WriteMenu("000000000000B.men", {{"G", {"PageG.dll"}}});
        StartSim("generic");
    }
    // Leaves the B file out, because it would win over both of these. Call it before
    // ConnectDevice, which makes the choice.
    void WriteLanguageMenus() {
        folder_.WriteMenu(std::string(kGenericKey) + "C.men", {{"G", {"PageC.dll"}}});
        folder_.WriteMenu(std::string(kGenericKey) + "E.men", {{"G", {"PageE.dll"}}});
    }
    // Empty when no page got a call. In the tests that connect more than once the probe log has to
    // be cleared in between, or the first event is still that of the earlier page.
    std::string LoadedPage() {
        const auto events = ProbeLog::Instance().Events();
        return events.empty() ? std::string() : events.front().page;
    }
};

TEST_F(DriverChoiceTest, EnglishTakesTheEFileEvenWhenACFileExists) {
    LoadTestDictionary("EN");
    WriteLanguageMenus();
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(LoadedPage(), "PageE");
}

TEST_F(DriverChoiceTest, ChineseTakesTheCFile) {
    // No dictionary is loaded here: the fixture starts out in Chinese.
    WriteLanguageMenus();
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(LoadedPage(), "PageC");
}

TEST_F(DriverChoiceTest, TheBFileComesFirst) {
    WriteLanguageMenus();
    folder_.WriteMenu(std::string(kGenericKey) + "B.men", {{"G", {"PageB.dll"}}});
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(LoadedPage(), "PageB");
}

TEST_F(DriverChoiceTest, WithoutAnyFileOfItsOwnTheInstrumentGetsTheGenericMenu) {
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(LoadedPage(), "PageG");
}

// The link file names the library with .dll while the file on disk ends in .so; the host has to
// map one to the other. The section name is the key of the simulated instrument. Call it before
// ConnectDevice.
void LinkMenuLibrary(const ProgramFolder& folder, const char* built) {
    folder.AddLibrary(built, "Driver/00000000/MenuLib.so");
    folder.WriteText("Driver/00000000/device.link", std::string("[") + kGenericKey + "]\nLIBRARY=MenuLib.dll\n");
}

TEST_F(DriverChoiceTest, AMenuLibraryFromTheLinkFileBuildsTheTable) {
    LinkMenuLibrary(folder_, PAGEHOST_MENU_LIBRARY);
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    const korvane::MenuTable& table = pages_.Table();
    EXPECT_EQ(table.driverKind, korvane::DriverKind::MenuDll);
    ASSERT_EQ(table.groupCount, 7);
    // The same numbers as kItemCounts in the menu library, which is asked for them with groups
    // counted from 1.
    const int counts[7] = {4, 3, 1, 2, 2, 1, 2};
    for (int g = 0; g < 7; ++g) EXPECT_EQ(table.groups[g].itemCount, counts[g]) << g;
    // The library is asked for group names from 0 and adds 1 itself, but prints the numbers of an
    // item as it gets them. "Item 7.2" at groups[6].items[1] therefore shows that the host asks
    // for items counting from 1.
    EXPECT_EQ(table.groups[0].name, "Group 1");
    EXPECT_EQ(table.groups[6].items[1].title, "Item 7.2");
    const std::vector<std::string> events = LibraryEvents();
    // Only the first four calls have a fixed place here; the name and count queries come after
    // them. The 5 in the first means that all five callbacks were there.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], "GetHartHandle(5,0)");
    EXPECT_EQ(events[1], "GetMainDlgPoint(" + std::to_string(RecordingShell::kView) + ",0)");
    EXPECT_EQ(events[2], "GetLanguage(0,0)");
    EXPECT_EQ(events[3], "GetListButtonNumber(0,0)");
    EXPECT_TRUE(ProbeLog::Instance().Events().empty());  // not the generic menu
}

TEST_F(DriverChoiceTest, MenuLibraryClicksAndClose) {
    LinkMenuLibrary(folder_, PAGEHOST_MENU_LIBRARY);
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    {
        // The lock ends with this block. Held any longer, it would block the hook that the click
        // below runs into.
        std::lock_guard hold(libraryMutex);
        libraryEvents.clear();
    }
    shell_.Clear();
    // Selections count from 0 and the library's buttons from 1, so (1, 2) arrives as
    // SetBtnDown(2,3).
    pages_.OnMenuItemChosen(korvane::MakeSelection(1, 2));
    EXPECT_EQ(LibraryEvents(), (std::vector<std::string>{"DLLFuncControl(133,0)", "SetBtnDown(2,3)"}));
    // The root shows the home page and presses no button.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EXPECT_EQ(LibraryEvents().back(), "DLLFuncControl(133,0)");
    EXPECT_EQ(shell_.Only('V').back(), (ShellMessage{'V', korvane::kMsgViewCommand, korvane::kViewShowHome}));

    EXPECT_EQ(connector_.CloseDevice(), 1);
    EXPECT_EQ(LibraryEvents().back(), "TerminalDll(0,0)");
    EXPECT_EQ(pages_.Table().groupCount, 0);
}

// A menu library that is not there, or a file that does not load, is named
// in a box with the reason before the generic menu takes its place.
TEST_F(DriverChoiceTest, AMissingOrUnloadableMenuLibraryIsNamedInABox) {
    LoadTestDictionary("EN");
    // The bytes start with 7, which is no ELF signature, and 300 of them are more than an ELF
    // header needs. The loader thus gets as far as the signature and does not stop at the size, as
    // it does with the empty file.
    std::string random(300, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 151 + 7) % 256);
    struct Case {
        const char* name;
        std::optional<std::string> library;   // the file's content; none: no file
        std::string reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "No such file or directory"},
        {"random bytes", random, "invalid ELF header"},
        {"empty", std::string(), "file too short"},
    };
    const std::string library = folder_.Path() + "Driver/00000000/MenuLib.so";
    folder_.WriteText("Driver/00000000/device.link", std::string("[") + kGenericKey + "]\nLIBRARY=MenuLib.dll\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the case before; that there is none in the first case is no
        // error.
        std::filesystem::remove(library);
        if (c.library) folder_.WriteText("Driver/00000000/MenuLib.so", *c.library);
        shell_.Clear();
        ProbeLog::Instance().Clear();
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_menu_library"});
        EXPECT_EQ(shell_.Boxes().front().text, "Bad menu library " + library + " (" + c.reason + ")");
        EXPECT_EQ(pages_.Table().driverKind, korvane::DriverKind::MenuFile);
        EXPECT_EQ(LoadedPage(), "PageG");
        EXPECT_EQ(connector_.CloseDevice(), 1);
    }
}

// The library loads but exports only DataExchangeEx. Unlike a file that does not load, this brings
// no message box.
TEST_F(DriverChoiceTest, ALibraryWithoutTheMenuExportsFallsBackToTheGenericMenu) {
    LinkMenuLibrary(folder_, PAGEHOST_EXCHANGE_LIBRARY);
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(pages_.Table().driverKind, korvane::DriverKind::MenuFile);
    EXPECT_EQ(LoadedPage(), "PageG");
    EXPECT_TRUE(shell_.Boxes().empty());
}

TEST_F(DriverChoiceTest, MenuLibraryCallbacksUseTheLink) {
    LinkMenuLibrary(folder_, PAGEHOST_MENU_LIBRARY);
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    // Opens the library the host has loaded already, so its statics hold the callbacks from
    // GetHartHandle. FreeLibrary at the end gives back only this extra reference.
    HMODULE library = LoadLibrary((folder_.Path() + "Driver/00000000/MenuLib.dll").c_str());
    ASSERT_NE(library, nullptr);
    const auto send = reinterpret_cast<int (*)(int)>(GetProcAddress(library, "MenuLibrarySend"));
    const auto copy = reinterpret_cast<void (*)(void*)>(GetProcAddress(library, "MenuLibraryCopy"));
    const auto set = reinterpret_cast<int (*)(unsigned, const char*)>(GetProcAddress(library, "MenuLibrarySetRequest"));
    const auto one = reinterpret_cast<int (*)()>(GetProcAddress(library, "MenuLibraryAlwaysOne"));
    ASSERT_TRUE(send && copy && set && one);
    sim_.ClearRequests();
    shell_.Clear();

    EXPECT_EQ(set(0, ""), 0);
    // Command 33 runs without the busy state: no cursor refresh at all.
    EXPECT_EQ(send(33), 0);  // the simulated instrument does not know it
    for (const ShellMessage& m : shell_.Messages()) EXPECT_NE(m.message, korvane::kMsgRefreshCursor);
    // Command 13 sets the host busy around it and succeeds.
    shell_.Clear();
    EXPECT_EQ(send(13), 1);
    EXPECT_EQ(shell_.Messages().front(), (ShellMessage{'V', korvane::kMsgRefreshCursor, 0}));
    EXPECT_FALSE(busy_.IsBusy());
    // Within a stretch the host is busy for already (the library reads the
    // page being entered) a command leaves it busy: the sequence is busy
    // from its start to its end, not idle between its commands.
    busy_.SetBusy();
    EXPECT_EQ(send(13), 1);
    EXPECT_TRUE(busy_.IsBusy());
    busy_.SetIdle();
    std::array<std::uint8_t, 130> reply{};
    // The filler shows which bytes the copy writes; the array has two more than the 128 it may
    // touch.
    reply.fill(0xEE);
    copy(reply.data());
    const auto received = comm_.ReceiveBuffer();
    // The copy starts at index 7 of the long frame, behind the delimiter, five address bytes and
    // the command. Of a frame of 20 bytes, 13 land in reply[0] to reply[12], and reply[13] is the
    // first zero.
    EXPECT_EQ(reply[0], received[7]);  // the byte count
    EXPECT_EQ(reply[1], 0);            // response code
    EXPECT_EQ(reply[received.size() - 7], 0);  // zero beyond the frame
    EXPECT_EQ(reply[128], 0xEE);       // nothing beyond 128 bytes
    // The fourth callback gives the polling address the link is connected at.
    EXPECT_EQ(one(), comm_.PollingAddress());
    comm_.SetPollingAddress(5);
    EXPECT_EQ(one(), 5);
    const auto requests = SimRequests(3);
    EXPECT_EQ(requests.at(0).frame.command, 33);
    EXPECT_EQ(requests.at(1).frame.command, 13);
    EXPECT_EQ(requests.at(2).frame.command, 13);
    FreeLibrary(library);
}

TEST_F(DriverChoiceTest, ADataExchangeLibraryGetsItsCodesInOrder) {
    // No link file is needed for this kind: the library is found by the instrument's key as its
    // file name.
    folder_.AddLibrary(PAGEHOST_EXCHANGE_LIBRARY, std::string("Driver/00000001/") + kGenericKey + ".so");
    ASSERT_EQ(connector_.ConnectDevice(0), 1);
    const korvane::MenuTable& table = pages_.Table();
    EXPECT_EQ(table.driverKind, korvane::DriverKind::DataExchange);
    ASSERT_EQ(table.groupCount, 2);
    EXPECT_EQ(table.groups[0].name, "GA");
    EXPECT_EQ(table.groups[1].name, "GB");
    EXPECT_EQ(table.groups[0].itemCount, 2);
    EXPECT_EQ(table.groups[0].items[1].title, "A2");
    EXPECT_EQ(table.groups[1].items[0].title, "B1");

    pages_.OnMenuItemChosen(korvane::MakeSelection(1, 0));
    EXPECT_EQ(connector_.CloseDevice(), 1);
    const std::vector<std::string> expected = {"DataExchangeEx(175,0)", "DataExchangeEx(168,0)",
                                               "DataExchangeEx(1024,1024)", "DataExchangeEx(170,0)",
                                               "DataExchangeEx(169,2)", "DataExchangeEx(173,2)",
                                               "DataExchangeEx(135,0)"};
    // Comes before the lock below, because LibraryEvents() takes the same mutex. The whole list is
    // compared, so an extra call fails the test too.
    EXPECT_EQ(LibraryEvents(), expected);
    std::lock_guard hold(libraryMutex);
    std::intptr_t entry = 0;
    // Puts the pointer together again from the bytes the hook stored for code 175.
    std::memcpy(&entry, exchangeRecords[0].data(), sizeof entry);
    EXPECT_EQ(entry, reinterpret_cast<std::intptr_t>(&HostExeFunc));
    EXPECT_EQ(exchangeRecords[1], (std::array<std::int32_t, 5>{static_cast<std::int32_t>(RecordingShell::kView), 10, 2, -1, -1}));
    // Record 4 belongs to code 169. It holds group 1 and item 0 just as selected, counted from 0,
    // unlike the numbers a menu library gets.
    EXPECT_EQ(exchangeRecords[4][0], 1);
    EXPECT_EQ(exchangeRecords[4][1], 0);
}

}  // namespace
}  // namespace pagehost_test
