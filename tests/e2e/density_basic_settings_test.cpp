// The program with the simulated density meter: its identity picks the
// family's own menu file, connecting shows the basic settings page in the
// tree, choosing it reads and shows the instrument's settings, and a write
// from the page is what the instrument then holds.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/density_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

class DensityInTheProgram : public HostApp {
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
    sim::density::Settings State() { return sim::density::ReadSettings(sim_->StateOf(0)); }

    // Clicks the tree item whose label is `label`; false when there is none.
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

TEST_F(DensityInTheProgram, ConnectChooseTheBasicSettingsPageReadAndWrite) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "DT-01"}}, "EN", std::string(sim::density::kProfileName));
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::density::Settings s;
        s.rangeUnit = 92;
        s.lowerRange = 500.0f;
        s.upperRange = 1500.0f;
        sim::density::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));

    bool clicked = false;
    Wait([&] { return (clicked = ClickTreeItem("Basic settings")); });
    ASSERT_TRUE(clicked) << (boxes.empty() ? "" : boxes.front());
    ASSERT_TRUE(Wait([&] { return Text(12002) == "1500.000"; })) << Text(12002);
    EXPECT_EQ(Text(12000), "kg/m3");
    EXPECT_EQ(Text(12057), "线性");

    CWnd* damping = PageControl(12003);
    ASSERT_NE(damping, nullptr);
    damping->SetWindowText("");
    ASSERT_TRUE(uitest::TypeText(damping, "4.5"));
    ASSERT_TRUE(uitest::Click(PageControl(12013)));
    ASSERT_TRUE(Wait([&] { return State().damping == 4.5f && !app_->Busy().IsBusy(); }));
    WaitWithEvents([] { return false; }, 100);
    EXPECT_EQ(Text(12003), "4.500");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    HostApp::TearDown();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
