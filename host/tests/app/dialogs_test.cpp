// The poll dialog against simulated instruments and the serial settings
// dialog writing com.ini.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app_fixture.h"
#include "dialogs/about_dlg.h"
#include "dialogs/poll_dlg.h"
#include "dialogs/set_com_dlg.h"
#include "dictionary/dictionary_files.h"
#include "platform/serial.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_tools.h"
#include "read_only_folder.h"
#include "settings/settings_files.h"

namespace app_test {
namespace {

class DialogsTest : public HostApp {};

TEST_F(DialogsTest, PollListsTheInstrumentsAt0And5And15WithTheirTags) {
    // Address 15 is the last the poll asks.
    StartHost({{0, "PT-101"}, {5, "FT-205"}, {15, "LT-315"}});
    uitest::MessageBoxRecorder connectBoxes;   // this instrument has no driver here
    app_->Frame().ConnectDevice(0);
    const hart::LongAddress before = app_->Comm().LongAddress();
    const korvane::HartIdentity identityBefore = app_->Identity().Snapshot();

    korvane::CPollDlg dialog(app_->Comm(), app_->Identity(), &app_->Frame());
    ASSERT_TRUE(dialog.Create(korvane::CPollDlg::Template(), &app_->Frame()));
    EXPECT_FALSE(uitest::IsEnabled(uitest::FindControl(&dialog, 1003)));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
    ASSERT_TRUE(WaitWithEvents([&] { return !dialog.IsPolling(); }, 20000));

    auto* list = static_cast<CListBox*>(uitest::FindControl(&dialog, 1008));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetText(0), "地址0: PT-101  ");
    EXPECT_EQ(list->GetText(1), "地址5: FT-205  ");
    EXPECT_EQ(list->GetText(2), "地址15: LT-315  ");
    EXPECT_EQ(list->GetItemData(1), 5u);
    EXPECT_EQ(list->GetItemData(2), 15u);
    EXPECT_TRUE(uitest::IsEnabled(uitest::FindControl(&dialog, 1003)));
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&dialog, 1001)), korvane::LookupText("poll"));
    EXPECT_EQ(app_->Comm().Retries(), 3);

    // The poll leaves the link and the identity of the connected
    // instrument (address 0) as they were, although address 15 answered last.
    EXPECT_EQ(app_->Comm().LongAddress(), before);
    EXPECT_EQ(app_->Identity().Snapshot().uniqueId, identityBefore.uniqueId);
    EXPECT_EQ(app_->Identity().Snapshot().longAddress, identityBefore.longAddress);
    EXPECT_EQ(app_->Comm().PollingAddress(), 0);

    // Connect without a choice: the message, the dialog stays.
    uitest::MessageBoxRecorder boxes;
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1003)));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, korvane::LookupText("sel_transmitter", 2));
    ASSERT_TRUE(uitest::ChooseListEntry(list, 1));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1003)));
    EXPECT_EQ(dialog.ChosenAddress(), 5);
}

TEST_F(DialogsTest, NoAnswerLeavesTheListEmptyAndConnectDisabled) {
    StartHost({});
    korvane::CPollDlg dialog(app_->Comm(), app_->Identity(), &app_->Frame());
    ASSERT_TRUE(dialog.Create(korvane::CPollDlg::Template(), &app_->Frame()));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
    ASSERT_TRUE(WaitWithEvents([&] { return !dialog.IsPolling(); }, 30000));
    EXPECT_EQ(static_cast<CListBox*>(uitest::FindControl(&dialog, 1008))->GetCount(), 0);
    EXPECT_FALSE(uitest::IsEnabled(uitest::FindControl(&dialog, 1003)));
}

TEST_F(DialogsTest, AboutBoxShowsItsIconAndTwoLinesAndClosesWithOk) {
    StartHost({});
    korvane::CAboutDlg about(&app_->Frame());
    ASSERT_TRUE(about.Create(korvane::CAboutDlg::Template(), &app_->Frame()));
    EXPECT_EQ(korvane::CAboutDlg::Template().id, 100u);
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&about, korvane::CAboutDlg::kNameLine)), "Korvane 1.0");
    EXPECT_FALSE(uitest::ReadText(uitest::FindControl(&about, korvane::CAboutDlg::kInfoLine)).empty());
    EXPECT_NE(FindBitmapResource(korvane::kAboutIconId), "") << "the icon is built in";
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&about, IDOK)));
    PumpMessages();
    EXPECT_FALSE(::IsWindow(about.GetSafeHwnd()) && about.IsWindowVisible());
}

TEST_F(DialogsTest, SerialSettingsOpenTheChosenPortAndWriteItToComIni) {
    StartHost({});
    sim::Simulator other;
    ASSERT_TRUE(other.Start()) << other.Error();
    SerialPortMap::Instance().Set(7, other.SlavePath());

    korvane::CSetComDlg dialog(app_->Comm(), copy_->Folder() + "com.ini", &app_->Frame());
    dialog.SetProbe([](int port) { return port == 7 ? 0 : ENOENT; });
    ASSERT_TRUE(dialog.Create(korvane::CSetComDlg::Template(), &app_->Frame()));
    CWnd* combo = uitest::FindControl(&dialog, 1000);
    // The host's own port is listed and chosen without being probed.
    EXPECT_EQ(uitest::ReadText(combo), "COM1");
    ASSERT_TRUE(uitest::ChooseComboEntry(combo, std::string_view("COM7")));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
    EXPECT_EQ(app_->Comm().PortName(), "COM7");
    EXPECT_EQ(korvane::settings::ReadIniString("PORT", "COM", copy_->Folder() + "com.ini"), "7");
    app_->Comm().ClosePort();
    SerialPortMap::Instance().Set(7, "");
    other.Stop();
}

// OK on a port another program holds (its advisory lock on the device) says
// so, with the port's device, and opens nothing; once it lets go, OK opens it.
TEST_F(DialogsTest, SerialSettingsSayAPortHeldByAnotherProgramIsInUse) {
    StartHost({}, "EN");
    sim::Simulator other;
    ASSERT_TRUE(other.Start()) << other.Error();
    SerialPortMap::Instance().Set(7, other.SlavePath());
    const int holder = ::open(other.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    korvane::CSetComDlg dialog(app_->Comm(), copy_->Folder() + "com.ini", &app_->Frame());
    dialog.SetProbe([](int port) { return port == 7 ? 0 : ENOENT; });
    ASSERT_TRUE(dialog.Create(korvane::CSetComDlg::Template(), &app_->Frame()));
    ASSERT_TRUE(uitest::ChooseComboEntry(uitest::FindControl(&dialog, 1000), std::string_view("COM7")));
    uitest::MessageBoxRecorder boxes;
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text,
              korvane::LookupFormatted("err_com_in_use", {std::string_view("COM7"), std::string_view(other.SlavePath())}));
    EXPECT_FALSE(app_->Comm().IsOpen());
    EXPECT_EQ(korvane::settings::ReadIniString("PORT", "COM", copy_->Folder() + "com.ini"), "1");
    EXPECT_EQ(app_->Comm().PendingPort(), 1) << "the next connect opens the port com.ini names";

    ::close(holder);
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(app_->Comm().PortName(), "COM7");
    app_->Comm().ClosePort();
    SerialPortMap::Instance().Set(7, "");
    other.Stop();
}

// OK with no line chosen, for what com.ini names: the port as configured,
// or that no port is set; never the number of no line ("COM-1").
TEST_F(DialogsTest, SerialSettingsWithoutAChosenLineNameTheConfiguredPort) {
    StartHost({}, "EN");
    struct Case {
        const char* com;
        std::string text;
    };
    const Case cases[] = {
        {"9", korvane::LookupFormatted("format_err_open_com", {9})},
        {"-1", korvane::LookupText("err_no_com_set")},
        {"abc", korvane::LookupText("err_no_com_set")},
        {"", korvane::LookupText("err_no_com_set")},
    };
    const std::string comIni = copy_->Folder() + "com.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.com);
        copy_->WriteFile("com.ini", std::string("[PORT]\nCOM=") + c.com + "\n");
        korvane::CSetComDlg dialog(app_->Comm(), comIni, &app_->Frame());
        dialog.SetProbe([](int) { return ENOENT; });
        ASSERT_TRUE(dialog.Create(korvane::CSetComDlg::Template(), &app_->Frame()));
        auto* combo = static_cast<CComboBox*>(uitest::FindControl(&dialog, 1000));
        combo->SetCurSel(-1);
        uitest::MessageBoxRecorder boxes;
        ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, c.text);
        EXPECT_EQ(boxes.Requests()[0].text.find("COM-1"), std::string::npos);
        dialog.DestroyWindow();
    }
}

// OK in a program folder the system refuses to write into (read-only, also
// for root): the port opens and stays the choice for the run, the box names
// com.ini with the system's reason and says so; com.ini keeps the old port
// for the next start, and a second OK tells nothing new.
TEST_F(DialogsTest, SerialSettingsInAReadOnlyFolderTellTheRefusalAndHoldTheChoice) {
    StartHost({}, "EN");
    sim::Simulator other;
    ASSERT_TRUE(other.Start()) << other.Error();
    SerialPortMap::Instance().Set(8, other.SlavePath());
    const std::string comIni = copy_->Folder() + "com.ini";
    const std::string before = copy_->ReadFile("com.ini");
    {
        test_support::ReadOnlyFolder readOnly(copy_->Folder());
        if (!readOnly.Made()) {
            SerialPortMap::Instance().Set(8, "");
            GTEST_SKIP() << "cannot make a folder unwritable here: " << readOnly.Why();
        }
        const std::string reason = readOnly.Refusal() == EROFS ? "the disk or the file is read-only"
                                                               : "there is no permission to access it";
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first OK" : "second OK");
            korvane::CSetComDlg dialog(app_->Comm(), comIni, &app_->Frame());
            dialog.SetProbe([](int port) { return port == 8 ? 0 : ENOENT; });
            ASSERT_TRUE(dialog.Create(korvane::CSetComDlg::Template(), &app_->Frame()));
            CWnd* combo = uitest::FindControl(&dialog, 1000);
            if (round == 1) {
                EXPECT_EQ(uitest::ReadText(combo), "COM8");
            }
            ASSERT_TRUE(uitest::ChooseComboEntry(combo, std::string_view("COM8")));
            uitest::MessageBoxRecorder boxes;
            ASSERT_TRUE(uitest::Click(uitest::FindControl(&dialog, 1001)));
            EXPECT_EQ(app_->Comm().PortName(), "COM8");
            EXPECT_EQ(korvane::settings::ReadComPort(comIni), 8);
            if (round == 1) {
                EXPECT_TRUE(boxes.Requests().empty());
                continue;
            }
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].caption, "Error");
            EXPECT_EQ(boxes.Requests()[0].text,
                      "The file " + comIni + " could not be written: " + reason +
                          ".\nThe settings hold until the program ends; at its next start the old ones apply again.");
        }
    }
    EXPECT_EQ(copy_->ReadFile("com.ini"), before);
    app_->Comm().ClosePort();
    SerialPortMap::Instance().Set(8, "");
    other.Stop();
}

// The port texts after OK name the port the dialog opened, also when
// com.ini cannot take it and what it held names no port (here com.ini is a
// folder: nothing is written; the port chosen holds for the run).
TEST_F(DialogsTest, SerialSettingsShowThePortOpenedWhenComIniCannotBeWritten) {
    StartHost({}, "EN");
    sim::Simulator other;
    ASSERT_TRUE(other.Start()) << other.Error();
    SerialPortMap::Instance().Set(7, other.SlavePath());
    std::filesystem::remove(copy_->Path() / "com.ini");
    std::filesystem::create_directory(copy_->Path() / "com.ini");

    CWnd* frame = &app_->Frame();
    std::thread driver([frame] {
        CWnd* combo = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((combo = uitest::FindControl(frame, 1000)) == nullptr && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(combo, nullptr) << "the serial settings did not come";
        ASSERT_TRUE(uitest::ChooseComboEntry(combo, std::string_view("COM7")));
        ASSERT_TRUE(uitest::Click(uitest::FindControl(combo->GetParent(), 1001)));
    });
    uitest::MessageBoxRecorder boxes;
    app_->Frame().OnSerialSettings();
    driver.join();
    EXPECT_EQ(app_->Comm().PortName(), "COM7");
    EXPECT_EQ(app_->Frame().Chrome()->PortText(), korvane::LookupFormatted("format_com", {7}));
    // The refusal is told, in the system's words where the dictionary has none.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_NE(boxes.Requests()[0].text.find("com.ini could not be written: system error 21: Is a directory."),
              std::string::npos)
        << boxes.Requests()[0].text;
    app_->Comm().ClosePort();
    SerialPortMap::Instance().Set(7, "");
    other.Stop();
}

// At start-up the port com.ini names cannot be opened: another program
// holds it (its advisory lock, which holds against root too), its path leads
// nowhere yet (a link to a device not plugged in), or it is no serial port.
// The host says so, naming the port and its device, and the serial settings
// that open by themselves list it with why, through the real probe.  Once
// the port can be opened, OK in those settings or the next connect opens it,
// with no restart; a port that is no serial port is named as such again.
TEST(StartUpTest, AConfiguredPortThatCannotBeOpenedIsNamedAndTakenOnceItCan) {
    enum class Then { LetGoAndOk, CancelThenMakeThePath, Cancel };
    struct Case {
        const char* name;
        const char* key;     // the start-up box
        const char* state;   // why, in the settings' list
        Then then;
    };
    const Case cases[] = {
        {"held by another program", "err_com_in_use", "com_state_in_use", Then::LetGoAndOk},
        {"path not there yet", "err_com_absent", "com_state_absent", Then::CancelThenMakeThePath},
        {"/dev/null", "err_com_not_serial", "com_state_not_serial", Then::Cancel},
        {"a folder", "err_com_not_serial", "com_state_not_serial", Then::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnsureTestApplication();
        ProgramCopy copy;
        ::setenv("XDG_RUNTIME_DIR", copy.Path().c_str(), 1);
        const hart::Timing timing = FastTiming();
        sim::Simulator simulator(sim::SimTiming::From(timing));
        simulator.AddDevice(*sim::FindProfile("maker5"), 0);
        ASSERT_TRUE(simulator.Start()) << simulator.Error();
        const std::string link = copy.Folder() + "modem";
        std::string device = simulator.SlavePath();
        int holder = -1;
        if (c.then == Then::LetGoAndOk) {
            holder = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else if (c.then == Then::CancelThenMakeThePath) {
            std::filesystem::create_symlink(copy.Folder() + "no-such-terminal", link);
            device = link;
        } else if (std::string_view(c.name) == "/dev/null") {
            device = "/dev/null";
        } else {
            device = copy.Folder() + "folder";
            std::filesystem::create_directory(device);
        }
        copy.WriteComIni(1, device);
        copy.SetLanguage("EN");

        korvane::StartupOptions options;
        options.programFolder = copy.Folder();
        options.timing = &timing;
        options.quit = [] {};
        options.endProcess = [](int) {};
        korvane::CKorvaneApp app(options);
        uitest::MessageBoxRecorder boxes;
        std::string listed;
        bool answered = false;
        std::thread driver([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // The box comes from within the frame's making: only after it is
            // the frame there to be looked at from this thread.
            while (std::chrono::steady_clock::now() < deadline && boxes.Requests().empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            CWnd* combo = nullptr;
            while (std::chrono::steady_clock::now() < deadline &&
                   (combo = uitest::FindControl(&app.Frame(), 1000)) == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!combo) return;
            listed = uitest::ReadText(combo);
            if (holder >= 0) {
                ::close(holder);
                holder = -1;
            }
            answered = uitest::Click(uitest::FindControl(combo->GetParent(), c.then == Then::LetGoAndOk ? 1001 : 1002));
        });
        const bool started = app.InitInstance();
        driver.join();
        if (holder >= 0) ::close(holder);
        ASSERT_TRUE(started);
        ASSERT_TRUE(answered) << "the serial settings opened";
        const std::string named = korvane::LookupFormatted(c.key, {std::string_view("COM1"), std::string_view(device)});
        ASSERT_FALSE(boxes.Requests().empty());
        EXPECT_EQ(boxes.Requests()[0].text, named);
        EXPECT_EQ(listed, "COM1 (" + korvane::LookupText(c.state) + ")");

        if (c.then == Then::CancelThenMakeThePath) {
            EXPECT_FALSE(app.Comm().IsOpen());
            std::filesystem::remove(link);
            std::filesystem::create_symlink(simulator.SlavePath(), link);
        }
        sim::PairWithHost(simulator, app.Comm());
        app.Frame().ConnectDevice(0);
        if (c.then == Then::Cancel) {
            EXPECT_FALSE(app.Comm().IsOpen());
            EXPECT_EQ(boxes.Requests().back().text, named) << "the connect names the port again";
        } else {
            EXPECT_EQ(app.Comm().PortName(), "COM1");
            EXPECT_EQ(app.Frame().Chrome()->PortText(), korvane::LookupFormatted("format_com", {1}));
            const std::vector<sim::RecordedRequest> requests = simulator.Requests();
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests.front().frame.command, 0);
            EXPECT_TRUE(requests.front().answered);
        }
        for (const auto& box : boxes.Requests()) {
            EXPECT_NE(box.text, korvane::LookupText("err_set_com"));
            EXPECT_NE(box.text, korvane::LookupFormatted("format_err_open_com", {1}));
        }
        sim::UnpairHost(simulator, app.Comm());
        app.Comm().ClosePort();
        simulator.Stop();
    }
}

TEST(PortListTest, ListsOpenablePortsTheHostsOwnAndTheConfiguredOne) {
    const auto openable = [](int port) { return port == 4 ? 0 : EBUSY; };
    const auto list = korvane::BuildPortList({0, 1, 3, 4, 256}, 3, 3, openable);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].text, "COM3");
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.lines[1].port, 4);
    EXPECT_EQ(korvane::BuildPortList({1, 2}, std::nullopt, std::nullopt, [](int) { return 0; }).selected, -1);

    // The configured port that cannot be opened now, known or not, is
    // listed in its place with why, and chosen.
    for (const int configured : {1, 2}) {
        SCOPED_TRACE(configured);
        const auto held = korvane::BuildPortList({1, 4}, configured, std::nullopt, openable);
        ASSERT_EQ(held.lines.size(), 2u);
        EXPECT_EQ(held.lines[0].port, configured);
        EXPECT_EQ(held.lines[0].openError, EBUSY);
        EXPECT_EQ(held.selected, 0);
        EXPECT_EQ(held.lines[1].openError, 0);
    }
}

}  // namespace
}  // namespace app_test
