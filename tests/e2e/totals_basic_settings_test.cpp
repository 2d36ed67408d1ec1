// The program with the simulated B712 flow transmitter with totals in each of
// its two firmware lines: connecting shows the basic settings page of that
// firmware in the tree, and choosing it reads and shows the instrument's
// settings, with the range units of a flow instrument.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/b712t_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

struct Firmware {
    const char* profile;
    int secondLineEntries;  // the later firmware adds dryness
};

class TotalsBasicSettingsInTheProgram : public HostApp, public testing::WithParamInterface<Firmware> {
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
    int Count(int id) {
        auto* combo = dynamic_cast<CComboBox*>(PageControl(id));
        return combo == nullptr ? -1 : combo->GetCount();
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

TEST_P(TotalsBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text);
        return IDYES;
    });
    StartHost({{0, "FT-712"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b712t::Settings s;
        s.rangeUnit = 188;  // Nm3/h
        s.upperRange = 900.0f;
        s.damping = 2.5f;
        sim::b712t::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));
    ASSERT_TRUE(Wait([&] { return ClickTreeItem("Basic settings"); }));
    ASSERT_TRUE(Wait([&] { return Text(12003) == "2.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "Nm3/h");
    EXPECT_EQ(Text(12002), "900.000");
    EXPECT_EQ(Count(12008), GetParam().secondLineEntries) << "the page of this firmware";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(B712t, TotalsBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b712t", 4}, Firmware{"b712t10", 5}));

}  // namespace
