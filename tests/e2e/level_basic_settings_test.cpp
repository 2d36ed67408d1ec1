// The program with the simulated B713 level transmitter in each of its two
// firmware lines: connecting shows the basic settings page of that firmware
// in the tree, and choosing it reads and shows the instrument's settings.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/b713_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

struct Firmware {
    const char* profile;
    int onlyOnThisPage;  // a control the other firmware's page does not have
};

class LevelBasicSettingsInTheProgram : public HostApp, public testing::WithParamInterface<Firmware> {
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

TEST_P(LevelBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "LT-713"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b713::Settings s;
        s.rangeUnit = 48;  // cm
        s.upperRange = 180.0f;
        s.damping = 1.5f;
        sim::b713::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));
    ASSERT_TRUE(Wait([&] { return ClickTreeItem("Basic settings"); }));
    ASSERT_TRUE(Wait([&] { return Text(12003) == "1.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "cm");
    EXPECT_NE(PageControl(GetParam().onlyOnThisPage), nullptr) << "the page of this firmware";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The float firmware's page has the custom unit (12015); the cut-off
// firmware's the output characteristic (12004).
INSTANTIATE_TEST_SUITE_P(B713, LevelBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b713", 12015}, Firmware{"b713-cutoff", 12004}));

}  // namespace
