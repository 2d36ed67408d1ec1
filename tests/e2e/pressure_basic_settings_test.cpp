// The program with the simulated B711 pressure transmitter in each of its
// further firmware lines: connecting shows the basic settings page of that
// firmware in the tree, and choosing it reads and shows the settings.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/b711_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

struct Firmware {
    const char* profile;
    int present;            // a control of this firmware's page
    int absent;             // a control its page does not have
    const char* faultText;  // the fault current as the page shows it (program in English)
};

class PressureBasicSettingsInTheProgram : public HostApp, public testing::WithParamInterface<Firmware> {
protected:
    void TearDown() override {
        HostApp::TearDown();
        SetMessageBoxHook({});
    }
    CWnd* PageControl(int id) { return uitest::FindControl(&app_->Frame().View(), id); }
    std::string Text(int id) {
        CWnd* c = PageControl(id);
        return c != nullptr ? uitest::ReadText(c) : "<none>";
    }
    bool Wait(const std::function<bool()>& done) { return WaitWithEvents(done, 15000); }

    std::string Labels() {
        CTreeCtrl& tree = app_->Frame().Pane().Tree();
        std::string out;
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (item == nullptr) continue;
            out += "[" + tree.GetItemText(item) + "]";
            for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
                pending.push_back(child);
        }
        return out;
    }
    // Clicks the tree item labelled `label`; false when the tree has none.
    bool ClickTreeItem(const std::string& label) {
        CTreeCtrl& tree = app_->Frame().Pane().Tree();
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (item == nullptr) continue;
            if (tree.GetItemText(item) == label) {
                tree.EnsureVisible(item);
                CRect rect;
                if (!tree.GetItemRect(item, &rect, TRUE)) return false;
                uitest::LeftClickAt(&tree, rect.CenterPoint());
                return true;
            }
            for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
                pending.push_back(child);
        }
        return false;
    }
};

TEST_P(PressureBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "PT-711"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b711::Settings s;
        s.rangeUnit = 7;  // bar
        s.damping = 2.5f;
        s.alarmCurrent = 0;
        sim::b711::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));
    ASSERT_TRUE(Wait([&] { return ClickTreeItem("Basic settings"); })) << Labels() << (boxes.empty() ? "" : boxes.front());
    ASSERT_TRUE(Wait([&] { return Text(12003) == "2.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "bar");
    EXPECT_EQ(Text(12018), GetParam().faultText);
    EXPECT_NE(PageControl(GetParam().present), nullptr) << "the page of this firmware";
    EXPECT_EQ(PageControl(GetParam().absent), nullptr) << "the page of this firmware";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// BasicSetPage07 keeps BasicSetPage04's re-enter button (3015); BasicSetPage11
// has its own (4008) and no display; BasicSetPage13 its own display labels
// (12059) and Chinese texts in an English program.
INSTANTIATE_TEST_SUITE_P(B711, PressureBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b711r07", 3015, 4008, "Low: 3.8mA"},
                                         Firmware{"b711r11", 4008, 12006, "Low: 3.8mA"},
                                         Firmware{"b711r13", 12059, 3015, "输出最小值(3.8mA)"}));

}  // namespace
