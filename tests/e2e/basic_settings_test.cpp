// The program with the simulated B711 pressure transmitter: connecting shows
// the basic settings page in the tree; choosing it reads and shows the
// instrument's settings; a range and damping written from the page are what
// the instrument then holds.
#include "app_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/b711_profile.h"
#include "tree/device_tree_pane.h"

namespace {

using namespace app_test;

class BasicSettingsInTheProgram : public HostApp {
protected:
    void TearDown() override {
        HostApp::TearDown();  // boxes raised while closing are still answered
        SetMessageBoxHook({});
    }
    std::vector<std::string> boxes_;

    CWnd* PageControl(int id) { return uitest::FindControl(&app_->Frame().View(), id); }
    std::string Text(int id) {
        CWnd* c = PageControl(id);
        return c != nullptr ? uitest::ReadText(c) : "<none>";
    }
    bool Wait(const std::function<bool()>& done) { return WaitWithEvents(done, 15000); }
    sim::b711::Settings State() { return sim::b711::ReadSettings(sim_->StateOf(0)); }

    std::string TreeLabels() {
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

    // Clicks the tree item whose label is `label`.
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

TEST_F(BasicSettingsInTheProgram, ConnectChooseTheBasicSettingsPageReadAndWrite) {
    std::vector<std::string>& boxes = boxes_;
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.caption + "/" + r.text + "/" + std::to_string(r.type));
        return IDYES;
    });
    StartHost({{0, "PT-711"}}, "EN", "b711");
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b711::Settings s;
        s.lowerRange = 0.0f;
        s.upperRange = 160.0f;
        s.damping = 1.5f;
        sim::b711::WriteSettings(state, s);
    });
    app_->Frame().ConnectDevice(0);
    ASSERT_TRUE(Wait([&] { return !app_->Busy().IsBusy(); }));

    Wait([&] { return TreeLabels().find("Basic settings") != std::string::npos; });
    ASSERT_TRUE(ClickTreeItem("Basic settings")) << "the tree holds: " << TreeLabels() << " boxes: " << (boxes.empty() ? "" : boxes.front());
    ASSERT_TRUE(Wait([&] { return Text(12002) == "160.000"; })) << Text(12002);
    EXPECT_EQ(Text(12001), "0.000");
    EXPECT_EQ(Text(12003), "1.500");
    EXPECT_EQ(Text(12000), "kPa");

    for (const auto& [id, text] : {std::pair{12001, "10"}, std::pair{12002, "250"}, std::pair{12003, "3.25"}}) {
        CWnd* edit = PageControl(id);
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("");
        ASSERT_TRUE(uitest::TypeText(edit, text));
    }
    ASSERT_TRUE(uitest::Click(PageControl(12013)));
    // The page shows what the instrument answered once the write is done.
    ASSERT_TRUE(Wait([&] { return State().damping == 3.25f && Text(12001) == "10.000"; })) << Text(12001);
    EXPECT_EQ(State().lowerRange, 10.0f);
    EXPECT_EQ(State().upperRange, 250.0f);

    // Read all shows what the instrument now holds.
    const std::size_t sent = sim_->Requests().size();
    ASSERT_TRUE(uitest::Click(PageControl(12012)));
    // The read ends with the cut-off record (202, sub-command 10).
    ASSERT_TRUE(Wait([&] {
        const auto requests = sim_->Requests();
        return requests.size() > sent && requests.back().frame.command == 202 && !app_->Busy().IsBusy();
    }));
    WaitWithEvents([] { return false; }, 100);
    EXPECT_EQ(Text(12002), "250.000");
    EXPECT_EQ(Text(12003), "3.250");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // Closing the program with the page open raises nothing either.
    HostApp::TearDown();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
