// The program with the simulated B712 flow transmitter with user unit factor
// in each of its three firmware forms: connecting shows the basic settings
// page of that form in the tree, and choosing it reads and shows the
// instrument's settings.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/b712u_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

struct Firmware {
    const char* profile;
    int onlyOnThisPage;   // a control this form's page has
    int notOnThisPage;    // and one it lacks (0: none to check)
};

class FlowUserFactorBasicSettingsInTheProgram : public HostApp, public testing::WithParamInterface<Firmware> {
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

TEST_P(FlowUserFactorBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "FT-712"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b712u::Settings s;
        s.rangeUnit = 121;   // Nm3/h
        s.damping = 3.25f;
        s.userFactor = 0.75f;
        sim::b712u::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));
    ASSERT_TRUE(Wait([&] { return ClickTreeItem("Basic settings"); }));
    ASSERT_TRUE(Wait([&] { return Text(12003) == "3.250"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "Nm3/h");
    EXPECT_EQ(Text(12014), "0.750");
    EXPECT_NE(PageControl(GetParam().onlyOnThisPage), nullptr) << "the page of this form";
    if (GetParam().notOnThisPage != 0) {
        EXPECT_EQ(PageControl(GetParam().notOnThisPage), nullptr);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The alarm modes (12063) only on the full form; the local display (12006)
// on all but the compact one.
INSTANTIATE_TEST_SUITE_P(B712, FlowUserFactorBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b712u", 12063, 0}, Firmware{"b712u6", 12006, 12063},
                                         Firmware{"b712u12", 12014, 12006}));

}  // namespace
