// The poll dialog against simulated instruments and the serial settings
// dialog writing com.ini.
#include "app_fixture.h"
#include "dialogs/about_dlg.h"
#include "dialogs/poll_dlg.h"
#include "dialogs/set_com_dlg.h"
#include "dictionary/dictionary_files.h"
#include "platform/serial.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_tools.h"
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
    dialog.SetProbe([](int port) { return port == 7; });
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

TEST(PortListTest, ListsOpenablePortsAndTheHostsOwn) {
    const auto list = korvane::BuildPortList({0, 1, 3, 4, 256}, 3, 3, [](int port) { return port == 4; });
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].text, "COM3");
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.lines[1].port, 4);
    EXPECT_EQ(korvane::BuildPortList({1, 2}, std::nullopt, std::nullopt, [](int) { return true; }).selected, -1);
}

}  // namespace
}  // namespace app_test
