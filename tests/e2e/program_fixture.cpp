/*
 * Steers the running program through its real windows and lets its messages be served while a test
 * waits. Tree steps search the device tree and click the label found; page steps look a control up
 * by id on the page shown, then read it, type into it or click it. Message boxes are answered by a
 * hook that records them in the fixture, so a test can check them afterwards.
 */
#include "program_fixture.h"

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "tree/device_tree_pane.h"

namespace app_test {
namespace {

// Long enough for a connection or a page read under asan on a busy machine.
constexpr DWORD kWaitLimitMs = 15000;
constexpr DWORD kSettleMs = 100;

// Visits the tree depth first until `visit` returns true; returns that item.
HTREEITEM FindItem(CTreeCtrl& tree, const std::function<bool(HTREEITEM)>& visit) {
    // A stack, so siblings are visited last to first: a root with children A and B gives root, B,
    // A. An empty tree yields a null root, which the loop skips.
    std::vector<HTREEITEM> pending{tree.GetRootItem()};
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (item == nullptr) continue;
        if (visit(item)) return item;
        for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
            pending.push_back(child);
    }
    return nullptr;
}

}  // namespace

void ProgramTest::TearDown() {
    HostApp::TearDown();
    // The hook holds a pointer to this fixture and must not outlive it.
    SetMessageBoxHook({});
}

void ProgramTest::RecordMessageBoxes() {
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes_.push_back(r.caption + "/" + r.text + "/" + std::to_string(r.type));
        return IDYES;
    });
}

std::string ProgramTest::FirstBox() const { return boxes_.empty() ? std::string() : boxes_.front(); }

bool ProgramTest::Connect(int address) {
    app_->Frame().ConnectDevice(address);
    // True means only that the program is no longer busy, not that the instrument answered.
    return Wait([&] { return !app_->Busy().IsBusy(); });
}

bool ProgramTest::Wait(const std::function<bool()>& done) { return WaitWithEvents(done, kWaitLimitMs); }

// The condition never holds, so the full settling time is always served.
void ProgramTest::Settle() { WaitWithEvents([] { return false; }, kSettleMs); }

std::string ProgramTest::TreeLabels() {
    CTreeCtrl& tree = app_->Frame().Pane().Tree();
    std::string out;
    // Returning false for each item keeps the walk going through the whole tree; the root's label
    // comes first.
    FindItem(tree, [&](HTREEITEM item) {
        out += "[" + tree.GetItemText(item) + "]";
        return false;
    });
    return out;
}

bool ProgramTest::ClickTreeItem(const std::string& label) {
    CTreeCtrl& tree = app_->Frame().Pane().Tree();
    HTREEITEM item = FindItem(tree, [&](HTREEITEM i) { return tree.GetItemText(i) == label; });
    if (item == nullptr) return false;
    tree.EnsureVisible(item);
    CRect rect;
    // TRUE asks for the rectangle of the label's text alone, so its centre lies on the label.
    if (!tree.GetItemRect(item, &rect, TRUE)) return false;
    uitest::LeftClickAt(&tree, rect.CenterPoint());
    return true;
}

bool ProgramTest::OpenTreeItem(const std::string& label) {
    // The click itself is the condition: it is tried again until the item exists, and the first
    // success ends the wait.
    return Wait([&] { return ClickTreeItem(label); });
}

// Only the page shown: the view holds every page of the menu.
CWnd* ProgramTest::PageControl(int id) { return uitest::FindControlOnShownChild(&app_->Frame().View(), id); }

std::string ProgramTest::Text(int id) {
    CWnd* c = PageControl(id);
    return c != nullptr ? uitest::ReadText(c) : "<none>";
}

int ProgramTest::ComboCount(int id) {
    // The cast gives null both for a missing control and for one that is not a combo box.
    auto* combo = dynamic_cast<CComboBox*>(PageControl(id));
    return combo == nullptr ? -1 : combo->GetCount();
}

bool ProgramTest::Retype(int id, const std::string& text) {
    CWnd* edit = PageControl(id);
    if (edit == nullptr) return false;
    edit->SetWindowText("");
    return uitest::TypeText(edit, text);
}

bool ProgramTest::ClickControl(int id) {
    CWnd* control = PageControl(id);
    return control != nullptr && uitest::Click(control);
}

}  // namespace app_test
