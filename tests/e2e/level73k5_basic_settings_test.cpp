// The program with the simulated 73K5 level transmitter: connecting shows the
// family's basic settings page in the tree, and choosing it reads the
// service PIN state and the settings and shows them.
#include "app_fixture.h"

#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/level73k5_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

class Level73K5BasicSettingsInTheProgram : public HostApp {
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

    std::string DumpTree() {
        CTreeCtrl& tree = app_->Frame().Pane().Tree();
        std::string out;
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (item == nullptr) continue;
            out += tree.GetItemText(item) + "|";
            for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
                pending.push_back(child);
        }
        return out;
    }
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

TEST_F(Level73K5BasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "LT-73K5"}}, "EN", std::string(sim::level73k5::kProfileName));
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::level73k5::Settings s;
        s.rangeUnit = 48;  // cm
        s.upperRange = 180.0f;
        s.damping = 1.5f;
        sim::level73k5::WriteSettings(state, s);
        sim::level73k5::SetServicePin(state, 0);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));
    ASSERT_TRUE(Wait([&] { return ClickTreeItem("Basic settings"); })) << (boxes.empty() ? "" : boxes.front()) << DumpTree();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "1.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "cm");
    EXPECT_EQ(Text(12004), "Service PIN State: Invalid");
    EXPECT_EQ(PageControl(12005), nullptr) << "the family's page: no write-protection choice";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
